/*
 * Finds phrases in per-language text files and keeps each file in memory once read. Texte takes
 * the current language from SM_GlobalExternalData and calls Chercher, which gets the file's map
 * from Phrases; on first use Phrases has Charger parse the file and convert it to Windows-1252.
 * The maps live in one process-wide Store, and SetRepertoire empties it so that later lookups read
 * from the new directory. Keys go through NormaliserCle both when stored and when searched, so the
 * two sides must keep using it.
 */
#include "phrases/Dictionnaires.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "debug/DebugStream.h"
#include "os/CodePage.h"
#include "os/DonneesLivrees.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/Majuscules.h"
#include "os/Utf8.h"
#include "outils/GestINIBase.h"
#include "phrases/Langue.h"

namespace dictionnaires {
namespace {

using Fichier = std::map<std::string, std::string>;

struct Store {
    std::string repertoire;                  // forced directory, empty for the default search
    std::map<std::string, Fichier> fichiers; // "ISO/DICO" -> phrases
};

Store& TheStore() {
    static Store s;
    return s;
}

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// Numbers are keyed without leading zeros, so "0419" and "419" meet.
std::string NormaliserCle(const std::string& cle) {
    std::string k = Trim(cle);
    // An empty key does not count as a number, and one non-digit is enough to keep the key as
    // written: "0A12" keeps its zero.
    bool chiffres = !k.empty();
    for (char c : k)
        chiffres = chiffres && std::isdigit(static_cast<unsigned char>(c));
    if (chiffres) {
        std::size_t i = 0;
        // Stops before the last digit, so "000" becomes "0" and not an empty key.
        while (i + 1 < k.size() && k[i] == '0')
            ++i;
        k.erase(0, i);
    }
    return k;
}

bool EstRepertoire(const std::string& p) {
    return os::DirectoryExists(p);
}

std::string AvecSeparateur(std::string p) {
    if (!p.empty() && p.back() != '/')
        p.push_back('/');
    return p;
}

std::string RepertoireDico() {
    Store& s = TheStore();
    if (!s.repertoire.empty())
        return AvecSeparateur(s.repertoire);
    const std::string base = GestINIBase::repertoireDeBase() + "dico/";
    if (EstRepertoire(base))
        return base;
    // When no installed directory is found, the first data directory still gives a path, so the
    // failed read is logged with a real file name.
    const std::string livre = os::RepertoireDonnees("dico/");
    return livre.empty() ? os::RepertoiresDonnees().front() + "dico/" : livre;
}

std::string Deslasher(const std::string& t) {
    std::string r;
    r.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Only a backslash followed by 'n' is converted; other backslashes, including one at the
        // end of the text, stay as they are.
        if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'n') {
            r.push_back('\n');
            ++i;
        } else {
            r.push_back(t[i]);
        }
    }
    return r;
}

// A file that cannot be read gives an empty map, the same result as a file without phrases;
// callers see both as a dictionary that is not available.
Fichier Charger(const std::string& chemin) {
    Fichier f;
    std::string contenu;
    if (!os::ReadWholeFile(chemin, contenu)) {
        const unsigned long erreur = GetLastError();
        if (erreur == ERROR_FILE_NOT_FOUND || erreur == ERROR_PATH_NOT_FOUND)
            SPY_DEBUG << "Dictionnaire::Charger : fichier introuvable " << chemin;
        else
            SPY_DEBUG << "Dictionnaire::Charger : lecture impossible " << chemin << " erreur "
                      << erreur;
        return f;
    }
    std::string_view reste = contenu;
    int numero = 0;
    while (!reste.empty()) {
        const std::size_t fin = std::min(reste.find('\n'), reste.size());
        std::string ligne(reste.substr(0, fin));
        // The last line may lack a line feed: fin is then the whole remaining size, and the min
        // keeps fin + 1 from going past the end.
        reste.remove_prefix(std::min(fin + 1, reste.size()));
        ++numero;
        // A UTF-8 byte order mark would otherwise become part of the first key, or hide a leading
        // '#'.
        if (numero == 1 && ligne.rfind("\xEF\xBB\xBF", 0) == 0)
            ligne.erase(0, 3);
        const std::string t = Trim(ligne);
        if (t.empty() || t[0] == '#')
            continue;
        // The first colon ends the key, so the text may hold others: "12: Total: 5" gives key "12"
        // and text "Total: 5".
        const std::size_t sep = t.find(':');
        if (sep == std::string::npos || sep == 0) {
            SPY_DEBUG << "Dictionnaire::Charger : ligne " << numero << " illisible dans " << chemin;
            continue;
        }
        std::string texte = t.substr(sep + 1);
        // Drops just the one space after the colon; further leading spaces belong to the text,
        // while trailing blanks went with Trim.
        if (!texte.empty() && texte[0] == ' ')
            texte.erase(0, 1);
        if (texte.empty()) {
            // An empty text would show nothing: keep it missing.
            SPY_DEBUG << "Dictionnaire::Charger : ligne " << numero << " sans texte dans "
                      << chemin;
            continue;
        }
        // A repeated key takes the text of its last line, and "0419" and "419" count as the same
        // key.
        f[NormaliserCle(t.substr(0, sep))] = Utf8VersAnsi(Deslasher(texte));
    }
    return f;
}

// The phrases of one file, read on first use; null when a name is unfit to
// be part of a path.
const Fichier* Phrases(const std::string& p_iso, const std::string& p_dico) {
    const std::string iso = os::Majuscules(Trim(p_iso));
    const std::string dico = os::Majuscules(Trim(p_dico));
    // Both names become path parts: keep them to plain letters and digits.
    auto sain = [](const std::string& s) {
        if (s.empty())
            return false;
        for (char c : s)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
                return false;
        return true;
    };
    if (!sain(iso) || !sain(dico))
        return nullptr;
    Store& s = TheStore();
    const std::string nom = iso + "/" + dico;
    // The result of Charger is kept even when empty, so a missing file is tried and logged once
    // and not read again until SetRepertoire. Map nodes do not move, so a returned pointer stays
    // valid until that call clears the store.
    auto it = s.fichiers.find(nom);
    if (it == s.fichiers.end())
        it = s.fichiers.emplace(nom, Charger(RepertoireDico() + nom + ".txt")).first;
    return &it->second;
}

} // namespace

// p_texte is written only on success; callers can pass a variable that must survive a failed
// search.
bool Chercher(const std::string& p_iso, const std::string& p_dico, const std::string& p_cle,
              std::string& p_texte) {
    const Fichier* f = Phrases(p_iso, p_dico);
    if (!f)
        return false;
    auto p = f->find(NormaliserCle(p_cle));
    if (p == f->end())
        return false;
    p_texte = p->second;
    return true;
}

bool Disponible(const std::string& p_iso, const std::string& p_dico) {
    const Fichier* f = Phrases(p_iso, p_dico);
    return f && !f->empty();
}

std::string Absente(const std::string& p_dico, const std::string& p_cle) {
    const std::string dico = os::Majuscules(p_dico);
    return "[" + dico + ":" + p_cle + "]";
}

std::string Texte(const char* p_appelant, const std::string& p_dico, const std::string& p_cle) {
    std::string iso = SM_GlobalExternalData::gObj()->GetIsoDictionnaires();
    std::string texte;
    if (Chercher(iso, p_dico, p_cle, texte))
        return texte;
    // A language without a file of this dictionary reads the English one.
    if (!Disponible(iso, p_dico) && os::Majuscules(iso) != "GB") {
        iso = "GB";
        if (Chercher(iso, p_dico, p_cle, texte))
            return texte;
    }
    SPY_DEBUG << p_appelant << " : phrase absente " << os::Majuscules(p_dico) << " " << p_cle
              << " langue " << (iso.empty() ? std::string("?") : iso);
    return Absente(p_dico, p_cle);
}

void SetRepertoire(const std::string& p_repertoire) {
    Store& s = TheStore();
    s.repertoire = p_repertoire;
    s.fichiers.clear();
}

// Works one character at a time, so valid UTF-8 and stray 8-bit bytes can be mixed in one text. No
// step writes more bytes than it reads: U+2194 takes three bytes and becomes the three of "<->",
// so the reserved size is enough.
std::string Utf8VersAnsi(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    std::string_view reste = in;
    while (!reste.empty()) {
        char32_t cp;
        const int n = os::DecoderUtf8(reste, cp);
        if (n == 0) {
            // Not UTF-8: an 8-bit byte of the file itself.
            out.push_back(reste.front());
            // Skips a single byte so that decoding picks up again at the very next one.
            reste.remove_prefix(1);
            continue;
        }
        reste.remove_prefix(static_cast<std::size_t>(n));
        char r = '?';
        if (!os::Cp1252DeUnicode(cp, r)) {
            // A few signs pages use have a plain spelling; the rest is '?'.
            static constexpr std::pair<char32_t, const char*> k_approches[] = {
                {U'\u2192', "->"}, {U'\u2190', "<-"}, {U'\u2194', "<->"}, {U'\u21D2', "=>"},
                {U'\u2264', "<="}, {U'\u2265', ">="}, {U'\u2212', "-"},   {U'\u2011', "-"},
                {U'\u2010', "-"},  {U'\u2009', " "},  {U'\u202F', " "},   {U'\u2002', " "},
                {U'\u2003', " "},  {U'\u2713', "v"},  {U'\u2717', "x"},
            };
            const auto* a = std::find_if(std::begin(k_approches), std::end(k_approches),
                                         [cp](const auto& e) { return e.first == cp; });
            if (a != std::end(k_approches)) {
                out += a->second;
                continue;
            }
        }
        out.push_back(r);
    }
    return out;
}

} // namespace dictionnaires
