#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "SpyOrvexExport.h"
#include "outils/StringVector.h"

// ISO 3166 two-letter country codes to the numbers of the phrases of the
// main dictionary that name the countries.
class SPYORVEX_API TraductionPays {
public:
    virtual ~TraductionPays();

    // Fills the table on the first call; later calls do nothing.
    static void InitMap();
    // Phrase number of the code, compared without regard to case; -1 when
    // the code is not in the table ("ZZ" stands for any other country).
    static int32_t IsoToThesau(const std::string& iso);
    // Number of countries in the table (0 before InitMap).
    static std::size_t NbPays() { return m_CodeISO.size(); }

private:
    static bool m_init;
    static StringVector m_CodeISO;
    static std::vector<uint32_t> m_CodeThesau;
};
