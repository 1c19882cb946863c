// Vendor names from the IEEE registry lists: a small fixture in the registry's CSV layout (with
// the quoting the real lists use), and the lists installed by the ieee-data package.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "mac/MacAddress.h"
#include "mac/VendorRegistry.h"

namespace sw {
namespace {

uint64_t Mac(const char* text) { return ParseMac(text).value(); }

TEST(VendorRegistry, LongestRegisteredPrefixNamesTheVendor) {
    const VendorRegistry r = VendorRegistry::LoadDirectory(TEST_DATA_DIR);
    struct Case {
        const char* mac;
        const char* vendor;
    };
    const Case cases[] = {
        {"00:1B:21:3C:4D:5E", "Northwind Silicon"},  // MA-L, first listing wins
        {"B8:27:EB:00:00:01", "Tiny Boards Foundation"},
        {"3C:52:82:01:02:03", "Contoso Packard, Enterprise"},  // quoted, address over two lines
        {"F4:8E:38:00:00:00", "Fabrikam \"Direct\" Inc."},     // doubled quotes
        {"70:B3:D5:F2:F0:01", "Small Block GmbH"},             // MA-S beats MA-M and MA-L
        {"70:B3:D5:F3:00:00", "Mid Block Ltd"},                // MA-M beats MA-L
        {"70:B3:D5:E0:00:00", "IEEE Registration Authority"},
        {"00:50:C2:51:83:01", "Old Block Oy"},  // IAB beats MA-L
        {"00:50:C2:52:00:00", "IEEE Registration Authority"},
        {"74:1A:E0:90:00:00", "Private"},  // CRLF lines
        {"02:00:00:00:00:01", ""},         // not registered
        {"00:00:00:00:00:00", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Lookup(Mac(c.mac)), c.vendor) << c.mac;
    // Skipped: the non-hexadecimal and the short assignment, and the second 001B21.
    EXPECT_EQ(r.Size(), 10u);
}

TEST(VendorRegistry, MissingListsGiveNoVendorsAndBrokenRecordsAreSkipped) {
    const VendorRegistry none =
        VendorRegistry::LoadDirectory(std::string(TEST_DATA_DIR) + "/no-such-folder");
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_EQ(none.Lookup(Mac("00:1B:21:3C:4D:5E")), "");

    VendorRegistry r;
    EXPECT_EQ(r.AddCsv(""), 0u);
    EXPECT_EQ(r.AddCsv("Registry,Assignment,Organization Name\n"
                       "MA-L,AABBCC\n"                 // no name field
                       "MA-L,AABBCD,\n"                // empty name
                       "MA-L,AABBCE,\"Unterminated\n"  // runs to the end of the text
                       ),
              1u);
    r.Finish();
    EXPECT_EQ(r.Lookup(Mac("AA:BB:CE:00:00:00")), "Unterminated");
    EXPECT_EQ(r.Lookup(Mac("AA:BB:CC:00:00:00")), "");
}

// The first organisation name of an assignment in an installed list, found by a plain text
// search of its lines (the names looked up below are not quoted in the list).
std::string NameInList(const std::string& path, const std::string& assignment) {
    std::ifstream in(path);
    std::string line;
    const std::string key = "," + assignment + ",";
    while (std::getline(in, line)) {
        const size_t at = line.find(key);
        if (at == std::string::npos || at > 6) continue;
        const size_t start = at + key.size();
        if (line[start] == '"') return {};
        return line.substr(start, line.find(',', start) - start);
    }
    return {};
}

TEST(VendorRegistry, InstalledListsWhenPresent) {
    const std::string dir = kIeeeDataDir;
    if (!std::filesystem::exists(dir + "/oui.csv")) GTEST_SKIP() << "ieee-data is not installed";
    const auto shared = SharedVendorRegistry().get();
    ASSERT_TRUE(shared);
    EXPECT_GT(shared->Size(), 30000u);
    // Every 36-bit block of the IAB list lies inside a 24-bit block of the IEEE's own, and the
    // smaller block names the vendor.
    const std::string mal = NameInList(dir + "/oui.csv", "0050C2");
    const std::string iab = NameInList(dir + "/iab.csv", "0050C2518");
    ASSERT_FALSE(mal.empty());
    ASSERT_FALSE(iab.empty());
    EXPECT_EQ(shared->Lookup(Mac("00:50:C2:51:83:01")), iab);
    EXPECT_NE(shared->Lookup(Mac("00:50:C2:00:00:00")), iab);
    const std::string oui = NameInList(dir + "/oui.csv", "B827EB");
    if (!oui.empty()) {
        EXPECT_EQ(shared->Lookup(Mac("B8:27:EB:12:34:56")), oui);
    }
}

}  // namespace
}  // namespace sw
