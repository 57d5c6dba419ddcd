// Scenario lines of the demo host come from whoever writes them: whatever
// they hold, a line is played or reported, and the current trace on disk is
// a complete document after every run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Scenario.h"
#include "ecran/Ecran.h"
#include "trace/C_GestTraceCour.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_taille) {
    static const bool s_pret = ecran::Choisir("script");
    (void)s_pret;
    std::istringstream entree(std::string(reinterpret_cast<const char*>(p_data), p_taille));
    std::ostringstream messages;
    std::ostringstream filtre;
    // Saving and copying write where the line says, and saving opens windows:
    // not for the fuzzer.
    for (std::string ligne; std::getline(entree, ligne);) {
        std::vector<std::string> mots;
        std::string erreur;
        if (hote::Decouper(ligne, mots, erreur) && !mots.empty() &&
            (mots[0] == "copie" || mots[0] == "sauver"))
            ligne.clear();
        filtre << ligne << '\n';
    }
    std::istringstream scenario(filtre.str());
    {
        hote::Scenario s(messages, true);
        s.Lire(scenario, "fuzz");
        s.Terminer();
    }
    const std::string fichier =
        C_GestTraceCour::GetGestionTrace()->GetFichierTrace().GetNomFichier();
    C_GestTraceCour::SetActiveStatus(false);
    std::ifstream in(fichier, std::ios::binary);
    if (in) {
        const std::string octets((std::istreambuf_iterator<char>(in)), {});
        const std::string fin = "</Trace>\n";
        if (octets.size() < fin.size() ||
            octets.compare(octets.size() - fin.size(), fin.size(), fin) != 0)
            std::abort();
    }
    return 0;
}
