#include "outils/GestINIBase.h"

#include <cstdlib>
#include <filesystem>

namespace {
std::string WithSeparator(std::string dir) {
    if (dir.empty() || (dir.back() != '/' && dir.back() != '\\'))
        dir.push_back('/');
    return dir;
}
} // namespace

std::string GestINIBase::repertoireDeBase() {
    const char* base = std::getenv("SPYORVEX_BASE");
    if (base && *base)
        return WithSeparator(base);
    return cheminCourant();
}

std::string GestINIBase::cheminCourant() {
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    return WithSeparator(ec ? std::string(".") : cwd);
}
