/*
 * Sorts the words of a line into options, flags and positional words, and reads whole numbers
 * strictly. The number readers write their result only on success, so a caller can preset a
 * default.
 */
#include "Mots.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace hote {

bool Analyser(const std::vector<std::string>& p_mots, std::initializer_list<const char*> p_cles,
              std::initializer_list<const char*> p_drapeaux, Args& p_args, std::string& p_erreur) {
    // Word 0 is the command. On a refusal, p_args keeps the words already sorted, so callers
    // should drop it.
    for (std::size_t i = 1; i < p_mots.size(); ++i) {
        const std::string& m = p_mots[i];
        const std::size_t egal = m.find('=');
        // Only lower-case letters before the first '=' make an option: "lib=a=b" gives lib the
        // value "a=b", while "X=1" and "=1" stay positional.
        bool option = egal != std::string::npos && egal > 0;
        for (std::size_t k = 0; option && k < egal; ++k)
            option = m[k] >= 'a' && m[k] <= 'z';
        if (option) {
            const std::string cle = m.substr(0, egal);
            bool connue = false;
            for (const char* c : p_cles)
                connue = connue || cle == c;
            if (!connue) {
                p_erreur = "unknown option '" + cle + "' for '" + p_mots[0] + "'";
                return false;
            }
            if (p_args.opt.count(cle)) {
                p_erreur = "option '" + cle + "' given twice";
                return false;
            }
            p_args.opt[cle] = m.substr(egal + 1);
            continue;
        }
        bool drapeau = false;
        for (const char* d : p_drapeaux)
            drapeau = drapeau || m == d;
        if (drapeau)
            p_args.flags.insert(m);
        else
            p_args.pos.push_back(m);
    }
    return true;
}

bool Nombre(const std::string& p_texte, long long p_min, long long p_max, long long& p_valeur) {
    if (p_texte.empty())
        return false;
    // strtoll reports overflow through errno but never resets it, so an old error would refuse a
    // good number.
    errno = 0;
    char* fin = nullptr;
    const long long v = std::strtoll(p_texte.c_str(), &fin, 10);
    if (errno != 0 || *fin != '\0' || v < p_min || v > p_max)
        return false;
    p_valeur = v;
    return true;
}

bool Reel(const std::string& p_texte, float& p_valeur) {
    if (p_texte.empty())
        return false;
    errno = 0;
    char* fin = nullptr;
    const float v = std::strtof(p_texte.c_str(), &fin);
    // strtof accepts "inf" and "nan" without an error, hence the isfinite test.
    if (errno != 0 || *fin != '\0' || !std::isfinite(v))
        return false;
    p_valeur = v;
    return true;
}

} // namespace hote
