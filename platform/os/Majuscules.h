#pragma once

#include <string>

namespace os {

// p_texte with a to z made capitals and every other byte kept, whatever the
// process's locale: names, codes and keys compare the same on every machine.
inline std::string Majuscules(std::string p_texte) {
    for (char& c : p_texte)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return p_texte;
}

} // namespace os
