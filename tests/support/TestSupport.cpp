/*
 * Gives each test a private directory, and offers helpers for files, random seeds, settings and
 * the bytes of a chapter. The fixture changes the current directory and the environment, both
 * shared by the whole process, so its tests cannot overlap in threads. The seed helpers all read
 * TEST_RANDOM_SEED through one function and fall back on their own choice when it gives nothing.
 */
#include "TestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <unistd.h>

#include "commun/C_XmlTraceFile.h"
#include "outils/GestINIBase.h"
#include "trace/CTraceChapitre.h"
#include "trace/C_GestTraceCour.h"

namespace spytest {

void TempDirTest::SetUp() {
    // Saved before anything can fail, because gtest calls TearDown even after a fatal failure in
    // SetUp.
    m_oldCwd = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "spyorvex-test-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    ASSERT_NE(made, nullptr);
    m_dir = std::string(made) + "/";
    std::filesystem::current_path(m_dir);
    ::setenv("SPYORVEX_BASE", m_dir.c_str(), 1);
}

void TempDirTest::TearDown() {
    // The process leaves the directory before it is deleted, or it would be left without a valid
    // current directory.
    std::filesystem::current_path(m_oldCwd);
    ::unsetenv("SPYORVEX_BASE");
    // The variable only has to exist, even empty, for the directory to be kept.
    if (!std::getenv("SPYORVEX_KEEP_TEST_DIRS")) {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
}

void TraceCouranteTest::TearDown() {
    // The recorder is closed while its directory still exists; the base TearDown then removes it.
    C_GestTraceCour::CloseGestionnaireCourante();
    TempDirTest::TearDown();
}

std::string TraceCouranteTest::Trace() const {
    return ReadFile(Path("Trace/Temp/TrcCour.xml"));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::path p(path);
    // A bare file name has no parent to create.
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

namespace {

std::optional<unsigned> GraineDeLEnvironnement() {
    const char* texte = std::getenv("TEST_RANDOM_SEED");
    if (!texte || !*texte)
        return std::nullopt;
    char* fin = nullptr;
    // strtoul sets errno on overflow but does not clear it on success.
    errno = 0;
    const unsigned long valeur = std::strtoul(texte, &fin, 10);
    // Refuses trailing text such as 12ab, and a leading minus, which strtoul would accept and
    // wrap. Where unsigned long has 64 bits, 4294967296 parses without error, and the cast would
    // turn it into 0.
    if (*fin != '\0' || errno != 0 || valeur > 0xFFFFFFFFul || *texte == '-') {
        // This failure is not fatal: the test goes on with the caller's default, but ends as
        // failed.
        ADD_FAILURE() << "TEST_RANDOM_SEED is not a seed: '" << texte << "'";
        return std::nullopt;
    }
    return static_cast<unsigned>(valeur);
}

} // namespace

unsigned Graine(unsigned p_defaut) {
    return GraineDeLEnvironnement().value_or(p_defaut);
}

unsigned GraineNouvelle() {
    if (std::optional<unsigned> g = GraineDeLEnvironnement())
        return *g;
    return std::random_device()();
}

std::vector<unsigned> Graines(unsigned p_premiere, unsigned p_nombre) {
    if (std::optional<unsigned> g = GraineDeLEnvironnement())
        return {*g};
    std::vector<unsigned> r;
    // Graines(100, 3) gives 100, 101 and 102; with TEST_RANDOM_SEED=7 it gives 7 alone.
    for (unsigned i = 0; i < p_nombre; ++i)
        r.push_back(p_premiere + i);
    return r;
}

std::string MessageGraine(unsigned p_graine) {
    return "random seed " + std::to_string(p_graine) +
           " (replay with TEST_RANDOM_SEED=" + std::to_string(p_graine) + ")";
}

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string DocFormatTrace() {
    return ReadFile(std::string(SPYORVEX_SOURCE_DATA_DIR) + "/../docs/trace-format.md");
}

std::string CleSpyDll(const std::string& p_section, const std::string& p_cle) {
    GestINIBase l_ini;
    l_ini.fixerNomFichierINI(GestINIBase::cheminCourant() + "SpyDll.ini");
    return l_ini.LireFichierINI(p_section, p_cle, "absent");
}

std::string OctetsChapitre(const std::string& p_fichier, const CTraceChapitre& p_chapitre) {
    C_XmlTraceFile l_trace(p_fichier);
    EXPECT_TRUE(l_trace.InitFile());
    l_trace.WriteChapitre(p_chapitre);
    const std::string l_octets = ReadFile(p_fichier);
    const std::string& l_entete = C_XmlTraceFile::ENTETE;
    const std::string& l_fin = C_XmlTraceFile::CLOTURE;
    // The size is checked first so that the subtraction below cannot wrap, and so that header and
    // closing cannot overlap.
    if (l_octets.size() < l_entete.size() + l_fin.size() ||
        l_octets.compare(0, l_entete.size(), l_entete) != 0 ||
        l_octets.compare(l_octets.size() - l_fin.size(), l_fin.size(), l_fin) != 0)
        return "bad frame: " + l_octets;
    return l_octets.substr(l_entete.size(), l_octets.size() - l_entete.size() - l_fin.size());
}

} // namespace spytest
