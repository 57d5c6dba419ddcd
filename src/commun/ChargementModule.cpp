// Load and unload of the shared object. Nothing refers to this file, so only
// the shared library (which takes the whole archive) carries it; programs
// that link the static archive do not run it.
#include <dlfcn.h>

#include "commun/ModuleSpyOrvex.h"

namespace {

void* InstanceDuModule() {
    Dl_info l_info{};
    if (::dladdr(reinterpret_cast<void*>(&InstanceDuModule), &l_info) == 0)
        return nullptr;
    return l_info.dli_fbase;
}

__attribute__((constructor)) void ChargerModule() {
    ModuleSpyOrvex::PointEntree(InstanceDuModule(), ModuleSpyOrvex::PROCESS_ATTACH);
}

__attribute__((destructor)) void DechargerModule() {
    ModuleSpyOrvex::PointEntree(InstanceDuModule(), ModuleSpyOrvex::PROCESS_DETACH);
}

} // namespace
