// The INI reader and writer on arbitrary files. Input: the file's bytes, then
// a NUL, then "section\nkey\nvalue" for one write. Checks that the written
// value reads back, that it cannot change another key, and that nothing
// crashes.
#include <cstdint>
#include <cstdio>
#include <string>

#include "outils/GestINIBase.h"

namespace {

// Folds only A to Z, whatever the locale; bytes above 0x7F must match exactly. "Trace" equals
// "TRACE".
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Traps instead of using assert, so the checks stay active in builds that define NDEBUG.
void Verifier(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string entree(reinterpret_cast<const char*>(data), size);
    std::size_t nul = entree.find('\0');
    std::string texte = entree.substr(0, nul);
    // These defaults stay for the parts the input lacks: all three without a NUL, key and value
    // without a first line feed, the value without a second.
    std::string section = "TRACE", cle = "Technicien", valeur = "Eve";
    if (nul != std::string::npos) {
        std::string reste = entree.substr(nul + 1);
        std::size_t a = reste.find('\n');
        // A missing first line feed is passed on as npos, since npos + 1 would wrap to 0 and
        // search from the start. For "A\nB\nC", a is 1 and b is 3, which gives "A", "B" and "C";
        // later line feeds stay in the value.
        std::size_t b = a == std::string::npos ? a : reste.find('\n', a + 1);
        section = reste.substr(0, a);
        if (a != std::string::npos)
            cle = reste.substr(a + 1, b == std::string::npos ? b : b - a - 1);
        if (b != std::string::npos)
            valeur = reste.substr(b + 1);
    }

    // Reading from memory and from the file agree.
    std::string enMemoire;
    bool trouve = GestINIBase::ChercherValeur(texte, section, cle, enMemoire);
    const std::string chemin = GestINIBase::cheminCourant() + "fuzz.ini";
    if (std::FILE* f = std::fopen(chemin.c_str(), "wb")) {
        std::fwrite(texte.data(), 1, texte.size(), f);
        std::fclose(f);
    } else {
        return 0;
    }
    GestINIBase ini;
    Verifier(ini.fixerNomFichierINI(chemin));
    // "\x01" is the default returned for a missing key, which tells it apart from a key that is
    // present but empty.
    Verifier(ini.LireFichierINI(section, cle, "\x01") == (trouve ? enMemoire : "\x01"));

    // A neighbour key that the write must leave alone.
    const std::string autreSection = "START_STOP", autreCle = "CrashFlag";
    // False only when section and key both name the watched entry, ignoring case: writing
    // "start_stop" / "crashflag" may rightly change it.
    bool voisin = !EqualNoCase(section, autreSection) || !EqualNoCase(cle, autreCle);
    std::string avant = ini.LireFichierINI(autreSection, autreCle, "\x01");

    // A refused write is accepted, and the checks below are then skipped.
    if (ini.EcrireFichierINI(section, cle, valeur)) {
        std::string relu = ini.LireFichierINI(section, cle, "\x01");
        Verifier(relu.find_first_of("\r\n") == std::string::npos);
        // A line break inside a value would start a new INI line, so the expected text has a space
        // for each CR or LF: "a\r\nb" becomes "a", two spaces, "b".
        std::string attendu = valeur;
        for (char& c : attendu)
            if (c == '\r' || c == '\n')
                c = ' ';
        // Tested after the replacement, so "\nabc" counts as starting with a space. Exact
        // read-back is required only without outer blanks or an opening quote.
        bool simple = !attendu.empty() && attendu.front() != ' ' && attendu.front() != '\t' &&
                      attendu.back() != ' ' && attendu.back() != '\t' && attendu.front() != '"' &&
                      attendu.front() != '\'';
        if (simple)
            Verifier(relu == attendu);
        if (voisin)
            Verifier(ini.LireFichierINI(autreSection, autreCle, "\x01") == avant);
    }
    std::remove(chemin.c_str());
    return 0;
}
