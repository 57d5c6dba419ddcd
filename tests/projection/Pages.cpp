/*
 * Gives the projection tests their two sides of a comparison: the element names a Markdown
 * document lists, and what a projected file really holds. Projeter runs a trace through the
 * library and returns the output's bytes; LirePage parses HTML bytes into a Page by walking the
 * tree once. The fixture keeps one library object per test and the record of the last projection,
 * which tests read for the error text.
 */
#include "Pages.h"

#include <libxml/HTMLparser.h>

#include <cstring>
#include <sstream>

namespace projtest {

std::set<std::string> ElementsDocumentes(const std::string& p_doc) {
    std::set<std::string> l_noms;
    std::stringstream l_ss(p_doc);
    std::string l_ligne;
    // True while inside a table whose header has the wanted column; a line not starting with a bar
    // ends the table.
    bool l_table = false;
    while (std::getline(l_ss, l_ligne)) {
        if (l_ligne.rfind("|", 0) != 0) {
            l_table = false;
            continue;
        }
        if (l_ligne.rfind("| element |", 0) == 0) {
            l_table = l_ligne.find(" attributes ") != std::string::npos;
            continue;
        }
        if (!l_table || l_ligne.rfind("|---", 0) == 0)
            continue;
        const std::size_t l_a = l_ligne.find('`');
        const std::size_t l_b = l_ligne.find('`', l_a + 1);
        const std::size_t l_fin = l_ligne.find('|', 1);
        // The backquoted name must close before the second bar, that is, lie in the first column.
        // In "| `def` | x |" the quotes are at 2 and 6 and the bar at 8, so three characters from
        // 3 give "def".
        if (l_a != std::string::npos && l_b != std::string::npos && l_b < l_fin)
            l_noms.insert(l_ligne.substr(l_a + 1, l_b - l_a - 1));
    }
    return l_noms;
}

namespace {

bool EstRepere(const char* p_nom) {
    for (const char* l_r : {"header", "main", "footer", "nav", "aside"})
        if (std::strcmp(p_nom, l_r) == 0)
            return true;
    return false;
}

// p_corps: under body; p_repere: inside a landmark.
void Parcourir(xmlNode* p_noeud, Page& p_page, bool p_corps = false, bool p_repere = false) {
    // Siblings are looped over and children recursed into, so text comes in document order. Both
    // flags pass down by value and do not leak to siblings.
    for (xmlNode* l_n = p_noeud; l_n; l_n = l_n->next) {
        if (l_n->type == XML_ELEMENT_NODE) {
            // xmlGetProp returns a copy that the caller must free.
            if (xmlChar* l_el = xmlGetProp(l_n, BAD_CAST "data-el")) {
                p_page.elements.insert(reinterpret_cast<const char*>(l_el));
                xmlFree(l_el);
            }
            const char* l_nom = reinterpret_cast<const char*>(l_n->name);
            if (std::strcmp(l_nom, "h1") == 0 && p_page.h1.empty()) {
                xmlChar* l_t = xmlNodeGetContent(l_n);
                p_page.h1 = l_t ? reinterpret_cast<const char*>(l_t) : "";
                xmlFree(l_t);
            }
            if (std::strcmp(l_nom, "html") == 0) {
                if (xmlChar* l_v = xmlGetProp(l_n, BAD_CAST "lang")) {
                    p_page.lang = reinterpret_cast<const char*>(l_v);
                    xmlFree(l_v);
                }
                if (xmlChar* l_v = xmlGetProp(l_n, BAD_CAST "dir")) {
                    p_page.dir = reinterpret_cast<const char*>(l_v);
                    xmlFree(l_v);
                }
            }
            if (std::strcmp(l_nom, "title") == 0 && p_page.titre.empty()) {
                xmlChar* l_t = xmlNodeGetContent(l_n);
                p_page.titre = l_t ? reinterpret_cast<const char*>(l_t) : "";
                xmlFree(l_t);
            }
            if (std::strcmp(l_nom, "main") == 0)
                ++p_page.principaux;
            if (std::strcmp(l_nom, "style") != 0)
                Parcourir(l_n->children, p_page, p_corps || std::strcmp(l_nom, "body") == 0,
                          p_repere || EstRepere(l_nom));
        } else if (l_n->type == XML_TEXT_NODE && l_n->content) {
            const char* l_t = reinterpret_cast<const char*>(l_n->content);
            p_page.texte += l_t;
            // Keeps the words of adjacent elements apart, such as two table cells; LirePage
            // collapses the surplus.
            p_page.texte += ' ';
            // strspn equals the length when the text is all blanks, so indentation between
            // landmarks is not reported as stray text.
            if (p_corps && !p_repere && std::strspn(l_t, " \t\r\n") != std::strlen(l_t))
                p_page.horsReperes += l_t;
        }
    }
}

} // namespace

Page LirePage(const std::string& p_html) {
    Page l_page;
    htmlDocPtr l_doc =
        htmlReadMemory(p_html.data(), static_cast<int>(p_html.size()), "page.htm", "UTF-8",
                       HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (!l_doc)
        return l_page;
    l_page.lue = true;
    Parcourir(xmlDocGetRootElement(l_doc), l_page);
    xmlFreeDoc(l_doc);
    std::string l_propre;
    for (char l_c : l_page.texte) {
        const bool l_blanc = l_c == ' ' || l_c == '\n' || l_c == '\r' || l_c == '\t';
        // Drops leading blanks and all but the first of a run; one trailing blank can remain.
        if (l_blanc && (l_propre.empty() || l_propre.back() == ' '))
            continue;
        l_propre.push_back(l_blanc ? ' ' : l_c);
    }
    l_page.texte = l_propre;
    return l_page;
}

std::size_t LigneLaPlusLongue(const std::string& p_texte) {
    std::size_t l_max = 0, l_n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter
    // such as é adds 1.
    for (unsigned char l_c : p_texte) {
        if (l_c == '\n') {
            l_max = std::max(l_max, l_n);
            l_n = 0;
        } else if ((l_c & 0xC0) != 0x80) {
            ++l_n;
        }
    }
    // Counts a last line that has no newline.
    return std::max(l_max, l_n);
}

void ProjectionTest::SetUp() {
    spytest::TempDirTest::SetUp();
    m_xml = std::make_unique<WrapperFNCXMLOrvex>();
}

void ProjectionTest::TearDown() {
    // Released before the base class tears down, the reverse of SetUp.
    m_xml.reset();
    spytest::TempDirTest::TearDown();
}

std::string ProjectionTest::Projeter(const std::string& p_fichier, const std::string& p_langue,
                                     long p_format, long p_mode) {
    // Clears the record so that a message from an earlier projection is not mistaken for this
    // one's.
    m_retour = Retour_XML{};
    if (m_xml->InitModule(p_langue) != 1)
        return {};
    InfosFichierXML l_infos{};
    if (m_xml->OuvertureTraductionXML(p_fichier.c_str(), &l_infos, &m_retour) != 1)
        return {};
    const std::string l_sortie = Path("sortie");
    if (m_xml->ProjectionXML(l_sortie.c_str(), p_format, p_mode, &m_retour) != 1)
        return {};
    return spytest::ReadFile(l_sortie);
}

} // namespace projtest
