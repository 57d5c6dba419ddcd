/*
 * Reads and writes dates as text with fixed formats. Both readers first reset the date to -1
 * fields, then report how many were filled, which is how a caller recognises a partial date.
 */
#include "os/DateHeure.h"

#include <cstdio>

namespace os {

namespace {
// When reading, the widths are maximums, so one-digit fields are accepted, and the space matches
// any run of blanks.
constexpr const char* kFormatLu = "%02d/%02d/%04d %02d:%02d:%02d";
} // namespace

int LireDateHeure(const std::string& texte, DateHeure& date) {
    date = DateHeure{};
    const int lus = std::sscanf(texte.c_str(), kFormatLu, &date.jour, &date.mois, &date.annee,
                                &date.heure, &date.minute, &date.seconde);
    // sscanf returns a negative value on empty text, reported here as no field read.
    return lus < 0 ? 0 : lus;
}

int LireDateHeure(const std::string& texte, DateHeure& date, std::string& reste) {
    date = DateHeure{};
    char mot[120] = {};
    // The width of 119 leaves one byte of mot for the terminator; change both together.
    const std::string format = std::string(kFormatLu) + "%119s";
    const int lus = std::sscanf(texte.c_str(), format.c_str(), &date.jour, &date.mois, &date.annee,
                                &date.heure, &date.minute, &date.seconde, mot);
    reste = mot;
    return lus < 0 ? 0 : lus;
}

std::string EcrireDate(int jour, int mois, int annee) {
    char tampon[40];
    std::snprintf(tampon, sizeof tampon, "%02d/%02d/%04d", jour, mois, annee);
    return tampon;
}

std::string EcrireHeure(int heure, int minute, int seconde) {
    char tampon[40];
    std::snprintf(tampon, sizeof tampon, "%02d:%02d:%02d", heure, minute, seconde);
    return tampon;
}

std::string EcrireDateHeure(const DateHeure& date) {
    return EcrireDate(date.jour, date.mois, date.annee) + " " +
           EcrireHeure(date.heure, date.minute, date.seconde);
}

std::string EcrireCleDate(const DateHeure& date) {
    // Zero padding with the largest unit first makes text order the same as date order.
    char tampon[80];
    std::snprintf(tampon, sizeof tampon, "%04d%02d%02d%02d%02d%02d", date.annee, date.mois,
                  date.jour, date.heure, date.minute, date.seconde);
    return tampon;
}

} // namespace os
