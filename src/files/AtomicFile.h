// Replacing a file's contents so that it is never seen half written.
#pragma once

#include <string>

namespace sw {

// Writes bytes to a temporary file beside path and renames it over path. An existing file that
// cannot be written to (write-protected) is left alone. Returns 0, or 76 when the folder does
// not exist, or 75 for any other failure to create, write or replace the file; on failure the
// old file is unchanged and no temporary file remains.
int ReplaceFileContents(const std::string& path, const std::string& bytes);

}  // namespace sw
