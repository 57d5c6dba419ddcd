#pragma once

#include <string>

#include "ihmbase/PrintEngine.h"

class ChargeurHTML;

// The print job of the XML viewer's F8 key: its page is the HTML loader's
// own print of the page it shows; the device context is not drawn on, so
// Process reports the outcome of the loader's print. Without a loader
// nothing is printed and Process fails.
class CPrintXMLViewer : public CPrintEngine {
public:
    CPrintXMLViewer(TWindow* p_parent, const std::string& p_texte1, const std::string& p_texte2,
                    const std::string& p_texte3, const std::string& p_texte4,
                    ChargeurHTML* p_chargeur);

    void Paint(TPrintDC& p_dc) override;

private:
    ChargeurHTML* m_chargeur; // not owned, may be null
};
