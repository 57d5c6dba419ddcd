#pragma once

#include <cstdlib>
#include <string>

#include <unistd.h>

#include "TestSupport.h"
#include "partage/FileEnvoi.h"

// Stations of one workshop in tests: each a base directory of its own under
// the test's directory, with saved files written as the library writes them.
namespace stations {

// Makes p_dir a station whose Kortal.ini names the shared archive (none when
// p_connexion is empty), and works in it.
inline void Preparer(const std::string& p_dir, const std::string& p_poste,
                     const std::string& p_connexion) {
    std::string ini = "[OUTIL]\nTypeOutil=OrvexStandard\n";
    if (!p_connexion.empty())
        ini += "[ARCHIVE_PARTAGEE]\nConnexion=" + p_connexion + "\nPoste=" + p_poste + "\n";
    spytest::WriteFile(p_dir + "Kortal.ini", ini);
    ::setenv("SPYORVEX_BASE", p_dir.c_str(), 1);
    if (::chdir(p_dir.c_str()) != 0)
        std::abort();
}

// Works in a station made before.
inline void Entrer(const std::string& p_dir) {
    ::setenv("SPYORVEX_BASE", p_dir.c_str(), 1);
    if (::chdir(p_dir.c_str()) != 0)
        std::abort();
}

// A saved trace of the current station (Trace/yyyymmddhhmmss&VIN&VEHICLE.xml
// with its two exports): a fault P0100 of the injection, cleared, and a
// fault p_code of the ABS, intermittent and not cleared; p_remplissage adds
// that many measure lines. Returns its path.
inline std::string Trace(const std::string& p_date, const std::string& p_vin,
                         const std::string& p_titre, const std::string& p_code = "C1234",
                         int p_remplissage = 0) {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Trace><XML_InfosGenerales><application>Orvex"
        "</application><formatSortie>11</formatSortie><typeFichier>2</typeFichier><version>2.0"
        "</version></XML_InfosGenerales>\r\n<chapitre code=\"001\">\r\n<infoCons telfixe=\"\" "
        "telport=\"\" fax=\"\" pays=\"\">\r\n<adr code=\"PDV042\">\r\n<phrase>\r\n<textlibre "
        "lang=\"GB\">Garage des Lilas</textlibre>\r\n</phrase>\r\n</adr>\r\n</infoCons>\r\n"
        "<infoOutil VinSaisieClient=\"" +
        p_vin + "\" kilometrage=\"48210\" resultat=\"1\"></infoOutil>\r\n<NomFichierSave>" +
        p_titre +
        "</NomFichierSave>\r\n<autre>\r\n<client>\r\n<phrase>\r\n<textlibre lang=\"GB\">Martin"
        "</textlibre>\r\n</phrase>\r\n</client>\r\n</autre>\r\n</chapitre>\r\n"
        "<chapitre code=\"002\">\r\n<vehicule lcdv=\"3008\"></vehicule>\r\n</chapitre>\r\n"
        "<chapitre code=\"006\">\r\n<Calcul>\r\n<systeme famille=\"INJECTION\"></systeme>\r\n"
        "<def codedef=\"P0100\">\r\n<deflib>\r\n<phrase>\r\n<textlibre lang=\"GB\">Air flow"
        "</textlibre>\r\n</phrase>\r\n</deflib>\r\n</def>\r\n</Calcul>\r\n<Calcul>\r\n"
        "<systeme famille=\"ABS\"></systeme>\r\n<def codedef=\"" +
        p_code +
        "\">\r\n<deflib>\r\n<phrase>\r\n<textlibre lang=\"GB\">Wheel sensor</textlibre>\r\n"
        "</phrase>\r\n</deflib>\r\n<deffug></deffug>\r\n</def>\r\n</Calcul>\r\n"
        "<effdef res=\"OK\">\r\n<systeme famille=\"INJECTION\"></systeme>\r\n</effdef>\r\n";
    for (int i = 0; i < p_remplissage; ++i)
        x += "<mesure num=\"" + std::to_string(i) + "\" valeur=\"12.5\" unite=\"V\"></mesure>\r\n";
    x += "</chapitre>\r\n</Trace>\r\n";
    const std::string radical = "Trace/" + p_date + "&" + p_vin + "&3008";
    spytest::WriteFile(radical + "_GB.txt", "export GB of " + p_titre + "\n");
    spytest::WriteFile(radical + "_FR.txt", "export FR de " + p_titre + "\n");
    spytest::WriteFile(radical + ".xml", x);
    return radical + ".xml";
}

// A saved preparation report of the current station; returns its path.
inline std::string Rapport(const std::string& p_vin, const std::string& p_preparateur = "Durand") {
    const std::string base = "20261226_0930_1PA1_" + p_vin;
    const std::string chemin = "CrPvn/" + base + "/" + base + ".pvn";
    spytest::WriteFile(chemin, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CR_PVN>\n"
                               "<IDENTIFICATION>\n<CodeVIN>" +
                                   p_vin +
                                   "</CodeVIN>\n<Km>12</Km>\n<Date>26/12/2026</Date>\n<Heure>"
                                   "09:30</Heure>\n<NomPreparateur>" +
                                   p_preparateur +
                                   "</NomPreparateur>\n</IDENTIFICATION>\n</CR_PVN>");
    return chemin;
}

} // namespace stations
