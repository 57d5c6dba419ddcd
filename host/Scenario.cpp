/*
 * Plays a text script line by line against the trace recorder. A line is checked as UTF-8, split
 * into words, converted to the library's code page and looked up by its first word to find its
 * reading rules and handler. An item line does not record at once: it opens a block that the
 * indented lines after it complete, and the next unindented line, or the end of the run, records
 * it. Blocks are then kept so that a later line can reopen the last one of a kind. Refused lines
 * and failed actions are reported with their position and counted apart, and reading goes on.
 */
#include "Scenario.h"

#include "Details.h"
#include "Mots.h"
#include "MotsTrace.h"
#include "Rapports.h"
#include "Texte.h"

#include <SpyOrvex.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <sstream>

namespace hote {

namespace {

using Mots = std::vector<std::string>;

// ------------------------------------------------------------------ words

bool EstBlanc(char c) {
    // Compares the characters directly instead of calling isspace, which depends on the locale and
    // is undefined for the negative char values that UTF-8 bytes can have.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// -------------------------------------------------------------- the actions

// The header lines of the last "entete", for the windows the host opens.
std::array<std::string, 4>& EntetesHote() {
    // Built on the first call and shared from then on: Entete writes it, Voir reads it. It holds
    // four empty strings until an "entete" line is played.
    static std::array<std::string, 4> e;
    return e;
}

std::string OuiNon(bool p_oui) {
    return p_oui ? "yes" : "no";
}

} // namespace

// ---------------------------------------------------------------- splitting

bool Decouper(const std::string& p_ligne, std::vector<std::string>& p_mots, std::string& p_erreur) {
    // Walks the line once, one word per turn of the outer loop. For example, dire "a b" # note
    // gives the two words dire and a b. On an unterminated quote the words already found stay in
    // p_mots, so the result must be tested before they are used.
    p_mots.clear();
    std::size_t i = 0;
    const std::size_t n = p_ligne.size();
    while (i < n) {
        while (i < n && EstBlanc(p_ligne[i]))
            ++i;
        // A # opens a comment only where a word would start: a#b is one word, and "#1" in quotes
        // is kept as text.
        if (i >= n || p_ligne[i] == '#')
            break;
        std::string mot;
        bool guillemets = false;
        // Quotes only switch the treatment of blanks and may open in the middle of a word, so
        // lib="a b" is the single word lib=a b. A pair of quotes with nothing inside gives an
        // empty word, which is kept.
        for (; i < n && (guillemets || !EstBlanc(p_ligne[i])); ++i) {
            const char c = p_ligne[i];
            if (c == '"') {
                guillemets = !guillemets;
            } else if (guillemets && c == '\\' && i + 1 < n &&
                       (p_ligne[i + 1] == '"' || p_ligne[i + 1] == '\\')) {
                // Inside quotes a backslash escapes just a quote or another backslash. Before any
                // other character, and outside quotes, it is an ordinary character, so the path
                // C:\tmp needs no doubling.
                mot += p_ligne[++i];
            } else {
                mot += c;
            }
        }
        if (guillemets) {
            p_erreur = "unterminated quote";
            return false;
        }
        p_mots.push_back(std::move(mot));
    }
    return true;
}

// ---------------------------------------------------------------- scenario

Scenario::Scenario(std::ostream& p_messages, bool p_clavier)
    : m_messages(p_messages), m_clavier(p_clavier) {}

// Besides checking the code, this makes the language current when it is installed, and then
// returns what the library answers.
bool LangueDisponible(const std::string& p_code, std::string& p_raison) {
    const std::string iso = MiradoLangue::Trouver(p_code).GetCodeIso();
    const std::vector<std::string> langues = SM_GlobalExternalData::LanguesDisponibles();
    if (!iso.empty() && std::find(langues.begin(), langues.end(), iso) != langues.end())
        return SM_GlobalExternalData::gObj()->SetLangueCourante(iso);
    // Tells a code that matches no known language from a known language without a dictionary, then
    // lists what could have been given.
    p_raison = (iso.empty() ? "unknown language '" + p_code + "'"
                            : "the language '" + p_code + "' is not installed") +
               "; the languages available: ";
    for (std::size_t i = 0; i < langues.size(); ++i)
        p_raison += (i ? ", " : "") + langues[i];
    if (langues.empty())
        p_raison += "none (no dictionary found)";
    return false;
}

Scenario::~Scenario() = default;

void Scenario::Lire(std::istream& p_entree, const std::string& p_nom, bool p_invite) {
    std::string ligne;
    int numero = 0;
    // Both stop conditions are tested before each read, so after a "fin" line the rest of the
    // input is left unread. The callback is optional and is tested for being set before it is
    // called.
    while (!m_fini && !(m_arret && m_arret())) {
        if (p_invite)
            m_messages << "> " << std::flush;
        if (!std::getline(p_entree, ligne))
            break;
        // Numbers start at 1 and count blank and comment lines too, so they match what an editor
        // shows.
        Ligne(ligne, p_nom, ++numero);
    }
}

void Scenario::Ligne(const std::string& p_ligne, const std::string& p_nom, int p_numero) {
    // The position is stored before any check, because the message functions below print it from
    // these members.
    m_nom = p_nom;
    m_numero = p_numero;
    m_raison.clear();
    if (m_fini)
        return;
    Mots mots;
    // The raw line is checked before splitting, since the conversion further down expects valid
    // UTF-8.
    if (LigneNonUtf8(p_ligne) != 0) {
        Erreur("not UTF-8 text");
        return;
    }
    if (!Decouper(p_ligne, mots, m_raison)) {
        Erreur(m_raison);
        return;
    }
    // The library keeps its texts in its own code page.
    for (std::string& mot : mots) {
        // Converting after the split is sound because blanks, quotes, # and backslash are ASCII,
        // and no byte of a multibyte UTF-8 character is in that range. A word that cannot be
        // converted rejects the whole line.
        std::string converti;
        if (!DepuisUtf8(mot, converti, m_raison)) {
            Erreur(m_raison);
            return;
        }
        mot = std::move(converti);
    }
    // Blank and comment lines leave here, before the open item is recorded, so they may stand
    // between an item and its details.
    if (mots.empty())
        return;
    // The first character alone separates details from items and actions. The line has at least
    // one word at this point, so index 0 exists.
    const bool detail = EstBlanc(p_ligne[0]);
    if (detail) {
        // Details under a rejected item are noted as skipped without raising the error count
        // again; otherwise one bad item line would count as many errors as it has details.
        if (!m_ouvert && m_ligneRejetee) {
            // Already reported with its item.
            Signaler("skipped: detail of the item rejected on line " +
                     std::to_string(m_ligneRejetee));
            return;
        }
        // A refused detail costs only its own line: the item stays open and takes the details that
        // follow.
        if (!Detail(mots))
            Erreur(m_raison);
        return;
    }
    // An unindented line ends the open item. It is recorded before the new line is played, so that
    // "sauver" or "etat" sees it and "modif" can find it.
    Enregistrer();
    m_ligneRejetee = 0;
    if (!Action(mots)) {
        Erreur(m_raison);
        // Remembered until the next unindented line, to recognise the details that belong to this
        // rejected one.
        m_ligneRejetee = m_numero;
    }
}

void Scenario::Terminer() {
    // The last item has no following line to record it, so the end of the run does. The recorder
    // is already started if an item is open; the next call serves runs whose lines needed no
    // recorder.
    Enregistrer();
    Demarrer();
}

void Scenario::Demarrer() {
    if (m_demarre)
        return;
    // Set before the work, so the start takes place once however many lines ask for it. It is
    // delayed until a line needs it, to let the language, header lines and keys be set up first.
    m_demarre = true;
    C_GestTraceCour::InitGestionnaireCourante();
    // A trace left by a run that died while recording is saved first.
    C_GestTraceCour::GetGestionTrace()->TesterCrash();
    DireSauvegarde();
}

bool Scenario::Erreur(const std::string& p_raison) {
    // Counts lines that were refused. The reason may quote words already in the library's code
    // page, hence the conversion back to UTF-8 for the output.
    ++m_erreurs;
    m_messages << m_nom << ":" << m_numero << ": error: " << VersUtf8(p_raison)
               << "; line skipped\n";
    return false;
}

void Scenario::Signaler(const std::string& p_texte) {
    m_messages << m_nom << ":" << m_numero << ": " << VersUtf8(p_texte) << "\n";
}

void Scenario::Progres(const std::string& p_texte) {
    if (m_lignesNommees)
        m_messages << "line " << m_numero << ": ";
    m_messages << VersUtf8(p_texte) << "\n";
}

void Scenario::Resultat(bool p_reussi, const std::string& p_texte) {
    if (p_reussi) {
        // rfind with position 0 is a prefix test. Successful outcomes that begin with "warning: "
        // or "note: " are shown with the file name and line number, the others as plain progress.
        if (p_texte.rfind("warning: ", 0) == 0 || p_texte.rfind("note: ", 0) == 0)
            Signaler(p_texte);
        else
            Progres(p_texte);
        return;
    }
    // Counts actions that were understood but failed, kept apart from m_erreurs, which counts
    // refused lines among others.
    ++m_echecs;
    Signaler("error: " + p_texte);
}

void Scenario::DireSauvegarde() {
    const C_GestTraceCour::ResultatSauvegarde& r =
        C_GestTraceCour::GetGestionTrace()->GetResultatSauvegarde();
    // The two tests are independent. Missing text exports count as a failure although the archive
    // has the trace; a trace kept for the next start is only a note and changes no counter.
    if (r.sauvee && r.etapeEchouee == C_GestTraceCour::ResultatSauvegarde::EXPORTS)
        Resultat(false, "the trace is saved as '" + r.fichier +
                            "' but its text exports could not be written (error " +
                            std::to_string(r.erreur) +
                            "); they are made again when the archive is opened");
    if (!r.gardee.empty())
        Signaler("note: the trace was not saved; it is kept as '" + r.gardee +
                 "' and offered again at the next start");
}

void Scenario::Enregistrer() {
    if (!m_ouvert)
        return;
    // The block is moved out first, so m_ouvert is null on every path below and the item cannot be
    // recorded twice.
    std::unique_ptr<Bloc> bloc = std::move(m_ouvert);
    const bool vehicule = bloc->item->GetIdItem() == CTraceItem::ID_ITEM_VEHICULE;
    if (bloc->modification) {
        // Only a record of the open chapter can be replaced.
        const char* refus = nullptr;
        // The chapter is compared only when a trace is open. A refusal found here is printed as a
        // warning under the line of the "modif", without raising the error count.
        if (!CTraceItem::GetActiveStatus())
            refus = "no trace is open";
        else if (C_GestTraceCour::GetGestionTrace()->GetChapitreActif()->GetIdChapitre() !=
                 bloc->item->GetIdChapitre())
            refus = "its chapter is closed";
        if (refus)
            m_messages << m_nom << ":" << bloc->ligne << ": warning: modification of the "
                       << bloc->commande << " refused: " << refus << "\n";
        bloc->item->ModTraceItem();
        if (!refus && !C_GestTraceCour::GetGestionTrace()->IsTraceAJour()) {
            ++m_erreurs;
            m_messages << m_nom << ":" << bloc->ligne << ": error: modification of the "
                       << bloc->commande
                       << " not on disk: the trace file could not be written (see the debug "
                          "stream)\n";
        }
    } else {
        // A vehicle item may open a trace (and ask a question); any other
        // item is refused while no trace is open.
        const bool ouvert = CTraceItem::GetActiveStatus();
        // Read before the item is added, because adding a vehicle can replace the trace. Comparing
        // it afterwards shows the change: going from one vehicle name to another, or from no open
        // trace to an open one, forgets the recorded blocks.
        const std::string vehiculeAvant = C_GestTraceCour::GetGestionTrace()->GetVehiculActif();
        const bool fait = bloc->item->AddTraceItem();
        // A new trace: what the previous one recorded can no longer be named.
        if (vehicule && CTraceItem::GetActiveStatus() &&
            (!ouvert || C_GestTraceCour::GetGestionTrace()->GetVehiculActif() != vehiculeAvant))
            m_faits.clear();
        if (!C_GestTraceCour::GetGestionTrace()->IsTraceAJour()) {
            // Kept in memory and written with the next item that can be.
            ++m_erreurs;
            m_messages << m_nom << ":" << bloc->ligne << ": error: " << bloc->commande
                       << " not on disk: the trace file could not be written (see the debug "
                          "stream)\n";
        } else if (!vehicule && !fait) {
            // The state read before the call separates an item the recorder refused from one that
            // came while no trace was open.
            m_messages << m_nom << ":" << bloc->ligne << ": warning: " << bloc->commande
                       << (ouvert ? " refused by the recorder" : " not recorded: no trace is open")
                       << "\n";
        } else {
            ++m_enregistres;
        }
        // A new vehicle may have saved or kept the previous trace.
        if (vehicule && ouvert)
            DireSauvegarde();
    }
    bloc->modification = false;
    // `modif` names the last item of a kind: an earlier one of the same
    // kind can never be named again (the recorder keeps its own copy).
    std::erase_if(m_faits,
                  [&](const std::unique_ptr<Bloc>& f) { return f->commande == bloc->commande; });
    // Added at the end, so the newest block is the first one Modif meets when it searches
    // backwards. With the removal above, the list holds at most one block for each command word.
    m_faits.push_back(std::move(bloc));
}

// ------------------------------------------------------------ the table

// A line after its word: its words as the word's row sorts them, and the
// chapter when the row takes one first.
struct Scenario::LigneLue {
    // A reference to the caller's words, not a copy: a LigneLue must not outlive the call to
    // Action that builds it.
    const Mots& mots;
    Args a;
    Chapitre chap = CTraceItem::ID_CHAP_AUCUN;
};

namespace {

// How the words after a scenario word are read before its handler runs.
enum class Lecture {
    Brute,        // the handler reads them
    SansArgument, // none may follow
    Mots,         // options, flags and a number of positional words
};

using FaireItem = bool (*)(const Scenario::LigneLue&, Scenario::Bloc&, std::string&);

// ---------------------------------------------------------------- items

bool Vehicule(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    const Args& a = l.a;
    CTraceObjetPhrase libelle;
    std::unique_ptr<CTraceItemVehicule> v;
    if (a.pos.size() == 2) {
        if (!Phrase(a.pos[1], libelle, e))
            return false;
        v = std::make_unique<CTraceItemVehicule>(a.pos[0], libelle);
    } else {
        v = std::make_unique<CTraceItemVehicule>(a.pos[0]);
    }
    // The upper bound is the largest 32-bit value, so the cast fits unsigned long even where that
    // type has 32 bits, as on Windows.
    if (a.A("opr")) {
        long long n = 0;
        if (!NombreDe(a.O("opr"), "operator", 0, 0xFFFFFFFFLL, n, e))
            return false;
        v->SetOpr(static_cast<unsigned long>(n));
    }
    // Handed over last, once every word has been accepted; on a refusal the half-filled item is
    // destroyed with its local pointer.
    b.item = std::move(v);
    return true;
}

// Serves both "opr" and "modifopr": T is the item class to build from the same single number.
template <class T> bool Operateur(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    long long n = 0;
    if (!NombreDe(l.a.pos[0], "operator", 0, 0xFFFFFFFFLL, n, e))
        return false;
    b.item = std::make_unique<T>(static_cast<unsigned long>(n));
    return true;
}

bool Vin(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string&) {
    b.item = std::make_unique<CTraceItemCodeVin>(l.a.pos[0]);
    return true;
}

bool ItemSysteme(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    // The chapter is word 0 and has already been read into l.chap, so the family starts at index
    // 1.
    b.item = Systeme(l.chap, l.a.pos, 1, e);
    return b.item != nullptr;
}

bool Familles(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    auto f = std::make_unique<CTraceItemFamilleCalculo>(l.chap);
    CTraceObjetPhrase libelle;
    // Adds the labels in the order of the line. One refused label drops the whole item, since it
    // is handed to the block only after the loop.
    for (std::size_t i = 1; i < l.a.pos.size(); ++i) {
        if (!Phrase(l.a.pos[i], libelle, e))
            return false;
        f->AddFamilleR(libelle);
    }
    b.item = std::move(f);
    return true;
}

bool Calculateur(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string&) {
    auto k = std::make_unique<CTraceItemCalculateur>(l.chap);
    if (l.a.flags.count("comdiag"))
        k->SetComDiag();
    b.item = std::move(k);
    return true;
}

bool GestComp(const Scenario::LigneLue&, Scenario::Bloc& b, std::string&) {
    b.item = std::make_unique<CTraceItemGestComp>();
    return true;
}

bool ItemDefaut(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    auto d = Defaut(l.chap, l.a, 1, e);
    if (!d)
        return false;
    // The typed pointer is taken before the move. Moving a unique_ptr does not move the object, so
    // b.defaut stays valid as long as b.item owns the fault.
    b.defaut = d.get();
    b.item = std::move(d);
    return true;
}

// "res=" on an item line: the result named by p_table, set by p_poser.
template <class T, class E, std::size_t N>
bool ResultatOption(const Args& p_args, T& p_item, const Resultat<E> (&p_table)[N],
                    void (T::*p_poser)(E), std::string& e) {
    // Without res= the item keeps the result it was built with. With it, the word is looked up in
    // the table and passed to the setter: res=NOK on an "effacement" line calls
    // SetNotification(EFF_NOK).
    if (!p_args.A("res"))
        return true;
    E r{};
    if (!ResultatDe(p_args.O("res"), p_table, r, e))
        return false;
    (p_item.*p_poser)(r);
    return true;
}

bool Effacement(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    auto x = std::make_unique<CItemEffaceDefaut>(l.chap);
    if (!ResultatOption(l.a, *x, kResEffacement, &CItemEffaceDefaut::SetNotification, e))
        return false;
    b.item = std::move(x);
    return true;
}

bool Jdd(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    const Args& a = l.a;
    // This item takes no chapter, so word 0 is its reference and word 1 its label.
    if (a.pos.size() == 1) {
        b.item = std::make_unique<CItemJdd>(a.pos[0]);
        return true;
    }
    CTraceObjetPhrase libelle;
    if (!Phrase(a.pos[1], libelle, e))
        return false;
    b.item = std::make_unique<CItemJdd>(a.pos[0], libelle);
    return true;
}

bool Mpm(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    // Word 0 is the chapter here, so two words mean that a label was given.
    const Args& a = l.a;
    std::unique_ptr<CItemMpm> m;
    if (a.pos.size() == 2) {
        CTraceObjetPhrase libelle;
        if (!Phrase(a.pos[1], libelle, e))
            return false;
        m = std::make_unique<CItemMpm>(l.chap, libelle);
    } else {
        m = std::make_unique<CItemMpm>(l.chap);
    }
    if (a.A("ecriture")) {
        if (a.O("ecriture") != "oui" && a.O("ecriture") != "non") {
            e = "ecriture= takes oui or non";
            return false;
        }
        m->SetEcritureFichier(a.O("ecriture") == "oui");
    }
    b.item = std::move(m);
    return true;
}

template <class T>
bool Telechargement(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    const Args& a = l.a;
    // Held by its base class, so that the setters and the pointer to SetNotification below have
    // one type for both download items; only the object created depends on T.
    std::unique_ptr<CTraceItemTlchFSAVE> t = std::make_unique<T>(l.chap, a.pos[1]);
    if (a.A("version"))
        t->SetVersion(a.O("version"));
    if (a.A("versionprec"))
        t->SetVersionPrecedente(a.O("versionprec"));
    if (!ResultatOption(a, *t, kResTelechargement, &CTraceItemTlchFSAVE::SetNotification, e))
        return false;
    b.item = std::move(t);
    return true;
}

bool Telecodage(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    auto t = std::make_unique<CTraceTelecodManuel>(l.chap);
    if (!ResultatOption(l.a, *t, kResTelecodage, &CTraceTelecodManuel::SetNotification, e))
        return false;
    b.item = std::move(t);
    return true;
}

bool Arbre(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    const Args& a = l.a;
    std::unique_ptr<CTraceItemArbre> t;
    if (a.pos.size() == 2) {
        CTraceObjetPhrase libelle;
        if (!Phrase(a.pos[1], libelle, e))
            return false;
        t = std::make_unique<CTraceItemArbre>(a.pos[0], libelle);
    } else {
        t = std::make_unique<CTraceItemArbre>(a.pos[0]);
    }
    if (a.A("version"))
        t->SetVersion(a.O("version"));
    // ResultatOption reads the optional res= from kResArbre, with SetResultat as the setter
    // instead of SetNotification.
    if (!ResultatOption(a, *t, kResArbre, &CTraceItemArbre::SetResultat, e))
        return false;
    b.item = std::move(t);
    return true;
}

bool ListeArbre(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    CTraceObjetPhrase libelle;
    if (!Phrase(l.a.pos[0], libelle, e))
        return false;
    b.item = std::make_unique<CTraceItemListeArbre>(libelle);
    return true;
}

bool CelArbre(const Scenario::LigneLue& l, Scenario::Bloc& b, std::string& e) {
    const Args& a = l.a;
    // The language is passed as an empty string when the line has no langue= option.
    auto t = std::make_unique<CTraceItemCelArbre>(a.pos[0], a.A("langue") ? a.O("langue") : "");
    if (a.A("num")) {
        long long n = 0;
        if (!NombreDe(a.O("num"), "step number", 0, 0xFFFFFFFFLL, n, e))
            return false;
        t->SetNumero(static_cast<unsigned>(n));
    }
    b.item = std::move(t);
    return true;
}

} // namespace

// ------------------------------------------------------------- the words

struct Scenario::Mot {
    // One row for each scenario word that is not a report command. A row sets either action or
    // item, never both, and its usage text is shown in the help and in refusals.
    const char* nom;
    const char* usage;
    Lecture lecture = Lecture::Mots;
    // The chapter counts as a positional word: "systeme CHAPTER FAMILY [LABEL]" has a minimum of 2
    // and a maximum of 3. Options and flags are not counted.
    std::size_t min = 0; // positional words
    std::size_t max = 0;
    std::initializer_list<const char*> options = {};
    std::initializer_list<const char*> drapeaux = {};
    // Played before the recorder starts, as the host sets up the language,
    // its header lines and the keys before it starts recording.
    bool avant = false;
    // Such a row needs a minimum of 1 or more, because Action reads word 0 as the chapter right
    // after the count is checked.
    bool chapitre = false;                               // the first positional word is a chapter
    bool (Scenario::*action)(const LigneLue&) = nullptr; // an action, or
    FaireItem item = nullptr;                            // an item line
    Defauts defauts = Defauts::Aucun;
};

std::span<const Scenario::Mot> Scenario::Table() {
    // An array, not a vector: the lists of options live as long as it.
    static const Mot t[] = {
        // Host actions.
        {.nom = "langue",
         .usage = "langue CODE",
         .min = 1,
         .max = 1,
         .avant = true,
         .action = &Scenario::Langue},
        {.nom = "entete",
         .usage = "entete LINE1 [LINE2 [LINE3 [LINE4]]]",
         .min = 1,
         .max = 4,
         .avant = true,
         .action = &Scenario::Entete},
        {.nom = "touches",
         .usage = "touches KEY...",
         .min = 1,
         .max = 100,
         .avant = true,
         .action = &Scenario::Touches},
        {.nom = "texte",
         .usage = "texte TEXT",
         .min = 1,
         .max = 1,
         .avant = true,
         .action = &Scenario::Texte},
        {.nom = "dire",
         .usage = "dire TEXT...",
         .lecture = Lecture::Brute,
         .avant = true,
         .action = &Scenario::Dire},
        {.nom = "modif",
         .usage = "modif [ITEM]",
         .lecture = Lecture::Brute,
         .action = &Scenario::Modif},
        {.nom = "cloture",
         .usage = "cloture",
         .lecture = Lecture::SansArgument,
         .action = &Scenario::Cloture},
        {.nom = "arret",
         .usage = "arret",
         .lecture = Lecture::SansArgument,
         .action = &Scenario::Arret},
        {.nom = "sauver",
         .usage = "sauver [TITLE]",
         .min = 0,
         .max = 1,
         .action = &Scenario::Sauver},
        {.nom = "archive",
         .usage = "archive",
         .lecture = Lecture::SansArgument,
         .action = &Scenario::Archive},
        {.nom = "copie",
         .usage = "copie FILE [TITLE]",
         .min = 1,
         .max = 2,
         .action = &Scenario::Copie},
        {.nom = "etat",
         .usage = "etat",
         .lecture = Lecture::SansArgument,
         .action = &Scenario::Etat},
        {.nom = "voir", .usage = "voir FILE", .min = 1, .max = 1, .action = &Scenario::Voir},
        {.nom = "fin",
         .usage = "fin",
         .lecture = Lecture::SansArgument,
         .avant = true,
         .action = &Scenario::Fin},
        // Items.
        {.nom = "vehicule",
         .usage = "vehicule NAME [LABEL] [opr=N]",
         .min = 1,
         .max = 2,
         .options = {"opr"},
         .item = Vehicule},
        {.nom = "opr", .usage = "opr N", .min = 1, .max = 1, .item = Operateur<CTraceItemOpr>},
        {.nom = "modifopr",
         .usage = "modifopr N",
         .min = 1,
         .max = 1,
         .item = Operateur<CTraceItemModifOpr>},
        {.nom = "vin", .usage = "vin VIN", .min = 1, .max = 1, .item = Vin},
        {.nom = "systeme",
         .usage = "systeme CHAPTER FAMILY [LABEL]",
         .min = 2,
         .max = 3,
         .chapitre = true,
         .item = ItemSysteme},
        {.nom = "familles",
         .usage = "familles CHAPTER LABEL...",
         .min = 2,
         .max = 1000,
         .chapitre = true,
         .item = Familles},
        {.nom = "calculateur",
         .usage = "calculateur CHAPTER [comdiag]",
         .min = 1,
         .max = 1,
         .drapeaux = {"comdiag"},
         .chapitre = true,
         .item = Calculateur,
         .defauts = Defauts::DernierDefaut},
        {.nom = "defaut",
         .usage = kUsageItemDefaut,
         .min = 1,
         .max = 2,
         .options = kOptionsDefaut,
         .drapeaux = kDrapeauxDefaut,
         .chapitre = true,
         .item = ItemDefaut,
         .defauts = Defauts::Item},
        {.nom = "effacement",
         .usage = "effacement CHAPTER [res=OK|NOK|PARTIEL|ANNUL_APPLIC]",
         .min = 1,
         .max = 1,
         .options = {"res"},
         .chapitre = true,
         .item = Effacement},
        {.nom = "jdd",
         .usage = "jdd REF [LABEL]",
         .min = 1,
         .max = 2,
         .item = Jdd,
         .defauts = Defauts::DernierDefaut},
        {.nom = "mpm",
         .usage = "mpm CHAPTER [LABEL] [ecriture=oui|non]",
         .min = 1,
         .max = 2,
         .options = {"ecriture"},
         .chapitre = true,
         .item = Mpm},
        {.nom = "tlch",
         .usage = "tlch CHAPTER FILE [version=V] [versionprec=V] [res=OK|NOK|ANNUL]",
         .min = 2,
         .max = 2,
         .options = {"version", "versionprec", "res"},
         .chapitre = true,
         .item = Telechargement<CTraceItemTlchFSAVE>},
        {.nom = "tlchulp",
         .usage = "tlchulp CHAPTER FILE [version=V] [versionprec=V] [res=OK|NOK|ANNUL]",
         .min = 2,
         .max = 2,
         .options = {"version", "versionprec", "res"},
         .chapitre = true,
         .item = Telechargement<CTraceItemTlchFSAVEUlp>},
        {.nom = "telecodage",
         .usage = "telecodage CHAPTER [res=OK|NOK|ANNUL]",
         .min = 1,
         .max = 1,
         .options = {"res"},
         .chapitre = true,
         .item = Telecodage},
        {.nom = "gestcomp", .usage = "gestcomp", .item = GestComp},
        {.nom = "arbre",
         .usage = "arbre REF [LABEL] [version=V] [res=RESOLU|NON_RESOLU|ABANDON]",
         .min = 1,
         .max = 2,
         .options = {"version", "res"},
         .item = Arbre},
        {.nom = "listearbre",
         .usage = "listearbre QUESTION",
         .min = 1,
         .max = 1,
         .item = ListeArbre},
        {.nom = "celarbre",
         .usage = "celarbre \"QUESTION|ANSWER|COMMENT\" [num=N] [langue=ISO]",
         .min = 1,
         .max = 1,
         .options = {"num", "langue"},
         .item = CelArbre},
    };
    // The span refers to the static array, so the row pointers that Trouver returns stay valid
    // until the program ends.
    return t;
}

const Scenario::Mot* Scenario::Trouver(const std::string& p_nom) {
    for (const Mot& m : Table())
        if (p_nom == m.nom)
            return &m;
    return nullptr;
}

// What the detail lines of an item may be, from the rows of its details.

namespace {

// p_texte after p_debut, in lines of 80 columns at most cut between words,
// the next ones indented by p_retrait blanks.
void Replier(std::ostream& p_sortie, const std::string& p_debut, const std::string& p_texte,
             std::size_t p_retrait) {
    std::string ligne = p_debut;
    std::istringstream mots(p_texte);
    std::string mot;
    while (mots >> mot) {
        // A line longer than its indent already has a word, so it can be cut. With 70 columns
        // filled, a word of 9 letters still fits (70 + 1 + 9 = 80) and one of 10 starts a new
        // line. A single word too long for 80 columns is printed whole.
        if (ligne.size() > p_retrait && ligne.size() + 1 + mot.size() > 80) {
            p_sortie << ligne << "\n";
            ligne = std::string(p_retrait, ' ');
        } else if (ligne.size() > p_retrait) {
            ligne += ' ';
        }
        ligne += mot;
    }
    p_sortie << ligne << "\n";
}

} // namespace

void Scenario::Aide(std::ostream& p_sortie) {
    p_sortie << "Scenario lines (spyorvex(1) tells more):\n  host actions:\n";
    // The help is built from the rows that drive the dispatch, so a new row shows up here by
    // itself. The action pointer separates host actions from items.
    for (const Mot& m : Table())
        if (m.action)
            Replier(p_sortie, "    ", m.usage, 6);
    p_sortie << "  items, each with its details on the lines below it, which start with a "
                "blank:\n";
    for (const Mot& m : Table()) {
        if (!m.item)
            continue;
        Replier(p_sortie, "    ", m.usage, 6);
        // The row's defauts value is passed along because it affects which detail lines the item
        // accepts; an item without details gets no such line.
        if (const std::string d = UsagesDetails(m.nom, m.defauts); !d.empty())
            Replier(p_sortie, "        details: ", d, 17);
    }
    p_sortie << "  preparation reports:\n";
    for (const std::string& u : UsagesRapports())
        Replier(p_sortie, "    ", u, 6);
}

// ------------------------------------------------------------- playing

bool Scenario::Action(const Mots& p_mots) {
    const std::string& c = p_mots[0];
    // Preparation reports need no recorder.
    if (EstActionRapport(c))
        return ActionRapport(p_mots, m_raison, [this](bool p_reussi, const std::string& t) {
            // Report outcomes go through the same counters and message forms as the other actions.
            Resultat(p_reussi, t);
        });
    const Mot* mot = Trouver(c);
    // An unknown word starts the recorder too; only the rows marked avant put it off.
    if (!mot || !mot->avant)
        Demarrer();
    if (!mot) {
        m_raison = "unknown action '" + c + "'";
        return false;
    }
    // The chapter stays ID_CHAP_AUCUN for rows that take none.
    LigneLue ligne{p_mots, {}};
    if (mot->lecture == Lecture::SansArgument && p_mots.size() != 1) {
        m_raison = "'" + c + "' takes no argument";
        return false;
    }
    // The order matters: Analyser fills ligne.a, Compter checks that enough words are there, and
    // only then is word 0 read as the chapter. The first step that fails gives the reason, and the
    // usage is appended to it.
    if (mot->lecture == Lecture::Mots &&
        (!Analyser(p_mots, mot->options, mot->drapeaux, ligne.a, m_raison) ||
         !Compter(ligne.a, mot->min, mot->max, m_raison) ||
         (mot->chapitre && !ChapitreDe(ligne.a.pos[0], ligne.chap, m_raison)))) {
        m_raison += std::string(": ") + mot->usage;
        return false;
    }
    // Actions give their reason as it is; the usage is added only to the refusals of items, below.
    if (mot->action)
        return (this->*mot->action)(ligne);
    if (!NouvelItem(*mot, ligne)) {
        m_raison += std::string(": ") + mot->usage;
        return false;
    }
    return true;
}

bool Scenario::Dire(const LigneLue& p_ligne) {
    // Said to whoever watches the run, as it is.
    std::string texte;
    for (std::size_t i = 1; i < p_ligne.mots.size(); ++i)
        texte += (i > 1 ? " " : "") + p_ligne.mots[i];
    m_messages << VersUtf8(texte) << "\n";
    return true;
}

bool Scenario::Langue(const LigneLue& p_ligne) {
    const std::string& code = p_ligne.a.pos[0];
    // A language imposed on the session wins. The line is then accepted without effect, so a
    // script that sets its own language still plays without an error.
    if (m_langueImposee.empty())
        return LangueDisponible(code, m_raison);
    if (m_direLangue)
        Signaler("note: the session's language is " + m_langueImposee + " (--lang); 'langue " +
                 code + "' ignored");
    return true;
}

bool Scenario::Entete(const LigneLue& p_ligne) {
    std::array<std::string, 4>& e = EntetesHote();
    // Each "entete" replaces all four lines: after one with four words, "entete A B" leaves A, B
    // and two empty lines.
    for (std::size_t i = 0; i < e.size(); ++i)
        e[i] = i < p_ligne.a.pos.size() ? p_ligne.a.pos[i] : "";
    HWND principale = IHMBASE_GlobalExternalData::gObj()->GetMainWindow();
    // The main window is created once; a later "entete" only changes the lines of the one that
    // exists.
    if (principale)
        os::FixerLignesEnteteHote(principale, e[0], e[1], e[2], e[3]);
    else
        os::CreerFenetrePrincipaleHote(e[0], e[1], e[2], e[3]);
    return true;
}

bool Scenario::SansClavier(const LigneLue& p_ligne) {
    // True means that the line has been dealt with by ignoring it, because the real keyboard is in
    // use. The two callers then queue nothing and still report success.
    if (m_clavier)
        return false;
    Signaler("note: the terminal reads the keyboard, '" + p_ligne.mots[0] + "' ignored");
    return true;
}

bool Scenario::Texte(const LigneLue& p_ligne) {
    if (!SansClavier(p_ligne))
        ecran::UtiliserScript().Texte(p_ligne.a.pos[0]);
    return true;
}

bool Scenario::Touches(const LigneLue& p_ligne) {
    if (SansClavier(p_ligne))
        return true;
    std::string inconnues;
    // Known keys are queued even if others on the line are not recognised. The line counts as one
    // error however many names are wrong, and true is returned so that it is not also reported as
    // skipped.
    for (const std::string& t : p_ligne.a.pos)
        if (!ecran::UtiliserScript().Touche(t))
            inconnues += " " + t;
    if (!inconnues.empty()) {
        ++m_erreurs;
        Signaler("error: unknown key name(s)" + inconnues + "; the other keys are queued");
    }
    return true;
}

bool Scenario::Modif(const LigneLue& p_ligne) {
    const Mots& mots = p_ligne.mots;
    if (mots.size() > 2) {
        m_raison = "too many arguments: modif [ITEM]";
        return false;
    }
    // The last recorded item, or the last one of the kind named.
    auto it = m_faits.rbegin();
    // Searches from the newest block back. Without a word the loop stops at once on the last one
    // recorded; with a word it goes on to the block of that command.
    while (it != m_faits.rend() && mots.size() == 2 && (*it)->commande != mots[1])
        ++it;
    if (it == m_faits.rend()) {
        m_raison = mots.size() == 2 ? "no recorded '" + mots[1] + "' to modify"
                                    : "no recorded item to modify";
        return false;
    }
    // Nothing pending is lost here, as Ligne records the open block before it plays an action.
    m_ouvert = std::move(*it);
    // A reverse iterator's base is one element further on, so next(it).base() points to the
    // element itself: for the last of three blocks, it.base() is the end and this is index 2. The
    // emptied pointer has to go, or the next search would dereference null.
    m_faits.erase(std::next(it).base());
    m_ouvert->modification = true;
    // Messages about the modification then give the line of the "modif", not the one where the
    // item was first written.
    m_ouvert->ligne = m_numero;
    return true;
}

bool Scenario::Cloture(const LigneLue&) {
    CTraceItem::ForcerCloture();
    return true;
}

bool Scenario::Arret(const LigneLue&) {
    // Stops the recording, not the reading: the lines that follow are still played, unlike after
    // "fin".
    C_GestTraceCour::SetActiveStatus(false);
    return true;
}

bool Scenario::Etat(const LigneLue&) {
    C_GestTraceCour* g = C_GestTraceCour::GetGestionTrace();
    std::ostringstream s;
    s << "recording " << OuiNon(C_GestTraceCour::GetActiveStatus()) << ", vehicle '"
      << g->GetVehiculActif() << "', VIN '" << g->GetVin() << "', operator ";
    // The unknown operator is a reserved value of the library, shown as a word and not as a
    // number.
    if (g->GetNumOpr() == CTraceItemVehicule::kOprInconnu)
        s << "none";
    else
        s << g->GetNumOpr();
    s << ", chapter " << g->GetChapitreActif()->GetIdChapitre();
    Progres(s.str());
    return true;
}

bool Scenario::Fin(const LigneLue&) {
    m_fini = true;
    return true;
}

bool Scenario::Archive(const LigneLue&) {
    // The host's header lines head every window of the dialogue.
    std::string h[4];
    // These header lines come from the recorder, whereas Voir takes the ones stored by "entete".
    C_GestTraceCour::GetGestionTrace()->GetHeaders(h[0], h[1], h[2], h[3]);
    C_AtmGestionnaireTrace archive(nullptr, h[0], h[1], h[2], h[3]);
    const int r = archive.Lancer();
    Progres("archive dialogue: result " + std::to_string(r) +
            (r == 1   ? " (general return)"
             : r == 2 ? " (left)"
                      : " (ended)"));
    return true;
}

bool Scenario::Sauver(const LigneLue& p_ligne) {
    const Mots& v = p_ligne.a.pos;
    // An omitted title is passed as a null pointer here, while Copie passes an empty string for
    // it.
    const int r = C_GestTraceCour::GetGestionTrace()->SaveTraceCour(
        v.empty() ? nullptr : v[0].c_str(), nullptr);
    Resultat(r != 0, "save into the archive: result " + std::to_string(r) +
                         (r == 0 ? " (failed; the trace stays current)" : ""));
    DireSauvegarde();
    return true;
}

bool Scenario::Copie(const LigneLue& p_ligne) {
    const Mots& v = p_ligne.a.pos;
    const bool r =
        C_GestTraceCour::GetGestionTrace()->SaveTraceCourRapide(v[0], v.size() > 1 ? v[1] : "");
    // Copie returns true whatever the outcome: a failed copy is counted by Resultat and does not
    // make the line a refused one.
    Resultat(r, "copy of the current trace into '" + v[0] + "': " + (r ? "done" : "failed"));
    return true;
}

bool Scenario::Voir(const LigneLue& p_ligne) {
    const std::array<std::string, 4>& e = EntetesHote();
    XMLViewer v(nullptr, e[0], e[1], e[2], e[3]);
    v.SetConvAnsiUtf8(false); // trace and report files are UTF-8
    const int r = v.activer(p_ligne.a.pos[0]);
    // Leaving the viewer by a general return is as much a success as a normal display; any other
    // status counts as a failed action.
    Resultat(r == XMLViewer::AFFICHAGE_OK || r == XMLViewer::RETOUR_GENERAL,
             "view of '" + p_ligne.a.pos[0] + "': " + v.GetNomSatus());
    return true;
}

bool Scenario::NouvelItem(const Mot& p_mot, const LigneLue& p_ligne) {
    auto bloc = std::make_unique<Bloc>();
    bloc->commande = p_mot.nom;
    bloc->ligne = m_numero;
    // The block is built apart and becomes the open one only if the handler accepts the line, so a
    // refusal leaves no half-made item for the details to fill. Nothing is recorded yet:
    // Enregistrer does that later.
    if (!p_mot.item(p_ligne, *bloc, m_raison))
        return false;
    m_ouvert = std::move(bloc);
    return true;
}

bool Scenario::Detail(const Mots& p_mots) {
    if (!m_ouvert) {
        m_raison = "detail line '" + p_mots[0] + "' without an open item (a detail line starts " +
                   "with a blank and follows its item)";
        return false;
    }
    // The row is found again from the command name kept in the block, so a block reopened by
    // "modif" takes the same details as when it was new.
    const Mot* item = Trouver(m_ouvert->commande);
    return JouerDetail(*m_ouvert, item ? item->defauts : Defauts::Aucun, p_mots, m_raison);
}

} // namespace hote
