// Opening a document with the desktop.
#pragma once

#include <string>

namespace sw {

class Shell {
public:
    virtual ~Shell() = default;
    // Opens the file with the given verb ("open"). Returns -1 on success, otherwise an error
    // code 0 to 32 (2 file not found, 3 path not found, 5 access denied, 31 no application).
    virtual int ShellOpen(const std::string& file, int showMode, const std::string& parameters,
                          const std::string& folder, const std::string& verb) = 0;
};

}  // namespace sw
