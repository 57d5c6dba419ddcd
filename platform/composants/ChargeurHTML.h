#pragma once

#include <string>
#include <vector>

#include "ihmbase/RTWndBase.h"

// The HTML loader control of the window components: shows an HTML page in a
// key-bar window and prints it.
//
// The page is laid out as text for the screen's body width: headings
// (underlined), paragraphs (word-wrapped), lists (indented, "- " or
// numbered), tables (aligned columns, a rule under a header row, cells
// wrapped when the table is wider than the screen), preformatted text as it
// stands; style sheets, scripts and the page's head are left out. Up and
// Down scroll by a line, PageUp and PageDown by a screen, Home and End go to
// either end; when the page is longer than the screen, the last body row
// tells which lines are shown. The script screen, which has no height unless
// one is set (Script::FixerCorps), records the whole page.
//
// The key bar offers F7 (general return), F8 (print) and F9 (leave); a
// caller adds its own keys with SetAvailableVkey. GetKey reports the last
// of those keys pressed; the scrolling keys are the control's own.
class ChargeurHTML : public C_RTWndBase {
public:
    explicit ChargeurHTML(TWindow* p_parent);

    void fixerTextesFenetresHautes(const std::string& p_texte1, const std::string& p_texte2,
                                   const std::string& p_texte3, const std::string& p_texte4);
    void fixerAide(const std::string& p_aide);
    // Creates the window with its key bar; false (logged) when it cannot.
    bool chargerControle();
    // Loads the page of an HTML file (UTF-8, or the encoding the page
    // declares) from its top. False, logged, when the file cannot be read;
    // the control then shows no page.
    bool ouvrirFichier(const std::string& p_fichier);
    // Shows the control on top of the screen.
    void afficherControle();
    // Prints the page loaded, the HTML file as it is, through the print
    // output (owl/TPrintDC.h). False, logged, without a page or when the
    // print fails.
    bool imprimerControle();

    // Names the printed document (default: the file's name without its
    // extension); only letters, digits, '-' and '_' reach a file name.
    void fixerNomImpression(const std::string& p_nom) { m_nomImpression = p_nom; }

    const std::string& GetFichier() const { return m_fichier; }
    // The page as text at the screen's width, and the first line shown.
    const std::vector<std::string>& GetTexte() const;
    int GetPremiereLigne() const { return m_premiere; }

    // An HTML page (bytes of a document or a fragment) as lines of text of
    // at most p_largeur columns, in the program's code page (characters it
    // lacks become '?'). Tables and words too wide for the width are cut.
    static std::vector<std::string> RendreTexte(const std::string& p_html, int p_largeur);

protected:
    void EvKeyDown(unsigned p_touche, unsigned p_repetition, unsigned p_flags) override;
    void DecrireCorps(ecran::Description& p_description) const override;

private:
    // Lines shown at once (0: all) in the rows p_lignesEcran (0: no limit)
    // the screen gives, and the first line that can be on top.
    static int LignesVisibles(int p_total, int p_lignesEcran);
    int PremiereMax() const;

    std::string m_fichier;
    std::string m_html;
    std::string m_nomImpression;
    int m_premiere = 0;
    // Layout of m_html for one width.
    mutable std::vector<std::string> m_texte;
    mutable int m_largeurTexte = -1;
};
