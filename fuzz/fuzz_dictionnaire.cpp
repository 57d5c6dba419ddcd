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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::string dir = [] {
        char modele[] = "/tmp/fuzz_dico_XXXXXX";
        const char* d = mkdtemp(modele);
        std::string r = d ? d : "/tmp";
        std::filesystem::create_directories(r + "/FR");
        return r;
    }();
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
