#pragma once

// What the library does when the system loads and unloads it.
class ModuleSpyOrvex {
public:
    enum E_RAISON { PROCESS_DETACH = 0, PROCESS_ATTACH = 1, THREAD_ATTACH = 2, THREAD_DETACH = 3 };

    // The entry point: initialises OWL for the library on attach, falling
    // back on a module object of its own; frees that object on detach. The
    // trace recorder is left alone: the host closes it before unloading.
    // Always succeeds.
    static bool PointEntree(void* p_instance, E_RAISON p_raison);

    // True while the entry point owns the module object it had to allocate.
    static bool ModuleAlloue();
};
