/*
 * Keeps one last-error code per thread and translates errno values into those codes. A failing
 * system call is followed by SetLastErrorFromErrno, which reads errno, maps it and stores the
 * result for GetLastError. It has to run before another library call can change errno. Success
 * does not reset the stored code, so it means something only after a failure.
 */
#include "os/Errors.h"

#include <cerrno>

namespace {
thread_local unsigned long t_lastError = ERROR_SUCCESS;
}

unsigned long GetLastError() {
    return t_lastError;
}

void SetLastError(unsigned long code) {
    t_lastError = code;
}

namespace os {

unsigned long ErrorFromErrno(int err) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EIO:
        return ERROR_WRITE_FAULT;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EISDIR:
        return ERROR_DIRECTORY;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case EWOULDBLOCK:
        return ERROR_LOCK_VIOLATION;
    default:
        // The errno stays readable in the low bits: EPIPE, 32 on Linux, becomes 0x20000020.
        return ERROR_OS_ERRNO_BIT | static_cast<unsigned long>(err);
    }
}

unsigned long SetLastErrorFromErrno() {
    unsigned long code = ErrorFromErrno(errno);
    SetLastError(code);
    return code;
}

} // namespace os
