/*
 * Turns text into the fixed-width values of binary COPY rows: a civil date into microseconds since
 * 2000-01-01, and hexadecimal digits into raw bytes.
 */
#include "partage/pg/CopieBinaire.h"

#include <cstdlib>

namespace partage {

void CopieBinaire::Horodatage(const std::string& p_date) {
    if (p_date.size() != 19) {
        Nul();
        return;
    }
    const auto n = [&](std::size_t p_debut, std::size_t p_longueur) {
        return std::atoll(p_date.substr(p_debut, p_longueur).c_str());
    };
    // Days since 2000-01-01 of a civil date (the proleptic Gregorian rule).
    long long a = n(0, 4);
    const long long m = n(5, 2), j = n(8, 2);
    // January and February close the previous year, which puts the leap day last. For 2000-01-01,
    // a is 1999, an 399, jour 306 and jourEre 146037, so jours is 0.
    a -= m <= 2;
    const long long ere = (a >= 0 ? a : a - 399) / 400;
    const long long an = a - ere * 400;
    const long long jour = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + j - 1;
    const long long jourEre = an * 365 + an / 4 - an / 100 + jour;
    const long long jours = ere * 146097 + jourEre - 719468 - 10957;
    const long long secondes = jours * 86400 + n(11, 2) * 3600 + n(14, 2) * 60 + n(17, 2);
    Nombre(secondes * 1000000, 8);
}

std::string OctetsHex(const std::string& p_hex) {
    // Expects lower-case digits: 'f' gives 15, but 'F' would give -17.
    const auto v = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    std::string r;
    r.reserve(p_hex.size() / 2);
    for (std::size_t i = 0; i + 1 < p_hex.size(); i += 2)
        r += static_cast<char>(v(p_hex[i]) << 4 | v(p_hex[i + 1]));
    return r;
}

} // namespace partage
