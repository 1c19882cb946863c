// The learned table as Find Device lists it: rows from the link's table with vendor, port and
// the VLAN of the filter ID; the search; the CSV export.
#include <gtest/gtest.h>

#include "mac/LearnedDevices.h"
#include "mac/VendorRegistry.h"

namespace sw {
namespace {

class LearnedDevicesTest : public ::testing::Test {
protected:
    SwitchState st;
    VendorRegistry vendors;

    void SetUp() override {
        vendors.AddCsv(
            "Registry,Assignment,Organization Name,Organization Address\n"
            "MA-L,001B21,Northwind Silicon,\n"
            "MA-L,B827EB,\"Tiny Boards, Ltd\",\n");
        vendors.Finish();
        Add("00:1B:21:3C:4D:5E", 2, 0);
        Add("B8:27:EB:00:00:01", 0, 1);
        Add("00:50:C2:51:83:01", 5, 55);  // the switch's own entry
        st.VlanImage[0] = 1;              // entry 1: VLAN 1, active
        st.VlanImage[1] = 0x3F;
        st.VlanImage[2] = 0x1064;  // entry 2: VLAN 100 (bits 12-15 not part of the ID), active
        st.VlanImage[3] = 0x23;
    }
    void Add(const char* address, int port, int fid) {
        DynamicMacEntry& e = st.DynamicMacList[st.DynamicMacCount++];
        e.Address = address;
        e.Port = static_cast<int16_t>(port);
        e.Fid = static_cast<int16_t>(fid);
    }
};

TEST_F(LearnedDevicesTest, RowsCarryVendorPortAndTheVlanOfTheirFilterId) {
    const auto d = LearnedDevices(st, &vendors);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].address, "00:1B:21:3C:4D:5E");
    EXPECT_EQ(d[0].vendor, "Northwind Silicon");
    EXPECT_EQ(PortText(d[0]), "3");
    EXPECT_EQ(FidText(d[0]), "0 (VLAN 1)");
    EXPECT_EQ(d[1].vendor, "Tiny Boards, Ltd");
    EXPECT_EQ(PortText(d[1]), "1");
    EXPECT_EQ(FidText(d[1]), "1 (VLAN 100)");
    EXPECT_EQ(d[2].vendor, "");
    EXPECT_EQ(PortText(d[2]), "\u2013");
    EXPECT_EQ(FidText(d[2]), "55");

    st.VlanImage[3] = 0x03;  // entry 2 no longer active: no VLAN to name
    EXPECT_EQ(FidText(LearnedDevices(st, &vendors)[1]), "1");
    EXPECT_EQ(LearnedDevices(st, nullptr)[0].vendor, "");  // registry not read yet
}

TEST_F(LearnedDevicesTest, OnlyTheCountedEntriesThatWereReadAreListed) {
    st.DynamicMacCount = 2;
    EXPECT_EQ(LearnedDevices(st, &vendors).size(), 2u);
    st.DynamicMacCount = 5;  // entries 3 and 4 never filled by a read
    EXPECT_EQ(LearnedDevices(st, &vendors).size(), 3u);
    st.DynamicMacCount = 0;
    EXPECT_TRUE(LearnedDevices(st, &vendors).empty());
    st.DynamicMacCount = 5000;  // more than the table holds: as far as it goes
    EXPECT_EQ(LearnedDevices(st, &vendors).size(), 3u);
}

TEST_F(LearnedDevicesTest, SearchTakesAddressPartsInAnyNotationOrPartOfTheVendor) {
    const auto d = LearnedDevices(st, &vendors);
    struct Case {
        const char* search;
        std::vector<bool> match;  // for the three rows
    };
    const Case cases[] = {
        {"", {true, true, true}},
        {"   ", {true, true, true}},
        {"00:1b:21", {true, false, false}},
        {"00-1B-21", {true, false, false}},
        {"001b.21", {true, false, false}},
        {"001B21", {true, false, false}},
        {"83:01", {false, false, true}},
        {"northwind", {true, false, false}},
        {"BOARDS, L", {false, true, false}},
        {"00", {true, true, true}},
        {"1B:2", {true, false, false}},
        {"zzz", {false, false, false}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < d.size(); ++i)
            EXPECT_EQ(DeviceMatches(d[i], c.search), c.match[i]) << c.search << " row " << i;
}

TEST_F(LearnedDevicesTest, CsvQuotesVendorsAndLeavesUnknownFieldsEmpty) {
    EXPECT_EQ(DevicesCsv(LearnedDevices(st, &vendors)),
              "MAC Address,Vendor,Port,FID,VLAN\r\n"
              "00:1B:21:3C:4D:5E,Northwind Silicon,3,0,1\r\n"
              "B8:27:EB:00:00:01,\"Tiny Boards, Ltd\",1,1,100\r\n"
              "00:50:C2:51:83:01,,,55,\r\n");
}

}  // namespace
}  // namespace sw
