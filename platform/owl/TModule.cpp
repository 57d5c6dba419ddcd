/*
 * Holds one unowned module pointer; a registered TModule clears it when destroyed, so it does not
 * dangle.
 */
#include "owl/TModule.h"

namespace {
TModule* g_module = nullptr;
}

TModule::TModule(const std::string& p_nom, void* p_instance)
    : m_nom(p_nom), m_instance(p_instance) {}

TModule::~TModule() {
    if (g_module == this)
        g_module = nullptr;
}

TModule* GetModule() {
    return g_module;
}

void SetModule(TModule* p_module) {
    g_module = p_module;
}
