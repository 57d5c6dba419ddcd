/*
 * Writes text to a file or to a string buffer lent by the caller, turning it into UTF-8 when
 * asked. Write picks the route: a converted text goes straight into the buffer when m_direct is
 * set, and otherwise the raw or converted bytes go through Deposer, which chooses between buffer
 * and file. The converter m_xmlObj is shared by the whole process. A failed write is logged, and
 * the byte count is returned all the same.
 */
#include "noeud/FichierUtf8.h"

#include <cstdio>
#include <new>
#include <vector>

#include "debug/DebugStream.h"
#include "fncxml/WrapperFNCXML.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "os/Errors.h"

WrapperFNCXMLOrvex* FileSpec::m_xmlObj = nullptr;

namespace {

void LogEchec(int p_ligne, int p_octets) {
    char texte[128];
    std::snprintf(texte, sizeof texte,
                  "Line: %d: TFile::Write(%d bytes) returned error => GetLastError(): %08lX",
                  p_ligne, p_octets, GetLastError());
    SPY_DEBUG << texte;
}

} // namespace

bool FileSpec::Deposer(const char* p_octets, std::uint32_t p_taille) {
    if (!m_tampon)
        return TFile::Write(p_octets, p_taille);
    m_tampon->append(p_octets, p_taille);
    return true;
}

void FileSpec::SetTampon(std::string* p_tampon) {
    m_tampon = p_tampon;
    // The route is settled here and not at each write, so the converter has to be in place before
    // the buffer is given.
    m_direct = m_tampon && (!m_xmlObj || m_xmlObj->GetWrapperFNCXML());
}

// Reached only while m_direct is false, so Write cannot call back into EcrireTexte. Replacements
// come first because they apply to source bytes, not to UTF-8.
int FileSpec::EcrireTexteConverti(std::string_view p_texte,
                                  const WrapperFNCXML::Remplacements* p_remplacements) {
    if (p_texte.empty())
        return 0;
    if (!p_remplacements)
        return Write(p_texte.data(), static_cast<int>(p_texte.size()), true);
    const std::string l_texte = WrapperFNCXML::Remplacer(p_texte, *p_remplacements);
    return Write(l_texte.data(), static_cast<int>(l_texte.size()), true);
}

int FileSpec::Write(const char* p_texte, int p_longueur, bool p_convertir) {
    if (p_longueur <= 0 || !p_texte)
        return 0;
    if (p_convertir && m_direct)
        return EcrireTexte(std::string_view(p_texte, static_cast<std::size_t>(p_longueur)));
    if (!p_convertir) {
        if (!Deposer(p_texte, static_cast<std::uint32_t>(p_longueur)))
            LogEchec(__LINE__, p_longueur);
        return p_longueur;
    }
    if (!m_xmlObj) {
        // No recorder, so no converter: the text still reaches the file as
        // UTF-8, converted from the source code page with the same table.
        const std::string utf8 = WrapperFNCXML::SourceVersUtf8(
            std::string(p_texte, static_cast<std::size_t>(p_longueur)));
        if (!utf8.empty() && !Deposer(utf8.data(), static_cast<std::uint32_t>(utf8.size())))
            LogEchec(__LINE__, static_cast<int>(utf8.size()));
        return static_cast<int>(utf8.size());
    }
    // The buffer is kept between calls: a chapter is written in many small
    // pieces.
    static thread_local std::string s_tampon;
    // A very large block (a whole file) does not keep its buffer afterwards.
    struct Liberation {
        std::string& tampon;
        // Runs on each return below, once Deposer has used the bytes. The swap gives back a
        // capacity above 1 MiB, which clear() would keep.
        ~Liberation() {
            if (tampon.capacity() > (1u << 20))
                std::string().swap(tampon);
        }
    } l_liberation{s_tampon};
    const std::string_view texte(p_texte, static_cast<std::size_t>(p_longueur));
    if (!m_xmlObj->AnsiVersUtf8(texte, s_tampon)) {
        SPY_DEBUG << " Erreur m_xmlObj.Ansi_To_UTF8()  IN = " << texte << " OUT = " << s_tampon;
        // When conversion fails the source bytes are stored as they are, and the result is their
        // own count.
        if (!Deposer(p_texte, static_cast<std::uint32_t>(p_longueur)))
            LogEchec(__LINE__, p_longueur);
        return p_longueur;
    }
    const int octets = static_cast<int>(s_tampon.size());
    if (octets > 0 && !Deposer(s_tampon.data(), static_cast<std::uint32_t>(octets)))
        LogEchec(__LINE__, octets);
    return octets;
}
