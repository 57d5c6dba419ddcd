#pragma once

// Error codes in the style of the system's GetLastError. Every os operation
// that fails sets the calling thread's last error; callers log it with %08X.
constexpr unsigned long ERROR_SUCCESS = 0;
constexpr unsigned long ERROR_FILE_NOT_FOUND = 2;
constexpr unsigned long ERROR_PATH_NOT_FOUND = 3;
constexpr unsigned long ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr unsigned long ERROR_ACCESS_DENIED = 5;
constexpr unsigned long ERROR_INVALID_HANDLE = 6;
constexpr unsigned long ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr unsigned long ERROR_INVALID_DATA = 13;
constexpr unsigned long ERROR_WRITE_FAULT = 29;
constexpr unsigned long ERROR_READ_FAULT = 30;
constexpr unsigned long ERROR_NOT_SUPPORTED = 50;
constexpr unsigned long ERROR_LOCK_VIOLATION = 33;
constexpr unsigned long ERROR_FILE_EXISTS = 80;
constexpr unsigned long ERROR_INVALID_PARAMETER = 87;
constexpr unsigned long ERROR_DISK_FULL = 112;
constexpr unsigned long ERROR_INVALID_NAME = 123;
constexpr unsigned long ERROR_DIR_NOT_EMPTY = 145;
constexpr unsigned long ERROR_ALREADY_EXISTS = 183;
constexpr unsigned long ERROR_FILENAME_EXCED_RANGE = 206;
constexpr unsigned long ERROR_NEGATIVE_SEEK = 131;
constexpr unsigned long ERROR_DIRECTORY = 267;
// A symbolic link where a file is opened without following links.
constexpr unsigned long ERROR_CANT_RESOLVE_FILENAME = 1921;

// An errno without a counterpart above keeps its value under this bit, so it
// never collides with one of the codes above.
constexpr unsigned long ERROR_OS_ERRNO_BIT = 0x20000000;

unsigned long GetLastError();
void SetLastError(unsigned long code);

namespace os {
// The code for an errno value.
unsigned long ErrorFromErrno(int err);
// Sets the last error from errno and returns it.
unsigned long SetLastErrorFromErrno();
} // namespace os
