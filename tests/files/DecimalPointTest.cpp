// settings.ini and settings files are read with a decimal point, also on a desktop whose locale
// writes numbers with a decimal comma (the program runs in the desktop's locale).
#include <gtest/gtest.h>

#include <vector>

#include "files/SettingsFile.h"
#include "files/SettingsIni.h"
#include "files/TempDir.h"
#include "support/CommaLocale.h"

namespace sw {
namespace {

TEST(DecimalPoint, SettingsIniFractionsRoundAsEverywhere) {
    test::CommaDecimalLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma on this system";
    EXPECT_EQ(ParseSettingsIni("CommPort =1.5\r\nCommPort = 2.5\r\nCommPort =0.75\r\n"),
              (std::vector<double>{2, 2, 1}));
}

TEST(DecimalPoint, SettingsFileFractionsRoundAsEverywhere) {
    test::CommaDecimalLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma on this system";
    test::TempDir dir;
    std::string text = SettingsFileText(SwitchState{});
    const std::string line5 = "\r\n5,0\r\n";
    text.replace(text.find(line5), line5.size(), "\r\n5,1.5\r\n");
    test::WriteBytes(dir.File("f.csv"), text);
    SwitchState st;
    std::vector<std::string> statuses;
    const auto result = SendSettingsFile(st, 1, {true, dir.File("f.csv"), "f.csv"},
                                         [&](const std::string& s) { statuses.push_back(s); });
    ASSERT_EQ(result, SettingsFileResult::Queued) << (statuses.empty() ? "" : statuses[0]);
    EXPECT_EQ(st.RequestTable[0].Data[5], 2);
}

}  // namespace
}  // namespace sw
