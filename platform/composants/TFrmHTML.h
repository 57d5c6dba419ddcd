#pragma once

#include <memory>
#include <string>

#include "composants/ChargeurHTML.h"
#include "ihmbase/RTWndBase.h"

// The HTML frame of the window components: a window holding an HTML loader
// control. Kept hidden, it loads pages only to print them.
class TFrmHTML : public C_RTWndBase {
public:
    explicit TFrmHTML(TWindow* p_parent);
    ~TFrmHTML() override;

    // The frame's own window (after InitWindow); false when it cannot be made.
    bool CreerFenetre();
    // The loader control inside the frame; false (logged) when it cannot be
    // made.
    bool CreerControle();
    // Shows or hides the frame with its control.
    void Afficher();
    void Cacher();

    // Loads a page into the control; false (logged) without a control or
    // when the file cannot be read.
    bool OuvrirFichier(const std::string& p_fichier);
    // Prints the page loaded; false (logged) without a control or a page,
    // or when the print fails.
    bool ImprimerControle();

    ChargeurHTML* GetControle() const { return m_chargeur.get(); }

private:
    std::unique_ptr<ChargeurHTML> m_chargeur;
};
