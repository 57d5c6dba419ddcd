#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "os/FichiersHote.h"

// File access of the operating system. Every call of the library that reads
// or changes the disk (open, read, write, seek, flush, truncate, rename,
// delete, make or remove a directory, flush a directory) goes through one
// table of operations (FileOps), so a test can put a forwarding table in
// front of the real one and fail or drop exactly the call it wants (the test
// support library has one). Handles are small integers, -1 meaning "no
// file". Every failing call sets GetLastError().
//
// Durability: Sync makes a file's data durable, SyncDir makes the names in
// a directory durable (files created, renamed or removed there). A caller
// that relies on a new name after a power cut flushes its directory.
namespace os {

// Access flags for Open.
enum OpenFlag : unsigned {
    OpenRead = 0x01,      // reading allowed
    OpenWrite = 0x02,     // writing allowed
    OpenReadWrite = 0x03, // both
    OpenCreate = 0x04,    // create when absent
    OpenTruncate = 0x08,  // cut to 0 bytes when opened
    OpenExclusive = 0x10, // with OpenCreate: fail when the file exists
    OpenAppend = 0x20,    // every write goes to the end
    // Refuse a symbolic link where the file should be. Opens that may write
    // never follow a link, whatever the flags say.
    OpenNoFollow = 0x40,
};

// Permission of a file created by Open.
enum Permission : unsigned {
    PermRead = 0x1,
    PermWrite = 0x2,
    PermReadWrite = 0x3,
    PermPrivate = 0x4, // readable by its owner only
};

enum SeekOrigin : int { SeekBegin = 0, SeekCurrent = 1, SeekEnd = 2 };

// What the system says of a path, links followed.
struct FileStatus {
    // Link only from StatNoFollow.
    enum class Kind { Regular, Directory, Link, Other };
    Kind kind = Kind::Other;
    long long size = 0;
    unsigned long long device = 0, inode = 0;
    long long modifiedNs = 0; // last change of the bytes, in ns since 1970
    unsigned permissions = 0; // chmod's 12 bits
};

// An entry of a directory.
struct DirEntry {
    std::string name;
    bool isDirectory = false;
};

class SPYORVEX_API FileOps {
public:
    virtual ~FileOps() = default;

    // Opens path with OpenFlag bits; a created file gets the Permission bits.
    // Returns a handle >= 0, or -1.
    virtual int Open(const std::string& path, unsigned flags, unsigned permission) = 0;
    // Reads at most size bytes at the file position; returns the count read
    // (0 at end of file) or -1.
    virtual long Read(int handle, void* buffer, std::size_t size) = 0;
    // Writes size bytes at the file position; returns the count written,
    // which is size unless an error stopped it, or -1 when nothing was
    // written. A short count also sets the last error.
    virtual long Write(int handle, const void* data, std::size_t size) = 0;
    // Writes size bytes at offset, leaving the file position alone (pwrite);
    // returns like Write.
    virtual long WriteAt(int handle, const void* data, std::size_t size, long long offset) = 0;
    // Moves the file position; returns the new position or -1.
    virtual long long Seek(int handle, long long offset, SeekOrigin origin) = 0;
    // Flushes the file's data to the disk (fsync).
    virtual bool Sync(int handle) = 0;
    // Cuts or extends the file to length bytes.
    virtual bool Truncate(int handle, long long length) = 0;
    // Closes the handle; the handle is gone even when this fails.
    virtual bool Close(int handle) = 0;
    // Renames a file; with replace false it fails with ERROR_ALREADY_EXISTS
    // when the target exists (checked atomically where the file system
    // allows). The new name is durable once the directory is flushed.
    virtual bool Rename(const std::string& from, const std::string& to, bool replace) = 0;
    // Deletes a file (never a directory); a symbolic link itself is removed.
    virtual bool Unlink(const std::string& path) = 0;
    // Creates one directory; ERROR_ALREADY_EXISTS when the name is taken.
    virtual bool MakeDir(const std::string& path) = 0;
    // Removes an empty directory.
    virtual bool RemoveDir(const std::string& path) = 0;
    // Flushes a directory's entries to the disk.
    virtual bool SyncDir(const std::string& dir) = 0;
    // Gives the file at existing a second name (a hard link); fails with
    // ERROR_ALREADY_EXISTS when the name is taken. Both names hold the same
    // bytes until one of them is replaced. Not every table offers it.
    virtual bool Link(const std::string& existing, const std::string& name);
    // A hint: the system's cached copy of the whole pages of [offset,
    // offset + length) need not stay in memory. Pages not yet written out
    // stay; what the file holds does not change. By default nothing happens.
    virtual void DropCache(int handle, long long offset, long long length) {
        (void)handle, (void)offset, (void)length;
    }
    // A hint: the file is read in small pieces here and there, so the
    // system reads no more of it ahead than asked. By default nothing happens.
    virtual void NoReadAhead(int handle) { (void)handle; }
    // What path is, links followed; false (and the last error) when there
    // is nothing there. By default the POSIX table answers.
    virtual bool Stat(const std::string& path, FileStatus& status);
    // The same for path itself: a symbolic link is not followed (Link).
    virtual bool StatNoFollow(const std::string& path, FileStatus& status);
    // The entries of dir ("." and ".." left out), in no given order; false
    // when the directory cannot be read. By default the POSIX table answers.
    virtual bool ListDir(const std::string& dir, std::vector<DirEntry>& entries);
    // Gives an open file these permission bits (chmod's 12 bits). By
    // default nothing happens.
    virtual bool SetMode(int handle, unsigned mode) {
        (void)handle, (void)mode;
        return true;
    }
    // Takes the exclusive advisory lock of an open file, held until it is
    // closed; without wait, false (ERROR_LOCK_VIOLATION) when another holds
    // it. By default nothing is locked.
    virtual bool Lock(int handle, bool wait) {
        (void)handle, (void)wait;
        return true;
    }
};

// The POSIX table.
FileOps& PosixFileOps();
// The table in use (the POSIX one unless a test installed another).
SPYORVEX_API FileOps& Files();
// Installs a table; null reinstalls the POSIX one. Returns the previous one.
FileOps* SetFileOps(FileOps* ops);

// Installs a table for the lifetime of the object.
class ScopedFileOps {
public:
    explicit ScopedFileOps(FileOps& ops) : m_previous(SetFileOps(&ops)) {}
    ~ScopedFileOps() { SetFileOps(m_previous); }
    ScopedFileOps(const ScopedFileOps&) = delete;
    ScopedFileOps& operator=(const ScopedFileOps&) = delete;

private:
    FileOps* m_previous;
};

// Whole-file and directory helpers over the table. All set the last error
// on failure.
SPYORVEX_API bool FileExists(const std::string& path);      // a regular file
SPYORVEX_API bool DirectoryExists(const std::string& path); // a directory
SPYORVEX_API bool PathExists(const std::string& path);      // anything
SPYORVEX_API long long FileSize(const std::string& path);   // -1 when absent
// DeleteFile, CreateDirectory and ReadWholeFile: os/FichiersHote.h.
// True when path names something other than a regular file (a link, a
// device, a directory...), the link itself looked at.
bool IsLinkOrSpecial(const std::string& path);
// Renames; with replace false it fails with ERROR_ALREADY_EXISTS when the
// target exists (checked atomically where the file system allows).
SPYORVEX_API bool MoveFile(const std::string& from, const std::string& to, bool replace);
// Copies contents through the seam, published (Publish): the copy is whole
// or absent. With failIfExists an existing target gives ERROR_FILE_EXISTS.
SPYORVEX_API bool CopyFile(const std::string& from, const std::string& to, bool failIfExists);
// Removes an empty directory.
bool RemoveDirectory(const std::string& path);

// Entries of a directory ("." and ".." left out), sorted by name. False when
// the directory cannot be read.
SPYORVEX_API bool ListDirectory(const std::string& dir, std::vector<DirEntry>& entries);

// What tells one version of a file from another without reading it.
struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    long long size = -1;
    long long modifiedNs = 0; // last change of the bytes, in ns since 1970
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the regular file at path; false when there is none.
SPYORVEX_API bool IdentifyFile(const std::string& path, FileIdentity& identity);

// Position of the last '/' or '\\' in path, std::string::npos when none.
SPYORVEX_API std::size_t LastSeparator(const std::string& path);
// The directory part of path, separator included ("" for a bare name).
SPYORVEX_API std::string DirectoryPart(const std::string& path);
// What follows the directory part (the whole path for a bare name).
SPYORVEX_API std::string NamePart(const std::string& path);

// How Publish treats a target that exists.
enum class PublishMode {
    Replace, // the target is replaced; it keeps its permission bits
    New,     // the target must not exist: ERROR_ALREADY_EXISTS when it does
};

// Which step of a publication failed.
enum class PublishStep { None, Create, Write, Sync, Rename, SyncDir };

struct PublishResult {
    PublishStep failed = PublishStep::None;
    unsigned long error = 0; // the system's reason (GetLastError), 0 on success
    bool ok() const { return failed == PublishStep::None; }
    explicit operator bool() const { return ok(); }
};

// What a step names in a log line ("write", "directory flush"...).
const char* PublishStepName(PublishStep step);

// Streams the bytes of a file being published: writes them through
// write(data, size), which is false once a write failed; false stops the
// publication.
using PublishWriter =
    std::function<bool(const std::function<bool(const void* data, std::size_t size)>& write)>;

// The one way the library makes or replaces a file. The bytes go to a
// hidden temporary beside path, unique to the call (TemporaryName), which
// is flushed, renamed to path (replacing it or refusing to, as mode says)
// and the directory flushed: after a crash or a power cut path holds the
// old file or the whole new one, never a mix, and a new name that was
// reported survives. A replaced file's permission bits are kept exactly;
// a new file is readable by all and writable by its owner. Only a regular
// file or a link is replaced (the link itself, never what it points to): a
// device or a directory there is refused (ERROR_ACCESS_DENIED). On every failure
// the temporary is removed, the last error says why and the result names
// the step; a new file whose directory could not be flushed is removed
// again, so that nothing counts as published that a power cut could take.
PublishResult Publish(const std::string& path, std::string_view content,
                      PublishMode mode = PublishMode::Replace);
PublishResult Publish(const std::string& path, const PublishWriter& writer,
                      PublishMode mode = PublishMode::Replace);
// Publish(path, content, Replace), true when it succeeded.
SPYORVEX_API bool ReplaceFileAtomically(const std::string& path, std::string_view content);

// The temporary a publication of path by this process writes first:
// ".NAME.tmp-PID-N" beside path, NAME shortened so that the whole stays a
// name the file system takes.
std::string TemporaryName(const std::string& path);
// Deletes, in dir, the temporaries of publications whose process is gone
// (also the names earlier versions used: ".NAME.PID-N.part",
// ".NAME.PID-N.lien" and "NAME.tmp-PID-N"); the count deleted. Those of
// live processes stay.
int DeleteDeadTemporaries(const std::string& dir);

// Flushes the directory holding path, so a name created, renamed or removed
// there survives a power cut.
SPYORVEX_API bool SyncParentDirectory(const std::string& path);

} // namespace os
