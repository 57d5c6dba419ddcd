/*
 * Turns scenario words into the objects and values that the trace items take: phrases, chapters,
 * bounded numbers, systems and faults. Each function reports failure through its return value,
 * false or null, and puts the reason in p_erreur. Defaut relies on OptionsDefaut for the options,
 * which in turn reads its labels with Phrase.
 */
#include "MotsTrace.h"

#include <limits>

namespace hote {

namespace {

// The options and flags of a fault line, on an existing fault.
bool OptionsDefaut(CTraceItemDefaut& p_defaut, const Args& p_args, std::string& p_erreur) {
    // Options are applied as they are read, so a bad label can leave the fault half set. Defaut
    // then destroys it, and no caller sees it.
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

} // namespace

// The prefix decides the form, tested in this order: '@' or '$', then "dico:", then free text. An
// empty word is valid and gives an empty free text.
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
        // "dico:12:3" gives code 12 and dictionary 3. "dico:12:3:4" fails because "3:4" is not a
        // whole number, and the int limits keep the casts below exact.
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
    // The "libre:" prefix lets a free text begin like another form: "libre:@x" gives the text
    // "@x".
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
    // p_quoi names the value in the message, as in "line '7' is not a number from 0 to 2".
    if (Nombre(p_mot, p_min, p_max, p_valeur))
        return true;
    p_erreur = std::string(p_quoi) + " '" + p_mot + "' is not a number from " +
               std::to_string(p_min) + " to " + std::to_string(p_max);
    return false;
}
bool Compter(const Args& p_args, std::size_t p_min, std::size_t p_max, std::string& p_erreur) {
    if (p_args.pos.size() >= p_min && p_args.pos.size() <= p_max)
        return true;
    p_erreur = p_args.pos.size() < p_min ? "missing argument" : "too many arguments";
    return false;
}
std::unique_ptr<CTraceItemSys> Systeme(Chapitre p_chapitre, const std::vector<std::string>& p_pos,
                                       std::size_t p_debut, std::string& p_erreur) {
    // From p_debut on there must be one word, the family, or two, the family and its label.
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
std::unique_ptr<CTraceItemDefaut> Defaut(Chapitre p_chapitre, const Args& p_args,
                                         std::size_t p_debut, std::string& p_erreur) {
    // Only the fault code is positional: in "defaut P1 moteur" the extra word is named in the
    // error, with a hint to use lib= or carac=.
    if (p_args.pos.size() != p_debut + 1) {
        p_erreur = p_args.pos.size() < p_debut + 1 ? "missing fault code"
                                                   : "unexpected word '" + p_args.pos.back() +
                                                         "' (labels go in lib= or carac=)";
        return nullptr;
    }
    auto d = std::make_unique<CTraceItemDefaut>(p_chapitre, p_args.pos[p_debut], "");
    // Returning null here also frees the fault, which d still owns.
    if (!OptionsDefaut(*d, p_args, p_erreur))
        return nullptr;
    return d;
}

} // namespace hote
