/*
 * Plays a screen without a terminal: keys come from a queue and screens are kept as text. Dessiner
 * records what is shown and remembers the window and its first visible body text; Lire then takes
 * a key and reports it with that context to the follower, if one is set. Reading a key also marks
 * the next screen as new for the log file. Keys can be queued from the environment at construction
 * or later by the caller.
 */
#include "ecran/Script.h"

#include <cstdlib>
#include <sstream>

#include "debug/DebugStream.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/WinMessages.h"

namespace ecran {

Script::Script() {
    // Names separated by spaces, queued before the first read; unknown ones are logged and
    // skipped.
    if (const char* touches = std::getenv("SPYORVEX_SCREEN_KEYS"))
        Touches(touches);
    if (const char* journal = std::getenv("SPYORVEX_SCREEN_LOG"))
        m_journal = journal;
}

void Script::Dessiner(const Description* p_description) {
    if (!p_description)
        return;
    std::string t = EnTexte(*p_description);
    m_fenetre = p_description->fenetre;
    m_texte.clear();
    for (const std::string& l : p_description->lignes) {
        // Only the part before the line feed counts, and blank lines are passed over: "
        // Start\nmore" is remembered as "Start".
        const std::string premiere = l.substr(0, l.find('\n'));
        if (premiere.find_first_not_of(' ') != std::string::npos) {
            m_texte = premiere.substr(premiere.find_first_not_of(' '));
            break;
        }
    }
    // The log keeps one screen for every key read, even when the key left
    // the screen as it was; redraws with no key between are one screen.
    const bool nouveau = m_luDepuisDessin || m_dernierJournal != t;
    m_luDepuisDessin = false;
    if (!m_journal.empty() && nouveau) {
        // Updated only when the screen is logged, so the comparison above is with the last screen
        // sent to the log, not the last one drawn.
        m_dernierJournal = t;
        // Appended through the file table, which never follows a link.
        os::FileOps& ops = os::Files();
        const std::string ligne = t + "\n";
        // Opened and closed for each screen, so the file can be read while the run goes on.
        const int fd =
            ops.Open(m_journal, os::OpenWrite | os::OpenCreate | os::OpenAppend, os::PermReadWrite);
        bool ok = fd >= 0;
        // Each error code is read right after the call that failed, before another call can
        // replace it.
        unsigned long erreur = ok ? 0 : GetLastError();
        if (ok && ops.Write(fd, ligne.data(), ligne.size()) != static_cast<long>(ligne.size())) {
            ok = false;
            erreur = GetLastError();
        }
        // The file is closed even after a failed write, but then the write's error is the one kept
        // and reported.
        if (fd >= 0 && !ops.Close(fd) && ok) {
            ok = false;
            erreur = GetLastError();
        }
        if (!ok)
            SPY_DEBUG << "Script::Dessiner : journal impossible a ecrire " << m_journal
                      << " erreur " << erreur;
    }
    // Unlike the log, this list drops a repeated screen even when a key was read in between: A,
    // key, A gives two entries in the file and one here.
    if (!m_ecrans.empty() && m_ecrans.back() == t)
        return;
    m_ecrans.push_back(std::move(t));
}

namespace {

// The name of a queued key, as Touche takes it, or the typed character.
std::string NomTouche(const os::InputEvent& p_e) {
    // Each name must be one CodeTouche knows, since the key is found by converting the names back.
    // "Return" and "Esc" are left out as second names of keys already listed.
    static const char* const kNoms[] = {"F1",    "F2",   "F3",   "F4",     "F5",     "F6",
                                        "F7",    "F8",   "F9",   "F10",    "Enter",  "Escape",
                                        "Tab",   "Up",   "Down", "Left",   "Right",  "Backspace",
                                        "Space", "Home", "End",  "Delete", "PageUp", "PageDown"};
    // Visible characters are shown in quotes, such as 'a'. Enter, Tab and Space also carry a
    // character, but it is not above a space, so they go on to the names.
    if (static_cast<unsigned char>(p_e.ch) > ' ' && p_e.ch != 127)
        return std::string("'") + p_e.ch + "'";
    for (const char* n : kNoms)
        if (CodeTouche(n) == p_e.vk)
            return n;
    return "key " + std::to_string(p_e.vk);
}

} // namespace

os::InputEvent Script::Lire(bool) {
    // The wait flag is ignored: an empty queue gives the end of input at once, and the follower is
    // told with an empty key name.
    if (m_file.empty()) {
        if (m_suivi)
            m_suivi(m_fenetre, m_texte, "");
        os::InputEvent fin;
        fin.kind = os::InputEvent::Fin;
        return fin;
    }
    os::InputEvent e = m_file.front();
    m_file.pop_front();
    m_luDepuisDessin = true;
    if (m_suivi)
        m_suivi(m_fenetre, m_texte, NomTouche(e));
    return e;
}

bool Script::Touche(const std::string& p_nom) {
    const int vk = CodeTouche(p_nom);
    if (!vk) {
        SPY_DEBUG << "Script::Touche : touche inconnue " << p_nom;
        return false;
    }
    os::InputEvent e;
    e.kind = os::InputEvent::Touche;
    e.vk = vk;
    e.ch = CaractereDeTouche(vk);
    m_file.push_back(e);
    // An earlier read may have found the queue empty and ended the message stream, so it is
    // resumed now that a key is there.
    os::ReprendreFluxDeMessages();
    return true;
}

int Script::Touches(const std::string& p_noms) {
    std::istringstream in(p_noms);
    std::string nom;
    int n = 0;
    while (in >> nom)
        n += Touche(nom) ? 1 : 0;
    return n;
}

void Script::Texte(const std::string& p_texte) {
    // One event for each byte, with no check against key names, so any text can be typed.
    for (char c : p_texte)
        m_file.push_back(EvenementCaractere(c));
    if (!p_texte.empty())
        os::ReprendreFluxDeMessages();
}

void Script::FixerCorps(int p_lignes, int p_colonnes) {
    // Zero or less restores the defaults: no line limit and 80 columns.
    m_lignesCorps = p_lignes > 0 ? p_lignes : 0;
    m_colonnesCorps = p_colonnes > 0 ? p_colonnes : 80;
}

std::string Script::DernierEcran() const {
    return m_ecrans.empty() ? "" : m_ecrans.back();
}

std::string Script::Journal() const {
    std::string t;
    // Screens are numbered from 0 in recording order; each text already ends with a line feed, so
    // none is added.
    for (std::size_t i = 0; i < m_ecrans.size(); ++i)
        t += "--- screen " + std::to_string(i) + "\n" + m_ecrans[i];
    return t;
}

} // namespace ecran
