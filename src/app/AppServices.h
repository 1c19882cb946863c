// What the application's windows use from the operating system. main() hands in the real ones,
// tests fakes.
#pragma once

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/SerialPort.h"
#include "platform/Shell.h"
#include "state/SwitchState.h"

namespace sw {

struct AppServices {
    SwitchState& st;
    SerialPort& port;
    Clock& clock;
    Dialogs& dialogs;
    Shell& shell;
};

}  // namespace sw
