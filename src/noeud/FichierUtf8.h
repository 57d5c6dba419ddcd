#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fncxml/WrapperFNCXML.h"

#include "owl/TFile.h"

class WrapperFNCXMLOrvex;

// An open file whose writes can convert the program's ANSI text to UTF-8.
// The node's exported EcritureTrace takes one; the library's own writes go
// through noeud::Ecrire into a string instead.
class FileSpec : public TFile {
public:
    FileSpec() = default;
    // A writer into p_puits only, converting from the source code page of
    // the XML library whatever converter is set.
    explicit FileSpec(std::string& p_puits) { SetPuits(&p_puits); }

    // A process-wide converter (not owned) for writes to the file or to a
    // buffer given with SetTampon; the library never sets it.
    static void SetWrapperFNCXML(WrapperFNCXMLOrvex* p_xmlObj) { m_xmlObj = p_xmlObj; }
    static WrapperFNCXMLOrvex* GetWrapperFNCXML() { return m_xmlObj; }

    // Writes p_longueur bytes of p_texte at the file position, converted to
    // UTF-8 when p_convertir is set: by the converter when one is set, else
    // from the source code page of the XML library (Windows-1252 unless it
    // is set to UTF-8). Returns the number of bytes meant for the file (the
    // converted length); a failed write is logged and does not change the
    // result.
    int Write(const char* p_texte, int p_longueur, bool p_convertir);
    using TFile::Write;
    // Write of p_texte, converted, after its ASCII bytes were replaced as
    // p_remplacements says (null: none); into the buffer, in one pass.
    int EcrireTexte(std::string_view p_texte,
                    const WrapperFNCXML::Remplacements* p_remplacements = nullptr) {
        if (!m_direct)
            return EcrireTexteConverti(p_texte, p_remplacements);
        const std::size_t l_avant = m_tampon->size();
        WrapperFNCXML::AjouterEnUtf8(*m_tampon, p_texte, p_remplacements);
        return static_cast<int>(m_tampon->size() - l_avant);
    }
    // Write of an ASCII text, converted (to itself).
    int EcrireAscii(std::string_view p_texte) {
        if (!m_direct)
            return Write(p_texte.data(), static_cast<int>(p_texte.size()), true);
        m_tampon->append(p_texte);
        return static_cast<int>(p_texte.size());
    }

    // While a buffer is given, Write appends to it the bytes it would write
    // (converted the same way) and leaves the file alone, so that a caller
    // can write many pieces with one system call. Null writes to the file.
    void SetTampon(std::string* p_tampon);
    // The same, always converting from the source code page (null: the file).
    void SetPuits(std::string* p_puits) {
        m_tampon = p_puits;
        m_direct = p_puits != nullptr;
    }
    std::string* GetTampon() const { return m_tampon; }
    // True when a converted write goes straight into the buffer as
    // WrapperFNCXML::AjouterEnUtf8 gives it.
    bool IsDirect() const { return m_direct; }

private:
    bool Deposer(const char* p_octets, std::uint32_t p_taille);
    int EcrireTexteConverti(std::string_view p_texte,
                            const WrapperFNCXML::Remplacements* p_remplacements);

    std::string* m_tampon = nullptr;
    // A converted write goes straight into the buffer: the conversion
    // cannot fail there (no converter, or one that works).
    bool m_direct = false;
    static WrapperFNCXMLOrvex* m_xmlObj;
};
