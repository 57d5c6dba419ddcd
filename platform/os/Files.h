#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// File access of the operating system. Every read, write, seek, flush and
// truncate of the library goes through one table of operations (FileOps), so
// a test can put a forwarding table in front of the real one and fail exactly
// the call it wants (see FaultInjectionFileOps). Handles are small integers,
// -1 meaning "no file". Every failing call sets GetLastError().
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
};

// Permission of a file created by Open.
enum Permission : unsigned {
    PermRead = 0x1,
    PermWrite = 0x2,
    PermReadWrite = 0x3,
};

enum SeekOrigin : int { SeekBegin = 0, SeekCurrent = 1, SeekEnd = 2 };

class FileOps {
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
    // Moves the file position; returns the new position or -1.
    virtual long long Seek(int handle, long long offset, SeekOrigin origin) = 0;
    // Flushes the file's data to the disk (fsync).
    virtual bool Sync(int handle) = 0;
    // Cuts or extends the file to length bytes.
    virtual bool Truncate(int handle, long long length) = 0;
    // Closes the handle; the handle is gone even when this fails.
    virtual bool Close(int handle) = 0;
};

// The POSIX table.
FileOps& PosixFileOps();
// The table in use (the POSIX one unless a test installed another).
FileOps& Files();
// Installs a table; null reinstalls the POSIX one. Returns the previous one.
FileOps* SetFileOps(FileOps* ops);

// Forwards to another table, failing chosen calls: the n-th write, sync or
// open from now on (1 = the next one), or every one after it. A failed call
// does nothing and sets the given error code.
class FaultInjectionFileOps : public FileOps {
public:
    explicit FaultInjectionFileOps(FileOps& target = PosixFileOps()) : m_target(target) {}

    void FailWrite(int nth, unsigned long error, bool andAfter = false);
    void FailSync(int nth, unsigned long error, bool andAfter = false);
    void FailOpen(int nth, unsigned long error, bool andAfter = false);
    // Lets the n-th write through only up to `bytes` bytes (a torn write).
    void ShortWrite(int nth, std::size_t bytes, unsigned long error);
    void Reset();

    // Simulates a crash of the machine: every file opened through this table
    // goes back to what its last successful Sync made durable (its content
    // when first opened here, or no file at all, if it was never synced).
    // Renames and deletions count as durable. Close the files first.
    void DropUnsyncedData();

    int Writes() const { return m_writes; }
    int Syncs() const { return m_syncs; }
    int Opens() const { return m_opens; }

    int Open(const std::string& path, unsigned flags, unsigned permission) override;
    long Read(int handle, void* buffer, std::size_t size) override;
    long Write(int handle, const void* data, std::size_t size) override;
    long long Seek(int handle, long long offset, SeekOrigin origin) override;
    bool Sync(int handle) override;
    bool Truncate(int handle, long long length) override;
    bool Close(int handle) override;

private:
    struct Rule {
        int at = 0; // 0: no rule
        bool andAfter = false;
        unsigned long error = 0;
        bool Hits(int count) const { return at > 0 && (count == at || (andAfter && count > at)); }
    };
    FileOps& m_target;
    Rule m_write, m_sync, m_open;
    int m_shortAt = 0;
    std::size_t m_shortBytes = 0;
    unsigned long m_shortError = 0;
    int m_writes = 0, m_syncs = 0, m_opens = 0;
    std::map<int, std::string> m_paths;                          // open handles
    std::map<std::string, std::optional<std::string>> m_durable; // path -> durable content
};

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

// Whole-file and directory helpers (not part of the seam: they do not write
// file contents). All set the last error on failure.
bool FileExists(const std::string& path);      // a regular file
bool DirectoryExists(const std::string& path); // a directory
bool PathExists(const std::string& path);      // anything
long long FileSize(const std::string& path);   // -1 when absent
bool DeleteFile(const std::string& path);
// Renames; with replace false it fails with ERROR_ALREADY_EXISTS when the
// target exists (checked atomically where the file system allows).
bool MoveFile(const std::string& from, const std::string& to, bool replace);
// Copies contents through the seam, then syncs the copy.
bool CopyFile(const std::string& from, const std::string& to, bool failIfExists);
// Creates the directory and its missing parents; true when it exists after.
bool CreateDirectory(const std::string& path);
// Removes an empty directory.
bool RemoveDirectory(const std::string& path);

struct DirEntry {
    std::string name;
    bool isDirectory = false;
};
// Entries of a directory ("." and ".." left out), sorted by name. False when
// the directory cannot be read.
bool ListDirectory(const std::string& dir, std::vector<DirEntry>& entries);

// Position of the last '/' or '\\' in path, std::string::npos when none.
std::size_t LastSeparator(const std::string& path);

} // namespace os
