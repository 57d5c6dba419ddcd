// The reading of a saved trace or report that the sync ships and the history
// lists, on random bytes. Checks that it never crashes, that a refused file
// says why, and that a trace it reads gives the same fields when read again
// (the stream reader keeps no state between files).
//
// Input: a kind byte (bit 0: a report, else a trace), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "partage/Fiche.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_taille) {
    if (p_taille < 1)
        return 0;
    const bool rapport = p_data[0] & 1;
    const std::string_view octets(reinterpret_cast<const char*>(p_data + 1), p_taille - 1);
    const std::string nom = rapport ? "20261226_0930_1PA1_VF7BBBBBBBBBBBBB2.pvn"
                                    : "20261226091500&VF3AAAAAAAAAAAAA1&3008.xml";
    partage::Fiche a, b;
    std::string erreur;
    if (!partage::LireFiche(nom, octets, a, erreur)) {
        if (erreur.empty())
            std::abort();
        return 0;
    }
    if (!partage::LireFiche(nom, octets, b, erreur) || a.vin != b.vin || a.titre != b.titre ||
        a.client != b.client || a.defauts.size() != b.defauts.size())
        std::abort();
    for (std::size_t i = 0; i < a.defauts.size(); ++i)
        if (a.defauts[i].code != b.defauts[i].code || a.defauts[i].efface != b.defauts[i].efface)
            std::abort();
    return 0;
}
