#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace spytest {

void TempDirTest::SetUp() {
    m_oldCwd = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "spyorvex-test-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    ASSERT_NE(made, nullptr);
    m_dir = std::string(made) + "/";
    std::filesystem::current_path(m_dir);
    ::setenv("SPYORVEX_BASE", m_dir.c_str(), 1);
}

void TempDirTest::TearDown() {
    std::filesystem::current_path(m_oldCwd);
    ::unsetenv("SPYORVEX_BASE");
    if (!std::getenv("SPYORVEX_KEEP_TEST_DIRS")) {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

} // namespace spytest
