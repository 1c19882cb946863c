// Opening a document with the desktop's default application.
#pragma once

#include "platform/Shell.h"

namespace sw {

class QtShell : public Shell {
public:
    int ShellOpen(const std::string& file, int showMode, const std::string& parameters,
                  const std::string& folder, const std::string& verb) override;
};

}  // namespace sw
