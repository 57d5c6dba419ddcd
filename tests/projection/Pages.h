#pragma once

#include <memory>
#include <set>
#include <string>

#include "TestSupport.h"
#include "noeud/WrapperFNCXMLOrvex.h"

namespace projtest {

// Element names of the tables of docs/trace-format.md whose header has an
// "attributes" column (frame, phrases, items, index, client chapter).
std::set<std::string> ElementsDocumentes(const std::string& p_doc);

// What an HTML page holds, read by libxml2's HTML parser.
struct Page {
    bool lue = false;
    std::set<std::string> elements; // every data-el value
    std::string texte;              // all text, blanks collapsed
    std::string h1;
    std::string lang, dir;
    std::string titre;       // the head's title
    int principaux = 0;      // main landmarks
    std::string horsReperes; // text of the body outside header, main and footer
};
Page LirePage(const std::string& p_html);

// Characters (not bytes) of the longest line of a UTF-8 text.
std::size_t LigneLaPlusLongue(const std::string& p_texte);

// A test that projects through the library's access point: the base
// directory is the test's temporary directory (its XML/ folder is empty, so
// the shipped style sheets serve) and the dictionaries are the shipped ones.
class ProjectionTest : public spytest::TempDirTest {
protected:
    // Opens p_fichier in the host language p_langue ("FRANCAIS", "ANGLAIS")
    // and projects it; the output's bytes, or "" with the record filled.
    std::string Projeter(const std::string& p_fichier, const std::string& p_langue, long p_format,
                         long p_mode);

    void SetUp() override;
    void TearDown() override;

    // Made once the base directory is the test's.
    std::unique_ptr<WrapperFNCXMLOrvex> m_xml;
    Retour_XML m_retour{};
};

} // namespace projtest
