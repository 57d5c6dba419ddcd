#pragma once

#include <string>
#include <string_view>

#include "fncxml/WrapperFNCXML.h"

// The one access point to the XML function library: owns one component
// instance, sets its language from the host's language code and forwards
// every operation, a missing instance giving a logged failure (0). The
// component is initialised once per process and closed when the last
// wrapper goes.
class WrapperFNCXMLOrvex {
public:
    WrapperFNCXMLOrvex();
    virtual ~WrapperFNCXMLOrvex();
    WrapperFNCXMLOrvex(const WrapperFNCXMLOrvex&) = delete;
    WrapperFNCXMLOrvex& operator=(const WrapperFNCXMLOrvex&) = delete;

    // The component instance (may be null).
    WrapperFNCXML* GetWrapperFNCXML() const { return m_wrapper; }

    // Initialises the component (first call in the process) and sets its
    // language from the host's language code. 1 on success.
    int InitModule(const std::string& p_CodeLangueOrvex);

    // Forwarded to the component (see WrapperFNCXML.h for the Retour_XML
    // codes, FORMAT_XML_* and MODE_XML_*).
    int OuvertureTraductionXML(const char* p_fichier, InfosFichierXML* p_infos,
                               Retour_XML* p_retour);
    int ProjectionXML(const char* p_sortie, const long p_format, const long p_mode,
                      Retour_XML* p_retour);
    int XPath_GetString(const char* p_fichier, const char* p_xpath, char* p_resultat,
                        const int p_taille);
    int XPath_GetInt(const char* p_fichier, const char* p_xpath, long* p_resultat);
    int Ansi_To_UTF8(const char* p_texte, const long p_longueur, char* p_sortie, long& p_produit,
                     const long p_capacite);
    bool AnsiVersUtf8(std::string_view p_texte, std::string& p_sortie);
    int ParseAndTranslate(const char* p_entree, const char* p_sortie, Retour_XML* p_retour);
    int FileModifications(const char* p_fichier, const char* p_sortie, const long p_nombre,
                          const ModifChampsXML* p_modifs, Retour_XML* p_retour = nullptr);

    // Process-wide state, for the recorder and for tests.
    static int GetNbrInstance() { return m_nbrInstance; }
    static bool IsInit() { return m_init; }
    static const std::string& GetLangFncXml() { return m_langFncXml; }

private:
    // Sets the language when it differs from the one set last; logs as
    // InitModule describes. Returns the component's result (1 when unchanged).
    int ChangerLangue(const std::string& p_iso, const std::string& p_CodeLangueOrvex, bool p_detail,
                      Retour_XML& p_retour);

    WrapperFNCXML* m_wrapper = nullptr;

    static int m_nbrInstance;
    static bool m_init;
    static std::string m_langFncXml;
};
