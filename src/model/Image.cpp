/*
 * Writes request rows into a register image, block by block, and rebuilds the unit name when any
 * row touched its registers.
 */
#include "model/Image.h"

#include "state/RegisterMap.h"
#include "state/UnitName.h"

namespace sw::model {

namespace {

void ApplyRegister(SwitchState& image, int64_t r, int32_t value) {
    // Settings registers are stored at their own number, so the image index is r itself.
    if (r >= reg::kSettingsStart && r < reg::kSettingsReadCount)
        image.SettingsImage[static_cast<size_t>(r)] = value;
    if (r >= reg::kStaticMacStart && r < reg::kStaticMacStart + reg::kStaticMacReadCount)
        image.StaticMacImage[static_cast<size_t>(r - reg::kStaticMacStart)] = value;
    if (r >= reg::kVlanStart && r < reg::kVlanStart + reg::kVlanReadCount)
        image.VlanImage[static_cast<size_t>(r - reg::kVlanStart)] = value;
}

}  // namespace

void ApplyRows(SwitchState& image, const std::vector<RequestRow>& rows) {
    bool name = false;
    for (const RequestRow& row : rows) {
        // Stops at the shorter of Count and Data, so a row with too little data writes only what
        // it has.
        for (int32_t i = 0; i < row.Count && i < static_cast<int32_t>(row.Data.size()); ++i) {
            // Computed in 64 bits so Start + i cannot overflow.
            const int64_t r = int64_t{row.Start} + i;
            ApplyRegister(image, r, row.Data[static_cast<size_t>(i)]);
            if (r >= reg::kUnitNameStart && r < reg::kUnitNameStart + reg::kUnitNameCount)
                name = true;
        }
    }
    // Decoded once after all rows, from the settings image, so it also takes in name registers the
    // image already held.
    if (name)
        image.UnitName =
            UnitNameFromRegisters(&image.SettingsImage[reg::kUnitNameStart], reg::kUnitNameCount);
}

}  // namespace sw::model
