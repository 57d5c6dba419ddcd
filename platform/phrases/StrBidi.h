#pragma once

#include <string>

// Bidirectional-aware text search of the sentence library. Texts are held
// in logical order whatever the reading direction, so the first occurrence
// in reading order is the first in memory; the direction marks of the
// right-to-left code pages (LRM 0xFD, RLM 0xFE) are not part of any match.
class StrBidi {
public:
    // Position of the first p_motif in p_texte at or after p_depuis;
    // std::string::npos when absent or when p_motif is empty.
    static std::string::size_type Find_bidi(const std::string& p_texte, const std::string& p_motif,
                                            std::string::size_type p_depuis = 0);
};
