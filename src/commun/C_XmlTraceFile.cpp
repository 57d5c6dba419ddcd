#include "commun/C_XmlTraceFile.h"

#include <algorithm>
#include <cstdio>

#include "commun/FichierUtf8.h"
#include "commun/WrapperFNCXMLOrvex.h"
#include "debug/DebugStream.h"
#include "fichiers/GestionFichier32.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "trace/CTraceChapitre.h"
#include "trace/CTraceObjet.h"
#include "trace/C_ReparationTrace.h"

const std::string C_XmlTraceFile::ENTETE =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Trace><XML_InfosGenerales><application>Orvex"
    "</application><formatSortie>11</formatSortie><typeFichier>2</typeFichier><version>2.0"
    "</version></XML_InfosGenerales>\r\n";
const std::string C_XmlTraceFile::CLOTURE = "</Trace>\n";

namespace {

void Ecrire(FileSpec& p_fichier, const std::string& p_texte, bool p_convertir) {
    p_fichier.Write(p_texte.data(), static_cast<int>(p_texte.size()), p_convertir);
}

// Flushes to the disk and closes, logging what fails.
void Terminer(FileSpec& p_fichier, const char* p_operation) {
    if (!p_fichier.Flush())
        SPY_DEBUG << "C_XmlTraceFile::" << p_operation
                  << " : echec de l'ecriture sur disque, erreur " << GetLastError();
    if (!p_fichier.Close())
        SPY_DEBUG << "C_XmlTraceFile::" << p_operation << " : echec de la fermeture, erreur "
                  << GetLastError();
}

// Opens the existing file to write the open chapter in place.
bool OuvrirChapitre(FileSpec& p_fichier, const std::string& p_nom) {
    if (p_fichier.Open(p_nom, TFile::WriteOnly | TFile::OpenExisting, TFile::PermReadWrite))
        return true;
    SPY_DEBUG << "C_XmlTraceFile::WriteChapitre - fichier non ouvert :" << p_nom;
    return false;
}

// Cuts the file at the current position: nothing stale stays behind the
// closing line when a rewrite is shorter than the text it replaces.
void CouperIci(FileSpec& p_fichier, const char* p_operation) {
    long l_fin = p_fichier.Position();
    if (l_fin < 0 || !p_fichier.Length(l_fin))
        SPY_DEBUG << "C_XmlTraceFile::" << p_operation
                  << " : impossible de couper le fichier, erreur " << GetLastError();
}

} // namespace

C_XmlTraceFile::C_XmlTraceFile(const std::string& p_nom) : C_XmlFile(p_nom) {}

bool C_XmlTraceFile::InitFile() {
    m_FinValidee = 0;
    OublierChapitreEcrit();
    // A journal left by a crash belongs to the content that goes now.
    C_ReparationTrace::SupprimerJournal(m_NomFichier);
    SPY_DEBUG << "C_XmlTraceFile::InitFile : ecriture de l'entete du fichier trace : "
              << m_NomFichier;
    FileSpec l_fichier;
    if (!l_fichier.Open(m_NomFichier, TFile::WriteOnly | TFile::CreateAlways, TFile::PermWrite)) {
        SPY_DEBUG << "C_XmlTraceFile::InitFile : ecriture de l'entete du fichier trace impossible:";
        return false;
    }
    Ecrire(l_fichier, ENTETE, false);
    m_FinValidee = static_cast<long>(ENTETE.size());
    Ecrire(l_fichier, CLOTURE, false);
    m_PosEcriture = m_FinValidee;
    Terminer(l_fichier, "InitFile");
    // A new file's name must survive a power cut as its content does.
    if (!os::SyncParentDirectory(m_NomFichier))
        SPY_DEBUG << "C_XmlTraceFile::InitFile : echec de l'ecriture du repertoire, erreur "
                  << GetLastError();
    m_TailleFichier = static_cast<long>(ENTETE.size() + CLOTURE.size());
    m_Is_Initialise = true;
    m_ChapitreAJour = true;
    m_JournalEnPlace = false;
    return true;
}

void C_XmlTraceFile::WriteChapitre(const CTraceObjet& p_chapitre) {
    SPY_DEBUG << "C_XmlTraceFile::WriteChapitre";
    if (!m_Is_Initialise)
        InitFile();
    FileSpec l_fichier;
    if (!OuvrirChapitre(l_fichier, m_NomFichier)) {
        m_ChapitreAJour = false;
        return;
    }
    OublierChapitreEcrit();
    m_ChapitreAJour = true;
    m_PosEcriture = m_FinValidee;
    l_fichier.Seek(m_FinValidee, TFile::beg);
    // The chapter overwrites its previous text and the old closing line.
    p_chapitre.EcritureTrace(l_fichier, m_PosEcriture);
    Ecrire(l_fichier, CLOTURE, true);
    CouperIci(l_fichier, "WriteChapitre");
    Terminer(l_fichier, "WriteChapitre");
}

void C_XmlTraceFile::WriteChapitre(const CTraceChapitre& p_chapitre, unsigned p_premier) {
    SPY_DEBUG << "C_XmlTraceFile::WriteChapitre";
    if (!m_Is_Initialise)
        InitFile();
    FileSpec l_fichier;
    if (!OuvrirChapitre(l_fichier, m_NomFichier)) {
        m_ChapitreAJour = false; // the file still holds the previous state
        return;
    }
    // Start at the first item that changed or is not on disk yet; a chapter
    // of another id is written again from its start tag.
    const unsigned l_nb = p_chapitre.GetNbrItem();
    std::size_t l_premier = std::min<std::size_t>({p_premier, l_nb, m_FinItems.size()});
    if (m_IdEcrit != static_cast<long long>(p_chapitre.GetIdChapitre()))
        l_premier = 0;
    const long l_debut = l_premier == 0 ? m_FinValidee : m_FinItems[l_premier - 1];
    // Items already on disk lie before the end tag of the chapter written last.
    static const char l_fin[] = "</chapitre>\r\n";
    const bool l_ecrase = m_PosEcriture > m_FinValidee &&
                          l_debut < m_PosEcriture - static_cast<long>(sizeof l_fin - 1);

    // The tail is built in memory with the chapter's own text, then written at once.
    std::string l_queue;
    l_fichier.SetTampon(&l_queue);
    long l_pos = l_debut;
    if (l_premier == 0) {
        char l_entete[48];
        const int l_n = std::snprintf(l_entete, sizeof l_entete, "<chapitre code=\"%03u\">\r\n",
                                      static_cast<unsigned>(p_chapitre.GetIdChapitre()));
        l_pos += l_fichier.Write(l_entete, l_n, true);
    }
    m_FinItems.resize(l_premier);
    for (std::size_t i = l_premier; i < l_nb; ++i) {
        if (const CTraceItem* l_item = p_chapitre.GetItemIndex(static_cast<unsigned>(i)))
            l_item->EcritureTrace(l_fichier, l_pos);
        m_FinItems.push_back(l_pos);
    }
    l_pos += l_fichier.Write(l_fin, sizeof l_fin - 1, true);
    m_PosEcriture = l_pos;
    Ecrire(l_fichier, CLOTURE, true);
    l_fichier.SetTampon(nullptr);

    const long l_taille = l_debut + static_cast<long>(l_queue.size());
    // Replacing complete records: a kill in the middle must not lose them.
    const bool l_journal =
        l_ecrase && C_ReparationTrace::EcrireJournal(m_NomFichier, l_debut, l_queue);
    const bool l_ecrit =
        l_fichier.Seek(l_debut, TFile::beg) == l_debut &&
        l_fichier.Write(l_queue.data(), static_cast<std::uint32_t>(l_queue.size()));
    if (!l_ecrit) {
        // What the file holds is unknown now: the next write repeats the chapter.
        SPY_DEBUG << "C_XmlTraceFile::WriteChapitre : echec de l'ecriture de " << l_queue.size()
                  << " octets, erreur " << GetLastError();
        OublierChapitreEcrit();
        // Nothing of the open chapter can be trusted on disk any more.
        m_PosEcriture = m_FinValidee;
        m_ChapitreAJour = false;
        m_JournalEnPlace = m_JournalEnPlace || l_journal;
    } else {
        m_ChapitreAJour = true;
        if (m_TailleFichier < 0 || l_taille < m_TailleFichier)
            CouperIci(l_fichier, "WriteChapitre");
        m_IdEcrit = static_cast<long long>(p_chapitre.GetIdChapitre());
        m_TailleFichier = l_taille;
    }
    Terminer(l_fichier, "WriteChapitre");
    if (l_ecrit && (l_journal || m_JournalEnPlace)) {
        C_ReparationTrace::SupprimerJournal(m_NomFichier);
        m_JournalEnPlace = false;
    }
}

void C_XmlTraceFile::OublierChapitreEcrit() {
    m_IdEcrit = -1;
    m_FinItems.clear();
    m_TailleFichier = -1;
}

void C_XmlTraceFile::CloturerChapitre() {
    if (!m_Is_Initialise)
        InitFile();
    if (!m_ChapitreAJour)
        SPY_DEBUG << "C_XmlTraceFile::CloturerChapitre : le chapitre ouvert n'est pas a jour "
                     "sur le disque : "
                  << m_NomFichier;
    m_FinValidee = m_PosEcriture;
    m_ChapitreAJour = true;
    // The closed chapter stays as it is; only the file's size is still known.
    m_IdEcrit = -1;
    m_FinItems.clear();
}

void C_XmlTraceFile::CopieContenu(const C_XmlTraceFile& p_source) {
    if (!m_Is_Initialise) {
        SPY_DEBUG << "C_XmlTraceFile::CopieContenu : m_Is_Initialise == flase";
        InitFile();
    }
    CloturerChapitre();
    OublierChapitreEcrit();
    const long l_debut = p_source.GetPosFinTag("/XML_InfosGenerales");

    FileSpec l_cible;
    if (!l_cible.Open(m_NomFichier, TFile::WriteOnly | TFile::OpenExisting, TFile::PermReadWrite)) {
        SPY_DEBUG << "C_XmlTraceFile::CopieContenu : fich_cible.fail()!=0";
        return;
    }
    TFile l_source;
    if (l_debut < 0 || !l_source.Open(p_source.GetNomFichier(),
                                      TFile::ReadOnly | TFile::OpenExisting, TFile::PermRead)) {
        SPY_DEBUG << "C_XmlTraceFile::CopieContenu : fich_source.fail()!=0";
        l_cible.Close();
        return;
    }
    l_source.Seek(l_debut, TFile::beg);
    l_cible.Seek(m_FinValidee, TFile::beg);

    // Line by line: every copied line ends with CR LF, the last one included.
    std::string l_sortie;
    bool l_crEnAttente = false; // a CR that may end the line
    bool l_ligneOuverte = false;
    char l_tampon[64 * 1024];
    for (;;) {
        long n = l_source.Read(l_tampon, sizeof l_tampon);
        if (n < 0)
            SPY_DEBUG << "C_XmlTraceFile::CopieContenu : erreur de lecture " << GetLastError();
        if (n <= 0)
            break;
        l_sortie.clear();
        for (long i = 0; i < n; ++i) {
            char c = l_tampon[i];
            if (c == '\n') {
                l_sortie += "\r\n";
                l_crEnAttente = l_ligneOuverte = false;
                continue;
            }
            if (l_crEnAttente)
                l_sortie.push_back('\r');
            l_crEnAttente = c == '\r';
            if (!l_crEnAttente)
                l_sortie.push_back(c);
            l_ligneOuverte = true;
        }
        Ecrire(l_cible, l_sortie, false);
    }
    if (l_ligneOuverte)
        Ecrire(l_cible, "\r\n", false);
    CouperIci(l_cible, "CopieContenu");
    l_source.Close();
    Terminer(l_cible, "CopieContenu");
}

int C_XmlTraceFile::Renommer(const std::string& p_nouveauNom) {
    const std::size_t l_sep = os::LastSeparator(m_NomFichier);
    if (l_sep == std::string::npos) {
        SPY_DEBUG << "C_XmlTraceFile::Renommer, nom du fichier mal formé";
        return -1;
    }
    // The file stays in its directory: a plain name only.
    if (p_nouveauNom.empty() || p_nouveauNom == "." || p_nouveauNom == ".." ||
        p_nouveauNom.find_first_of("/\\") != std::string::npos) {
        SPY_DEBUG << "C_XmlTraceFile::Renommer, nouveau nom refusé : " << p_nouveauNom;
        return -1;
    }
    const std::string l_nouveau = m_NomFichier.substr(0, l_sep + 1) + p_nouveauNom;
    SPY_DEBUG << "C_XmlTraceFile::Renommer, renommer le fichier " << m_NomFichier << " en "
              << l_nouveau;
    int l_res = GestionFichier32::RennomerFichier(m_NomFichier, l_nouveau);
    if (l_res != 0)
        SPY_DEBUG << "C_XmlTraceFile::Renommer, impossible de renommer le fichier " << m_NomFichier
                  << " en " << l_nouveau;
    return l_res;
}

bool C_XmlTraceFile::SetNomFichier(const std::string& p_nom) {
    SPY_DEBUG << "C_XmlTraceFile::SetNomFichier : " << p_nom;
    // The test concerns the file the object is going to name.
    const bool l_existe = os::FileExists(p_nom);
    if (!l_existe) {
        SPY_DEBUG << "C_XmlTraceFile::SetNomFichier : Creation du fichier " << p_nom;
        TFile l_fichier;
        if (!l_fichier.Open(p_nom, TFile::WriteOnly | TFile::OpenAlways, TFile::PermReadWrite))
            SPY_DEBUG << "C_XmlTraceFile::SetNomFichier : creation impossible, erreur "
                      << GetLastError();
    }
    m_NomFichier = p_nom;
    return l_existe;
}

bool C_XmlTraceFile::ChangerNomXml(const std::string& p_nom) {
    SPY_DEBUG << "C_XmlTraceFile::ChangerNomXml : " << p_nom;
    static const std::string l_ouvrant = "<NomFichierSave>";
    static const std::string l_fermant = "</NomFichierSave>";
    std::string l_contenu;
    {
        TFile l_fichier;
        if (!l_fichier.Open(m_NomFichier, TFile::ReadOnly | TFile::OpenExisting, TFile::PermRead)) {
            SPY_DEBUG << "C_XmlTraceFile::ChangerNomXml : fichier illisible " << m_NomFichier;
            return false;
        }
        char l_tampon[64 * 1024];
        long n;
        while ((n = l_fichier.Read(l_tampon, sizeof l_tampon)) > 0)
            l_contenu.append(l_tampon, static_cast<std::size_t>(n));
        if (n < 0) {
            SPY_DEBUG << "C_XmlTraceFile::ChangerNomXml : erreur de lecture " << GetLastError();
            return false;
        }
    }
    const std::size_t l_debut = l_contenu.find(l_ouvrant);
    const std::size_t l_fin =
        l_debut == std::string::npos ? l_debut : l_contenu.find(l_fermant, l_debut);
    if (l_fin == std::string::npos) {
        SPY_DEBUG << "C_XmlTraceFile::ChangerNomXml : pas de NomFichierSave dans " << m_NomFichier;
        return false;
    }

    // The new text is program text: escaped and converted like any node text.
    std::string l_texte = CTraceObjet::TransformXmlString(p_nom);
    if (WrapperFNCXMLOrvex* l_xml = FileSpec::GetWrapperFNCXML())
        l_texte = CTraceObjet::AnsiToUtf8(l_texte, l_xml->GetWrapperFNCXML());
    const std::string l_nouveau = l_contenu.substr(0, l_debut) + l_ouvrant + l_texte + "\r\n" +
                                  l_fermant + l_contenu.substr(l_fin + l_fermant.size());

    // The temporary file sits beside the trace so that the final rename
    // replaces the trace in one step.
    const std::size_t l_sep = os::LastSeparator(m_NomFichier);
    const std::string l_temp =
        (l_sep == std::string::npos ? std::string() : m_NomFichier.substr(0, l_sep + 1)) +
        "tpsfich";
    {
        FileSpec l_fichier;
        if (!l_fichier.Open(l_temp, TFile::WriteOnly | TFile::CreateAlways, TFile::PermReadWrite)) {
            SPY_DEBUG << "C_XmlTraceFile::ChangerNomXml : creation impossible de " << l_temp;
            return false;
        }
        bool l_ok = l_fichier.Write(l_nouveau.data(), static_cast<std::uint32_t>(l_nouveau.size()));
        l_ok = l_fichier.Flush() && l_ok;
        l_ok = l_fichier.Close() && l_ok;
        if (!l_ok) {
            SPY_DEBUG << "C_XmlTraceFile::ChangerNomXml : ecriture impossible de " << l_temp
                      << ", erreur " << GetLastError();
            os::DeleteFile(l_temp);
            return false;
        }
    }
    if (!os::MoveFile(l_temp, m_NomFichier, true)) {
        SPY_DEBUG << "C_XmlTraceFile::ChangerNomXml : impossible de remplacer " << m_NomFichier
                  << ", erreur " << GetLastError();
        os::DeleteFile(l_temp);
    }
    return true;
}
