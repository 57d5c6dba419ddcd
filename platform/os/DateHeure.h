#pragma once

#include <string>

// The intervention date as the library writes and reads it everywhere:
// "dd/mm/yyyy hh:mm:ss" (a trace's information, the saved file's name, the
// client form, the archive's lists).
namespace os {

struct DateHeure {
    int jour = -1, mois = -1, annee = -1, heure = -1, minute = -1, seconde = -1;
};

// Reads "dd/mm/yyyy hh:mm:ss" from the start of texte, each field at most
// its width in digits; a field not read stays -1. Returns how many fields
// were read (0 to 6).
int LireDateHeure(const std::string& texte, DateHeure& date);
// The same, and the word after the seconds (blanks before it skipped, at
// most 119 bytes) goes to reste; it counts as a seventh field.
int LireDateHeure(const std::string& texte, DateHeure& date, std::string& reste);

// "dd/mm/yyyy hh:mm:ss".
std::string EcrireDateHeure(const DateHeure& date);
// "dd/mm/yyyy".
std::string EcrireDate(int jour, int mois, int annee);
// "hh:mm:ss".
std::string EcrireHeure(int heure, int minute, int seconde);
// "yyyymmddhhmmss": how a saved trace's name starts, in date order.
std::string EcrireCleDate(const DateHeure& date);

} // namespace os
