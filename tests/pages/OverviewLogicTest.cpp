/*
 * Tests the helpers behind the overview page. PortLinkText turns a port's control and status
 * registers into link text and stores a speed class (0 none, 1 for 10 Mbps, 2 for 100 Mbps) in
 * PortTraffic, but only for ports inside the table. AverageLoad takes the mean of five load
 * samples, rounded to nearest. The identity lines format version registers from SettingsImage and
 * the build's version constants.
 */
#include <gtest/gtest.h>

#include "pages/OverviewLogic.h"

namespace sw {
namespace {

struct LinkCase {
    const char* what;
    // Two control registers and one status register of a port, with the expected text and speed
    // class.
    int32_t control12, control13, status0;
    const char* text;
    int16_t speed;
};

class PortLinkTextTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(PortLinkTextTest, TextAndSpeedClass) {
    const LinkCase& c = GetParam();
    SwitchState st;
    // Seeding 7 makes even an expected 0 prove that the speed was written.
    st.PortTraffic[2].Speed = 7;  // must be replaced, also by 0
    EXPECT_EQ(PortLinkText(st, 2, c.control12, c.control13, c.status0).toStdString(), c.text)
        << c.what;
    EXPECT_EQ(st.PortTraffic[2].Speed, c.speed) << c.what;
    // Every other port keeps its default 0.
    for (int p : {0, 1, 3, 4, 5}) EXPECT_EQ(st.PortTraffic[p].Speed, 0) << "only port 2 is touched";
}

// Bit 0x08 of control13 switches the port off, and without bit 0x20 of status0 there is no link. A
// control12 with 0x80 set forces the mode (0x40 100 Mbps, 0x20 full). Otherwise status0 bits 0x08,
// 0x04 and 0x02 give 100 full, 100 half and 10 full, with 10 half left when none is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortLinkTextTest,
    ::testing::Values(
        // Switched off wins over link up and forced mode.
        LinkCase{"off", 0xE0, 0x08, 0x2E, "OFF", 0},
        LinkCase{"no link", 0x00, 0x00, 0x0E, "N/C", 0},
        LinkCase{"no link, forced", 0xE0, 0xF7, 0x0E, "N/C", 0},
        // Forced mode shows the forced setting, not what the status bits say.
        LinkCase{"forced 100 full", 0xE0, 0, 0x20, "100Mbps FULL", 2},
        LinkCase{"forced 100 half", 0xC0, 0, 0x2E, "100Mbps HALF", 2},
        LinkCase{"forced 10 full", 0xA0, 0, 0x28, "10Mbps FULL", 1},
        LinkCase{"forced 10 half", 0x80, 0, 0x2E, "10Mbps HALF", 1},
        // Negotiated: the highest status bit wins; bits 6 and 5 of control12 are ignored.
        LinkCase{"negotiated 100 full", 0x60, 0, 0x2E, "100Mbps FULL", 2},
        LinkCase{"negotiated 100 half", 0x00, 0, 0x26, "100Mbps HALF", 2},
        LinkCase{"negotiated 10 full", 0x00, 0, 0x22, "10Mbps FULL", 1},
        LinkCase{"negotiated 10 half", 0x7F, 0xF7, 0x20, "10Mbps HALF", 1}));

TEST(PortLinkText, PortOutsideTheTableStoresNothing) {
    SwitchState st;
    // Ports 6 and -1 still get their text, but no PortTraffic slot is written.
    EXPECT_EQ(PortLinkText(st, 6, 0, 0, 0x28).toStdString(), "100Mbps FULL");
    EXPECT_EQ(PortLinkText(st, -1, 0, 0, 0x28).toStdString(), "100Mbps FULL");
    for (const auto& t : st.PortTraffic) EXPECT_EQ(t.Speed, 0);
}

// Five whole samples give means in fifths, so a mean is never exactly half-way: .2 and .4
// round down, .6 and .8 up.
TEST(AverageLoad, MeanOfTheFiveSlotsRoundedToNearest) {
    struct Case {
        std::array<int16_t, 6> samples;  // slot 5 is never written by the link and never read
        int16_t expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 100}, 0},     {{100, 100, 100, 100, 100, 0}, 100},
        {{1, 0, 0, 0, 0, 0}, 0},        // 0.2
        {{1, 1, 0, 0, 0, 0}, 0},        // 0.4
        {{3, 0, 0, 0, 0, 0}, 1},        // 0.6
        {{2, 2, 0, 0, 0, 0}, 1},        // 0.8
        {{10, 10, 2, 0, 0, 0}, 4},      // 4.4
        {{50, 50, 50, 50, 53, 0}, 51},  // 50.6
    };
    for (const Case& c : cases) {
        SwitchState st;
        // The same samples go into port 3's transmit samples and port 4's receive samples, so both
        // directions are checked.
        st.PortTraffic[3].TxLoad = c.samples;
        st.PortTraffic[4].RxLoad = c.samples;
        EXPECT_EQ(AverageLoad(st, 3, 0), c.expected);
        EXPECT_EQ(AverageLoad(st, 3, 1), 0) << "receive samples of port 3 are empty";
        EXPECT_EQ(AverageLoad(st, 4, 9), c.expected) << "any direction other than 0 is receive";
    }
}

TEST(IdentityLines, ManagementVersion) {
    // The high byte is printed in hex without padding and the low byte as two upper-case hex
    // digits, so 0x0105 gives "1.05" and 0xAB0F gives "AB.0F".
    EXPECT_EQ(ManagementVersionLine(0x0105).toStdString(), "Switch Management Version = v1.05");
    EXPECT_EQ(ManagementVersionLine(0x020A).toStdString(), "Switch Management Version = v2.0A");
    EXPECT_EQ(ManagementVersionLine(0x01C0).toStdString(), "Switch Management Version = v1.C0");
    EXPECT_EQ(ManagementVersionLine(0x0000).toStdString(), "Switch Management Version = v0.00");
    EXPECT_EQ(ManagementVersionLine(0xAB0F).toStdString(), "Switch Management Version = vAB.0F");
}

TEST(IdentityLines, PcVersionPadsMinorAndRevision) {
    // Minor and revision are padded to at least two digits, and 123 keeps all three.
    EXPECT_EQ(PcVersionLine(1, 0, 0).toStdString(), "Switch Management PC Version = v1.00.00");
    EXPECT_EQ(PcVersionLine(2, 5, 12).toStdString(), "Switch Management PC Version = v2.05.12");
    EXPECT_EQ(PcVersionLine(10, 123, 7).toStdString(), "Switch Management PC Version = v10.123.07");
}

TEST(IdentityLines, ControllerSoftware) {
    // Register 1: bit 0 running, bits 1 to 3 revision, anything from bit 4 up gives "??".
    EXPECT_EQ(ControllerSoftwareLine(0x1A2B, 0x0F).toStdString(),
              "Switch Controller Software = 1A2BMA Revision 7");
    // The first register is printed in hex without padding. 0x05 has bits 1 to 3 equal to 2,
    // giving revision 2.
    EXPECT_EQ(ControllerSoftwareLine(0x0123, 0x05).toStdString(),
              "Switch Controller Software = 123MA Revision 2");
    EXPECT_EQ(ControllerSoftwareLine(0, 0x10).toStdString(),
              "Switch Controller Software = 0?? Revision 0");
    EXPECT_EQ(ControllerSoftwareLine(0xFFFF, 0x0103).toStdString(),
              "Switch Controller Software = FFFF?? Revision 1");
}

TEST(IdentityLines, ThreeLinesFromTheImage) {
    SwitchState st;
    // Register 128 gives the management version; registers 0 and 1 give the controller software
    // line.
    st.SettingsImage[128] = 0x0105;
    st.SettingsImage[0] = 0x42;
    st.SettingsImage[1] = 0x04;
    const QStringList lines = IdentityLines(st);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].toStdString(), "Switch Management Version = v1.05");
    EXPECT_EQ(lines[1].toStdString(), QString("Switch Management PC Version = v%1.%2.%3")
                                          .arg(SWITCH_VERSION_MAJOR)
                                          .arg(SWITCH_VERSION_MINOR, 2, 10, QChar('0'))
                                          .arg(SWITCH_VERSION_REVISION, 2, 10, QChar('0'))
                                          .toStdString());
    EXPECT_EQ(lines[2].toStdString(), "Switch Controller Software = 42MA Revision 2");
}

}  // namespace
}  // namespace sw
