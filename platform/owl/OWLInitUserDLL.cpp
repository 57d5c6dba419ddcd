#include "owl/OWLInitUserDLL.h"

#include <memory>

#include "owl/TModule.h"

namespace {
// Destroyed with the library's statics when it is unloaded.
std::unique_ptr<TModule> g_moduleOwl;
} // namespace

bool OWLInitUserDLL(void* p_instance, const char* /*p_ligneCommande*/) {
    if (!p_instance)
        return false;
    if (!GetModule()) {
        g_moduleOwl = std::make_unique<TModule>("SpyOrvex", p_instance);
        SetModule(g_moduleOwl.get());
    }
    return true;
}
