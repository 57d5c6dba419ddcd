#pragma once

#include <string>

class CTraceObjet;
class FileSpec;

namespace noeud {

// Appends p_noeud and its subtree to p_sortie as a trace file holds them:
// escaped, and in UTF-8 converted from the source code page of the XML
// library (WrapperFNCXML::GetEncodageSource). Node classes that write
// themselves are asked to, so the bytes are those of EcritureTrace.
// p_ouvert, when given, is the open file a node class may look at while
// it writes; the bytes still go to p_sortie only. Returns the number of
// bytes appended.
long Ecrire(const CTraceObjet& p_noeud, std::string& p_sortie, FileSpec* p_ouvert = nullptr);

} // namespace noeud
