/*
 * Holds the current language of the process and answers what depends on it: dictionary code, text
 * direction and alignment. SetLangueCourante resolves a name or ISO code through
 * MiradoLangue::Trouver and stores the result in the single object returned by gObj, which starts
 * in French. The m_aLangue flag tells whether m_langue counts, so the getters test it first. The
 * dictionary store reads its language from here at each lookup, so a change takes effect without
 * reloading anything.
 */
#include "phrases/Langue.h"

#include <cctype>

#include "debug/DebugStream.h"
#include "os/Majuscules.h"
#include "phrases/Dictionnaires.h"

namespace {

struct LangueConnue {
    const char* code;
    const char* iso;
    bool droiteGauche;
};

// Host language names and their ISO codes. The dictionaries shipped cover
// French and English; a language without dictionaries reads the English ones.
const LangueConnue kLangues[] = {
    {"FRANCAIS", "FR", false},    {"ANGLAIS", "GB", false},  {"ALLEMAND", "DE", false},
    {"ESPAGNOL", "ES", false},    {"ITALIEN", "IT", false},  {"PORTUGAIS", "PT", false},
    {"NEERLANDAIS", "NL", false}, {"POLONAIS", "PL", false}, {"TCHEQUE", "CZ", false},
    {"SUEDOIS", "SE", false},     {"DANOIS", "DK", false},   {"FINNOIS", "FI", false},
    {"NORVEGIEN", "NO", false},   {"GREC", "GR", false},     {"TURC", "TR", false},
    {"RUSSE", "RU", false},       {"HONGROIS", "HU", false}, {"ROUMAIN", "RO", false},
    {"SLOVAQUE", "SK", false},    {"SLOVENE", "SI", false},  {"CROATE", "HR", false},
    {"BRESILIEN", "BR", false},   {"JAPONAIS", "JP", false}, {"CHINOIS", "CN", false},
    {"COREEN", "KR", false},      {"ARABE", "AR", true},     {"HEBREU", "HE", true},
};

} // namespace

MiradoLangue::MiradoLangue(std::string p_code, std::string p_iso, bool p_droiteGauche)
    : m_code(std::move(p_code)), m_iso(std::move(p_iso)), m_droiteGauche(p_droiteGauche) {}

// Matches the host name or the ISO code in any case, with "EN" as another spelling of "GB". No
// match gives an object with empty codes, and SetLangueCourante relies on the empty ISO code to
// detect it.
MiradoLangue MiradoLangue::Trouver(const std::string& p_codeOuIso) {
    const std::string u = os::Majuscules(p_codeOuIso);
    for (const LangueConnue& l : kLangues) {
        if (u == l.code || u == l.iso || (u == "EN" && std::string(l.iso) == "GB"))
            return MiradoLangue(l.code, l.iso, l.droiteGauche);
    }
    return MiradoLangue("", "", false);
}

SM_GlobalExternalData::SM_GlobalExternalData()
    : m_aLangue(true), m_langue(MiradoLangue::Trouver("FR")) {}

SM_GlobalExternalData* SM_GlobalExternalData::gObj() {
    static SM_GlobalExternalData data;
    return &data;
}

const MiradoLangue* SM_GlobalExternalData::GetLangueCourante() const {
    return m_aLangue ? &m_langue : nullptr;
}

bool SM_GlobalExternalData::SetLangueCourante(const std::string& p_codeOuIso) {
    if (p_codeOuIso.empty()) {
        // m_langue keeps its former value, so it must not be read without testing m_aLangue: after
        // Hebrew, clearing the language brings back left alignment.
        m_aLangue = false;
        SPY_DEBUG << "SM_GlobalExternalData::SetLangueCourante : plus de langue courante";
        return true;
    }
    MiradoLangue l = MiradoLangue::Trouver(p_codeOuIso);
    const bool connue = !l.GetCodeIso().empty();
    if (!connue) {
        const std::string u = os::Majuscules(p_codeOuIso);
        // An unknown language is still made current, although the result is false. Up to two
        // characters serve as the ISO code: "ua" gives "UA", while "UKRAINIEN" gets an empty one,
        // which makes the dictionaries fall back to English.
        l = MiradoLangue(u, u.size() <= 2 ? u : std::string(), false);
        SPY_DEBUG << "SM_GlobalExternalData::SetLangueCourante : langue inconnue " << p_codeOuIso;
    }
    m_langue = l;
    m_aLangue = true;
    SPY_DEBUG << "SM_GlobalExternalData::SetLangueCourante : " << m_langue.GetCodeLangue() << " ("
              << m_langue.GetCodeIso() << ")";
    return connue;
}

bool SM_GlobalExternalData::IsDroiteAGauche() const {
    return m_aLangue && m_langue.IsDroiteAGauche();
}

unsigned SM_GlobalExternalData::GetAlignement() const {
    return IsDroiteAGauche() ? (SM_ALIGN_DROITE | SM_LECTURE_DROITE_GAUCHE) : SM_ALIGN_GAUCHE;
}

std::string SM_GlobalExternalData::GetIsoDictionnaires() const {
    // Having no current language reads the French files, unlike an unknown language, which ends up
    // with the English ones.
    return m_aLangue ? m_langue.GetCodeIso() : std::string("FR");
}

std::vector<std::string> SM_GlobalExternalData::LanguesDisponibles() {
    std::vector<std::string> r;
    // Each test may load that language's VELZEN file, so the first call can read many files and
    // log the absent ones; later calls use the store. The codes come out in table order.
    for (const LangueConnue& l : kLangues)
        if (dictionnaires::Disponible(l.iso, "VELZEN"))
            r.push_back(l.iso);
    return r;
}
