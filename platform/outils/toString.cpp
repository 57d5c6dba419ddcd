#include "outils/toString.h"

#include <charconv>

std::string toString(int p_valeur) {
    return std::to_string(p_valeur);
}

std::string toString(float p_valeur) {
    char l_tampon[64];
    auto [l_fin, l_err] = std::to_chars(l_tampon, l_tampon + sizeof l_tampon, p_valeur);
    if (l_err != std::errc())
        return "0";
    return std::string(l_tampon, l_fin);
}
