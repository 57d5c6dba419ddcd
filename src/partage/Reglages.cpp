/*
 * Reads the shared archive's settings and detects a password written in the connection string.
 * Reglages::Lire fills the structure and calls PorteUnMotDePasse, which examines URIs itself and
 * leaves keyword strings to MotCleMotDePasse. A refused connection keeps its string, so Actif()
 * stays true and files go on being queued while refus tells why no connection may be opened.
 */
#include "partage/Reglages.h"

#include <unistd.h>

#include <cctype>

#include "debug/DebugStream.h"
#include "outils/GestINIBase.h"
#include "outils/KortalINI.h"

namespace partage {

namespace {

std::string Minuscules(std::string p_texte) {
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // can hold.
    for (char& c : p_texte)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return p_texte;
}

// The keywords of a "key=value key='quoted value'" string, as libpq splits it.
bool MotCleMotDePasse(const std::string& p_texte) {
    // Each turn reads one keyword and skips its value, so only keywords are compared: "host=h
    // password=x" is found on the second turn, while "application_name='password=x'" is not.
    std::size_t i = 0;
    const std::size_t n = p_texte.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(p_texte[i])))
            ++i;
        std::size_t debut = i;
        while (i < n && p_texte[i] != '=' && !std::isspace(static_cast<unsigned char>(p_texte[i])))
            ++i;
        const std::string cle = Minuscules(p_texte.substr(debut, i - debut));
        while (i < n && std::isspace(static_cast<unsigned char>(p_texte[i])))
            ++i;
        if (i < n && p_texte[i] == '=')
            ++i;
        while (i < n && std::isspace(static_cast<unsigned char>(p_texte[i])))
            ++i;
        if (cle == "password")
            return true;
        if (i < n && p_texte[i] == '\'') {
            // A backslash protects the next character, so an escaped quote does not end the value.
            // The index may run past n here, which the i < n tests allow for.
            for (++i; i < n && p_texte[i] != '\''; ++i)
                if (p_texte[i] == '\\')
                    ++i;
            ++i;
        } else {
            while (i < n && !std::isspace(static_cast<unsigned char>(p_texte[i])))
                i += p_texte[i] == '\\' ? 2 : 1;
        }
    }
    return false;
}

} // namespace

bool PorteUnMotDePasse(const std::string& p_connexion) {
    const std::string bas = Minuscules(p_connexion);
    if (bas.rfind("postgresql://", 0) == 0 || bas.rfind("postgres://", 0) == 0) {
        const std::size_t debut = bas.find("://") + 3;
        const std::size_t fin = bas.find_first_of("/?", debut);
        const std::string autorite =
            bas.substr(debut, fin == std::string::npos ? fin : fin - debut);
        // Only a colon before the last '@' separates a user from a password: "u:p@h:1" carries
        // one, "u@h:1" has just a port.
        const std::size_t arobase = autorite.rfind('@');
        if (arobase != std::string::npos &&
            autorite.substr(0, arobase).find(':') != std::string::npos)
            return true;
        const std::size_t requete = bas.find('?');
        if (requete == std::string::npos)
            return false;
        // "?password=" or "&password=" among the parameters.
        for (std::size_t i = bas.find("password=", requete); i != std::string::npos;
             i = bas.find("password=", i + 1))
            if (bas[i - 1] == '?' || bas[i - 1] == '&')
                return true;
        return false;
    }
    return MotCleMotDePasse(p_connexion);
}

Reglages Reglages::Lire() {
    GestINIBase ini;
    ini.fixerNomFichierINI(KortalINI::nomFichier());
    Reglages r;
    r.connexion = ini.LireFichierINI("ARCHIVE_PARTAGEE", "Connexion", "");
    r.poste = ini.LireFichierINI("ARCHIVE_PARTAGEE", "Poste", "");
    if (r.poste.empty()) {
        char nom[256] = {};
        // The zeroed buffer and the size less one keep the name terminated even if it is cut. When
        // the call fails, poste stays empty.
        if (::gethostname(nom, sizeof nom - 1) == 0)
            r.poste = nom;
    }
    if (r.Actif() && PorteUnMotDePasse(r.connexion)) {
        // The string itself is never logged: it holds the secret.
        r.refus = "a password is written in [ARCHIVE_PARTAGEE] Connexion of Kortal.ini: remove "
                  "it and put it in the file PGPASSFILE names (permissions 0600)";
        SPY_DEBUG << "partage::Reglages::Lire : mot de passe dans Kortal.ini, connexion refusee";
    }
    return r;
}

// The result ends with a slash; callers append file names directly.
std::string Repertoire() {
    return GestINIBase::repertoireDeBase() + "Partage/";
}

} // namespace partage
