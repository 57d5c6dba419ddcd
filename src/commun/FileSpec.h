#pragma once

#include "owl/TFile.h"

class WrapperFNCXMLOrvex;

// An open file whose writes can convert the program's ANSI text to UTF-8.
// Nodes, chapters and the report writer write through it.
class FileSpec : public TFile {
public:
    FileSpec() = default;

    // The process-wide converter (not owned), set by the current trace recorder.
    static void SetWrapperFNCXML(WrapperFNCXMLOrvex* p_xmlObj) { m_xmlObj = p_xmlObj; }
    static WrapperFNCXMLOrvex* GetWrapperFNCXML() { return m_xmlObj; }

    // Writes p_longueur bytes of p_texte at the file position, converted to
    // UTF-8 when p_convertir is set and a converter is known. Returns the
    // number of bytes meant for the file (the converted length); a failed
    // write is logged and does not change the result.
    int Write(const char* p_texte, int p_longueur, bool p_convertir);
    using TFile::Write;

private:
    static WrapperFNCXMLOrvex* m_xmlObj;
};
