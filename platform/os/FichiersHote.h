#pragma once

#include <string>

#include "SpyOrvexExport.h"

// The file helpers a host uses for its own files, so they go through the
// same file table as the library's (os/Files.h, which includes this). All
// set the last error on failure.
namespace os {

SPYORVEX_API bool DeleteFile(const std::string& path);
// Creates the directory and its missing parents, flushing the parent of
// each one it creates; true when it exists after.
SPYORVEX_API bool CreateDirectory(const std::string& path);
// Reads the whole file; false (last error set) when it cannot be opened or
// read, and content is then empty.
SPYORVEX_API bool ReadWholeFile(const std::string& path, std::string& content);

} // namespace os
