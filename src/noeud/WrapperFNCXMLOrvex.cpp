/*
 * Wraps one instance of the XML component and guards every call to it against a null instance. The
 * constructor creates the instance, InitModule initialises the component and sets its language
 * through ChangerLangue, and the other methods pass their arguments on. The instance count, the
 * initialised flag and the last language are static, so all wrappers share them without a lock.
 * InitModule therefore behaves differently depending on whether another wrapper has already run
 * it.
 */
#include "noeud/WrapperFNCXMLOrvex.h"

#include <cstdio>
#include <cstring>

#include "composants/TransTypeLang.h"
#include "debug/DebugStream.h"
#include "outils/GestINIBase.h"

// Counts wrappers, including those whose component could not be created.
int WrapperFNCXMLOrvex::m_nbrInstance = 0;
bool WrapperFNCXMLOrvex::m_init = false;
std::string WrapperFNCXMLOrvex::m_langFncXml;

WrapperFNCXMLOrvex::WrapperFNCXMLOrvex() {
    ++m_nbrInstance;
    const std::string l_path = GestINIBase::repertoireDeBase() + "XML/";
    m_wrapper = WrapperFNCXML::CreerInstanceFncXML(l_path.c_str());
    if (!m_wrapper) {
        SPY_DEBUG << " WrapperFNCXMLOrvex::WrapperFNCXMLOrvex : Impossible d'instancier fncxml";
        SPY_DEBUG << "PAth = " << l_path;
    }
}

// The count drops first, so zero means this was the last wrapper. Close is called through this
// wrapper's own component and so must come before DetruireInstanceFncXML; with two wrappers alive,
// the first to go skips Close and leaves m_init set.
WrapperFNCXMLOrvex::~WrapperFNCXMLOrvex() {
    --m_nbrInstance;
    if (m_nbrInstance <= 0) {
        if (m_wrapper)
            m_wrapper->Close();
        m_init = false;
    }
    if (m_wrapper)
        m_wrapper->DetruireInstanceFncXML();
}

// Uses m_wrapper without a test: InitModule, its caller, has already returned when it is null.
// When the language is unchanged the component is not called and p_retour stays as it was passed
// in.
int WrapperFNCXMLOrvex::ChangerLangue(const std::string& p_iso,
                                      const std::string& p_CodeLangueOrvex, bool p_detail,
                                      Retour_XML& p_retour) {
    if (p_iso == m_langFncXml)
        return 1;
    int l_bResult = m_wrapper->SetLanguage(p_iso.c_str(), p_CodeLangueOrvex.c_str(), 0, &p_retour);
    // Recorded even on failure, so the same request is not retried.
    m_langFncXml = p_iso;
    SPY_DEBUG << " WrapperFNCXMLOrvex : m_wrapper->SetLanguage ";
    SPY_DEBUG << " l_bResult = " << l_bResult << (l_bResult == 1 ? " OK" : " ERREUR");
    SPY_DEBUG << " p_CodeLangueIso = " << p_iso;
    SPY_DEBUG << " p_CodeLangueOrvex = " << p_CodeLangueOrvex;
    if (p_detail) {
        SPY_DEBUG << " retour.codeErreur = " << p_retour.codeErreur;
        SPY_DEBUG << " retour.TexteCorrespondant = " << p_retour.TexteCorrespondant;
    }
    return l_bResult;
}

int WrapperFNCXMLOrvex::InitModule(const std::string& p_CodeLangueOrvex) {
    SPY_DEBUG << " WrapperFNCXMLOrvex::InitModule() ";
    if (!m_wrapper) {
        SPY_DEBUG << " WrapperFNCXMLOrvex::InitModule() Failed : m_wrapper = NULL";
        return 0;
    }
    Retour_XML l_retour;
    // Zeroed so that the messages below log an empty text when the component leaves the structure
    // unfilled.
    std::memset(&l_retour, 0, sizeof l_retour);

    // The flag is static: the first wrapper to arrive takes this branch, and later calls, even
    // from another wrapper, only change the language. It is set before Init runs, so Init is
    // attempted once until the last wrapper's destructor resets the flag.
    if (!m_init) {
        m_init = true;
        if (m_wrapper->Init() == 0) {
            SPY_DEBUG << " WrapperFNCXMLOrvex::InitModule : m_wrapper->Init() Failed : ";
            return 0;
        }
        SPY_DEBUG << " WrapperFNCXMLOrvex::InitModule : m_wrapper->Init OK";
        SPY_DEBUG << "WrapperFNCXMLOrvex::InitModule A : GetIsoCodeFromDasmerName";
        const std::string l_iso = TransTypeLang::GetIsoCodeFromDasmerName(p_CodeLangueOrvex);
        int l_bResult = ChangerLangue(l_iso, p_CodeLangueOrvex, false, l_retour);
        if (l_bResult == 1) {
            // Runs only after the language was accepted, and its result becomes that of
            // InitModule.
            int l_res = m_wrapper->InitialisationXML(0, &l_retour);
            if (l_res == 0)
                SPY_DEBUG << " WrapperFNCXMLOrvex::InitialisationXML : "
                             "m_wrapper->InitialisationXML() Failed : "
                          << l_retour.TexteCorrespondant;
            return l_res;
        }
        SPY_DEBUG << " WrapperFNCXMLOrvex::InitModule 1 : SetLanguage() Failed : "
                  << l_retour.TexteCorrespondant << " " << l_iso << " " << p_CodeLangueOrvex;
        return l_bResult;
    }

    SPY_DEBUG << "WrapperFNCXMLOrvex::InitModule B : GetIsoCodeFromDasmerName";
    const std::string l_iso = TransTypeLang::GetIsoCodeFromDasmerName(p_CodeLangueOrvex);
    int l_bResult = ChangerLangue(l_iso, p_CodeLangueOrvex, true, l_retour);
    if (l_bResult != 1)
        SPY_DEBUG << " WrapperFNCXMLOrvex::InitModule 2 : SetLanguage() Failed : "
                  << l_retour.TexteCorrespondant << " " << l_iso << " " << p_CodeLangueOrvex;
    return l_bResult;
}

// Expands to a null test and a final return, so it has to be the last statement of a method for
// which 0 means failure. The name must be a string literal, because it is joined to its neighbours
// at compile time. The call's arguments are evaluated only when the instance exists.
#define SPY_FORWARD(name, call)                                                                    \
    if (!m_wrapper) {                                                                              \
        SPY_DEBUG << " WrapperFNCXMLOrvex::" name " Failed : m_wrapper = NULL";                    \
        return 0;                                                                                  \
    }                                                                                              \
    return m_wrapper->call

int WrapperFNCXMLOrvex::OuvertureTraductionXML(const char* p_fichier, InfosFichierXML* p_infos,
                                               Retour_XML* p_retour) {
    SPY_FORWARD("OuvertureTraductionXML", OuvertureTraductionXML(p_fichier, p_infos, p_retour));
}

int WrapperFNCXMLOrvex::ProjectionXML(const char* p_sortie, const long p_format, const long p_mode,
                                      Retour_XML* p_retour) {
    SPY_FORWARD("ProjectionXML", ProjectionXML(p_sortie, p_format, p_mode, p_retour));
}

int WrapperFNCXMLOrvex::XPath_GetString(const char* p_fichier, const char* p_xpath,
                                        char* p_resultat, const int p_taille) {
    SPY_FORWARD("XPath_GetString", XPath_GetString(p_fichier, p_xpath, p_resultat, p_taille));
}

int WrapperFNCXMLOrvex::XPath_GetInt(const char* p_fichier, const char* p_xpath, long* p_resultat) {
    SPY_FORWARD("XPath_GetInt", XPath_GetInt(p_fichier, p_xpath, p_resultat));
}

// Written out rather than built on SPY_FORWARD because the output must also be emptied.
// FileSpec::Write reuses one buffer between calls and logs it on failure, so text from an earlier
// call would otherwise show up in that message.
bool WrapperFNCXMLOrvex::AnsiVersUtf8(std::string_view p_texte, std::string& p_sortie) {
    if (!m_wrapper) {
        p_sortie.clear();
        SPY_DEBUG << " WrapperFNCXMLOrvex::AnsiVersUtf8 Failed : m_wrapper = NULL";
        return false;
    }
    return m_wrapper->AnsiVersUtf8(p_texte, p_sortie);
}

int WrapperFNCXMLOrvex::Ansi_To_UTF8(const char* p_texte, const long p_longueur, char* p_sortie,
                                     long& p_produit, const long p_capacite) {
    SPY_FORWARD("Ansi_To_UTF8", Ansi_To_UTF8(p_texte, p_longueur, p_sortie, p_produit, p_capacite));
}

int WrapperFNCXMLOrvex::ParseAndTranslate(const char* p_entree, const char* p_sortie,
                                          Retour_XML* p_retour) {
    SPY_FORWARD("ParseAndTranslate", ParseAndTranslate(p_entree, p_sortie, p_retour));
}

int WrapperFNCXMLOrvex::FileModifications(const char* p_fichier, const char* p_sortie,
                                          const long p_nombre, const ModifChampsXML* p_modifs,
                                          Retour_XML* p_retour) {
    // Does more than SPY_FORWARD: the caller also receives an error code and a text. p_retour
    // defaults to null, hence the test, and snprintf cuts the text to the field's size and
    // terminates it.
    if (!m_wrapper) {
        SPY_DEBUG << " WrapperFNCXMLOrvex::FileModifications Failed : m_wrapper = NULL";
        SPY_DEBUG << " WrapperFNCXMLOrvex::FileModifications : echec de la modification de "
                  << (p_fichier ? p_fichier : "");
        if (p_retour) {
            p_retour->codeErreur = RETOUR_XML_NON_DISPONIBLE;
            std::snprintf(p_retour->TexteCorrespondant, sizeof p_retour->TexteCorrespondant, "%s",
                          "bibliotheque XML non instanciee");
        }
        return 0;
    }
    return m_wrapper->FileModifications(p_fichier, p_sortie, p_nombre, p_modifs, p_retour);
}
