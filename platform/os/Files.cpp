/*
 * Carries the library's disk access over POSIX calls and builds whole-file helpers on top. Helpers
 * reach the disk through Files(), which yields the installed table or, when none is installed, the
 * single Posix object. Publish is the centre of the writing side: it fills a temporary, flushes
 * it, renames it into place and flushes the directory, and CopyFile and ReplaceFileAtomically rely
 * on it. Failures travel through the thread's last error, so code that cleans up after a failure
 * saves that error first and puts it back afterwards.
 */
#include "os/Files.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "os/Errors.h"

namespace os {

namespace {

// dir ready for a name to follow: "./" for the current directory, a
// separator added when missing.
std::string AvecSeparateur(const std::string& dir) {
    // An empty dir must not become "/", which would turn a relative path into one from the root. A
    // trailing backslash counts as a separator too, as in LastSeparator.
    std::string base = dir.empty() ? std::string("./") : dir;
    if (base.back() != '/' && base.back() != '\\')
        base.push_back('/');
    return base;
}

} // namespace

namespace {

// Writes all of data, retrying short and interrupted writes; p_ecrire(p, n,
// done) is one write of n bytes from p, done bytes already written.
template <class Ecriture> long ToutEcrire(const void* data, std::size_t size, Ecriture p_ecrire) {
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    // A size of 0 skips the loop and returns 0, which callers comparing the result with size see
    // as success.
    while (done < size) {
        const ssize_t n = p_ecrire(p + done, size - done, done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetLastErrorFromErrno();
            // Bytes already written are reported even though an error stopped the loop. With 10
            // bytes asked, 4 written and then ENOSPC, the result is 4 and the last error
            // ERROR_DISK_FULL, so a caller must compare the count with size and not just test for
            // -1.
            return done ? static_cast<long>(done) : -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

// Holds no state of its own: a handle is the bare file descriptor, so one shared object serves the
// whole process. Calls that a signal may interrupt before they did anything are repeated on EINTR,
// except fsync and close.
class Posix final : public FileOps {
public:
    int Open(const std::string& path, unsigned flags, unsigned permission) override {
        // Close-on-exec keeps a program started by the host from inheriting the descriptor, and
        // with it a lock taken by Lock.
        int oflags = O_CLOEXEC;
        // The two access bits are taken together, so flags with neither of them reach the default
        // and are refused before the disk is touched.
        switch (flags & OpenReadWrite) {
        case OpenRead:
            oflags |= O_RDONLY;
            break;
        case OpenWrite:
            oflags |= O_WRONLY;
            break;
        case OpenReadWrite:
            oflags |= O_RDWR;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        if (flags & OpenCreate)
            oflags |= O_CREAT;
        if (flags & OpenTruncate)
            oflags |= O_TRUNC;
        if (flags & OpenExclusive)
            oflags |= O_EXCL;
        if (flags & OpenAppend)
            oflags |= O_APPEND;
        // OpenReadWrite contains the OpenWrite bit, so both writing modes are covered. O_NOFOLLOW
        // looks at the last path component only; a link there gives ELOOP, reported as
        // ERROR_CANT_RESOLVE_FILENAME.
        if ((flags & (OpenNoFollow | OpenWrite)) != 0)
            oflags |= O_NOFOLLOW;
        // Files are always readable by their owner, as on the original system.
        mode_t mode = (permission & PermPrivate) ? S_IRUSR : S_IRUSR | S_IRGRP | S_IROTH;
        // The mode matters only when the call creates the file, and the umask still applies.
        // PermReadWrite asks for 0644, PermReadWrite with PermPrivate for 0600.
        if (permission & PermWrite)
            mode |= S_IWUSR;
        int fd;
        do {
            fd = ::open(path.c_str(), oflags, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            SetLastErrorFromErrno();
            return -1;
        }
        // POSIX lets a directory be opened for reading, and the failure would only show at the
        // first read. It is refused here instead, with the descriptor closed again.
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            SetLastError(ERROR_ACCESS_DENIED);
            return -1;
        }
        return fd;
    }

    long Read(int handle, void* buffer, std::size_t size) override {
        ssize_t n;
        // Only an interrupted read is repeated. A short count goes back as it is, so callers read
        // on until they get 0.
        do {
            n = ::read(handle, buffer, size);
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            SetLastErrorFromErrno();
        return static_cast<long>(n);
    }

    long Write(int handle, const void* data, std::size_t size) override {
        // write moves the file position itself, so a retry continues in the right place and the
        // count of bytes done is not needed.
        return ToutEcrire(data, size, [handle](const char* p, std::size_t n, std::size_t) {
            return ::write(handle, p, n);
        });
    }

    long WriteAt(int handle, const void* data, std::size_t size, long long offset) override {
        // pwrite leaves the file position alone, so each retry has to add what is already written:
        // at offset 100, if the first call takes 4 of 10 bytes, the next one writes at 104.
        return ToutEcrire(
            data, size, [handle, offset](const char* p, std::size_t n, std::size_t fait) {
                return ::pwrite(handle, p, n,
                                static_cast<off_t>(offset + static_cast<long long>(fait)));
            });
    }

    long long Seek(int handle, long long offset, SeekOrigin origin) override {
        int whence = origin == SeekBegin ? SEEK_SET : origin == SeekCurrent ? SEEK_CUR : SEEK_END;
        off_t pos = ::lseek(handle, static_cast<off_t>(offset), whence);
        if (pos < 0) {
            // lseek answers EINVAL when the result would lie before the start of the file, for
            // example -10 from position 4. The sign of offset tells this case from other invalid
            // arguments.
            if (errno == EINVAL && offset < 0)
                SetLastError(ERROR_NEGATIVE_SEEK);
            else
                SetLastErrorFromErrno();
            return -1;
        }
        return static_cast<long long>(pos);
    }

    bool Sync(int handle) override {
        if (::fsync(handle) != 0) {
            // Character devices and pipes cannot be synced; nothing is lost there.
            if (errno == EINVAL || errno == EROFS)
                return true;
            SetLastErrorFromErrno();
            return false;
        }
        return true;
    }

    void DropCache(int handle, long long offset, long long length) override {
        ::posix_fadvise(handle, static_cast<off_t>(offset), static_cast<off_t>(length),
                        POSIX_FADV_DONTNEED);
    }

    void NoReadAhead(int handle) override { ::posix_fadvise(handle, 0, 0, POSIX_FADV_RANDOM); }

    bool SetMode(int handle, unsigned mode) override {
        if (::fchmod(handle, static_cast<mode_t>(mode)) != 0) {
            SetLastErrorFromErrno();
            return false;
        }
        return true;
    }

    bool Lock(int handle, bool wait) override {
        int r;
        do {
            // A flock lock belongs to the open file, not to the process: a second Open of the same
            // file in this process conflicts with the first. Without wait a held lock gives
            // EWOULDBLOCK, which is mapped to ERROR_LOCK_VIOLATION.
            r = ::flock(handle, LOCK_EX | (wait ? 0 : LOCK_NB));
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            SetLastErrorFromErrno();
            return false;
        }
        return true;
    }

    bool Truncate(int handle, long long length) override {
        int r;
        do {
            // The file position does not move. Bytes added by extending the file read as zeros.
            r = ::ftruncate(handle, static_cast<off_t>(length));
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            SetLastErrorFromErrno();
            return false;
        }
        return true;
    }

    bool Close(int handle) override {
        // An interrupted close counts as done and is not repeated: on Linux the descriptor is
        // already released, and a second close could hit a file another thread has just opened
        // under the same number.
        if (::close(handle) != 0 && errno != EINTR) {
            SetLastErrorFromErrno();
            return false;
        }
        return true;
    }

    bool Rename(const std::string& from, const std::string& to, bool replace) override {
        if (!replace) {
            // link + unlink refuses an existing target without a window
            // between the test and the rename.
            if (::link(from.c_str(), to.c_str()) == 0) {
                // Between link and unlink the file has both names. If the old one cannot be
                // removed, the new one is taken back so that a failed rename leaves only the
                // source.
                if (::unlink(from.c_str()) != 0) {
                    // Read from errno before the unlink below can overwrite it.
                    SetLastErrorFromErrno();
                    ::unlink(to.c_str());
                    return false;
                }
                return true;
            }
            if (errno == EEXIST) {
                SetLastError(ERROR_ALREADY_EXISTS);
                return false;
            }
            // File systems without hard links: test, then rename.
            if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK) {
                SetLastErrorFromErrno();
                return false;
            }
            struct stat st;
            // lstat, so that even a link pointing nowhere counts as a taken name.
            if (::lstat(to.c_str(), &st) == 0) {
                SetLastError(ERROR_ALREADY_EXISTS);
                return false;
            }
        }
        if (::rename(from.c_str(), to.c_str()) != 0) {
            SetLastErrorFromErrno();
            return false;
        }
        return true;
    }

    bool Unlink(const std::string& path) override {
        struct stat st;
        // lstat looks at the name itself: a link to a directory is not taken for a directory and
        // can be deleted. A real directory gets ERROR_ACCESS_DENIED, whatever errno unlink would
        // have chosen.
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        if (::unlink(path.c_str()) != 0) {
            SetLastErrorFromErrno();
            return false;
        }
        return true;
    }

    bool MakeDir(const std::string& path) override {
        // The umask still applies to 0755. A taken name comes back as ERROR_ALREADY_EXISTS, which
        // CreateDirectory tolerates.
        if (::mkdir(path.c_str(), 0755) != 0) {
            SetLastErrorFromErrno();
            return false;
        }
        return true;
    }

    bool RemoveDir(const std::string& path) override {
        if (::rmdir(path.c_str()) != 0) {
            SetLastErrorFromErrno();
            return false;
        }
        return true;
    }

    bool Link(const std::string& existing, const std::string& name) override {
        if (::link(existing.c_str(), name.c_str()) != 0) {
            if (errno == EEXIST)
                SetLastError(ERROR_ALREADY_EXISTS);
            else
                SetLastErrorFromErrno();
            return false;
        }
        return true;
    }

    bool SyncDir(const std::string& dir) override {
        int fd;
        do {
            fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            SetLastErrorFromErrno();
            return false;
        }
        // A file system that cannot flush directories answers EINVAL, and a read-only one EROFS;
        // both count as success, as in Sync. The error is recorded before close can change errno.
        bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
        if (!ok)
            SetLastErrorFromErrno();
        ::close(fd);
        return ok;
    }

    bool Stat(const std::string& path, FileStatus& status) override {
        return Etat(path, status, false);
    }

    bool StatNoFollow(const std::string& path, FileStatus& status) override {
        return Etat(path, status, true);
    }

    // Shared by Stat and StatNoFollow; lien true looks at a link itself, so Kind::Link can only
    // come out that way. On failure status is left as the caller passed it.
    bool Etat(const std::string& path, FileStatus& status, bool lien) {
        struct stat st;
        if ((lien ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) != 0) {
            SetLastErrorFromErrno();
            return false;
        }
        status.kind = S_ISREG(st.st_mode)   ? FileStatus::Kind::Regular
                      : S_ISDIR(st.st_mode) ? FileStatus::Kind::Directory
                      : S_ISLNK(st.st_mode) ? FileStatus::Kind::Link
                                            : FileStatus::Kind::Other;
        status.permissions = static_cast<unsigned>(st.st_mode & 07777);
        status.size = static_cast<long long>(st.st_size);
        status.device = st.st_dev;
        status.inode = st.st_ino;
        // Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005.
        status.modifiedNs =
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        return true;
    }

    bool ListDir(const std::string& dir, std::vector<DirEntry>& entries) override {
        entries.clear();
        DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
        if (!d) {
            SetLastErrorFromErrno();
            return false;
        }
        const std::string base = AvecSeparateur(dir);
        while (struct dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            DirEntry entry{name, false};
            // The type readdir supplies spares a stat for most names. A link, or a file system
            // that reports no type, needs the stat below, which follows links: a link to a
            // directory counts as a directory, a dangling one does not.
            if (e->d_type == DT_DIR) {
                entry.isDirectory = true;
            } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
                struct stat st;
                entry.isDirectory = ::stat((base + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            }
            entries.push_back(std::move(entry));
        }
        ::closedir(d);
        return true;
    }
};

// Null stands for the POSIX table. The installed table is not owned and must outlive its
// installation. Nothing guards the pointer, so a table is swapped only while no other thread is
// making file calls.
FileOps* g_current = nullptr;

} // namespace

// Goes straight to the POSIX table and not through Files(), which may return this very object and
// would then recurse without end. The same holds for StatNoFollow and ListDir.
bool FileOps::Stat(const std::string& path, FileStatus& status) {
    return PosixFileOps().Stat(path, status);
}

bool FileOps::StatNoFollow(const std::string& path, FileStatus& status) {
    return PosixFileOps().StatNoFollow(path, status);
}

bool FileOps::ListDir(const std::string& dir, std::vector<DirEntry>& entries) {
    return PosixFileOps().ListDir(dir, entries);
}

bool FileOps::Link(const std::string&, const std::string&) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
}

FileOps& PosixFileOps() {
    // Built on first use, so file calls made while other static objects are being initialised
    // already find it.
    static Posix posix;
    return posix;
}

FileOps& Files() {
    return g_current ? *g_current : PosixFileOps();
}

FileOps* SetFileOps(FileOps* ops) {
    // Taken through Files(), so the result is never null and can be handed back to SetFileOps to
    // restore it. Nested installations have to be undone in reverse order.
    FileOps* previous = &Files();
    g_current = ops;
    return previous;
}

// Whole files and directories -----------------------------------------------

bool FileExists(const std::string& path) {
    FileStatus st;
    return Files().Stat(path, st) && st.kind == FileStatus::Kind::Regular;
}

bool DirectoryExists(const std::string& path) {
    FileStatus st;
    return Files().Stat(path, st) && st.kind == FileStatus::Kind::Directory;
}

bool PathExists(const std::string& path) {
    FileStatus st;
    return Files().Stat(path, st);
}

long long FileSize(const std::string& path) {
    // A directory also has a size here; -1 means only that Stat failed.
    FileStatus st;
    if (!Files().Stat(path, st))
        return -1;
    return st.size;
}

bool IsLinkOrSpecial(const std::string& path) {
    FileStatus st;
    // A dangling link gives true because it is not followed; a path with nothing there gives
    // false.
    return Files().StatNoFollow(path, st) && st.kind != FileStatus::Kind::Regular;
}

bool IdentifyFile(const std::string& path, FileIdentity& identity) {
    FileStatus st;
    if (!Files().Stat(path, st))
        return false;
    if (st.kind != FileStatus::Kind::Regular) {
        // Stat succeeded, so no error was set for this case; a directory or device is reported as
        // if no file were there.
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // Stat followed links, so the identity of a link is that of the file it points to.
    identity.device = st.device;
    identity.inode = st.inode;
    identity.size = st.size;
    identity.modifiedNs = st.modifiedNs;
    return true;
}

bool DeleteFile(const std::string& path) {
    return Files().Unlink(path);
}

bool MoveFile(const std::string& from, const std::string& to, bool replace) {
    return Files().Rename(from, to, replace);
}

bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
    FileOps& ops = Files();
    // Opened before Publish, so a missing source leaves no temporary behind. The handle keeps
    // reading the old file while the new one is built, so with replacement allowed, from and to
    // may be the same path. The source's permission bits are not copied.
    int in = ops.Open(from, OpenRead, PermRead);
    if (in < 0)
        return false;
    // Published like any file the library makes: the copy is whole or absent.
    // A failed read fails the publication with the read's own error.
    const PublishResult publie = Publish(
        to,
        [&](const std::function<bool(const void*, std::size_t)>& write) {
            std::vector<char> buffer(64 * 1024);
            for (;;) {
                const long n = ops.Read(in, buffer.data(), buffer.size());
                // 0 is the end of the file and lets the publication finish; a negative count stops
                // it.
                if (n <= 0)
                    return n == 0;
                if (!write(buffer.data(), static_cast<std::size_t>(n)))
                    return false;
            }
        },
        failIfExists ? PublishMode::New : PublishMode::Replace);
    const unsigned long err = publie.error;
    ops.Close(in);
    if (!publie) {
        // Restored here because closing the source may have changed it; a taken target is renamed
        // from ERROR_ALREADY_EXISTS to the ERROR_FILE_EXISTS that callers of CopyFile are
        // promised.
        SetLastError(err == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : err);
        return false;
    }
    return true;
}

bool CreateDirectory(const std::string& path) {
    if (path.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    std::size_t pos = 0;
    // Each round takes a longer prefix: "a/b/c" gives "a", "a/b", then "a/b/c", after which pos is
    // 6 and the loop ends. A leading "/" gives an empty prefix, which is skipped, and a doubled
    // separator gives a prefix such as "a/" that already exists.
    while (pos <= path.size()) {
        std::size_t next = path.find_first_of("/\\", pos);
        if (next == std::string::npos)
            next = path.size();
        const std::string current = path.substr(0, next);
        pos = next + 1;
        if (current.empty() || DirectoryExists(current))
            continue;
        if (Files().MakeDir(current)) {
            // The new name must survive a power cut like the files put in it.
            if (!SyncParentDirectory(current))
                return false;
        } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    // MakeDir's ERROR_ALREADY_EXISTS was let through above, since another process may have made
    // the directory after the test. If a plain file holds the name instead, this check catches it.
    if (!DirectoryExists(path)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    return true;
}

bool RemoveDirectory(const std::string& path) {
    return Files().RemoveDir(path);
}

bool ListDirectory(const std::string& dir, std::vector<DirEntry>& entries) {
    if (!Files().ListDir(dir, entries)) {
        // Drops entries a table may have added before it failed, so a failure never shows a
        // partial list.
        entries.clear();
        return false;
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}

std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

std::string DirectoryPart(const std::string& path) {
    const std::size_t sep = LastSeparator(path);
    // The separator stays with the directory, so DirectoryPart and NamePart joined give path
    // again: "a/b.txt" splits into "a/" and "b.txt".
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string NamePart(const std::string& path) {
    const std::size_t sep = LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    FileOps& ops = Files();
    int handle = ops.Open(path, OpenRead, PermRead);
    if (handle < 0)
        return false;
    char buffer[64 * 1024];
    long n;
    while ((n = ops.Read(handle, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(n));
    // Saved before Close, which may set an error of its own; after a complete read the value is
    // not used.
    const unsigned long err = GetLastError();
    ops.Close(handle);
    if (n < 0) {
        content.clear();
        SetLastError(err);
        return false;
    }
    return true;
}

bool SyncParentDirectory(const std::string& path) {
    // A path that ends in a separator is its own directory part, so "a/" flushes "a" itself.
    // DeleteDeadTemporaries relies on this.
    std::string dir = DirectoryPart(path);
    // "/x" lives in "/", "a/b" in "a/".
    if (dir.size() > 1)
        dir.pop_back();
    return Files().SyncDir(dir.empty() ? std::string(".") : dir);
}

const char* PublishStepName(PublishStep step) {
    switch (step) {
    case PublishStep::None:
        return "none";
    case PublishStep::Create:
        return "create";
    case PublishStep::Write:
        return "write";
    case PublishStep::Sync:
        return "flush";
    case PublishStep::Rename:
        return "rename";
    case PublishStep::SyncDir:
        return "directory flush";
    }
    return "?";
}

std::string TemporaryName(const std::string& path) {
    // Process id and counter together make the name unique among running processes and threads.
    // Only distinct values are needed, with no ordering of other memory, so the increment is
    // relaxed.
    static std::atomic<unsigned> s_counter{0};
    const std::size_t sep = LastSeparator(path);
    const std::size_t debut = sep == std::string::npos ? 0 : sep + 1;
    // 255 bytes at most: the dot, the name cut to 200, the suffix.
    std::string nom = path.substr(debut, 200);
    // The temporary sits in the target's own directory because rename cannot cross file systems.
    // The first call in process 42 for "d/x.txt" gives "d/.x.txt.tmp-42-0". DeleteDeadTemporaries
    // parses this form, so PidOfTemporary must change along with it.
    return path.substr(0, debut) + "." + nom + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(s_counter.fetch_add(1, std::memory_order_relaxed));
}

namespace {

// The process id a temporary's name carries, 0 when the name is none.
long PidOfTemporary(const std::string& nom) {
    // "...tmp-PID-N": the new scheme and the settings' older one.
    auto chiffres = [&](std::size_t debut, std::size_t fin) {
        // True when [debut, fin) is not empty and holds digits only; finding no other character
        // gives npos, which is also >= fin.
        return fin > debut && nom.find_first_not_of("0123456789", debut) >= fin;
    };
    // Searched from the end, since the published file's own name may contain ".tmp-". In
    // "x.tmp-42-7" the marker is at 1, the digits start at 6 and the dash is at 8; strtol stops
    // there and returns 42.
    const std::size_t tmp = nom.rfind(".tmp-");
    if (tmp != std::string::npos && tmp > 0) {
        const std::size_t tiret = nom.find('-', tmp + 5);
        if (tiret != std::string::npos && chiffres(tmp + 5, tiret) &&
            chiffres(tiret + 1, nom.size()))
            return std::strtol(nom.c_str() + tmp + 5, nullptr, 10);
    }
    // ".NAME.PID-N.part" and ".NAME.PID-N.lien": the save's and the
    // outbox's older schemes.
    for (const std::string_view suffixe : {".part", ".lien"}) {
        if (nom.size() <= suffixe.size() + 1 || nom[0] != '.' || !nom.ends_with(suffixe))
            continue;
        const std::size_t fin = nom.size() - suffixe.size();
        // Starts before the suffix so that its own dot is not found. In ".a.42-7.part" fin is 7,
        // the dot is at 2 and the dash at 5, which gives 42. A dot at 0 is refused, as no name
        // would stand before the id.
        const std::size_t point = nom.rfind('.', fin - 1);
        const std::size_t tiret = nom.find('-', point == std::string::npos ? fin : point);
        if (point != std::string::npos && point > 0 && tiret < fin && chiffres(point + 1, tiret) &&
            chiffres(tiret + 1, fin))
            return std::strtol(nom.c_str() + point + 1, nullptr, 10);
    }
    return 0;
}

} // namespace

int DeleteDeadTemporaries(const std::string& dir) {
    std::vector<DirEntry> entries;
    if (!ListDirectory(dir, entries))
        return 0;
    const std::string base = AvecSeparateur(dir);
    int count = 0;
    for (const DirEntry& e : entries) {
        if (e.isDirectory)
            continue;
        const long pid = PidOfTemporary(e.name);
        // This process's own temporaries may be in use by another thread. Ids of 0 or below must
        // not reach kill, where they address groups of processes.
        if (pid <= 0 || pid == ::getpid())
            continue;
        // Signal 0 only asks whether the process exists. EPERM means it does but belongs to
        // another user, so ESRCH alone marks it as gone. If the id has been given to a new
        // process, the temporary stays until a later call.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue; // its process is still there
        if (Files().Unlink(base + e.name))
            ++count;
    }
    if (count > 0)
        SyncParentDirectory(base);
    return count;
}

PublishResult Publish(const std::string& path, std::string_view content, PublishMode mode) {
    return Publish(
        path,
        [content](const std::function<bool(const void*, std::size_t)>& write) {
            // Empty content still makes one write of 0 bytes, which succeeds and publishes an
            // empty file.
            return write(content.data(), content.size());
        },
        mode);
}

PublishResult Publish(const std::string& path, const PublishWriter& writer, PublishMode mode) {
    FileOps& ops = Files();
    PublishResult result;
    // Has to run right after the failing call, before another one changes the last error. A failed
    // result never carries 0. A writer that stops for a reason of its own should set the last
    // error first, because the code the thread holds at that moment is what gets reported.
    auto echec = [&result](PublishStep step) {
        result.failed = step;
        result.error = GetLastError();
        if (result.error == 0)
            result.error = ERROR_WRITE_FAULT;
    };
    FileStatus st;
    const bool present = ops.StatNoFollow(path, st);
    if (present && st.kind != FileStatus::Kind::Regular && st.kind != FileStatus::Kind::Link) {
        // A device or a directory is never renamed over.
        SetLastError(ERROR_ACCESS_DENIED);
        echec(PublishStep::Create);
        return result;
    }
    if (mode == PublishMode::New && present) {
        // Taken already: no bytes written for nothing. The rename below
        // still refuses a name taken meanwhile.
        SetLastError(ERROR_ALREADY_EXISTS);
        echec(PublishStep::Rename);
        return result;
    }
    const std::string temp = TemporaryName(path);
    // A replaced file keeps its permission bits, whatever they are (a
    // link's: its target's).
    const bool remplace = mode == PublishMode::Replace && present &&
                          (st.kind == FileStatus::Kind::Regular || ops.Stat(path, st)) &&
                          st.kind == FileStatus::Kind::Regular;
    // Exclusive creation never reuses a file already bearing this name. The bits asked for here
    // are the final ones unless an existing file is being replaced.
    int handle = ops.Open(temp, OpenWrite | OpenCreate | OpenExclusive, PermReadWrite);
    if (handle < 0) {
        echec(PublishStep::Create);
        SetLastError(result.error);
        return result;
    }
    // Done before the rename, so path never shows the new content with other permissions. For a
    // link, st now describes its target; a dangling link leaves remplace false. Read-only bits do
    // no harm, as the handle is already open for writing.
    if (remplace && !ops.SetMode(handle, st.permissions))
        echec(PublishStep::Create);
    if (result.ok()) {
        bool ecrit = true;
        const bool fini = writer([&](const void* data, std::size_t size) {
            // A short count is a failure too. Once one write has failed, later calls write nothing
            // and return false, and the publication fails even if the writer ignores that and
            // returns true.
            ecrit = ecrit && ops.Write(handle, data, size) == static_cast<long>(size);
            return ecrit;
        });
        if (!ecrit || !fini)
            echec(PublishStep::Write);
    }
    // The bytes must be on disk before the name points to them; otherwise a power cut after the
    // rename could leave path with incomplete content.
    if (result.ok() && !ops.Sync(handle))
        echec(PublishStep::Sync);
    // The handle is closed whatever happened before, but its failure is recorded only when no
    // earlier step failed, so the first cause is kept. It counts as a flush failure because close
    // can report a delayed write error.
    if (!ops.Close(handle) && result.ok())
        echec(PublishStep::Sync);
    if (result.ok() && !ops.Rename(temp, path, mode == PublishMode::Replace))
        echec(PublishStep::Rename);
    if (!result.ok()) {
        ops.Unlink(temp);
        // Unlink may have replaced the last error, so the recorded one is put back.
        SetLastError(result.error);
        return result;
    }
    // The rename has already happened. In Replace mode the new content stays at path although the
    // result names SyncDir as failed.
    if (!SyncParentDirectory(path)) {
        echec(PublishStep::SyncDir);
        // A new name a power cut may take is not published: it goes again.
        if (mode == PublishMode::New)
            ops.Unlink(path);
        SetLastError(result.error);
    }
    return result;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view content) {
    return Publish(path, content, PublishMode::Replace).ok();
}

} // namespace os
