#pragma once

#include <cstdint>
#include <string>

// File object of the window framework: a handle (-1 when closed) and a
// close-on-destroy flag. All calls go through the os file layer.
class TFile {
public:
    // Access and creation flags for Open.
    enum : std::uint32_t {
        ReadOnly = 0x0001,
        WriteOnly = 0x0002,
        ReadWrite = 0x0003,
        CreateNew = 0x0010,        // create; fail when it exists
        CreateAlways = 0x0020,     // create or truncate
        OpenExisting = 0x0040,     // fail when absent (the default)
        OpenAlways = 0x0080,       // create when absent, keep the content
        TruncateExisting = 0x0100, // must exist; cut to 0
    };
    // Permission of a created file.
    enum : std::uint32_t {
        PermRead = 0x1,
        PermWrite = 0x2,
        PermReadWrite = 0x3,
    };
    enum SeekDir { beg = 0, cur = 1, end = 2 };

    TFile();
    TFile(int handle, bool shouldClose);
    TFile(const std::string& name, std::uint32_t access, std::uint32_t permission = PermReadWrite);
    virtual ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Opens the file; closes the one held before. The object closes it when
    // destroyed.
    bool Open(const std::string& name, std::uint32_t access,
              std::uint32_t permission = PermReadWrite);
    bool Close();
    bool IsOpen() const { return Handle >= 0; }
    int GetHandle() const { return Handle; }

    // Count read, 0 at end of file, -1 on error.
    long Read(void* buffer, std::uint32_t size);
    // True when every byte was written.
    bool Write(const void* data, std::uint32_t size);
    // New position, -1 on error.
    long Seek(long offset, SeekDir origin = beg);
    long Position() const;
    long Length() const;
    // Cuts or extends the file.
    bool Length(long newLength);
    // Flushes to the disk.
    bool Flush();

protected:
    int Handle;
    bool ShouldClose;
};
