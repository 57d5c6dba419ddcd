/*
 * Sorts raw parameter values into six fixed slots by testing their shape. The parameters and the
 * control unit's name are static, shared by all instances, while the recognised list belongs to
 * each object. ReconnaissanceParamIdent runs the rules of RECHERCHES in order over a copy of the
 * parameters and removes each value it takes. GetParamIdentReconnus returns the result of the last
 * run, so recognition must be run again after SetParamIdent.
 */
#include "commun/C_ApplVeh.h"

#include <cstddef>

#include "debug/DebugStream.h"

ListeParametresIHM C_ApplVeh::m_paramIdent;
std::string C_ApplVeh::m_nomCalc;

namespace {

bool EstChiffre(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Alphabetic characters of the Windows-1252 code page, accented ones included.
bool EstLettre(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    switch (c) {
    case 0x83: // f with hook
    case 0x8A: // S caron
    case 0x8C: // OE
    case 0x8E: // Z caron
    case 0x9A: // s caron
    case 0x9C: // oe
    case 0x9E: // z caron
    case 0x9F: // Y diaeresis
    case 0xAA: // feminine ordinal
    case 0xB5: // micro
    case 0xBA: // masculine ordinal
        return true;
    default:
        // From 0xC0 up the code page holds letters, except the multiplication sign 0xD7 and the
        // division sign 0xF7.
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

// Only digits and full stops, and exactly `attendus` digits; the scan stops
// at the first other character. With `detail`, each character examined and
// the refusal are written to it.
bool ChiffresEtPoints(const std::string& valeur, int attendus, std::string* detail) {
    int chiffres = 0;
    for (unsigned char c : valeur) {
        if (detail)
            detail->append("***").append(1, static_cast<char>(c)).append(" ");
        if (EstChiffre(c)) {
            ++chiffres;
        } else if (c != '.') {
            if (detail)
                detail->append("l_paramIdentTmp[l_i].m_sValeur[l_j] != '.' ");
            return false;
        }
    }
    return chiffres == attendus;
}

bool RefHard(const std::string& v, std::string*) {
    return ChiffresEtPoints(v, 10, nullptr);
}

// Characters that are neither digits nor letters are ignored. This rule runs before Vin, so a VIN
// reaches its own rule only because it holds two digits or more.
bool Fournisseur(const std::string& v, std::string*) {
    int chiffres = 0;
    int lettres = 0;
    for (unsigned char c : v) {
        chiffres += EstChiffre(c);
        lettres += EstLettre(c);
    }
    return chiffres <= 1 && lettres >= 2;
}

// Only the length and the upper-case prefix are tested, not the other characters.
bool Vin(const std::string& v, std::string*) {
    return v.size() == 17 && v.starts_with("VF");
}

bool EditionLogicielle(const std::string& v, std::string*) {
    if (v.size() > 5)
        return false;
    int chiffres = 0;
    bool separateur = false;
    for (unsigned char c : v) {
        chiffres += EstChiffre(c);
        separateur = separateur || c == '.' || c == ',';
    }
    // With at most 5 characters, this accepts "12345" or four digits and one separator, as in
    // "12.34"; "1234" alone is refused.
    return chiffres == 5 || (chiffres == 4 && separateur);
}

// The only rule that passes detail on, so the character-by-character trace appears for this search
// alone.
bool RefLogicielle(const std::string& v, std::string* detail) {
    return ChiffresEtPoints(v, 6, detail);
}

struct Recherche {
    const char* titre;
    bool (*regle)(const std::string&, std::string*);
};

// The searches run in this order: a value that fits two rules goes to the first.
constexpr Recherche RECHERCHES[C_ApplVeh::E_NB_PARAM_RECONNUS] = {
    {"Recherche de le ref VGR Hard...", RefHard},
    {"Recherche du N° complémentaire...", RefHard},
    {"Recherche du fournisseur...", Fournisseur},
    {"Recherche du code VIN...", Vin},
    {"Recherche de l'édition logicielle...", EditionLogicielle},
    {"Recherche de la référence logicielle...", RefLogicielle},
};

} // namespace

C_ApplVeh::C_ApplVeh() = default;

C_ApplVeh::~C_ApplVeh() = default;

void C_ApplVeh::SetParamIdent(const ListeParametresIHM& p_param) {
    SPY_DEBUG << "C_ApplVeh::SetParamIdent";
    m_paramIdent.clear();
    m_paramIdent = p_param;
}

ListeParametresIHM C_ApplVeh::GetParamIdent() {
    SPY_DEBUG << "C_ApplVeh::GetParamIdent";
    return m_paramIdent;
}

void C_ApplVeh::ViderParamIdent() {
    SPY_DEBUG << "C_ApplVeh::ViderParamIdent";
    m_paramIdent.clear();
}

std::string C_ApplVeh::GetNomCalc() {
    return m_nomCalc;
}

void C_ApplVeh::SetNomCalc(const std::string& p_nom) {
    m_nomCalc = p_nom;
}

StringVector C_ApplVeh::GetParamIdentReconnus() const {
    return m_paramIdentReconnus;
}

void C_ApplVeh::ReconnaissanceParamIdent() {
    // Cleared before the test, so that results of an earlier run do not survive when there are no
    // parameters.
    m_paramIdentReconnus.clear();
    if (m_paramIdent.empty()) {
        SPY_DEBUG << "C_ApplVeh::ReconnaissanceParamIdent : Aucune donnée d'identification "
                     "disponible => reconnaissance impossible";
        return;
    }
    // Values are removed during the search, so it works on a copy and the shared list stays whole
    // for the next run.
    ListeParametresIHM l_paramIdentTmp = m_paramIdent;
    for (const Recherche& recherche : RECHERCHES) {
        SPY_DEBUG << "Nb paramètres sources : " << l_paramIdentTmp.size()
                  << " - Nb paramètres reconnus : " << m_paramIdentReconnus.size();
        SPY_DEBUG << recherche.titre;
        bool trouve = false;
        for (std::size_t l_i = 0; l_i < l_paramIdentTmp.size(); ++l_i) {
            const std::string& valeur = l_paramIdentTmp[l_i].m_sValeur;
            std::string detail;
            const bool oui = recherche.regle(valeur, &detail);
            SPY_DEBUG << "    " << valeur << " : " << detail << (oui ? "OUI !" : "non");
            if (oui) {
                // valeur refers into the list, so it must be stored before the erase; the break
                // then leaves the loop before the reference is used again.
                m_paramIdentReconnus.push_back(valeur);
                l_paramIdentTmp.erase(l_paramIdentTmp.begin() + static_cast<std::ptrdiff_t>(l_i));
                trouve = true;
                break;
            }
        }
        // An empty entry holds the place: without it, a missing supplier would move the VIN from
        // index 3 to 2.
        if (!trouve)
            m_paramIdentReconnus.emplace_back();
    }
    SPY_DEBUG << "Nb paramètres sources : " << l_paramIdentTmp.size()
              << " - Nb paramètres reconnus : " << m_paramIdentReconnus.size();
}
