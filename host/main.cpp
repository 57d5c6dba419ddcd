// spyorvex: the library at work on a workshop PC. It drives the library the
// way the workshop application does (language, main window, recorder, trace
// items, archive, preparation reports) from scenario files, and shows or
// projects the files the library leaves.
#include <SpyOrvex.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Partage.h"
#include "Scenario.h"
#include "ScenarioDemo.h"
#include "Texte.h"

extern "C" const char* SpyOrvexVersion();

namespace fs = std::filesystem;
using hote::LigneNonUtf8;
using hote::VersUtf8;

namespace {

// ------------------------------------------------------------ command line

struct Options {
    std::string commande;
    // Empty means not given: PreparerBase then chooses, a new temporary directory for demo, one
    // under the user's data directory for the others.
    std::string base;
    std::string ecran; // empty: the command's default
    std::string touches;
    std::string langue;
    bool aide = false;
    bool imprimer = false;
    std::string format; // "html" or "text"; empty: from -o, else text
    bool client = false;
    bool batterie = false; // reports: the battery-charge reports
    std::string sortie;
    bool surveiller = false; // sync --watch
    bool etat = false;       // sync --status
    std::string defaut;      // history --faults CODE
    // The words that are not options, in order. Analyser checks their number, so View, Show and
    // ToolFile, which require one, read args[0] without a test.
    std::vector<std::string> args;
};

using Faire = int (*)(Options&);

// --html and --text exclude each other: both given leave "both".
void FixerFormat(Options& p_options, const std::string& p_format) {
    // Repeating a format changes nothing: --html --html leaves "html". --html --text gives "both",
    // which equals neither name and so stays until Analyser refuses it after the last option.
    p_options.format = p_options.format.empty() || p_options.format == p_format ? p_format : "both";
}

// One row of the command table. main finds it by name, Analyser checks the command line against
// it, then main calls faire, whose result is the program's exit status. The help is printed from
// the same row.
struct Commande {
    const char* nom;
    Faire faire;
    const char* usage;  // after "spyorvex NAME"
    const char* resume; // one line for the program's help
    const char* aide;   // the rest of the command's help
    int minArgs;
    int maxArgs;
    bool terminal;                          // on a terminal, its windows are drawn there by default
    void (*suite)(std::ostream&) = nullptr; // more help, after the command's own
};

// An option: which commands take it ("*" every one, "!name" but that one),
// the name of its value (null for a flag) and what it sets. An option may
// have a row per group of commands, each with its own help.
struct Option {
    // The long form with its two dashes: Analyser turns -o and -h into --output and --help before
    // it looks a name up.
    const char* nom;
    const char* valeur;
    const char* commandes;
    // Receives the value, or an empty text for a flag. The table's lambdas capture nothing, which
    // is what lets them convert to this plain function pointer.
    void (*fixer)(Options&, const std::string&);
    // Printed after two blanks and a name padded to 17 columns, so a continuation line inside the
    // text starts with 19 blanks to stay aligned.
    const char* aide;
};

int Demo(Options&);
int Record(Options&);
int Archive(Options&);
int Reports(Options&);
int View(Options&);
int Show(Options&);
int ToolFile(Options&);
int Sync(Options&);
int History(Options&);

// The order here is the order of the program's help. history accepts 0 arguments because --faults
// CODE can take the place of the VIN; History itself checks that exactly one of the two was given.
const Commande kCommandes[] = {
    {"demo", Demo, "[OPTIONS]", "the whole product at work in a fresh directory",
     "Records a whole diagnosis, saves it into the archive on a change of vehicle,\n"
     "browses the archive, writes a preparation report and a battery-charge report,\n"
     "then lists every file it left and the commands to look at them. The base\n"
     "directory is a new temporary one unless --base is given.\n",
     0, 0, false},
    {"record", Record, "[OPTIONS] [SCENARIO | -]", "plays the host actions of a scenario file",
     "Plays the host actions of SCENARIO (standard input when absent or -) and\n"
     "prints where the current trace TrcCour.xml is. The scenario language is\n"
     "described in spyorvex(1); --lang wins over the scenario's langue lines.\n",
     0, 1, false, hote::Scenario::Aide},
    {"archive", Archive, "[OPTIONS]", "browses the traces saved in the archive",
     "Opens the archive dialogue on the saved traces of the base directory: Up and\n"
     "Down choose, typing edits the title (Enter writes it), Enter or F4 shows the\n"
     "trace (F6 deletes it, F8 prints, F9 back), F7 or F9 leave.\n",
     0, 0, true},
    {"reports", Reports, "[OPTIONS] [--battery]", "browses the saved preparation reports",
     "Opens the list of the preparation reports of the base directory, or of the\n"
     "battery-charge reports with --battery (Enter view, F5 delete all, F6 delete,\n"
     "F7 general return, F9 leave).\n",
     0, 0, true},
    {"view", View, "[OPTIONS] FILE", "shows an XML file (a trace, a report) as a page",
     "Shows FILE in the XML viewer: projected to a page, F8 prints, F7 and F9 leave.\n", 1, 1,
     true},
    {"show", Show, "[OPTIONS] FILE [--html | --text] [--client] [-o OUT]",
     "projects a saved trace or report as HTML or text",
     "Projects FILE (a saved trace, a preparation or battery report) in the\n"
     "language of --lang (default FR) to OUT, or to standard output. The format\n"
     "is text unless --html is given or OUT ends with .htm or .html.\n",
     1, 1, false},
    {"tool-file", ToolFile, "[OPTIONS] FILE", "writes the tool information file",
     "Writes FILE, the XML description of the tool (code, serial number from\n"
     "Outil.ini, version, disc), replacing it in one step.\n",
     1, 1, false},
    {"sync", Sync, "[OPTIONS] [--watch | --status]",
     "ships the saved traces and reports to the shared archive",
     "Ships the files the library queued for the shared archive of Kortal.ini\n"
     "([ARCHIVE_PARTAGEE] Connexion) in one pass, or pass after pass with --watch\n"
     "until stopped (for a service manager); --status tells what is queued,\n"
     "shipped and failing, and whether the server answers.\n",
     0, 0, false},
    {"history", History, "[OPTIONS] VIN | --faults CODE [--html] [-o OUT]",
     "lists the visits of a vehicle, from the shared archive and this station",
     "Lists every visit of the vehicle VIN (traces and reports), newest first,\n"
     "from the shared archive and this station's archive: date, station, title,\n"
     "customer, result, faults found and cleared. With --faults CODE, the visits\n"
     "where the fault code was seen. Text on standard output, or HTML (--html or\n"
     "OUT ending with .htm or .html) in the language of --lang (default FR).\n",
     0, 1, false},
};

// The commands that show the library's windows.
constexpr const char* kAvecFenetres = "demo record archive reports view";

// Read by both the parser and the help. Rows with the same name must not accept the same command:
// "* !demo" and "demo" share --base without overlap. With an overlap Analyser would keep the last
// matching row and the help would list both.
const Option kOptions[] = {
    {"--base", "DIR", "* !demo", [](Options& o, const std::string& v) { o.base = v; },
     "base and working directory, writable (default:\n"
     "                   $XDG_DATA_HOME/spyorvex, else ~/.local/share/spyorvex;\n"
     "                   created when missing)"},
    {"--base", "DIR", "demo", [](Options& o, const std::string& v) { o.base = v; },
     "directory to work in (default: a new temporary directory)"},
    {"--screen", "NAME", kAvecFenetres, [](Options& o, const std::string& v) { o.ecran = v; },
     "script (windows recorded, keys from the scenario and\n"
     "                   --keys) or terminal (windows drawn here, real keyboard);\n"
     "                   default: terminal for archive, reports and view on a\n"
     "                   terminal, else script"},
    {"--keys", "KEYS", kAvecFenetres, [](Options& o, const std::string& v) { o.touches = v; },
     "keys queued on the script screen first (\"F2 Enter\")"},
    {"--lang", "CODE", "* !tool-file", [](Options& o, const std::string& v) { o.langue = v; },
     "language of every text shown or written: FR (default) or GB,\n"
     "                   or another whose dictionaries are installed; any other\n"
     "                   is refused (status 2)"},
    {"--help", nullptr, "*", [](Options& o, const std::string&) { o.aide = true; }, "this help"},
    {"--print", nullptr, "record", [](Options& o, const std::string&) { o.imprimer = true; },
     "prints the current trace at the end"},
    {"--watch", nullptr, "sync", [](Options& o, const std::string&) { o.surveiller = true; },
     "passes until stopped (SIGTERM, Ctrl-C)"},
    {"--status", nullptr, "sync", [](Options& o, const std::string&) { o.etat = true; },
     "what is queued, shipped and failing; exit 1 when the server does not answer"},
    {"--faults", "CODE", "history", [](Options& o, const std::string& v) { o.defaut = v; },
     "the visits where the fault CODE was seen"},
    {"--html", nullptr, "show history",
     [](Options& o, const std::string&) { FixerFormat(o, "html"); }, "HTML page"},
    {"--text", nullptr, "show history",
     [](Options& o, const std::string&) { FixerFormat(o, "text"); },
     "text page (the default, but with -o OUT.htm or OUT.html)"},
    {"--battery", nullptr, "reports", [](Options& o, const std::string&) { o.batterie = true; },
     "the battery-charge reports (default: the preparation reports)"},
    {"--client", nullptr, "show", [](Options& o, const std::string&) { o.client = true; },
     "the client's view of a trace (default: the expert's)"},
    {"--output", "OUT", "show history", [](Options& o, const std::string& v) { o.sortie = v; },
     "writes to OUT (also -o OUT)"},
};

// The last two are 128 plus the signal number, as Arreter computes them: SIGINT is 2 and SIGTERM
// is 15.
const char* const kSortie =
    "Exit status: 0; 1 when lines of a scenario were rejected or an action failed;\n"
    "2 when the command could not start; 130 and 143 when stopped by Ctrl-C or\n"
    "SIGTERM (a current trace stays on disk and the next start recovers it).\n";

// An exclusion wins wherever it stands in the list, hence the loop goes on after a match. With "*
// !demo", the star accepts demo and the next word refuses it, while show passes on the star.
bool Prend(const Option& p_option, const std::string& p_commande) {
    std::istringstream noms(p_option.commandes);
    std::string n;
    bool prend = false;
    while (noms >> n) {
        if (n == "!" + p_commande)
            return false;
        prend = prend || n == "*" || n == p_commande;
    }
    return prend;
}

// Exact names only, no abbreviations. The pointer leads into the static table, so it stays valid
// for the whole run; null means an unknown command.
const Commande* Trouver(const std::string& p_nom) {
    for (const Commande& c : kCommandes)
        if (p_nom == c.nom)
            return &c;
    return nullptr;
}

void AideProgramme(std::ostream& p_sortie) {
    p_sortie << "usage: spyorvex COMMAND [OPTIONS] [ARGUMENTS]\n\n"
                "The vehicle diagnosis recorder at work: records diagnoses as crash-safe\n"
                "traces, saves them into an archive, projects them as HTML and text, and\n"
                "keeps new-vehicle preparation reports.\n\nCommands:\n";
    for (const Commande& c : kCommandes) {
        std::string nom = c.nom;
        nom.resize(12, ' ');
        p_sortie << "  " << nom << c.resume << "\n";
    }
    p_sortie << "\nOptions: --base DIR, --lang CODE (a language with installed dictionaries:\n"
                "any other is refused), --help; where windows are shown, --screen\n"
                "script|terminal and --keys KEYS (--opt VALUE and --opt=VALUE both work).\n"
                "'spyorvex COMMAND --help' tells more; 'man spyorvex' tells all.\n"
                "'spyorvex --version' gives the version of the program and of the library.\n\n"
             << kSortie;
}

// Filters with the same Prend as the parser, so the options listed are those Analyser accepts for
// this command. The extra part, suite, is what record uses to describe the scenario words.
void AideCommande(const Commande& p_commande, std::ostream& p_sortie) {
    p_sortie << "usage: spyorvex " << p_commande.nom << " " << p_commande.usage << "\n\n"
             << p_commande.aide;
    if (p_commande.suite) {
        p_sortie << "\n";
        p_commande.suite(p_sortie);
    }
    p_sortie << "\nOptions:\n";
    for (const Option& o : kOptions) {
        if (!Prend(o, p_commande.nom))
            continue;
        std::string nom = std::string(o.nom) + (o.valeur ? std::string(" ") + o.valeur : "");
        nom.resize(17, ' ');
        p_sortie << "  " << nom << o.aide << "\n";
    }
    p_sortie << "\n" << kSortie;
}

// Returns 2, the status of a command that could not start, so that callers can return the call
// itself. An empty p_commande sends the user to the program's help: Try 'spyorvex --help'.
int Mauvais(const std::string& p_erreur, const std::string& p_commande) {
    std::cerr << "spyorvex: " << p_erreur << "\nTry 'spyorvex " << p_commande
              << (p_commande.empty() ? "" : " ") << "--help' for more information.\n";
    return 2;
}

// 0 when parsed, otherwise the exit status (after the message).
int Analyser(const Commande& p_commande, const std::vector<std::string>& p_args,
             Options& p_options) {
    const std::string nomCommande = p_commande.nom;
    bool finOptions = false;
    for (std::size_t i = 0; i < p_args.size(); ++i) {
        std::string a = p_args[i];
        // Only the first "--" is dropped; the words after it are arguments, a second "--"
        // included. A file whose name starts with a dash can be given this way.
        if (!finOptions && a == "--") {
            finOptions = true;
            continue;
        }
        // A lone "-" has one character and so counts as an argument; Record takes it as standard
        // input.
        if (finOptions || a.size() < 2 || a[0] != '-') {
            p_options.args.push_back(a);
            continue;
        }
        // Short forms are matched as whole words, before the cut at '='. So -o OUT works, while
        // -oOUT is refused as an unknown option.
        if (a == "-o")
            a = "--output";
        if (a == "-h")
            a = "--help";
        std::string valeur;
        bool avecEgal = false;
        // Cut at the first '=' only, so a value may hold others: --base=/tmp/a=b gives the
        // directory /tmp/a=b.
        if (const std::size_t egal = a.find('='); egal != std::string::npos) {
            valeur = a.substr(egal + 1);
            a = a.substr(0, egal);
            avecEgal = true;
        }
        const Option* option = nullptr;
        // A matching name is not enough: an option that belongs to another command is unknown
        // here. For a name with several rows, Prend selects the one for this command.
        for (const Option& o : kOptions)
            if (a == o.nom && Prend(o, nomCommande))
                option = &o;
        if (!option)
            return Mauvais("unknown option '" + a + "' for '" + nomCommande + "'", nomCommande);
        // The value is the next word whatever it looks like, even one that starts with a dash, and
        // ++i keeps it from being parsed again as an option or an argument.
        if (option->valeur && !avecEgal) {
            if (i + 1 >= p_args.size())
                return Mauvais(a + " needs a value (" + option->valeur + ")", nomCommande);
            valeur = p_args[++i];
        } else if (!option->valeur && avecEgal) {
            return Mauvais(a + " takes no value", nomCommande);
        }
        // Catches --base= as well as --base "". An empty text in Options means not given, so
        // without this test an empty value would quietly bring the default back.
        if (option->valeur && valeur.empty())
            return Mauvais(a + " needs a value (" + option->valeur + ")", nomCommande);
        option->fixer(p_options, valeur);
    }
    // Comes before the checks on arguments, so "show --help" works without a file. An unknown
    // option anywhere on the line has already failed in the loop.
    if (p_options.aide)
        return 0;
    if (p_options.format == "both")
        return Mauvais("--html and --text exclude each other: give one", nomCommande);
    // Windows are drawn on the terminal by default only when the command's row asks for it and
    // both input and output are terminals. With either one redirected, the script screen is used.
    if (p_options.ecran.empty())
        p_options.ecran = p_commande.terminal && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)
                              ? "terminal"
                              : "script";
    if (p_options.ecran != "script" && p_options.ecran != "terminal")
        return Mauvais("--screen takes script or terminal, not '" + p_options.ecran + "'",
                       nomCommande);
    const int n = static_cast<int>(p_options.args.size());
    if (n < p_commande.minArgs)
        return Mauvais("'" + nomCommande + "' needs " + (p_commande.maxArgs > 1 ? "" : "a ") +
                           "file argument",
                       nomCommande);
    if (n > p_commande.maxArgs)
        return Mauvais("too many arguments for '" + nomCommande + "'", nomCommande);
    return 0;
}

// ------------------------------------------------------------ interrupts

volatile std::sig_atomic_t g_signal = 0;

// How the user named this program: "spyorvex" from the PATH, else its path,
// for the commands the demo suggests.
std::string g_programme = "spyorvex";

// The script screen's keys ran out: a window was left without an answer.
bool g_plusDeTouche = false;

// Very little is allowed inside a signal handler, so this only stores the number in a volatile
// sig_atomic_t. The ordinary code looks at it later, directly or through Interruption, and does
// the stopping.
void SurSignal(int p_signal) {
    g_signal = p_signal;
}

// Called just before the command runs. The handler replaces the default action, so from then on a
// signal ends the program only where the code tests for it; a new long loop needs such a test.
void InstallerSignaux() {
    struct sigaction a {};
    a.sa_handler = SurSignal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = 0; // no restart: a read of the scenario stops at once
    sigaction(SIGINT, &a, nullptr);
    sigaction(SIGTERM, &a, nullptr);
}

// The signal that stopped the run, 0 when none did.
int Interruption() {
    if (g_signal)
        return g_signal;
    // The screen can report a signal of its own. Values other than these two do not count as an
    // interruption and give 0.
    return ecran::SignalDeFin() == SIGINT || ecran::SignalDeFin() == SIGTERM ? ecran::SignalDeFin()
                                                                             : 0;
}

// Stops at once, as a crash would: the recorder is not closed, so the trace
// on disk is recovered by the next start.
[[noreturn]] void Arreter(int p_signal) {
    ecran::Terminer();
    std::cout.flush();
    std::cerr << "spyorvex: stopped by " << (p_signal == SIGINT ? "Ctrl-C (SIGINT)" : "SIGTERM")
              << (C_GestTraceCour::GetActiveStatus()
                      ? "; the current trace stays on disk and the next start recovers it"
                      : "")
              << "\n";
    std::cerr.flush();
    // _Exit runs no destructors and no exit handlers, which is what leaves the recorder unclosed.
    // It is not bound to flush the streams either, hence the flushes above. SIGINT gives 128 + 2 =
    // 130, SIGTERM 128 + 15 = 143.
    std::_Exit(128 + p_signal);
}

// ------------------------------------------------------------ environment

std::string Raison(int p_errno) {
    return std::strerror(p_errno);
}

// The base directory, absolute; empty (with a message) on failure.
std::string PreparerBase(const Options& p_options, bool p_temporaire) {
    // The first choice that applies wins: --base, a new temporary directory when p_temporaire,
    // XDG_DATA_HOME, then HOME. The steps after the choice are common: create it, make it
    // absolute, check that it can be written.
    fs::path chemin;
    if (!p_options.base.empty()) {
        chemin = p_options.base;
    } else if (p_temporaire) {
        const char* tmp = std::getenv("TMPDIR");
        std::string modele = std::string(tmp && *tmp ? tmp : "/tmp") + "/spyorvex-demo-XXXXXX";
        // mkdtemp replaces the XXXXXX inside the buffer it is given, so modele has to be a
        // modifiable string, and it holds the real name afterwards.
        if (!::mkdtemp(modele.data())) {
            std::cerr << "spyorvex: cannot create a temporary directory " << modele << ": "
                      << Raison(errno) << "\n";
            return "";
        }
        chemin = modele;
    } else {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // XDG_DATA_HOME counts only when it is an absolute path; a relative or empty one is passed
        // over and HOME is tried.
        if (xdg && *xdg == '/')
            chemin = fs::path(xdg) / "spyorvex";
        else if (home && *home)
            chemin = fs::path(home) / ".local/share/spyorvex";
        else {
            std::cerr << "spyorvex: neither XDG_DATA_HOME nor HOME is set: give --base DIR\n";
            return "";
        }
    }
    if (!os::CreateDirectory(chemin.string())) {
        const int e = errno; // the failed mkdir's
        std::error_code ec;
        std::cerr << "spyorvex: cannot use the base directory " << chemin.string() << ": "
                  << Raison(fs::exists(chemin, ec) ? ENOTDIR : e) << "\n";
        return "";
    }
    std::error_code ec;
    // canonical needs an existing path, so it comes after the creation. Its absolute result still
    // holds once Entrer has changed the working directory.
    const fs::path absolu = fs::canonical(chemin, ec);
    if (ec) {
        std::cerr << "spyorvex: " << chemin.string() << ": " << ec.message() << "\n";
        return "";
    }
    // Every command writes there (traces, settings, temporary pages).
    if (::access(absolu.c_str(), W_OK | X_OK) != 0) {
        std::cerr << "spyorvex: cannot use the base directory " << chemin.string() << ": "
                  << Raison(errno) << "\n";
        return "";
    }
    return absolu.string();
}

// Works in the base directory: the library keeps its settings in the working
// directory and its data in the base directory. False with a message.
bool Entrer(const std::string& p_base) {
    // After this a relative path no longer means what the user typed. Callers therefore make file
    // names absolute, or read the file, before they call Entrer.
    if (::chdir(p_base.c_str()) != 0) {
        std::cerr << "spyorvex: cannot work in " << p_base << ": " << Raison(errno) << "\n";
        return false;
    }
    ::setenv("SPYORVEX_BASE", (p_base + "/").c_str(), 1);
    // The scenario's UTF-8 texts reach the library in its own code page,
    // like the texts typed on the terminal and its dictionaries' phrases.
    ::setenv("SPYORVEX_SOURCE_ENCODING", "Windows-1252", 1);
    return true;
}

// A window's first line for the script report: blanks folded, cut at a
// word with an ellipsis past 64 columns.
std::string Resume(const std::string& p_texte) {
    std::string r;
    // Converted first, because the width below is counted in UTF-8 characters. A blank is kept
    // only after a character that is not one, so "  Trace   archive" becomes "Trace archive".
    for (char c : VersUtf8(p_texte))
        if (c != ' ' || (!r.empty() && r.back() != ' '))
            r += c;
    while (!r.empty() && r.back() == ' ')
        r.pop_back();
    std::size_t colonnes = 0, coupe = std::string::npos, dernierBlanc = std::string::npos;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (os::SuiteUtf8(r[i]))
            continue; // inside a UTF-8 character
        if (r[i] == ' ')
            dernierBlanc = i;
        // The 65th character triggers the cut. With the last blank at byte 60, the first 60 bytes
        // stay; a text without a blank keeps its first 64 characters. The counter skips
        // continuation bytes, so the cut falls between characters.
        if (++colonnes > 64) {
            coupe = dernierBlanc != std::string::npos ? dernierBlanc : i;
            break;
        }
    }
    if (coupe != std::string::npos)
        r = r.substr(0, coupe) + "\u2026";
    return r;
}

// The session's language (--lang, else French), set when its dictionaries
// are installed. False with a message naming the languages available.
bool Langue(const Options& p_options) {
    std::string raison;
    // Without --lang nothing is checked or changed here. LangueDisponible does not merely test the
    // code: when it succeeds, the session's language is already set.
    if (p_options.langue.empty() || hote::LangueDisponible(p_options.langue, raison))
        return true;
    std::cerr << "spyorvex: " << raison << "\n";
    return false;
}

// Starts the screen, the language and the host's main window. False with a
// message.
bool Ouvrir(const Options& p_options, const std::string& p_titre) {
    const bool script = p_options.ecran == "script";
    if (!ecran::Choisir(p_options.ecran)) {
        std::cerr << "spyorvex: the " << p_options.ecran << " screen cannot start"
                  << (script ? "" : " (no terminal?)") << "\n";
        return false;
    }
    if (!Langue(p_options))
        return false;
    if (script) {
        // Every window shown and the key that answered it, one line each;
        // typed characters are gathered into one line.
        auto tape = std::make_shared<std::string>();
        // Shared pointers, copied into the callback, because it is called after Ouvrir has
        // returned, when plain locals would be gone. tape gathers the typed characters; fin
        // remembers the last "no key left" line so it is not repeated.
        auto fin = std::make_shared<std::string>();
        ecran::UtiliserScript().FixerSuivi([tape, fin](const std::string& f, const std::string& t,
                                                       const std::string& k) {
            const std::string fenetre = "screen " + f + (t.empty() ? "" : " \"" + Resume(t) + "\"");
            // A typed character arrives in quotes, as 'A', so cutting one byte at each end leaves
            // the character itself, even one of several bytes. Space arrives by name. Nothing is
            // printed yet.
            if ((k.size() >= 3 && k[0] == '\'') || k == "Space") {
                *tape += k == "Space" ? " " : k.substr(1, k.size() - 2);
                fin->clear();
                return;
            }
            // Any other key, or the end of the queue, closes the typing. The gathered text is
            // printed before that event, so the report keeps the order in which things happened.
            if (!tape->empty()) {
                std::cout << fenetre << ": typed \"" << VersUtf8(*tape) << "\"\n";
                tape->clear();
            }
            if (k.empty()) {
                // View reads this after the viewer returns, to tell a page left for want of keys
                // from a file that is not there.
                g_plusDeTouche = true;
                // A window reads the end of the queue once or more.
                if (*fin != fenetre)
                    std::cout << fenetre << ": no key left, the window is left\n";
                *fin = fenetre;
                return;
            }
            fin->clear();
            std::cout << fenetre << ": key " << k << "\n";
        });
    }
    if (!p_options.touches.empty()) {
        if (!script) {
            std::cerr << "spyorvex: --keys ignored: the terminal reads the keyboard\n";
        } else {
            // Queued before Jouer plays the first line, so these keys come ahead of those the
            // scenario adds with touches and texte. "F2 Enter" queues two keys; an unknown name
            // stops the command.
            std::istringstream noms(p_options.touches);
            std::string nom;
            while (noms >> nom)
                if (!ecran::UtiliserScript().Touche(nom)) {
                    std::cerr << "spyorvex: --keys: unknown key '" << nom << "'\n";
                    return false;
                }
        }
    }
    os::CreerFenetrePrincipaleHote("SpyOrvex", p_titre, "", "");
    return true;
}

// Reads a whole scenario file; false with a message (and the line of a
// byte that is not UTF-8).
bool LireScenario(const std::string& p_nom, std::string& p_texte) {
    // A directory is caught before the read so that the message can say so. Other failures of stat
    // are left for the read below to report.
    struct stat st {};
    if (::stat(p_nom.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::cerr << p_nom << ":1: error: " << Raison(EISDIR) << ": give a scenario file\n";
        return false;
    }
    if (!os::ReadWholeFile(p_nom, p_texte)) {
        const int e = errno; // the failed open or read's
        // A signal can make the read fail too. It is then told as an interruption, with its own
        // exit status, and not as an unreadable file.
        if (g_signal)
            Arreter(g_signal);
        std::cerr << "spyorvex: cannot read " << p_nom << ": " << Raison(e) << "\n";
        return false;
    }
    // The whole text is checked before the first line is played, so a refused scenario has
    // recorded nothing.
    if (const int ligne = LigneNonUtf8(p_texte)) {
        std::cerr << p_nom << ":" << ligne << ": error: not UTF-8 text; scenario refused\n";
        return false;
    }
    return true;
}

// What one scenario run did.
struct Bilan {
    int rejetees = 0;
    int echecs = 0; // actions that ran and failed
    int enregistres = 0;
    // Name of the current trace file, taken from the recorder before it closes. The file itself
    // may not exist, so Record tests for it.
    std::string trace;
};

// Plays a scenario (file text, or standard input when p_entree is set),
// then stops the recorder. Messages wait while the terminal shows windows.
Bilan Jouer(const Options& p_options, const std::string& p_nom, std::istream& p_entree,
            bool p_invite, bool p_interne, std::ostream& p_messages = std::cerr) {
    // With the script screen, messages go out at once. With windows on the terminal they are
    // collected in enAttente and written once the screen has ended.
    const bool clavier = p_options.ecran == "script";
    std::ostringstream enAttente;
    std::ostream& messages = clavier ? p_messages : enAttente;
    Bilan b;
    {
        hote::Scenario scenario(messages, clavier);
        scenario.FixerArret([] { return Interruption() != 0; });
        scenario.FixerLignesNommees(!p_interne);
        // Without --lang the scenario's own langue lines choose the language. The note that they
        // are skipped is given only for a user's scenario.
        if (!p_options.langue.empty())
            scenario.FixerLangueImposee(p_options.langue, !p_interne);
        scenario.Lire(p_entree, p_nom, p_invite);
        // Tested before Terminer: Arreter does not return, so an interrupted run neither records
        // the item still open nor closes the recorder. Nothing after it would run, so the held
        // messages are written here.
        if (const int s = Interruption()) {
            p_messages << enAttente.str();
            Arreter(s);
        }
        // Comes before the counts are read, because recording the last open item can still change
        // them.
        scenario.Terminer();
        b.rejetees = scenario.Erreurs();
        b.echecs = scenario.Echecs();
        b.enregistres = scenario.Enregistres();
        b.trace = C_GestTraceCour::GetGestionTrace()->GetFichierTrace().GetNomFichier();
        // The work on the vehicle ends, then the host stops.
        C_GestTraceCour::SetActiveStatus(false);
        C_GestTraceCour::CloseGestionnaireCourante();
    }
    ecran::Terminer();
    p_messages << enAttente.str();
    return b;
}

// A text as one word of a scenario line.
std::string Mot(const std::string& p_texte) {
    // The counterpart of Decouper, which groups what is in quotes and undoes the two escapes: the
    // title a "b" c is written "a \"b\" c" and reads back as one word.
    std::string r = "\"";
    for (char c : p_texte)
        r += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return r + "\"";
}

// A title of the host's own windows, in English and in French (UTF-8).
struct Titre {
    const char* gb;
    const char* fr;
};

// A one-action scenario of our own (archive, rapports), headed by the
// program's name, p_titre and the base directory; the report list takes its
// header lines as arguments.
int JouerAction(const Options& p_options, const std::string& p_nom, const Titre& p_titre,
                const std::string& p_action) {
    const std::string base = PreparerBase(p_options, false);
    // The order matters: the directory must exist before Entrer moves into it, and Ouvrir starts
    // the library's session from there. The step that fails has printed its message.
    if (base.empty() || !Entrer(base) || !Ouvrir(p_options, p_nom))
        return 2;
    // The header speaks the session's language, as the library's windows do.
    const bool fr = SM_GlobalExternalData::gObj()->GetIsoDictionnaires() == "FR";
    // Asks the dictionaries, which Ouvrir has set up by now, and not --lang, which may be empty. A
    // language other than French gets the English title.
    const std::string entete = "SpyOrvex " + Mot(fr ? p_titre.fr : p_titre.gb) + " " + Mot(base);
    // Writes two scenario lines. For the battery reports in /data the second is: rapports SpyOrvex
    // "Battery-charge reports" "/data" mode=batterie. For the archive it is the single word
    // archive.
    std::istringstream in("entete " + entete + "\n" + p_action +
                          (p_action == "rapports" ? " " + entete : "") +
                          (p_options.batterie ? " mode=batterie" : "") + "\n");
    const Bilan b = Jouer(p_options, p_nom, in, false, true);
    return b.rejetees || b.echecs ? 1 : 0;
}

// ------------------------------------------------------------ commands

int Record(Options& p_options) {
    const std::string nom = p_options.args.empty() ? "-" : p_options.args[0];
    const bool entreeStandard = nom == "-";
    if (entreeStandard && p_options.ecran == "terminal")
        return Mauvais("the terminal screen reads the keyboard: give a scenario file", "record");
    std::string texte;
    // True when a person types the scenario. Lines are then played as they come, without the check
    // of the whole text that a file or a pipe gets first.
    const bool invite = entreeStandard && p_options.ecran == "script" && ::isatty(STDIN_FILENO);
    // Read before Entrer changes the working directory, so a relative name is found where the user
    // stands.
    if (!entreeStandard && !LireScenario(nom, texte))
        return 2;
    if (entreeStandard && !invite) {
        // A pipe is read to its end before anything is played. An interrupted read also ends here,
        // and the test of g_signal then stops the run instead of playing half a scenario.
        std::ostringstream tout;
        tout << std::cin.rdbuf();
        if (g_signal)
            Arreter(g_signal);
        texte = tout.str();
        if (const int ligne = LigneNonUtf8(texte)) {
            std::cerr << "<stdin>:" << ligne << ": error: not UTF-8 text; scenario refused\n";
            return 2;
        }
    }
    const std::string base = PreparerBase(p_options, false);
    if (base.empty() || !Entrer(base))
        return 2;
    const std::string nomScenario = entreeStandard ? "<stdin>" : nom;
    if (!Ouvrir(p_options, fs::path(nomScenario).filename().string()))
        return 2;
    std::istringstream in(std::move(texte)); // the text is held once
    const Bilan b = Jouer(p_options, nomScenario, invite ? std::cin : in, invite, false);

    std::error_code ec;
    std::cout << "base directory: " << base << "\n"
              << "items recorded: " << b.enregistres << ", lines rejected: " << b.rejetees
              << (b.echecs ? ", actions failed: " + std::to_string(b.echecs) : "") << "\n";
    if (fs::is_regular_file(b.trace, ec))
        std::cout << "current trace: " << b.trace << "\n";
    else
        std::cout << "no current trace: no vehicle was recorded\n";
    std::string trace;
    // --print copies the file's bytes as they are. When there is no trace to read, nothing is
    // printed and the exit status does not change.
    if (p_options.imprimer && os::ReadWholeFile(b.trace, trace))
        std::cout << "\n" << trace;
    std::cout.flush();
    return b.rejetees || b.echecs ? 1 : 0;
}

// Every regular file under p_base, in order.
std::vector<std::string> Fichiers(const std::string& p_base) {
    // The error_code forms keep an unreadable directory from throwing: the walk ends and the names
    // found so far are returned. The sort is needed because directories are read in no defined
    // order.
    std::vector<std::string> r;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(p_base, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            r.push_back(fs::relative(it->path(), p_base, ec).string());
    std::sort(r.begin(), r.end());
    return r;
}

// A path as the shell takes it back: quoted when it holds anything but
// plain characters (saved traces hold '&').
std::string Cite(const std::string& p_chemin) {
    if (p_chemin.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                   "0123456789/._-+,:=") == std::string::npos)
        return p_chemin;
    std::string r = "'";
    // Between single quotes the shell takes every character literally but the quote itself. That
    // one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : p_chemin)
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

bool Termine(const std::string& p_texte, const std::string& p_fin) {
    // The size is tested first: with a text shorter than the ending, the unsigned subtraction
    // would wrap to a huge position and compare would throw.
    return p_texte.size() >= p_fin.size() &&
           p_texte.compare(p_texte.size() - p_fin.size(), p_fin.size(), p_fin) == 0;
}

int Demo(Options& p_options) {
    const std::string base = PreparerBase(p_options, true);
    if (base.empty() || !Entrer(base))
        return 2;
    // Tried before anything is recorded, so the temporary directory can still be removed when the
    // language is refused. A directory given with --base is left alone.
    if (!Langue(p_options)) {
        std::error_code ec;
        if (p_options.base.empty())
            fs::remove(base, ec); // the new directory, still empty
        return 2;
    }
    std::cout << "demo directory: " << base << "\n\n" << std::flush;
    if (!Ouvrir(p_options, "demo"))
        return 2;
    std::istringstream in(kScenarioDemo);
    // One stream keeps the steps, the windows and the host's messages in order.
    const Bilan b = Jouer(p_options, "demo", in, false, true, std::cout);

    std::cout << "\nitems recorded: " << b.enregistres << ", lines rejected: " << b.rejetees
              << (b.echecs ? ", actions failed: " + std::to_string(b.echecs) : "")
              << "\n\nfiles left in " << base << ":\n";
    std::string trace, rapport, batterie, archivee;
    // The last match of each kind wins, which matters when --base names a directory already in
    // use. A saved trace lies directly under Trace: the search for another slash starts at 6, the
    // length of "Trace/", so Trace/Temp/x.xml does not count.
    for (const std::string& f : Fichiers(base)) {
        std::cout << "  " << f << "\n";
        if (f == "Trace/Temp/TrcCour.xml")
            trace = f;
        else if (Termine(f, ".pvn"))
            rapport = f;
        else if (Termine(f, ".chb"))
            batterie = f;
        else if (f.rfind("Trace/", 0) == 0 && f.find('/', 6) == std::string::npos &&
                 Termine(f, ".xml"))
            archivee = f;
    }
    // The commands below are meant to be pasted into a shell, so names go through Cite. The paths
    // are absolute because the user's shell did not follow the program into the demo directory.
    const std::string moi = Cite(g_programme);
    const std::string b_ = " --base " + Cite(base);
    // The session's language: the demo's own is English.
    const std::string l_ = " --lang " + (p_options.langue.empty() ? "GB" : p_options.langue);
    const auto chemin = [&](const std::string& f) { return Cite(base + "/" + f); };
    std::cout << "\nto look at them:\n";
    if (!archivee.empty())
        std::cout << "  " << moi << " show " << chemin(archivee) << l_ << b_ << " | less\n"
                  << "  " << moi << " show " << chemin(archivee) << " --html -o trace.htm" << b_
                  << "   (then open trace.htm in a browser)\n"
                  << "  " << moi << " archive" << b_ << " --screen terminal\n";
    if (!trace.empty())
        std::cout << "  " << moi << " view " << chemin(trace) << b_ << " --screen terminal\n";
    if (!rapport.empty())
        std::cout << "  " << moi << " show " << chemin(rapport) << l_ << b_ << "\n";
    if (!batterie.empty())
        std::cout << "  " << moi << " show " << chemin(batterie) << l_ << b_ << "\n";
    std::cout << "  " << moi << " reports" << b_ << " --screen terminal\n"
              << "\ndemo directory: " << base << "\n";
    std::cout.flush();
    // Without its three results the demo has failed, even if no line was rejected. Only the first
    // one absent is named, in this order.
    if (archivee.empty() || rapport.empty() || batterie.empty()) {
        std::cerr << "spyorvex: the demo did not leave "
                  << (archivee.empty()  ? "a saved trace"
                      : rapport.empty() ? "a preparation report"
                                        : "a battery report")
                  << "\n";
        return 1;
    }
    return b.rejetees || b.echecs ? 1 : 0;
}

// Goes through a scenario, so the dialogue opens by the same path as an archive line written by a
// user.
int Archive(Options& p_options) {
    return JouerAction(p_options, "archive", {"Trace archive", "Archives des traces"}, "archive");
}

// Only the title is chosen here; JouerAction adds mode=batterie to the action line.
int Reports(Options& p_options) {
    return JouerAction(p_options, "reports",
                       p_options.batterie
                           ? Titre{"Battery-charge reports", "Rapports de charge batterie"}
                           : Titre{"Preparation reports", "Rapports de pr\u00e9paration"},
                       "rapports");
}

// p_fichier made absolute before the command moves to the base directory.
std::string Absolu(const std::string& p_fichier) {
    // Works on the text of the path: /a/../b becomes /b without looking at links, and the file
    // need not exist, which an output name relies on. On an error the name comes back unchanged.
    std::error_code ec;
    const fs::path p = fs::absolute(p_fichier, ec);
    return ec ? p_fichier : p.lexically_normal().string();
}

// A file the command reads: false with the reason.
bool Lisible(const std::string& p_fichier) {
    // stat tells existence and kind without opening the file. View and Show ask before they
    // prepare the base directory, so a mistyped name creates nothing.
    struct stat st {};
    if (::stat(p_fichier.c_str(), &st) != 0) {
        std::cerr << "spyorvex: cannot read " << p_fichier << ": " << Raison(errno) << "\n";
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        std::cerr << "spyorvex: cannot read " << p_fichier << ": " << Raison(EISDIR) << "\n";
        return false;
    }
    return true;
}

int View(Options& p_options) {
    const std::string fichier = Absolu(p_options.args[0]);
    if (!Lisible(fichier))
        return 2;
    // The viewer writes its page beside the file.
    const std::string dossier = fs::path(fichier).parent_path().string();
    if (::access(dossier.c_str(), W_OK | X_OK) != 0) {
        std::cerr << "spyorvex: cannot view " << fichier << ": the viewer writes its page beside "
                  << "the file, and " << dossier << " is not writable: " << Raison(errno) << "\n";
        return 2;
    }
    const std::string base = PreparerBase(p_options, false);
    if (base.empty() || !Entrer(base) || !Ouvrir(p_options, fs::path(fichier).filename()))
        return 2;
    int r = 0;
    {
        XMLViewer viewer(nullptr, "SpyOrvex", fs::path(fichier).filename().string(), "", "");
        r = viewer.activer(fichier);
    }
    ecran::Terminer();
    // Looked at before the viewer's result, so an interruption ends with 130 or 143 and not with a
    // message about the page.
    if (const int s = Interruption())
        Arreter(s);
    // The page shown, then the keys ran out: the viewer's status is left as
    // it started (FICXML_ABSENT) although the file was there.
    if (r == XMLViewer::FICXML_ABSENT && g_plusDeTouche) {
        std::cout << "viewer: shown, left when the keys ran out\n";
        return 0;
    }
    // Indexed by the viewer's result, so the order must follow its values 0 to 4. The line that
    // prints the name checks this range first.
    static const char* const kNoms[] = {"shown, left with F9", "shown, general return (F7)",
                                        "no such file", "the file could not be projected",
                                        "the page could not be shown"};
    std::cout << "viewer: " << (r >= 0 && r <= 4 ? kNoms[r] : "unexpected result") << "\n";
    // 0 and 1 are the two ordinary ways to leave the page and count as success; 2 to 4 are
    // failures.
    return r <= 1 ? 0 : 1;
}

// "html" or "text": as asked, else after the output's name.
std::string Format(const Options& p_options, const std::string& p_sortie) {
    // An explicit --html or --text wins over the name. Otherwise page.html gives "html", while
    // page.HTM gives "text" because case matters, and so does the empty name of standard output.
    if (!p_options.format.empty())
        return p_options.format;
    return Termine(p_sortie, ".htm") || Termine(p_sortie, ".html") ? "html" : "text";
}

int Show(Options& p_options) {
    const std::string fichier = Absolu(p_options.args[0]);
    if (!Lisible(fichier))
        return 2;
    // Made absolute before Entrer, like the input. It stays empty for standard output, and the
    // tests below depend on that.
    const std::string sortie = p_options.sortie.empty() ? "" : Absolu(p_options.sortie);
    const std::string format = Format(p_options, sortie);
    const std::string base = PreparerBase(p_options, false);
    if (base.empty() || !Entrer(base) || !Langue(p_options))
        return 2;
    const std::string langue = p_options.langue.empty() ? "FR" : p_options.langue;
    // Without -o the page goes to standard output through a file of the base
    // directory that no other run uses.
    const std::string cible =
        sortie.empty() ? base + "/.spyorvex-show-" + std::to_string(::getpid()) : sortie;
    std::string erreur;
    bool ok = ProjectionFichier::Projeter(fichier, cible, langue, format == "html",
                                          p_options.client, erreur);
    // The temporary file is deleted whether or not the projection worked. After a failure page is
    // empty, so nothing reaches standard output and the reason goes to the error stream.
    if (sortie.empty()) {
        std::string page;
        if (ok && !os::ReadWholeFile(cible, page)) {
            erreur = "cannot read the page: " + Raison(errno);
            ok = false;
        }
        std::cout << page << std::flush;
        os::DeleteFile(cible);
    }
    if (!ok) {
        // The library's reason is Windows-1252 text, as all its texts.
        std::cerr << "spyorvex: cannot show " << fichier << ": " << VersUtf8(erreur) << "\n";
        return 1;
    }
    // Said only with -o: otherwise standard output carries the page alone and can be piped.
    if (!sortie.empty())
        std::cout << format << " page written to " << sortie << "\n";
    return 0;
}

int ToolFile(Options& p_options) {
    const std::string fichier = Absolu(p_options.args[0]);
    const std::string base = PreparerBase(p_options, false);
    if (base.empty() || !Entrer(base))
        return 2;
    InfosOutil outil;
    outil.Charger();
    std::string version = SpyOrvexVersion();
    // Takes the first two parts of the version: "2.5.1" gives 2 and 5. "2.5" gives the same, since
    // substr runs to the end when there is no second dot.
    const std::string majeure = version.substr(0, version.find('.'));
    std::string mineure = version.substr(version.find('.') + 1);
    mineure = mineure.substr(0, mineure.find('.'));
    InfoOutilXML info;
    // An empty serial number is written as 999999 and an empty disc version as Indefini, so
    // neither field is left blank.
    info.setValue("03", outil.GetNoSerie().empty() ? "999999" : outil.GetNoSerie(), majeure,
                  mineure, outil.GetVersionCD().empty() ? "Indefini" : outil.GetVersionCD());
    info.setConforme();
    if (!info.copyToFile(fichier)) {
        std::cerr << "spyorvex: cannot write " << fichier << ": " << Raison(errno) << "\n";
        return 1;
    }
    std::cout << "tool information written to " << fichier << "\n";
    return 0;
}

int Sync(Options& p_options) {
    if (p_options.surveiller && p_options.etat)
        return Mauvais("--watch and --status do not go together", "sync");
    const std::string base = PreparerBase(p_options, false);
    if (base.empty() || !Entrer(base))
        return 2;
    // No window is opened by this command, so the stop test needs g_signal alone. The result of
    // Synchro becomes the exit status.
    return hote::Synchro(p_options.surveiller, p_options.etat, [] { return g_signal != 0; });
}

int History(Options& p_options) {
    const std::string vin = p_options.args.empty() ? "" : p_options.args[0];
    // Equal when both are empty or both are given, and either case is refused: exactly one of the
    // two must be present.
    if (vin.empty() == p_options.defaut.empty())
        return Mauvais("give a VIN or --faults CODE", "history");
    const std::string sortie = p_options.sortie.empty() ? "" : Absolu(p_options.sortie);
    const std::string format = Format(p_options, sortie);
    const std::string base = PreparerBase(p_options, false);
    if (base.empty() || !Entrer(base) || !Langue(p_options))
        return 2;
    return hote::Historique(vin, p_options.defaut, format == "html", sortie,
                            p_options.langue.empty() ? "FR" : p_options.langue, base);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A name with a slash is a path, made absolute now because Demo changes the working directory
    // before it prints it. Without a slash the plain name is kept, for the shell to find in the
    // PATH.
    if (argc > 0 && std::strchr(argv[0], '/'))
        g_programme = Absolu(argv[0]);
    if (args.empty())
        return Mauvais("a command is needed", "");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        AideProgramme(std::cout);
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "spyorvex " << SPYORVEX_PROGRAM_VERSION << " (library " << SpyOrvexVersion()
                  << ")\n";
        return 0;
    }
    const Commande* commande = Trouver(args[0]);
    if (!commande)
        return Mauvais(args[0][0] == '-' ? "unknown option '" + args[0] + "'"
                                         : "unknown command '" + args[0] + "'",
                       "");
    Options options;
    options.commande = commande->nom;
    // The command's name goes, or Analyser would count it as an argument.
    args.erase(args.begin());
    // Nonzero is already the exit status, with its message printed. --help comes back as 0 and is
    // answered below, before a signal handler or a directory is set up.
    if (const int r = Analyser(*commande, args, options))
        return r;
    if (options.aide) {
        AideCommande(*commande, std::cout);
        return 0;
    }
    InstallerSignaux();
    return commande->faire(options);
}
