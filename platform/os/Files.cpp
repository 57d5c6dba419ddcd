#include "os/Files.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "os/Errors.h"

namespace os {

namespace {

// Writes all of data, retrying short and interrupted writes; p_ecrire(p, n,
// done) is one write of n bytes from p, done bytes already written.
template <class Ecriture> long ToutEcrire(const void* data, std::size_t size, Ecriture p_ecrire) {
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = p_ecrire(p + done, size - done, done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetLastErrorFromErrno();
            return done ? static_cast<long>(done) : -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

class Posix final : public FileOps {
public:
    int Open(const std::string& path, unsigned flags, unsigned permission) override {
        int oflags = O_CLOEXEC;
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
        if ((flags & (OpenNoFollow | OpenWrite)) != 0)
            oflags |= O_NOFOLLOW;
        // Files are always readable by their owner, as on the original system.
        mode_t mode = (permission & PermPrivate) ? S_IRUSR : S_IRUSR | S_IRGRP | S_IROTH;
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
        do {
            n = ::read(handle, buffer, size);
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            SetLastErrorFromErrno();
        return static_cast<long>(n);
    }

    long Write(int handle, const void* data, std::size_t size) override {
        return ToutEcrire(data, size, [handle](const char* p, std::size_t n, std::size_t) {
            return ::write(handle, p, n);
        });
    }

    long WriteAt(int handle, const void* data, std::size_t size, long long offset) override {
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

    bool Truncate(int handle, long long length) override {
        int r;
        do {
            r = ::ftruncate(handle, static_cast<off_t>(length));
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            SetLastErrorFromErrno();
            return false;
        }
        return true;
    }

    bool Close(int handle) override {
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
                if (::unlink(from.c_str()) != 0) {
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
        bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
        if (!ok)
            SetLastErrorFromErrno();
        ::close(fd);
        return ok;
    }
};

FileOps* g_current = nullptr;

bool StatPath(const std::string& path, struct stat& st) {
    if (::stat(path.c_str(), &st) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

} // namespace

bool FileOps::Link(const std::string&, const std::string&) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
}

FileOps& PosixFileOps() {
    static Posix posix;
    return posix;
}

FileOps& Files() {
    return g_current ? *g_current : PosixFileOps();
}

FileOps* SetFileOps(FileOps* ops) {
    FileOps* previous = &Files();
    g_current = ops;
    return previous;
}

// Whole files and directories -----------------------------------------------

bool FileExists(const std::string& path) {
    struct stat st;
    return StatPath(path, st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
    struct stat st;
    return StatPath(path, st);
}

long long FileSize(const std::string& path) {
    struct stat st;
    if (!StatPath(path, st))
        return -1;
    return static_cast<long long>(st.st_size);
}

bool IdentifyFile(const std::string& path, FileIdentity& identity) {
    struct stat st;
    if (!StatPath(path, st))
        return false;
    if (!S_ISREG(st.st_mode)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.modifiedNs =
        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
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
    int in = ops.Open(from, OpenRead, PermRead);
    if (in < 0)
        return false;
    unsigned flags = OpenWrite | OpenCreate | OpenTruncate | (failIfExists ? OpenExclusive : 0u);
    int out = ops.Open(to, flags, PermReadWrite);
    if (out < 0) {
        unsigned long err = GetLastError();
        if (err == ERROR_ALREADY_EXISTS)
            err = ERROR_FILE_EXISTS;
        ops.Close(in);
        SetLastError(err);
        return false;
    }
    bool ok = true;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        long n = ops.Read(in, buffer.data(), buffer.size());
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (ops.Write(out, buffer.data(), static_cast<std::size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    if (ok)
        ok = ops.Sync(out);
    unsigned long err = GetLastError();
    ops.Close(in);
    if (!ops.Close(out) && ok) {
        ok = false;
        err = GetLastError();
    }
    if (!ok) {
        SetLastError(err);
        return false;
    }
    // A copy is a new name too.
    return SyncParentDirectory(to);
}

bool CreateDirectory(const std::string& path) {
    if (path.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    std::size_t pos = 0;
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
    entries.clear();
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) {
        SetLastErrorFromErrno();
        return false;
    }
    std::string base = dir.empty() ? std::string("./") : dir;
    if (base.back() != '/' && base.back() != '\\')
        base.push_back('/');
    while (struct dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        DirEntry entry{name, false};
        if (e->d_type == DT_DIR) {
            entry.isDirectory = true;
        } else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            entry.isDirectory = ::stat((base + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(d);
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return true;
}

std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

std::string DirectoryPart(const std::string& path) {
    const std::size_t sep = LastSeparator(path);
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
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
    std::string dir = DirectoryPart(path);
    // "/x" lives in "/", "a/b" in "a/".
    if (dir.size() > 1)
        dir.pop_back();
    return Files().SyncDir(dir.empty() ? std::string(".") : dir);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view content) {
    static std::atomic<unsigned> s_counter{0};
    FileOps& ops = Files();
    // Unique to the call: two writers of one file never share a temporary.
    // A long file name is shortened in it, so that it stays a name the file
    // system takes (255 bytes).
    std::string base = path;
    const std::size_t sep = LastSeparator(path);
    if (path.size() - (sep == std::string::npos ? 0 : sep + 1) > 200)
        base.resize((sep == std::string::npos ? 0 : sep + 1) + 200);
    const std::string temp = base + ".tmp-" + std::to_string(::getpid()) + "-" +
                             std::to_string(s_counter.fetch_add(1, std::memory_order_relaxed));
    // A settings file made read-only or private stays so.
    unsigned permission = PermReadWrite;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (!(st.st_mode & S_IWUSR))
            permission &= ~static_cast<unsigned>(PermWrite);
        if (!(st.st_mode & (S_IRGRP | S_IROTH)))
            permission |= PermPrivate;
    }
    int handle = ops.Open(temp, OpenWrite | OpenCreate | OpenExclusive, permission);
    if (handle < 0)
        return false;
    bool ok =
        ops.Write(handle, content.data(), content.size()) == static_cast<long>(content.size());
    ok = ok && ops.Sync(handle);
    unsigned long err = GetLastError();
    if (!ops.Close(handle) && ok) {
        ok = false;
        err = GetLastError();
    }
    if (ok && !ops.Rename(temp, path, true)) {
        ok = false;
        err = GetLastError();
    }
    if (!ok) {
        ops.Unlink(temp);
        SetLastError(err);
        return false;
    }
    return SyncParentDirectory(path);
}

} // namespace os
