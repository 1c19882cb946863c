// Ends the program cleanly when the session asks it to (SIGTERM, SIGINT, SIGHUP), as a desktop
// program does at logout: the event loop stops, the port is closed and the windows go away.
#pragma once

namespace sw {

void QuitOnTerminationSignals();

}  // namespace sw
