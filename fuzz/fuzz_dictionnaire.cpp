// A dictionary file of any content: loading and lookups never fail badly,
// and a found text is never empty.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "phrases/DicoMap.h"
#include "phrases/Dictionnaires.h"
#include "phrases/Langue.h"

namespace {

// The dictionary directory of the run, removed when the fuzzer exits.
struct Repertoire {
    std::string chemin;
    Repertoire() {
        std::string modele = (std::filesystem::temp_directory_path() / "fuzz_dico_XXXXXX").string();
        if (!mkdtemp(modele.data()))
            std::abort();
        chemin = modele;
        std::filesystem::create_directories(chemin + "/FR");
    }
    ~Repertoire() {
        std::error_code ec;
        std::filesystem::remove_all(chemin, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Repertoire repertoire;
    const std::string& dir = repertoire.chemin;
    const std::string texte(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir + "/FR/FUZZ.txt", std::ios::binary) << texte;
    dictionnaires::SetRepertoire(dir); // forgets the file read last time
    for (int n : {0, 1, 7, 12, 13, 2105, -1}) {
        const std::string t = GetDicoMapPhrase(n, "FUZZ");
        if (t.empty())
            std::abort();
    }
    (void)dictionnaires::Utf8VersAnsi(texte);
    return 0;
}
