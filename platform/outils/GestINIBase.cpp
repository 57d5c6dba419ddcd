/*
 * Reads and writes single keys of an INI file and keeps no content between calls: each access
 * reads the file again. A usable file must be chosen first; until then reads return the default
 * and writes refuse. Reading and writing share one line splitter and one line classifier, so both
 * agree on which section and key match. A write rebuilds the whole text in memory from views into
 * the old one, replaces or inserts one line, and publishes the result in one go.
 */
#include "outils/GestINIBase.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "debug/DebugStream.h"
#include "os/Errors.h"
#include "os/Files.h"

namespace {

std::string WithSeparator(std::string dir) {
    if (dir.empty() || (dir.back() != '/' && dir.back() != '\\'))
        dir.push_back('/');
    return dir;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// ASCII only: the text is Windows-1252 and the names are plain words.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z')
            y = y - 'A' + 'a';
        if (x != y)
            return false;
    }
    return true;
}

// One line of an INI text, as the parser sees it.
struct Ligne {
    enum Genre { AUTRE, SECTION, CLE } genre = AUTRE;
    std::string_view nom;    // section or key name, trimmed
    std::string_view valeur; // key value, trimmed, quotes kept
};

// The names and values are views into the caller's text, which must outlive the result. Blank
// lines, comments and malformed lines stay AUTRE: a search skips them, a write copies them
// unchanged.
Ligne Analyser(std::string_view brut) {
    Ligne l;
    std::string_view t = Trim(brut);
    if (t.empty() || t.front() == ';' || t.front() == '#')
        return l;
    // Text after the bracket is ignored, so "[ A ] x" is section "A". A header with no closing
    // bracket is neither a section nor a key, even when it holds an '='.
    if (t.front() == '[') {
        std::size_t fin = t.find(']');
        if (fin != std::string_view::npos) {
            l.genre = Ligne::SECTION;
            l.nom = Trim(t.substr(1, fin - 1));
        }
        return l;
    }
    // The first '=' splits the line: "a=b=c" is key "a" with value "b=c". An empty value still
    // makes a key, an empty name does not.
    std::size_t egal = t.find('=');
    if (egal == std::string_view::npos)
        return l;
    l.nom = Trim(t.substr(0, egal));
    if (l.nom.empty())
        return l;
    l.genre = Ligne::CLE;
    l.valeur = Trim(t.substr(egal + 1));
    return l;
}

std::string_view SansGuillemets(std::string_view v) {
    // The size test keeps a lone quote, which is its own front and back, from being taken for a
    // pair. Blanks inside the quotes survive because trimming came before.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Splits a text into lines without their terminators: LF, CR LF, or a CR
// alone, as Windows reads a profile. Gives the first line's terminator, so
// that a rewrite keeps the file's style (LF when the text has none).
std::vector<std::string_view> Decouper(std::string_view texte, std::string_view* fin = nullptr) {
    std::vector<std::string_view> lignes;
    if (fin)
        *fin = "\n";
    // A UTF-8 byte order mark would otherwise stick to the first line and hide a section header
    // there.
    if (texte.size() >= 3 && texte.substr(0, 3) == "\xEF\xBB\xBF")
        texte.remove_prefix(3);
    bool premiere = true;
    while (!texte.empty()) {
        // The minimum turns "not found" into the end of the text, so a last line without a
        // terminator is still returned. "a\r\nb" gives "a" and "b"; "a\n" gives one line, with no
        // empty one after it.
        const std::size_t finLigne = std::min(texte.find_first_of("\r\n"), texte.size());
        std::size_t longueur = 0;
        if (finLigne < texte.size())
            longueur = texte.compare(finLigne, 2, "\r\n") == 0 ? 2 : 1;
        lignes.push_back(texte.substr(0, finLigne));
        if (premiere && fin && longueur > 0)
            *fin = texte.substr(finLigne, longueur);
        premiere = false;
        texte.remove_prefix(finLigne + longueur);
    }
    return lignes;
}

// Only '/' is searched, so backslashes must be converted beforehand. "x.ini" gives "." and
// "/x.ini" gives "/".
std::string Repertoire(const std::string& chemin) {
    std::size_t pos = chemin.find_last_of('/');
    if (pos == std::string::npos)
        return ".";
    return pos == 0 ? "/" : chemin.substr(0, pos);
}

// Refuses names that would not read back as written: outer blanks would be trimmed, an '=' would
// cut a key short, a ']' would close the header early, and a key starting with ';', '#' or '['
// would be parsed as something else.
bool NomValide(const std::string& nom, bool estCle) {
    if (nom.empty() || Trim(nom).size() != nom.size())
        return false;
    if (nom.find_first_of(estCle ? "=\r\n" : "[]\r\n") != std::string::npos)
        return false;
    return !(estCle && (nom.front() == ';' || nom.front() == '#' || nom.front() == '['));
}

} // namespace

std::string GestINIBase::repertoireDeBase() {
    const char* base = std::getenv("SPYORVEX_BASE");
    if (base && *base)
        return WithSeparator(base);
    return cheminCourant();
}

std::string GestINIBase::cheminCourant() {
    // The error code overload does not throw when the directory cannot be read; the result is then
    // "./".
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    return WithSeparator(ec ? std::string(".") : cwd);
}

bool GestINIBase::fixerNomFichierINI(const std::string& p_chemin) {
    // The path is stored even when it is refused, so m_erreur alone tells whether it can be used.
    m_fichier = p_chemin;
    std::replace(m_fichier.begin(), m_fichier.end(), '\\', '/');
    m_erreur = false;
    std::error_code ec;
    if (m_fichier.empty() || m_fichier.back() == '/' ||
        std::filesystem::is_directory(m_fichier, ec) ||
        !std::filesystem::is_directory(Repertoire(m_fichier), ec))
        m_erreur = true;
    if (m_erreur)
        SPY_DEBUG << "GestINIBase::fixerNomFichierINI : fichier inutilisable '" << p_chemin << "'";
    return !m_erreur;
}

// Returns at the first match, or as soon as another header follows the matching section. p_valeur
// is left untouched when nothing is found.
bool GestINIBase::ChercherValeur(const std::string& p_texte, const std::string& p_section,
                                 const std::string& p_cle, std::string& p_valeur) {
    bool dansSection = false;
    bool sectionVue = false;
    for (std::string_view brut : Decouper(p_texte)) {
        Ligne l = Analyser(brut);
        if (l.genre == Ligne::SECTION) {
            // Only the first section of that name counts.
            if (dansSection)
                return false;
            dansSection = !sectionVue && EqualNoCase(l.nom, p_section);
            sectionVue = sectionVue || dansSection;
        } else if (dansSection && l.genre == Ligne::CLE && EqualNoCase(l.nom, p_cle)) {
            p_valeur = std::string(SansGuillemets(l.valeur));
            return true;
        }
    }
    return false;
}

std::string GestINIBase::LireFichierINI(const std::string& p_section, const std::string& p_cle,
                                        const std::string& p_defaut) const {
    // Windows hands a default back without its trailing blanks.
    std::string_view defaut = p_defaut;
    while (!defaut.empty() && IsBlank(defaut.back()))
        defaut.remove_suffix(1);
    if (m_erreur)
        return std::string(defaut);
    std::string texte;
    if (!os::ReadWholeFile(m_fichier, texte))
        return std::string(defaut);
    std::string valeur;
    if (!ChercherValeur(texte, p_section, p_cle, valeur))
        return std::string(defaut);
    return valeur;
}

bool GestINIBase::EcrireFichierINI(const std::string& p_section, const std::string& p_cle,
                                   const std::string& p_valeur) {
    if (m_erreur) {
        SPY_DEBUG << "GestINIBase::EcrireFichierINI : pas de fichier, [" << p_section << "] "
                  << p_cle << " non ecrit";
        return false;
    }
    if (!NomValide(p_section, false) || !NomValide(p_cle, true)) {
        SPY_DEBUG << "GestINIBase::EcrireFichierINI : nom refuse [" << p_section << "] '" << p_cle
                  << "'";
        return false;
    }
    std::string valeur = p_valeur;
    if (valeur.find_first_of("\r\n") != std::string::npos) {
        std::replace(valeur.begin(), valeur.end(), '\r', ' ');
        std::replace(valeur.begin(), valeur.end(), '\n', ' ');
        SPY_DEBUG << "GestINIBase::EcrireFichierINI : saut de ligne remplace par un espace dans ["
                  << p_section << "] " << p_cle;
    }

    std::string ancien;
    const bool existe = os::ReadWholeFile(m_fichier, ancien);
    // A file that is there but cannot be read would be replaced by the one
    // key: everything else in it would be lost.
    if (!existe && GetLastError() != ERROR_FILE_NOT_FOUND) {
        SPY_DEBUG << "GestINIBase::EcrireFichierINI : lecture impossible " << m_fichier
                  << " erreur " << GetLastError() << ", [" << p_section << "] " << p_cle
                  << " non ecrit";
        return false;
    }
    // The lines and the terminator are views into ancien, which must stay unchanged until the new
    // text is complete.
    std::string_view fin;
    std::vector<std::string_view> lignes = Decouper(ancien, &fin);
    bool bom = ancien.size() >= 3 && ancien.compare(0, 3, "\xEF\xBB\xBF") == 0;

    // Locate the first section of that name, its key, and its last non-blank line.
    std::size_t nb = lignes.size();
    // The value nb, one past the last line, means "not found" for all three positions.
    std::size_t section = nb, cle = nb, dernier = nb;
    for (std::size_t i = 0; i < nb; ++i) {
        Ligne l = Analyser(lignes[i]);
        if (l.genre == Ligne::SECTION) {
            if (section != nb)
                break;
            if (EqualNoCase(l.nom, p_section))
                section = dernier = i;
        } else if (section != nb) {
            // Remembering the last non-blank line puts a new key before the blank lines that
            // separate sections. With "[A]", "x=1", "", "[B]", dernier is 1, so "y=2" for A goes
            // right after "x=1".
            if (!Trim(lignes[i]).empty())
                dernier = i;
            if (l.genre == Ligne::CLE && cle == nb && EqualNoCase(l.nom, p_cle))
                cle = i;
        }
    }

    std::string nouvelle = p_cle + "=" + valeur;
    std::string texte;
    // The 8 spare bytes cover two brackets and three terminators of two bytes each. It is only a
    // size hint: the string grows if more is needed.
    texte.reserve(ancien.size() + nouvelle.size() + p_section.size() + 8);
    if (bom)
        texte.append("\xEF\xBB\xBF");
    // Every line gets the terminator of the first one, so mixed endings become uniform and an
    // unterminated last line is closed before anything is added after it.
    for (std::size_t i = 0; i < nb; ++i) {
        if (i == cle) {
            texte.append(nouvelle).append(fin);
            continue;
        }
        texte.append(lignes[i]).append(fin);
        if (cle == nb && i == dernier)
            texte.append(nouvelle).append(fin);
    }
    if (section == nb) {
        // Sets the new section apart with a blank line, unless the text is empty or already ends
        // with one.
        if (nb > 0 && !Trim(lignes.back()).empty())
            texte.append(fin);
        texte.append("[").append(p_section).append("]").append(fin);
        texte.append(nouvelle).append(fin);
    }
    // The same bytes again: nothing to write, nothing to flush.
    if (existe && texte == ancien)
        return true;
    // The file is the old one or the new one after a crash, never a mix.
    const os::PublishResult publie = os::Publish(m_fichier, texte);
    if (!publie) {
        SPY_DEBUG << "GestINIBase::EcrireFichierINI : ecriture impossible " << m_fichier
                  << " erreur " << publie.error << " (" << os::PublishStepName(publie.failed)
                  << ")";
        // Set after logging, so the caller finds the error of the publish step whatever the
        // logging did to it.
        SetLastError(publie.error);
        return false;
    }
    if (!existe)
        SPY_DEBUG << "GestINIBase::EcrireFichierINI : fichier cree " << m_fichier;
    return true;
}
