#pragma once

// A controller software file as the toolchain makes it: random program bytes from address 0,
// turned into Intel HEX by objcopy (binutils), in `folder`.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "files/TempDir.h"

namespace sw::test {

// `size` program bytes (the same for the same size) in `program`, and `folder`/`hexName`.
inline void MakeObjcopyHex(const std::string& folder, size_t size, const std::string& hexName,
                           std::string& program) {
    std::mt19937 random(5183u + static_cast<unsigned>(size));
    program.resize(size);
    for (char& c : program) c = static_cast<char>(random() % 256);
    const std::string bin = folder + "/program.bin";
    WriteBytes(bin, program);
    const std::string command =
        "objcopy -I binary -O ihex '" + bin + "' '" + folder + "/" + hexName + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << " (binutils must be installed)";
}

}  // namespace sw::test
