// Replacing a file's contents so that it is never seen half written.
#pragma once

#include <string>

namespace sw {

// Writes bytes to a temporary file beside path and renames it over path. Where no file can be
// created in the folder but the existing file may be changed, the file is written in place
// instead. An existing file that cannot be written to (write-protected) is left alone. Returns 0,
// or 76 when the folder does not exist, or 75 for any other failure to create, write or replace
// the file; on failure no temporary file remains, and the old file is unchanged unless writing
// it in place failed part way.
int ReplaceFileContents(const std::string& path, const std::string& bytes);

}  // namespace sw
