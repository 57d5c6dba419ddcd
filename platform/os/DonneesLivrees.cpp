/*
 * Lists the directories that may hold the delivered data, and finds a subdirectory among them.
 * Data placed relative to the loaded code comes first, or else the source tree when the code runs
 * from the build directory; the install directory comes last. The list is computed once, on first
 * use.
 */
#include "os/DonneesLivrees.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace os {

namespace {

namespace fs = std::filesystem;

// The directory of the file this code was loaded from (the shared library,
// or a program linked with the static libraries); empty when unknown.
fs::path RepertoireDuCode() {
    Dl_info info{};
    fs::path fichier;
    if (dladdr(reinterpret_cast<void*>(&RepertoiresDonnees), &info) && info.dli_fname)
        fichier = info.dli_fname;
    std::error_code ec;
    // The loader may report a relative name, which depends on the current directory, so the
    // program's own link is read instead.
    if (fichier.empty() || !fichier.is_absolute())
        fichier = fs::read_symlink("/proc/self/exe", ec); // the program itself
    if (ec || fichier.empty())
        return {};
    // Links are resolved so that Sous compares real locations.
    const fs::path canon = fs::weakly_canonical(fichier, ec);
    return (ec ? fichier : canon).parent_path();
}

bool Sous(const fs::path& p_chemin, const fs::path& p_racine) {
    // Compares whole path components, so "/a/bc" is not under "/a/b".
    const auto [fin, _] = std::mismatch(p_racine.begin(), p_racine.end(), p_chemin.begin(),
                                        p_chemin.end());
    return fin == p_racine.end();
}

std::string AvecSeparateur(const fs::path& p) {
    std::string s = p.lexically_normal().string();
    // The final slash lets callers append a name directly and makes equal directories compare
    // equal as text.
    if (s.empty() || s.back() != '/')
        s.push_back('/');
    return s;
}

} // namespace

const std::vector<std::string>& RepertoiresDonnees() {
    static const std::vector<std::string> r = [] {
        std::vector<std::string> v;
        const fs::path ici = RepertoireDuCode();
        std::error_code ec;
        const fs::path installe = ici / SPYORVEX_DATA_RELATIVE_DIR;
        if (!ici.empty() && fs::is_directory(installe, ec))
            v.push_back(AvecSeparateur(installe));
        else if (!ici.empty() && Sous(ici, fs::weakly_canonical(SPYORVEX_BUILD_DIR, ec)))
            v.push_back(AvecSeparateur(SPYORVEX_SOURCE_DATA_DIR));
        // Added without checking that it exists, so the list is never empty.
        const std::string prefixe = AvecSeparateur(SPYORVEX_INSTALL_DATA_DIR);
        if (std::find(v.begin(), v.end(), prefixe) == v.end())
            v.push_back(prefixe);
        return v;
    }();
    return r;
}

std::string RepertoireDonnees(const std::string& p_sous) {
    std::error_code ec;
    for (const std::string& d : RepertoiresDonnees())
        if (fs::is_directory(d + p_sous, ec))
            return d + p_sous;
    return {};
}

} // namespace os
