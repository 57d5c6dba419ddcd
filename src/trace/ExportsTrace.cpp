#include "trace/ExportsTrace.h"

#include <cstring>
#include <vector>

#include "debug/DebugStream.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "trace/C_AtmGestionnaireTrace.h"

namespace ExportsTrace {

namespace {

bool EstTrace(const std::string& p_nom) {
    return p_nom.size() > 4 && p_nom[0] != '.' && p_nom.compare(p_nom.size() - 4, 4, ".xml") == 0;
}

} // namespace

std::string NomExport(const std::string& p_xml, const std::string& p_langue) {
    const std::size_t point = p_xml.rfind('.');
    const std::size_t sep = os::LastSeparator(p_xml);
    if (point == std::string::npos || (sep != std::string::npos && point < sep))
        return "";
    return p_xml.substr(0, point) + "_" + p_langue + ".txt";
}

bool Exporter(const std::string& p_xml, const std::string& p_langue, const std::string& p_txt) {
    WrapperFNCXMLOrvex xml;
    if (xml.InitModule(p_langue) != 1) {
        SPY_DEBUG << "C_GestTraceCour::ExportTraceTxt : InitModule impossible " << p_langue;
        return false;
    }
    Retour_XML retour;
    std::memset(&retour, 0, sizeof retour);
    InfosFichierXML infos;
    std::memset(&infos, 0, sizeof infos);
    if (xml.OuvertureTraductionXML(p_xml.c_str(), &infos, &retour) != 1) {
        SPY_DEBUG << "C_GestTraceCour::ExportTraceTxt : OuvertureTraductionXML impossible " << p_xml
                  << " code " << retour.codeErreur << " " << retour.TexteCorrespondant;
        return false;
    }
    // The library publishes its output whole: the old export stays until
    // the new one is complete, and no other export is touched.
    const bool ok =
        xml.ProjectionXML(p_txt.c_str(), C_AtmGestionnaireTrace::PROJECTION_TEXTE, 1, &retour) != 0;
    SPY_DEBUG << "Resultat de la projection en texte " << p_txt << " :" << (ok ? "OK" : "NOK");
    if (!ok)
        SPY_DEBUG << "C_GestTraceCour::ExportTraceTxt : code " << retour.codeErreur << " "
                  << retour.TexteCorrespondant;
    return ok;
}

bool ExporterTout(const std::string& p_xml) {
    bool ok = true;
    for (const char* langue : kLangues) {
        const std::string txt = NomExport(p_xml, langue);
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
        const std::string xml = p_repertoire + e.name;
        bool complet = true;
        for (const char* langue : kLangues) {
            const std::string txt = NomExport(xml, langue);
            if (os::FileExists(txt))
                continue;
            SPY_DEBUG << "C_GestTraceCour : export manquant refait : " << txt;
            complet = Exporter(xml, langue, txt) && complet;
        }
        if (!complet)
            ++manquants;
    }
    return manquants;
}

} // namespace ExportsTrace
