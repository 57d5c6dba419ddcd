/*
 * Turns an int or a float into text and parses an int strictly, writing the result out once the
 * whole text is accepted.
 */
#include "outils/toString.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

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

bool toInt(const std::string& p_texte, int& p_valeur) {
    if (p_texte.empty())
        return false;
    // strtol sets errno on overflow but does not reset it, so a stale error would reject a good
    // number.
    errno = 0;
    char* l_fin = nullptr;
    const long l_val = std::strtol(p_texte.c_str(), &l_fin, 10);
    if (*l_fin != '\0' || errno != 0 || l_val < INT_MIN || l_val > INT_MAX)
        return false;
    p_valeur = static_cast<int>(l_val);
    return true;
}
