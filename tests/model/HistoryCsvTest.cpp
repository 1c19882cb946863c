// Export of a stretch of the port history as CSV.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "model/HistoryCsv.h"

namespace sw {
namespace {

using namespace std::chrono_literals;

const TimePoint kStart{std::chrono::seconds(1767614400)};  // 2026-01-05 12:00:00 UTC

class HistoryCsvTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        savedTz_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string savedTz_;
    bool hadTz_ = false;
};

TEST_F(HistoryCsvTest, RowsInTimeOrderWithGapsLeftOut) {
    PortHistory h;
    HistorySample s;
    s.current = true;
    s.time = kStart + 58s;
    s.txLoad = {10, 0, 0, 0, 100};
    s.rxLoad = {20, 0, 0, 0, 0};
    h.Add(s);
    s.time = kStart + 59s;
    s.errorCounts[4][0] = 3;  // three CRC errors on port 5 in the last second of the minute
    h.Add(s);
    s.time = kStart + 60s;
    s.current = false;  // an overdue reply: no load, but the counts go on
    s.errorCounts[4][0] = 4;
    h.Add(s);

    const std::string csv = HistoryCsv(h, kStart + 59s, kStart + 60s);
    std::string expected = "time,port,series,value\r\n";
    // The minute 12:00 begins before the range but overlaps it: its increases are written at
    // its start.
    const char* errors[] = {"RxCRCError",       "RxAlignmentError", "RxSymbolError",
                            "RxFragments",      "RxJabbers",        "RxOversize",
                            "TxTotalCollision", "TxLateCollision",  "TxExcessiveCollision",
                            "RxDroppedPackets", "TxDroppedPackets"};
    auto minute = [&](const std::string& time, int crcPort5) {
        for (int p = 1; p <= 5; ++p)
            for (const char* e : errors)
                expected +=
                    time + "," + std::to_string(p) + "," + e + "PerMinute," +
                    (p == 5 && std::string(e) == "RxCRCError" ? std::to_string(crcPort5) : "0") +
                    "\r\n";
    };
    minute("2026-01-05 12:00:00", 3);
    for (int p = 1; p <= 5; ++p) {
        const int tx[] = {10, 0, 0, 0, 100}, rx[] = {20, 0, 0, 0, 0};
        expected += "2026-01-05 12:00:59," + std::to_string(p) + ",TxLoadPercent," +
                    std::to_string(tx[p - 1]) + "\r\n";
        expected += "2026-01-05 12:00:59," + std::to_string(p) + ",RxLoadPercent," +
                    std::to_string(rx[p - 1]) + "\r\n";
    }
    minute("2026-01-05 12:01:00", 1);
    EXPECT_EQ(csv, expected);
}

TEST_F(HistoryCsvTest, EmptyHistoryGivesTheHeaderOnly) {
    PortHistory h;
    EXPECT_EQ(HistoryCsv(h, kStart, kStart + 1h), "time,port,series,value\r\n");
}

}  // namespace
}  // namespace sw
