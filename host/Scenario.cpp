#include "Scenario.h"

#include "Mots.h"
#include "Rapports.h"
#include "Texte.h"

#include <SpyOrvex.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace hote {

// The item being built and what it links without copying (faults of an ECU
// or a data set, which their detail lines keep changing). The item goes
// first, before the objects it links.
struct Scenario::Bloc {
    std::vector<std::unique_ptr<CTraceObjet>> parties;
    std::unique_ptr<CTraceItem> item;
    std::string commande;
    int ligne = 0;
    CTraceItemDefaut* defaut = nullptr; // target of the fault details
    bool modification = false;
};

namespace {

using Mots = std::vector<std::string>;
using Chapitre = CTraceItem::E_ID_CHAPITRE;

// ------------------------------------------------------------------ words

bool EstBlanc(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// -------------------------------------------------------------- the actions

// The header lines of the last "entete", for the windows the host opens.
std::array<std::string, 4>& EntetesHote() {
    static std::array<std::string, 4> e;
    return e;
}

// One line of the usage of every command, for the error messages.
const std::map<std::string, std::string>& Usages() {
    static const std::map<std::string, std::string> u = {
        {"langue", "langue CODE"},
        {"entete", "entete LINE1 [LINE2 [LINE3 [LINE4]]]"},
        {"touches", "touches KEY..."},
        {"texte", "texte TEXT"},
        {"cloture", "cloture"},
        {"modif", "modif [ITEM]"},
        {"arret", "arret"},
        {"sauver", "sauver [TITLE]"},
        {"copie", "copie FILE [TITLE]"},
        {"archive", "archive"},
        {"etat", "etat"},
        {"voir", "voir FILE"},
        {"fin", "fin"},
        {"dire", "dire TEXT..."},
        {"vehicule", "vehicule NAME [LABEL] [opr=N]"},
        {"opr", "opr N"},
        {"modifopr", "modifopr N"},
        {"vin", "vin VIN"},
        {"systeme", "systeme CHAPTER FAMILY [LABEL]"},
        {"familles", "familles CHAPTER LABEL..."},
        {"calculateur", "calculateur CHAPTER [comdiag]"},
        {"gestcomp", "gestcomp"},
        {"defaut", "defaut CHAPTER CODE [pcode=P] [lib=LABEL] [carac=LABEL] "
                   "[faux] [distant] [fugitif] [diag]"},
        {"effacement", "effacement CHAPTER [res=OK|NOK|PARTIEL|ANNUL_APPLIC]"},
        {"jdd", "jdd REF [LABEL]"},
        {"mpm", "mpm CHAPTER [LABEL] [ecriture=oui|non]"},
        {"tlch", "tlch CHAPTER FILE [version=V] [versionprec=V] [res=OK|NOK|ANNUL]"},
        {"tlchulp", "tlchulp CHAPTER FILE [version=V] [versionprec=V] [res=OK|NOK|ANNUL]"},
        {"telecodage", "telecodage CHAPTER [res=OK|NOK|ANNUL]"},
        {"arbre", "arbre REF [LABEL] [version=V] [res=RESOLU|NON_RESOLU|ABANDON]"},
        {"listearbre", "listearbre QUESTION"},
        {"celarbre", "celarbre \"QUESTION|ANSWER|COMMENT\" [num=N] [langue=ISO]"},
    };
    return u;
}

// Details each item accepts (fault details where the item holds faults).
const std::map<std::string, std::string>& UsagesDetails() {
    static const std::map<std::string, std::string> u = {
        {"calculateur", "comdiag | systeme FAMILY [LABEL] | defaut CODE [options] + fault details"},
        {"gestcomp", "numcomp N | version V | systeme FAMILY [LABEL]"},
        {"defaut", "lib LABEL | carac LABEL | faux | distant | fugitif | diag | va LABEL VALUE "
                   "UNIT | contexte app|disp GROUP KM [values] | contexte app|disp liste KM "
                   "LABEL VALUE..."},
        {"effacement", "systeme FAMILY [LABEL] | res RESULT"},
        {"jdd", "systeme FAMILY [LABEL] | donnee LABEL VALUE UNIT | defaut CODE [options] + "
                "fault details"},
        {"mpm", "mesure LABEL VALUE UNIT [min=A] [max=B] [conforme=0|1] | valeur N VALUE | "
                "bornes N MIN MAX | conforme N 0|1 | ecriture oui|non"},
        {"tlch", "systeme FAMILY [LABEL] | version V | versionprec V | res RESULT"},
        {"tlchulp", "systeme FAMILY [LABEL] | version V | versionprec V | res RESULT | ulp "
                    "FILE VERSION RESULT"},
        {"telecodage", "systeme FAMILY [LABEL] | res RESULT | parametre CODE LABEL [ancien=V] "
                       "[ancienlib=LABEL] [nouveau=V] [nouveaulib=LABEL]"},
        {"arbre", "conclusion LABEL | version V | res RESULT"},
        {"listearbre", "choix LABEL | retenu N"},
        {"celarbre", "question LABEL | reponse LABEL | commentaire LABEL | num N"},
    };
    return u;
}

std::string Usage(const std::string& p_commande) {
    auto it = Usages().find(p_commande);
    return it == Usages().end() ? p_commande : it->second;
}

// A label: "@P123-VELZEN", "$P..." or "@T..." is an encoded phrase,
// "dico:CODE:NUMDICO" a numbered dictionary phrase, "libre:TEXT" or any other
// word a free text in the current language.
bool Phrase(const std::string& p_mot, CTraceObjetPhrase& p_phrase, std::string& p_erreur) {
    if (!p_mot.empty() && (p_mot[0] == '@' || p_mot[0] == '$')) {
        if (p_mot.size() < 2) {
            p_erreur = "empty encoded phrase '" + p_mot + "'";
            return false;
        }
        p_phrase = CTraceObjetPhrase(p_mot);
        return true;
    }
    if (p_mot.rfind("dico:", 0) == 0) {
        const std::string reste = p_mot.substr(5);
        const std::size_t deux = reste.find(':');
        long long code = 0, numdico = 0;
        if (deux == std::string::npos ||
            !Nombre(reste.substr(0, deux), 0, std::numeric_limits<int>::max(), code) ||
            !Nombre(reste.substr(deux + 1), 0, std::numeric_limits<int>::max(), numdico)) {
            p_erreur = "dictionary phrase '" + p_mot + "' is not dico:CODE:NUMDICO";
            return false;
        }
        p_phrase = CTraceObjetPhrase(CTraceObjetPhrase::DICO_ZENTA, static_cast<int>(code),
                                     static_cast<int>(numdico));
        return true;
    }
    const std::string texte = p_mot.rfind("libre:", 0) == 0 ? p_mot.substr(6) : p_mot;
    p_phrase = CTraceObjetPhrase(texte, SM_GlobalExternalData::gObj()->GetIsoDictionnaires());
    return true;
}

bool ChapitreDe(const std::string& p_mot, Chapitre& p_chapitre, std::string& p_erreur) {
    long long v = 0;
    if (!Nombre(p_mot, 0, std::numeric_limits<std::int32_t>::max(), v)) {
        p_erreur = "chapter '" + p_mot + "' is not a number";
        return false;
    }
    p_chapitre = static_cast<Chapitre>(v);
    return true;
}

bool NombreDe(const std::string& p_mot, const char* p_quoi, long long p_min, long long p_max,
              long long& p_valeur, std::string& p_erreur) {
    if (Nombre(p_mot, p_min, p_max, p_valeur))
        return true;
    p_erreur = std::string(p_quoi) + " '" + p_mot + "' is not a number from " +
               std::to_string(p_min) + " to " + std::to_string(p_max);
    return false;
}

template <class E> struct Resultat {
    const char* nom;
    E valeur;
};

template <class E, std::size_t N>
bool ResultatDe(const std::string& p_mot, const Resultat<E> (&p_table)[N], E& p_valeur,
                std::string& p_erreur) {
    std::string noms;
    for (const auto& r : p_table) {
        if (p_mot == r.nom) {
            p_valeur = r.valeur;
            return true;
        }
        noms += noms.empty() ? r.nom : std::string("|") + r.nom;
    }
    p_erreur = "result '" + p_mot + "' is not one of " + noms;
    return false;
}

const Resultat<CItemEffaceDefaut::E_EFF_RESULT> kResEffacement[] = {
    {"OK", CItemEffaceDefaut::EFF_OK},
    {"NOK", CItemEffaceDefaut::EFF_NOK},
    {"PARTIEL", CItemEffaceDefaut::EFF_PARTIEL},
    {"ANNUL_APPLIC", CItemEffaceDefaut::EFF_ANNUL_APPLIC},
};
const Resultat<CTraceItemTlchFSAVE::E_TLCH_RESULT> kResTelechargement[] = {
    {"OK", CTraceItemTlchFSAVE::TLCH_OK},
    {"NOK", CTraceItemTlchFSAVE::TLCH_NOK},
    {"ANNUL", CTraceItemTlchFSAVE::TLCH_ANNUL},
};
const Resultat<CTraceTelecodManuel::E_TLCOD_RESULT> kResTelecodage[] = {
    {"OK", CTraceTelecodManuel::TLCOD_OK},
    {"NOK", CTraceTelecodManuel::TLCOD_NOK},
    {"ANNUL", CTraceTelecodManuel::TLCOD_ANNUL},
};
const Resultat<CTraceItemArbre::E_ARBRE_RESULT> kResArbre[] = {
    {"RESOLU", CTraceItemArbre::ARBRE_RESOLU},
    {"NON_RESOLU", CTraceItemArbre::ARBRE_NON_RESOLU},
    {"ABANDON", CTraceItemArbre::ARBRE_ABANDON},
};

bool Compter(const Args& p_args, std::size_t p_min, std::size_t p_max, std::string& p_erreur) {
    if (p_args.pos.size() >= p_min && p_args.pos.size() <= p_max)
        return true;
    p_erreur = p_args.pos.size() < p_min ? "missing argument" : "too many arguments";
    return false;
}

// "systeme FAMILY [LABEL]": without a label, the library looks it up from
// the family table.
std::unique_ptr<CTraceItemSys> Systeme(Chapitre p_chapitre, const Mots& p_pos, std::size_t p_debut,
                                       std::string& p_erreur) {
    if (p_pos.size() < p_debut + 1 || p_pos.size() > p_debut + 2) {
        p_erreur = p_pos.size() < p_debut + 1 ? "missing family" : "too many arguments";
        return nullptr;
    }
    const std::string& famille = p_pos[p_debut];
    if (p_pos.size() == p_debut + 2) {
        CTraceObjetPhrase libelle;
        if (!Phrase(p_pos[p_debut + 1], libelle, p_erreur))
            return nullptr;
        return std::make_unique<CTraceItemSys>(p_chapitre, libelle, famille);
    }
    auto s = std::make_unique<CTraceItemSys>(p_chapitre, famille);
    s->SetFamille(famille);
    return s;
}

// The options and flags of a fault line, on an existing fault.
bool OptionsDefaut(CTraceItemDefaut& p_defaut, const Args& p_args, std::string& p_erreur) {
    if (p_args.A("pcode"))
        p_defaut.SetPCode(p_args.O("pcode"));
    CTraceObjetPhrase p;
    if (p_args.A("lib")) {
        if (!Phrase(p_args.O("lib"), p, p_erreur))
            return false;
        p_defaut.SetLibelleDefautR(p);
    }
    if (p_args.A("carac")) {
        if (!Phrase(p_args.O("carac"), p, p_erreur))
            return false;
        p_defaut.SetLibelleCaracterisationR(p);
    }
    if (p_args.flags.count("faux"))
        p_defaut.SetFauxDefaut();
    if (p_args.flags.count("distant"))
        p_defaut.NotifierDefautDistant();
    if (p_args.flags.count("fugitif"))
        p_defaut.NotifierDefautFugitif();
    if (p_args.flags.count("diag"))
        p_defaut.NotifierDefautSesionDiag();
    return true;
}

constexpr std::initializer_list<const char*> kOptionsDefaut = {"pcode", "lib", "carac"};
constexpr std::initializer_list<const char*> kDrapeauxDefaut = {"faux", "distant", "fugitif",
                                                                "diag"};

// Checks a fault line (chapter given or not) and builds the fault.
std::unique_ptr<CTraceItemDefaut> Defaut(Chapitre p_chapitre, const Args& p_args,
                                         std::size_t p_debut, std::string& p_erreur) {
    if (p_args.pos.size() != p_debut + 1) {
        p_erreur = p_args.pos.size() < p_debut + 1 ? "missing fault code"
                                                   : "unexpected word '" + p_args.pos.back() +
                                                         "' (labels go in lib= or carac=)";
        return nullptr;
    }
    auto d = std::make_unique<CTraceItemDefaut>(p_chapitre, p_args.pos[p_debut], "");
    if (!OptionsDefaut(*d, p_args, p_erreur))
        return nullptr;
    return d;
}

std::string OuiNon(bool p_oui) {
    return p_oui ? "yes" : "no";
}

} // namespace

// ---------------------------------------------------------------- splitting

bool Decouper(const std::string& p_ligne, std::vector<std::string>& p_mots, std::string& p_erreur) {
    p_mots.clear();
    std::size_t i = 0;
    const std::size_t n = p_ligne.size();
    while (i < n) {
        while (i < n && EstBlanc(p_ligne[i]))
            ++i;
        if (i >= n || p_ligne[i] == '#')
            break;
        std::string mot;
        bool guillemets = false;
        for (; i < n && (guillemets || !EstBlanc(p_ligne[i])); ++i) {
            const char c = p_ligne[i];
            if (c == '"') {
                guillemets = !guillemets;
            } else if (guillemets && c == '\\' && i + 1 < n &&
                       (p_ligne[i + 1] == '"' || p_ligne[i + 1] == '\\')) {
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

bool LangueDisponible(const std::string& p_code, std::string& p_raison) {
    const std::string iso = MiradoLangue::Trouver(p_code).GetCodeIso();
    const std::vector<std::string> langues = SM_GlobalExternalData::LanguesDisponibles();
    if (!iso.empty() && std::find(langues.begin(), langues.end(), iso) != langues.end())
        return SM_GlobalExternalData::gObj()->SetLangueCourante(iso);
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
    while (!m_fini && !(m_arret && m_arret())) {
        if (p_invite)
            m_messages << "> " << std::flush;
        if (!std::getline(p_entree, ligne))
            break;
        Ligne(ligne, p_nom, ++numero);
    }
}

void Scenario::Ligne(const std::string& p_ligne, const std::string& p_nom, int p_numero) {
    m_nom = p_nom;
    m_numero = p_numero;
    m_raison.clear();
    if (m_fini)
        return;
    Mots mots;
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
        std::string converti;
        if (!DepuisUtf8(mot, converti, m_raison)) {
            Erreur(m_raison);
            return;
        }
        mot = std::move(converti);
    }
    if (mots.empty())
        return;
    const bool detail = EstBlanc(p_ligne[0]);
    if (detail) {
        if (!m_ouvert && m_ligneRejetee) {
            // Already reported with its item.
            Signaler("skipped: detail of the item rejected on line " +
                     std::to_string(m_ligneRejetee));
            return;
        }
        if (!Detail(mots))
            Erreur(m_raison);
        return;
    }
    Enregistrer();
    m_ligneRejetee = 0;
    if (!Action(mots)) {
        Erreur(m_raison);
        m_ligneRejetee = m_numero;
    }
}

void Scenario::Terminer() {
    Enregistrer();
    Demarrer();
}

void Scenario::Demarrer() {
    if (m_demarre)
        return;
    m_demarre = true;
    C_GestTraceCour::InitGestionnaireCourante();
    // A trace left by a run that died while recording is saved first.
    C_GestTraceCour::GetGestionTrace()->TesterCrash();
    DireSauvegarde();
}

bool Scenario::Erreur(const std::string& p_raison) {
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
        if (p_texte.rfind("warning: ", 0) == 0 || p_texte.rfind("note: ", 0) == 0)
            Signaler(p_texte);
        else
            Progres(p_texte);
        return;
    }
    ++m_echecs;
    Signaler("error: " + p_texte);
}

void Scenario::DireSauvegarde() {
    const C_GestTraceCour::ResultatSauvegarde& r =
        C_GestTraceCour::GetGestionTrace()->GetResultatSauvegarde();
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
    std::unique_ptr<Bloc> bloc = std::move(m_ouvert);
    const bool vehicule = bloc->item->GetIdItem() == CTraceItem::ID_ITEM_VEHICULE;
    if (bloc->modification) {
        // Only a record of the open chapter can be replaced.
        const char* refus = nullptr;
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
    m_faits.push_back(std::move(bloc));
}

bool Scenario::Action(const Mots& p_mots) {
    const std::string& c = p_mots[0];
    Args a;
    auto refus = [&]() {
        m_raison += ": " + Usage(c);
        return false;
    };
    // Preparation reports need no recorder.
    if (EstActionRapport(c))
        return ActionRapport(p_mots, m_raison, [this](bool p_reussi, const std::string& t) {
            Resultat(p_reussi, t);
        });
    // The language, the header lines and the keys come first, as the host
    // sets them up before it starts the recorder.
    if (c == "dire") {
        // Said to whoever watches the run, as it is.
        std::string texte;
        for (std::size_t i = 1; i < p_mots.size(); ++i)
            texte += (i > 1 ? " " : "") + p_mots[i];
        m_messages << VersUtf8(texte) << "\n";
        return true;
    }
    if (c != "langue" && c != "entete" && c != "touches" && c != "texte" && c != "fin")
        Demarrer();
    if (c == "langue") {
        if (!Analyser(p_mots, {}, {}, a, m_raison) || !Compter(a, 1, 1, m_raison))
            return refus();
        if (!m_langueImposee.empty()) {
            if (m_direLangue)
                Signaler("note: the session's language is " + m_langueImposee +
                         " (--lang); 'langue " + a.pos[0] + "' ignored");
            return true;
        }
        return LangueDisponible(a.pos[0], m_raison);
    }
    if (c == "entete") {
        if (!Analyser(p_mots, {}, {}, a, m_raison) || !Compter(a, 1, 4, m_raison))
            return refus();
        a.pos.resize(4);
        EntetesHote() = {a.pos[0], a.pos[1], a.pos[2], a.pos[3]};
        HWND principale = IHMBASE_GlobalExternalData::gObj()->GetMainWindow();
        if (principale)
            os::FixerLignesEnteteHote(principale, a.pos[0], a.pos[1], a.pos[2], a.pos[3]);
        else
            os::CreerFenetrePrincipaleHote(a.pos[0], a.pos[1], a.pos[2], a.pos[3]);
        return true;
    }
    if (c == "touches" || c == "texte") {
        if (!Analyser(p_mots, {}, {}, a, m_raison) ||
            !Compter(a, 1, c == "texte" ? 1 : 100, m_raison))
            return refus();
        if (!m_clavier) {
            Signaler("note: the terminal reads the keyboard, '" + c + "' ignored");
            return true;
        }
        if (c == "texte") {
            ecran::UtiliserScript().Texte(a.pos[0]);
            return true;
        }
        std::string inconnues;
        for (const std::string& t : a.pos)
            if (!ecran::UtiliserScript().Touche(t))
                inconnues += " " + t;
        if (!inconnues.empty()) {
            ++m_erreurs;
            Signaler("error: unknown key name(s)" + inconnues + "; the other keys are queued");
        }
        return true;
    }
    if (c == "modif") {
        if (p_mots.size() > 2) {
            m_raison = "too many arguments: modif [ITEM]";
            return false;
        }
        // The last recorded item, or the last one of the kind named.
        auto it = m_faits.rbegin();
        while (it != m_faits.rend() && p_mots.size() == 2 && (*it)->commande != p_mots[1])
            ++it;
        if (it == m_faits.rend()) {
            m_raison = p_mots.size() == 2 ? "no recorded '" + p_mots[1] + "' to modify"
                                          : "no recorded item to modify";
            return false;
        }
        m_ouvert = std::move(*it);
        m_faits.erase(std::next(it).base());
        m_ouvert->modification = true;
        m_ouvert->ligne = m_numero;
        return true;
    }
    if (c == "cloture" || c == "arret" || c == "etat" || c == "fin") {
        if (p_mots.size() != 1) {
            m_raison = "'" + c + "' takes no argument";
            return false;
        }
        if (c == "cloture") {
            CTraceItem::ForcerCloture();
        } else if (c == "arret") {
            C_GestTraceCour::SetActiveStatus(false);
        } else if (c == "etat") {
            C_GestTraceCour* g = C_GestTraceCour::GetGestionTrace();
            std::ostringstream s;
            s << "recording " << OuiNon(C_GestTraceCour::GetActiveStatus()) << ", vehicle '"
              << g->GetVehiculActif() << "', VIN '" << g->GetVin() << "', operator ";
            if (g->GetNumOpr() == CTraceItemVehicule::kOprInconnu)
                s << "none";
            else
                s << g->GetNumOpr();
            s << ", chapter " << g->GetChapitreActif()->GetIdChapitre();
            Progres(s.str());
        } else {
            m_fini = true;
        }
        return true;
    }
    if (c == "archive") {
        if (p_mots.size() != 1) {
            m_raison = "'archive' takes no argument";
            return false;
        }
        // The host's header lines head every window of the dialogue.
        std::string h[4];
        C_GestTraceCour::GetGestionTrace()->GetHeaders(h[0], h[1], h[2], h[3]);
        C_AtmGestionnaireTrace archive(nullptr, h[0], h[1], h[2], h[3]);
        const int r = archive.Lancer();
        Progres("archive dialogue: result " + std::to_string(r) +
                (r == 1   ? " (general return)"
                 : r == 2 ? " (left)"
                          : " (ended)"));
        return true;
    }
    if (c == "sauver" || c == "copie") {
        if (!Analyser(p_mots, {}, {}, a, m_raison) ||
            !Compter(a, c == "copie" ? 1 : 0, c == "copie" ? 2 : 1, m_raison))
            return refus();
        C_GestTraceCour* g = C_GestTraceCour::GetGestionTrace();
        if (c == "sauver") {
            const int r = g->SaveTraceCour(a.pos.empty() ? nullptr : a.pos[0].c_str(), nullptr);
            Resultat(r != 0, "save into the archive: result " + std::to_string(r) +
                                 (r == 0 ? " (failed; the trace stays current)" : ""));
            DireSauvegarde();
        } else {
            const bool r = g->SaveTraceCourRapide(a.pos[0], a.pos.size() > 1 ? a.pos[1] : "");
            Resultat(r, "copy of the current trace into '" + a.pos[0] +
                            "': " + (r ? "done" : "failed"));
        }
        return true;
    }
    if (c == "voir") {
        if (!Analyser(p_mots, {}, {}, a, m_raison) || !Compter(a, 1, 1, m_raison))
            return refus();
        const std::array<std::string, 4>& e = EntetesHote();
        XMLViewer v(nullptr, e[0], e[1], e[2], e[3]);
        v.SetConvAnsiUtf8(false); // trace and report files are UTF-8
        const int r = v.activer(a.pos[0]);
        Resultat(r == XMLViewer::AFFICHAGE_OK || r == XMLViewer::RETOUR_GENERAL,
                 "view of '" + a.pos[0] + "': " + v.GetNomSatus());
        return true;
    }
    if (Usages().count(c)) {
        if (!NouvelItem(p_mots)) {
            m_raison += ": " + Usage(c);
            return false;
        }
        return true;
    }
    m_raison = "unknown action '" + c + "'";
    return false;
}

bool Scenario::NouvelItem(const Mots& p_mots) {
    const std::string& c = p_mots[0];
    auto bloc = std::make_unique<Bloc>();
    bloc->commande = c;
    bloc->ligne = m_numero;
    Args a;
    std::string& e = m_raison;
    Chapitre chap = CTraceItem::ID_CHAP_AUCUN;
    long long n = 0;
    CTraceObjetPhrase libelle;

    if (c == "vehicule") {
        if (!Analyser(p_mots, {"opr"}, {}, a, e) || !Compter(a, 1, 2, e))
            return false;
        std::unique_ptr<CTraceItemVehicule> v;
        if (a.pos.size() == 2) {
            if (!Phrase(a.pos[1], libelle, e))
                return false;
            v = std::make_unique<CTraceItemVehicule>(a.pos[0], libelle);
        } else {
            v = std::make_unique<CTraceItemVehicule>(a.pos[0]);
        }
        if (a.A("opr")) {
            if (!NombreDe(a.O("opr"), "operator", 0, 0xFFFFFFFFLL, n, e))
                return false;
            v->SetOpr(static_cast<unsigned long>(n));
        }
        bloc->item = std::move(v);
    } else if (c == "opr" || c == "modifopr") {
        if (!Analyser(p_mots, {}, {}, a, e) || !Compter(a, 1, 1, e) ||
            !NombreDe(a.pos[0], "operator", 0, 0xFFFFFFFFLL, n, e))
            return false;
        if (c == "opr")
            bloc->item = std::make_unique<CTraceItemOpr>(static_cast<unsigned long>(n));
        else
            bloc->item = std::make_unique<CTraceItemModifOpr>(static_cast<unsigned long>(n));
    } else if (c == "vin") {
        if (!Analyser(p_mots, {}, {}, a, e) || !Compter(a, 1, 1, e))
            return false;
        bloc->item = std::make_unique<CTraceItemCodeVin>(a.pos[0]);
    } else if (c == "systeme") {
        if (!Analyser(p_mots, {}, {}, a, e) || !Compter(a, 2, 3, e) ||
            !ChapitreDe(a.pos[0], chap, e))
            return false;
        auto s = Systeme(chap, a.pos, 1, e);
        if (!s)
            return false;
        bloc->item = std::move(s);
    } else if (c == "familles") {
        if (!Analyser(p_mots, {}, {}, a, e) || !Compter(a, 2, 1000, e) ||
            !ChapitreDe(a.pos[0], chap, e))
            return false;
        auto f = std::make_unique<CTraceItemFamilleCalculo>(chap);
        for (std::size_t i = 1; i < a.pos.size(); ++i) {
            if (!Phrase(a.pos[i], libelle, e))
                return false;
            f->AddFamilleR(libelle);
        }
        bloc->item = std::move(f);
    } else if (c == "calculateur") {
        if (!Analyser(p_mots, {}, {"comdiag"}, a, e) || !Compter(a, 1, 1, e) ||
            !ChapitreDe(a.pos[0], chap, e))
            return false;
        auto k = std::make_unique<CTraceItemCalculateur>(chap);
        if (a.flags.count("comdiag"))
            k->SetComDiag();
        bloc->item = std::move(k);
    } else if (c == "gestcomp") {
        if (!Analyser(p_mots, {}, {}, a, e) || !Compter(a, 0, 0, e))
            return false;
        bloc->item = std::make_unique<CTraceItemGestComp>();
    } else if (c == "defaut") {
        if (!Analyser(p_mots, kOptionsDefaut, kDrapeauxDefaut, a, e) || !Compter(a, 1, 2, e) ||
            !ChapitreDe(a.pos[0], chap, e))
            return false;
        auto d = Defaut(chap, a, 1, e);
        if (!d)
            return false;
        bloc->defaut = d.get();
        bloc->item = std::move(d);
    } else if (c == "effacement") {
        if (!Analyser(p_mots, {"res"}, {}, a, e) || !Compter(a, 1, 1, e) ||
            !ChapitreDe(a.pos[0], chap, e))
            return false;
        auto x = std::make_unique<CItemEffaceDefaut>(chap);
        if (a.A("res")) {
            CItemEffaceDefaut::E_EFF_RESULT r{};
            if (!ResultatDe(a.O("res"), kResEffacement, r, e))
                return false;
            x->SetNotification(r);
        }
        bloc->item = std::move(x);
    } else if (c == "jdd") {
        if (!Analyser(p_mots, {}, {}, a, e) || !Compter(a, 1, 2, e))
            return false;
        if (a.pos.size() == 2) {
            if (!Phrase(a.pos[1], libelle, e))
                return false;
            bloc->item = std::make_unique<CItemJdd>(a.pos[0], libelle);
        } else {
            bloc->item = std::make_unique<CItemJdd>(a.pos[0]);
        }
    } else if (c == "mpm") {
        if (!Analyser(p_mots, {"ecriture"}, {}, a, e) || !Compter(a, 1, 2, e) ||
            !ChapitreDe(a.pos[0], chap, e))
            return false;
        std::unique_ptr<CItemMpm> m;
        if (a.pos.size() == 2) {
            if (!Phrase(a.pos[1], libelle, e))
                return false;
            m = std::make_unique<CItemMpm>(chap, libelle);
        } else {
            m = std::make_unique<CItemMpm>(chap);
        }
        if (a.A("ecriture")) {
            if (a.O("ecriture") != "oui" && a.O("ecriture") != "non") {
                e = "ecriture= takes oui or non";
                return false;
            }
            m->SetEcritureFichier(a.O("ecriture") == "oui");
        }
        bloc->item = std::move(m);
    } else if (c == "tlch" || c == "tlchulp") {
        if (!Analyser(p_mots, {"version", "versionprec", "res"}, {}, a, e) ||
            !Compter(a, 2, 2, e) || !ChapitreDe(a.pos[0], chap, e))
            return false;
        std::unique_ptr<CTraceItemTlchFSAVE> t;
        if (c == "tlch")
            t = std::make_unique<CTraceItemTlchFSAVE>(chap, a.pos[1]);
        else
            t = std::make_unique<CTraceItemTlchFSAVEUlp>(chap, a.pos[1]);
        if (a.A("version"))
            t->SetVersion(a.O("version"));
        if (a.A("versionprec"))
            t->SetVersionPrecedente(a.O("versionprec"));
        if (a.A("res")) {
            CTraceItemTlchFSAVE::E_TLCH_RESULT r{};
            if (!ResultatDe(a.O("res"), kResTelechargement, r, e))
                return false;
            t->SetNotification(r);
        }
        bloc->item = std::move(t);
    } else if (c == "telecodage") {
        if (!Analyser(p_mots, {"res"}, {}, a, e) || !Compter(a, 1, 1, e) ||
            !ChapitreDe(a.pos[0], chap, e))
            return false;
        auto t = std::make_unique<CTraceTelecodManuel>(chap);
        if (a.A("res")) {
            CTraceTelecodManuel::E_TLCOD_RESULT r{};
            if (!ResultatDe(a.O("res"), kResTelecodage, r, e))
                return false;
            t->SetNotification(r);
        }
        bloc->item = std::move(t);
    } else if (c == "arbre") {
        if (!Analyser(p_mots, {"version", "res"}, {}, a, e) || !Compter(a, 1, 2, e))
            return false;
        std::unique_ptr<CTraceItemArbre> t;
        if (a.pos.size() == 2) {
            if (!Phrase(a.pos[1], libelle, e))
                return false;
            t = std::make_unique<CTraceItemArbre>(a.pos[0], libelle);
        } else {
            t = std::make_unique<CTraceItemArbre>(a.pos[0]);
        }
        if (a.A("version"))
            t->SetVersion(a.O("version"));
        if (a.A("res")) {
            CTraceItemArbre::E_ARBRE_RESULT r{};
            if (!ResultatDe(a.O("res"), kResArbre, r, e))
                return false;
            t->SetResultat(r);
        }
        bloc->item = std::move(t);
    } else if (c == "listearbre") {
        if (!Analyser(p_mots, {}, {}, a, e) || !Compter(a, 1, 1, e) ||
            !Phrase(a.pos[0], libelle, e))
            return false;
        bloc->item = std::make_unique<CTraceItemListeArbre>(libelle);
    } else if (c == "celarbre") {
        if (!Analyser(p_mots, {"num", "langue"}, {}, a, e) || !Compter(a, 1, 1, e))
            return false;
        auto t = std::make_unique<CTraceItemCelArbre>(a.pos[0], a.A("langue") ? a.O("langue") : "");
        if (a.A("num")) {
            if (!NombreDe(a.O("num"), "step number", 0, 0xFFFFFFFFLL, n, e))
                return false;
            t->SetNumero(static_cast<unsigned>(n));
        }
        bloc->item = std::move(t);
    } else {
        e = "unknown item '" + c + "'";
        return false;
    }
    m_ouvert = std::move(bloc);
    return true;
}

bool Scenario::Detail(const Mots& p_mots) {
    if (!m_ouvert) {
        m_raison = "detail line '" + p_mots[0] + "' without an open item (a detail line starts " +
                   "with a blank and follows its item)";
        return false;
    }
    Bloc& b = *m_ouvert;
    const std::string& c = p_mots[0];
    const std::string& k = b.commande;
    CTraceItem& item = *b.item;
    const Chapitre chap = item.GetIdChapitre();
    std::string& e = m_raison;
    Args a;
    long long n = 0;
    CTraceObjetPhrase p;
    auto inconnu = [&]() {
        auto it = UsagesDetails().find(k);
        e = "unknown detail '" + c + "' for '" + k + "'";
        e += it == UsagesDetails().end() ? std::string(" (it takes none)")
                                         : " (details: " + it->second + ")";
        return false;
    };
    auto echec = [&](const std::string& p_usage) {
        e += ": " + p_usage;
        return false;
    };

    // Fault details: on the fault item itself or on the last fault of an
    // ECU or a data set.
    const bool detailDefaut = c == "lib" || c == "carac" || c == "faux" || c == "distant" ||
                              c == "fugitif" || c == "diag" || c == "va" || c == "contexte";
    if (detailDefaut && b.defaut)
        return DetailDefaut(*b.defaut, p_mots);
    if (detailDefaut && (k == "calculateur" || k == "jdd")) {
        e = "'" + c + "' details a fault: give a 'defaut' line first";
        return false;
    }

    // "systeme FAMILY [LABEL]" for the items that hold one system.
    if (c == "systeme" && (k == "calculateur" || k == "jdd" || k == "effacement" || k == "tlch" ||
                           k == "tlchulp" || k == "telecodage" || k == "gestcomp")) {
        if (!Analyser(p_mots, {}, {}, a, e))
            return false;
        auto s = Systeme(chap, a.pos, 0, e);
        if (!s)
            return echec("systeme FAMILY [LABEL]");
        if (k == "calculateur")
            static_cast<CTraceItemCalculateur&>(item).SetSystemeR(*s);
        else if (k == "jdd")
            static_cast<CItemJdd&>(item).SetSystemeR(*s);
        else if (k == "effacement")
            static_cast<CItemEffaceDefaut&>(item).SetSysteme(*s);
        else if (k == "tlch" || k == "tlchulp")
            static_cast<CTraceItemTlchFSAVE&>(item).SetSystemeR(*s);
        else if (k == "telecodage")
            static_cast<CTraceTelecodManuel&>(item).SetSystemeR(*s);
        else
            static_cast<CTraceItemGestComp&>(item).SetSysteme(*s);
        return true;
    }

    if (c == "defaut" && (k == "calculateur" || k == "jdd")) {
        if (!Analyser(p_mots, kOptionsDefaut, kDrapeauxDefaut, a, e))
            return false;
        auto d = Defaut(chap, a, 0, e);
        if (!d)
            return echec("defaut CODE [pcode=P] [lib=LABEL] [carac=LABEL] [faux] [distant] "
                         "[fugitif] [diag]");
        // Linked, not copied: its own detail lines keep changing it.
        if (k == "calculateur")
            static_cast<CTraceItemCalculateur&>(item).AddDefautsP(d.get());
        else
            static_cast<CItemJdd&>(item).AddDefautP(d.get());
        b.defaut = d.get();
        b.parties.push_back(std::move(d));
        return true;
    }

    if (!Analyser(p_mots,
                  {"min", "max", "conforme", "ancien", "ancienlib", "nouveau", "nouveaulib"}, {}, a,
                  e))
        return false;
    const Mots& v = a.pos;
    auto sansOptions = [&]() {
        if (!a.opt.empty()) {
            e = "'" + c + "' takes no option";
            return false;
        }
        return true;
    };

    if (k == "calculateur" && c == "comdiag") {
        if (!sansOptions() || !Compter(a, 0, 0, e))
            return echec("comdiag");
        static_cast<CTraceItemCalculateur&>(item).SetComDiag();
    } else if (k == "gestcomp" && (c == "numcomp" || c == "version")) {
        if (!sansOptions() || !Compter(a, 1, 1, e))
            return echec(c + " TEXT");
        auto& g = static_cast<CTraceItemGestComp&>(item);
        if (c == "numcomp")
            g.SetNumComplementaire(v[0]);
        else
            g.SetVersion(v[0]);
    } else if ((k == "effacement" || k == "tlch" || k == "tlchulp" || k == "telecodage" ||
                k == "arbre") &&
               c == "res") {
        if (!sansOptions() || !Compter(a, 1, 1, e))
            return echec("res RESULT");
        if (k == "effacement") {
            CItemEffaceDefaut::E_EFF_RESULT r{};
            if (!ResultatDe(v[0], kResEffacement, r, e))
                return false;
            static_cast<CItemEffaceDefaut&>(item).SetNotification(r);
        } else if (k == "telecodage") {
            CTraceTelecodManuel::E_TLCOD_RESULT r{};
            if (!ResultatDe(v[0], kResTelecodage, r, e))
                return false;
            static_cast<CTraceTelecodManuel&>(item).SetNotification(r);
        } else if (k == "arbre") {
            CTraceItemArbre::E_ARBRE_RESULT r{};
            if (!ResultatDe(v[0], kResArbre, r, e))
                return false;
            static_cast<CTraceItemArbre&>(item).SetResultat(r);
        } else {
            CTraceItemTlchFSAVE::E_TLCH_RESULT r{};
            if (!ResultatDe(v[0], kResTelechargement, r, e))
                return false;
            static_cast<CTraceItemTlchFSAVE&>(item).SetNotification(r);
        }
    } else if ((k == "tlch" || k == "tlchulp") && (c == "version" || c == "versionprec")) {
        if (!sansOptions() || !Compter(a, 1, 1, e))
            return echec(c + " VERSION");
        auto& t = static_cast<CTraceItemTlchFSAVE&>(item);
        if (c == "version")
            t.SetVersion(v[0]);
        else
            t.SetVersionPrecedente(v[0]);
    } else if (k == "tlchulp" && c == "ulp") {
        CTraceItemTlchFSAVE::E_TLCH_RESULT r{};
        if (!sansOptions() || !Compter(a, 3, 3, e))
            return echec("ulp FILE VERSION RESULT");
        if (!ResultatDe(v[2], kResTelechargement, r, e))
            return false;
        static_cast<CTraceItemTlchFSAVEUlp&>(item).AddUlp(v[0], v[1], r);
    } else if (k == "telecodage" && c == "parametre") {
        if (!Compter(a, 2, 2, e) || !Phrase(v[1], p, e))
            return echec("parametre CODE LABEL [ancien=V] [ancienlib=LABEL] [nouveau=V] "
                         "[nouveaulib=LABEL]");
        if (a.A("min") || a.A("max") || a.A("conforme")) {
            e = "'parametre' takes ancien=, ancienlib=, nouveau=, nouveaulib=";
            return false;
        }
        CTraceParamTelecod param(chap, p);
        param.SetCode(v[0]);
        for (const bool ancien : {true, false}) {
            const char* cle = ancien ? "ancien" : "nouveau";
            const char* cleLib = ancien ? "ancienlib" : "nouveaulib";
            if (!a.A(cle)) {
                if (a.A(cleLib)) {
                    e = std::string(cleLib) + "= needs " + cle + "=";
                    return false;
                }
                continue;
            }
            CTraceParTlcodValeur valeur(chap, a.O(cle));
            if (a.A(cleLib)) {
                CTraceObjetPhrase lib;
                if (!Phrase(a.O(cleLib), lib, e))
                    return false;
                valeur.SetLibelleR(lib);
            }
            if (ancien)
                param.SetAncienneValeurR(valeur);
            else
                param.SetNouvelleValeurR(valeur);
        }
        static_cast<CTraceTelecodManuel&>(item).AddParametreR(param);
    } else if (k == "jdd" && c == "donnee") {
        if (!sansOptions() || !Compter(a, 3, 3, e) || !Phrase(v[0], p, e))
            return echec("donnee LABEL VALUE UNIT");
        static_cast<CItemJdd&>(item).AddDonnee(p, v[1], v[2]);
    } else if (k == "mpm" && c == "mesure") {
        if (!Compter(a, 3, 3, e) || !Phrase(v[0], p, e))
            return echec("mesure LABEL VALUE UNIT [min=A] [max=B] [conforme=0|1]");
        if (a.A("min") != a.A("max")) {
            e = "min= and max= go together";
            return false;
        }
        if (a.A("conforme") && a.O("conforme") != "0" && a.O("conforme") != "1") {
            e = "conforme= takes 0 or 1";
            return false;
        }
        for (const char* cle : {"ancien", "ancienlib", "nouveau", "nouveaulib"})
            if (a.A(cle)) {
                e = "'mesure' takes min=, max=, conforme=";
                return false;
            }
        auto& m = static_cast<CItemMpm&>(item);
        const unsigned i = m.AddMesure(p, v[1], v[2]);
        if (a.A("min"))
            m.SetBornes(i, a.O("min"), a.O("max"));
        if (a.A("conforme"))
            m.SetConforme(i, a.O("conforme") == "1");
    } else if (k == "mpm" && (c == "valeur" || c == "bornes" || c == "conforme")) {
        auto& m = static_cast<CItemMpm&>(item);
        const std::size_t attendus = c == "bornes" ? 3 : 2;
        if (m.GetNbrMesures() == 0) {
            e = "the measure has no line yet (give a 'mesure' line first)";
            return false;
        }
        if (!sansOptions() || !Compter(a, attendus, attendus, e) ||
            !NombreDe(v[0], "line", 0, static_cast<long long>(m.GetNbrMesures()) - 1, n, e))
            return echec(c == "valeur"   ? "valeur LINE VALUE"
                         : c == "bornes" ? "bornes LINE MIN MAX"
                                         : "conforme LINE 0|1");
        const unsigned i = static_cast<unsigned>(n);
        if (c == "valeur") {
            m.SetValeur(i, v[1]);
        } else if (c == "bornes") {
            m.SetBornes(i, v[1], v[2]);
        } else {
            if (v[1] != "0" && v[1] != "1") {
                e = "conforme takes 0 or 1";
                return false;
            }
            m.SetConforme(i, v[1] == "1");
        }
    } else if (k == "mpm" && c == "ecriture") {
        if (!sansOptions() || !Compter(a, 1, 1, e) || (v[0] != "oui" && v[0] != "non")) {
            e = "ecriture oui|non";
            return false;
        }
        static_cast<CItemMpm&>(item).SetEcritureFichier(v[0] == "oui");
    } else if (k == "arbre" && (c == "conclusion" || c == "version")) {
        if (!sansOptions() || !Compter(a, 1, 1, e))
            return echec(c == "conclusion" ? "conclusion LABEL" : "version V");
        auto& t = static_cast<CTraceItemArbre&>(item);
        if (c == "version") {
            t.SetVersion(v[0]);
        } else {
            if (!Phrase(v[0], p, e))
                return false;
            t.SetConclusionR(p);
        }
    } else if (k == "listearbre" && (c == "choix" || c == "retenu")) {
        if (!sansOptions() || !Compter(a, 1, 1, e))
            return echec(c == "choix" ? "choix LABEL" : "retenu N");
        auto& l = static_cast<CTraceItemListeArbre&>(item);
        if (c == "choix") {
            if (!Phrase(v[0], p, e))
                return false;
            l.AddChoix(p);
        } else {
            if (l.GetNbrChoix() == 0) {
                e = "the list has no choice yet (give 'choix' lines first)";
                return false;
            }
            if (!NombreDe(v[0], "choice", 1, l.GetNbrChoix(), n, e))
                return false;
            l.SetChoixRetenu(static_cast<unsigned>(n));
        }
    } else if (k == "celarbre" &&
               (c == "question" || c == "reponse" || c == "commentaire" || c == "num")) {
        if (!sansOptions() || !Compter(a, 1, 1, e))
            return echec(c + (c == "num" ? " N" : " LABEL"));
        auto& t = static_cast<CTraceItemCelArbre&>(item);
        if (c == "num") {
            if (!NombreDe(v[0], "step number", 0, 0xFFFFFFFFLL, n, e))
                return false;
            t.SetNumero(static_cast<unsigned>(n));
            return true;
        }
        if (!Phrase(v[0], p, e))
            return false;
        if (c == "question")
            t.SetQuestionR(p);
        else if (c == "reponse")
            t.SetReponseR(p);
        else
            t.SetCommentaireR(p);
    } else {
        return inconnu();
    }
    return true;
}

bool Scenario::DetailDefaut(CTraceItemDefaut& p_defaut, const Mots& p_mots) {
    const std::string& c = p_mots[0];
    std::string& e = m_raison;
    Args a;
    if (c == "contexte") {
        if (!Analyser(p_mots, {"batterie", "sev", "vitesse", "teau", "text", "regime"}, {}, a, e))
            return false;
        const char* usage = "contexte app|disp GROUP KM [batterie=V] [sev=N] [vitesse=V] "
                            "[teau=V] [text=V] [regime=V] | contexte app|disp liste KM LABEL "
                            "VALUE...";
        if (a.pos.size() < 3 || (a.pos[0] != "app" && a.pos[0] != "disp")) {
            e = std::string(a.pos.size() < 3 ? "missing argument" : "say app or disp") + ": " +
                usage;
            return false;
        }
        const bool apparition = a.pos[0] == "app";
        long long km = 0;
        if (!NombreDe(a.pos[2], "km", 0, 0xFFFFFFFFLL, km, e))
            return false;
        if (a.pos[1] == "liste") {
            if (!a.opt.empty() || a.pos.size() % 2 != 1) {
                e = std::string(a.opt.empty() ? "labels and values go in pairs"
                                              : "a list context takes no option") +
                    ": " + usage;
                return false;
            }
            StringVector libelles, valeurs;
            for (std::size_t i = 3; i + 1 < a.pos.size(); i += 2) {
                libelles.push_back(a.pos[i]);
                valeurs.push_back(a.pos[i + 1]);
            }
            p_defaut.SetContext(apparition, static_cast<unsigned long>(km), libelles, valeurs);
            return true;
        }
        if (a.pos.size() != 3 || a.pos[1].size() != 1 || a.pos[1][0] < 'A' || a.pos[1][0] > 'F') {
            e = a.pos.size() != 3 ? std::string("too many arguments: ") + usage
                                  : "group '" + a.pos[1] + "' is not one of A to F";
            return false;
        }
        float valeurs[5] = {0, 0, 0, 0, 0}; // batterie vitesse teau text regime
        const char* noms[5] = {"batterie", "vitesse", "teau", "text", "regime"};
        for (int i = 0; i < 5; ++i)
            if (a.A(noms[i]) && !Reel(a.O(noms[i]), valeurs[i])) {
                e = std::string(noms[i]) + "= '" + a.O(noms[i]) + "' is not a number";
                return false;
            }
        long long sev = 0;
        if (a.A("sev") && !NombreDe(a.O("sev"), "sev", 0, 255, sev, e))
            return false;
        p_defaut.SetContext(apparition, a.pos[1][0], static_cast<unsigned long>(km), valeurs[0],
                            static_cast<unsigned char>(sev), valeurs[1], valeurs[2], valeurs[3],
                            valeurs[4]);
        return true;
    }
    if (!Analyser(p_mots, {}, {}, a, e))
        return false;
    CTraceObjetPhrase p;
    if (c == "lib" || c == "carac") {
        if (!Compter(a, 1, 1, e) || !Phrase(a.pos[0], p, e))
            return e += ": " + c + " LABEL", false;
        if (c == "lib")
            p_defaut.SetLibelleDefautR(p);
        else
            p_defaut.SetLibelleCaracterisationR(p);
    } else if (c == "va") {
        if (!Compter(a, 3, 3, e))
            return e += ": va LABEL VALUE UNIT", false;
        VecteurDynamique<VariableAssociee> vas;
        vas.push_back(VariableAssociee(a.pos[0], a.pos[1], a.pos[2]));
        p_defaut.AddVA(vas);
    } else {
        if (!Compter(a, 0, 0, e))
            return e = "'" + c + "' takes no argument", false;
        if (c == "faux")
            p_defaut.SetFauxDefaut();
        else if (c == "distant")
            p_defaut.NotifierDefautDistant();
        else if (c == "fugitif")
            p_defaut.NotifierDefautFugitif();
        else
            p_defaut.NotifierDefautSesionDiag();
    }
    return true;
}

} // namespace hote
