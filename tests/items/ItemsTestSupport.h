#pragma once

#include <string>

#include "TestSupport.h"
#include "trace/CTraceObjet.h"

namespace itemstest {

// The element text of a node, as the trace file would hold it (no
// converter: plain ASCII fixtures read the same).
inline std::string Xml(const CTraceObjet& p_noeud) {
    std::string l_texte;
    p_noeud.GetStringNodeUTF8(l_texte, nullptr);
    return l_texte;
}

} // namespace itemstest
