#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ecran/Ecran.h"

namespace ecran {

// The headless back-end: keys come from a queue filled by name, every
// screen drawn is recorded as text (EnTexte). When the queue is empty, the
// message stream ends; queuing keys after that starts it again.
class Script : public Pilote {
public:
    const char* Nom() const override { return "script"; }
    void Dessiner(const Description* p_description) override;
    os::InputEvent Lire(bool p_attendre) override;

    // Queues one key by name; false (logged) for an unknown name.
    bool Touche(const std::string& p_nom);
    // Queues key names separated by blanks; returns how many were queued.
    int Touches(const std::string& p_noms);
    // Queues the characters of a text, as typed.
    void Texte(const std::string& p_texte);
    std::size_t EnAttente() const { return m_file.size(); }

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
};

// Makes the script back-end current (creating it when needed) and
// returns it.
Script& UtiliserScript();

} // namespace ecran
