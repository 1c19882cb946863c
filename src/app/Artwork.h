// The program's pictures, drawn rather than shipped: the switch logo of the splash and the icon.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace sw {

QPixmap SwitchLogo(int size);
QIcon ProgramIcon();

}  // namespace sw
