// What a settings file would change on a switch: files saved from an edited copy of a switch's
// registers, read back as Open and Send reads them, compared with the switch.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "files/SettingsFile.h"
#include "model/SettingsDiff.h"
#include "state/UnitName.h"

namespace sw::model {
namespace {

// A switch as a settings file from it would hold it: ports on AUTO, VLAN entry 1 with every
// port and entry 2 (VLAN 100) with ports 1 and 2, both active; unit name "LAB".
std::unique_ptr<SwitchState> Switch() {
    auto st = std::make_unique<SwitchState>();
    for (int p = 0; p < 5; ++p) {
        st->SettingsImage[28 + 16 * p] = 0x5F;  // AUTO
        st->SettingsImage[20 + 16 * p] = 1;     // default VLAN ID 1
    }
    st->SettingsImage[3] = 0x04;  // aging on
    st->VlanImage[0] = 1;
    st->VlanImage[1] = 0x3F;
    st->VlanImage[2] = 100;
    st->VlanImage[3] = 0x23;
    st->UnitName = "LAB";
    return st;
}

// The rows of a settings file saved from `st`, read back as Open and Send reads it.
std::vector<RequestRow> FileRows(const SwitchState& st) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("settings-diff-" + std::to_string(getpid()) + ".csv"))
                                 .string();
    EXPECT_TRUE(WriteSettingsFile(st, path));
    const SettingsFileRead read = ReadSettingsFile(path);
    EXPECT_EQ(read.result, SettingsFileResult::Queued) << read.reason;
    const auto rows = SettingsFileRequest(read, 1);
    std::filesystem::remove(path);
    return {rows.begin(), rows.end()};
}

TEST(SettingsDiff, ListsEachChangedSettingInWordsUnderItsGroup) {
    struct Case {
        const char* what;
        std::function<void(SwitchState&)> edit;
        std::vector<DiffGroup> want;
    };
    const Case cases[] = {
        {"nothing", [](SwitchState&) {}, {}},
        {"speed",
         [](SwitchState& s) { s.SettingsImage[28 + 32] = 0xBF; },
         {{"Port 3", {"Port 3 speed/duplex: AUTO \u2192 10Mbps FULL"}}}},
        {"VLAN members",
         [](SwitchState& s) { s.VlanImage[3] = 0x33; },
         {{"VLAN 2", {"VLAN 2 members: 1, 2 \u2192 1, 2, 5"}}}},
        {"unit name",
         [](SwitchState& s) { s.UnitName = "FLOOR 2"; },
         {{"Unit name", {"Unit name: LAB \u2192 FLOOR 2"}}}},
        {"aging and a static MAC entry",
         [](SwitchState& s) {
             s.SettingsImage[3] = 0;
             s.StaticMacImage[12] = 0x4D5E;  // entry 4: 00:1A:2B:3C:4D:5E to port 2, active
             s.StaticMacImage[13] = 0x2B3C;
             s.StaticMacImage[14] = 0x001A;
             s.StaticMacImage[15] = 0x22;
         },
         {{"General", {"Aging: ON \u2192 OFF"}},
          {"Static MAC 4",
           {"Static MAC 4 address: 00:00:00:00:00:00 \u2192 00:1A:2B:3C:4D:5E",
            "Static MAC 4 forward ports: NONE \u2192 2", "Static MAC 4 active: OFF \u2192 ON"}}}},
        {"groups in their order, numbers counted as numbers",
         [](SwitchState& s) {
             s.VlanImage[19] = 0x21;          // entry 10: port 1, active
             s.VlanImage[3] = 0x03;           // entry 2 no longer active
             s.SettingsImage[29 + 64] = 136;  // port 5 off
             s.SettingsImage[16] |= 0x80;     // port 1 broadcast storm protection
             s.SettingsImage[5] |= 0x80;      // 802.1Q VLAN on
             s.SettingsImage[20 + 16] = 100;  // port 2 default VLAN 100
         },
         {{"General", {"802.1Q VLAN: OFF \u2192 ON"}},
          {"Port 1", {"Port 1 broadcast storm protection: OFF \u2192 ON"}},
          {"Port 2", {"Port 2 default VLAN ID: 1 \u2192 100"}},
          {"Port 5", {"Port 5 on/off: ON \u2192 OFF"}},
          {"VLAN 2", {"VLAN 2 active: ON \u2192 OFF"}},
          {"VLAN 10", {"VLAN 10 members: NONE \u2192 1", "VLAN 10 active: OFF \u2192 ON"}}}},
    };
    for (const Case& c : cases) {
        const auto current = Switch();
        auto file = Switch();
        c.edit(*file);
        EXPECT_EQ(SettingsDiff(*current, FileRows(*file)), c.want) << c.what;
    }
}

TEST(SettingsDiff, RegistersOutsideTheFileAndNoPageStayOutOfIt) {
    const auto current = Switch();
    auto file = Switch();
    file->SettingsImage[96] = 7;        // kept in a file, never sent
    file->SettingsImage[128] = 0x0102;  // version: read only
    file->SettingsImage[0] = 0x1234;    // controller software number: shown, not a setting
    EXPECT_TRUE(SettingsDiff(*current, FileRows(*file)).empty());
}

TEST(SettingsDiff, TextListsGroupsWithTheirLinesIndented) {
    const std::vector<DiffGroup> groups{
        {"Port 3", {"Port 3 speed/duplex: AUTO \u2192 10Mbps FULL"}},
        {"Unit name",
         {
             "Unit name: LAB \u2192 X",
         }}};
    EXPECT_EQ(DiffText(groups),
              "Port 3\n  Port 3 speed/duplex: AUTO \u2192 10Mbps FULL\nUnit name\n"
              "  Unit name: LAB \u2192 X\n");
    EXPECT_EQ(DiffCount(groups), 2u);
    EXPECT_EQ(DiffText({}), "");
}

}  // namespace
}  // namespace sw::model
