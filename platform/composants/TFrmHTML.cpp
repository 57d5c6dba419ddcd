#include "composants/TFrmHTML.h"

#include "debug/DebugStream.h"

TFrmHTML::TFrmHTML(TWindow* p_parent) : C_RTWndBase(p_parent, "TFrmHTML") {}

TFrmHTML::~TFrmHTML() {
    // The control goes first: it is a child of the frame's window.
    m_chargeur.reset();
}

bool TFrmHTML::CreerFenetre() {
    if (IsWindow())
        return true;
    if (!InitWindow(1)) {
        SPY_DEBUG << "TFrmHTML::CreerFenetre : creation impossible";
        return false;
    }
    return true;
}

bool TFrmHTML::CreerControle() {
    if (m_chargeur)
        return true;
    auto l_chargeur = std::make_unique<ChargeurHTML>(this);
    l_chargeur->fixerTextesFenetresHautes(GetHeaderText(0), GetHeaderText(1), GetHeaderText(2),
                                          GetHeaderText(3));
    if (!l_chargeur->chargerControle()) {
        SPY_DEBUG << "TFrmHTML::CreerControle : controle HTML impossible";
        return false;
    }
    m_chargeur = std::move(l_chargeur);
    return true;
}

// Shown without painting: the frame is shown only to be hidden again, and
// must not come over the screen in between.
void TFrmHTML::Afficher() {
    Show(SW_SHOW);
    if (m_chargeur)
        m_chargeur->Show(SW_SHOW);
}

void TFrmHTML::Cacher() {
    if (m_chargeur)
        m_chargeur->Cacher();
    C_RTWndBase::Cacher();
}

bool TFrmHTML::OuvrirFichier(const std::string& p_fichier) {
    if (!m_chargeur) {
        SPY_DEBUG << "TFrmHTML::OuvrirFichier : pas de controle HTML pour " << p_fichier;
        return false;
    }
    return m_chargeur->ouvrirFichier(p_fichier);
}

bool TFrmHTML::ImprimerControle() {
    if (!m_chargeur) {
        SPY_DEBUG << "TFrmHTML::ImprimerControle : pas de controle HTML";
        return false;
    }
    return m_chargeur->imprimerControle();
}
