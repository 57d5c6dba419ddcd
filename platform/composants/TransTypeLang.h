#pragma once

#include <string>

// Language-code conversion of the window components: the host's language
// names (the sentence library's codes, e.g. "FRANCAIS") and the two-letter
// ISO codes of the XML files (e.g. "FR", "GB").
class TransTypeLang {
public:
    // ISO code for a host language name. The name is matched without regard
    // to case; an ISO code or a common alias ("EN", "FRA", "ENGLISH") is
    // accepted too. Unknown: empty string.
    static std::string GetIsoCodeFromDasmerName(const std::string& nom);
    // Host language name for an ISO code (any case). Unknown: empty string.
    static std::string GetOrvexCodeFromIsoCode(const std::string& iso);
};
