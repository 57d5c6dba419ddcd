#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SpyOrvexExport.h"

// The debug stream: one sink for every log line of the library. A line is
// opened with the source file and line that wrote it. The sink is the file
// named by SPYORVEX_DEBUG (appended to), and any active DebugCapture.
namespace debugstream {

// True when some sink would receive a line; lets callers skip formatting.
SPYORVEX_API bool Active();

// Emits one line: "<file>(<line>) : <text>".
SPYORVEX_API void Emit(const char* file, int line, std::string_view text);

// Emits text as the system debugger output would receive it (no source
// prefix); a trailing line feed ends the line.
void EmitRaw(std::string_view text);

} // namespace debugstream

// Builds one line and emits it when destroyed.
class DebugStream {
public:
    DebugStream(const char* file, int line) : m_file(file), m_line(line) {}
    ~DebugStream() { debugstream::Emit(m_file, m_line, m_text); }
    DebugStream(const DebugStream&) = delete;
    DebugStream& operator=(const DebugStream&) = delete;

    DebugStream& operator<<(std::string_view s) {
        m_text.append(s);
        return *this;
    }
    DebugStream& operator<<(const char* s) {
        m_text.append(s ? s : "(null)");
        return *this;
    }
    DebugStream& operator<<(const std::string& s) {
        m_text.append(s);
        return *this;
    }
    DebugStream& operator<<(char c) {
        m_text.push_back(c);
        return *this;
    }
    DebugStream& operator<<(bool b) {
        m_text.append(b ? "1" : "0");
        return *this;
    }
    DebugStream& operator<<(int v) { return Num(v); }
    DebugStream& operator<<(unsigned v) { return Num(v); }
    DebugStream& operator<<(long v) { return Num(v); }
    DebugStream& operator<<(unsigned long v) { return Num(v); }
    DebugStream& operator<<(long long v) { return Num(v); }
    DebugStream& operator<<(unsigned long long v) { return Num(v); }
    DebugStream& operator<<(double v);
    DebugStream& operator<<(const void* p);

private:
    template <class T> DebugStream& Num(T v) {
        m_text.append(std::to_string(v));
        return *this;
    }
    const char* m_file;
    int m_line;
    std::string m_text;
};

namespace debugstream {
struct Voidify {
    void operator&(DebugStream&) {}
};
} // namespace debugstream

// SPY_DEBUG << "Class::Operation : message " << value;
// Formats nothing when no sink listens.
#define SPY_DEBUG                                                                                  \
    !::debugstream::Active() ? (void)0                                                             \
                             : ::debugstream::Voidify() & ::DebugStream(__FILE__, __LINE__)

// Collects the texts (without the source prefix) emitted while it lives.
// Meant for tests; captures nest, the innermost and outer ones all collect.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    // Number of lines that contain the fragment.
    std::size_t Count(std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    void Clear() { m_lines.clear(); }
    // All lines joined with '\n', for failure messages.
    std::string Text() const;

    // Called by the sink for each line.
    void Record(std::string_view text) { m_lines.emplace_back(text); }

private:
    std::vector<std::string> m_lines;
};
