// Register rows into a register image: what the switch would hold after accepting them. Lets a
// settings file (its request rows) or a model's encoded rows be decoded again with the models,
// for example to compare a file with a switch.
#pragma once

#include <vector>

#include "state/SwitchState.h"

namespace sw::model {

// Writes each row's registers into the image: main settings (0..158) into SettingsImage, the
// unit name (110..127) also into UnitName (trailing and leading blanks dropped, as a read
// stores it), the Static MAC table (160..193) into StaticMacImage and the VLAN table
// (256..289) into VlanImage. Registers outside those blocks are ignored.
void ApplyRows(SwitchState& image, const std::vector<RequestRow>& rows);

}  // namespace sw::model
