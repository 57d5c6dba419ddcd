// Saving the current trace into the archive: the entry window, the saved
// file under its long name, its two text exports; and the crashed traces
// kept when nobody answered.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commun/SpyIni.h"
#include "commun/TransformString.h"
#include "commun/WrapperFNCXMLOrvex.h"
#include "debug/DebugStream.h"
#include "fichiers/GestionFichier32.h"
#include "ihm/PomperMessages.h"
#include "ihm/TEvSaisieCliVehTrace.h"
#include "ihmbase/Key.h"
#include "notification/Notification.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/LocalTime.h"
#include "os/WinMessages.h"
#include "partage/FileEnvoi.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"
#include "trace/CTraceItem.h"
#include "trace/C_AtmGestionnaireTrace.h"
#include "trace/C_GestTraceCour.h"
#include "trace/InfoClientVehiculeTrace.h"

namespace {

// The formatted part of a long name, before its suffix: within the 260-byte
// buffer of the name and, with the longest suffix ("_GB.txt"), within the
// 255 bytes a file name may take.
constexpr std::size_t kMaxNomFormate = 240;
// Start of the names of the crashed traces kept beside the current trace.
constexpr const char* kPrefixeRecup = "TrcRecup-";

struct Date {
    int jour = -1, mois = -1, annee = -1, heure = -1, minute = -1, seconde = -1;
};

Date LireDate(const std::string& p_date) {
    Date d;
    std::sscanf(p_date.c_str(), "%02d/%02d/%04d %02d:%02d:%02d", &d.jour, &d.mois, &d.annee,
                &d.heure, &d.minute, &d.seconde);
    return d;
}

std::string EcrireDate(const Date& d) {
    char tampon[80];
    std::snprintf(tampon, sizeof tampon, "%02d/%02d/%04d %02d:%02d:%02d", d.jour, d.mois, d.annee,
                  d.heure, d.minute, d.seconde);
    return tampon;
}

std::string Repertoire(const std::string& p_chemin) {
    const std::size_t sep = os::LastSeparator(p_chemin);
    return sep == std::string::npos ? std::string() : p_chemin.substr(0, sep + 1);
}

std::string NomSeul(const std::string& p_chemin) {
    const std::size_t sep = os::LastSeparator(p_chemin);
    return sep == std::string::npos ? p_chemin : p_chemin.substr(sep + 1);
}

// Deletes the temporaries that a save or an export killed on the way left
// in p_repertoire: those of processes that are gone.
void SupprimerTemporairesAbandonnes(const std::string& p_repertoire) {
    std::vector<os::DirEntry> entrees;
    if (!os::ListDirectory(p_repertoire, entrees))
        return;
    static const std::string fin = ".part";
    for (const os::DirEntry& e : entrees) {
        const std::string& nom = e.name;
        if (e.isDirectory || nom.size() <= fin.size() + 1 || nom[0] != '.' ||
            nom.compare(nom.size() - fin.size(), fin.size(), fin) != 0)
            continue;
        // ".<name>.<pid>-<n>.part"
        const std::string reste = nom.substr(0, nom.size() - fin.size());
        const std::size_t point = reste.rfind('.');
        if (point == std::string::npos || point == 0)
            continue;
        char* apres = nullptr;
        const long pid = std::strtol(reste.c_str() + point + 1, &apres, 10);
        if (pid <= 0 || !apres || *apres != '-' || pid == ::getpid())
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue; // its process is still there
        if (os::DeleteFile(p_repertoire + nom))
            SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : temporaire abandonne supprime : "
                      << p_repertoire + nom;
    }
}

// Cuts p_texte to p_max bytes without splitting a UTF-8 character when the
// texts are UTF-8.
void Couper(std::string& p_texte, std::size_t p_max) {
    if (p_texte.size() <= p_max)
        return;
    std::size_t n = p_max;
    if (WrapperFNCXML::GetEncodageSource() == WrapperFNCXML::ENCODAGE_UTF8)
        while (n > 0 && (static_cast<unsigned char>(p_texte[n]) & 0xC0) == 0x80)
            --n;
    p_texte.resize(n);
}

// A name beside p_chemin that no listing takes (hidden, ".part") and that
// no other call uses; within 255 bytes whatever the length of p_chemin's.
std::string NomTemporaire(const std::string& p_chemin) {
    static unsigned s_compteur = 0;
    std::string nom = NomSeul(p_chemin);
    Couper(nom, 200);
    return Repertoire(p_chemin) + "." + nom + "." + std::to_string(::getpid()) + "-" +
           std::to_string(++s_compteur) + ".part";
}

// The bytes of the chapters of a trace file (between the header line and
// the closing line); false when the file is not a complete trace.
bool Chapitres(const std::string& p_fichier, std::string& p_chapitres) {
    std::string contenu;
    if (!os::ReadWholeFile(p_fichier, contenu))
        return false;
    const std::size_t debut = contenu.find("</XML_InfosGenerales>");
    const std::size_t ligne = debut == std::string::npos ? debut : contenu.find('\n', debut);
    const std::size_t fin = contenu.rfind("</Trace>");
    if (ligne == std::string::npos || fin == std::string::npos || fin < ligne)
        return false;
    p_chapitres = contenu.substr(ligne + 1, fin - ligne - 1);
    return true;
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
    const Date d = LireDate(p_date);
    std::string vehicule;
    if (!TransformString::InterpreterChaine(m_VehiculActifThesau.c_str(), vehicule))
        vehicule.clear();
    PreparerNomVeh(vehicule);
    // The VIN comes from outside as much as the vehicle name.
    std::string vin = p_vin;
    PreparerNomVeh(vin);
    char date[64];
    std::snprintf(date, sizeof date, "%04d%02d%02d%02d%02d%02d", d.annee, d.mois, d.jour, d.heure,
                  d.minute, d.seconde);
    std::string nom = std::string(date) + "&" + vin + "&" + vehicule;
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
    Date d = LireDate(p_date);
    std::string date = p_date;
    std::string nom = GetNomLong(p_vin, date, ".xml");
    int code = GestionFichier32::ERREUR_NOM_EXISTANT;
    for (int essai = 0; code == GestionFichier32::ERREUR_NOM_EXISTANT && essai < 20;) {
        code = p_fichier.Renommer(nom);
        if (code != GestionFichier32::ERREUR_NOM_EXISTANT)
            break;
        d.seconde = d.seconde > 30 ? d.seconde - essai : d.seconde + essai;
        date = EcrireDate(d);
        nom = GetNomLong(p_vin, date, ".xml");
        ++essai;
        SPY_DEBUG << "C_GestTraceCour::AffecterNomLong, le nom existe déjà, on modifie les "
                     "secondes : "
                  << nom;
    }
    return nom;
}

bool C_GestTraceCour::NotifierSuppressionOld(const std::string& p_oldFile) {
    const std::string nomLong = GestionFichier32::GetNomLong(p_oldFile);
    const std::string phrase = GetDicoMapPhrase(23392, "VELZEN");
    const std::string message = SM_GlobalExternalData::gObj()->IsDroiteAGauche()
                                    ? nomLong + " " + phrase
                                    : phrase + " " + nomLong;
    Key touche;
    AfficheNotification(GetWindowPtr(GetActiveWindow()), "", "", "", "", message,
                        SetOfKey{Key::YES, Key::NO}, Key::NONE, touche, "", NOTIF_STANDARD, true);
    // Its exports go only once the new trace is saved (Sauvegarder).
    return touche.GetId() == Key::YES;
}

void C_GestTraceCour::ExportTraceTxt(const std::string p_xmlFile, const std::string p_langue,
                                     const std::string p_txtFile) {
    WrapperFNCXMLOrvex xml;
    if (xml.InitModule(p_langue) != 1) {
        SPY_DEBUG << "C_GestTraceCour::ExportTraceTxt : InitModule impossible " << p_langue;
        return;
    }
    Retour_XML retour;
    std::memset(&retour, 0, sizeof retour);
    InfosFichierXML infos;
    std::memset(&infos, 0, sizeof infos);
    if (xml.OuvertureTraductionXML(p_xmlFile.c_str(), &infos, &retour) != 1) {
        SPY_DEBUG << "C_GestTraceCour::ExportTraceTxt : OuvertureTraductionXML impossible "
                  << p_xmlFile << " code " << retour.codeErreur << " " << retour.TexteCorrespondant;
        return;
    }
    // Projected beside the export and renamed only when complete: two
    // exports never share a file, and a failure never passes off an old one.
    const std::string temporaire = NomTemporaire(p_txtFile);
    const bool ok = xml.ProjectionXML(temporaire.c_str(), C_AtmGestionnaireTrace::PROJECTION_TEXTE,
                                      1, &retour) != 0;
    SPY_DEBUG << "Resultat de la projection en texte " << p_txtFile << " :" << (ok ? "OK" : "NOK");
    if (!ok) {
        SPY_DEBUG << "C_GestTraceCour::ExportTraceTxt : code " << retour.codeErreur << " "
                  << retour.TexteCorrespondant;
        os::DeleteFile(temporaire);
        return;
    }
    if (!os::MoveFile(temporaire, p_txtFile, true)) {
        SPY_DEBUG << "C_GestTraceCour::ExportTraceTxt : impossible de renommer " << temporaire
                  << " en " << p_txtFile << " erreur " << GetLastError();
        os::DeleteFile(temporaire);
        return;
    }
    os::SyncParentDirectory(p_txtFile);
}

// ------------------------------------------------------------ the save

int C_GestTraceCour::SaveTraceCour(const char* p_nom, TWindow* p_parent) {
    switch (Sauvegarder(m_FichierTrace, p_nom, p_parent)) {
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
                                                           const char* p_nom, TWindow* p_parent) {
    E_SAUVEGARDE resultat = RIEN_FAIT;
    bool continuer = true;
    const bool sansParent = p_parent == nullptr;
    if (sansParent) {
        SPY_DEBUG << " trace : fenetre parent nulle ";
        p_parent = GetWindowPtr(GetActiveWindow());
    }
    std::string entetes[4];
    GetHeaders(entetes[0], entetes[1], entetes[2], entetes[3]);

    Notification attente(SetOfKey{}, p_parent, CThesauRes(2105, "VELZEN").GetText(),
                         NOTIF_STANDARD);
    attente.InitWindow(1);
    attente.InitZoneClient();
    attente.SetHeaderAllText(entetes[0], entetes[1], entetes[2], entetes[3]);
    attente.SetHelpText("");
    attente.ResetKey();
    attente.Show(SW_SHOW);
    attente.UpdateWindow();

    C_AtmGestionnaireTrace archive;
    SupprimerTemporairesAbandonnes(archive.GetRepertoire());
    archive.ChargerListe();
    std::string cible;
    std::string ancienne; // the oldest trace, replaced
    if (archive.GetNbTraceUtilisees() < 1) {
        PomperMessages();
        attente.Fermer();
        cible = archive.GenererNom();
    } else {
        archive.TrierArchivesOrdreChrono();
        PomperMessages();
        attente.Fermer();
        if (archive.GetMemoireLibre() < 1) {
            cible = archive.GetOldTrace();
            continuer = NotifierSuppressionOld(cible);
            if (continuer)
                ancienne = cible;
        } else {
            cible = archive.GenererNom();
        }
    }

    InfoClientVehiculeTrace info;
    SPY_DEBUG << " m_VehiculActifThesau.c_str() = " << m_VehiculActifThesau;
    std::string titre;
    if (p_nom) {
        titre = p_nom;
    } else {
        if (!TransformString::InterpreterChaine(m_VehiculActifThesau.c_str(), titre) ||
            titre.empty())
            titre = m_VehiculActif;
        if (!m_Vin.empty())
            titre += " " + m_Vin;
    }
    if (!info.GetNumeroSerie().empty())
        titre += " " + info.GetNumeroSerie();
    info.SetNomFichierSave(titre);
    info.SetVinSaisieClient(m_Vin);

    bool sauver = false;
    if (continuer) {
        TEvSaisieCliVehTrace fenetre(p_parent, &info);
        fenetre.InitWindow(1);
        fenetre.InitZoneClient();
        fenetre.SetHeaderAllText(entetes[0], entetes[1], entetes[2],
                                 GetDicoMapPhrase(5036, "VELZEN"));
        fenetre.Show(SW_SHOW);
        fenetre.UpdateWindow();
        if (sansParent) {
            SPY_DEBUG << " fenete parent nulle :: pas de touche retour";
            fenetre.SetUnavailableVkey(Key::F7);
        } else {
            fenetre.SetAvailableVkey(Key::F7);
        }
        fenetre.ResetKey();
        resultat = SANS_REPONSE; // until a key says otherwise
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            const int touche = fenetre.GetKey().GetId();
            if (touche == Key::F2) {
                sauver = true;
                break;
            }
            if (touche == Key::F9) {
                resultat = SORTIE_F9;
                break;
            }
            if (touche == Key::F7) {
                resultat = SORTIE_F7;
                break;
            }
        }
        fenetre.CloseWindow();
        if (resultat == SANS_REPONSE && !sauver)
            SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : fenetre fermee sans reponse, rien "
                         "n'est sauvegarde";
    }

    if (sauver) {
        resultat = ECHEC;
        SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : ecriture fichier cible :  " << cible;
        // The first save into a trace directory named in the settings makes it.
        const std::string repertoire = Repertoire(cible);
        if (!repertoire.empty() && !os::DirectoryExists(repertoire) &&
            !os::CreateDirectory(repertoire))
            SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : creation impossible du repertoire "
                      << repertoire << " erreur " << GetLastError();
        // Written and flushed under a name the archive does not list; it
        // takes its archive name only once complete.
        C_XmlTraceFile destination(NomTemporaire(cible));
        std::string copie, source;
        if (!destination.InitFile()) {
            SPY_DEBUG << " C_GestTraceCour::SaveTraceCour : echec destination.InitFile : "
                      << destination.GetNomFichier();
        } else {
            if (info.GetNomFichierSave().empty())
                info.SetNomFichierSave(p_nom ? p_nom : "");
            info.ConstruireChapitre();
            destination.WriteChapitre(static_cast<const CTraceObjet&>(info));
            const bool chapitreEcrit = destination.IsEcritureReussie();
            SPY_DEBUG << " C_GestTraceCour::SaveTraceCour : WriteChapitre(l_entete); "
                      << (chapitreEcrit ? "OK " : "NOK ");
            destination.CopieContenu(p_source);
            // The copy must hold every recorded chapter behind the client's.
            if (chapitreEcrit && destination.IsEcritureReussie() &&
                Chapitres(destination.GetNomFichier(), copie) &&
                Chapitres(p_source.GetNomFichier(), source) && copie.size() >= source.size() &&
                copie.compare(copie.size() - source.size(), source.size(), source) == 0)
                resultat = SAUVEE;
            else
                SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : copie incomplete de "
                          << p_source.GetNomFichier() << " dans " << destination.GetNomFichier();
        }
        std::string nomLong;
        if (resultat == SAUVEE) {
            const std::string vin = info.GetVinSaisieClient();
            const std::string date = info.GetDateIntervention();
            nomLong = AffecterNomLong(destination, vin, date);
            const std::string rep = SpyIni().RepTrace();
            if (os::FileExists(destination.GetNomFichier()) || !os::FileExists(rep + nomLong)) {
                SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : nom long impossible a donner : "
                          << nomLong;
                resultat = ECHEC;
            } else if (!os::SyncParentDirectory(rep + nomLong)) {
                // Its name may not survive a power cut: the trace is not
                // saved, the current trace stays open and the one it
                // replaces stays too.
                SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : repertoire non ecrit sur disque "
                          << rep << " erreur " << GetLastError();
                os::DeleteFile(rep + nomLong);
                resultat = ECHEC;
            } else {
                // The new trace is in: the one it replaces goes, with its exports.
                if (!ancienne.empty()) {
                    C_AtmGestionnaireTrace::SupprimerExports(ancienne);
                    if (!os::DeleteFile(ancienne))
                        SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : suppression impossible de "
                                  << ancienne << " erreur " << GetLastError();
                    os::SyncParentDirectory(ancienne);
                }
                const std::string xml = rep + nomLong;
                ExportTraceTxt(xml, "GB", rep + GetNomLong(vin, date, "_GB.txt"));
                ExportTraceTxt(xml, "FR", rep + GetNomLong(vin, date, "_FR.txt"));
                // Queued for the shared archive; no network here.
                partage::MettreEnFile(xml);
                // Recording stops; the crash flag too, so the saved trace is
                // not offered again at the next start.
                SetActiveStatus(false);
            }
        }
        if (resultat != SAUVEE) {
            os::DeleteFile(destination.GetNomFichier());
            SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : la trace n'est pas sauvegardee";
        }
    }
    SPY_DEBUG << "C_GestTraceCour::SaveTraceCour : Fin ";
    return resultat;
}

// ------------------------------------------------------------ kept crashed traces

std::string C_GestTraceCour::GarderTraceRecuperee() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char quand[32];
    std::snprintf(quand, sizeof quand, "%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    const std::string rep = Repertoire(m_FichierTrace.GetNomFichier());
    std::string nom = rep + kPrefixeRecup + quand + ".xml";
    for (int i = 1; os::PathExists(nom); ++i)
        nom = rep + kPrefixeRecup + quand + "-" + std::to_string(i) + ".xml";
    // Copied under a name no start offers, then named: a copy cut short is
    // never offered as a kept trace.
    SupprimerTemporairesAbandonnes(rep);
    const std::string temporaire = NomTemporaire(nom);
    const bool copie = os::CopyFile(m_FichierTrace.GetNomFichier(), temporaire, true);
    const bool nomme = copie && os::MoveFile(temporaire, nom, false);
    if (!nomme || !os::SyncParentDirectory(nom)) {
        SPY_DEBUG << "C_GestTraceCour::TesterCrash : impossible de garder la trace recuperee sous "
                  << nom << " erreur " << GetLastError();
        os::DeleteFile(nomme ? nom : temporaire);
        return "";
    }
    SPY_DEBUG << "C_GestTraceCour::TesterCrash : trace recuperee non sauvegardee, gardee sous "
              << nom << " (proposee au prochain demarrage)";
    // It is safe in its own file: the next start offers that one.
    SpyIni().ArreterApplic();
    return nom;
}

void C_GestTraceCour::ProposerTracesRecuperees(const std::string& p_sauf,
                                               const std::string& p_libelle) {
    const std::string rep = Repertoire(m_FichierTrace.GetNomFichier());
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
        const E_SAUVEGARDE r = Sauvegarder(recuperee, p_libelle.c_str(), nullptr);
        if (r == SAUVEE || r == SORTIE_F7 || r == SORTIE_F9) {
            os::DeleteFile(chemin);
            os::SyncParentDirectory(chemin);
        }
        if (r == SANS_REPONSE)
            return;
    }
}
