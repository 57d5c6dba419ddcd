/*
 * Names its INI file in the constructor, so that later reads through the base class find it.
 */
#include "commun/ApplicIni.h"

#include "debug/DebugStream.h"

ApplicIni::ApplicIni() {
    std::string l_fichier = repertoireDeBase() + "Applic.ini";
    fixerNomFichierINI(l_fichier);
    SPY_DEBUG << "fichier ApplicIni : " << l_fichier;
}

std::string ApplicIni::GetLangOrvex2() {
    return LireFichierINI("DICO", "LANGUE", "FR");
}
