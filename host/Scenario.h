#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CTraceItem;
class CTraceObjet;

namespace hote {

// Splits a scenario line into words: blanks separate, double quotes group
// (and may sit inside a word: lib="Air flow"), \" and \\ escape inside
// quotes, '#' at the start of a word opens a comment. False, with the reason,
// for an unterminated quote.
bool Decouper(const std::string& p_ligne, std::vector<std::string>& p_mots, std::string& p_erreur);

// Makes p_code (an ISO code or a host name) the session's language when its
// dictionaries are installed; false, with the reason naming the languages
// available, otherwise.
bool LangueDisponible(const std::string& p_code, std::string& p_raison);

// Plays host actions, one line at a time, the way the workshop application
// drives the library. A line that starts with a blank details the item opened
// by the last item line (an ECU's faults, a measure's lines...); the item is
// recorded when the next item or action line comes, or at the end.
class Scenario {
public:
    // Messages (errors and what the actions report) go to p_messages.
    // p_clavier: the keys come from the script screen, so `touches` and
    // `texte` queue them; otherwise the user answers on the terminal.
    Scenario(std::ostream& p_messages, bool p_clavier);
    ~Scenario();

    // Reads lines until the end of the input or `fin`. p_invite: prompt for
    // each line (interactive input).
    void Lire(std::istream& p_entree, const std::string& p_nom, bool p_invite = false);
    // One line; p_numero and p_nom only name it in messages.
    void Ligne(const std::string& p_ligne, const std::string& p_nom, int p_numero);
    // Records the item still open.
    void Terminer();
    // Lire stops before the next line once p_arret says so (an interrupt).
    void FixerArret(std::function<bool()> p_arret) { m_arret = std::move(p_arret); }
    // Progress lines say "line N:" (a user's scenario); else they stand
    // alone (the program's own scenarios).
    void FixerLignesNommees(bool p_oui) { m_lignesNommees = p_oui; }
    // The session's language, set by the command line: the scenario's
    // `langue` lines are skipped (with a note when p_dire).
    void FixerLangueImposee(const std::string& p_code, bool p_dire) {
        m_langueImposee = p_code;
        m_direLangue = p_dire;
    }

    int Erreurs() const { return m_erreurs; }
    // Actions that ran and failed (a save, a copy, a view...).
    int Echecs() const { return m_echecs; }
    int Enregistres() const { return m_enregistres; }
    bool Fini() const { return m_fini; }

    // The usage of every scenario word, from the table that plays them
    // (for `record --help`).
    static void Aide(std::ostream& p_sortie);

    struct Bloc;
    struct LigneLue;
    struct Mot;

private:
    using Mots = std::vector<std::string>;

    // One row per scenario word: its usage, the words it takes, its handler.
    static std::span<const Mot> Table();
    static const Mot* Trouver(const std::string& p_nom);

    // Host actions and item lines; false with m_raison set when refused.
    bool Action(const Mots& p_mots);
    bool Detail(const Mots& p_mots);
    bool NouvelItem(const Mot& p_mot, const LigneLue& p_ligne);

    // The actions' handlers, one per row of the table.
    bool Dire(const LigneLue& p_ligne);
    bool Langue(const LigneLue& p_ligne);
    bool Entete(const LigneLue& p_ligne);
    bool Touches(const LigneLue& p_ligne);
    bool Texte(const LigneLue& p_ligne);
    // True (after a note) when the keys come from the terminal, not the script.
    bool SansClavier(const LigneLue& p_ligne);
    bool Modif(const LigneLue& p_ligne);
    bool Cloture(const LigneLue& p_ligne);
    bool Arret(const LigneLue& p_ligne);
    bool Etat(const LigneLue& p_ligne);
    bool Fin(const LigneLue& p_ligne);
    bool Archive(const LigneLue& p_ligne);
    bool Sauver(const LigneLue& p_ligne);
    bool Copie(const LigneLue& p_ligne);
    bool Voir(const LigneLue& p_ligne);
    void Enregistrer();
    // Creates the recorder on first need (after the language is set).
    void Demarrer();

    bool Erreur(const std::string& p_raison);
    // An error, a warning or a note, as "NAME:LINE: text".
    void Signaler(const std::string& p_texte);
    // What an action did.
    void Progres(const std::string& p_texte);
    // What the last save of the recorder left to say: exports that could
    // not be written (an error), a trace kept for the next start.
    void DireSauvegarde();
    // The outcome of an action; a failed one is told as an error and counted.
    void Resultat(bool p_reussi, const std::string& p_texte);

    std::ostream& m_messages;
    bool m_clavier;
    std::function<bool()> m_arret;
    std::unique_ptr<Bloc> m_ouvert; // item being detailed, not recorded yet
    // Recorded items of the open trace, the last of each kind, kept for
    // `modif`, which sends one again changed.
    std::vector<std::unique_ptr<Bloc>> m_faits;
    std::string m_nom;
    int m_numero = 0;
    std::string m_raison;
    int m_erreurs = 0;
    int m_echecs = 0;
    int m_enregistres = 0;
    bool m_fini = false;
    bool m_demarre = false;
    bool m_lignesNommees = true;
    std::string m_langueImposee;
    bool m_direLangue = false;
    int m_ligneRejetee = 0; // the item line whose details are skipped
};

} // namespace hote
