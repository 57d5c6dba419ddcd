/*
 * Renders a window description as plain text, in a fixed order: title, header, column titles,
 * body, edit field, help and keys. Column titles and the edit field appear only when present. The
 * result depends on the description alone, so equal descriptions give equal texts.
 */
#include "ecran/Description.h"

namespace ecran {

std::string EnTexte(const Description& d) {
    std::string t = "== " + d.fenetre;
    if (d.type)
        t += " (type " + std::to_string(d.type) + ")";
    t += "\nHeader: ";
    for (std::size_t i = 0; i < d.entetes.size(); ++i) {
        if (i)
            t += " | ";
        t += d.entetes[i];
    }
    t += "\n";
    if (!d.colonnes.empty()) {
        // Two spaces, the width of the selection mark, keep the titles above the body text.
        t += "  ";
        for (std::size_t i = 0; i < d.colonnes.size(); ++i)
            t += (i ? " | " : "") + d.colonnes[i];
        t += "\n";
    }
    for (std::size_t i = 0; i < d.lignes.size(); ++i) {
        const std::string marque = static_cast<int>(i) == d.selection ? "> " : "  ";
        // Works on a copy. The search resumes 3 characters on, past the line feed and the two
        // spaces just inserted.
        std::string ligne = d.lignes[i];
        // A multi-line body line keeps its indentation on every line.
        for (std::size_t p = ligne.find('\n'); p != std::string::npos; p = ligne.find('\n', p + 3))
            ligne.replace(p, 1, "\n  ");
        t += marque + ligne + "\n";
    }
    if (d.edition) {
        // The caret is brought into the text, since substr throws past the end: for "abc", -1
        // becomes 0 and 9 becomes 3.
        std::size_t c = d.curseur < 0 ? 0 : static_cast<std::size_t>(d.curseur);
        if (c > d.texteEdition.size())
            c = d.texteEdition.size();
        t += "Edit: [" + d.texteEdition.substr(0, c) + (d.lectureSeule ? "" : "|") +
             d.texteEdition.substr(c) + "]" + (d.avis.empty() ? "" : " " + d.avis) + "\n";
    }
    t += "Help: " + d.aide + "\nKeys:";
    for (std::size_t i = 0; i < d.touches.size(); ++i) {
        t += i ? " | " : " ";
        t += d.touches[i].touche;
        if (!d.touches[i].libelle.empty())
            t += " " + d.touches[i].libelle;
    }
    t += "\n";
    return t;
}

} // namespace ecran
