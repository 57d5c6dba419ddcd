/*
 * Sits between a test and a real file table, counting calls, failing or shortening the chosen ones
 * and recording which changes would outlast a power cut. Nodes stand for files and directories;
 * m_live maps each watched path to its node as names stand now, and m_durable maps it to the node
 * it would have after the cut. Paths are tracked before they are changed, Sync copies file data
 * into the node, and SyncDir copies names from m_live to m_durable. DropUnsyncedData then rebuilds
 * the disk from m_durable and forgets all nodes and paths.
 */
#include "FaultInjectionFileOps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "os/Errors.h"

namespace os {

namespace {

// One spelling per path: no doubled or trailing separators, no "./".
std::string Normalise(const std::string& path) {
    // The result is the key of the path maps, so two spellings of a path must come out equal:
    // a\b//c/ gives a/b/c, and .//x gives ./x and then x. A lone "/" stays, an empty path becomes
    // ".", and ".." is not resolved.
    std::string out;
    for (char c : path) {
        if (c == '\\')
            c = '/';
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(c);
    }
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    while (out.rfind("./", 0) == 0)
        out.erase(0, 2);
    return out.empty() ? std::string(".") : out;
}

// Takes a path already normalised and answers in the same spelling, so that SyncDir can compare
// the two as strings: a/b gives a, /a gives /, and a bare name gives ".".
std::string Parent(const std::string& normalised) {
    const std::size_t sep = normalised.rfind('/');
    if (sep == std::string::npos)
        return ".";
    return sep == 0 ? std::string("/") : normalised.substr(0, sep);
}

// Returns nothing for a missing path, a directory or a symbolic link, since lstat doesn't follow
// links; an empty file gives an empty string instead.
std::optional<std::string> Contents(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

void FaultInjectionFileOps::FailWrite(int nth, unsigned long error, bool andAfter) {
    // Rules hold an absolute call number: after 5 writes, nth = 1 stores 6, which the next write
    // reaches. A new rule replaces the previous one of its kind.
    m_write = Rule{m_writes + nth, andAfter, error};
}

void FaultInjectionFileOps::FailSync(int nth, unsigned long error, bool andAfter) {
    m_sync = Rule{m_syncs + nth, andAfter, error};
}

void FaultInjectionFileOps::FailOpen(int nth, unsigned long error, bool andAfter) {
    m_open = Rule{m_opens + nth, andAfter, error};
}

void FaultInjectionFileOps::FailStat(int nth, unsigned long error, bool andAfter) {
    m_stat = Rule{m_stats + nth, andAfter, error};
}

void FaultInjectionFileOps::FailList(int nth, unsigned long error, bool andAfter) {
    m_list = Rule{m_lists + nth, andAfter, error};
}

void FaultInjectionFileOps::ShortWrite(int nth, std::size_t bytes, unsigned long error) {
    m_shortAt = m_writes + nth;
    m_shortBytes = bytes;
    m_shortError = error;
}

void FaultInjectionFileOps::CrashAfter(int nth) {
    // The n-th change itself still goes through. With 4 changes made, nth = 2 stores 6, so changes
    // 5 and 6 are made and the seventh is refused.
    m_crashAt = nth > 0 ? m_mutationCount + nth : 0;
}

// Drops the rules and the crash point only: the counters, the list of mutations, the watched paths
// and the flush simulation stay as they are.
void FaultInjectionFileOps::Reset() {
    m_write = m_sync = m_open = m_stat = m_list = Rule{};
    m_shortAt = 0;
    m_crashAt = 0;
}

// Callers ask this before they touch the target, except Open, which makes its own crash check
// first. A change is thus counted even if the target then fails it.
bool FaultInjectionFileOps::Mutate(Mutation kind) {
    if (Crashed()) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    ++m_mutationCount;
    m_mutations.push_back(kind);
    return true;
}

// Must run before the operation that changes the path, because it takes the state found on disk as
// durable. Only the first call for a path counts; a later one would mistake unsynced changes for
// durable ones.
void FaultInjectionFileOps::Track(const std::string& path) {
    if (m_durable.count(path))
        return;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        // The path is known to be absent, so a file created there later is removed by the power
        // cut unless its directory is synced.
        m_durable[path] = std::nullopt;
        return;
    }
    Node node;
    node.isDirectory = S_ISDIR(st.st_mode);
    if (!node.isDirectory)
        node.durable = Contents(path).value_or(std::string());
    m_nodes.push_back(std::move(node));
    const int id = static_cast<int>(m_nodes.size()) - 1;
    m_live[path] = id;
    m_durable[path] = id;
}

// Gives -1 for a handle that isn't in the map, and Sync then has no node to record.
int FaultInjectionFileOps::NodeOf(int handle) const {
    auto it = m_handles.find(handle);
    return it == m_handles.end() ? -1 : it->second;
}

bool FaultInjectionFileOps::Stat(const std::string& path, FileStatus& status) {
    // The counter goes up with or without a rule, so the numbering follows every call. Queries are
    // not changes and still work after the simulated crash.
    if (m_stat.Hits(++m_stats)) {
        SetLastError(m_stat.error);
        return false;
    }
    return ForwardingFileOps::Stat(path, status);
}

bool FaultInjectionFileOps::ListDir(const std::string& dir, std::vector<DirEntry>& entries) {
    if (m_list.Hits(++m_lists)) {
        SetLastError(m_list.error);
        return false;
    }
    return ForwardingFileOps::ListDir(dir, entries);
}

int FaultInjectionFileOps::Open(const std::string& p_path, unsigned flags, unsigned permission) {
    if (m_open.Hits(++m_opens)) {
        SetLastError(m_open.error);
        return -1;
    }
    // The normalised path serves only as a key; the target receives the caller's own spelling.
    const std::string path = Normalise(p_path);
    Track(path);
    const bool writes = (flags & OpenWrite) != 0;
    const bool creates = (flags & OpenCreate) != 0 && !m_live.count(path);
    // After the crash, an existing file can still be opened for reading alone.
    if ((writes || creates) && Crashed()) {
        SetLastError(ERROR_WRITE_FAULT);
        return -1;
    }
    int handle = m_target.Open(p_path, flags, permission);
    if (handle < 0)
        return -1;
    // Recorded only once the target has opened the file, so a failed open adds no mutation. A file
    // made by this call is recorded as Create and not also as Truncate.
    if ((flags & OpenTruncate) && !creates)
        Mutate(Mutation::Truncate);
    if (!m_live.count(path)) {
        Mutate(Mutation::Create);
        // The new node has empty durable data, and m_durable still says the name is absent: the
        // data needs a Sync and the name a SyncDir to survive.
        m_nodes.push_back(Node{});
        m_live[path] = static_cast<int>(m_nodes.size()) - 1;
    }
    // The handle is tied to the node, not to the path, so a Sync after a rename still finds the
    // right file.
    m_handles[handle] = m_live[path];
    return handle;
}

long FaultInjectionFileOps::Read(int handle, void* buffer, std::size_t size) {
    return m_target.Read(handle, buffer, size);
}

template <typename Writer>
long FaultInjectionFileOps::CountedWrite(std::size_t size, Writer p_write) {
    ++m_writes;
    // The rule comes before Mutate, so a write failed on purpose isn't listed as a change and
    // doesn't bring the crash point nearer.
    if (m_write.Hits(m_writes)) {
        SetLastError(m_write.error);
        return -1;
    }
    if (!Mutate(Mutation::Write))
        return -1;
    // With 10 bytes allowed of a 100-byte write, 10 are written and 10 is returned; with 0
    // allowed, nothing is written and the result is -1. A limit at or above the size lets the
    // whole write through.
    if (m_writes == m_shortAt && m_shortBytes < size) {
        long n = m_shortBytes ? p_write(m_shortBytes) : 0;
        SetLastError(m_shortError);
        return n > 0 ? n : -1;
    }
    return p_write(size);
}

long FaultInjectionFileOps::Write(int handle, const void* data, std::size_t size) {
    return CountedWrite(size, [&](std::size_t n) { return m_target.Write(handle, data, n); });
}

long FaultInjectionFileOps::WriteAt(int handle, const void* data, std::size_t size,
                                    long long offset) {
    return CountedWrite(size,
                        [&](std::size_t n) { return m_target.WriteAt(handle, data, n, offset); });
}

long long FaultInjectionFileOps::Seek(int handle, long long offset, SeekOrigin origin) {
    return m_target.Seek(handle, offset, origin);
}

bool FaultInjectionFileOps::Sync(int handle) {
    if (m_sync.Hits(++m_syncs)) {
        SetLastError(m_sync.error);
        return false;
    }
    if (!Mutate(Mutation::Sync))
        return false;
    // Simulation skips only the real flush; the recording below still takes place.
    if (!m_simulate && !m_target.Sync(handle))
        return false;
    const int node = NodeOf(handle);
    if (node < 0)
        return true;
    // The data is the node's, under whatever name it has now.
    for (const auto& [path, id] : m_live) {
        // A file unlinked while open has no entry in m_live, so nothing is recorded for it. The
        // contents are read back through the current path.
        if (id == node) {
            m_nodes[node].durable = Contents(path).value_or(std::string());
            break;
        }
    }
    return true;
}

bool FaultInjectionFileOps::Truncate(int handle, long long length) {
    if (!Mutate(Mutation::Truncate))
        return false;
    return m_target.Truncate(handle, length);
}

bool FaultInjectionFileOps::Close(int handle) {
    // Forgotten before the close because the system may give the same number to the next open.
    // Closing makes nothing durable.
    m_handles.erase(handle);
    return m_target.Close(handle);
}

bool FaultInjectionFileOps::Rename(const std::string& p_from, const std::string& p_to,
                                   bool replace) {
    const std::string from = Normalise(p_from), to = Normalise(p_to);
    // Both names are watched before the move: a power cut must be able to bring back the source
    // and also the file that the rename replaced.
    Track(from);
    Track(to);
    if (!Mutate(Mutation::Rename))
        return false;
    if (!m_target.Rename(p_from, p_to, replace))
        return false;
    auto it = m_live.find(from);
    if (it != m_live.end()) {
        // Only the live name moves. m_durable keeps both old entries until SyncDir runs on the
        // directories concerned.
        m_live[to] = it->second;
        m_live.erase(from);
    }
    return true;
}

bool FaultInjectionFileOps::Unlink(const std::string& p_path) {
    return RemoveName(p_path, Mutation::Unlink, &FileOps::Unlink);
}

bool FaultInjectionFileOps::MakeDir(const std::string& p_path) {
    const std::string path = Normalise(p_path);
    Track(path);
    if (!Mutate(Mutation::MakeDir))
        return false;
    if (!m_target.MakeDir(p_path))
        return false;
    m_nodes.push_back(Node{true, {}});
    m_live[path] = static_cast<int>(m_nodes.size()) - 1;
    return true;
}

bool FaultInjectionFileOps::RemoveDir(const std::string& p_path) {
    return RemoveName(p_path, Mutation::RemoveDir, &FileOps::RemoveDir);
}

bool FaultInjectionFileOps::RemoveName(const std::string& p_path, Mutation p_kind,
                                       bool (FileOps::*p_remove)(const std::string&)) {
    const std::string path = Normalise(p_path);
    Track(path);
    if (!Mutate(p_kind))
        return false;
    // The member pointer is called on the target, so virtual dispatch picks the target's own
    // Unlink or RemoveDir.
    if (!(m_target.*p_remove)(p_path))
        return false;
    // The node itself stays in m_nodes, since open handles and m_durable may still refer to it by
    // index.
    m_live.erase(path);
    return true;
}

bool FaultInjectionFileOps::SyncDir(const std::string& p_dir) {
    if (!Mutate(Mutation::SyncDir))
        return false;
    if (!m_simulate && !m_target.SyncDir(p_dir))
        return false;
    const std::string dir = Normalise(p_dir);
    for (auto& [path, durable] : m_durable) {
        // Only direct children are updated, so a move between directories needs both synced. If a
        // durable a/x is renamed to b/x and only b is synced, both names exist after the cut.
        if (Parent(path) != dir)
            continue;
        auto it = m_live.find(path);
        durable = it == m_live.end() ? std::nullopt : std::optional<int>(it->second);
    }
    return true;
}

void FaultInjectionFileOps::DropUnsyncedData(std::mt19937* tear) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (tear) {
        // What the disk may hold of each file's unsynced writes.
        for (const auto& [path, id] : m_live) {
            Node& n = m_nodes[id];
            const std::optional<std::string> now = n.isDirectory ? std::nullopt : Contents(path);
            // Directories and files whose data is fully synced have nothing to tear.
            if (!now || *now == n.durable)
                continue;
            // One draw picks the old or new version as the starting text, then each 512-byte step
            // draws again. Two versions of 1024 bytes thus have two blocks to mix. The result
            // replaces the durable data, which the loop below writes out.
            std::string torn = (*tear)() % 2 ? *now : n.durable;
            for (std::size_t b = 0; b < torn.size(); b += 512) {
                const std::string& from = (*tear)() % 2 ? *now : n.durable;
                if (b < from.size())
                    torn.replace(b, std::min<std::size_t>(512, torn.size() - b),
                                 from.substr(b, std::min<std::size_t>(512, torn.size() - b)));
            }
            n.durable = std::move(torn);
        }
    }
    // Parents before children: what stays is put back first...
    for (const auto& [path, node] : m_durable) {
        // Names without a node are left for the last loop, which removes them.
        if (!node)
            continue;
        const Node& n = m_nodes[*node];
        if (n.isDirectory) {
            if (!fs::is_directory(path, ec)) {
                fs::remove(path, ec);
                fs::create_directories(path, ec);
            }
            continue;
        }
        // A file that already holds its durable bytes (one only read, like
        // the shipped dictionaries) is left alone: rewriting it would take it
        // away for a moment from every other process reading it.
        if (fs::is_regular_file(fs::symlink_status(path, ec)) && Contents(path) == n.durable)
            continue;
        // symlink_status looks at the link itself and not at what it points to, so a link in the
        // way is removed as a link.
        if (fs::is_directory(fs::symlink_status(path, ec)))
            fs::remove_all(path, ec);
        else
            fs::remove(path, ec);
        // The parent may have been removed or renamed since, so it is made again before the file
        // is written.
        fs::create_directories(fs::path(path).parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << n.durable;
    }
    // ...then children before parents: names that were never durable go.
    for (auto it = m_durable.rbegin(); it != m_durable.rend(); ++it) {
        // The map is sorted and a directory's path is a prefix of its children's, so going
        // backwards reaches the children first.
        if (!it->second)
            fs::remove_all(it->first, ec);
    }
    // The next Track starts from the disk as it now stands. The crash point and the rules are not
    // cleared here, so a crashed table refuses changes until Reset or CrashAfter(0).
    m_nodes.clear();
    m_handles.clear();
    m_live.clear();
    m_durable.clear();
}

} // namespace os
