/*
 * Names, makes and completes the text exports of saved traces, one for each entry of kLangues.
 * ExporterTout and CompleterExports both take their paths from NomExport and go through Exporter,
 * the one place here that calls ProjectionFichier. No state is kept between calls:
 * CompleterExports decides what to make again from the files it finds on disk.
 */
#include "trace/ExportsTrace.h"

#include <vector>

#include "commun/ProjectionFichier.h"
#include "debug/DebugStream.h"
#include "os/Errors.h"
#include "os/Files.h"

namespace ExportsTrace {

bool EstTrace(const std::string& p_nom) {
    return p_nom.size() > 4 && p_nom[0] != '.' && p_nom.ends_with(".xml");
}

std::string NomExport(const std::string& p_xml, const std::string& p_langue) {
    // Only a dot after the last separator counts: "rep.d/trace" gives an empty name, while
    // "rep/a.b.xml" in "FR" gives "rep/a.b_FR.txt".
    const std::size_t point = p_xml.rfind('.');
    const std::size_t sep = os::LastSeparator(p_xml);
    if (point == std::string::npos || (sep != std::string::npos && point < sep))
        return "";
    return p_xml.substr(0, point) + "_" + p_langue + ".txt";
}

bool Exporter(const std::string& p_xml, const std::string& p_langue, const std::string& p_txt) {
    // The library publishes its output whole: the old export stays until
    // the new one is complete, and no other export is touched.
    std::string erreur;
    const bool ok = ProjectionFichier::Projeter(p_xml, p_txt, p_langue, false, false, erreur);
    SPY_DEBUG << "Resultat de la projection en texte " << p_txt << " :" << (ok ? "OK" : "NOK");
    return ok;
}

bool ExporterTout(const std::string& p_xml) {
    bool ok = true;
    for (const char* langue : kLangues) {
        const std::string txt = NomExport(p_xml, langue);
        // ok is tested last, so a failure in the first language does not keep the second export
        // from being tried.
        ok = !txt.empty() && Exporter(p_xml, langue, txt) && ok;
    }
    return ok;
}

int CompleterExports(const std::string& p_repertoire) {
    std::vector<os::DirEntry> entrees;
    if (!os::ListDirectory(p_repertoire, entrees))
        return 0;
    int manquants = 0;
    for (const os::DirEntry& e : entrees) {
        if (e.isDirectory || !EstTrace(e.name))
            continue;
        // Joined as they are: p_repertoire must end with a separator.
        const std::string xml = p_repertoire + e.name;
        bool complet = true;
        for (const char* langue : kLangues) {
            const std::string txt = NomExport(xml, langue);
            if (os::FileExists(txt))
                continue;
            SPY_DEBUG << "C_GestTraceCour : export manquant refait : " << txt;
            complet = Exporter(xml, langue, txt) && complet;
        }
        // A trace that lacks both exports still counts once.
        if (!complet)
            ++manquants;
    }
    return manquants;
}

} // namespace ExportsTrace
