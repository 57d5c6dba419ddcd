/*
 * Stores rows with a measured height for each and one selected index. Adding a row or calling
 * RedessinerItem refreshes its height, by wrapping the drawn text with Couper when the style asks
 * for variable heights; otherwise a new row counts as 1. A later change of width keeps the heights
 * already stored until RedessinerItem is called.
 */
#include "owl/ListBox.h"

TListBox::TListBox(TWindow* p_parent, int p_id) : TWindow(p_parent, "ListBox") {
    Attr.Style = WS_CHILD;
    Attr.Id = p_id;
}

TListBox::~TListBox() = default;

int TListBox::AddString(const std::string& p_texte) {
    m_lignes.push_back(p_texte);
    const int index = GetCount() - 1;
    // The row must already be in m_lignes, since MeasureItem reads it back by index through
    // DrawItem. The two vectors stay parallel.
    m_hauteurs.push_back((Attr.Style & LBS_OWNERDRAWVARIABLE) ? MeasureItem(index) : 1);
    if (Parent)
        Parent->Invalidate();
    return index;
}

void TListBox::ClearList() {
    m_lignes.clear();
    m_hauteurs.clear();
    m_selection = LB_ERR;
}

std::string TListBox::GetString(int p_index) const {
    if (p_index < 0 || p_index >= GetCount())
        return "";
    return m_lignes[static_cast<std::size_t>(p_index)];
}

int TListBox::SetSelIndex(int p_index) {
    if (p_index < 0 || p_index >= GetCount()) {
        m_selection = LB_ERR;
        return LB_ERR;
    }
    m_selection = p_index;
    if (Parent)
        Parent->Invalidate();
    return p_index;
}

int TListBox::GetItemHeight(int p_index) const {
    if (p_index < 0 || p_index >= GetCount())
        return LB_ERR;
    return m_hauteurs[static_cast<std::size_t>(p_index)];
}

std::vector<std::string> TListBox::Lignes() const {
    std::vector<std::string> lignes;
    lignes.reserve(m_lignes.size());
    for (int i = 0; i < GetCount(); ++i)
        lignes.push_back(DrawItem(i));
    return lignes;
}

void TListBox::RedessinerItem(int p_index) {
    if (p_index < 0 || p_index >= GetCount())
        return;
    if (Attr.Style & LBS_OWNERDRAWVARIABLE)
        m_hauteurs[static_cast<std::size_t>(p_index)] = MeasureItem(p_index);
    if (Parent)
        Parent->Invalidate();
}

int TListBox::MeasureItem(int p_index) {
    return static_cast<int>(Couper(DrawItem(p_index), m_largeur).size());
}

std::string TListBox::DrawItem(int p_index) const {
    return GetString(p_index);
}

std::vector<std::string> TListBox::Couper(const std::string& p_texte, int p_largeur) {
    // A width of at least 1 makes each pass of the loop advance.
    const std::size_t largeur = p_largeur > 0 ? static_cast<std::size_t>(p_largeur) : 1;
    std::vector<std::string> lignes;
    std::size_t debut = 0;
    while (debut < p_texte.size()) {
        const std::size_t saut = p_texte.find('\n', debut);
        std::size_t fin = saut == std::string::npos ? p_texte.size() : saut;
        if (fin - debut > largeur) {
            // Cut at the last blank that fits, else in the middle of the word.
            const std::size_t blanc = p_texte.rfind(' ', debut + largeur);
            fin = (blanc != std::string::npos && blanc > debut) ? blanc : debut + largeur;
        }
        lignes.push_back(p_texte.substr(debut, fin - debut));
        debut = fin;
        // One separator is swallowed per cut, so "a\n\nb" gives "a", an empty line and "b", while
        // a final '\n' adds no line.
        if (debut < p_texte.size() && (p_texte[debut] == ' ' || p_texte[debut] == '\n'))
            ++debut;
    }
    if (lignes.empty())
        lignes.emplace_back();
    return lignes;
}
