// The exit status of switchctl: what went wrong, so that scripts can tell.
#pragma once

namespace sw::ctl {

inline constexpr int kExitOk = 0;
inline constexpr int kExitDiffers = 1;       // diff: the switch differs from the file
inline constexpr int kExitUsage = 2;         // a mistake on the command line
inline constexpr int kExitPort = 3;          // the serial port cannot be opened
inline constexpr int kExitNoReply = 4;       // the switch did not answer in time
inline constexpr int kExitRefused = 5;       // the switch refused a write
inline constexpr int kExitBadFile = 6;       // an input file is missing or faulty
inline constexpr int kExitWriteFile = 7;     // an output file cannot be written
inline constexpr int kExitUpdateFailed = 8;  // the software download did not complete
inline constexpr int kExitListen = 9;        // exporter: the address cannot be listened on

}  // namespace sw::ctl
