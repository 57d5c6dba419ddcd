#pragma once

#include <string>

#include "TestSupport.h"
#include "commun/C_XmlTraceFile.h"
#include "trace/CTraceChapitre.h"
#include "trace/CTraceObjet.h"

namespace itemstest {

// The element text of a node, as the trace file would hold it (no
// converter: plain ASCII fixtures read the same).
inline std::string Xml(const CTraceObjet& p_noeud) {
    std::string l_texte;
    p_noeud.GetStringNodeUTF8(l_texte, nullptr);
    return l_texte;
}

// The bytes a chapter leaves between the header line and the closing line
// of a fresh trace file.
inline std::string OctetsChapitre(const std::string& p_fichier, const CTraceChapitre& p_chapitre) {
    C_XmlTraceFile l_trace(p_fichier);
    l_trace.InitFile();
    l_trace.WriteChapitre(p_chapitre);
    std::string l_octets = spytest::ReadFile(p_fichier);
    const std::string& l_entete = C_XmlTraceFile::ENTETE;
    const std::string l_fin = "</Trace>\n";
    if (l_octets.compare(0, l_entete.size(), l_entete) != 0 || l_octets.size() < l_fin.size() ||
        l_octets.compare(l_octets.size() - l_fin.size(), l_fin.size(), l_fin) != 0)
        return "bad frame: " + l_octets;
    return l_octets.substr(l_entete.size(), l_octets.size() - l_entete.size() - l_fin.size());
}

} // namespace itemstest
