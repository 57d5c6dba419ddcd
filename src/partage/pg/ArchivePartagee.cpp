/*
 * Ships queued files to a PostgreSQL database through libpq and reads the history of a vehicle or
 * of a fault code back from it. Ouvrir connects and brings the tables up to date, Preparer reads a
 * queued file into a Colis, and Expedier sends a lot of them in one transaction, all or none. A
 * file alone goes through Inserer, the traces of a larger lot through the binary COPY of
 * CopierTraces. Both replace an older row of the same station and file name and leave a newer one
 * alone. The history queries return flat rows that Historique groups into visits.
 */
#include "partage/pg/ArchivePartagee.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "debug/DebugStream.h"
#include "partage/Empreinte.h"
#include "partage/pg/CopieBinaire.h"

namespace partage {

namespace {

// Owns one libpq result and clears it at the end of the scope, on early returns too. Copying is
// forbidden because two owners would clear the same result twice.
struct Resultat {
    PGresult* r;
    explicit Resultat(PGresult* p_r) : r(p_r) {}
    ~Resultat() { PQclear(r); }
    Resultat(const Resultat&) = delete;
    Resultat& operator=(const Resultat&) = delete;
    // A null result, which libpq returns when it runs out of memory or cannot send, has the status
    // of a fatal error and so counts as a failure.
    bool Ok() const {
        const ExecStatusType s = PQresultStatus(r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_COPY_IN;
    }
    // NULL and an empty text both come back as ""; where the difference matters, callers ask
    // PQgetisnull themselves.
    std::string Valeur(int p_ligne, int p_colonne) const {
        return PQgetisnull(r, p_ligne, p_colonne) ? "" : PQgetvalue(r, p_ligne, p_colonne);
    }
};

// libpq's message on one line.
std::string Message(PGconn* p_connexion) {
    // The text is copied at once, since libpq's buffer changes with the next command and goes away
    // with the connection.
    std::string m = p_connexion ? PQerrorMessage(p_connexion) : "no connection";
    for (char& c : m)
        if (c == '\n' || c == '\r')
            c = ' ';
    // libpq ends its messages with a newline, by now a space, which would trail in the logs and in
    // composed errors.
    while (!m.empty() && m.back() == ' ')
        m.pop_back();
    return m.empty() ? "unknown failure" : m;
}

// Every schema version, each applied once, in order, in the transaction of
// the upgrade.
const char* const kMigrations[] = {
    // 1: stations, traces with their faults, reports; the indexes of the
    // history of a vehicle and of a fault code.
    R"(CREATE TABLE stations (
  id bigserial PRIMARY KEY,
  name text NOT NULL UNIQUE,
  workshop text NOT NULL DEFAULT '',
  seen_at timestamptz NOT NULL DEFAULT now());
CREATE TABLE traces (
  hash bytea PRIMARY KEY,
  station_id bigint NOT NULL REFERENCES stations(id),
  file_name text NOT NULL,
  version bigint NOT NULL,
  workshop text NOT NULL,
  vin text NOT NULL,
  vehicle text NOT NULL,
  intervention_date timestamp,
  title text NOT NULL,
  client text NOT NULL,
  mileage text NOT NULL,
  result smallint NOT NULL,
  xml bytea NOT NULL,
  export_gb text,
  export_fr text,
  received_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (station_id, file_name));
CREATE INDEX traces_vin_date ON traces (vin, intervention_date DESC);
CREATE TABLE faults (
  trace_hash bytea NOT NULL REFERENCES traces(hash) ON DELETE CASCADE,
  position integer NOT NULL,
  system text NOT NULL,
  code text NOT NULL,
  label text NOT NULL,
  nature text NOT NULL,
  cleared boolean NOT NULL,
  PRIMARY KEY (trace_hash, position));
CREATE INDEX faults_code ON faults (code);
CREATE TABLE reports (
  hash bytea PRIMARY KEY,
  station_id bigint NOT NULL REFERENCES stations(id),
  file_name text NOT NULL,
  version bigint NOT NULL,
  kind text NOT NULL CHECK (kind IN ('preparation', 'battery')),
  vin text NOT NULL,
  vehicle_code text NOT NULL,
  report_date timestamp,
  preparer text NOT NULL,
  mileage text NOT NULL,
  xml bytea NOT NULL,
  received_at timestamptz NOT NULL DEFAULT now(),
  UNIQUE (station_id, file_name));
CREATE INDEX reports_vin_date ON reports (vin, report_date DESC);)",
};
// Entry v takes the schema from version v to v + 1, so the table must hold exactly kVersionSchema
// entries. Stations that ran an entry do not run it again: a change of the tables needs a new
// entry at the end and a higher kVersionSchema.
static_assert(sizeof kMigrations / sizeof *kMigrations == kVersionSchema);

// A field of COPY's text format.
void AjouterChamp(std::string& p_ligne, const std::string& p_valeur) {
    // The tab goes before each field except at the start of a row. The test on '\n' can rely on a
    // raw newline being a row's end, because newlines inside values are escaped below.
    if (!p_ligne.empty() && p_ligne.back() != '\n')
        p_ligne += '\t';
    for (char c : p_valeur) {
        switch (c) {
        case '\\':
            p_ligne += "\\\\";
            break;
        case '\t':
            p_ligne += "\\t";
            break;
        case '\n':
            p_ligne += "\\n";
            break;
        case '\r':
            p_ligne += "\\r";
            break;
        default:
            p_ligne += c;
        }
    }
}

// Meant for reports only: a trace would come out as "battery". The two words are those the CHECK
// on reports.kind accepts.
const char* NomGenre(Genre p_genre) {
    return p_genre == Genre::Preparation ? "preparation" : "battery";
}

} // namespace

ArchivePartagee::~ArchivePartagee() {
    Fermer();
}

bool ArchivePartagee::Connectee() const {
    return m_connexion && PQstatus(m_connexion) == CONNECTION_OK;
}

// Forgets the station's id along with the connection, since the next one may lead to another
// database where the id differs. Calling it twice is harmless because the pointer is nulled.
void ArchivePartagee::Fermer() {
    if (m_connexion)
        PQfinish(m_connexion);
    m_connexion = nullptr;
    m_idPoste = -1;
}

// Drops the current connection before anything else, so after a failure the object is left
// unconnected rather than on its former archive. Settings with a refusal are turned down before
// libpq sees the string.
bool ArchivePartagee::Connecter(const Reglages& p_reglages, std::string& p_erreur) {
    Fermer();
    if (!p_reglages.Actif()) {
        p_erreur = "no shared archive is set ([ARCHIVE_PARTAGEE] Connexion of Kortal.ini)";
        return false;
    }
    if (!p_reglages.refus.empty()) {
        p_erreur = p_reglages.refus;
        return false;
    }
    // The settings' string comes last, so its own values win over these.
    const char* const cles[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* const valeurs[] = {"10", "spyorvex", p_reglages.connexion.c_str(), nullptr};
    // The last argument makes libpq expand the dbname entry as a whole connection string, so
    // "service=NAME" or a URI may stand there. The two arrays run in parallel and end with a null.
    m_connexion = PQconnectdbParams(cles, valeurs, 1);
    if (PQstatus(m_connexion) != CONNECTION_OK) {
        p_erreur = "cannot connect to the shared archive: " + Message(m_connexion);
        SPY_DEBUG << "partage::ArchivePartagee::Connecter : " << p_erreur;
        Fermer();
        return false;
    }
    // The server's notices go to the debug stream, not to the terminal.
    PQsetNoticeProcessor(
        m_connexion,
        [](void*, const char* p_message) {
            SPY_DEBUG << "partage::ArchivePartagee : " << p_message;
        },
        nullptr);
    // Kept for Poste, which registers the station only when the first lot is sent.
    m_poste = p_reglages.poste;
    return true;
}

// Succeeds only with both a live connection and tables of this program's schema version; otherwise
// the object ends up closed and p_erreur tells why.
bool ArchivePartagee::Ouvrir(const Reglages& p_reglages, std::string& p_erreur) {
    if (!Connecter(p_reglages, p_erreur))
        return false;
    if (Schema(p_erreur))
        return true;
    Fermer(); // nothing ships into tables that are not there
    return false;
}

bool ArchivePartagee::Executer(const char* p_sql, std::string& p_erreur) {
    // PQexec takes several statements in one string, which the migrations need, stops at the first
    // that fails and returns the last result.
    Resultat r(PQexec(m_connexion, p_sql));
    if (!r.Ok()) {
        p_erreur = Message(m_connexion);
        return false;
    }
    return true;
}

int ArchivePartagee::VersionSchema(std::string& p_erreur) {
    // to_regclass yields NULL for an unknown table where a plain SELECT would raise an error, and
    // an error would abort the transaction Schema has opened.
    Resultat t(PQexec(m_connexion, "SELECT to_regclass('schema_version') IS NOT NULL"));
    if (!t.Ok()) {
        p_erreur = Message(m_connexion);
        return -1;
    }
    if (t.Valeur(0, 0) != "t")
        return 0;
    // A table without rows, as Schema has just created it on a new database, gives 0 through the
    // coalesce.
    Resultat v(PQexec(m_connexion, "SELECT coalesce(max(version), 0) FROM schema_version"));
    if (!v.Ok()) {
        p_erreur = Message(m_connexion);
        return -1;
    }
    return std::atoi(v.Valeur(0, 0).c_str());
}

// Runs the whole upgrade in one transaction: PostgreSQL undoes table creation on rollback too, so
// a failure halfway leaves the former schema. The version is read under the lock, so a station
// that waited sees the upgrade finished by the one before it and applies nothing.
bool ArchivePartagee::Schema(std::string& p_erreur) {
    // One upgrade at a time, whichever station comes first.
    if (!Executer("BEGIN", p_erreur))
        return false;
    const auto echec = [&] {
        p_erreur = "cannot create the shared archive's tables: " + p_erreur;
        Executer("ROLLBACK", p_erreur);
        SPY_DEBUG << "partage::ArchivePartagee::Schema : " << p_erreur;
        return false;
    };
    // The lock belongs to the transaction and falls with COMMIT or ROLLBACK, so no path has to
    // release it. It is taken before the CREATE so that two stations do not create the table at
    // once.
    if (!Executer("SELECT pg_advisory_xact_lock(5350594)", p_erreur) ||
        !Executer("CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)", p_erreur))
        return echec();
    const int version = VersionSchema(p_erreur);
    if (version < 0)
        return echec();
    if (version > kVersionSchema) {
        // The rollback comes before the message because Executer may write its own error into
        // p_erreur.
        Executer("ROLLBACK", p_erreur);
        p_erreur = "the shared archive's schema (version " + std::to_string(version) +
                   ") is newer than this program's (" + std::to_string(kVersionSchema) +
                   "): update spyorvex";
        return false;
    }
    // From version 0 to a kVersionSchema of 1, this runs kMigrations[0] alone; an archive already
    // at 1 runs nothing.
    for (int v = version; v < kVersionSchema; ++v)
        if (!Executer(kMigrations[v], p_erreur))
            return echec();
    if (version < kVersionSchema) {
        // Deleting first keeps a single row in the table, the current version.
        const std::string maj = "DELETE FROM schema_version; INSERT INTO schema_version VALUES (" +
                                std::to_string(kVersionSchema) + ")";
        if (!Executer(maj.c_str(), p_erreur))
            return echec();
    }
    if (!Executer("COMMIT", p_erreur))
        return echec();
    return true;
}

// Returns the id of this station's row, creating it if needed, or -1 with p_erreur set. The id is
// remembered until Fermer, so seen_at and the workshop are refreshed at the first call on a
// connection and not at each lot.
long long ArchivePartagee::Poste(const std::string& p_atelier, std::string& p_erreur) {
    if (m_idPoste >= 0)
        return m_idPoste;
    // The conflict branch updates rather than doing nothing because RETURNING gives no row for a
    // skipped insert. An empty workshop leaves the stored one in place.
    const char* valeurs[] = {m_poste.c_str(), p_atelier.c_str()};
    Resultat r(PQexecParams(m_connexion,
                            "INSERT INTO stations (name, workshop) VALUES ($1, $2) "
                            "ON CONFLICT (name) DO UPDATE SET seen_at = now(), "
                            "workshop = CASE WHEN EXCLUDED.workshop = '' THEN stations.workshop "
                            "ELSE EXCLUDED.workshop END RETURNING id",
                            2, nullptr, valeurs, nullptr, nullptr, 0));
    if (!r.Ok() || PQntuples(r.r) != 1) {
        p_erreur = Message(m_connexion);
        return -1;
    }
    m_idPoste = std::atoll(r.Valeur(0, 0).c_str());
    return m_idPoste;
}

// Reads all that a sending needs without using the connection. A failure is carried in erreur
// rather than returned, and Expedier refuses a lot that holds such a Colis.
Colis Preparer(const Entree& p_entree) {
    Colis c;
    c.entree = p_entree;
    os::FileIdentity apres;
    // The identity is taken before and after the reading: if they differ, the bytes may belong to
    // another file than the identity, and that pair would be wrong in the ledger.
    if (!os::IdentifyFile(p_entree.chemin, c.identite) ||
        !os::ReadWholeFile(p_entree.chemin, c.xml) || !os::IdentifyFile(p_entree.chemin, apres) ||
        !(apres == c.identite)) {
        c.erreur = "cannot read the queued file " + p_entree.nom + " (queued again meanwhile?)";
        return c;
    }
    c.empreinte = Empreinte(c.xml);
    std::string erreur;
    if (!LireFiche(p_entree.nom, c.xml, c.fiche, erreur)) {
        c.erreur = "cannot read " + p_entree.nom + ": " + erreur;
        return c;
    }
    // An export that cannot be read does not stop the trace: its flag stays false and the column
    // receives NULL, whereas an export that was read but is empty is stored as an empty text.
    c.avecGB = !p_entree.exportGB.empty() && os::ReadWholeFile(p_entree.exportGB, c.exportGB);
    c.avecFR = !p_entree.exportFR.empty() && os::ReadWholeFile(p_entree.exportFR, c.exportFR);
    return c;
}

// Sends one file inside the transaction Expedier has opened, and leaves the rollback to it on
// false. True means the archive needs nothing more for this file, not that a row was added: the
// same bytes, or a version at least as recent, may already be there.
bool ArchivePartagee::Inserer(const Colis& p_colis, long long p_poste, std::string& p_erreur) {
    if (!p_colis.erreur.empty()) {
        p_erreur = p_colis.erreur;
        return false;
    }
    const Entree& entree = p_colis.entree;
    const Fiche& fiche = p_colis.fiche;
    const std::string& empreinte = p_colis.empreinte;
    const std::string& xml = p_colis.xml;
    const std::string& gb = p_colis.exportGB;
    const std::string& fr = p_colis.exportFR;
    const bool avecGB = p_colis.avecGB, avecFR = p_colis.avecFR;
    const std::string idPoste = std::to_string(p_poste);
    // The modification time in nanoseconds serves as the version. With 100 stored, sending 200
    // deletes the old row and inserts the new one; sending 50 deletes nothing, and the insert then
    // stops at the unique station and file name.
    const std::string version = std::to_string(p_colis.identite.modifiedNs);
    const bool trace = entree.genre == Genre::Trace;
    const auto echec = [&] {
        p_erreur = "cannot ship " + entree.nom + ": " + Message(m_connexion);
        return false;
    };
    {
        // An older version of this file (before a retitle, a report saved
        // again) makes room for this one.
        const char* valeurs[] = {idPoste.c_str(), entree.nom.c_str(), version.c_str()};
        // Must run before the insert, which would otherwise meet the old row's unique key and be
        // skipped. Deleting a trace takes its faults with it through the cascade.
        Resultat r(PQexecParams(m_connexion,
                                trace ? "DELETE FROM traces WHERE station_id = $1 AND "
                                        "file_name = $2 AND version < $3"
                                      : "DELETE FROM reports WHERE station_id = $1 AND "
                                        "file_name = $2 AND version < $3",
                                3, nullptr, valeurs, nullptr, nullptr, 0));
        if (!r.Ok())
            return echec();
    }
    // When m_espion is set, it is called with the name of the step about to run.
    if (m_espion)
        m_espion("trace");
    bool insere = false;
    if (trace) {
        const std::string resultat = std::to_string(fiche.resultat);
        // The order is that of $1 to $15 in the statement below. An empty date is passed as NULL,
        // since an empty text is no valid timestamp.
        const char* valeurs[] = {empreinte.c_str(),
                                 idPoste.c_str(),
                                 entree.nom.c_str(),
                                 version.c_str(),
                                 fiche.atelier.c_str(),
                                 fiche.vin.c_str(),
                                 fiche.vehicule.c_str(),
                                 fiche.date.empty() ? nullptr : fiche.date.c_str(),
                                 fiche.titre.c_str(),
                                 fiche.client.c_str(),
                                 fiche.kilometrage.c_str(),
                                 resultat.c_str(),
                                 xml.data(),
                                 avecGB ? gb.c_str() : nullptr,
                                 avecFR ? fr.c_str() : nullptr};
        int longueurs[15] = {};
        int formats[15] = {};
        // Index 12 is $13, the xml. Only binary parameters use their length, so the zeros suit the
        // others, which are read up to their terminating null.
        longueurs[12] = static_cast<int>(xml.size());
        formats[12] = 1; // the bytes as they are
        Resultat r(PQexecParams(
            m_connexion,
            "INSERT INTO traces (hash, station_id, file_name, version, workshop, vin, vehicle, "
            "intervention_date, title, client, mileage, result, xml, export_gb, export_fr) "
            "VALUES (decode($1, 'hex'), $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, "
            "$14, $15) ON CONFLICT DO NOTHING",
            15, nullptr, valeurs, longueurs, formats, 0));
        if (!r.Ok())
            return echec();
        // PQcmdTuples gives the row count as text: "1" for a new row, "0" when a conflict left it
        // out. The faults below depend on it.
        insere = std::strcmp(PQcmdTuples(r.r), "1") == 0;
    } else {
        const char* valeurs[] = {empreinte.c_str(),
                                 idPoste.c_str(),
                                 entree.nom.c_str(),
                                 version.c_str(),
                                 NomGenre(entree.genre),
                                 fiche.vin.c_str(),
                                 fiche.vehicule.c_str(),
                                 fiche.date.empty() ? nullptr : fiche.date.c_str(),
                                 fiche.preparateur.c_str(),
                                 fiche.kilometrage.c_str(),
                                 xml.data()};
        int longueurs[11] = {};
        int formats[11] = {};
        // Index 10 is $11, the xml, again sent as raw bytes. insere stays false in this branch, so
        // no fault is written for a report.
        longueurs[10] = static_cast<int>(xml.size());
        formats[10] = 1;
        Resultat r(PQexecParams(
            m_connexion,
            "INSERT INTO reports (hash, station_id, file_name, version, kind, vin, vehicle_code, "
            "report_date, preparer, mileage, xml) VALUES (decode($1, 'hex'), $2, $3, $4, $5, "
            "$6, $7, $8, $9, $10, $11) ON CONFLICT DO NOTHING",
            11, nullptr, valeurs, longueurs, formats, 0));
        if (!r.Ok())
            return echec();
    }
    // Faults follow only a trace inserted just now. For a trace left out, their rows would either
    // collide with those stored under the same hash and position or refer to a hash that is not in
    // traces.
    if (insere && !fiche.defauts.empty()) {
        if (m_espion)
            m_espion("defauts");
        Resultat debut(PQexec(m_connexion, "COPY faults (trace_hash, position, system, code, "
                                           "label, nature, cleared) FROM STDIN"));
        if (PQresultStatus(debut.r) != PGRES_COPY_IN)
            return echec();
        std::string lignes;
        // COPY reads the two backslashes as one, which leaves the \x form of a bytea. The key is
        // appended directly because AjouterChamp would double the backslashes again.
        const std::string cle = "\\\\x" + empreinte;
        for (std::size_t i = 0; i < fiche.defauts.size(); ++i) {
            const Defaut& d = fiche.defauts[i];
            lignes += cle;
            // The position keeps the order of the faults in the file; together with the hash it
            // forms the primary key, and the history queries sort by it.
            AjouterChamp(lignes, std::to_string(i));
            AjouterChamp(lignes, d.systeme);
            AjouterChamp(lignes, d.code);
            AjouterChamp(lignes, d.libelle);
            AjouterChamp(lignes, d.nature);
            AjouterChamp(lignes, d.efface ? "t" : "f");
            lignes += '\n';
        }
        if (PQputCopyData(m_connexion, lignes.data(), static_cast<int>(lignes.size())) != 1 ||
            PQputCopyEnd(m_connexion, nullptr) != 1)
            return echec();
        // The outcome of the rows themselves, such as a broken constraint, is known only here,
        // after the end of the data was sent.
        Resultat fin(PQgetResult(m_connexion));
        if (PQresultStatus(fin.r) != PGRES_COMMAND_OK)
            return echec();
        // libpq considers a command finished only when PQgetResult returns null.
        while (PGresult* reste = PQgetResult(m_connexion))
            PQclear(reste);
    }
    return true;
}

namespace {

// A text array literal ("{"a","b\"c"}") of a query parameter.
std::string Tableau(const std::vector<std::string>& p_valeurs) {
    // Quoting each element keeps commas, braces, an empty name or the word NULL as plain text. No
    // values at all give "{}". The server turns the quoted numbers into bigint through the cast in
    // the query.
    std::string r = "{";
    for (const std::string& v : p_valeurs) {
        if (r.size() > 1)
            r += ',';
        r += '"';
        for (char c : v) {
            if (c == '"' || c == '\\')
                r += '\\';
            r += c;
        }
        r += '"';
    }
    return r + "}";
}

// Runs one COPY from start to end with all its bytes in a single call. On false the caller reads
// the reason from the connection and gives up the transaction.
bool EnvoyerCopie(PGconn* p_connexion, const char* p_sql, const std::string& p_octets) {
    Resultat debut(PQexec(p_connexion, p_sql));
    if (PQresultStatus(debut.r) != PGRES_COPY_IN)
        return false;
    if (PQputCopyData(p_connexion, p_octets.data(), static_cast<int>(p_octets.size())) != 1 ||
        PQputCopyEnd(p_connexion, nullptr) != 1)
        return false;
    Resultat fin(PQgetResult(p_connexion));
    bool ok = PQresultStatus(fin.r) == PGRES_COMMAND_OK;
    while (PGresult* reste = PQgetResult(p_connexion))
        PQclear(reste);
    return ok;
}

} // namespace

// Sends many traces with two reading and deleting statements and two COPYs at most, instead of
// several statements a file. COPY has no ON CONFLICT clause, so what is already stored has to be
// found and left out beforehand.
bool ArchivePartagee::CopierTraces(const std::vector<const Colis*>& p_traces, long long p_poste,
                                   std::string& p_erreur) {
    const auto echec = [&] {
        p_erreur = "cannot ship a lot of traces: " + Message(m_connexion);
        return false;
    };
    // Older versions make room; files already there (same bytes, or a newer
    // version) are left out. A row another station adds meanwhile makes the
    // COPY fail, and the lot goes again file by file.
    std::vector<std::string> noms, versions, empreintes;
    // The three lists run in parallel: unnest pairs the name and the version at the same index, so
    // they must be filled together.
    for (const Colis* c : p_traces) {
        noms.push_back(c->entree.nom);
        versions.push_back(std::to_string(c->identite.modifiedNs));
        empreintes.push_back(c->empreinte);
    }
    const std::string poste = std::to_string(p_poste), tNoms = Tableau(noms),
                      tVersions = Tableau(versions), tEmpreintes = Tableau(empreintes);
    {
        const char* valeurs[] = {poste.c_str(), tNoms.c_str(), tVersions.c_str()};
        Resultat r(PQexecParams(m_connexion,
                                "DELETE FROM traces t USING unnest($2::text[], $3::bigint[]) "
                                "AS n(f, v) WHERE t.station_id = $1 AND t.file_name = n.f AND "
                                "t.version < n.v",
                                3, nullptr, valeurs, nullptr, nullptr, 0));
        if (!r.Ok())
            return echec();
    }
    // Holds hashes and file names in one set. They cannot be confused: a hash is plain hex digits,
    // while a queued trace's name ends in ".xml".
    std::set<std::string> presents;
    {
        const char* valeurs[] = {poste.c_str(), tNoms.c_str(), tEmpreintes.c_str()};
        Resultat r(PQexecParams(
            m_connexion,
            "SELECT encode(hash, 'hex') FROM traces WHERE hash IN (SELECT decode(h, 'hex') FROM "
            "unnest($3::text[]) h) UNION ALL SELECT file_name FROM traces WHERE station_id = $1 "
            "AND file_name = ANY($2::text[])",
            3, nullptr, valeurs, nullptr, nullptr, 0));
        if (!r.Ok())
            return echec();
        for (int i = 0; i < PQntuples(r.r); ++i)
            presents.insert(r.Valeur(i, 0));
    }
    if (m_espion)
        m_espion("trace");
    // Two buffers filled in one pass, since a connection carries one COPY at a time and the traces
    // must be in place before faults refer to them.
    CopieBinaire lignes, defauts;
    bool avecDefauts = false;
    for (const Colis* c : p_traces) {
        // The delete above has already removed older rows, so a name still present belongs to the
        // same or a newer version. Skipping the trace skips its faults too.
        if (presents.count(c->empreinte) || presents.count(c->entree.nom))
            continue;
        const Fiche& f = c->fiche;
        const std::string cle = OctetsHex(c->empreinte);
        // The binary format converts nothing: the fifteen fields must follow the column list of
        // the COPY below, with the exact width of each type, 8 bytes for bigint and 2 for
        // smallint.
        lignes.Ligne(15);
        lignes.Octets(cle);
        lignes.Nombre(p_poste, 8);
        lignes.Octets(c->entree.nom);
        lignes.Nombre(c->identite.modifiedNs, 8);
        lignes.Octets(f.atelier);
        lignes.Octets(f.vin);
        lignes.Octets(f.vehicule);
        lignes.Horodatage(f.date);
        lignes.Octets(f.titre);
        lignes.Octets(f.client);
        lignes.Octets(f.kilometrage);
        lignes.Nombre(f.resultat, 2);
        lignes.Octets(c->xml);
        if (c->avecGB)
            lignes.Octets(c->exportGB);
        else
            lignes.Nul();
        if (c->avecFR)
            lignes.Octets(c->exportFR);
        else
            lignes.Nul();
        for (std::size_t i = 0; i < f.defauts.size(); ++i) {
            const Defaut& d = f.defauts[i];
            // Seven fields in the order of the faults COPY; an integer position takes 4 bytes and
            // a boolean 1.
            defauts.Ligne(7);
            defauts.Octets(cle);
            defauts.Nombre(static_cast<std::int64_t>(i), 4);
            defauts.Octets(d.systeme);
            defauts.Octets(d.code);
            defauts.Octets(d.libelle);
            defauts.Octets(d.nature);
            defauts.Nombre(d.efface ? 1 : 0, 1);
            avecDefauts = true;
        }
    }
    if (!EnvoyerCopie(m_connexion,
                      "COPY traces (hash, station_id, file_name, version, workshop, vin, vehicle, "
                      "intervention_date, title, client, mileage, result, xml, export_gb, "
                      "export_fr) FROM STDIN (FORMAT binary)",
                      lignes.Finir()))
        return echec();
    if (m_espion)
        m_espion("defauts");
    // Traces without any fault need no second COPY.
    if (avecDefauts &&
        !EnvoyerCopie(m_connexion,
                      "COPY faults (trace_hash, position, system, code, label, nature, cleared) "
                      "FROM STDIN (FORMAT binary)",
                      defauts.Finir()))
        return echec();
    return true;
}

// Sends the lot whole or not at all: on false none of its files may be noted as shipped, unless a
// later attempt succeeds. One unreadable Colis refuses the lot before the server is asked
// anything, and an empty lot succeeds even without a connection.
bool ArchivePartagee::Expedier(const std::vector<const Colis*>& p_lot, std::string& p_erreur) {
    for (const Colis* c : p_lot)
        if (!c->erreur.empty()) {
            p_erreur = c->erreur;
            return false;
        }
    if (p_lot.empty())
        return true;
    if (!Connectee()) {
        p_erreur = "no connection to the shared archive";
        return false;
    }
    // The station's row is its own statement: a rolled back lot keeps it.
    const long long poste = Poste(p_lot.front()->fiche.atelier, p_erreur);
    if (poste < 0)
        return false;
    const auto annuler = [&] {
        // Sent directly rather than through Executer, which could replace the error that caused
        // the rollback. A lost connection needs none, as the server drops the open transaction
        // itself.
        if (PQstatus(m_connexion) == CONNECTION_OK)
            Resultat(PQexec(m_connexion, "ROLLBACK"));
        SPY_DEBUG << "partage::ArchivePartagee::Expedier : " << p_erreur;
        return false;
    };
    if (!Executer("BEGIN", p_erreur))
        return annuler();
    std::vector<const Colis*> traces;
    for (const Colis* c : p_lot) {
        // A file alone takes the path of Inserer, which copes with conflicts by itself. In a lot
        // of two traces and a report, the report is inserted in this loop and the two traces are
        // copied together after it.
        if (c->entree.genre == Genre::Trace && p_lot.size() > 1)
            traces.push_back(c);
        else if (!Inserer(*c, poste, p_erreur))
            return annuler();
    }
    if (!traces.empty() && !CopierTraces(traces, poste, p_erreur))
        return annuler();
    if (m_espion)
        m_espion("commit");
    // If the connection breaks here, the commit may have gone through although false is returned.
    // Sending the lot again then finds the rows and leaves them as they are.
    if (!Executer("COMMIT", p_erreur)) {
        p_erreur = "cannot ship: " + p_erreur;
        return annuler();
    }
    return true;
}

// A lot of one, hence sent by Inserer and not by COPY.
bool ArchivePartagee::Expedier(const Colis& p_colis, std::string& p_erreur) {
    return Expedier(std::vector<const Colis*>{&p_colis}, p_erreur);
}

// Runs a query with p_cle as its only parameter and appends the visits to p_visites. The query
// must return seventeen columns in the fixed order read below, 0 to 11 for the visit and 12 to 16
// for the fault, with the rows of one visit next to each other.
bool ArchivePartagee::Historique(const char* p_sql, const std::string& p_cle,
                                 std::vector<Visite>& p_visites, std::string& p_erreur) {
    const char* valeurs[] = {p_cle.c_str()};
    Resultat r(PQexecParams(m_connexion, p_sql, 1, nullptr, valeurs, nullptr, nullptr, 0));
    if (!r.Ok()) {
        p_erreur = "cannot read the shared archive: " + Message(m_connexion);
        return false;
    }
    // Rows: one per fault (or one for a visit without any), in visit order.
    std::string precedente;
    for (int i = 0; i < PQntuples(r.r); ++i) {
        const std::string cle = r.Valeur(i, 0);
        // The hash in column 0 tells visits apart: two rows with the same hash make one visit with
        // two faults. Rows of one visit that were not adjacent would make it appear twice.
        if (cle != precedente || p_visites.empty()) {
            Visite v;
            v.partagee = true;
            Fiche& f = v.fiche;
            const std::string genre = r.Valeur(i, 1);
            f.genre = genre == "trace"         ? Genre::Trace
                      : genre == "preparation" ? Genre::Preparation
                                               : Genre::Batterie;
            f.nom = r.Valeur(i, 2);
            v.poste = r.Valeur(i, 3);
            f.date = r.Valeur(i, 4);
            f.vin = r.Valeur(i, 5);
            f.vehicule = r.Valeur(i, 6);
            f.titre = r.Valeur(i, 7);
            f.client = r.Valeur(i, 8);
            f.kilometrage = r.Valeur(i, 9);
            f.preparateur = r.Valeur(i, 10);
            f.resultat = std::atoi(r.Valeur(i, 11).c_str());
            p_visites.push_back(std::move(v));
            precedente = cle;
        }
        // The system column is NOT NULL in the table, so a NULL means the row carries no fault: a
        // trace without any, or a report.
        if (!PQgetisnull(r.r, i, 12)) {
            Defaut d;
            d.systeme = r.Valeur(i, 12);
            d.code = r.Valeur(i, 13);
            d.libelle = r.Valeur(i, 14);
            d.nature = r.Valeur(i, 15);
            d.efface = r.Valeur(i, 16) == "t";
            p_visites.back().fiche.defauts.push_back(std::move(d));
        }
    }
    return true;
}

namespace {

// The columns Historique reads, for a trace (t) joined to its station (s).
#define SPY_COLONNES_TRACE                                                                         \
    "encode(t.hash, 'hex'), 'trace', t.file_name, s.name, "                                        \
    "to_char(t.intervention_date, 'YYYY-MM-DD HH24:MI:SS'), t.vin, t.vehicle, t.title, "           \
    "t.client, t.mileage, '', t.result, "

} // namespace

// Appends the traces first and the reports after them, each part newest first but not merged by
// date. If the second query fails, p_visites already holds the traces.
bool ArchivePartagee::HistoriqueVin(const std::string& p_vin, std::vector<Visite>& p_visites,
                                    std::string& p_erreur) {
    // The LEFT JOIN keeps traces without faults. Sorting by hash after the date holds the rows of
    // one trace together when two share a date, as Historique requires.
    if (!Historique("SELECT " SPY_COLONNES_TRACE
                    "f.system, f.code, f.label, f.nature, f.cleared FROM traces t "
                    "JOIN stations s ON s.id = t.station_id "
                    "LEFT JOIN faults f ON f.trace_hash = t.hash WHERE t.vin = $1 "
                    "ORDER BY t.intervention_date DESC NULLS LAST, t.hash, f.position",
                    p_vin, p_visites, p_erreur))
        return false;
    // Reports have no title, client, result or faults, so constants fill those places and keep the
    // column numbers the same as for traces.
    return Historique("SELECT encode(r.hash, 'hex'), r.kind, r.file_name, s.name, "
                      "to_char(r.report_date, 'YYYY-MM-DD HH24:MI:SS'), r.vin, r.vehicle_code, "
                      "'', '', r.mileage, r.preparer, 0, NULL, NULL, NULL, NULL, NULL "
                      "FROM reports r JOIN stations s ON s.id = r.station_id WHERE r.vin = $1 "
                      "ORDER BY r.report_date DESC NULLS LAST, r.hash",
                      p_vin, p_visites, p_erreur);
}

// Starts from the faults, so a visit carries only those with the wanted code, twice if it was
// recorded twice. Reports are not asked, as they have no rows in faults.
bool ArchivePartagee::HistoriqueDefaut(const std::string& p_code, std::vector<Visite>& p_visites,
                                       std::string& p_erreur) {
    return Historique("SELECT " SPY_COLONNES_TRACE
                      "f.system, f.code, f.label, f.nature, f.cleared FROM faults f "
                      "JOIN traces t ON t.hash = f.trace_hash "
                      "JOIN stations s ON s.id = t.station_id WHERE f.code = $1 "
                      "ORDER BY t.intervention_date DESC NULLS LAST, t.hash, f.position",
                      p_code, p_visites, p_erreur);
}

} // namespace partage
