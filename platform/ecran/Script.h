#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "SpyOrvexExport.h"
#include "ecran/Ecran.h"

namespace ecran {

// The headless back-end: keys come from a queue filled by name, every
// screen drawn is recorded as text (EnTexte). When the queue is empty, the
// message stream ends; queuing keys after that starts it again.
//
// For programs that do not fill the queue themselves, the environment can:
// SPYORVEX_SCREEN_KEYS holds key names separated by blanks, queued when the
// back-end starts; SPYORVEX_SCREEN_LOG names a file every screen drawn is
// appended to: every screen a key was read on, even one a key left as it
// was (redraws with no key read between them count once).
class SPYORVEX_API Script : public Pilote {
public:
    Script();

    const char* Nom() const override { return "script"; }
    void Dessiner(const Description* p_description) override;
    os::InputEvent Lire(bool p_attendre) override;
    int LignesCorps(const Description&) const override { return m_lignesCorps; }
    int ColonnesCorps() const override { return m_colonnesCorps; }
    // The body size windows lay their text out for (default: no line
    // limit, 80 columns).
    void FixerCorps(int p_lignes, int p_colonnes);

    // Queues one key by name; false (logged) for an unknown name.
    bool Touche(const std::string& p_nom);
    // Queues key names separated by blanks; returns how many were queued.
    int Touches(const std::string& p_noms);
    // Queues the characters of a text, as typed.
    void Texte(const std::string& p_texte);
    std::size_t EnAttente() const { return m_file.size(); }

    // Told of every key a window reads from the queue, and of the end of the
    // queue: the kind of the window last drawn, its first body line, and the
    // key's name ("F2", "'M'"; empty at the end of the queue).
    using Suivi = std::function<void(const std::string& p_fenetre, const std::string& p_texte,
                                     const std::string& p_touche)>;
    void FixerSuivi(Suivi p_suivi) { m_suivi = std::move(p_suivi); }

    // Every distinct screen drawn, in order (a screen drawn twice in a row
    // is recorded once).
    const std::vector<std::string>& Ecrans() const { return m_ecrans; }
    std::string DernierEcran() const;
    // All recorded screens joined, for failure messages.
    std::string Journal() const;
    void EffacerEcrans() { m_ecrans.clear(); }

private:
    std::deque<os::InputEvent> m_file;
    std::vector<std::string> m_ecrans;
    std::string m_journal; // file of SPYORVEX_SCREEN_LOG
    std::string m_dernierJournal;
    bool m_luDepuisDessin = false; // a key was read since the last screen drawn
    Suivi m_suivi;
    std::string m_fenetre; // kind and first body line of the last screen drawn
    std::string m_texte;
    int m_lignesCorps = 0;
    int m_colonnesCorps = 80;
};

// Makes the script back-end current (creating it when needed) and
// returns it.
SPYORVEX_API Script& UtiliserScript();

} // namespace ecran
