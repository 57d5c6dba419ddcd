/*
 * Sleeps the calling thread, or hands the duration to a replacement function kept in one pointer
 * shared by all callers.
 */
#include "outils/Temporiser.h"

#include <chrono>
#include <thread>

namespace {
FonctionAttente g_attente = nullptr;
}

void Temporiser(unsigned long p_millisecondes) {
    if (g_attente) {
        g_attente(p_millisecondes);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(p_millisecondes));
}

void FixerFonctionAttente(FonctionAttente p_attente) {
    g_attente = p_attente;
}
