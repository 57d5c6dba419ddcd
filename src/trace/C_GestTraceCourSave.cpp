// Saving the current trace into the archive, in steps: ask (the entry
// window), build the saved bytes, publish them under the long name (the
// commit point), the two text exports, the commit; and the traces kept when
// nobody decided on them.
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "commun/SpyIni.h"
#include "commun/TransformString.h"
#include "debug/DebugStream.h"
#include "fichiers/GestionFichier32.h"
#include "ihmbase/Key.h"
#include "ihmbase/Modal.h"
#include "ihmbase/PomperMessages.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "notification/Notification.h"
#include "os/DateHeure.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/LocalTime.h"
#include "os/Utf8.h"
#include "os/WinMessages.h"
#include "partage/FileEnvoi.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"
#include "trace/CTraceItem.h"
#include "trace/C_AtmGestionnaireTrace.h"
#include "trace/C_GestTraceCour.h"
#include "trace/C_GestTraceCourEtat.h"
#include "trace/ExportsTrace.h"
#include "trace/InfoClientVehiculeTrace.h"
#include "trace/TEvSaisieCliVehTrace.h"

namespace {

// The formatted part of a long name, before its suffix: within the 260-byte
// buffer of the name and, with the longest suffix ("_GB.txt"), within the
// 255 bytes a file name may take.
constexpr std::size_t kMaxNomFormate = 240;
// Start of the names of the crashed traces kept beside the current trace.
constexpr const char* kPrefixeRecup = "TrcRecup-";

using Date = os::DateHeure;

Date LireDate(const std::string& p_date) {
    Date d;
    os::LireDateHeure(p_date, d);
    return d;
}

// Cuts p_texte to p_max bytes without splitting a UTF-8 character when the
// texts are UTF-8.
void Couper(std::string& p_texte, std::size_t p_max) {
    if (p_texte.size() <= p_max)
        return;
    p_texte.resize(WrapperFNCXML::GetEncodageSource() == WrapperFNCXML::ENCODAGE_UTF8
                       ? os::CoupureUtf8(p_texte, p_max)
                       : p_max);
}

// The last p_taille bytes of a file into p_octets; false when it is shorter
// or cannot be read.
bool LireFin(const std::string& p_chemin, std::size_t p_taille, std::string& p_octets) {
    os::FileOps& f = os::Files();
    const int h = f.Open(p_chemin, os::OpenRead, os::PermRead);
    if (h < 0)
        return false;
    const long long taille = f.Seek(h, 0, os::SeekEnd);
    bool ok = taille >= static_cast<long long>(p_taille) &&
              f.Seek(h, taille - static_cast<long long>(p_taille), os::SeekBegin) >= 0;
    p_octets.assign(ok ? p_taille : 0, '\0');
    std::size_t lus = 0;
    while (ok && lus < p_taille) {
        const long n = f.Read(h, p_octets.data() + lus, p_taille - lus);
        ok = n > 0;
        lus += ok ? static_cast<std::size_t>(n) : 0;
    }
    f.Close(h);
    return ok;
}

// Shows a notice the user acknowledges (Enter); with no one to answer (the
// message stream ended) it is drawn and left at once.
void Signaler(const std::string& p_message) {
    SPY_DEBUG << "C_GestTraceCour : " << p_message;
    Key touche;
    AfficheNotification(GetWindowPtr(GetActiveWindow()), "", "", "", "", p_message,
                        SetOfKey{Key::YES}, Key::YES, touche, "", NOTIF_STANDARD, true);
}

} // namespace

// ------------------------------------------------------------ names

void C_GestTraceCour::PreparerNomVeh(std::string& p_nom) const {
    std::string nouveau;
    nouveau.reserve(p_nom.size());
    for (char c : p_nom) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127 || std::strchr("\\/:*?\"<>|", c))
            continue;
        nouveau.push_back(c);
    }
    SPY_DEBUG << "C_XmlTraceFile::PreparerNomFichier : Changement du nom du fichier : " << p_nom
              << " en " << nouveau;
    p_nom = nouveau;
}

std::string C_GestTraceCour::GetNomLong(const std::string& p_vin, const std::string& p_date,
                                        std::string p_suffixe) const {
    const Date quand = LireDate(p_date);
    std::string vehicule;
    if (!TransformString::InterpreterChaine(d->m_VehiculActifThesau.c_str(), vehicule))
        vehicule.clear();
    PreparerNomVeh(vehicule);
    // The VIN comes from outside as much as the vehicle name.
    std::string vin = p_vin;
    PreparerNomVeh(vin);
    std::string nom = os::EcrireCleDate(quand) + "&" + vin + "&" + vehicule;
    Couper(nom, kMaxNomFormate);
    // The suffix is the program's own, but it is checked like the rest.
    PreparerNomVeh(p_suffixe);
    nom += p_suffixe;
    for (char& c : nom)
        if (c == ' ')
            c = '_';
    if (nom.empty() || nom == "." || nom == "..")
        nom = "_" + nom;
    return nom;
}

std::string C_GestTraceCour::AffecterNomLong(C_XmlTraceFile& p_fichier, const std::string& p_vin,
                                             const std::string& p_date) const {
    return ChoisirNomLong(p_vin, p_date,
                          [&](const std::string& p_nom) { return p_fichier.Renommer(p_nom); });
}

bool C_GestTraceCour::NotifierSuppressionOld(const std::string& p_oldFile) {
    const std::string nomLong = GestionFichier32::GetNomLong(p_oldFile);
    const std::string phrase = GetDicoMapPhrase(23392, "VELZEN");
    // The user knows a trace by its date and title, not by its file name.
    C_InfosFichierTrace ancienne(os::DirectoryPart(nomLong), os::NamePart(nomLong));
    WrapperFNCXMLOrvex xml;
    if (const MiradoLangue* langue = SM_GlobalExternalData::gObj()->GetLangueCourante())
        xml.InitModule(langue->GetCodeLangue());
    ancienne.ChargerInfosTrace(xml);
    const std::string trace = ancienne.GetDateInterv() + "  " + ancienne.GetTitre();
    const std::string message = SM_GlobalExternalData::gObj()->IsDroiteAGauche()
                                    ? trace + "\n" + phrase
                                    : phrase + "\n" + trace;
    Key touche;
    AfficheNotification(GetWindowPtr(GetActiveWindow()), "", "", "", "", message,
                        SetOfKey{Key::YES, Key::NO}, Key::NONE, touche, "", NOTIF_STANDARD, true);
    // Its exports go only once the new trace is saved (Sauvegarder).
    return touche.GetId() == Key::YES;
}

bool C_GestTraceCour::ExportTraceTxt(const std::string p_xmlFile, const std::string p_langue,
                                     const std::string p_txtFile) {
    return ExportsTrace::Exporter(p_xmlFile, p_langue, p_txtFile);
}

// ------------------------------------------------------------ the save

int C_GestTraceCour::SaveTraceCour(const char* p_nom, TWindow* p_parent) {
    switch (Sauvegarder(d->m_FichierTrace, p_nom, p_parent, false)) {
    case SORTIE_F9:
        return 2;
    case SORTIE_F7:
        return 3;
    case ECHEC:
        return 0;
    default:
        return 1;
    }
}

C_GestTraceCour::E_SAUVEGARDE C_GestTraceCour::Sauvegarder(const C_XmlTraceFile& p_source,
                                                           const char* p_nom, TWindow* p_parent,
                                                           bool p_reprise) {
    d->m_Resultat = ResultatSauvegarde();
    const E_SAUVEGARDE resultat = [&] {
        std::string source;
        auto lire = [&] {
            if (!os::ReadWholeFile(p_source.GetNomFichier(), source))
                SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : lecture impossible de "
                          << p_source.GetNomFichier() << " erreur " << GetLastError();
        };
        // A save of this trace cut short after its commit is finished, not
        // made a second time.
        if (p_reprise) {
            lire();
            const std::string sauvee = source.empty() ? "" : TrouverSauvegarde(source);
            if (!sauvee.empty()) {
                SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : trace deja sauvegardee sous "
                          << sauvee << ", la sauvegarde est terminee";
                d->m_Resultat.sauvee = true;
                d->m_Resultat.fichier = sauvee;
                Exporter(sauvee);
                Valider(sauvee);
                return SAUVEE;
            }
        }
        InfoClientVehiculeTrace info;
        std::string ancienne; // the oldest trace, replaced
        const E_SAUVEGARDE reponse = Demander(p_nom, p_parent, info, ancienne);
        if (reponse != SAUVEE)
            return reponse;
        // One read of the trace once the user has answered: what is saved
        // is what was checked. A trace resumed after a crash is recorded by
        // nobody: the read above holds.
        if (!p_reprise || source.empty())
            lire();
        std::string octets;
        if (!Construire(source, info, octets))
            return Echouer(ResultatSauvegarde::CONSTRUCTION, ERROR_INVALID_DATA);
        const std::string xml =
            Publier(octets, info.GetVinSaisieClient(), info.GetDateIntervention());
        if (xml.empty())
            return Echouer(ResultatSauvegarde::PUBLICATION, d->m_Resultat.erreur);
        // Committed: the trace is in the archive under its name.
        d->m_Resultat.sauvee = true;
        d->m_Resultat.fichier = xml;
        if (!ancienne.empty()) {
            // The new trace is in: the one it replaces goes, with its exports.
            C_AtmGestionnaireTrace::SupprimerExports(ancienne);
            if (!os::DeleteFile(ancienne))
                SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : suppression impossible de "
                          << ancienne << " erreur " << GetLastError();
            os::SyncParentDirectory(ancienne);
        }
        Exporter(xml);
        Valider(xml);
        return SAUVEE;
    }();
    SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : Fin ";
    return resultat;
}

C_GestTraceCour::E_SAUVEGARDE C_GestTraceCour::Echouer(ResultatSauvegarde::E_ETAPE p_etape,
                                                       unsigned long p_erreur) {
    d->m_Resultat.etapeEchouee = p_etape;
    d->m_Resultat.erreur = p_erreur;
    SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : la trace n'est pas sauvegardee (etape "
              << p_etape << ", erreur " << p_erreur << ")";
    return ECHEC;
}

C_GestTraceCour::E_SAUVEGARDE C_GestTraceCour::Demander(const char* p_nom, TWindow* p_parent,
                                                        InfoClientVehiculeTrace& p_info,
                                                        std::string& p_ancienne) {
    const bool sansParent = p_parent == nullptr;
    if (sansParent) {
        SPY_DEBUG << " trace : fenetre parent nulle ";
        p_parent = GetWindowPtr(GetActiveWindow());
    }
    std::array<std::string, 4> entetes;
    GetHeaders(entetes[0], entetes[1], entetes[2], entetes[3]);

    AvisAttente attente(p_parent, CThesauRes(2105, "VELZEN").GetText(), entetes);

    // One listing: the save names its file itself, under its long name.
    C_AtmGestionnaireTrace archive;
    os::DeleteDeadTemporaries(archive.GetRepertoire());
    archive.ChargerListe();
    bool continuer = true;
    if (archive.GetNbTraceUtilisees() >= 1)
        archive.TrierArchivesOrdreChrono();
    PomperMessages();
    attente.Fermer();
    if (archive.GetNbTraceUtilisees() >= 1 && archive.GetMemoireLibre() < 1) {
        const std::string vieille = archive.GetOldTrace();
        continuer = NotifierSuppressionOld(vieille);
        if (continuer)
            p_ancienne = vieille;
    }

    SPY_DEBUG << " d->m_VehiculActifThesau.c_str() = " << d->m_VehiculActifThesau;
    std::string titre;
    if (p_nom) {
        titre = p_nom;
    } else {
        if (!TransformString::InterpreterChaine(d->m_VehiculActifThesau.c_str(), titre) ||
            titre.empty())
            titre = d->m_VehiculActif;
        if (!GetVin().empty())
            titre += " " + GetVin();
    }
    if (!p_info.GetNumeroSerie().empty())
        titre += " " + p_info.GetNumeroSerie();
    p_info.SetNomFichierSave(titre);
    p_info.SetVinSaisieClient(GetVin());

    if (!continuer) {
        SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : remplacement refuse, l'archive reste "
                     "telle quelle";
        return os::FinDuFluxDeMessages() ? SANS_REPONSE : REFUSEE;
    }
    TEvSaisieCliVehTrace fenetre(p_parent, &p_info);
    fenetre.InitWindow(1);
    fenetre.InitZoneClient();
    fenetre.SetHeaderAllText(entetes[0], entetes[1], entetes[2], GetDicoMapPhrase(5036, "VELZEN"));
    fenetre.Show(SW_SHOW);
    fenetre.UpdateWindow();
    if (sansParent) {
        SPY_DEBUG << " fenete parent nulle :: pas de touche retour";
        fenetre.SetUnavailableVkey(Key::F7);
    } else {
        fenetre.SetAvailableVkey(Key::F7);
    }
    // The window prints the form itself at F8; the end of the message
    // stream is no answer: nothing is saved and the trace stays.
    const auto resultat =
        static_cast<E_SAUVEGARDE>(modal::Dialogue(fenetre, {{Key::F2, SAUVEE},
                                                            {Key::F9, SORTIE_F9},
                                                            {Key::F7, SORTIE_F7},
                                                            {Key::F8, modal::kAttendre}})
                                      .Executer(SANS_REPONSE));
    fenetre.CloseWindow();
    if (resultat == SANS_REPONSE)
        SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : fenetre fermee sans reponse, rien "
                     "n'est sauvegarde";
    if (resultat == SAUVEE && p_info.GetNomFichierSave().empty())
        p_info.SetNomFichierSave(p_nom ? p_nom : "");
    return resultat;
}

bool C_GestTraceCour::Construire(const std::string& p_source, InfoClientVehiculeTrace& p_info,
                                 std::string& p_octets) {
    p_info.ConstruireChapitre();
    if (!C_XmlTraceFile::ContenuSauvegarde(static_cast<const CTraceObjet&>(p_info), p_source,
                                           p_octets)) {
        SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : trace courante incomplete, rien n'est "
                     "sauvegarde";
        return false;
    }
    SPY_DEBUG << " C_GestTraceCour::SaveTraceCour : WriteChapitre(l_entete); OK ";
    return true;
}

std::string C_GestTraceCour::Publier(const std::string& p_octets, const std::string& p_vin,
                                     const std::string& p_date) {
    const std::string rep = SpyIni().RepTrace();
    // The first save into a trace directory named in the settings makes it.
    if (!rep.empty() && !os::DirectoryExists(rep) && !os::CreateDirectory(rep))
        SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : creation impossible du repertoire " << rep
                  << " erreur " << GetLastError();
    os::PublishResult publie;
    const std::string nom = ChoisirNomLong(p_vin, p_date, [&](const std::string& p_nom) {
        SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : ecriture fichier cible :  " << rep + p_nom;
        publie = os::Publish(rep + p_nom, p_octets, os::PublishMode::New);
        if (publie.ok())
            return 0;
        return publie.error == ERROR_ALREADY_EXISTS ? GestionFichier32::ERREUR_NOM_EXISTANT : -1;
    });
    if (!publie.ok()) {
        SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : " << rep + nom << " non publie ("
                  << os::PublishStepName(publie.failed) << ", erreur " << publie.error << ")";
        d->m_Resultat.erreur = publie.error;
        return "";
    }
    return rep + nom;
}

void C_GestTraceCour::Exporter(const std::string& p_xml) {
    if (ExportsTrace::ExporterTout(p_xml))
        return;
    // The trace is saved; its exports are made again when the archive is
    // opened or at the next start, and the host is told now.
    d->m_Resultat.etapeEchouee = ResultatSauvegarde::EXPORTS;
    d->m_Resultat.erreur = GetLastError();
    SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : exports incomplets de " << p_xml;
    Signaler(GetDicoMapPhrase(203, "SPYXML"));
}

void C_GestTraceCour::Valider(const std::string& p_xml) {
    // Queued for the shared archive, with the exports beside it; no network
    // here. A second commit of the same save queues the same name again.
    partage::MettreEnFile(p_xml);
    // Recording stops; the crash flag too, so the saved trace is not
    // offered again at the next start.
    SetActiveStatus(false);
    SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : trace sauvegardee " << p_xml;
}

std::string C_GestTraceCour::TrouverSauvegarde(const std::string& p_source) const {
    const long debut = C_XmlFile::PosFinTag(p_source, "/XML_InfosGenerales");
    if (debut < 0)
        return "";
    std::string chapitres;
    C_XmlTraceFile::AjouterLignes(p_source, static_cast<std::size_t>(debut), chapitres);
    // A trace without a chapter ends like every saved trace: it names none.
    if (chapitres.rfind("<chapitre", 0) != 0)
        return "";
    const std::string rep = SpyIni().RepTrace();
    std::vector<os::DirEntry> entrees;
    if (!os::ListDirectory(rep, entrees))
        return "";
    std::string fin;
    for (const os::DirEntry& e : entrees) {
        const std::string& nom = e.name;
        if (e.isDirectory || !ExportsTrace::EstTrace(nom))
            continue;
        // A saved trace ends with the chapters of the trace it was made of.
        if (LireFin(rep + nom, chapitres.size(), fin) && fin == chapitres)
            return rep + nom;
    }
    return "";
}

std::string
C_GestTraceCour::ChoisirNomLong(const std::string& p_vin, const std::string& p_date,
                                const std::function<int(const std::string&)>& p_essai) const {
    Date quand = LireDate(p_date);
    std::string date = p_date;
    std::string nom = GetNomLong(p_vin, date, ".xml");
    int code = GestionFichier32::ERREUR_NOM_EXISTANT;
    for (int essai = 0; code == GestionFichier32::ERREUR_NOM_EXISTANT && essai < 20;) {
        code = p_essai(nom);
        if (code != GestionFichier32::ERREUR_NOM_EXISTANT)
            break;
        quand.seconde = quand.seconde > 30 ? quand.seconde - essai : quand.seconde + essai;
        date = os::EcrireDateHeure(quand);
        nom = GetNomLong(p_vin, date, ".xml");
        ++essai;
        SPY_DEBUG << "C_GestTraceCour::AffecterNomLong, le nom existe déjà, on modifie les "
                     "secondes : "
                  << nom;
    }
    return nom;
}

// ------------------------------------------------------------ kept crashed traces

std::string C_GestTraceCour::GarderTraceRecuperee() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char quand[32];
    std::snprintf(quand, sizeof quand, "%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    const std::string rep = os::DirectoryPart(d->m_FichierTrace.GetNomFichier());
    std::string octets;
    os::PublishResult publie;
    std::string nom = rep + kPrefixeRecup + quand + ".xml";
    if (os::ReadWholeFile(d->m_FichierTrace.GetNomFichier(), octets)) {
        // Published under a name no one else takes: a copy cut short is
        // never offered as a kept trace.
        for (int i = 1; i < 100; ++i) {
            publie = os::Publish(nom, octets, os::PublishMode::New);
            if (publie.ok() || publie.error != ERROR_ALREADY_EXISTS)
                break;
            nom = rep + kPrefixeRecup + quand + "-" + std::to_string(i) + ".xml";
        }
    } else {
        publie.failed = os::PublishStep::Create;
        publie.error = GetLastError();
    }
    if (!publie.ok()) {
        SPY_DEBUG << "C_GestTraceCour::TesterCrash : impossible de garder la trace recuperee sous "
                  << nom << " erreur " << publie.error;
        return "";
    }
    SPY_DEBUG << "C_GestTraceCour::TesterCrash : trace recuperee non sauvegardee, gardee sous "
              << nom << " (proposee au prochain demarrage)";
    // It is safe in its own file: the next start offers that one.
    SpyIni().ArreterApplic();
    d->m_Resultat.gardee = nom;
    Signaler(GetDicoMapPhrase(200, "SPYXML") + " " + os::NamePart(nom) + ". " +
             GetDicoMapPhrase(201, "SPYXML"));
    return nom;
}

void C_GestTraceCour::ProposerTracesRecuperees(const std::string& p_sauf,
                                               const std::string& p_libelle) {
    const std::string rep = os::DirectoryPart(d->m_FichierTrace.GetNomFichier());
    if (!os::DirectoryExists(rep))
        return; // a first start: nothing was ever kept
    for (const std::string& nom : GestionFichier32::GetFileList(rep + kPrefixeRecup + "*.xml")) {
        const std::string chemin = rep + nom;
        if (chemin == p_sauf)
            continue;
        if (os::FinDuFluxDeMessages())
            return; // nobody to ask: they wait for the next start
        SPY_DEBUG << "C_GestTraceCour::TesterCrash : trace recuperee proposee : " << chemin;
        C_XmlTraceFile recuperee(chemin);
        LireVehiculeActif(chemin);
        const E_SAUVEGARDE r = Sauvegarder(recuperee, p_libelle.c_str(), nullptr, true);
        if (r == SAUVEE || r == SORTIE_F7 || r == SORTIE_F9) {
            os::DeleteFile(chemin);
            os::SyncParentDirectory(chemin);
        }
        if (r == SANS_REPONSE)
            return;
    }
}
