#include "commun/XMLViewer.h"

#include <cstring>
#include <new>

#include "commun/CPrintXMLViewer.h"
#include "commun/FichierUtf8.h"
#include "composants/ChargeurHTML.h"
#include "debug/DebugStream.h"
#include "ihmbase/ExisteFichier.h"
#include "ihmbase/Key.h"
#include "notification/Notification.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/WinMessages.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"

namespace {

// Steps of the automaton.
enum : int {
    ETAPE_PRESENCE = 1,
    ETAPE_CONVERSION = 2,
    ETAPE_AFFICHAGE = 3,
    ETAPE_NETTOYAGE = 4,
    ETAPE_FIN = 5,
};

const char* const kNomsStatut[] = {"AFFICHAGE_OK", "RETOUR_GENERAL", "FICXML_ABSENT",
                                   "ERREUR_CONVERSION", "ERREUR_AFFICHAGE"};

// Shows a waiting notice while it lives.
class Attente {
public:
    Attente(TWindow* p_parent, const std::string& p_t1, const std::string& p_t2,
            const std::string& p_t3, const std::string& p_t4)
        : m_notification(SetOfKey(), p_parent, GetDicoMapPhrase(8374, "VELZEN"), 2) {
        m_notification.InitWindow(1);
        m_notification.InitZoneClient();
        m_notification.SetHeaderAllText(p_t1, p_t2, p_t3, p_t4);
        m_notification.Show(SW_SHOW);
        m_notification.UpdateWindow();
        m_notification.SetFocus();
    }
    ~Attente() { m_notification.Show(SW_HIDE); }
    Attente(const Attente&) = delete;
    Attente& operator=(const Attente&) = delete;

private:
    Notification m_notification;
};

void SupprimerSiPresent(const std::string& p_fichier) {
    if (!os::PathExists(p_fichier))
        return;
    SPY_DEBUG << "XMLViewer::conversionXml2Html : le fichier " << p_fichier
              << " existe déjà => on l'efface";
    if (!os::DeleteFile(p_fichier))
        SPY_DEBUG << "XMLViewer::conversionXml2Html : effacement impossible de " << p_fichier;
}

} // namespace

XMLViewer::XMLViewer(TWindow* p_parent, const std::string& p_texte1, const std::string& p_texte2,
                     const std::string& p_texte3, const std::string& p_texte4)
    : m_texte1(p_texte1), m_texte2(p_texte2), m_texte3(p_texte3), m_texte4(p_texte4),
      m_parent(p_parent) {
    if (InitXml())
        SPY_DEBUG << "XMLViewer::XMLViewer : InitXml() OK";
    else
        SPY_DEBUG << "XMLViewer::XMLViewer : Erreur InitXml()";
}

XMLViewer::~XMLViewer() = default;

bool XMLViewer::InitXml() {
    if (m_xmlObj) {
        SPY_DEBUG << "XMLViewer::InitXml : m_xmlObj déjà initialisé !";
        return false;
    }
    const MiradoLangue* l_langue = SM_GlobalExternalData::gObj()->GetLangueCourante();
    const std::string l_code = l_langue ? l_langue->GetCodeLangue() : "";
    m_xmlObj = std::make_unique<WrapperFNCXMLOrvex>();
    return m_xmlObj->InitModule(l_code) != 0;
}

XMLViewer::E_Statut XMLViewer::activer(const std::string& p_fichier) {
    int l_etape = ETAPE_PRESENCE;
    bool l_fin = false;
    while (!l_fin) {
        switch (l_etape) {
        case ETAPE_PRESENCE:
            l_etape = verificationPresenceFichier(p_fichier);
            break;
        case ETAPE_CONVERSION:
            l_etape = conversionXml2Html();
            break;
        case ETAPE_AFFICHAGE:
            l_etape = affichageFichierHTML();
            break;
        case ETAPE_NETTOYAGE:
            l_etape = destructionFichiers();
            break;
        case ETAPE_FIN:
            l_fin = true;
            break;
        default:
            SPY_DEBUG << "XMLViewer::activer : Tansition indéfinie ou non gérée";
            l_fin = true;
            break;
        }
    }
    SPY_DEBUG << "Sortie de l'automate du Viewer XML avec le statut : " << GetNomSatus();
    return m_statut;
}

int XMLViewer::verificationPresenceFichier(const std::string& p_fichier) {
    m_fichierSource = p_fichier;
    const std::size_t l_sep = os::LastSeparator(p_fichier);
    m_chemin = l_sep == std::string::npos ? "" : p_fichier.substr(0, l_sep + 1);
    m_nom = l_sep == std::string::npos ? p_fichier : p_fichier.substr(l_sep + 1);
    if (m_chemin.empty() || m_nom.empty()) {
        SPY_DEBUG << "XMLViewer::verificationPresenceFichier : nom ou chemin du fichier vide";
        m_statut = FICXML_ABSENT;
        return ETAPE_FIN;
    }
    // The temporary files and the libraries' records hold no longer path.
    if (p_fichier.size() > LONGUEUR_CHEMIN_MAX) {
        SPY_DEBUG << "XMLViewer::verificationPresenceFichier : chemin trop long ("
                  << p_fichier.size() << " caracteres, " << LONGUEUR_CHEMIN_MAX
                  << " au plus) : " << p_fichier;
        m_statut = FICXML_ABSENT;
        return ETAPE_FIN;
    }
    SPY_DEBUG << "XMLViewer::verificationPresenceFichier : fichier = " << m_chemin << m_nom;
    if (ExisteFichierB(m_chemin + m_nom) == 1)
        return ETAPE_CONVERSION;
    SPY_DEBUG << "XMLViewer::verificationPresenceFichier : fichier non trouvé";
    m_statut = FICXML_ABSENT;
    return ETAPE_FIN;
}

int XMLViewer::conversionXml2Html() {
    Attente l_attente(m_parent, m_texte1, m_texte2, m_texte3, m_texte4);
    const std::string l_source = m_chemin + m_nom;
    const std::string l_utf8 = GetFichierUTFTmp();
    const std::string l_html = GetFichierHTML();
    // A source bearing a temporary name would be deleted as a leftover.
    if (l_source == l_utf8 || l_source == l_html) {
        SPY_DEBUG << "XMLViewer::conversionXml2Html : le fichier source porte le nom d'un "
                     "fichier temporaire : "
                  << l_source;
        m_statut = ERREUR_CONVERSION;
        return ETAPE_FIN;
    }
    SupprimerSiPresent(l_utf8);
    SupprimerSiPresent(l_html);
    SPY_DEBUG << "XMLViewer::conversionXml2Html : Fichier source ANSI == " << l_source;
    SPY_DEBUG << "XMLViewer::conversionXml2Html : Fichier source UTF-8 == " << l_utf8;
    SPY_DEBUG << "XMLViewer::conversionXml2Html : Fichier cible == " << l_html;

    // The copy is converted as a whole: a character is never cut between
    // two blocks. The file writer's converter does the conversion.
    try {
        std::string l_octets;
        bool l_ok = os::ReadWholeFile(l_source, l_octets);
        if (l_ok) {
            std::string l_copie;
            FileSpec l_ecrivain;
            l_ecrivain.SetTampon(&l_copie);
            l_ecrivain.Write(l_octets.data(), static_cast<int>(l_octets.size()), m_convAnsiUtf8);
            l_octets.clear();
            l_ok = os::ReplaceFileAtomically(l_utf8, l_copie);
        }
        if (!l_ok) {
            SPY_DEBUG << "XMLViewer::conversionXml2Html : Erreur Open";
            char l_code[16];
            std::snprintf(l_code, sizeof l_code, "%08lX", GetLastError());
            SPY_DEBUG << "XMLViewer::conversionXml2Html : GetLastError() = " << l_code;
            m_statut = ERREUR_CONVERSION;
            return ETAPE_NETTOYAGE;
        }
    } catch (const std::bad_alloc&) {
        SPY_DEBUG << "XMLViewer::conversionXml2Html : Erreur Open (memoire insuffisante)";
        m_statut = ERREUR_CONVERSION;
        return ETAPE_NETTOYAGE;
    }

    InfosFichierXML l_infos;
    Retour_XML l_retour;
    std::memset(&l_infos, 0, sizeof l_infos);
    std::memset(&l_retour, 0, sizeof l_retour);
    if (!m_xmlObj || m_xmlObj->OuvertureTraductionXML(l_utf8.c_str(), &l_infos, &l_retour) == 0) {
        SPY_DEBUG << "XMLViewer::conversionXml2Html : Erreur OuvertureTraductionXML";
        if (m_xmlObj) {
            l_retour.TexteCorrespondant[sizeof l_retour.TexteCorrespondant - 1] = '\0';
            SPY_DEBUG << "XMLViewer::conversionXml2Html : OuvertureTraductionXML n° = "
                      << l_retour.codeErreur << ", libelle = " << l_retour.TexteCorrespondant;
        }
        m_statut = ERREUR_CONVERSION;
        return ETAPE_NETTOYAGE;
    }
    SPY_DEBUG << "XMLViewer::conversionXml2Html : OuvertureTraductionXML OK";
    std::memset(&l_retour, 0, sizeof l_retour);
    if (m_xmlObj->ProjectionXML(l_html.c_str(), FORMAT_XML_HTML, MODE_XML_EXPERT, &l_retour) == 0) {
        l_retour.TexteCorrespondant[sizeof l_retour.TexteCorrespondant - 1] = '\0';
        SPY_DEBUG << "XMLViewer::conversionXml2Html : Erreur ProjectionXML n° = "
                  << l_retour.codeErreur;
        SPY_DEBUG << "                                                libelle = "
                  << l_retour.TexteCorrespondant;
        m_statut = ERREUR_CONVERSION;
        return ETAPE_NETTOYAGE;
    }
    SPY_DEBUG << "XMLViewer::conversionXml2Html : ProjectionXML OK";
    return ETAPE_AFFICHAGE;
}

int XMLViewer::affichageFichierHTML() {
    ChargeurHTML l_chargeur(m_parent);
    l_chargeur.fixerTextesFenetresHautes(m_texte1, m_texte2, m_texte3, m_texte4);
    l_chargeur.fixerAide(CThesauRes(346, "VELZEN").GetText());
    l_chargeur.chargerControle();
    // A print is named after the file shown, not after the temporary page.
    l_chargeur.fixerNomImpression(m_nom.substr(0, m_nom.rfind('.')));
    const std::string l_html = GetFichierHTML();
    if (l_html.empty() || !l_chargeur.ouvrirFichier(l_html)) {
        SPY_DEBUG << "XMLViewer::affichageFichierHTML : affichage impossible de " << l_html;
        m_statut = ERREUR_AFFICHAGE;
        return ETAPE_NETTOYAGE;
    }
    l_chargeur.afficherControle();
    l_chargeur.ResetKey();
    l_chargeur.Refresh();
    l_chargeur.SetFocus();
    Key l_touche = l_chargeur.GetKey();
    MSG l_msg;
    for (;;) {
        if (l_touche == Key::F7) {
            m_statut = RETOUR_GENERAL;
            break;
        }
        if (l_touche == Key::F9) {
            m_statut = AFFICHAGE_OK;
            break;
        }
        if (l_touche == Key::F8) {
            SPY_DEBUG << "Touche F8 choisie";
            CPrintXMLViewer l_impression(m_parent, m_texte1, m_texte2, m_texte3, m_texte4,
                                         &l_chargeur);
            l_impression.Imprimer();
            l_chargeur.ResetKey();
            l_chargeur.SetFocus();
        }
        // The application is quitting: the status stays as it is.
        if (GetMessageA(&l_msg, nullptr, 0, 0) <= 0)
            break;
        TranslateMessage(&l_msg);
        DispatchMessageA(&l_msg);
        l_touche = l_chargeur.GetKey();
    }
    l_chargeur.CloseWindow();
    return ETAPE_NETTOYAGE;
}

int XMLViewer::destructionFichiers() const {
    for (const std::string& l_fichier : {GetFichierHTML(), GetFichierUTFTmp()}) {
        if (!l_fichier.empty() && !os::DeleteFile(l_fichier) &&
            GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND)
            SPY_DEBUG << "XMLViewer::destructionFichiers : effacement impossible de " << l_fichier;
    }
    return ETAPE_FIN;
}

std::string XMLViewer::GetFichierHTML() const {
    return m_chemin + "fictmp.htm";
}

std::string XMLViewer::GetFichierUTFTmp() const {
    return m_chemin + "fictmp.xml";
}

std::string XMLViewer::GetNomSatus() const {
    const int l_i = static_cast<int>(m_statut);
    if (l_i < 0 || l_i >= static_cast<int>(std::size(kNomsStatut)))
        return "default";
    return kNomsStatut[l_i];
}
