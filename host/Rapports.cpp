/*
 * Plays the scenario lines that fill, save, list and render preparation reports. A table gives
 * each command word its usage, its accepted options and its handler; the entry point finds the
 * row, parses the line and calls the handler. Handlers that fill or save a report share the
 * library's single current report, so a "rapport" line has to come first. A handler returns false
 * only for a line it refuses, while the outcome of an accepted one goes through the signal
 * callback.
 */
#include "Rapports.h"

#include "Mots.h"

#include <SpyOrvex.h>

#include <limits>

namespace hote {

namespace {

using Mots = std::vector<std::string>;
using Signal = std::function<void(bool, const std::string&)>;

using Ligne = Args;

// The bounds handed to Nombre are those of int, so that the narrowing cast keeps the value.
// p_valeur is left alone when the text is refused.
bool Entier(const std::string& p_texte, int& p_valeur) {
    long long v = 0;
    if (!Nombre(p_texte, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
        return false;
    p_valeur = static_cast<int>(v);
    return true;
}

// The current report, or a refusal.
C_CrPVN* Courant(std::string& p_raison) {
    C_CrPVN* cr = C_CrPVN::GetCRCourant();
    if (!cr)
        p_raison = "no current report: give a 'rapport' line first";
    return cr;
}

// A word of the scenario and the library constant it stands for, held as an int so that one lookup
// serves both tables below.
struct Nom {
    const char* nom;
    int valeur;
};
const Nom kEtats[] = {
    {"inconnu", C_CrPVN::ETATBATT_INCONNU},          {"bon", C_CrPVN::ETATBATT_BON},
    {"recharger", C_CrPVN::ETATBATT_A_RECHARGER},    {"remplacer", C_CrPVN::ETATBATT_A_REMPLACER},
    {"mesure", C_CrPVN::ETATBATT_MESURE_IMPOSSIBLE},
};
const Nom kResultats[] = {
    {"indefini", OPCOM_INDEFINI},
    {"ko", OPCOM_KO},
    {"ok", OPCOM_OK},
    {"rien", OPCOM_SANS_OBJET},
};

// A name of the table or a number.
bool Valeur(const std::string& p_mot, const Nom* p_debut, const Nom* p_fin, int& p_valeur) {
    // Names are tried first, then plain numbers, so a code without a name can still be given:
    // "bon" yields ETATBATT_BON, "7" yields 7. A number is not compared with the values of the
    // table.
    for (const Nom* n = p_debut; n != p_fin; ++n)
        if (p_mot == n->nom) {
            p_valeur = n->valeur;
            return true;
        }
    return Entier(p_mot, p_valeur);
}

// The words are counted before the current report is created, so a line with a missing or extra
// argument leaves the previous report in place.
bool Rapport(const Ligne& l, std::string& e, const Signal&) {
    if (l.pos.size() != 2) {
        e = l.pos.size() < 2 ? "missing argument" : "too many arguments";
        return false;
    }
    C_CrPVN::CreerCRCourant();
    C_CrPVN* cr = C_CrPVN::GetCRCourant();
    cr->FixerDateHeureCourante();
    cr->SetLcdv(l.pos[0]);
    cr->SetCodeVIN(l.pos[1]);
    for (const auto& [cle, valeur] : l.opt) {
        if (cle == "km")
            cr->SetKm(valeur);
        else if (cle == "pays")
            cr->SetPaysDestination(valeur);
        else if (cle == "vehicule")
            cr->SetLibVehicule(valeur);
    }
    return true;
}

// Has two forms: without words the preparer is read from the ini file into the report, with three
// words the report is filled and the ini file updated for the next time.
bool Preparateur(const Ligne& l, std::string& e, const Signal& p_signaler) {
    C_CrPVN* cr = Courant(e);
    if (!cr)
        return false;
    PvnINI ini;
    if (l.pos.empty()) {
        cr->SetInfosPreparation(ini.GetNomPreparateur(), ini.GetPrenomPreparateur(),
                                ini.GetSitePreparation());
        p_signaler(true, "preparer from pvn.ini: '" + ini.GetNomPreparateur() + "' '" +
                             ini.GetPrenomPreparateur() + "' '" + ini.GetSitePreparation() + "'");
        return true;
    }
    if (l.pos.size() != 3) {
        e = "give the surname, first name and site, or nothing";
        return false;
    }
    cr->SetInfosPreparation(l.pos[0], l.pos[1], l.pos[2]);
    // The report already holds the names here, so a failed write is only a warning. The || chain
    // stops at the first failure and leaves the remaining keys unwritten.
    if (!ini.SetNomPreparateur(l.pos[0]) || !ini.SetPrenomPreparateur(l.pos[1]) ||
        !ini.SetSitePreparation(l.pos[2]))
        p_signaler(true, "warning: the preparer could not be kept in " + PvnINI::NomFichier());
    return true;
}

bool Batterie(const Ligne& l, std::string& e, const Signal&) {
    C_CrPVN* cr = Courant(e);
    if (!cr)
        return false;
    int etat = 0, resultat = 0;
    if (l.pos.size() != 3) {
        e = l.pos.size() < 3 ? "missing argument" : "too many arguments";
        return false;
    }
    if (!Valeur(l.pos[0], std::begin(kEtats), std::end(kEtats), etat)) {
        e = "state '" + l.pos[0] + "' is not bon|recharger|remplacer|mesure|inconnu or a number";
        return false;
    }
    // Unlike the state before it, the result has no table of names: "ok" is refused here, "1" is
    // accepted.
    if (!Entier(l.pos[1], resultat)) {
        e = "result '" + l.pos[1] + "' is not a number";
        return false;
    }
    // This value goes to the report when the line has no tension= option.
    float tension = -1.0f;
    if (l.opt.count("tension")) {
        const std::string& t = l.opt.at("tension");
        if (!Reel(t, tension)) {
            e = "tension= '" + t + "' is not a number";
            return false;
        }
    }
    cr->SetInfoBatterie(static_cast<C_CrPVN::E_ETATBATT>(etat), resultat, l.pos[2], tension);
    return true;
}

bool Modernisation(const Ligne& l, std::string& e, const Signal&) {
    C_CrPVN* cr = Courant(e);
    if (!cr)
        return false;
    // The count is tested first, which keeps pos[0] from being read on a line without words.
    if (l.pos.size() != 1 || (l.pos[0] != "oui" && l.pos[0] != "non")) {
        e = "say oui or non";
        return false;
    }
    cr->SetModernisation(l.pos[0] == "oui");
    return true;
}

bool Calculo(const Ligne& l, std::string& e, const Signal&) {
    C_CrPVN* cr = Courant(e);
    if (!cr)
        return false;
    if (l.pos.empty() || l.pos.size() > 2) {
        e = l.pos.empty() ? "missing argument" : "too many arguments";
        return false;
    }
    // Without res= the computer is added as OPCOM_INDEFINI.
    int resultat = OPCOM_INDEFINI;
    if (l.opt.count("res") &&
        !Valeur(l.opt.at("res"), std::begin(kResultats), std::end(kResultats), resultat)) {
        e = "res= '" + l.opt.at("res") + "' is not indefini|ko|ok|rien or a number";
        return false;
    }
    cr->AjouteInfoCalculoTlcd(l.pos[0], l.pos.size() > 1 ? l.pos[1] : "",
                              static_cast<E_RESULT_OPCOM>(resultat));
    return true;
}

bool Codage(const Ligne& l, std::string& e, const Signal&) {
    C_CrPVN* cr = Courant(e);
    if (!cr)
        return false;
    // With any count but 4 the test ends before pos[3] is read; the same order in the next line
    // picks the reason that fits.
    if (l.pos.size() != 4 || (l.pos[3] != "ok" && l.pos[3] != "nok")) {
        e = l.pos.size() != 4 ? "give LABEL VALUE TYPE ok|nok" : "say ok or nok";
        return false;
    }
    cr->AjouteTelecodagePVN({ItemTelecodagePVN(l.pos[0], l.pos[1], l.pos[2], l.pos[3] == "ok")});
    return true;
}

bool Enregistrer(const Ligne& l, std::string& e, const Signal& p_signaler) {
    C_CrPVN* cr = Courant(e);
    if (!cr)
        return false;
    if (l.pos.size() > 1 || (l.pos.size() == 1 && l.pos[0] != "pvn" && l.pos[0] != "batterie")) {
        e = "say pvn or batterie";
        return false;
    }
    // No word at all means the same as "pvn".
    const C_CrPVN::E_Mode mode =
        !l.pos.empty() && l.pos[0] == "batterie" ? C_CrPVN::MODE_TST_BATT : C_CrPVN::MODE_PVN;
    const std::string chemin = cr->SaveToDisk(mode);
    if (chemin.empty())
        p_signaler(false, "report not saved: its vehicle code or VIN cannot make a file name");
    else
        p_signaler(
            cr->DerniereSauvegardeReussie(),
            std::string(cr->DerniereSauvegardeReussie() ? "report saved: " : "report not saved: ") +
                chemin + (cr->UnTelecodageKO() ? " (a telecoding failed)" : ""));
    // The list finds a report by its name: 4 characters of vehicle code, 17 of VIN.
    if (!chemin.empty() && (cr->GetLcdv().size() != 4 || cr->GetCodeVIN().size() != 17))
        p_signaler(true, "warning: the report list will not show this report: its vehicle code "
                         "must have 4 characters and its VIN 17");
    // A failed save still returns true: the line was well formed, and the failure has been
    // signalled. Returning false would append the usage text to it.
    return true;
}

bool Rapports(const Ligne& l, std::string& e, const Signal& p_signaler) {
    if (l.pos.size() > 4) {
        e = "too many arguments";
        return false;
    }
    // Scenario words reach here in Windows-1252 already, as the windows show them.
    Mots textes = l.pos;
    // Pads the missing window lines with empty strings, so that the four indexes used below exist
    // whatever the number of words.
    textes.resize(4);
    GestionnaireCRPVN g(nullptr);
    if (const auto mode = l.opt.find("mode"); mode != l.opt.end()) {
        if (mode->second != "pvn" && mode->second != "batterie") {
            e = "mode=pvn or mode=batterie, not '" + mode->second + "'";
            return false;
        }
        g.FixerMode(mode->second == "batterie" ? GestionnaireCRPVN::MODE_TST_BATT
                                               : GestionnaireCRPVN::MODE_PVN);
    }
    g.FixerTextesFenetresHautes(textes[0], textes[1], textes[2], textes[3]);
    static const char* const kFins[] = {"error or unexpected key", "left", "general return"};
    const int r = g.Lister();
    // Result 0 is signalled as a failure. The range test guards the index into kFins: 2 gives
    // "general return", 3 gives "?".
    p_signaler(r != 0, "report manager: " + std::to_string(r) + " (" +
                           (r >= 0 && r <= 2 ? kFins[r] : "?") + "), " +
                           std::to_string(g.GetNbCR()) + " report(s) left");
    return true;
}

bool Html(const Ligne& l, std::string& e, const Signal& p_signaler) {
    if (l.pos.size() != 1) {
        e = l.pos.empty() ? "missing argument" : "too many arguments";
        return false;
    }
    GestionnaireCRPVN g(nullptr);
    // The file extension chooses the kind of report. The comparison is case-sensitive and wants at
    // least one character before it: "x.chb" has 5 characters and is compared from offset 1, a
    // bare ".chb" is not a battery report.
    const bool batterie =
        l.pos[0].size() > 4 && l.pos[0].compare(l.pos[0].size() - 4, 4, ".chb") == 0;
    const bool fait = g.CreerFichierHTML(l.pos[0], batterie ? GestionnaireCRPVN::MODE_TST_BATT
                                                            : GestionnaireCRPVN::MODE_PVN);
    // The name is taken apart again only to tell the user where the page went; the page itself is
    // already written or has failed.
    const NomFichierPVN nom(l.pos[0]);
    const std::string page =
        (batterie ? nom.GetRepertoireTstBatt() : nom.GetRepertoire()) + nom.GetNomFichierHTML();
    p_signaler(fait, fait ? "HTML of " + l.pos[0] + " written to " + page
                          : "HTML of " + l.pos[0] + ": failed");
    return true;
}

struct Commande {
    const char* nom;
    const char* usage;
    std::initializer_list<const char*> options;
    bool (*faire)(const Ligne&, std::string&, const Signal&);
};

// An initializer_list does not own its elements; these stay valid because the table is a
// namespace-scope object. To add a command, add a row: lookup, usage list and dispatch all read
// this table.
const Commande kCommandes[] = {
    {"rapport",
     "rapport LCDV VIN [km=KM] [pays=ISO] [vehicule=LABEL]",
     {"km", "pays", "vehicule"},
     Rapport},
    {"preparateur", "preparateur [SURNAME FIRSTNAME SITE]", {}, Preparateur},
    {"batterie", "batterie STATE RESULT CODE [tension=V]", {"tension"}, Batterie},
    {"modernisation", "modernisation oui|non", {}, Modernisation},
    {"calculo", "calculo ID [LABEL] [res=indefini|ko|ok|rien|N]", {"res"}, Calculo},
    {"codage", "codage LABEL VALUE TYPE ok|nok", {}, Codage},
    {"enregistrer", "enregistrer [pvn|batterie]", {}, Enregistrer},
    {"rapports", "rapports [L1 [L2 [L3 [L4]]]] [mode=pvn|batterie]", {"mode"}, Rapports},
    {"rapporthtml", "rapporthtml FILE", {}, Html},
};

// Exact, case-sensitive match. The pointer returned stays valid for the whole run, as the table is
// static.
const Commande* Trouver(const std::string& p_nom) {
    for (const Commande& c : kCommandes)
        if (p_nom == c.nom)
            return &c;
    return nullptr;
}

} // namespace

bool EstActionRapport(const std::string& p_commande) {
    return Trouver(p_commande) != nullptr;
}

std::vector<std::string> UsagesRapports() {
    std::vector<std::string> u;
    for (const Commande& c : kCommandes)
        u.emplace_back(c.usage);
    return u;
}

bool ActionRapport(const Mots& p_mots, std::string& p_raison, const Signal& p_signaler) {
    const Commande* c = p_mots.empty() ? nullptr : Trouver(p_mots[0]);
    if (!c) {
        p_raison = "not a report action";
        return false;
    }
    Ligne l;
    // The handler runs only if the parsing succeeded. Either one leaves its reason in p_raison and
    // the usage is appended once, as in "say oui or non: modernisation oui|non".
    if (!Analyser(p_mots, c->options, {}, l, p_raison) || !c->faire(l, p_raison, p_signaler)) {
        p_raison += std::string(": ") + c->usage;
        return false;
    }
    return true;
}

} // namespace hote
