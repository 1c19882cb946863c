#include "link/LinkLog.h"

namespace sw {
// Off by default below warnings: the category costs one check per message when nobody looks.
Q_LOGGING_CATEGORY(lcLink, "switchconfig.link", QtInfoMsg)
}  // namespace sw
