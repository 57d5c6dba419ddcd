/*
 * Finds the byte offset of a tag by plain text search, without parsing the XML. Both searches on
 * an object read the whole file again under the stored name, so an offset holds only while the
 * file's bytes stay the same. The end search passes those bytes to a static routine, which also
 * serves callers that already hold the text.
 */
#include "commun/C_XmlFile.h"

#include <cctype>

#include "debug/DebugStream.h"
#include "os/Files.h"

namespace {

// The cast is needed because std::isspace is undefined for negative values, which bytes above 0x7F
// become where char is signed.
bool Blanc(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

// Only stores the name and touches no file; the override in C_XmlTraceFile returns whether the
// file already existed.
bool C_XmlFile::SetNomFichier(const std::string& p_nom) {
    m_NomFichier = p_nom;
    return true;
}

long C_XmlFile::GetPosDebutTag(const std::string& p_tag) const {
    std::string l_contenu;
    if (!os::ReadWholeFile(m_NomFichier, l_contenu))
        return -1;
    const std::string l_cherche = "<" + p_tag;
    // Whitespace-separated words, as a formatted stream reads them.
    std::size_t l_pos = 0;
    const std::size_t l_taille = l_contenu.size();
    while (l_pos < l_taille) {
        while (l_pos < l_taille && Blanc(l_contenu[l_pos]))
            ++l_pos;
        if (l_pos >= l_taille)
            break;
        std::size_t l_fin = l_pos;
        while (l_fin < l_taille && !Blanc(l_contenu[l_fin]))
            ++l_fin;
        std::string_view l_mot(l_contenu.data() + l_pos, l_fin - l_pos);
        std::size_t l_index = l_mot.find(l_cherche);
        // l_index counts from the word's start: for tag T in "ab x<T>", the word starts at 3,
        // l_index is 1 and the result is 4.
        if (l_index != std::string_view::npos)
            return static_cast<long>(l_pos + l_index);
        SPY_DEBUG << "boucle de recherche :" << static_cast<long>(l_fin);
        l_pos = l_fin;
    }
    return -1;
}

long C_XmlFile::GetPosFinTag(const std::string& p_tag) const {
    std::string l_contenu;
    if (!os::ReadWholeFile(m_NomFichier, l_contenu))
        return -1;
    return PosFinTag(l_contenu, p_tag);
}

long C_XmlFile::PosFinTag(std::string_view p_contenu, const std::string& p_tag) {
    const std::string l_cherche = "<" + p_tag;
    SPY_DEBUG << " GetPosFinTag : " << l_cherche;
    std::size_t l_debut = 0;
    const std::size_t l_taille = p_contenu.size();
    while (l_debut < l_taille) {
        std::size_t l_nl = p_contenu.find('\n', l_debut);
        // Steps over the line feed, so "<T>\nab" gives 4; a last line without one gives the
        // content's size, which also ends the loop.
        std::size_t l_suivante = l_nl == std::string::npos ? l_taille : l_nl + 1;
        std::size_t l_finLigne = l_nl == std::string::npos ? l_taille : l_nl;
        std::string_view l_ligne(p_contenu.data() + l_debut, l_finLigne - l_debut);
        SPY_DEBUG << " boucle recherche : " << l_ligne << " " << static_cast<long>(l_suivante);
        std::size_t l_tag = l_ligne.rfind(l_cherche);
        if (l_tag != std::string_view::npos) {
            // The ">" must follow on the same line, as l_ligne stops before the line feed;
            // otherwise the search moves to the next line.
            std::size_t l_ferme = l_ligne.find('>', l_tag + l_cherche.size());
            if (l_ferme != std::string_view::npos) {
                SPY_DEBUG << " tag ouvrant trouve  reste : " << l_ligne.substr(l_ferme);
                return static_cast<long>(l_suivante);
            }
        }
        l_debut = l_suivante;
    }
    return -1;
}
