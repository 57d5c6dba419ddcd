/*
 * Finds a text inside another, with a plain search for left-to-right languages and a mark-skipping
 * scan for the others; the current language decides at each call.
 */
#include "phrases/StrBidi.h"

#include "phrases/Langue.h"

std::string::size_type StrBidi::Find_bidi(const std::string& p_texte, const std::string& p_motif,
                                          std::string::size_type p_depuis) {
    if (p_motif.empty() || p_depuis >= p_texte.size())
        return std::string::npos;
    if (!SM_GlobalExternalData::gObj()->IsDroiteAGauche())
        return p_texte.find(p_motif, p_depuis);
    // Right to left: match across the direction marks a text may carry.
    auto marque = [](char c) { return c == '\xFD' || c == '\xFE'; };
    for (std::string::size_type i = p_depuis; i < p_texte.size(); ++i) {
        if (marque(p_texte[i]))
            continue;
        // t and m advance apart: for the motif "AB" in "A", 0xFD, "B", t reaches 3 while m reaches
        // 2. The returned i still counts the marks before it.
        std::string::size_type t = i, m = 0;
        while (t < p_texte.size() && m < p_motif.size()) {
            if (marque(p_texte[t]) && !marque(p_motif[m])) {
                ++t;
                continue;
            }
            if (p_texte[t] != p_motif[m])
                break;
            ++t;
            ++m;
        }
        if (m == p_motif.size())
            return i;
    }
    return std::string::npos;
}
