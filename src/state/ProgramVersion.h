// What every program prints for --version: its name and version, the copyright and the licence.
// Included by the programs' main files only; their targets define SWITCH_VERSION_TEXT.
#pragma once

#include <string>

#ifndef SWITCH_VERSION_TEXT
#error "SWITCH_VERSION_TEXT must be the project's version"
#endif

namespace sw {

inline constexpr const char* kProgramVersion = SWITCH_VERSION_TEXT;

inline std::string VersionText(const std::string& program) {
    return program + " " + kProgramVersion +
           "\n"
           "Copyright (C) 2026 switchconfig maintainers\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace sw
