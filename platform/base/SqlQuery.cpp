/*
 * Builds SQL text by plain substitution, and quotes names by using that same substitution to
 * double inner quotes.
 */
#include "base/SqlQuery.h"

namespace SqlQuery {

std::string remplacer(const std::string& texte, const std::string& marqueur,
                      const std::string& valeur) {
    if (marqueur.empty())
        return texte;
    std::string resultat;
    resultat.reserve(texte.size());
    std::string::size_type debut = 0;
    for (;;) {
        const std::string::size_type trouve = texte.find(marqueur, debut);
        if (trouve == std::string::npos)
            break;
        resultat.append(texte, debut, trouve - debut);
        resultat.append(valeur);
        // Steps over the marker; staying on it would find the same one forever.
        debut = trouve + marqueur.size();
    }
    resultat.append(texte, debut, std::string::npos);
    return resultat;
}

// The name a"b becomes "a""b".
std::string identifiant(const std::string& nom) {
    return '"' + remplacer(nom, "\"", "\"\"") + '"';
}

} // namespace SqlQuery
