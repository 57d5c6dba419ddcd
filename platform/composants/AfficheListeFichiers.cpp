/*
 * Keeps cells in one flat vector read as rows of m_nbColonnes, with a selection moved by keys and
 * an editor for the last cell of a row. Typed characters gather in m_texteEdition while m_edition
 * holds the row; the cell changes only on Enter, which also records the row and title for
 * GetParamRename. DecrireCorps turns this state into the window's description.
 */
#include "composants/AfficheListeFichiers.h"

#include "debug/DebugStream.h"

// A column count below 1 becomes 1, because GetNbLignes divides by it.
CAfficheListeFichiers::CAfficheListeFichiers(TWindow* p_parent, const SetOfKey& p_touches,
                                             int p_nbColonnes)
    : C_RTWndBase(p_parent, "CAfficheListeFichiers"),
      m_nbColonnes(p_nbColonnes > 0 ? p_nbColonnes : 1) {
    SetAvailableVkey(p_touches);
    // The list moves with the arrows whatever the caller offers.
    SetAvailableVkey(Key::UP);
    SetAvailableVkey(Key::DOWN);
}

void CAfficheListeFichiers::AddItem(const std::string& p_texte, bool p_visible) {
    m_cellules.push_back({p_texte, p_visible});
    Invalidate();
}

// Rounds up so that an incomplete last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
int CAfficheListeFichiers::GetNbLignes() const {
    return static_cast<int>((m_cellules.size() + static_cast<std::size_t>(m_nbColonnes) - 1) /
                            static_cast<std::size_t>(m_nbColonnes));
}

std::string CAfficheListeFichiers::GetCellule(int p_ligne, int p_colonne) const {
    if (p_ligne < 0 || p_colonne < 0 || p_colonne >= m_nbColonnes)
        return "";
    const std::size_t i = static_cast<std::size_t>(p_ligne) * m_nbColonnes + p_colonne;
    return i < m_cellules.size() ? m_cellules[i].texte : "";
}

void CAfficheListeFichiers::SelectLine(int p_ligne) {
    const int n = GetNbLignes();
    m_selection = n == 0 ? -1 : (p_ligne < 0 ? 0 : (p_ligne >= n ? n - 1 : p_ligne));
    Invalidate();
}

bool CAfficheListeFichiers::GetParamRename(std::string& p_titre, int p_ligne) const {
    if (m_renomme < 0 || p_ligne != m_renomme)
        return false;
    p_titre = m_titreRenomme;
    return true;
}

void CAfficheListeFichiers::EvVKey(int p_id, int p_type) {
    if (p_id == Key::UP || p_id == Key::DOWN) {
        m_edition = -1; // moving gives the typed title up
        // The step may go past either end, as SelectLine clamps it. Without a selection the arrows
        // do not create one.
        if (m_selection >= 0)
            SelectLine(m_selection + (p_id == Key::UP ? -1 : 1));
        return;
    }
    if (p_id == Key::ENTER && m_edition >= 0) {
        // Index of the title cell: row 2 of a 3-column list gives 2 * 3 + 2 = 8. An incomplete
        // last row may not have it, hence the bound check.
        const std::size_t i =
            static_cast<std::size_t>(m_edition) * m_nbColonnes + (m_nbColonnes - 1);
        if (i < m_cellules.size())
            m_cellules[i].texte = m_texteEdition;
        m_renomme = m_edition;
        m_titreRenomme = m_texteEdition;
        m_edition = -1;
        SPY_DEBUG << "CAfficheListeFichiers : titre de la ligne " << m_renomme << " modifie";
    }
    // Enter goes on to the base class even after confirming a title, unlike the arrows.
    C_RTWndBase::EvVKey(p_id, p_type);
}

void CAfficheListeFichiers::EvKeyDown(unsigned p_touche, unsigned p_repetition, unsigned p_flags) {
    // During an edit Escape only drops the typed text; otherwise it reaches the base class.
    if (p_touche == static_cast<unsigned>(VK_ESCAPE) && m_edition >= 0) {
        m_edition = -1;
        Invalidate();
        return;
    }
    const int vk = static_cast<int>(p_touche);
    if (vk == VK_HOME || vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT) {
        if (m_selection < 0)
            return;
        m_edition = -1; // moving gives the typed title up
        const int n = GetNbLignes();
        const int page = LignesParPage();
        const int cible = vk == VK_HOME    ? 0
                          : vk == VK_END   ? n - 1
                          : vk == VK_PRIOR ? m_selection - page
                                           : m_selection + page;
        SelectLine(cible);
        return;
    }
    C_RTWndBase::EvKeyDown(p_touche, p_repetition, p_flags);
}

void CAfficheListeFichiers::EvChar(unsigned p_caractere, unsigned, unsigned) {
    const char c = static_cast<char>(p_caractere);
    // Backspace is the one control character kept. The unsigned cast stops characters from 128 up
    // from turning negative and being dropped as below 32.
    if (m_selection < 0 || (static_cast<unsigned char>(c) < 32 && c != '\b'))
        return;
    // The first key on a row starts from its present title, so typing appends to it.
    if (m_edition != m_selection) {
        m_edition = m_selection;
        m_texteEdition = GetCellule(m_selection, m_nbColonnes - 1);
    }
    if (c == '\b') {
        if (!m_texteEdition.empty())
            m_texteEdition.pop_back();
    } else {
        m_texteEdition.push_back(c);
    }
    Invalidate();
}

void CAfficheListeFichiers::DecrireCorps(ecran::Description& p_description) const {
    p_description.colonnes = m_titres;
    if (GetNbLignes() == 0 && !m_texteVide.empty()) {
        p_description.lignes = {m_texteVide};
        p_description.selection = -1;
        return;
    }
    for (int l = 0; l < GetNbLignes(); ++l) {
        std::string ligne;
        for (int c = 0; c < m_nbColonnes; ++c) {
            // Hidden cells keep their place in the index, so skipping them does not shift the
            // others.
            const std::size_t i = static_cast<std::size_t>(l) * m_nbColonnes + c;
            if (i >= m_cellules.size() || !m_cellules[i].visible)
                continue;
            std::string texte = m_cellules[i].texte;
            if (l == m_edition && c == m_nbColonnes - 1)
                texte = m_texteEdition;
            ligne += (ligne.empty() ? "" : " | ") + texte;
        }
        p_description.lignes.push_back(ligne);
    }
    p_description.selection = m_selection;
    if (m_edition >= 0) {
        p_description.edition = true;
        p_description.texteEdition = m_texteEdition;
        // The cursor stays at the end, the one place where EvChar adds and erases.
        p_description.curseur = static_cast<int>(m_texteEdition.size());
    }
}
