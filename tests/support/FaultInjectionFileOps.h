#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "os/Files.h"

namespace os {

// Forwards every call to another table; a test overrides what it watches.
class ForwardingFileOps : public FileOps {
public:
    explicit ForwardingFileOps(FileOps& target = PosixFileOps()) : m_target(target) {}

    int Open(const std::string& path, unsigned flags, unsigned permission) override {
        return m_target.Open(path, flags, permission);
    }
    long Read(int handle, void* buffer, std::size_t size) override {
        return m_target.Read(handle, buffer, size);
    }
    long Write(int handle, const void* data, std::size_t size) override {
        return m_target.Write(handle, data, size);
    }
    long WriteAt(int handle, const void* data, std::size_t size, long long offset) override {
        return m_target.WriteAt(handle, data, size, offset);
    }
    long long Seek(int handle, long long offset, SeekOrigin origin) override {
        return m_target.Seek(handle, offset, origin);
    }
    bool Sync(int handle) override { return m_target.Sync(handle); }
    bool Truncate(int handle, long long length) override {
        return m_target.Truncate(handle, length);
    }
    bool Close(int handle) override { return m_target.Close(handle); }
    bool Rename(const std::string& from, const std::string& to, bool replace) override {
        return m_target.Rename(from, to, replace);
    }
    bool Unlink(const std::string& path) override { return m_target.Unlink(path); }
    bool MakeDir(const std::string& path) override { return m_target.MakeDir(path); }
    bool RemoveDir(const std::string& path) override { return m_target.RemoveDir(path); }
    bool SyncDir(const std::string& dir) override { return m_target.SyncDir(dir); }
    bool Link(const std::string& existing, const std::string& name) override {
        return m_target.Link(existing, name);
    }
    void DropCache(int handle, long long offset, long long length) override {
        m_target.DropCache(handle, offset, length);
    }
    bool SetMode(int handle, unsigned mode) override { return m_target.SetMode(handle, mode); }
    bool Lock(int handle, bool wait) override { return m_target.Lock(handle, wait); }
    void NoReadAhead(int handle) override { m_target.NoReadAhead(handle); }
    bool Stat(const std::string& path, FileStatus& status) override {
        return m_target.Stat(path, status);
    }
    bool StatNoFollow(const std::string& path, FileStatus& status) override {
        return m_target.StatNoFollow(path, status);
    }
    bool ListDir(const std::string& dir, std::vector<DirEntry>& entries) override {
        return m_target.ListDir(dir, entries);
    }

protected:
    FileOps& m_target;
};

// A file table for tests: forwards to another table and fails chosen calls
// (the n-th write, sync or open from now on, 1 = the next one, or every one
// after it; a failed call does nothing and sets the given error), tears a
// write, and simulates a power cut.
//
// The power cut follows the rules of a journaling file system at its
// weakest: a file's data is durable up to its last Sync, and a name created,
// renamed or removed in a directory is durable only once that directory is
// flushed (SyncDir). DropUnsyncedData puts every path this table has seen
// back to its durable state.
class FaultInjectionFileOps : public ForwardingFileOps {
public:
    // Every call that changes the disk, in the order they were made.
    enum class Mutation {
        Create,
        Write,
        Truncate,
        Sync,
        Rename,
        Unlink,
        MakeDir,
        RemoveDir,
        SyncDir
    };

    explicit FaultInjectionFileOps(FileOps& target = PosixFileOps()) : ForwardingFileOps(target) {}

    void FailWrite(int nth, unsigned long error, bool andAfter = false);
    void FailSync(int nth, unsigned long error, bool andAfter = false);
    void FailOpen(int nth, unsigned long error, bool andAfter = false);
    // Stat: what FileExists, FileSize and the like ask; ListDir: ListDirectory.
    void FailStat(int nth, unsigned long error, bool andAfter = false);
    void FailList(int nth, unsigned long error, bool andAfter = false);
    // Lets the n-th write through only up to `bytes` bytes (a torn write).
    void ShortWrite(int nth, std::size_t bytes, unsigned long error);
    // The machine dies once the n-th change from now on is made: every later
    // change fails with ERROR_WRITE_FAULT and does nothing. 0 cancels.
    void CrashAfter(int nth);
    bool Crashed() const { return m_crashAt > 0 && m_mutationCount >= m_crashAt; }
    void Reset();

    // Sync and SyncDir only record what becomes durable, without flushing
    // the real disk: power-cut tests run many times faster.
    void SimulateFlushes(bool on) { m_simulate = on; }

    // The power cut: every path seen goes back to what its last flushes made
    // durable. Close the files first. Afterwards everything counts as durable.
    // With a generator, data written since a file's last flush is torn the
    // way a disk tears it: each 512-byte block holds the old or the new
    // bytes, and the size is the old or the new one, at random.
    void DropUnsyncedData(std::mt19937* tear = nullptr);

    int Writes() const { return m_writes; }
    int Syncs() const { return m_syncs; }
    int Opens() const { return m_opens; }
    int Stats() const { return m_stats; }
    int Lists() const { return m_lists; }
    const std::vector<Mutation>& Mutations() const { return m_mutations; }

    int Open(const std::string& path, unsigned flags, unsigned permission) override;
    long Read(int handle, void* buffer, std::size_t size) override;
    long Write(int handle, const void* data, std::size_t size) override;
    // Counted, failed and torn like Write.
    long WriteAt(int handle, const void* data, std::size_t size, long long offset) override;
    long long Seek(int handle, long long offset, SeekOrigin origin) override;
    bool Sync(int handle) override;
    bool Truncate(int handle, long long length) override;
    bool Close(int handle) override;
    bool Rename(const std::string& from, const std::string& to, bool replace) override;
    bool Unlink(const std::string& path) override;
    bool MakeDir(const std::string& path) override;
    bool RemoveDir(const std::string& path) override;
    bool SyncDir(const std::string& dir) override;
    bool Stat(const std::string& path, FileStatus& status) override;
    bool ListDir(const std::string& dir, std::vector<DirEntry>& entries) override;

private:
    // Write and WriteAt: counted, failed or torn, then written by p_write
    // (the number of bytes to write from the start of the data).
    template <typename Writer> long CountedWrite(std::size_t size, Writer p_write);
    // Unlink and RemoveDir: the name goes, whatever it held.
    bool RemoveName(const std::string& path, Mutation kind,
                    bool (FileOps::*remove)(const std::string&));
    struct Rule {
        int at = 0; // 0: no rule
        bool andAfter = false;
        unsigned long error = 0;
        bool Hits(int count) const { return at > 0 && (count == at || (andAfter && count > at)); }
    };
    // A file or directory as the disk holds it, whatever its name.
    struct Node {
        bool isDirectory = false;
        std::string durable; // a file's data as of its last Sync
    };

    // False once the machine is dead; otherwise counts the change.
    bool Mutate(Mutation kind);
    // Starts watching path: what it holds now counts as durable.
    void Track(const std::string& path);
    int NodeOf(int handle) const;

    Rule m_write, m_sync, m_open, m_stat, m_list;
    int m_shortAt = 0;
    std::size_t m_shortBytes = 0;
    unsigned long m_shortError = 0;
    int m_writes = 0, m_syncs = 0, m_opens = 0, m_stats = 0, m_lists = 0;
    int m_crashAt = 0, m_mutationCount = 0;
    bool m_simulate = false;
    std::vector<Mutation> m_mutations;

    std::vector<Node> m_nodes;
    std::map<int, int> m_handles;                        // handle -> node
    std::map<std::string, int> m_live;                   // path -> node, as the names stand now
    std::map<std::string, std::optional<int>> m_durable; // path -> node after a power cut
};

} // namespace os
