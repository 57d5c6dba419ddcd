#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "debug/DebugStream.h"

class CTraceChapitre;

namespace spytest {

// Runs each test in a fresh temporary directory, which is both the current
// directory and the base directory (SPYORVEX_BASE) of the library.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary directory, ending with '/'.
    const std::string& Dir() const { return m_dir; }
    std::string Path(const std::string& name) const { return m_dir + name; }

    DebugCapture log;

private:
    std::string m_dir;
    std::filesystem::path m_oldCwd;
};

// A TempDirTest that closes the current trace recorder after each test.
class TraceCouranteTest : public TempDirTest {
protected:
    void TearDown() override;

    // The bytes of the current trace file in the base directory.
    std::string Trace() const;
};

// Whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes bytes, creating parent directories.
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// The text of docs/trace-format.md in the source tree; empty when missing.
std::string DocFormatTrace();

// Seeds of random tests. TEST_RANDOM_SEED, when set, replaces every seed
// (a decimal number; anything else fails the test), so a failure can be run
// again with the seed it printed. Put MessageGraine in a SCOPED_TRACE around
// the random part, so that every failure prints its seed.
// The seed to use: TEST_RANDOM_SEED, else p_defaut.
unsigned Graine(unsigned p_defaut);
// The seed to use: TEST_RANDOM_SEED, else a fresh one from the system.
unsigned GraineNouvelle();
// The seeds of a test that tries many: TEST_RANDOM_SEED alone, else
// p_nombre seeds from p_premiere on.
std::vector<unsigned> Graines(unsigned p_premiere, unsigned p_nombre);
// "random seed N (replay with TEST_RANDOM_SEED=N)".
std::string MessageGraine(unsigned p_graine);

// A key of the tool's settings file SpyDll.ini in the base directory, as the
// library's INI reader sees it; "absent" when it is not there.
std::string CleSpyDll(const std::string& p_section, const std::string& p_cle);

// The bytes a chapter leaves between the header line and the closing line
// of a fresh trace file p_fichier; "bad frame: ..." when they are not there.
std::string OctetsChapitre(const std::string& p_fichier, const CTraceChapitre& p_chapitre);

} // namespace spytest
