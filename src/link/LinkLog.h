// The link's logging category, for developers: QT_LOGGING_RULES="switchconfig.link.debug=true"
// prints every message the link sends and takes, with its step and verdict.
#pragma once

#include <QLoggingCategory>

namespace sw {
Q_DECLARE_LOGGING_CATEGORY(lcLink)
}
