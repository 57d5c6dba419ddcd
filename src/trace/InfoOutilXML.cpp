/*
 * Builds a small XML document from five strings and publishes it as a file. The values start at
 * defaults, are replaced together by setValue, and stay raw until copyToFile runs. That method
 * cuts them first, escapes them next and fills the template last; the order matters, since cutting
 * escaped text could split an entity. The cut is made on the members themselves and therefore
 * lasts, whereas the escaping works on copies.
 */
#include "trace/InfoOutilXML.h"

#include "debug/DebugStream.h"
#include "os/CodePage.h"
#include "os/Errors.h"
#include "os/Files.h"

const std::string InfoOutilXML::m_sPatron = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n"
                                            "<!DOCTYPE  Outil SYSTEM \"infoOutil.dtd\">\n"
                                            "<OUTIL code=\"%s\">\n"
                                            "<NUM_SERIE>%s</NUM_SERIE>\n"
                                            "<VERSION majeure=\"%s\" mineure=\"%s\"/>\n"
                                            "<CD>%s</CD>\n"
                                            "</OUTIL>\n";

namespace {

// A value as the file can hold it: markup characters as entities, the
// Windows-1252 bytes that ISO-8859-1 reads otherwise (0x80-0x9F) as
// character references, and control characters that XML forbids as '?'.
std::string Echapper(const std::string& p_valeur) {
    std::string l_sortie;
    l_sortie.reserve(p_valeur.size());
    // The byte is read as unsigned because plain char may be signed: 0x80 would then be negative,
    // miss the 0x80-0x9F test and fall among the control characters.
    for (unsigned char c : p_valeur) {
        switch (c) {
        case '&':
            l_sortie += "&amp;";
            break;
        case '<':
            l_sortie += "&lt;";
            break;
        case '>':
            l_sortie += "&gt;";
            break;
        case '"':
            l_sortie += "&quot;";
            break;
        case '\'':
            l_sortie += "&apos;";
            break;
        default:
            if (c >= 0x80 && c <= 0x9F) {
                // The reference carries the Unicode number in decimal: the euro sign, byte 0x80,
                // is U+20AC and becomes "&#8364;".
                l_sortie += "&#" + std::to_string(os::UnicodeDeCp1252(c)) + ";";
            } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                l_sortie += '?';
            } else {
                l_sortie += static_cast<char>(c);
            }
        }
    }
    return l_sortie;
}

// Fills the "%s" of the template in order; a template line feed becomes
// CR LF, as the file has always been written.
std::string Formater(const std::string& p_patron, const std::string* p_valeurs,
                     std::size_t p_nombre) {
    std::string l_texte;
    std::size_t l_suivante = 0;
    for (std::size_t i = 0; i < p_patron.size(); ++i) {
        // The text is read once and an inserted value is not scanned again, so a "%s" inside a
        // value stays as it is. When the values run out, further "%s" are copied literally, and a
        // '%' in last place is not read past.
        if (p_patron[i] == '%' && i + 1 < p_patron.size() && p_patron[i + 1] == 's' &&
            l_suivante < p_nombre) {
            l_texte += p_valeurs[l_suivante++];
            ++i;
        } else if (p_patron[i] == '\n') {
            l_texte += "\r\n";
        } else {
            l_texte += p_patron[i];
        }
    }
    return l_texte;
}

// The size test keeps resize from padding a shorter value with null characters.
void Couper(std::string& p_valeur, std::size_t p_longueur) {
    if (p_valeur.size() > p_longueur)
        p_valeur.resize(p_longueur);
}

} // namespace

// These defaults are all within the limits of setConforme, so copyToFile can write a complete file
// even if setValue was never called.
InfoOutilXML::InfoOutilXML()
    : m_sCodeOutil("03"), m_sNumSerie("999999"), m_sVerMajeure("00"), m_sVerMineure("00"),
      m_sCD("Indefini") {
    SPY_DEBUG << "*** SpyOrvex.dlll *** InfoOutilXML::InfoOutilXML";
}

void InfoOutilXML::setValue(const std::string& p_sCodeOutil, const std::string& p_sNumSerie,
                            const std::string& p_sVerMajeure, const std::string& p_sVerMineure,
                            const std::string& p_sCD) {
    SPY_DEBUG << "InfoOutilXML::setValue : ";
    SPY_DEBUG << "   code outil : " << p_sCodeOutil;
    SPY_DEBUG << "   num serie  : " << p_sNumSerie;
    SPY_DEBUG << "   ver maj    : " << p_sVerMajeure;
    SPY_DEBUG << "   ver min    : " << p_sVerMineure;
    SPY_DEBUG << "   ident CD   : " << p_sCD;
    m_sCodeOutil = p_sCodeOutil;
    m_sNumSerie = p_sNumSerie;
    m_sVerMajeure = p_sVerMajeure;
    m_sVerMineure = p_sVerMineure;
    m_sCD = p_sCD;
}

// Lengths count bytes of the raw value: an eleven-digit serial number loses its last digit, and a
// '&' in tenth place is kept and later written whole as "&amp;". The tool code is not cut.
void InfoOutilXML::setConforme() {
    SPY_DEBUG << "InfoOutilXML::setConforme";
    Couper(m_sNumSerie, 10);
    Couper(m_sVerMajeure, 5);
    Couper(m_sVerMineure, 5);
    Couper(m_sCD, 256);
    SPY_DEBUG << "   m_sNumSerie : " << m_sNumSerie;
    SPY_DEBUG << "   m_sVerMajeure : " << m_sVerMajeure;
    SPY_DEBUG << "   m_sVerMineure : " << m_sVerMineure;
    SPY_DEBUG << "   m_sCD : " << m_sCD;
}

bool InfoOutilXML::copyToFile(const std::string& p_sFilename) {
    SPY_DEBUG << "InfoOutilXML::copyToFile";
    setConforme();
    SPY_DEBUG << "p_sFilename : " << p_sFilename;
    // The array must follow the order of the "%s" in m_sPatron, since Formater matches them by
    // position alone.
    const std::string l_valeurs[] = {Echapper(m_sCodeOutil), Echapper(m_sNumSerie),
                                     Echapper(m_sVerMajeure), Echapper(m_sVerMineure),
                                     Echapper(m_sCD)};
    std::string l_texte = Formater(m_sPatron, l_valeurs, 5);
    SPY_DEBUG << "StringToFile : " << l_texte;
    // Replaced in one step: a reader sees the old file or the new one.
    const os::PublishResult l_publie = os::Publish(p_sFilename, l_texte);
    if (!l_publie) {
        SPY_DEBUG << "InfoOutilXML::copyToFile : ecriture impossible de " << p_sFilename << " ("
                  << os::PublishStepName(l_publie.failed) << ") erreur " << l_publie.error;
        // Set after the log line, so that nothing the logging does can replace the error the
        // caller will read.
        SetLastError(l_publie.error);
        return false;
    }
    SPY_DEBUG << "Ok";
    return true;
}
