/*
 * Turns encoded strings into readable text, and short trace codes into encoded strings.
 * InterpreterChaine walks its text once from left to right: it reads a marker, has GetValeur read
 * the value behind it, then appends or inserts that value into the result. GetValeur moves the
 * position it is given past what it read, so the next pass starts on the next marker; Phrase looks
 * up the bodies of kind 'P'. TraiteDesTrace splits a list and hands each piece to
 * TraiteDesTraceUnitaire, and neither looks up a phrase.
 */
#include "commun/TransformString.h"

#include <cstring>
#include <limits>

#include "composants/TransTypeLang.h"
#include "debug/DebugStream.h"
#include "os/Majuscules.h"
#include "phrases/DicoMap.h"
#include "phrases/Dictionnaire.h"
#include "phrases/Langue.h"
#include "phrases/StrBidi.h"

bool TransformString::m_init = false;

namespace {

// The text of a phrase body such as "419-VELZEN".
std::string Phrase(const std::string& corps) {
    // The number is the run of digits at the start; one too large for a
    // phrase number names no phrase.
    long long numero = 0;
    // For "419-VELZEN" the number goes 4, 41, 419 and the loop stops at the dash. A body without
    // leading digits leaves it at 0, which is looked up like any other number.
    for (std::size_t i = 0; i < corps.size() && corps[i] >= '0' && corps[i] <= '9'; ++i) {
        numero = numero * 10 + (corps[i] - '0');
        // Tested after each digit, so the number is at most the int maximum before the next
        // multiplication and the long long cannot overflow, however many digits follow.
        if (numero > std::numeric_limits<int>::max()) {
            numero = -1;
            break;
        }
    }
    const std::string majuscules = os::Majuscules(corps);
    SPY_DEBUG << "GetValeur phrase_code : " << numero;
    SPY_DEBUG << "GetValeur ChaineTMP : " << majuscules;

    // Wraps the lookups that take an int: a number marked -1 gives NON_TROUVE without calling
    // them.
    const auto numerote = [&](auto&& lecture) -> std::string {
        if (numero < 0) {
            SPY_DEBUG << "TransformString::InterpreterChaine : numero de phrase hors limite";
            return TransformString::NON_TROUVE;
        }
        return lecture(static_cast<int>(numero));
    };
    // The name may stand anywhere in the body and the tests run in this order, so a body holding
    // two names goes to the one tested first.
    if (majuscules.find("THESAU") != std::string::npos)
        return numerote([](int n) { return GetDicoMapPhrase(n, "THESAU"); });
    if (majuscules.find("VELZEN") != std::string::npos)
        return numerote([](int n) { return GetDicoMapPhrase(n, "VELZEN"); });
    if (majuscules.find("VELTD") != std::string::npos)
        return numerote([](int n) { return GetSentence('D', n); });
    if (majuscules.find("VELTS") != std::string::npos)
        return numerote([](int n) { return GetSentence('S', n); });
    // This lookup takes its number as text, the body up to the first '-' (the whole body without
    // one), so the range test above does not apply to it.
    if (majuscules.find("VELTA") != std::string::npos)
        return GetSentenceV2(corps.substr(0, corps.find('-')));
    return TransformString::NON_TROUVE;
}

// Reads the value of the token whose body starts at `pos`, leaving `pos` on
// the '@' that ends the body or at the end of the text.
bool GetValeur(const char* texte, std::size_t longueur, std::size_t& pos, bool etoile,
               std::string& valeur) {
    valeur = TransformString::NON_TROUVE;
    // Takes the text from `pos` to the next '@' or the end and advances `pos` by its length, so it
    // may be called only once per token. With `pos` at the end the body is empty.
    const auto corps = [&] {
        const char* debut = texte + pos;
        const void* fin = std::memchr(debut, '@', longueur - pos);
        const std::size_t taille =
            fin ? static_cast<std::size_t>(static_cast<const char*>(fin) - debut) : longueur - pos;
        pos += taille;
        return std::string(debut, taille);
    };
    // A '*' body has no kind letter and may be empty; the other markers need at least the kind.
    if (etoile) {
        valeur = corps();
        return true;
    }
    if (pos >= longueur)
        return false;
    switch (texte[pos]) {
    case '\\':
        // Only the backslash is consumed, so another marker can follow directly: in "@\+Tab" the
        // '@' token is empty and '+' starts the next one, with the text "ab".
        ++pos;
        valeur.clear();
        return true;
    case 'T':
        ++pos;
        valeur = corps();
        return true;
    case 'P':
        ++pos;
        valeur = Phrase(corps());
        return true;
    default:
        return false;
    }
}

} // namespace

TransformString::~TransformString() = default;

void TransformString::InitMap() {
    m_init = true;
}

bool TransformString::InterpreterChaine(const char* texte, std::string& resultat) {
    resultat.clear();
    if (!texte) {
        SPY_DEBUG << "TransformString::InterpreterChaine : texte absent";
        return false;
    }
    const std::size_t longueur = std::strlen(texte);
    std::size_t pos = 0;
    // For "@P419-VELZEN@TGarage" the first token covers positions 0 to 11 and leaves `pos` at 12,
    // on the second '@'. Each pass consumes at least the marker, so the loop ends.
    while (pos < longueur) {
        const char marqueur = texte[pos];
        if (marqueur != '@' && marqueur != '+' && marqueur != '*' && marqueur != 'n') {
            SPY_DEBUG << "TransformString::InterpreterChaine : marqueur inattendu a la position "
                      << pos << " : " << texte;
            return false;
        }
        ++pos;
        const std::size_t debut = pos;
        std::string valeur;
        const bool lu = GetValeur(texte, longueur, pos, marqueur == '*', valeur);
        if (marqueur == '@') {
            if (lu)
                SPY_DEBUG << " InterpreterChaine : GetValeur i:" << debut << " succes :" << valeur;
            else
                SPY_DEBUG << " InterpreterChaine : GetValeur i:" << debut << " erreur :" << texte;
        }
        if (!lu)
            return false;
        switch (marqueur) {
        case '@':
            resultat += valeur;
            break;
        case '+':
            if (!resultat.empty())
                resultat += ' ';
            resultat += valeur;
            break;
        case 'n':
            if (!resultat.empty())
                resultat += '\n';
            resultat += valeur;
            break;
        case '*': {
            // A value uses up one star: "A * B" with the value "x" becomes "A x B". Without a star
            // the value is dropped and reading goes on.
            const std::string::size_type etoile = StrBidi::Find_bidi(resultat, "*");
            if (etoile != std::string::npos)
                resultat.replace(etoile, 1, valeur);
            break;
        }
        }
    }
    return true;
}

std::string TransformString::TraiteDesTraceUnitaire(const std::string& code) {
    // In "419-/a;b" the slash is at 4, so the parameters start at 5; the ';' at 6 ends "a" and the
    // rest from 7 is "b". An empty parameter still gives a bare "@*".
    const std::string::size_type barre = code.find('/');
    if (barre == std::string::npos)
        return "@P" + code + "VELZEN";
    std::string resultat = "@P" + code.substr(0, barre) + "VELZEN";
    std::string::size_type debut = barre + 1;
    for (;;) {
        const std::string::size_type fin = code.find(';', debut);
        resultat += "@*";
        resultat.append(code, debut, fin == std::string::npos ? std::string::npos : fin - debut);
        if (fin == std::string::npos)
            break;
        debut = fin + 1;
    }
    return resultat;
}

std::string TransformString::TraiteDesTrace(const std::string& codes) {
    // The loop below runs at least once, so without this test an empty list would give "@PVELZEN".
    if (codes.empty())
        return {};
    std::string resultat;
    std::string::size_type debut = 0;
    for (;;) {
        const std::string::size_type fin = codes.find('|', debut);
        // `debut` is 0 on the first pass only, so the blank goes between pieces.
        if (debut)
            resultat += ' ';
        resultat += TraiteDesTraceUnitaire(
            codes.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut));
        if (fin == std::string::npos)
            break;
        debut = fin + 1;
    }
    return resultat;
}

std::string TransformString::GetLangueCourante() {
    const MiradoLangue* langue = SM_GlobalExternalData::gObj()->GetLangueCourante();
    if (!langue) {
        SPY_DEBUG << "TransformString::GetLangueCourante : pas de langue courante";
        return {};
    }
    return TransTypeLang::GetIsoCodeFromDasmerName(langue->GetCodeLangue());
}
