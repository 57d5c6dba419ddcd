#include "commun/C_XmlTraceFile.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "commun/C_ReparationTrace.h"
#include "commun/StockageTrace.h"
#include "debug/DebugStream.h"
#include "fichiers/GestionFichier32.h"
#include "fncxml/WrapperFNCXML.h"
#include "noeud/CTraceObjet.h"
#include "noeud/FichierUtf8.h"
#include "noeud/Serialisation.h"
#include "os/Errors.h"
#include "os/Files.h"

const std::string C_XmlTraceFile::ENTETE(stockage::kEntete);
const std::string C_XmlTraceFile::CLOTURE(stockage::kCloture);

namespace {

// The chapter's text as one buffer, converted like every trace write.
std::string TexteChapitre(const CTraceObjet& p_chapitre) {
    std::string l_texte;
    noeud::Ecrire(p_chapitre, l_texte);
    return l_texte;
}

} // namespace

struct C_XmlTraceFile::Etat {
    // The open chapter as the file holds it: its id (-1: unknown) and the
    // end offset of each of its items; the file's size (-1: unknown).
    long long m_IdEcrit = -1;
    std::vector<long> m_FinItems;
    long m_TailleFichier = -1;
    // End of the records a successful write put on disk: a write that
    // starts before it replaces them, so it is journaled.
    long m_FinSure = 0;
    bool m_ChapitreAJour = true;
    bool m_EcritureReussie = true;
    // Closed chapters whose text never reached the disk; it goes at the
    // committed end with the next write.
    std::string m_Attente;
    // The buffer of the tail being written and the items' end offsets it
    // gives, kept from one write to the next.
    std::string m_Queue;
    std::vector<long> m_FinsNouvelles;
    // The file holds the bytes of m_Queue (from the journal's room on) at
    // m_DebutQueue, the records among them m_StableQueue long.
    bool m_QueueValide = false;
    long m_DebutQueue = 0;
    long m_StableQueue = 0;
    // The journal, its two files reused by every change of this trace.
    stockage::Journal m_Journal;
    // A journaled write is not flushed in the file: its record is durable,
    // and the file's flush waits for the next write that flushes anyway (an
    // append) or for the end of the trace. From m_DebutSuspens on the file
    // holds bytes not yet on disk (-1: none); each record starts at or
    // before m_DebutSuspens, so the last one alone puts the file right.
    // m_TaillesDisque: the sizes the file may have on disk.
    long m_DebutSuspens = -1;
    struct Tailles {
        long long min = 0, max = std::numeric_limits<long long>::max();
    } m_TaillesDisque;
    // The file, open from the first write of the trace on.
    stockage::FichierOuvert m_Ouvert;
};

C_XmlTraceFile::C_XmlTraceFile(const std::string& p_nom)
    : C_XmlFile(p_nom), d(std::make_unique<Etat>()) {}

// The journal and the open file start closed in the copy (their own copies do).
C_XmlTraceFile::C_XmlTraceFile(const C_XmlTraceFile& p_source)
    : C_XmlFile(p_source), m_FinValidee(p_source.m_FinValidee),
      m_PosEcriture(p_source.m_PosEcriture), m_Is_Initialise(p_source.m_Is_Initialise),
      d(std::make_unique<Etat>(*p_source.d)) {}

bool C_XmlTraceFile::IsChapitreAJour() const {
    return d->m_ChapitreAJour;
}

bool C_XmlTraceFile::IsEcritureReussie() const {
    return d->m_EcritureReussie;
}

bool C_XmlTraceFile::IsAJour() const {
    return m_Is_Initialise && d->m_ChapitreAJour && d->m_Attente.empty();
}

C_XmlTraceFile::~C_XmlTraceFile() {
    // The applied journal this object left goes with it (a copy knows of none).
    Solder();
    LibererJournal();
}

bool C_XmlTraceFile::InitFile() {
    // The trace that goes is the one on disk until the new one is there:
    // what waits for a flush goes to disk before its journal goes.
    Solder();
    m_FinValidee = 0;
    m_Is_Initialise = false;
    OublierChapitreEcrit();
    d->m_Attente.clear();
    d->m_Ouvert.Fermer();
    d->m_DebutSuspens = -1;
    SPY_DEBUG << "C_XmlTraceFile::InitFile : ecriture de l'entete du fichier trace : "
              << m_NomFichier;
    // A journal left by a crash belongs to the content that goes now; it
    // must not come back over the new trace after a power cut.
    if (!d->m_Journal.Supprimer(m_NomFichier, true))
        SPY_DEBUG << "C_XmlTraceFile::InitFile : suppression du journal impossible, erreur "
                  << GetLastError();
    if (!stockage::Creer(m_NomFichier, ENTETE + CLOTURE)) {
        SPY_DEBUG << "C_XmlTraceFile::InitFile : ecriture de l'entete du fichier trace impossible:"
                  << " erreur " << GetLastError();
        d->m_EcritureReussie = d->m_ChapitreAJour = false;
        return false;
    }
    m_FinValidee = static_cast<long>(ENTETE.size());
    m_PosEcriture = d->m_FinSure = m_FinValidee;
    d->m_TailleFichier = static_cast<long>(ENTETE.size() + CLOTURE.size());
    d->m_TaillesDisque = {d->m_TailleFichier, d->m_TailleFichier};
    m_Is_Initialise = true;
    d->m_ChapitreAJour = true;
    d->m_EcritureReussie = true;
    return true;
}

bool C_XmlTraceFile::EcrireQueue(long p_debut, std::string& p_tampon, std::size_t p_place,
                                 long p_stable) {
    const long l_taille = p_debut + static_cast<long>(p_tampon.size() - p_place);
    // Replacing complete records: a kill in the middle must not lose them.
    // After an exact record nothing goes to the file without a record.
    auto journalise = [&] { return p_debut < d->m_FinSure || d->m_Journal.IsDernierExact(); };
    // A record that starts after bytes still waiting for their flush would
    // not cover them: they are flushed first.
    if (journalise() && d->m_DebutSuspens >= 0 && p_debut > d->m_DebutSuspens && !Solder())
        return false;
    const bool l_journal = journalise();
    if (d->m_TailleFichier < 0)
        d->m_TailleFichier = static_cast<long>(os::FileSize(m_NomFichier));
    // Shorter than the file may be on disk: the old bytes behind the new
    // end are not flushed away yet, and the record alone tells where the
    // file ends.
    const stockage::Cadre l_cadre{std::min<long long>(d->m_TaillesDisque.min, d->m_TailleFichier),
                                  l_taille < d->m_TaillesDisque.max};
    if (l_journal &&
        !d->m_Journal.Ecrire(m_NomFichier, p_debut, p_tampon, p_place, p_stable, l_cadre)) {
        // Without its journal the write could tear what is on disk: it waits.
        SPY_DEBUG << "C_XmlTraceFile::WriteChapitre : ecriture du journal impossible, erreur "
                  << GetLastError();
        return false;
    }
    // A journaled write's flush waits: its record is durable.
    const bool l_couper = d->m_TailleFichier < 0 || l_taille < d->m_TailleFichier;
    const std::string_view l_queue = std::string_view(p_tampon).substr(p_place);
    if (!d->m_Ouvert.EcrireA(m_NomFichier, p_debut, l_queue, l_couper, !l_journal)) {
        SPY_DEBUG << "C_XmlTraceFile::WriteChapitre : echec de l'ecriture de " << l_queue.size()
                  << " octets, erreur " << GetLastError() << " : " << m_NomFichier;
        // What the file holds behind p_debut is unknown now, and so is its
        // size on disk.
        d->m_TailleFichier = -1;
        d->m_TaillesDisque = {0, std::numeric_limits<long long>::max()};
        return false;
    }
    d->m_TailleFichier = l_taille;
    d->m_FinSure = p_debut + p_stable;
    if (l_journal) {
        d->m_Journal.Ecrit();
        d->m_DebutSuspens = d->m_DebutSuspens >= 0 ? std::min(d->m_DebutSuspens, p_debut) : p_debut;
        d->m_TaillesDisque.min = std::min<long long>(d->m_TaillesDisque.min, l_taille);
        d->m_TaillesDisque.max = std::max<long long>(d->m_TaillesDisque.max, l_taille);
    } else {
        // Flushed: the file holds on disk all it was given, the journal's
        // record too, which stays as it is, seen to be applied if it comes
        // back after a power cut.
        Flushe(l_taille);
    }
    return true;
}

void C_XmlTraceFile::Flushe(long long p_taille) {
    d->m_DebutSuspens = -1;
    d->m_TaillesDisque = {p_taille, p_taille};
    d->m_Journal.Applique();
}

bool C_XmlTraceFile::Solder() {
    if (d->m_DebutSuspens < 0)
        return true;
    if (!d->m_Ouvert.Flush(m_NomFichier)) {
        SPY_DEBUG << "C_XmlTraceFile::Solder : echec du vidage sur disque, erreur "
                  << GetLastError() << " : " << m_NomFichier;
        // The journal still holds the writes for the repair; the chapter is
        // written again, through it, before it closes.
        d->m_EcritureReussie = d->m_ChapitreAJour = false;
        return false;
    }
    Flushe(d->m_TailleFichier >= 0 ? d->m_TailleFichier : os::FileSize(m_NomFichier));
    return true;
}

void C_XmlTraceFile::WriteChapitre(const CTraceObjet& p_chapitre) {
    SPY_DEBUG << "C_XmlTraceFile::WriteChapitre";
    // Written at offset 0 the chapter would replace the header.
    if (!Initialiser())
        return;
    OublierChapitreEcrit();
    // Node classes of the host may look for an open file before they write.
    FileSpec l_fichier;
    if (!l_fichier.Open(m_NomFichier, TFile::WriteOnly | TFile::OpenExisting,
                        TFile::PermReadWrite)) {
        SPY_DEBUG << "C_XmlTraceFile::WriteChapitre - fichier non ouvert :" << m_NomFichier;
        d->m_ChapitreAJour = d->m_EcritureReussie = false;
        return;
    }
    std::string l_chapitre;
    noeud::Ecrire(p_chapitre, l_chapitre, &l_fichier);
    l_fichier.Close();
    const long l_debut = m_FinValidee;
    const long l_attente = static_cast<long>(d->m_Attente.size());
    std::string l_queue = d->m_Attente + l_chapitre + CLOTURE;
    const long l_stable = l_attente + static_cast<long>(l_chapitre.size());
    d->m_ChapitreAJour = d->m_EcritureReussie = EcrireQueue(l_debut, l_queue, 0, l_stable);
    if (!d->m_ChapitreAJour) {
        m_PosEcriture = m_FinValidee;
        return;
    }
    m_FinValidee += l_attente;
    d->m_Attente.clear();
    m_PosEcriture = l_debut + l_stable;
}

bool C_XmlTraceFile::EcrireVue(const VueChapitre& p_chapitre, unsigned p_premier,
                               bool p_sansMarque) {
    SPY_DEBUG << "C_XmlTraceFile::WriteChapitre";
    if (!Initialiser())
        return false;
    // Start at the first item that changed or is not on disk yet; a chapter
    // of another id, or one behind closed chapters still waiting, is written
    // again from its start tag.
    const unsigned l_nb = p_chapitre.nombre;
    std::size_t l_premier = std::min<std::size_t>({p_premier, l_nb, d->m_FinItems.size()});
    if (d->m_IdEcrit != p_chapitre.id || !d->m_Attente.empty())
        l_premier = 0;
    // A journaled write (one over records on disk, or any after an exact
    // record) that starts a little after bytes of this chapter still
    // waiting for their flush starts at them, so that its record covers
    // them and they need no flush of their own; further away they are
    // flushed first. A plain append flushes them anyway.
    constexpr long l_rattrapage = 64 * 1024;
    const long l_suspens = d->m_DebutSuspens;
    auto debutItem = [&](std::size_t i) { return i == 0 ? m_FinValidee : d->m_FinItems[i - 1]; };
    const bool l_journalise = debutItem(l_premier) < d->m_FinSure || d->m_Journal.IsDernierExact();
    if (l_premier > 0 && l_journalise && l_suspens >= m_FinValidee &&
        l_suspens < debutItem(l_premier) && debutItem(l_premier) - l_suspens <= l_rattrapage) {
        while (l_premier > 0 && debutItem(l_premier) > l_suspens)
            --l_premier;
    }
    const long l_debut = debutItem(l_premier);

    // The tail goes after room for its journal record's first line.
    constexpr std::size_t l_place = stockage::Journal::kPlace;
    const std::size_t l_connus = d->m_FinItems.size();
    // The bytes of items the file holds are taken from the previous tail
    // when it has them: read back, the pages come into the cache in small
    // units, which the long write over them then flushes three times slower
    // than the large units the previous long write left.
    std::string l_avant;
    long l_debutAvant = -1, l_stableAvant = 0;
    if (d->m_QueueValide && l_premier + 1 < l_connus) {
        l_avant.swap(d->m_Queue);
        l_debutAvant = d->m_DebutQueue;
        l_stableAvant = d->m_StableQueue;
        d->m_Queue.reserve(l_avant.size());
    }
    d->m_QueueValide = false;
    std::string& l_queue = d->m_Queue;
    l_queue.assign(l_place, ' ');
    if (l_premier == 0) {
        l_queue += d->m_Attente;
        l_queue += stockage::DebutChapitre(static_cast<unsigned>(p_chapitre.id));
    }
    auto taille = [&]() { return static_cast<long>(l_queue.size() - l_place); };
    // The items the file holds already (not the one asked for, nor one
    // changed in place) are read back from it, in one read per run of them;
    // the others are serialised. The end offsets of the items written go
    // to l_fins.
    std::vector<long>& l_fins = d->m_FinsNouvelles;
    l_fins.clear();
    long l_runDebut = -1, l_runFin = -1; // bytes of the file still to read
    bool l_luOk = true;
    auto lireRun = [&]() {
        const auto l_n = static_cast<std::size_t>(l_runFin - l_runDebut);
        if (l_runDebut < 0 || !l_luOk)
            ;
        else if (l_debutAvant >= 0 && l_runDebut >= l_debutAvant &&
                 l_runFin <= l_debutAvant + l_stableAvant)
            l_queue.append(l_avant, l_place + static_cast<std::size_t>(l_runDebut - l_debutAvant),
                           l_n);
        else
            l_luOk = d->m_Ouvert.LireA(m_NomFichier, l_runDebut, l_n, l_queue);
        l_runDebut = l_runFin = -1;
    };
    auto finCourante = [&]() {
        const long l_attente = l_runDebut >= 0 ? l_runFin - l_runDebut : 0;
        return l_debut + taille() + l_attente;
    };
    for (std::size_t i = l_premier; i < l_nb; ++i) {
        const CTraceObjet* l_item = p_chapitre.item(p_chapitre.chapitre, static_cast<unsigned>(i));
        if (l_item && i > 0 && i < l_connus && i != p_premier &&
            (p_sansMarque || !l_item->IsModifie())) {
            if (l_runDebut < 0 || l_runFin != d->m_FinItems[i - 1]) {
                lireRun();
                l_runDebut = d->m_FinItems[i - 1];
            }
            l_runFin = d->m_FinItems[i];
        } else if (l_item) {
            lireRun();
            noeud::Ecrire(*l_item, l_queue);
        }
        l_fins.push_back(finCourante());
    }
    lireRun();
    if (!l_luOk) {
        // The file did not give its bytes back: they are built again.
        SPY_DEBUG << "C_XmlTraceFile::WriteChapitre : relecture impossible, erreur "
                  << GetLastError() << " : " << m_NomFichier;
        d->m_Ouvert.Fermer();
        d->m_FinItems.clear();
        d->m_IdEcrit = -1;
        return EcrireVue(p_chapitre, 0, p_sansMarque);
    }
    const long l_stable = taille();
    const long l_pos = l_debut + l_stable;
    l_queue += stockage::kFinChapitre;
    l_queue += CLOTURE;

    d->m_ChapitreAJour = d->m_EcritureReussie = EcrireQueue(l_debut, l_queue, l_place, l_stable);
    if (!d->m_ChapitreAJour) {
        // The items before l_debut are still on disk; the rest is written again.
        d->m_FinItems.resize(l_premier);
        if (l_premier == 0)
            d->m_IdEcrit = -1;
        return false;
    }
    d->m_FinItems.resize(l_premier);
    d->m_FinItems.insert(d->m_FinItems.end(), l_fins.begin(), l_fins.end());
    if (l_premier == 0) {
        m_FinValidee += static_cast<long>(d->m_Attente.size());
        d->m_Attente.clear();
    }
    d->m_IdEcrit = p_chapitre.id;
    m_PosEcriture = l_pos + static_cast<long>(stockage::kFinChapitre.size());
    d->m_QueueValide = true;
    d->m_DebutQueue = l_debut;
    d->m_StableQueue = l_stable;
    return true;
}

bool C_XmlTraceFile::Initialiser() {
    if (m_Is_Initialise)
        return true;
    // The chapters waiting for a disk that refused them still belong to
    // this trace: they go behind the new header.
    std::string l_attente = std::move(d->m_Attente);
    const bool l_ok = InitFile();
    d->m_Attente = std::move(l_attente);
    return l_ok;
}

void C_XmlTraceFile::OublierChapitreEcrit() {
    d->m_IdEcrit = -1;
    d->m_QueueValide = false;
    d->m_FinItems.clear();
    // The buffers a long chapter left go with it.
    std::vector<long>().swap(d->m_FinItems);
    std::vector<long>().swap(d->m_FinsNouvelles);
    std::string().swap(d->m_Queue);
    d->m_Journal.LibererTampon();
}

void C_XmlTraceFile::Fermer() {
    // The journal goes only once the file holds its record on disk.
    Solder();
    d->m_Ouvert.Fermer();
    LibererJournal();
}

void C_XmlTraceFile::LibererJournal() {
    // A journal whose write did not reach the file stays for the repair.
    if (!d->m_Journal.Liberer(m_NomFichier))
        SPY_DEBUG << "C_XmlTraceFile::Fermer : suppression impossible de "
                  << stockage::NomJournal(m_NomFichier) << ", erreur " << GetLastError();
}

void C_XmlTraceFile::CloturerChapitre() {
    if (!m_Is_Initialise)
        InitFile();
    if (!d->m_ChapitreAJour) {
        SPY_DEBUG << "C_XmlTraceFile::CloturerChapitre : le chapitre ouvert n'est pas a jour "
                     "sur le disque : "
                  << m_NomFichier;
        d->m_EcritureReussie = false;
    }
    m_FinValidee = m_PosEcriture;
    d->m_ChapitreAJour = true;
    // The closed chapter stays as it is; only the file's size is still known.
    OublierChapitreEcrit();
}

void C_XmlTraceFile::CloturerNoeud(const CTraceObjet& p_chapitre) {
    if (d->m_ChapitreAJour) {
        CloturerChapitre();
        return;
    }
    SPY_DEBUG << "C_XmlTraceFile::CloturerChapitre : chapitre gardé pour la prochaine ecriture : "
              << m_NomFichier;
    d->m_Attente += TexteChapitre(p_chapitre);
    m_PosEcriture = m_FinValidee;
    d->m_ChapitreAJour = true;
    OublierChapitreEcrit();
}

void C_XmlTraceFile::CopieContenu(const C_XmlTraceFile& p_source) {
    if (!m_Is_Initialise) {
        SPY_DEBUG << "C_XmlTraceFile::CopieContenu : m_Is_Initialise == flase";
        InitFile();
    }
    CloturerChapitre();
    OublierChapitreEcrit();
    d->m_EcritureReussie = false;
    if (!m_Is_Initialise || !os::FileExists(m_NomFichier)) {
        SPY_DEBUG << "C_XmlTraceFile::CopieContenu : fich_cible.fail()!=0";
        return;
    }
    const long l_debut = p_source.GetPosFinTag("/XML_InfosGenerales");
    std::string l_source;
    if (l_debut < 0 || !os::ReadWholeFile(p_source.GetNomFichier(), l_source)) {
        SPY_DEBUG << "C_XmlTraceFile::CopieContenu : fich_source.fail()!=0";
        return;
    }

    std::string l_sortie;
    AjouterLignes(l_source, static_cast<std::size_t>(l_debut), l_sortie);
    const long l_stable = static_cast<long>(l_sortie.size());
    d->m_EcritureReussie = EcrireQueue(m_FinValidee, l_sortie, 0, l_stable);
    if (!d->m_EcritureReussie)
        SPY_DEBUG << "C_XmlTraceFile::CopieContenu : ecriture impossible : " << m_NomFichier;
}

void C_XmlTraceFile::AjouterLignes(std::string_view p_source, std::size_t p_debut,
                                   std::string& p_sortie) {
    // Line by line: every copied line ends with CR LF, the last one included.
    p_sortie.reserve(p_sortie.size() + p_source.size() - std::min(p_debut, p_source.size()) + 2);
    std::size_t i = p_debut;
    while (i < p_source.size()) {
        std::size_t l_fin = p_source.find('\n', i);
        if (l_fin == std::string::npos)
            l_fin = p_source.size();
        std::size_t l_finTexte = l_fin;
        if (l_finTexte > i && p_source[l_finTexte - 1] == '\r')
            --l_finTexte;
        p_sortie.append(p_source.substr(i, l_finTexte - i));
        p_sortie += "\r\n";
        i = l_fin + 1;
    }
}

bool C_XmlTraceFile::ContenuSauvegarde(const CTraceObjet& p_chapitre, std::string_view p_source,
                                       std::string& p_sortie) {
    p_sortie.clear();
    const long l_debut = PosFinTag(p_source, "/XML_InfosGenerales");
    // Closed: its last line is the closing tag.
    std::string_view l_fin = p_source;
    while (!l_fin.empty() && (l_fin.back() == '\n' || l_fin.back() == '\r'))
        l_fin.remove_suffix(1);
    static constexpr std::string_view l_cloture = "</Trace>";
    if (l_debut < 0 || l_fin.size() < static_cast<std::size_t>(l_debut) + l_cloture.size() ||
        l_fin.substr(l_fin.size() - l_cloture.size()) != l_cloture) {
        SPY_DEBUG << "C_XmlTraceFile::ContenuSauvegarde : la trace n'est pas complete";
        return false;
    }
    p_sortie = ENTETE;
    p_sortie += TexteChapitre(p_chapitre);
    AjouterLignes(p_source, static_cast<std::size_t>(l_debut), p_sortie);
    return true;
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
    Fermer();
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
    Fermer();
    if (!l_existe) {
        SPY_DEBUG << "C_XmlTraceFile::SetNomFichier : Creation du fichier " << p_nom;
        TFile l_fichier;
        if (!l_fichier.Open(p_nom, TFile::WriteOnly | TFile::OpenAlways, TFile::PermReadWrite) ||
            !l_fichier.Close() || !os::SyncParentDirectory(p_nom))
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
    // The file kept open is the old one once the file is replaced, and a
    // journal holds a record of the old one: it is settled first (replayed
    // if its write did not reach the file) and goes for good, so that no
    // power cut brings it back over the new file. A write waiting for its
    // flush is flushed first: the journal that holds it goes.
    if (!Solder())
        return false;
    d->m_Ouvert.Fermer();
    d->m_Journal.Fermer();
    // The file's bytes change: the last tail written is no longer theirs.
    d->m_QueueValide = false;
    if (stockage::RejouerJournal(m_NomFichier) == stockage::Rejeu::Echec) {
        SPY_DEBUG << "C_XmlTraceFile::ChangerNomXml : journal impossible a solder, erreur "
                  << GetLastError();
        return false;
    }
    d->m_Journal.Oublier();
    std::string l_contenu;
    if (!os::ReadWholeFile(m_NomFichier, l_contenu)) {
        SPY_DEBUG << "C_XmlTraceFile::ChangerNomXml : fichier illisible " << m_NomFichier
                  << ", erreur " << GetLastError();
        return false;
    }
    const std::size_t l_debut = l_contenu.find(l_ouvrant);
    const std::size_t l_fin =
        l_debut == std::string::npos ? l_debut : l_contenu.find(l_fermant, l_debut);
    if (l_fin == std::string::npos) {
        SPY_DEBUG << "C_XmlTraceFile::ChangerNomXml : pas de NomFichierSave dans " << m_NomFichier;
        return false;
    }

    // The new text is program text: escaped and converted like any node text.
    const std::string l_texte =
        WrapperFNCXML::SourceVersUtf8(CTraceObjet::TransformXmlString(p_nom));
    const std::string l_nouveau = l_contenu.substr(0, l_debut) + l_ouvrant + l_texte + "\r\n" +
                                  l_fermant + l_contenu.substr(l_fin + l_fermant.size());
    // A power cut leaves the old trace or the new one, never a mix.
    if (!os::ReplaceFileAtomically(m_NomFichier, l_nouveau)) {
        SPY_DEBUG << "C_XmlTraceFile::ChangerNomXml : impossible de remplacer " << m_NomFichier
                  << ", erreur " << GetLastError();
        return false;
    }
    return true;
}
