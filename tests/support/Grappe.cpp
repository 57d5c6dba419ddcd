/*
 * Sets up a throwaway PostgreSQL server for the tests, runs SQL on it and takes it down again.
 * Demarrer and Arreter share nothing in memory: the state file, one line with the cluster's
 * directory or the word absent, is all that links them. Data, journal and Unix socket lie under
 * that one directory, so its path serves as the libpq host and as the tree to delete. The server's
 * programs run through Lancer, while queries go through libpq in Sql.
 */
#include "Grappe.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace grappe {

namespace {

// The newest installed server's binaries (/usr/lib/postgresql/<version>/bin).
std::string Binaires() {
    // Paired with their number so that 16 sorts after 9; sorted as text, 9 would come last.
    std::vector<std::pair<int, std::string>> versions;
    std::error_code ec;
    // With ec, a missing directory gives an empty loop instead of an exception, and the caller
    // gets "".
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(e.path() / "bin" / "initdb", ec))
            versions.emplace_back(std::atoi(e.path().filename().c_str()),
                                  (e.path() / "bin").string());
    if (versions.empty())
        return "";
    std::sort(versions.begin(), versions.end());
    return versions.back().second;
}

// Runs a program without a shell, as the postgres user when we are root.
int Lancer(std::vector<std::string> p_argv) {
    if (::geteuid() == 0)
        p_argv.insert(p_argv.begin(), {"runuser", "-u", "postgres", "--"});
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : p_argv)
            argv.push_back(a.data());
        // execvp finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    // A program ended by a signal has no exit code; 128 makes it a failure for callers that test
    // for 0.
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : 128;
}

std::string LireEtat(const std::string& p_etat) {
    std::ifstream in(p_etat);
    std::string r;
    std::getline(in, r);
    return r;
}

} // namespace

int Demarrer(const std::string& p_etat) {
    const std::string bin = Binaires();
    if (bin.empty()) {
        // Written with or without CI, so that Arreter finds nothing to stop and Repertoire returns
        // ""; only the exit status differs.
        std::ofstream(p_etat) << "absent\n";
        if (std::getenv("CI")) {
            std::cerr << "PostgreSQL is not installed, though CI installs it\n";
            return 1;
        }
        std::cerr << "PostgreSQL is not installed: the shared archive tests are skipped\n";
        return 0;
    }
    // mkdtemp replaces the X's in place, so modele must be writable and holds the real name
    // afterwards.
    std::string modele = (fs::temp_directory_path() / "spyorvex-pg-XXXXXX").string();
    if (!::mkdtemp(modele.data()))
        return 1;
    const std::string dir = modele;
    // mkdtemp opens the directory to its creator alone, so root must hand it to postgres before
    // initdb can write there.
    if (::geteuid() == 0) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw || ::chown(dir.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            std::cerr << "no postgres user to run the server as\n";
            return 1;
        }
    }
    const std::string data = dir + "/data";
    if (Lancer({bin + "/initdb", "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8",
                "--no-sync", "--no-instructions"}) != 0)
        return 1;
    // The password test's role asks a password; every other one is trusted.
    const std::string hba = data + "/pg_hba.conf";
    // The old rules are read whole first, because opening the file for writing empties it.
    std::string ancien;
    {
        std::ifstream in(hba);
        std::ostringstream s;
        s << in.rdbuf();
        ancien = s.str();
    }
    // The first matching line of pg_hba.conf decides, so this one must precede initdb's trust
    // lines, which match the role too.
    std::ofstream(hba) << "local all " << kRoleSecret << " scram-sha-256\n" << ancien;
    // With -w, pg_ctl returns once the server is ready, so the state file names a directory only
    // after a successful start.
    if (Lancer({bin + "/pg_ctl", "-D", data, "-l", dir + "/journal", "-w", "-o",
                "-c listen_addresses='' -k " + dir, "start"}) != 0) {
        std::cerr << "the server did not start; see " << dir << "/journal\n";
        return 1;
    }
    std::ofstream(p_etat) << dir << "\n";
    return 0;
}

int Arreter(const std::string& p_etat) {
    const std::string dir = LireEtat(p_etat);
    if (dir.empty() || dir == "absent")
        return 0;
    // The server's user may not see the directory we work in.
    if (::chdir("/") != 0)
        return 1;
    // Fast mode disconnects clients instead of waiting for them to leave.
    const int r = Lancer({Binaires() + "/pg_ctl", "-D", dir + "/data", "-m", "fast", "-w", "stop"});
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::remove(p_etat, ec);
    return r;
}

std::string Repertoire(const std::string& p_etat) {
    const std::string dir = LireEtat(p_etat);
    return dir == "absent" ? "" : dir;
}

std::string Sql(const std::string& p_connexion, const std::string& p_sql) {
    // Keeps notices off stderr, such as the one DROP DATABASE IF EXISTS gives for an unknown
    // database. p_connexion must be in key=value form for this to be appended.
    PGconn* c = PQconnectdb((p_connexion + " options='-c client_min_messages=warning'").c_str());
    std::string r;
    if (PQstatus(c) != CONNECTION_OK) {
        r = std::string("ERROR: ") + PQerrorMessage(c);
    } else {
        PGresult* res = PQexec(c, p_sql.c_str());
        const ExecStatusType s = PQresultStatus(res);
        // A command without rows and an SQL NULL both give "".
        if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK)
            r = std::string("ERROR: ") + PQerrorMessage(c);
        else if (s == PGRES_TUPLES_OK && PQntuples(res) > 0 && PQnfields(res) > 0)
            r = PQgetvalue(res, 0, 0);
        PQclear(res);
    }
    // libpq wants PQfinish even after a failed connection.
    PQfinish(c);
    return r;
}

std::string NouvelleBase(const std::string& p_repertoire, const std::string& p_nom) {
    const std::string admin = "host=" + p_repertoire + " user=postgres dbname=postgres";
    // Two calls, because PQexec runs a string of several statements as one transaction, where
    // neither command is allowed. The name goes in unquoted, so it must be a plain lower-case
    // identifier: the server would fold Base1 to base1, while the returned string keeps the
    // capital.
    Sql(admin, "DROP DATABASE IF EXISTS " + p_nom);
    Sql(admin, "CREATE DATABASE " + p_nom);
    return "host=" + p_repertoire + " user=postgres dbname=" + p_nom;
}

} // namespace grappe
