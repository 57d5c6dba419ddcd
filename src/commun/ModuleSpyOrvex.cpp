/*
 * Sets up the OWL module object when the library is attached and, on detach, deletes the one it
 * made itself. g_moduleAlloue marks ownership: it stays null when a module was already there, and
 * the delete then does nothing.
 */
#include "commun/ModuleSpyOrvex.h"

#include "os/DebugOutput.h"
#include "owl/OWLInitUserDLL.h"
#include "owl/TModule.h"

namespace {
// Only set when OWL could not give the library its module object.
TModule* g_moduleAlloue = nullptr;
} // namespace

bool ModuleSpyOrvex::PointEntree(void* p_instance, E_RAISON p_raison) {
    switch (p_raison) {
    case PROCESS_ATTACH:
        OutputDebugStringA("SPYORVEX.DLL DLL_PROCESS_ATTACH\n");
        if (!OWLInitUserDLL(p_instance))
            OutputDebugStringA("OWLInitUserDLL ERREUR ou non pret\n");
        // The test is on the module, not on the result above: a failed OWLInitUserDLL does not by
        // itself lead to an allocation.
        if (!GetModule()) {
            g_moduleAlloue = new TModule("SpyOrvex", p_instance);
            SetModule(g_moduleAlloue);
            OutputDebugStringA("SPYORVEX.DLL : Allocation TModule\n");
        }
        break;
    case PROCESS_DETACH:
        OutputDebugStringA("SPYORVEX.DLL DLL_PROCESS_DETACH\n");
        delete g_moduleAlloue;
        g_moduleAlloue = nullptr;
        OutputDebugStringA("AVANT CloseGestionnaireCourante\n");
        OutputDebugStringA("APRES CloseGestionnaireCourante\n");
        break;
    case THREAD_ATTACH:
    case THREAD_DETACH:
        break;
    }
    return true;
}

bool ModuleSpyOrvex::ModuleAlloue() {
    return g_moduleAlloue != nullptr;
}
