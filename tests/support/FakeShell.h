/*
 * Records each ShellOpen request with all its arguments and returns the fixed result, -1 unless
 * the test sets another; nothing is launched.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/Shell.h"

namespace sw::test {

class FakeShell : public Shell {
public:
    struct Call {
        std::string file, parameters, folder, verb;
        int showMode;
    };
    std::vector<Call> calls;
    int result = -1;
    int ShellOpen(const std::string& file, int showMode, const std::string& parameters,
                  const std::string& folder, const std::string& verb) override {
        // showMode goes last to follow the field order of Call, although it is the second
        // argument.
        calls.push_back({file, parameters, folder, verb, showMode});
        return result;
    }
};

}  // namespace sw::test
