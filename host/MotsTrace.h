#pragma once

#include "Mots.h"

#include <SpyOrvex.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The words of the trace lines of a scenario, as the items and their details
// read them: labels, chapters, numbers, results, systems and faults. Each
// reader sets p_erreur, a reason a user reads, when the word is refused.
namespace hote {

using Chapitre = CTraceItem::E_ID_CHAPITRE;

// A label: "@P123-VELZEN", "$P..." or "@T..." is an encoded phrase,
// "dico:CODE:NUMDICO" a numbered dictionary phrase, "libre:TEXT" or any other
// word a free text in the current language.
bool Phrase(const std::string& p_mot, CTraceObjetPhrase& p_phrase, std::string& p_erreur);
bool ChapitreDe(const std::string& p_mot, Chapitre& p_chapitre, std::string& p_erreur);
// A whole number within [p_min, p_max]; p_quoi names it in the reason.
bool NombreDe(const std::string& p_mot, const char* p_quoi, long long p_min, long long p_max,
              long long& p_valeur, std::string& p_erreur);
// Between p_min and p_max positional words.
bool Compter(const Args& p_args, std::size_t p_min, std::size_t p_max, std::string& p_erreur);

// A result word of an item and the value it stands for.
template <class E> struct Resultat {
    const char* nom;
    E valeur;
};

// The value of the result word p_mot; the reason names the words of the table.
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

inline const Resultat<CItemEffaceDefaut::E_EFF_RESULT> kResEffacement[] = {
    {"OK", CItemEffaceDefaut::EFF_OK},
    {"NOK", CItemEffaceDefaut::EFF_NOK},
    {"PARTIEL", CItemEffaceDefaut::EFF_PARTIEL},
    {"ANNUL_APPLIC", CItemEffaceDefaut::EFF_ANNUL_APPLIC},
};
inline const Resultat<CTraceItemTlchFSAVE::E_TLCH_RESULT> kResTelechargement[] = {
    {"OK", CTraceItemTlchFSAVE::TLCH_OK},
    {"NOK", CTraceItemTlchFSAVE::TLCH_NOK},
    {"ANNUL", CTraceItemTlchFSAVE::TLCH_ANNUL},
};
inline const Resultat<CTraceTelecodManuel::E_TLCOD_RESULT> kResTelecodage[] = {
    {"OK", CTraceTelecodManuel::TLCOD_OK},
    {"NOK", CTraceTelecodManuel::TLCOD_NOK},
    {"ANNUL", CTraceTelecodManuel::TLCOD_ANNUL},
};
inline const Resultat<CTraceItemArbre::E_ARBRE_RESULT> kResArbre[] = {
    {"RESOLU", CTraceItemArbre::ARBRE_RESOLU},
    {"NON_RESOLU", CTraceItemArbre::ARBRE_NON_RESOLU},
    {"ABANDON", CTraceItemArbre::ARBRE_ABANDON},
};

// "systeme FAMILY [LABEL]" from p_pos[p_debut]: without a label, the library
// looks it up from the family table.
std::unique_ptr<CTraceItemSys> Systeme(Chapitre p_chapitre, const std::vector<std::string>& p_pos,
                                       std::size_t p_debut, std::string& p_erreur);

inline constexpr std::initializer_list<const char*> kOptionsDefaut = {"pcode", "lib", "carac"};
inline constexpr std::initializer_list<const char*> kDrapeauxDefaut = {"faux", "distant", "fugitif",
                                                                       "diag"};
inline constexpr const char* kUsageDefaut =
    "defaut CODE [pcode=P] [lib=LABEL] [carac=LABEL] [faux] [distant] [fugitif] [diag]";
inline constexpr const char* kUsageItemDefaut =
    "defaut CHAPTER CODE [pcode=P] [lib=LABEL] [carac=LABEL] "
    "[faux] [distant] [fugitif] [diag]";

// Checks a fault line (its code at p_args.pos[p_debut], its options and
// flags) and builds the fault.
std::unique_ptr<CTraceItemDefaut> Defaut(Chapitre p_chapitre, const Args& p_args,
                                         std::size_t p_debut, std::string& p_erreur);

} // namespace hote
