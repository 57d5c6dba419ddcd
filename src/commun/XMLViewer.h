#pragma once

#include <memory>
#include <string>

#include "SpyOrvexExport.h"

class TWindow;
class WrapperFNCXMLOrvex;

class TWindow;

// Shows an XML file (a trace, a report) to the user as a page: copies it to
// a UTF-8 temporary file "fictmp.xml" beside it, projects that copy to the
// HTML temporary file "fictmp.htm" with the XML function library, shows the
// page with the keys F7 (general return), F8 (print) and F9 (leave), and
// deletes both temporary files on every way out. One object serves one call
// of activer:
//
//     XMLViewer l_viewer(parent, t1, t2, t3, t4);
//     l_viewer.SetConvAnsiUtf8(false); // the file is UTF-8 already
//     if (l_viewer.activer(path) == XMLViewer::AFFICHAGE_OK) ...
//
// activer runs an automaton over integer steps (1 presence of the file,
// 2 conversion, 3 display, 4 clean-up, 5 end); the conversion, the display
// and the temporary names are virtual, so a subclass can replace them.
// The fixed temporary names allow one viewer at a time per directory.
class SPYORVEX_API XMLViewer {
public:
    // How the user left, or why nothing was shown.
    // Any int is a value, so a status from outside the table names "default".
    enum E_Statut : int {
        AFFICHAGE_OK = 0,      // shown, left with F9
        RETOUR_GENERAL = 1,    // shown, general return asked with F7
        FICXML_ABSENT = 2,     // no name, no directory, too long, or no such file
        ERREUR_CONVERSION = 3, // the copy or the projection failed
        ERREUR_AFFICHAGE = 4,  // the page could not be shown
    };
    // The longest source path accepted, the platform's path limit.
    static constexpr std::size_t LONGUEUR_CHEMIN_MAX = 259;

    XMLViewer(TWindow* p_parent, const std::string& p_texte1, const std::string& p_texte2,
              const std::string& p_texte3, const std::string& p_texte4);
    virtual ~XMLViewer();
    XMLViewer(const XMLViewer&) = delete;
    XMLViewer& operator=(const XMLViewer&) = delete;

    // Runs the automaton on the file and returns the exit status.
    virtual E_Statut activer(const std::string& p_fichier);

    // The steps; each returns the next step.
    int verificationPresenceFichier(const std::string& p_fichier);
    virtual int conversionXml2Html();
    virtual std::string GetFichierHTML() const;
    virtual std::string GetFichierUTFTmp() const;
    virtual int affichageFichierHTML();
    int destructionFichiers() const;

    // Creates the access to the XML function library in the current
    // language; false when it exists already or cannot be initialised.
    bool InitXml();

    // The source is copied as it is when false (a file already in UTF-8).
    void SetConvAnsiUtf8(bool p_conv) { m_convAnsiUtf8 = p_conv; }
    // "AFFICHAGE_OK" ... "ERREUR_AFFICHAGE", "default" for another value.
    std::string GetNomSatus() const;
    E_Statut GetStatut() const { return m_statut; }
    void SetStatutSortie(E_Statut p_statut) { m_statut = p_statut; }
    std::string GetFichierSource() const { return m_fichierSource; }

protected:
    std::string m_nom;           // name and extension of the source
    std::string m_chemin;        // its directory, ending with a separator
    std::string m_fichierSource; // the path given to activer
    E_Statut m_statut = FICXML_ABSENT;
    bool m_convAnsiUtf8 = true;
    std::string m_texte1;
    std::string m_texte2;
    std::string m_texte3;
    std::string m_texte4;
    TWindow* m_parent; // not owned
    std::unique_ptr<WrapperFNCXMLOrvex> m_xmlObj;
};
