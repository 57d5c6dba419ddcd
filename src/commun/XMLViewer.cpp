/*
 * Converts an XML file to a temporary HTML page, shows it until the user leaves, and removes the
 * temporary files. activer chains the step methods: each returns the number of the next step and
 * records in m_statut why the run ended, which activer returns. The presence check must come
 * first, because it fills m_chemin and m_nom, from which the later steps build the source and
 * temporary names. The XML access in m_xmlObj is created once, in the constructor, and used by the
 * conversion. Failures travel as status values and log lines; running out of memory while making
 * the UTF-8 copy is turned into a status too.
 */
#include "commun/XMLViewer.h"

#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "commun/CPrintXMLViewer.h"
#include "composants/ChargeurHTML.h"
#include "debug/DebugStream.h"
#include "fncxml/WrapperFNCXML.h"
#include "ihmbase/ExisteFichier.h"
#include "ihmbase/Key.h"
#include "ihmbase/Modal.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "notification/Notification.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/Utf8.h"
#include "os/WinMessages.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"

namespace {

// Steps of the automaton.
enum : int {
    // The usual path is 1, 2, 3, 4, 5. A failure before any temporary file is written goes
    // straight to 5; a later one goes to 4, so that the files are removed.
    ETAPE_PRESENCE = 1,
    ETAPE_CONVERSION = 2,
    ETAPE_AFFICHAGE = 3,
    ETAPE_NETTOYAGE = 4,
    ETAPE_FIN = 5,
};

// Indexed by the value of E_Statut, so the order must follow the enum: a new status needs its name
// at the same place here.
const char* const kNomsStatut[] = {"AFFICHAGE_OK", "RETOUR_GENERAL", "FICXML_ABSENT",
                                   "ERREUR_CONVERSION", "ERREUR_AFFICHAGE"};

// The place of the encoding name in the XML declaration that starts
// p_octets; {npos, 0} when the file declares no encoding.
std::pair<std::size_t, std::size_t> EncodageDeclare(std::string_view p_octets) {
    // For <?xml version="1.0" encoding="ISO-8859-1"?> the result is {30, 10}: the opening quote is
    // at 29 and the closing one at 40.
    constexpr std::pair<std::size_t, std::size_t> kAucun{std::string_view::npos, 0};
    const std::size_t l_debut = p_octets.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (p_octets.substr(l_debut, 5) != "<?xml")
        return kAucun;
    const std::size_t l_fin = p_octets.find("?>", l_debut);
    if (l_fin == std::string_view::npos)
        return kAucun;
    // Cut from position 0, not from l_debut, so positions in the declaration are also positions in
    // p_octets, byte order mark included. DeclarerUtf8 relies on this for its replacement.
    const std::string_view l_decl = p_octets.substr(0, l_fin);
    const auto l_blanc = [&](std::size_t i) {
        return i < l_decl.size() &&
               (l_decl[i] == ' ' || l_decl[i] == '\t' || l_decl[i] == '\r' || l_decl[i] == '\n');
    };
    // The search starts after "<?xml", so i - 1 is a valid index. The blank required before the
    // word rejects a longer name that merely ends in "encoding".
    std::size_t i = l_decl.find("encoding", l_debut + 5);
    if (i == std::string_view::npos || !l_blanc(i - 1))
        return kAucun;
    for (i += 8; l_blanc(i); ++i) {
    }
    if (i >= l_decl.size() || l_decl[i] != '=')
        return kAucun;
    for (++i; l_blanc(i); ++i) {
    }
    if (i >= l_decl.size() || (l_decl[i] != '"' && l_decl[i] != '\''))
        return kAucun;
    // The closing quote must be of the same kind as the opening one.
    const std::size_t l_fermeture = l_decl.find(l_decl[i], i + 1);
    if (l_fermeture == std::string_view::npos)
        return kAucun;
    return {i + 1, l_fermeture - i - 1};
}

// Compares without dashes, underscores or ASCII case: "utf-8", "UTF_8" and "Utf8" all match.
bool NomUtf8(std::string_view p_nom) {
    std::string l_nom;
    for (char c : p_nom)
        if (c != '-' && c != '_')
            l_nom.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    return l_nom == "UTF8";
}

// A file that says it is UTF-8 and is: a second conversion would garble
// every accented letter.
bool DejaUtf8(std::string_view p_octets) {
    // The declared name alone is not enough: a file that claims UTF-8 but holds invalid bytes is
    // still converted.
    const auto [l_pos, l_long] = EncodageDeclare(p_octets);
    return l_pos != std::string_view::npos && NomUtf8(p_octets.substr(l_pos, l_long)) &&
           os::Utf8Valide(p_octets);
}

// After the conversion the copy is UTF-8: a declaration naming the code page
// it came from would make the XML library read it wrong.
void DeclarerUtf8(std::string& p_copie) {
    // Only the name between the quotes changes. A copy without a declared encoding is left alone,
    // as XML then reads it as UTF-8.
    const auto [l_pos, l_long] = EncodageDeclare(p_copie);
    if (l_pos != std::string::npos && !NomUtf8(std::string_view(p_copie).substr(l_pos, l_long)))
        p_copie.replace(l_pos, l_long, "UTF-8");
}

// Removes what an earlier run may have left. A failed deletion is only logged and the conversion
// goes on.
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
    // A failure is only logged, so the object can still be built; the caller learns of trouble
    // from the status of activer.
    if (InitXml())
        SPY_DEBUG << "XMLViewer::XMLViewer : InitXml() OK";
    else
        SPY_DEBUG << "XMLViewer::XMLViewer : Erreur InitXml()";
}

// Defined here because the header only declares WrapperFNCXMLOrvex, and unique_ptr needs the
// complete type to delete it.
XMLViewer::~XMLViewer() = default;

bool XMLViewer::InitXml() {
    if (m_xmlObj) {
        SPY_DEBUG << "XMLViewer::InitXml : m_xmlObj déjà initialisé !";
        return false;
    }
    const MiradoLangue* l_langue = SM_GlobalExternalData::gObj()->GetLangueCourante();
    const std::string l_code = l_langue ? l_langue->GetCodeLangue() : "";
    // The object stays in m_xmlObj even when InitModule returns 0, so a second call returns false
    // without trying again.
    m_xmlObj = std::make_unique<WrapperFNCXMLOrvex>();
    return m_xmlObj->InitModule(l_code) != 0;
}

XMLViewer::E_Statut XMLViewer::activer(const std::string& p_fichier) {
    // ETAPE_FIN has no entry in the table, so it is the value expected back; any other means that
    // a step returned a number without an entry.
    const int l_derniere = modal::Derouler(
        {
            {ETAPE_PRESENCE, [&] { return verificationPresenceFichier(p_fichier); }},
            {ETAPE_CONVERSION, [&] { return conversionXml2Html(); }},
            {ETAPE_AFFICHAGE, [&] { return affichageFichierHTML(); }},
            {ETAPE_NETTOYAGE, [&] { return destructionFichiers(); }},
        },
        ETAPE_PRESENCE);
    if (l_derniere != ETAPE_FIN)
        SPY_DEBUG << "XMLViewer::activer : Tansition indéfinie ou non gérée";
    SPY_DEBUG << "Sortie de l'automate du Viewer XML avec le statut : " << GetNomSatus();
    return m_statut;
}

int XMLViewer::verificationPresenceFichier(const std::string& p_fichier) {
    // Stored before the checks, so GetFichierSource gives the requested path even when it is
    // refused.
    m_fichierSource = p_fichier;
    m_chemin = os::DirectoryPart(p_fichier);
    m_nom = os::NamePart(p_fichier);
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
    // Lives until the method returns, whichever way out is taken.
    AvisAttente l_attente(m_parent, GetDicoMapPhrase(8374, "VELZEN"),
                          {m_texte1, m_texte2, m_texte3, m_texte4});
    const std::string l_source = m_chemin + m_nom;
    const std::string l_utf8 = GetFichierUTFTmp();
    const std::string l_html = GetFichierHTML();
    // A source bearing a temporary name would be deleted as a leftover.
    if (l_source == l_utf8 || l_source == l_html) {
        SPY_DEBUG << "XMLViewer::conversionXml2Html : le fichier source porte le nom d'un "
                     "fichier temporaire : "
                  << l_source;
        // Goes to the end and not to the clean-up, which deletes by the temporary names and would
        // therefore delete the source itself.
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
            // SetConvAnsiUtf8(false) rules the conversion out; otherwise the content decides, so a
            // file already in UTF-8 is copied unchanged.
            const bool l_convertir = m_convAnsiUtf8 && !DejaUtf8(l_octets);
            if (m_convAnsiUtf8 && !l_convertir)
                SPY_DEBUG << "XMLViewer::conversionXml2Html : le fichier est déjà en UTF-8, "
                             "copié sans conversion";
            std::string l_copie;
            // Without conversion the buffers are swapped, which avoids a second copy of the whole
            // file in memory.
            if (l_convertir)
                WrapperFNCXML::AjouterEnUtf8(l_copie, l_octets, nullptr);
            else
                l_copie.swap(l_octets);
            l_octets.clear();
            // Done only after a conversion: bytes copied as they are must keep the encoding they
            // declare.
            if (l_convertir)
                DeclarerUtf8(l_copie);
            l_ok = os::ReplaceFileAtomically(l_utf8, l_copie);
        }
        if (!l_ok) {
            SPY_DEBUG << "XMLViewer::conversionXml2Html : Erreur Open";
            char l_code[16];
            // A 32-bit code takes eight digits and the final null, so 16 places are enough; code 5
            // is written 00000005.
            std::snprintf(l_code, sizeof l_code, "%08lX", GetLastError());
            SPY_DEBUG << "XMLViewer::conversionXml2Html : GetLastError() = " << l_code;
            m_statut = ERREUR_CONVERSION;
            return ETAPE_NETTOYAGE;
        }
    } catch (const std::bad_alloc&) {
        // The whole file and its converted copy are held in memory, so a very large source can end
        // here. It is handled like a failed write.
        SPY_DEBUG << "XMLViewer::conversionXml2Html : Erreur Open (memoire insuffisante)";
        m_statut = ERREUR_CONVERSION;
        return ETAPE_NETTOYAGE;
    }

    InfosFichierXML l_infos;
    Retour_XML l_retour;
    // Both records start zeroed, so the log below does not print stray memory if the library
    // leaves a field unset.
    std::memset(&l_infos, 0, sizeof l_infos);
    std::memset(&l_retour, 0, sizeof l_retour);
    if (!m_xmlObj || m_xmlObj->OuvertureTraductionXML(l_utf8.c_str(), &l_infos, &l_retour) == 0) {
        SPY_DEBUG << "XMLViewer::conversionXml2Html : Erreur OuvertureTraductionXML";
        if (m_xmlObj) {
            // Forces an end to the text, which might fill its array completely. The record is read
            // only if the library object exists, since otherwise the call was not made.
            l_retour.TexteCorrespondant[sizeof l_retour.TexteCorrespondant - 1] = '\0';
            SPY_DEBUG << "XMLViewer::conversionXml2Html : OuvertureTraductionXML n° = "
                      << l_retour.codeErreur << ", libelle = " << l_retour.TexteCorrespondant;
        }
        m_statut = ERREUR_CONVERSION;
        return ETAPE_NETTOYAGE;
    }
    SPY_DEBUG << "XMLViewer::conversionXml2Html : OuvertureTraductionXML OK";
    // Cleared again so that a message from the opening cannot pass for one from the projection.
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
    // The name built in this class is never empty, but GetFichierHTML is virtual and a subclass
    // may return an empty one.
    if (l_html.empty() || !l_chargeur.ouvrirFichier(l_html)) {
        SPY_DEBUG << "XMLViewer::affichageFichierHTML : affichage impossible de " << l_html;
        m_statut = ERREUR_AFFICHAGE;
        return ETAPE_NETTOYAGE;
    }
    l_chargeur.afficherControle();
    l_chargeur.ResetKey();
    l_chargeur.Refresh();
    l_chargeur.SetFocus();
    // The end of the message stream leaves the status as it is.
    const int l_statut = modal::Dialogue(l_chargeur, {{Key::F7, RETOUR_GENERAL},
                                                      {Key::F9, AFFICHAGE_OK},
                                                      {Key::F8,
                                                       [&] {
                                                           SPY_DEBUG << "Touche F8 choisie";
                                                           // Receives the address of l_chargeur, which outlives
                                                           // it. F8 sets no exit status: its handler returns
                                                           // kAttendre instead.
                                                           CPrintXMLViewer l_impression(
                                                               m_parent, m_texte1, m_texte2,
                                                               m_texte3, m_texte4, &l_chargeur);
                                                           l_impression.Imprimer();
                                                           return modal::kAttendre;
                                                       }}})
                             .Executer(m_statut);
    // Valid for any int, as E_Statut has int as its fixed underlying type; GetNomSatus names
    // values outside the table "default".
    m_statut = static_cast<E_Statut>(l_statut);
    l_chargeur.CloseWindow();
    return ETAPE_NETTOYAGE;
}

int XMLViewer::destructionFichiers() const {
    // A missing file is normal here, for instance no page after a failed conversion, so those two
    // errors are not logged. m_statut is left alone, so the reason for the failure still reaches
    // the caller of activer.
    for (const std::string& l_fichier : {GetFichierHTML(), GetFichierUTFTmp()}) {
        if (!l_fichier.empty() && !os::DeleteFile(l_fichier) &&
            GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND)
            SPY_DEBUG << "XMLViewer::destructionFichiers : effacement impossible de " << l_fichier;
    }
    return ETAPE_FIN;
}

// m_chemin already ends with a separator: "traces/" gives "traces/fictmp.htm". Before
// verificationPresenceFichier has run it is empty and the name has no directory.
std::string XMLViewer::GetFichierHTML() const {
    return m_chemin + "fictmp.htm";
}

std::string XMLViewer::GetFichierUTFTmp() const {
    return m_chemin + "fictmp.xml";
}

std::string XMLViewer::GetNomSatus() const {
    // Checked at both ends because SetStatutSortie stores whatever value it is given.
    const int l_i = static_cast<int>(m_statut);
    if (l_i < 0 || l_i >= static_cast<int>(std::size(kNomsStatut)))
        return "default";
    return kNomsStatut[l_i];
}
