/*
 * Sends each finished log line to the registered captures and to an optional file. A DebugStream
 * gathers its text privately and reaches the shared sink only when it is destroyed, through Emit.
 * Writing a line and adding or removing a capture take the same mutex, while Active decides
 * without it whether a line is worth formatting.
 */
#include "debug/DebugStream.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

struct Sink {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::vector<DebugCapture*> captures;
    // Size of captures, readable without the lock: Active() runs on every
    // line of every thread.
    std::atomic<std::size_t> nombreCaptures{0};

    // The variable is read once, at the first use of the sink. When the file cannot be opened the
    // pointer stays null and only captures receive lines.
    Sink() {
        const char* path = std::getenv("SPYORVEX_DEBUG");
        if (path && *path)
            file = std::fopen(path, "a");
    }
    ~Sink() {
        if (file)
            std::fclose(file);
    }
};

Sink& TheSink() {
    // Never destroyed: lines may be logged from static destructors.
    static Sink* sink = new Sink;
    return *sink;
}

} // namespace

namespace debugstream {

bool Active() {
    // The file pointer is set only in the constructor, so it can be read here without the lock.
    Sink& s = TheSink();
    return s.file != nullptr || s.nombreCaptures.load(std::memory_order_relaxed) != 0;
}

static void Write(const char* file, int line, std::string_view text) {
    Sink& s = TheSink();
    // Held for the whole line, so lines of different threads do not mix. Record runs under it and
    // must not log: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(s.mutex);
    for (DebugCapture* c : s.captures)
        c->Record(text);
    if (s.file) {
        if (file)
            std::fprintf(s.file, "%s(%d) : ", file, line);
        std::fwrite(text.data(), 1, text.size(), s.file);
        std::fputc('\n', s.file);
        // Flushed at each line so that the log is up to date even if the process then dies.
        std::fflush(s.file);
    }
}

void Emit(const char* file, int line, std::string_view text) {
    Write(file, line, text);
}

void EmitRaw(std::string_view text) {
    // "text\r\n" is written as "text"; the sink adds its own line feed.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    Write(nullptr, 0, text);
}

} // namespace debugstream

DebugStream& DebugStream::operator<<(double v) {
    char buf[64];
    // Six significant digits: 1234567 is logged as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", v);
    m_text.append(buf);
    return *this;
}

DebugStream& DebugStream::operator<<(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    m_text.append(buf);
    return *this;
}

DebugCapture::DebugCapture() {
    Sink& s = TheSink();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.captures.push_back(this);
    s.nombreCaptures.store(s.captures.size(), std::memory_order_relaxed);
}

DebugCapture::~DebugCapture() {
    Sink& s = TheSink();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Removed under the lock, so no writer can still be using this capture once the destructor
    // goes on.
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
    s.nombreCaptures.store(s.captures.size(), std::memory_order_relaxed);
}

// Counts lines, not occurrences: a line holding the fragment twice counts once.
std::size_t DebugCapture::Count(std::string_view fragment) const {
    return static_cast<std::size_t>(
        std::count_if(m_lines.begin(), m_lines.end(),
                      [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

std::string DebugCapture::Text() const {
    std::string out;
    for (const auto& l : m_lines) {
        out += l;
        out += '\n';
    }
    return out;
}
