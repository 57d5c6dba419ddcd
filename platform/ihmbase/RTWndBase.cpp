/*
 * Holds the state of a key-bar window (headers, help line, offered keys, labels, body lines and
 * selection) and turns it into a screen description on request. The setters only change that
 * state; drawing again takes a call to Refresh, which acts only while this window is the top view.
 * Decrire joins the frame from Cadre with the body from the virtual DecrireCorps. A key press
 * enters by EvKeyDown, is matched to the offered keys by ToucheOfferte, kept for GetKey, then
 * handed to EvVKey. WindowProc adds the view to the screen or withdraws it as the window is shown,
 * hidden or destroyed.
 */
#include "ihmbase/RTWndBase.h"

#include <algorithm>
#include <cctype>

#include "debug/DebugStream.h"
#include "phrases/Dictionnaires.h"
#include "phrases/Langue.h"

C_RTWndBase::C_RTWndBase(TWindow* p_parent, const std::string& p_nom)
    : TWindow(p_parent, p_nom.c_str()), m_nom(p_nom) {
    // The first window brings the screen up.
    ecran::Courant();
}

C_RTWndBase::~C_RTWndBase() {
    // Needed here because once the TWindow destructor runs, a message can no longer reach this
    // class's WindowProc to withdraw the view.
    ecran::Cacher(this);
}

bool C_RTWndBase::InitWindow(int p_mode) {
    // Kept even when creation fails, so that a later Afficher tries again with the same mode.
    m_mode = p_mode;
    if (!Create()) {
        SPY_DEBUG << "C_RTWndBase::InitWindow : creation impossible " << m_nom;
        return false;
    }
    return true;
}

void C_RTWndBase::InitZoneClient() {}

void C_RTWndBase::SetHeaderAllText(const std::string& p_t1, const std::string& p_t2,
                                   const std::string& p_t3, const std::string& p_t4) {
    m_entetes = {p_t1, p_t2, p_t3, p_t4};
}

void C_RTWndBase::SetHeaderText(int p_index, const std::string& p_texte) {
    if (p_index < 0 || p_index > 3) {
        SPY_DEBUG << "C_RTWndBase::SetHeaderText : index hors limite " << p_index;
        return;
    }
    m_entetes[static_cast<std::size_t>(p_index)] = p_texte;
}

std::string C_RTWndBase::GetHeaderText(int p_index) const {
    if (p_index < 0 || p_index > 3)
        return "";
    return m_entetes[static_cast<std::size_t>(p_index)];
}

void C_RTWndBase::SetAvailableVkey(int p_id, bool p_disponible) {
    // The set overload also comes through here, so m_touches only receives identifiers that
    // Key::Existe accepts.
    if (!Key::Existe(p_id)) {
        SPY_DEBUG << "C_RTWndBase::SetAvailableVkey : touche inconnue " << p_id;
        return;
    }
    if (p_disponible)
        m_touches.Add(p_id);
    else
        m_touches.Remove(p_id);
}

void C_RTWndBase::SetAvailableVkey(const SetOfKey& p_touches) {
    // An unknown identifier is logged and left out, and the others keep their order.
    m_touches.Clear();
    for (int id : p_touches)
        SetAvailableVkey(id, true);
}

void C_RTWndBase::SetBitmapVK(int p_id, const std::string& p_bitmap) {
    // "path\\SauveF2.bmp" -> "SAUVEF2"
    std::string nom = p_bitmap;
    // The directory goes first, so that a dot in a directory name is not taken for the start of
    // the extension.
    const std::size_t sep = nom.find_last_of("/\\");
    if (sep != std::string::npos)
        nom.erase(0, sep + 1);
    const std::size_t point = nom.rfind('.');
    if (point != std::string::npos)
        nom.erase(point);
    std::string cle = nom;
    // The cast to unsigned char is required: toupper is undefined for the negative values an
    // accented char can have.
    for (char& c : cle)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string libelle;
    // An empty name skips the dictionary. Without an entry the label is the bare name in its own
    // case, so "SauveF2.bmp" is looked up as "SAUVEF2" but shown as "SauveF2".
    if (cle.empty() ||
        !dictionnaires::Chercher(SM_GlobalExternalData::gObj()->GetIsoDictionnaires(), "IHMBASE",
                                 cle, libelle)) {
        SPY_DEBUG << "C_RTWndBase::SetBitmapVK : pas de libelle pour " << p_bitmap;
        libelle = nom;
    }
    m_libelles[p_id] = libelle;
}

void C_RTWndBase::SetLabelVK(int p_id, const std::string& p_libelle) {
    m_libelles[p_id] = p_libelle;
}

std::string C_RTWndBase::GetLabelVK(int p_id) const {
    auto it = m_libelles.find(p_id);
    return it != m_libelles.end() ? it->second : Key::Libelle(p_id);
}

void C_RTWndBase::AfficherTouches() {
    Refresh();
}

void C_RTWndBase::Afficher() {
    // m_mode is 0 until the first InitWindow, so a window shown before any initialisation is
    // created in mode 1.
    if (!IsWindow())
        InitWindow(m_mode ? m_mode : 1);
    Show(SW_SHOW);
}

void C_RTWndBase::Cacher() {
    Show(SW_HIDE);
}

void C_RTWndBase::Update() {
    UpdateWindow();
}

void C_RTWndBase::Refresh() {
    if (ecran::VueDuDessus() == this)
        ecran::Rafraichir();
}

void C_RTWndBase::SetLignes(const std::vector<std::string>& p_lignes) {
    m_lignes = p_lignes;
    // A selection past the new end moves to the last line: 7 becomes 2 when three lines remain,
    // and -1 when none do. The size is cast to int because -1 compared with an unsigned size would
    // count as huge.
    if (m_selection >= static_cast<int>(m_lignes.size()))
        m_selection = m_lignes.empty() ? -1 : static_cast<int>(m_lignes.size()) - 1;
}

void C_RTWndBase::AjouterLigne(const std::string& p_ligne) {
    m_lignes.push_back(p_ligne);
}

void C_RTWndBase::EffacerLignes() {
    m_lignes.clear();
    m_selection = -1;
}

void C_RTWndBase::SetSelection(int p_index) {
    // Unlike SetLignes, an index out of range clears the selection instead of moving it to the
    // nearest line.
    m_selection = (p_index >= 0 && p_index < static_cast<int>(m_lignes.size())) ? p_index : -1;
}

namespace {

// The name of a key cap in the session's language ("TOUCHE_ENTER").
std::string NomTouche(const std::string& p_touche) {
    std::string cle = "TOUCHE_";
    for (char c : p_touche)
        cle += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return dictionnaires::Texte("C_RTWndBase", "IHMBASE", cle);
}

} // namespace

ecran::Description C_RTWndBase::Decrire() const {
    ecran::Description d = Cadre();
    DecrireCorps(d);
    return d;
}

int C_RTWndBase::LignesEcran() const {
    // Builds the full description, body included, so an override of DecrireCorps must not call
    // this: the two would call each other without end.
    return ecran::Courant()->LignesCorps(Decrire());
}

int C_RTWndBase::LignesParPage() const {
    const int lignes = LignesEcran();
    // 20 lines give a step of 19. A single line still gives 1, otherwise a page key would not move
    // at all.
    return lignes <= 0 ? 10 : std::max(1, lignes - 1);
}

ecran::Description C_RTWndBase::Cadre() const {
    ecran::Description d;
    d.fenetre = m_nom;
    d.entetes = m_entetes;
    d.aide = m_aide;
    // The order of the set is the order of the bar. Function keys carry no separate cap name; the
    // others get one in the session's language.
    for (int id : m_touches) {
        const std::string touche = Key::NomClavier(id);
        d.touches.push_back(
            {touche, GetLabelVK(id), id, ecran::ToucheDeFonction(touche) ? "" : NomTouche(touche)});
    }
    // Tells the screen what Enter does when it stands for another key, such as the default answer
    // of a Notification.
    if (const int entree = ToucheOfferte(VK_RETURN); entree != Key::NONE && entree != Key::ENTER)
        d.entree = entree;
    d.tropPetit = dictionnaires::Texte("C_RTWndBase", "IHMBASE", "ECRAN_TROP_PETIT");
    return d;
}

void C_RTWndBase::DecrireCorps(ecran::Description& p_description) const {
    p_description.lignes = m_lignes;
    p_description.selection = m_selection;
}

LRESULT C_RTWndBase::WindowProc(UINT p_msg, WPARAM p_w, LPARAM p_l) {
    if (p_msg == WM_SHOWWINDOW) {
        if (p_w)
            ecran::Montrer(this);
        else
            ecran::Cacher(this);
        // Showing and hiding end here and do not reach TWindow, whereas WM_DESTROY goes on to it
        // after the view is withdrawn.
        return 0;
    }
    if (p_msg == WM_DESTROY)
        ecran::Cacher(this);
    return TWindow::WindowProc(p_msg, p_w, p_l);
}

// EvKeyDown and Cadre both ask this method, so an override changes what a key does and what the
// screen announces for Enter together.
int C_RTWndBase::ToucheOfferte(unsigned p_vk) const {
    const int id = m_touches.DepuisClavier(static_cast<int>(p_vk));
    // Escape leaves a window that offers leaving and does nothing elsewhere.
    if (id == Key::NONE && p_vk == VK_ESCAPE && IsAvailableVkey(Key::QUITTER))
        return Key::QUITTER;
    return id;
}

void C_RTWndBase::EvKeyDown(unsigned p_touche, unsigned, unsigned) {
    const int id = ToucheOfferte(p_touche);
    if (id == Key::NONE)
        return; // not offered by this window: not reported
    m_touche = Key(id);
    const bool fleche = id == Key::UP || id == Key::DOWN || id == Key::LEFT || id == Key::RIGHT;
    EvVKey(id, fleche ? EVT_DEPLACEMENT : EVT_COMMANDE);
}

void C_RTWndBase::EvVKey(int, int) {}

void C_RTWndBase::Paint() {
    Refresh();
}
