/*
 * Turns one detail line of a scenario into a call on the trace item being built, or into an error
 * text that tells what was wrong. JouerDetail first tries the fault words of kDetailsDefaut on the
 * open fault, then looks for the row of kDetails that fits both the item word and the detail word.
 * That row picks the keys Analyser accepts and the handler that checks the words before it calls a
 * setter. The handlers share one LigneDetail, hence the same parsed words and error string. A
 * 'defaut' line also changes the block, so that later fault details reach the newest fault.
 */
#include "Details.h"

#include "Mots.h"
#include "MotsTrace.h"

#include <sstream>

namespace hote {

namespace {

using Mots = std::vector<std::string>;

// -------------------------------------------------------------- details

// Which keys a detail line may give before its handler reads it.
enum class Cles {
    // Analyser itself refuses a key=value word here, as an unknown option, so the handlers of
    // these rows need no option check.
    Aucune,    // none
    DuDefaut,  // those of a fault line
    // One set of seven keys serves all these rows, so a handler must refuse the keys it does not
    // read: Nombre refuses them all, while Mesure and Parametre each refuse the other's.
    Generales, // those of the measures and the telecoding parameters
};

// A detail line: the item it details, its words, and the usage of the row
// it matched, told with the errors of its arguments.
struct LigneDetail {
    Scenario::Bloc& bloc;
    CTraceItem& item;
    Chapitre chap;
    // This and the error string are references into the JouerDetail call, so a LigneDetail must
    // not outlive it.
    const std::string& mot;
    Args a;
    std::string& e;
    const char* usage;

    // Appends to the reason already in e, so it must run after the check that wrote that reason.
    // It returns false so that a handler can return it directly.
    bool Echec() {
        e += std::string(": ") + usage;
        return false;
    }
    bool SansOptions() {
        if (a.opt.empty())
            return true;
        e = "'" + mot + "' takes no option";
        return false;
    }
    // Between p_min and p_max positional words and no option, else the usage.
    bool Nombre(std::size_t p_min, std::size_t p_max) {
        // Echec runs when either check fails and makes the result false. A 'version' line without
        // a word on a 'tlch' item thus ends with "missing argument: version VERSION".
        return (SansOptions() && Compter(a, p_min, p_max, e)) || Echec();
    }
    // The cast is not checked at run time: it holds only if the row's item words name commands
    // that build a T. Keep this in mind when adding a row.
    template <class T> T& Item() { return static_cast<T&>(item); }
};

// The handlers are plain function pointers, so a lambda in the table cannot capture: whatever it
// needs must come through LigneDetail.
struct RegleDetail {
    // Parmi compares whole words, so one row can serve several items, as "tlch tlchulp" does.
    const char* items; // the item words it details, blank-separated
    const char* nom;
    const char* usage;
    Cles cles;
    bool (*faire)(LigneDetail&);
};

// Systeme counts the words itself, one or two from index 0, so there is no call to Nombre. The
// object it builds is destroyed on return, after p_poser has received it by reference.
template <class T> bool PoserSysteme(LigneDetail& d, void (T::*p_poser)(const CTraceItemSys&)) {
    auto s = Systeme(d.chap, d.a.pos, 0, d.e);
    if (!s)
        return d.Echec();
    (d.Item<T>().*p_poser)(*s);
    return true;
}

// E and N are deduced from the table, which ties the result words to the enum that the setter
// takes: a table of another enum does not compile.
template <class T, class E, std::size_t N>
bool PoserResultat(LigneDetail& d, const Resultat<E> (&p_table)[N], void (T::*p_poser)(E)) {
    if (!d.Nombre(1, 1))
        return false;
    // Only a starting value: the setter is not reached unless ResultatDe succeeds.
    E r{};
    if (!ResultatDe(d.a.pos[0], p_table, r, d.e))
        return false;
    (d.Item<T>().*p_poser)(r);
    return true;
}

// A text detail: one word, given to p_poser.
template <class T> bool PoserTexte(LigneDetail& d, void (T::*p_poser)(const std::string&)) {
    if (!d.Nombre(1, 1))
        return false;
    (d.Item<T>().*p_poser)(d.a.pos[0]);
    return true;
}

// A label detail: one phrase, given to p_poser.
template <class T, class R>
bool PoserPhrase(LigneDetail& d, R (T::*p_poser)(const CTraceObjetPhrase&)) {
    CTraceObjetPhrase p;
    if (!d.Nombre(1, 1) || !Phrase(d.a.pos[0], p, d.e))
        return false;
    (d.Item<T>().*p_poser)(p);
    return true;
}

// A fault of an ECU or a data set: linked, not copied, since its own detail
// lines keep changing it.
template <class T> bool AjouterDefaut(LigneDetail& d, void (T::*p_ajouter)(CTraceItemDefaut*)) {
    // Defaut has already applied the options and flags of the line, so a refused one never reaches
    // the item.
    auto defaut = Defaut(d.chap, d.a, 0, d.e);
    if (!defaut)
        return d.Echec();
    (d.Item<T>().*p_ajouter)(defaut.get());
    // From here on, lines such as 'lib' or 'contexte' go to this fault; the next 'defaut' line
    // replaces the target.
    d.bloc.defaut = defaut.get();
    // The block takes ownership last, because the move empties the local pointer used above.
    // Growth of the vector moves the owners, not the faults, so the raw pointers in the item and
    // the block stay valid.
    d.bloc.parties.push_back(std::move(defaut));
    return true;
}

// Builds the parameter in local objects and adds it to the item at the very end, so a refused line
// leaves the item as it was.
bool Parametre(LigneDetail& d) {
    const Args& a = d.a;
    CTraceObjetPhrase p;
    if (!Compter(a, 2, 2, d.e) || !Phrase(a.pos[1], p, d.e))
        return d.Echec();
    // These keys passed Analyser because the row shares its key set with the measures, so they
    // must be refused here.
    if (a.A("min") || a.A("max") || a.A("conforme")) {
        d.e = "'parametre' takes ancien=, ancienlib=, nouveau=, nouveaulib=";
        return false;
    }
    CTraceParamTelecod param(d.chap, p);
    param.SetCode(a.pos[0]);
    // The first pass handles the old value and the second the new one. Either may be absent: the
    // setter for that side is then not called.
    for (const bool ancien : {true, false}) {
        const char* cle = ancien ? "ancien" : "nouveau";
        const char* cleLib = ancien ? "ancienlib" : "nouveaulib";
        if (!a.A(cle)) {
            // A label is attached to a value object, so it cannot stand without its value:
            // "ancienlib=X" alone gives "ancienlib= needs ancien=".
            if (a.A(cleLib)) {
                d.e = std::string(cleLib) + "= needs " + cle + "=";
                return false;
            }
            continue;
        }
        CTraceParTlcodValeur valeur(d.chap, a.O(cle));
        if (a.A(cleLib)) {
            CTraceObjetPhrase lib;
            if (!Phrase(a.O(cleLib), lib, d.e))
                return false;
            valeur.SetLibelleR(lib);
        }
        if (ancien)
            param.SetAncienneValeurR(valeur);
        else
            param.SetNouvelleValeurR(valeur);
    }
    d.Item<CTraceTelecodManuel>().AddParametreR(param);
    return true;
}

// Runs every check before AddMesure, since a measure added too early would stay in the item after
// the line was refused.
bool Mesure(LigneDetail& d) {
    const Args& a = d.a;
    CTraceObjetPhrase p;
    if (!Compter(a, 3, 3, d.e) || !Phrase(a.pos[0], p, d.e))
        return d.Echec();
    // SetBornes takes both bounds in one call, so a line that gives only one of them is refused
    // rather than completed with a made-up value.
    if (a.A("min") != a.A("max")) {
        d.e = "min= and max= go together";
        return false;
    }
    if (a.A("conforme") && a.O("conforme") != "0" && a.O("conforme") != "1") {
        d.e = "conforme= takes 0 or 1";
        return false;
    }
    // The telecoding keys come through the shared key set and mean nothing to a measure, so they
    // are refused instead of being dropped silently.
    for (const char* cle : {"ancien", "ancienlib", "nouveau", "nouveaulib"})
        if (a.A(cle)) {
            d.e = "'mesure' takes min=, max=, conforme=";
            return false;
        }
    auto& m = d.Item<CItemMpm>();
    // The index returned here ties the bounds and the conformity to the measure just added,
    // whatever number of measures came before.
    const unsigned i = m.AddMesure(p, a.pos[1], a.pos[2]);
    if (a.A("min"))
        m.SetBornes(i, a.O("min"), a.O("max"));
    if (a.A("conforme"))
        m.SetConforme(i, a.O("conforme") == "1");
    return true;
}

// "valeur", "bornes", "conforme": a line of the measure, then p_attendus - 1
// words; the index of the line, or -1.
long long LigneMesure(LigneDetail& d, std::size_t p_attendus) {
    auto& m = d.Item<CItemMpm>();
    // Must come first: with no measure the range below would run from 0 to -1 and the error would
    // make no sense to the reader.
    if (m.GetNbrMesures() == 0) {
        d.e = "the measure has no line yet (give a 'mesure' line first)";
        return -1;
    }
    long long n = 0;
    if (!d.Nombre(p_attendus, p_attendus))
        return -1;
    // Lines count from 0: with three measures, 0 to 2 are accepted and 3 is refused. Callers can
    // then narrow the result to unsigned, once they have ruled out -1.
    if (!NombreDe(d.a.pos[0], "line", 0, static_cast<long long>(m.GetNbrMesures()) - 1, n, d.e)) {
        d.Echec();
        return -1;
    }
    return n;
}

// One row per detail, found by TrouverDetail. The order of the rows is also the order in which
// UsagesDetails lists them in error messages.
const RegleDetail kDetails[] = {
    {"calculateur", "comdiag", "comdiag", Cles::Generales,
     [](LigneDetail& d) {
         if (!d.Nombre(0, 0))
             return false;
         d.Item<CTraceItemCalculateur>().SetComDiag();
         return true;
     }},
    {"calculateur", "systeme", "systeme FAMILY [LABEL]", Cles::Aucune,
     [](LigneDetail& d) { return PoserSysteme(d, &CTraceItemCalculateur::SetSystemeR); }},
    {"calculateur", "defaut", kUsageDefaut, Cles::DuDefaut,
     [](LigneDetail& d) { return AjouterDefaut(d, &CTraceItemCalculateur::AddDefautsP); }},
    {"gestcomp", "numcomp", "numcomp TEXT", Cles::Generales,
     [](LigneDetail& d) { return PoserTexte(d, &CTraceItemGestComp::SetNumComplementaire); }},
    {"gestcomp", "version", "version TEXT", Cles::Generales,
     [](LigneDetail& d) { return PoserTexte(d, &CTraceItemGestComp::SetVersion); }},
    {"gestcomp", "systeme", "systeme FAMILY [LABEL]", Cles::Aucune,
     [](LigneDetail& d) { return PoserSysteme(d, &CTraceItemGestComp::SetSysteme); }},
    {"effacement", "systeme", "systeme FAMILY [LABEL]", Cles::Aucune,
     [](LigneDetail& d) { return PoserSysteme(d, &CItemEffaceDefaut::SetSysteme); }},
    {"effacement", "res", "res RESULT", Cles::Generales,
     [](LigneDetail& d) {
         return PoserResultat(d, kResEffacement, &CItemEffaceDefaut::SetNotification);
     }},
    {"jdd", "systeme", "systeme FAMILY [LABEL]", Cles::Aucune,
     [](LigneDetail& d) { return PoserSysteme(d, &CItemJdd::SetSystemeR); }},
    {"jdd", "donnee", "donnee LABEL VALUE UNIT", Cles::Generales,
     [](LigneDetail& d) {
         CTraceObjetPhrase p;
         if (!d.Nombre(3, 3))
             return false;
         if (!Phrase(d.a.pos[0], p, d.e))
             return d.Echec();
         d.Item<CItemJdd>().AddDonnee(p, d.a.pos[1], d.a.pos[2]);
         return true;
     }},
    {"jdd", "defaut", kUsageDefaut, Cles::DuDefaut,
     [](LigneDetail& d) { return AjouterDefaut(d, &CItemJdd::AddDefautP); }},
    {"mpm", "mesure", "mesure LABEL VALUE UNIT [min=A] [max=B] [conforme=0|1]", Cles::Generales,
     Mesure},
    {"mpm", "valeur", "valeur LINE VALUE", Cles::Generales,
     [](LigneDetail& d) {
         // Two words in all: the line and its new value. The row for 'bornes' asks for three, the
         // line and both bounds.
         const long long i = LigneMesure(d, 2);
         if (i < 0)
             return false;
         d.Item<CItemMpm>().SetValeur(static_cast<unsigned>(i), d.a.pos[1]);
         return true;
     }},
    {"mpm", "bornes", "bornes LINE MIN MAX", Cles::Generales,
     [](LigneDetail& d) {
         const long long i = LigneMesure(d, 3);
         if (i < 0)
             return false;
         d.Item<CItemMpm>().SetBornes(static_cast<unsigned>(i), d.a.pos[1], d.a.pos[2]);
         return true;
     }},
    {"mpm", "conforme", "conforme LINE 0|1", Cles::Generales,
     [](LigneDetail& d) {
         const long long i = LigneMesure(d, 2);
         if (i < 0)
             return false;
         // The line number was checked first, so a line with both words wrong reports the number.
         if (d.a.pos[1] != "0" && d.a.pos[1] != "1") {
             d.e = "conforme takes 0 or 1";
             return false;
         }
         d.Item<CItemMpm>().SetConforme(static_cast<unsigned>(i), d.a.pos[1] == "1");
         return true;
     }},
    {"mpm", "ecriture", "ecriture oui|non", Cles::Generales,
     [](LigneDetail& d) {
         const Mots& v = d.a.pos;
         // Compter must run before v[0] is read, since it proves that the word exists. Whatever
         // check fails, the usage replaces its message.
         if (!d.SansOptions() || !Compter(d.a, 1, 1, d.e) || (v[0] != "oui" && v[0] != "non")) {
             d.e = d.usage;
             return false;
         }
         d.Item<CItemMpm>().SetEcritureFichier(v[0] == "oui");
         return true;
     }},
    {"tlch tlchulp", "systeme", "systeme FAMILY [LABEL]", Cles::Aucune,
     [](LigneDetail& d) { return PoserSysteme(d, &CTraceItemTlchFSAVE::SetSystemeR); }},
    {"tlch tlchulp", "version", "version VERSION", Cles::Generales,
     [](LigneDetail& d) { return PoserTexte(d, &CTraceItemTlchFSAVE::SetVersion); }},
    {"tlch tlchulp", "versionprec", "versionprec VERSION", Cles::Generales,
     [](LigneDetail& d) { return PoserTexte(d, &CTraceItemTlchFSAVE::SetVersionPrecedente); }},
    {"tlch tlchulp", "res", "res RESULT", Cles::Generales,
     [](LigneDetail& d) {
         return PoserResultat(d, kResTelechargement, &CTraceItemTlchFSAVE::SetNotification);
     }},
    {"tlchulp", "ulp", "ulp FILE VERSION RESULT", Cles::Generales,
     [](LigneDetail& d) {
         // The result word is checked before AddUlp, so an unknown result adds nothing to the
         // item.
         CTraceItemTlchFSAVE::E_TLCH_RESULT r{};
         if (!d.Nombre(3, 3) || !ResultatDe(d.a.pos[2], kResTelechargement, r, d.e))
             return false;
         d.Item<CTraceItemTlchFSAVEUlp>().AddUlp(d.a.pos[0], d.a.pos[1], r);
         return true;
     }},
    {"telecodage", "systeme", "systeme FAMILY [LABEL]", Cles::Aucune,
     [](LigneDetail& d) { return PoserSysteme(d, &CTraceTelecodManuel::SetSystemeR); }},
    {"telecodage", "res", "res RESULT", Cles::Generales,
     [](LigneDetail& d) {
         return PoserResultat(d, kResTelecodage, &CTraceTelecodManuel::SetNotification);
     }},
    {"telecodage", "parametre",
     "parametre CODE LABEL [ancien=V] [ancienlib=LABEL] [nouveau=V] [nouveaulib=LABEL]",
     Cles::Generales, Parametre},
    {"arbre", "conclusion", "conclusion LABEL", Cles::Generales,
     [](LigneDetail& d) { return PoserPhrase(d, &CTraceItemArbre::SetConclusionR); }},
    {"arbre", "version", "version V", Cles::Generales,
     [](LigneDetail& d) { return PoserTexte(d, &CTraceItemArbre::SetVersion); }},
    {"arbre", "res", "res RESULT", Cles::Generales,
     [](LigneDetail& d) { return PoserResultat(d, kResArbre, &CTraceItemArbre::SetResultat); }},
    {"listearbre", "choix", "choix LABEL", Cles::Generales,
     [](LigneDetail& d) { return PoserPhrase(d, &CTraceItemListeArbre::AddChoix); }},
    {"listearbre", "retenu", "retenu N", Cles::Generales,
     [](LigneDetail& d) {
         auto& l = d.Item<CTraceItemListeArbre>();
         if (!d.Nombre(1, 1))
             return false;
         // Without this check the accepted range would be 1 to 0, which no number meets.
         if (l.GetNbrChoix() == 0) {
             d.e = "the list has no choice yet (give 'choix' lines first)";
             return false;
         }
         long long n = 0;
         // Choices count from 1, unlike the lines of a measure: after two 'choix' lines, 1 and 2
         // are accepted and 0 is refused.
         if (!NombreDe(d.a.pos[0], "choice", 1, l.GetNbrChoix(), n, d.e))
             return false;
         l.SetChoixRetenu(static_cast<unsigned>(n));
         return true;
     }},
    {"celarbre", "question", "question LABEL", Cles::Generales,
     [](LigneDetail& d) { return PoserPhrase(d, &CTraceItemCelArbre::SetQuestionR); }},
    {"celarbre", "reponse", "reponse LABEL", Cles::Generales,
     [](LigneDetail& d) { return PoserPhrase(d, &CTraceItemCelArbre::SetReponseR); }},
    {"celarbre", "commentaire", "commentaire LABEL", Cles::Generales,
     [](LigneDetail& d) { return PoserPhrase(d, &CTraceItemCelArbre::SetCommentaireR); }},
    {"celarbre", "num", "num N", Cles::Generales,
     [](LigneDetail& d) {
         long long n = 0;
         // The upper bound is the largest 32-bit unsigned value, so the cast below loses nothing
         // where unsigned has 32 bits.
         if (!d.Nombre(1, 1) || !NombreDe(d.a.pos[0], "step number", 0, 0xFFFFFFFFLL, n, d.e))
             return false;
         d.Item<CTraceItemCelArbre>().SetNumero(static_cast<unsigned>(n));
         return true;
     }},
};

// p_nom is one of the blank-separated words of p_liste.
bool Parmi(const char* p_liste, const std::string& p_nom) {
    // Splits into words instead of searching for a substring: "tlch" would otherwise be found in a
    // row meant for "tlchulp" alone.
    std::istringstream mots(p_liste);
    std::string m;
    while (mots >> m)
        if (m == p_nom)
            return true;
    return false;
}

// Both the item and the detail word must fit, because the same detail word, such as 'systeme' or
// 'res', has a row for several items. Returns null when there is none.
const RegleDetail* TrouverDetail(const std::string& p_item, const std::string& p_nom) {
    for (const RegleDetail& d : kDetails)
        if (p_nom == d.nom && Parmi(d.items, p_item))
            return &d;
    return nullptr;
}

// ----------------------------------------------------------- fault details

constexpr const char* kUsageContexte =
    "contexte app|disp GROUP KM [batterie=V] [sev=N] [vitesse=V] [teau=V] [text=V] [regime=V] | "
    "contexte app|disp liste KM LABEL VALUE...";

// Reads two forms that share their first three words: app or disp, then a group letter or 'liste',
// then the distance. SetContext is called only after the whole line has been checked.
bool Contexte(CTraceItemDefaut& p_defaut, const Mots& p_mots, std::string& e) {
    Args a;
    if (!Analyser(p_mots, {"batterie", "sev", "vitesse", "teau", "text", "regime"}, {}, a, e))
        return false;
    // The size test comes first, so that pos[0] to pos[2] can be read here and below without
    // another check.
    if (a.pos.size() < 3 || (a.pos[0] != "app" && a.pos[0] != "disp")) {
        e = std::string(a.pos.size() < 3 ? "missing argument" : "say app or disp") + ": " +
            kUsageContexte;
        return false;
    }
    const bool apparition = a.pos[0] == "app";
    long long km = 0;
    if (!NombreDe(a.pos[2], "km", 0, 0xFFFFFFFFLL, km, e))
        return false;
    if (a.pos[1] == "liste") {
        // Three leading words plus pairs always make an odd count: "app liste 1200 L1 V1 L2 V2"
        // has seven and passes, while dropping V2 leaves six and fails. Three words alone give an
        // empty list.
        if (!a.opt.empty() || a.pos.size() % 2 != 1) {
            e = std::string(a.opt.empty() ? "labels and values go in pairs"
                                          : "a list context takes no option") +
                ": " + kUsageContexte;
            return false;
        }
        StringVector libelles, valeurs;
        // Labels sit at 3, 5 and so on, each followed by its value. The two vectors are filled
        // together, so the same index gives a label and its value.
        for (std::size_t i = 3; i + 1 < a.pos.size(); i += 2) {
            libelles.push_back(a.pos[i]);
            valeurs.push_back(a.pos[i + 1]);
        }
        p_defaut.SetContext(apparition, static_cast<unsigned long>(km), libelles, valeurs);
        return true;
    }
    // The length is tested before the letter is read, so an empty word or "AB" is refused like a
    // letter outside A to F.
    if (a.pos.size() != 3 || a.pos[1].size() != 1 || a.pos[1][0] < 'A' || a.pos[1][0] > 'F') {
        e = a.pos.size() != 3 ? std::string("too many arguments: ") + kUsageContexte
                              : "group '" + a.pos[1] + "' is not one of A to F";
        return false;
    }
    // The values keep the order of noms, so both arrays must change together. An option that is
    // absent leaves its 0, which the fault receives like a given value.
    float valeurs[5] = {0, 0, 0, 0, 0}; // batterie vitesse teau text regime
    const char* noms[5] = {"batterie", "vitesse", "teau", "text", "regime"};
    for (int i = 0; i < 5; ++i)
        if (a.A(noms[i]) && !Reel(a.O(noms[i]), valeurs[i])) {
            e = std::string(noms[i]) + "= '" + a.O(noms[i]) + "' is not a number";
            return false;
        }
    long long sev = 0;
    // The range is that of an unsigned char, so the cast in the call below keeps the value.
    if (a.A("sev") && !NombreDe(a.O("sev"), "sev", 0, 255, sev, e))
        return false;
    // The argument order is not that of the array: sev goes between the first value and the other
    // four.
    p_defaut.SetContext(apparition, a.pos[1][0], static_cast<unsigned long>(km), valeurs[0],
                        static_cast<unsigned char>(sev), valeurs[1], valeurs[2], valeurs[3],
                        valeurs[4]);
    return true;
}

// A label of the fault.
template <void (CTraceItemDefaut::*Poser)(const CTraceObjetPhrase&)>
bool LibelleDefaut(CTraceItemDefaut& p_defaut, const Mots& p_mots, std::string& e) {
    Args a;
    CTraceObjetPhrase p;
    if (!Analyser(p_mots, {}, {}, a, e))
        return false;
    // The comma operator adds the usage to the reason and then returns false, so a bare 'lib'
    // gives "missing argument: lib LABEL".
    if (!Compter(a, 1, 1, e) || !Phrase(a.pos[0], p, e))
        return e += ": " + p_mots[0] + " LABEL", false;
    (p_defaut.*Poser)(p);
    return true;
}

// A flag of the fault.
template <void (CTraceItemDefaut::*Poser)()>
bool DrapeauDefaut(CTraceItemDefaut& p_defaut, const Mots& p_mots, std::string& e) {
    Args a;
    if (!Analyser(p_mots, {}, {}, a, e))
        return false;
    // Replaces the text from Compter, whose "too many arguments" would suggest that some argument
    // is allowed.
    if (!Compter(a, 0, 0, e))
        return e = "'" + p_mots[0] + "' takes no argument", false;
    (p_defaut.*Poser)();
    return true;
}

bool VariableDefaut(CTraceItemDefaut& p_defaut, const Mots& p_mots, std::string& e) {
    Args a;
    if (!Analyser(p_mots, {}, {}, a, e))
        return false;
    if (!Compter(a, 3, 3, e))
        return e += ": va LABEL VALUE UNIT", false;
    // AddVA takes a vector, so the single variable of the line is wrapped in one.
    VecteurDynamique<VariableAssociee> vas;
    vas.push_back(VariableAssociee(a.pos[0], a.pos[1], a.pos[2]));
    p_defaut.AddVA(vas);
    return true;
}

// The detail lines of a fault, on the fault item or on the last fault of an
// ECU or a data set.
const struct {
    const char* nom;
    const char* usage;
    // The setters are template arguments of the handlers, not call arguments, so that every row
    // fits this one signature.
    bool (*faire)(CTraceItemDefaut&, const Mots&, std::string&);
} kDetailsDefaut[] = {
    {"lib", "lib LABEL", LibelleDefaut<&CTraceItemDefaut::SetLibelleDefautR>},
    {"carac", "carac LABEL", LibelleDefaut<&CTraceItemDefaut::SetLibelleCaracterisationR>},
    {"faux", "faux", DrapeauDefaut<&CTraceItemDefaut::SetFauxDefaut>},
    {"distant", "distant", DrapeauDefaut<&CTraceItemDefaut::NotifierDefautDistant>},
    {"fugitif", "fugitif", DrapeauDefaut<&CTraceItemDefaut::NotifierDefautFugitif>},
    {"diag", "diag", DrapeauDefaut<&CTraceItemDefaut::NotifierDefautSesionDiag>},
    {"va", "va LABEL VALUE UNIT", VariableDefaut},
    {"contexte", "contexte app|disp GROUP KM [values] | contexte app|disp liste KM LABEL VALUE...",
     Contexte},
};

} // namespace

// Lists the usages in the order JouerDetail looks for them, fault words first when the item is
// itself a fault.
std::string UsagesDetails(const std::string& p_item, Defauts p_defauts) {
    std::string t;
    const auto ajouter = [&t](const char* p_usage) {
        t += (t.empty() ? "" : " | ") + std::string(p_usage);
    };
    if (p_defauts == Defauts::Item)
        for (const auto& d : kDetailsDefaut)
            ajouter(d.usage);
    for (const RegleDetail& d : kDetails)
        if (Parmi(d.items, p_item))
            ajouter(d.usage);
    // Only a short mention, because these words are refused until a 'defaut' line has opened a
    // fault.
    if (p_defauts == Defauts::DernierDefaut)
        t += " + fault details";
    return t;
}

// Needs at least one word in p_mots and an item in the block, since both are read without a check.
bool JouerDetail(Scenario::Bloc& b, Defauts p_defauts, const Mots& p_mots, std::string& e) {
    const std::string& c = p_mots[0];
    const std::string& k = b.commande;
    for (const auto& d : kDetailsDefaut) {
        if (c != d.nom)
            continue;
        // The fault handlers parse the raw words themselves, with their own keys. A fault word
        // therefore never reaches the item's table while a fault is open.
        if (b.defaut)
            return d.faire(*b.defaut, p_mots, e);
        if (p_defauts == Defauts::DernierDefaut) {
            e = "'" + c + "' details a fault: give a 'defaut' line first";
            return false;
        }
    }

    const RegleDetail* detail = TrouverDetail(k, c);
    LigneDetail ligne{b, *b.item, b.item->GetIdChapitre(), c, {}, e, detail ? detail->usage : ""};
    // An unknown detail is still parsed, with the general keys, so a malformed option is reported
    // before the unknown word.
    const Cles cles = detail ? detail->cles : Cles::Generales;
    const bool lu =
        cles == Cles::Aucune ? Analyser(p_mots, {}, {}, ligne.a, e)
        : cles == Cles::DuDefaut
            ? Analyser(p_mots, kOptionsDefaut, kDrapeauxDefaut, ligne.a, e)
            : Analyser(p_mots,
                       {"min", "max", "conforme", "ancien", "ancienlib", "nouveau", "nouveaulib"},
                       {}, ligne.a, e);
    if (!lu)
        return false;
    if (detail)
        return detail->faire(ligne);
    e = "unknown detail '" + c + "' for '" + k + "'";
    // For an item with no details and no fault, the list is empty and the message ends with "(it
    // takes none)".
    const std::string details = UsagesDetails(k, p_defauts);
    e += details.empty() ? std::string(" (it takes none)") : " (details: " + details + ")";
    return false;
}

} // namespace hote
