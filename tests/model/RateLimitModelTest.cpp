// The Rate Limit settings model: literal registers in, literal fields out, and back.
#include <gtest/gtest.h>

#include <memory>

#include "model/RateLimitModel.h"

namespace sw::model {
namespace {

TEST(RateLimitModel, DecodesRatesEnablesAndClassification) {
    auto st = std::make_unique<SwitchState>();
    auto& r = st->SettingsImage;
    r[16] = 0x0030;  // port 1: bits 4 and 5 set, port based wins
    r[21] = 0x0035;  // TX high low byte
    r[22] = 0x0010;  // TX low low byte
    r[23] = 0x002C;  // TX high bits 8..11 = C, TX low = 2
    r[24] = 0x00FF;
    r[26] = 0x00F0;  // RX low high bits = F
    r[27] = 0x00AD;  // bits 0, 2, 3, 5, 7
    r[32] = 0x0060;  // port 2: Diffserv (bit 5) before 802.1p (bit 6)
    r[48] = 0x0040;  // port 3: 802.1p

    const RateLimitSettings s = DecodeRateLimit(*st);
    EXPECT_TRUE(s.flowControl);
    const RatePortSettings& p1 = s.ports[0];
    EXPECT_EQ(p1.txHigh, (Rate{3125, true}));
    EXPECT_EQ(p1.txLow, (Rate{528, false}));
    EXPECT_EQ(p1.rxHigh, (Rate{255, true}));
    EXPECT_EQ(p1.rxLow, (Rate{3840, false}));
    EXPECT_TRUE(p1.txDisregardPriority);
    EXPECT_TRUE(p1.rxDisregardPriority);
    EXPECT_EQ(p1.priority, Priority::PortBased);
    EXPECT_EQ(s.ports[1].priority, Priority::Diffserv);
    EXPECT_EQ(s.ports[2].priority, Priority::Ieee8021p);
    EXPECT_EQ(s.ports[3].priority, Priority::None);

    const Fields f = Describe(s);
    EXPECT_EQ(f[0], (Field{"Flow control", "ON"}));
    EXPECT_EQ(f[1], (Field{"Port 1 TX high priority rate", "100 Mbps"}));
    EXPECT_EQ(f[2], (Field{"Port 1 TX high priority rate enabled", "ON"}));
    EXPECT_EQ(f[3], (Field{"Port 1 TX low priority rate", "16.896 Mbps"}));
    EXPECT_EQ(f[11], (Field{"Port 1 priority", "Port Based"}));
}

TEST(RateLimitModel, EncodesHighBitsOfBothRatesIntoTheSharedRegister) {
    auto st = std::make_unique<SwitchState>();
    auto& r = st->SettingsImage;
    r[23] = 0x0F0F;  // written whole
    r[27] = 0x0100;  // bit 8 goes back as read
    r[16] = 0x0071;  // port 1 classification bits 4..6 all set, bit 0 kept
    r[32] = 0x0070;  // port 2: no option chosen, kept
    r[43] = 0x0000;  // port 2 rate control

    RateLimitSettings s{};
    s.flowControl = true;
    s.ports[0].txHigh = {3125, true};
    s.ports[0].txLow = {4095, false};
    s.ports[0].rxHigh = {0, false};
    s.ports[0].rxLow = {1, true};
    s.ports[0].rxDisregardPriority = true;
    s.ports[0].priority = Priority::Ieee8021p;
    s.ports[1].priority.reset();

    const RequestRow row = EncodeRateLimit(s, *st, kModeSave);
    EXPECT_EQ(row.Mode, 2);
    EXPECT_EQ(row.Start, 0);
    EXPECT_EQ(row.Count, 96);
    EXPECT_EQ(row.Data[21], 0x35);
    EXPECT_EQ(row.Data[22], 0xFF);
    EXPECT_EQ(row.Data[23], 0xFC);
    EXPECT_EQ(row.Data[24], 0x00);
    EXPECT_EQ(row.Data[25], 0x01);
    EXPECT_EQ(row.Data[26], 0x00);
    EXPECT_EQ(row.Data[27], 0x01D9);  // 0, 3, 4, 6, 7 and the kept bit 8
    EXPECT_EQ(row.Data[16], 0x0041);
    EXPECT_EQ(row.Data[32], 0x0070);
    EXPECT_EQ(row.Data[43], 0x0018);  // flow control reaches every port
}

TEST(RateLimitModel, TypedRatesAndTheirTexts) {
    const struct {
        const char* text;
        bool ok;
        int32_t count;
    } cases[] = {{"100", true, 3125}, {"131.04", true, 4095}, {"131.06", false, 0},
                 {"0", true, 0},      {"0.5", true, 16},      {"1.5", true, 47},
                 {" 2 ", true, 62},   {"-1", false, 0},       {"", false, 0},
                 {"1,5", false, 0},   {"abc", false, 0}};
    for (const auto& c : cases) {
        int32_t n = -7;
        EXPECT_EQ(ParseRate(c.text, n), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(n, c.count) << c.text;
        }
    }
    const struct {
        int32_t count;
        const char* shown;
        const char* exact;
    } texts[] = {{3125, "100", "100"}, {4095, "131", "131.04"}, {1, "0", "0.032"},
                 {16, "1", "0.512"},   {47, "2", "1.504"},      {0, "0", "0"}};
    for (const auto& t : texts) {
        EXPECT_EQ(MbpsText(t.count), t.shown) << t.count;
        EXPECT_EQ(ExactMbpsText(t.count), t.exact) << t.count;
    }
    EXPECT_EQ(RateRefusal(4, RateKind::RxLow, "200"),
              "Port 4: RX low priority rate \"200\" is not a number of Mbps from 0 to 131.04.");
    EXPECT_EQ(PriorityText(Priority::Diffserv), "Diffser");
}

}  // namespace
}  // namespace sw::model
