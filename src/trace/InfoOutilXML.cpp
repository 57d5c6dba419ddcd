#include "trace/InfoOutilXML.h"

#include <fstream>

#include "debug/DebugStream.h"

const std::string InfoOutilXML::m_sPatron = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n"
                                            "<!DOCTYPE  Outil SYSTEM \"infoOutil.dtd\">\n"
                                            "<OUTIL code=\"%s\">\n"
                                            "<NUM_SERIE>%s</NUM_SERIE>\n"
                                            "<VERSION majeure=\"%s\" mineure=\"%s\"/>\n"
                                            "<CD>%s</CD>\n"
                                            "</OUTIL>\n";

namespace {

// Windows-1252 characters 0x80-0x9F, which ISO-8859-1 does not have, as
// Unicode code points; 0 where the code page leaves the byte undefined.
const unsigned short k_cp1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A value as the file can hold it: markup characters as entities, the
// Windows-1252 extras as character references, and control characters that
// XML forbids as '?'.
std::string Echapper(const std::string& p_valeur) {
    std::string l_sortie;
    l_sortie.reserve(p_valeur.size());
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
                unsigned short l_code = k_cp1252[c - 0x80];
                l_sortie += l_code ? "&#" + std::to_string(l_code) + ";" : "?";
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

void Couper(std::string& p_valeur, std::size_t p_longueur) {
    if (p_valeur.size() > p_longueur)
        p_valeur.resize(p_longueur);
}

} // namespace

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

void InfoOutilXML::copyToFile(const std::string& p_sFilename) {
    SPY_DEBUG << "InfoOutilXML::copyToFile";
    setConforme();
    std::ofstream l_fichier(p_sFilename, std::ios::binary | std::ios::trunc);
    SPY_DEBUG << "p_sFilename : " << p_sFilename;
    const std::string l_valeurs[] = {Echapper(m_sCodeOutil), Echapper(m_sNumSerie),
                                     Echapper(m_sVerMajeure), Echapper(m_sVerMineure),
                                     Echapper(m_sCD)};
    std::string l_texte = Formater(m_sPatron, l_valeurs, 5);
    SPY_DEBUG << "StringToFile : " << l_texte;
    if (!l_fichier) {
        SPY_DEBUG << "InfoOutilXML::copyToFile : ouverture impossible de " << p_sFilename;
        return;
    }
    SPY_DEBUG << "Ok";
    l_fichier << l_texte;
    l_fichier.close();
    if (!l_fichier)
        SPY_DEBUG << "InfoOutilXML::copyToFile : ecriture incomplete de " << p_sFilename;
}
