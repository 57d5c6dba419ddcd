#pragma once

// Waits the given number of milliseconds (tools library).
void Temporiser(unsigned long p_millisecondes);

// Replaces the wait, for a program that must not sleep (tests, demo runs);
// null puts the real wait back.
using FonctionAttente = void (*)(unsigned long p_millisecondes);
void FixerFonctionAttente(FonctionAttente p_attente);
