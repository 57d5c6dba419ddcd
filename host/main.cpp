// spyorvex-host: a demo host program. It drives the library the way the
// workshop application does: sets the language and its main window, starts
// the recorder, checks for a crashed trace, records the items of a scenario
// and stops the recorder, then tells where the current trace is.
#include <SpyOrvex.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Scenario.h"

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: spyorvex-host [--base DIR] [--screen script|terminal] [--keys \"F1 F2\"] [--print]\n"
    "                     [SCENARIO | -]\n"
    "\n"
    "Plays the host actions of SCENARIO (standard input when absent or -) against\n"
    "the library and prints where the current trace TrcCour.xml is.\n"
    "\n"
    "  --base DIR       base and working directory of the run (created when\n"
    "                   missing); default: a new directory spyorvex-host-XXXXXX\n"
    "                   under the current directory\n"
    "  --screen NAME    script (default: keys from the scenario and --keys) or\n"
    "                   terminal (the library's windows on this terminal, real keys)\n"
    "  --keys \"K ...\"   keys queued on the script screen before the first line\n"
    "  --print          print the trace file at the end\n"
    "\n"
    "Exit status: 0, 1 when lines of the scenario were rejected, 2 when the run\n"
    "could not start.\n";

struct Options {
    std::string base;
    std::string ecran = "script";
    std::string touches;
    bool imprimer = false;
    std::string scenario; // empty or "-": standard input
};

int Usage(const std::string& p_erreur) {
    std::cerr << "spyorvex-host: " << p_erreur << "\n\n" << kUsage;
    return 2;
}

// 0 when parsed; otherwise the exit status.
int Analyser(int argc, char** argv, Options& p_options, bool& p_aide) {
    p_aide = false;
    std::vector<std::string> args(argv + 1, argv + argc);
    bool scenario = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto valeur = [&](std::string& p_dest) {
            if (i + 1 >= args.size())
                return false;
            p_dest = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            p_aide = true;
            return 0;
        } else if (a == "--base") {
            if (!valeur(p_options.base) || p_options.base.empty())
                return Usage("--base needs a directory");
        } else if (a == "--screen") {
            if (!valeur(p_options.ecran) ||
                (p_options.ecran != "script" && p_options.ecran != "terminal"))
                return Usage("--screen takes script or terminal");
        } else if (a == "--keys") {
            if (!valeur(p_options.touches))
                return Usage("--keys needs key names");
        } else if (a == "--print") {
            p_options.imprimer = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return Usage("unknown option " + a);
        } else if (scenario) {
            return Usage("one scenario at a time");
        } else {
            p_options.scenario = a;
            scenario = true;
        }
    }
    return 0;
}

// The directory the run works in, absolute; empty (with a message) on failure.
std::string PreparerBase(const std::string& p_base) {
    std::error_code ec;
    fs::path chemin;
    if (!p_base.empty()) {
        chemin = p_base;
        fs::create_directories(chemin, ec);
        if (ec || !fs::is_directory(chemin)) {
            std::cerr << "spyorvex-host: cannot use the base directory " << p_base << ": "
                      << (ec ? ec.message() : "not a directory") << "\n";
            return "";
        }
    } else {
        // A fresh directory: a run never overwrites the settings or the trace
        // of another one.
        std::string modele = "spyorvex-host-XXXXXX";
        if (!::mkdtemp(modele.data())) {
            std::cerr << "spyorvex-host: cannot create a base directory under the current one: "
                      << std::strerror(errno) << "\n";
            return "";
        }
        chemin = modele;
    }
    fs::path absolu = fs::canonical(chemin, ec);
    if (ec) {
        std::cerr << "spyorvex-host: " << chemin.string() << ": " << ec.message() << "\n";
        return "";
    }
    return absolu.string();
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    bool aide = false;
    if (int r = Analyser(argc, argv, options, aide))
        return r;
    if (aide) {
        std::cout << kUsage;
        return 0;
    }

    const bool entreeStandard = options.scenario.empty() || options.scenario == "-";
    if (entreeStandard && options.ecran == "terminal")
        return Usage("the terminal screen reads the keyboard: give a scenario file");
    std::ifstream fichier;
    std::string nomScenario = "<stdin>";
    if (!entreeStandard) {
        fichier.open(options.scenario);
        if (!fichier) {
            std::cerr << "spyorvex-host: cannot read " << options.scenario << "\n";
            return 2;
        }
        nomScenario = options.scenario;
    }

    // The library keeps its settings in the working directory and its data
    // in the base directory: the run owns one directory for both.
    const std::string base = PreparerBase(options.base);
    if (base.empty())
        return 2;
    std::error_code ec;
    fs::current_path(base, ec);
    if (ec) {
        std::cerr << "spyorvex-host: cannot work in " << base << ": " << ec.message() << "\n";
        return 2;
    }
    ::setenv("SPYORVEX_BASE", base.c_str(), 1);
    // Scenario files are UTF-8 text; a caller may still say otherwise.
    ::setenv("SPYORVEX_SOURCE_ENCODING", "UTF-8", 0);

    const bool clavier = options.ecran == "script";
    if (!ecran::Choisir(options.ecran)) {
        std::cerr << "spyorvex-host: the " << options.ecran << " screen cannot start"
                  << (clavier ? "" : " (no terminal?)") << "\n";
        return 2;
    }
    int rejetees = 0;
    if (!options.touches.empty()) {
        if (clavier) {
            std::istringstream noms(options.touches);
            std::string nom;
            while (noms >> nom)
                if (!ecran::UtiliserScript().Touche(nom)) {
                    std::cerr << "spyorvex-host: --keys: unknown key " << nom << "\n";
                    ++rejetees;
                }
        } else {
            std::cerr << "spyorvex-host: --keys ignored: the terminal reads the keyboard\n";
        }
    }
    os::CreerFenetrePrincipaleHote("SpyOrvex demo host", fs::path(nomScenario).filename().string(),
                                   "", "");

    // While the terminal shows the library's windows, messages wait.
    std::ostringstream enAttente;
    std::ostream& messages = clavier ? std::cerr : enAttente;
    std::string trace;
    int enregistres = 0;
    {
        hote::Scenario scenario(messages, clavier);
        if (entreeStandard)
            scenario.Lire(std::cin, nomScenario, clavier && ::isatty(STDIN_FILENO));
        else
            scenario.Lire(fichier, nomScenario);
        scenario.Terminer();
        rejetees += scenario.Erreurs();
        enregistres = scenario.Enregistres();
        trace = C_GestTraceCour::GetGestionTrace()->GetFichierTrace().GetNomFichier();
        // The work on the vehicle ends, then the host stops.
        C_GestTraceCour::SetActiveStatus(false);
        C_GestTraceCour::CloseGestionnaireCourante();
    }
    ecran::Terminer();
    std::cerr << enAttente.str();

    std::cout << "base directory: " << base << "\n"
              << "items recorded: " << enregistres << ", lines rejected: " << rejetees << "\n"
              << "current trace: " << trace << "\n";
    if (options.imprimer) {
        std::ifstream in(trace, std::ios::binary);
        if (!in) {
            std::cerr << "spyorvex-host: no trace file at " << trace << "\n";
        } else {
            std::cout << "\n" << in.rdbuf();
        }
    }
    std::cout.flush();
    return rejetees ? 1 : 0;
}
