/*
 * Wraps a file handle of the os layer, translating framework flags on opening and refusing work on
 * a closed object. Handle is -1 when nothing is held, and the other methods test it before calling
 * the os layer, setting ERROR_INVALID_HANDLE when it is negative. ShouldClose decides whether
 * destruction closes the handle: Open sets it, while a handle given to the constructor follows the
 * caller's choice.
 */
#include "owl/TFile.h"

#include "os/Errors.h"
#include "os/Files.h"

TFile::TFile() : Handle(-1), ShouldClose(false) {}

TFile::TFile(int handle, bool shouldClose) : Handle(handle), ShouldClose(shouldClose) {}

// The delegated constructor sets Handle to -1 first, because Open tests it.
TFile::TFile(const std::string& name, std::uint32_t access, std::uint32_t permission) : TFile() {
    Open(name, access, permission);
}

TFile::~TFile() {
    if (Handle >= 0 && ShouldClose)
        Close();
}

bool TFile::Open(const std::string& name, std::uint32_t access, std::uint32_t permission) {
    // The held handle goes first, whatever ShouldClose says, so a failed Open leaves the object
    // closed.
    if (Handle >= 0)
        Close();
    unsigned flags = 0;
    if (access & ReadOnly)
        flags |= os::OpenRead;
    if (access & WriteOnly)
        flags |= os::OpenWrite;
    // The first creation flag found wins, in this order. OpenExisting adds nothing: without
    // os::OpenCreate no creation is requested.
    if (access & CreateNew)
        flags |= os::OpenCreate | os::OpenExclusive;
    else if (access & CreateAlways)
        flags |= os::OpenCreate | os::OpenTruncate;
    else if (access & OpenAlways)
        flags |= os::OpenCreate;
    else if (access & TruncateExisting)
        flags |= os::OpenTruncate;
    unsigned perm = 0;
    if (permission & PermRead)
        perm |= os::PermRead;
    if (permission & PermWrite)
        perm |= os::PermWrite;
    Handle = os::Files().Open(name, flags, perm);
    ShouldClose = Handle >= 0;
    return Handle >= 0;
}

bool TFile::Close() {
    if (Handle < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    bool ok = os::Files().Close(Handle);
    // The handle is forgotten even when closing failed, so the destructor does not close it again.
    Handle = -1;
    ShouldClose = false;
    return ok;
}

long TFile::Read(void* buffer, std::uint32_t size) {
    if (Handle < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return os::Files().Read(Handle, buffer, size);
}

bool TFile::Write(const void* data, std::uint32_t size) {
    if (Handle < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (size == 0)
        return true;
    // A partial write counts as a failure, although some bytes may have reached the file.
    return os::Files().Write(Handle, data, size) == static_cast<long>(size);
}

long TFile::Seek(long offset, SeekDir origin) {
    if (Handle < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return static_cast<long>(
        os::Files().Seek(Handle, offset, static_cast<os::SeekOrigin>(static_cast<int>(origin))));
}

long TFile::Position() const {
    if (Handle < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return static_cast<long>(os::Files().Seek(Handle, 0, os::SeekCurrent));
}

long TFile::Length() const {
    if (Handle < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    os::FileOps& ops = os::Files();
    // The size is found by seeking to the end, so the current position is saved first and put back
    // afterwards.
    long long here = ops.Seek(Handle, 0, os::SeekCurrent);
    long long size = ops.Seek(Handle, 0, os::SeekEnd);
    if (here >= 0)
        ops.Seek(Handle, here, os::SeekBegin);
    return static_cast<long>(size);
}

bool TFile::Length(long newLength) {
    if (Handle < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return os::Files().Truncate(Handle, newLength);
}

bool TFile::Flush() {
    if (Handle < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return os::Files().Sync(Handle);
}
