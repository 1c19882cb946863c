/*
 * Turns a serial-port failure code into the two-line message for port `port`. The listed codes
 * share three fixed wordings, and any other code is quoted by its number.
 */
#include "app/PortErrors.h"

namespace sw {

std::string PortErrorText(int port, long code) {
    const std::string n = std::to_string(port);
    switch (code) {
        case 68:
        case 8000:
        case 8005:
        case 8007:
        case 8010:
        case 8012:
        case 8013:
        case 8019:
            return "Comm. Port " + n + " is Unavailable,\rPlease Change Setting or Free Comm. Port";
        case 8002:
        case 8006:
            return "Comm. Port " + n + " is Invalid,\rPlease Change Setting";
        case 8020:
            return "Comm. Port " + n + " Read Error,\rPlease Change Setting";
        default:
            // For example, an unlisted code 5 on port 3 gives "Comm. Port 3 Error 5,\rPlease
            // Change Setting".
            return "Comm. Port " + n + " Error " + std::to_string(code) +
                   ",\rPlease Change Setting";
    }
}

}  // namespace sw
