/*
 * Ships the queued files to the shared archive and keeps a status file that a later status request
 * reads back. A pass lists the queue once, prepares files on other threads, and sends them by lots
 * from the calling thread; a committed lot is entered in the ledger, then removed from the queue.
 * What a lot leaves over goes through a second path that takes one file at a time and retries. The
 * watch loop repeats passes under one lock and with one archive object, lengthening its wait while
 * files fail. The status report takes no lock and ships nothing.
 */
#include <libxml/parser.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "debug/DebugStream.h"
#include "os/Files.h"
#include "partage/pg/ArchivePartagee.h"

namespace partage {

namespace {

// Local time in 19 characters, which fit in the 32 of tampon with the closing zero.
std::string Maintenant() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char tampon[32];
    std::strftime(tampon, sizeof tampon, "%Y-%m-%d %H:%M:%S", &tm);
    return tampon;
}

// Waits p_secondes, in small steps so a stop request is seen at once.
// False when stopped.
bool Attendre(double p_secondes, const OptionsSynchro& p_options) {
    // A steady clock, so setting the system time neither cuts nor stretches the wait. A negative
    // wait counts as zero.
    const auto fin =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, p_secondes));
    while (std::chrono::steady_clock::now() < fin) {
        if (p_options.arret && p_options.arret())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Asked once more because a wait of zero skips the loop and would otherwise miss a stop.
    return !(p_options.arret && p_options.arret());
}

void Noter(const OptionsSynchro& p_options, const std::string& p_ligne) {
    SPY_DEBUG << "partage::Synchroniser : " << p_ligne;
    if (p_options.journal)
        p_options.journal(p_ligne);
}

// The status file: "key=value" lines.
std::map<std::string, std::string> LireEtat() {
    std::map<std::string, std::string> r;
    std::string texte;
    if (!os::ReadWholeFile(FichierEtat(), texte))
        return r;
    // Each line splits at its first '=', so a value may hold others: "error=a=b" gives "a=b". A
    // line without one is dropped. A file that cannot be read gives an empty map.
    std::istringstream lignes(texte);
    std::string ligne;
    while (std::getline(lignes, ligne))
        if (const std::size_t egal = ligne.find('='); egal != std::string::npos)
            r[ligne.substr(0, egal)] = ligne.substr(egal + 1);
    return r;
}

void EcrireEtat(const BilanSynchro& p_bilan) {
    // Starts from the previous contents so that last_success survives a pass that failed; the
    // other keys set here are overwritten each time.
    std::map<std::string, std::string> etat = LireEtat();
    const std::string maintenant = Maintenant();
    etat["last_pass"] = maintenant;
    etat["queued"] = std::to_string(p_bilan.enFile);
    etat["shipped"] = std::to_string(p_bilan.envoyes);
    etat["failing"] = std::to_string(p_bilan.echecs);
    std::string erreur = p_bilan.erreur;
    // The format has one line per key: a line break left in the message would cut it short when
    // read back.
    std::replace(erreur.begin(), erreur.end(), '\n', ' ');
    etat["error"] = erreur;
    // A pass over an empty queue also counts as a success, though it opens no connection.
    if (p_bilan.echecs == 0)
        etat["last_success"] = maintenant;
    std::string texte;
    for (const auto& [cle, valeur] : etat)
        texte += cle + "=" + valeur + "\n";
    os::CreateDirectory(Repertoire());
    if (!os::ReplaceFileAtomically(FichierEtat(), texte))
        SPY_DEBUG << "partage::Synchroniser : etat non ecrit " << FichierEtat();
}

} // namespace

// Each listed file ends in exactly one of envoyes and echecs, so on return the two add up to
// enFile.
BilanSynchro Synchroniser(const Reglages& p_reglages, const OptionsSynchro& p_options,
                          ArchivePartagee* p_archive) {
    BilanSynchro b;
    NettoyerFile();
    // The ledger is read once, for the reconciliation and the pass.
    Registre registre;
    const bool l_registre = registre.Charger();
    if (l_registre && Reconcilier(p_reglages, registre) < 0)
        b.erreur = "cannot write the outbox " + RepertoireFile();
    // Listed after NettoyerFile and Reconcilier, so the pass works on the queue as they leave it.
    // The list is not read again: a file queued later waits for the next pass.
    const std::vector<Entree> file = ListerFile();
    b.enFile = static_cast<int>(file.size());
    // Without the ledger, files already shipped cannot be told from new ones, so nothing is sent
    // and the whole queue counts as failing.
    if (!l_registre) {
        b.erreur = "cannot read the ledger " + FichierRegistre();
        b.echecs = b.enFile;
        EcrireEtat(b);
        return b;
    }
    ArchivePartagee locale;
    // A caller's archive can keep its connection from pass to pass; locale serves this pass alone.
    // The connection is opened only when a file has to be sent.
    ArchivePartagee& archive = p_archive ? *p_archive : locale;
    // Files are read, hashed and parsed a few ahead, side by side, while one
    // ships: the client's work hides behind the server's.
    xmlInitParser(); // before the threads that parse
    // hardware_concurrency may return 0 when the count is unknown, which the clamp raises to 1.
    // With 4, prets holds up to 32 + 8 = 40 files.
    const unsigned fils = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    // Files go by lots, one transaction each (one flush of the server's log
    // for many files); a lot that fails goes again file by file. The next
    // lot is prepared while one ships.
    constexpr std::size_t kFichiersLot = 32;
    constexpr std::size_t kOctetsLot = 32u << 20;
    std::deque<std::future<Colis>> prets;
    std::size_t suivant = 0;
    const auto remplir = [&] {
        while (suivant < file.size() && prets.size() < kFichiersLot + 2 * fils)
            prets.push_back(std::async(std::launch::async, Preparer, file[suivant++]));
    };
    bool injoignable = false;
    // One file alone: a few attempts with a doubling wait.
    const auto seul = [&](const Colis& colis) {
        const Entree& e = colis.entree;
        bool envoye = false;
        // Shipped before (the ledger knows its bytes): only unqueued.
        const bool deja = colis.erreur.empty() && registre.Contient(colis.empreinte);
        // A file that cannot be read waits for the next pass, untried.
        const int essais = colis.erreur.empty() ? std::max(1, p_options.essais) : 0;
        if (!colis.erreur.empty())
            b.erreur = colis.erreur;
        // Doubled once before its first use: three attempts are separated by waits of 0.4 s and
        // 0.8 s.
        double attente = 0.2;
        for (int essai = 0; essai < essais && !envoye; ++essai) {
            if (essai > 0 && !Attendre(attente, p_options))
                break;
            attente *= 2;
            std::string erreur;
            if (!deja) {
                // Opened here on demand, so each attempt after a lost connection begins by
                // connecting again. A failed connection uses up one attempt.
                if (!archive.Connectee() && !archive.Ouvrir(p_reglages, erreur)) {
                    b.erreur = erreur;
                    continue;
                }
                if (!archive.Expedier(colis, erreur)) {
                    // After a cut the next attempt connects again: the
                    // connection is no longer Connectee.
                    b.erreur = erreur;
                    continue;
                }
                // Committed: recorded, then unqueued. A kill in between
                // sends it again, which the server's key makes harmless.
                if (!registre.Ajouter(colis.empreinte, colis.identite, e.nom)) {
                    b.erreur = "cannot write the ledger " + FichierRegistre();
                    continue;
                }
            }
            Retirer(e, colis.identite);
            envoye = true;
            Noter(p_options, (deja ? "already shipped: " : "shipped: ") + e.nom);
        }
        if (envoye) {
            ++b.envoyes;
        } else {
            ++b.echecs;
            Noter(p_options, "not shipped: " + e.nom + ": " + b.erreur);
            // The server does not answer: the rest waits for the next pass.
            injoignable = colis.erreur.empty() && !archive.Connectee();
        }
    };
    std::size_t i = 0;
    while (i < file.size()) {
        std::vector<Colis> lot;
        std::size_t octets = 0;
        // Both limits are tested before a file is added, so the byte limit can be passed: a lot at
        // 31 MiB of XML still takes a file of 5 MiB. A lot gets at least one file, so the outer
        // loop advances.
        while (i < file.size() && lot.size() < kFichiersLot && octets < kOctetsLot) {
            // Refilled before each front(), so prets is not empty there. Futures are taken in the
            // order they were pushed, which keeps the queue's order whichever thread finishes
            // first.
            remplir();
            lot.push_back(prets.front().get());
            prets.pop_front();
            ++i;
            octets += lot.back().xml.size();
        }
        // The lot is counted as failing without being sent, and the loop goes on so that the rest
        // of the queue is counted too.
        if ((p_options.arret && p_options.arret()) || injoignable) {
            b.echecs += static_cast<int>(lot.size());
            continue;
        }
        // These point into lot, which must not grow from here on or they would dangle.
        std::vector<const Colis*> neufs;
        for (const Colis& c : lot)
            if (c.erreur.empty() && !registre.Contient(c.empreinte))
                neufs.push_back(&c);
        bool lotEnvoye = false;
        // A single new file gains nothing from a lot and goes straight to seul, which retries.
        if (neufs.size() > 1) {
            std::string erreur;
            if (archive.Connectee() || archive.Ouvrir(p_reglages, erreur)) {
                std::vector<Registre::Envoi> envois;
                for (const Colis* c : neufs)
                    envois.push_back({c->empreinte, c->identite, c->entree.nom});
                // The commit comes before the ledger: an entry for files that were not committed
                // would make later passes unqueue them unsent. If the commit succeeds and the
                // ledger write fails, lotEnvoye stays false and seul sends each file again, which
                // adds nothing on the server.
                lotEnvoye = archive.Expedier(neufs, erreur) && registre.Ajouter(envois);
            }
        }
        for (const Colis& c : lot) {
            // The search compares addresses, so c has to be a reference into lot. Files outside
            // neufs, already known or unreadable, go to seul even when the lot shipped. With the
            // server down and 32 new files, the first uses up its attempts in seul and sets
            // injoignable; the other 31 are counted as failing untried.
            if (lotEnvoye && std::find(neufs.begin(), neufs.end(), &c) != neufs.end()) {
                Retirer(c.entree, c.identite);
                ++b.envoyes;
                Noter(p_options, "shipped: " + c.entree.nom);
            } else if (injoignable || (p_options.arret && p_options.arret())) {
                ++b.echecs;
            } else {
                seul(c);
            }
        }
    }
    // What was prepared ahead and not shipped (a stop) is only waited for.
    for (auto& f : prets)
        f.wait();
    if (b.echecs == 0 && !b.erreur.empty() && b.envoyes == b.enFile)
        b.erreur.clear(); // an attempt failed, a retry did it
    EcrireEtat(b);
    return b;
}

// Returns 2 when no archive is set or the lock is not obtained, otherwise 1 or 0 depending on
// whether the last pass left files failing.
int LancerSynchro(const OptionsSynchro& p_options) {
    const Reglages reglages = Reglages::Lire();
    if (!reglages.Actif()) {
        Noter(p_options, "no shared archive is set: [ARCHIVE_PARTAGEE] Connexion of Kortal.ini");
        return 2;
    }
    // One sync per base directory: the ledger has one writer.
    os::CreateDirectory(Repertoire());
    const std::string verrou = Repertoire() + "sync.lock";
    os::FileOps& fichiers = os::Files();
    const int fd = fichiers.Open(verrou, os::OpenReadWrite | os::OpenCreate,
                                 os::PermReadWrite | os::PermPrivate);
    if (fd < 0 || !fichiers.Lock(fd, p_options.surveiller)) {
        Noter(p_options, "another spyorvex sync works on " + Repertoire());
        if (fd >= 0)
            fichiers.Close(fd);
        return 2;
    }
    // Declared outside the loop so that successive passes can share one connection.
    ArchivePartagee archive;
    // Carried from pass to pass, since each failing pass doubles it. With the default settings the
    // waits are 10, 20, 40, 80, 160, then 300 s; an interval of 0 backs off from 1 s.
    double attente = p_options.intervalle;
    int statut = 0;
    for (;;) {
        const BilanSynchro b = Synchroniser(reglages, p_options, &archive);
        // Under --watch, a pass that found nothing queued stays silent, or the journal would gain
        // a line at every interval.
        if (b.enFile || b.echecs || !p_options.surveiller)
            Noter(p_options, "queued " + std::to_string(b.enFile) + ", shipped " +
                                 std::to_string(b.envoyes) + ", failing " +
                                 std::to_string(b.echecs) +
                                 (b.erreur.empty() ? "" : ": " + b.erreur));
        statut = b.echecs ? 1 : 0;
        if (!p_options.surveiller)
            break;
        // Back-off while the server fails, the interval again once it answers.
        attente = b.echecs ? std::min(p_options.attenteMax, std::max(attente * 2, 1.0))
                           : p_options.intervalle;
        // A stop during the wait leaves the loop with the status of the pass just done.
        if (!Attendre(attente, p_options))
            break;
    }
    // The descriptor stays open through all the passes, because the lock was taken on it.
    fichiers.Close(fd);
    return statut;
}

int EtatSynchro(std::vector<std::string>& p_lignes) {
    const Reglages reglages = Reglages::Lire();
    if (!reglages.Actif()) {
        p_lignes.push_back("shared archive: not set ([ARCHIVE_PARTAGEE] Connexion of Kortal.ini)");
        return 1;
    }
    p_lignes.push_back("station: " + reglages.poste);
    p_lignes.push_back("connection: " +
                       (reglages.refus.empty() ? reglages.connexion : std::string("refused")));
    for (const char* variable : {"PGPASSFILE", "PGSERVICEFILE"}) {
        const char* chemin = std::getenv(variable);
        os::FileStatus st;
        // 077 covers the group's and others' permission bits: 0640 leaves 040 and warns, 0600
        // leaves 0 and does not.
        if (chemin && *chemin && os::Files().Stat(chemin, st) && (st.permissions & 077))
            p_lignes.push_back(std::string("warning: ") + variable + " " + chemin +
                               " is readable by others: chmod 0600 it (libpq ignores a password "
                               "file that is)");
    }
    long long octets = 0;
    const std::vector<Entree> file = ListerFile();
    // A negative size counts as 0, so it cannot lower the total.
    for (const Entree& e : file)
        octets += std::max(0LL, os::FileSize(e.chemin));
    Registre registre;
    registre.Charger();
    p_lignes.push_back("queued: " + std::to_string(file.size()) + " file(s), " +
                       std::to_string(octets) + " bytes");
    p_lignes.push_back("shipped: " + std::to_string(registre.Taille()) + " file(s)");
    const std::map<std::string, std::string> etat = LireEtat();
    // A missing key reads as an empty string, as last_success does when no pass has succeeded yet.
    const auto valeur = [&](const char* cle) {
        const auto it = etat.find(cle);
        return it == etat.end() ? std::string() : it->second;
    };
    if (etat.empty()) {
        p_lignes.push_back("last pass: none yet");
    } else {
        p_lignes.push_back("last pass: " + valeur("last_pass") + ", shipped " + valeur("shipped") +
                           ", failing " + valeur("failing"));
        p_lignes.push_back("last success: " +
                           (valeur("last_success").empty() ? "none" : valeur("last_success")));
        if (!valeur("error").empty())
            p_lignes.push_back("last error: " + valeur("error"));
    }
    ArchivePartagee archive;
    std::string erreur;
    // Connecter rather than Ouvrir: asking for the status must not create or upgrade the schema.
    // Once connected, the function returns 0 whatever version the server holds.
    if (!archive.Connecter(reglages, erreur)) {
        p_lignes.push_back("server: " + erreur);
        return 1;
    }
    const int version = archive.VersionSchema(erreur);
    p_lignes.push_back("server: answers, " + (version > 0
                                                  ? "schema version " + std::to_string(version)
                                                  : std::string("no schema yet")));
    return 0;
}

} // namespace partage
