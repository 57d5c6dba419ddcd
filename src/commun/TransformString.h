#pragma once

#include <string>

#include "SpyOrvexExport.h"

// Text services on phrase codes: encoded strings ("@P419-VELZEN@TGarage")
// into text of the current language, and the host's short trace codes into
// the encoded form.
//
// An encoded string is a sequence of tokens, each a marker and a body that
// runs up to the next '@' or the end:
//   '@'  the value is appended
//   '+'  the value is appended after one blank (none while the result is empty)
//   'n'  the value is appended after a line feed (none while the result is empty)
//   '*'  the body replaces the first '*' of the result
// Bodies of the other markers start with a kind: 'P' phrase number and
// dictionary ("419-VELZEN"), 'T' a text as it stands, '\' the empty text.
class SPYORVEX_API TransformString {
public:
    // Value of a phrase whose dictionary is none of the known ones.
    static constexpr const char* NON_TROUVE = "NOT FOUND";

    virtual ~TransformString();

    // True when the whole text was read; false at the first token that
    // cannot be read, `resultat` then holding what was built so far.
    static bool InterpreterChaine(const char* texte, std::string& resultat);
    // Trace codes separated by '|' into their encodings, joined by one blank.
    static std::string TraiteDesTrace(const std::string& codes);
    // "419-" gives "@P419-VELZEN"; "419-/a;b" gives "@P419-VELZEN@*a@*b".
    static std::string TraiteDesTraceUnitaire(const std::string& code);
    // ISO code of the current language ("FR", "GB"...); empty without one.
    static std::string GetLangueCourante();
    static void InitMap();

private:
    static bool m_init;
};
