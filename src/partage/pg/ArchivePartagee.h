#pragma once

#include <functional>
#include <string>
#include <vector>

#include "partage/FileEnvoi.h"
#include "partage/Historique.h"
#include "partage/Reglages.h"

typedef struct pg_conn PGconn;

// The shared archive on PostgreSQL, through libpq. It lives outside
// libSpyOrvex.so: the host's process never loads libpq and never waits on
// the network; `spyorvex sync` ships what the library queued.
namespace partage {

// The schema version this program creates and reads.
constexpr int kVersionSchema = 1;

// A queued file read and made ready to ship: its bytes, their hash, the
// fields of its rows. Made by Preparer, which touches no connection, so
// several are made side by side while one ships.
struct Colis {
    Entree entree;
    os::FileIdentity identite; // of the bytes read
    std::string empreinte;
    std::string xml, exportGB, exportFR;
    bool avecGB = false, avecFR = false;
    Fiche fiche;
    std::string erreur; // why it cannot ship; empty when it can
};
Colis Preparer(const Entree& p_entree);

class ArchivePartagee {
public:
    ArchivePartagee() = default;
    ~ArchivePartagee();
    ArchivePartagee(const ArchivePartagee&) = delete;
    ArchivePartagee& operator=(const ArchivePartagee&) = delete;

    // Connects with the settings' connection string, then creates or
    // upgrades the schema. False with libpq's reason (never the password).
    bool Ouvrir(const Reglages& p_reglages, std::string& p_erreur);
    // Connects only (for --status and the history, which read).
    bool Connecter(const Reglages& p_reglages, std::string& p_erreur);
    bool Connectee() const;
    void Fermer();
    // The schema version the server holds; 0 when none, -1 on failure.
    int VersionSchema(std::string& p_erreur);

    // Ships one prepared file in one transaction, keyed by the hash of its
    // bytes: a file already there (sent again after a cut, or the same
    // report from another station) adds nothing; a newer version of a file
    // of the same station replaces the older. False with the reason;
    // nothing is then committed.
    bool Expedier(const Colis& p_colis, std::string& p_erreur);
    // Several in one transaction: all or none.
    bool Expedier(const std::vector<const Colis*>& p_lot, std::string& p_erreur);

    // The visits of a VIN, newest first, or those where a fault code was
    // seen (only that fault listed).
    bool HistoriqueVin(const std::string& p_vin, std::vector<Visite>& p_visites,
                       std::string& p_erreur);
    bool HistoriqueDefaut(const std::string& p_code, std::vector<Visite>& p_visites,
                          std::string& p_erreur);

    // Test seam: called between the statements of a shipping transaction
    // with the step's name ("trace", "defauts", "commit").
    void FixerEspion(std::function<void(const char*)> p_espion) { m_espion = std::move(p_espion); }
    PGconn* Connexion() const { return m_connexion; }

private:
    bool Executer(const char* p_sql, std::string& p_erreur);
    bool Inserer(const Colis& p_colis, long long p_poste, std::string& p_erreur);
    bool CopierTraces(const std::vector<const Colis*>& p_traces, long long p_poste,
                      std::string& p_erreur);
    bool Schema(std::string& p_erreur);
    long long Poste(const std::string& p_atelier, std::string& p_erreur);
    bool Historique(const char* p_sql, const std::string& p_cle, std::vector<Visite>& p_visites,
                    std::string& p_erreur);

    PGconn* m_connexion = nullptr;
    std::string m_poste;
    long long m_idPoste = -1;
    std::function<void(const char*)> m_espion;
};

// What `spyorvex sync` does, pass by pass.
struct OptionsSynchro {
    bool surveiller = false;                         // --watch: passes until stopped
    double intervalle = 5.0;                         // seconds between passes of --watch
    double attenteMax = 300.0;                       // longest back-off after failures
    int essais = 3;                                  // attempts per file in one pass
    std::function<bool()> arret;                     // true when the run must stop
    std::function<void(const std::string&)> journal; // one line per event
};

// The result of one pass.
struct BilanSynchro {
    int enFile = 0;     // queued when the pass started
    int envoyes = 0;    // shipped (or found already there)
    int echecs = 0;     // left in the queue
    std::string erreur; // the last failure; empty when none
};

// One pass: reconciles, connects, ships every queued file (retrying each a
// few times with back-off, reconnecting after a cut), records what shipped
// and writes the status file. Never throws.
BilanSynchro Synchroniser(const Reglages& p_reglages, const OptionsSynchro& p_options,
                          ArchivePartagee* p_archive = nullptr);

// `spyorvex sync` once or --watch; the exit status (0 when nothing is left
// failing).
int LancerSynchro(const OptionsSynchro& p_options);

// The lines of `spyorvex sync --status`: what is queued, shipped and
// failing, and whether the server answers now. Returns 0 when the server
// answers, 1 otherwise.
int EtatSynchro(std::vector<std::string>& p_lignes);

} // namespace partage
