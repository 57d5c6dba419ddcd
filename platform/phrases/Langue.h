#pragma once

#include <string>
#include <vector>

#include "SpyOrvexExport.h"

// A language of the sentence library: the host's name for it (the code the
// host and the XML library speak), its ISO code (which picks the dictionary
// files) and its reading direction.
class SPYORVEX_API MiradoLangue {
public:
    MiradoLangue(std::string p_code, std::string p_iso, bool p_droiteGauche);

    // The host's language code, for example "FRANCAIS".
    const std::string& GetCodeLangue() const { return m_code; }
    // Two letters, upper case, for example "FR" or "GB".
    const std::string& GetCodeIso() const { return m_iso; }
    bool IsDroiteAGauche() const { return m_droiteGauche; }

    // Finds a known language by host name or ISO code (any case); the
    // result's fields are empty when the language is unknown.
    static MiradoLangue Trouver(const std::string& p_codeOuIso);

private:
    std::string m_code;
    std::string m_iso;
    bool m_droiteGauche;
};

// Text alignment flags of the sentence library (same values as the
// system's text drawing flags).
enum : unsigned {
    SM_ALIGN_GAUCHE = 0x0000,
    SM_ALIGN_DROITE = 0x0002,
    SM_LECTURE_DROITE_GAUCHE = 0x20000,
};

// The sentence library's process-wide data: the current language, set by
// the host. French until the host says otherwise.
class SPYORVEX_API SM_GlobalExternalData {
public:
    static SM_GlobalExternalData* gObj();

    // The current language; null when the host cleared it.
    const MiradoLangue* GetLangueCourante() const;
    // Takes a host name ("ANGLAIS") or an ISO code ("GB"). An unknown
    // language is kept with its code (its phrases then show as missing);
    // an empty text clears the current language. False when unknown.
    bool SetLangueCourante(const std::string& p_codeOuIso);

    // Reading-direction flag: set for right-to-left languages.
    bool IsDroiteAGauche() const;
    // Alignment flags matching the reading direction.
    unsigned GetAlignement() const;

    // ISO code of the dictionaries in use: the current language's, French
    // when there is none.
    std::string GetIsoDictionnaires() const;

    // The ISO codes of the known languages whose main dictionary is
    // installed (the shipped data or the base directory's dico/), in the
    // order of the language table: "FR", "GB" as shipped.
    static std::vector<std::string> LanguesDisponibles();

private:
    SM_GlobalExternalData();
    bool m_aLangue;
    MiradoLangue m_langue;
};
