/*
 * Passes the print job's page on to the HTML loader instead of drawing it.
 */
#include "commun/CPrintXMLViewer.h"

#include "composants/ChargeurHTML.h"

CPrintXMLViewer::CPrintXMLViewer(TWindow* p_parent, const std::string& p_texte1,
                                 const std::string& p_texte2, const std::string& p_texte3,
                                 const std::string& p_texte4, ChargeurHTML* p_chargeur)
    : CPrintEngine(p_parent, p_texte1, p_texte2, p_texte3, p_texte4), m_chargeur(p_chargeur) {
    SetNomDocument("page");
}

// The loader is not owned, so it must outlive the job unless it is null.
void CPrintXMLViewer::Paint(TPrintDC&) {
    if (m_chargeur)
        m_chargeur->imprimerControle();
}
