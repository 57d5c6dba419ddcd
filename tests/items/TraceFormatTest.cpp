// A trace holding every item class, written chapter by chapter as the
// recorder does, parsed back by an XML reader and checked against the element
// tables of docs/trace-format.md, so that the document and the code cannot
// drift apart.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "ItemsTestSupport.h"
#include "SessionComplete.h"
#include "TraceXml.h"
#include "trace/CTraceItemArbre.h"
#include "trace/C_GestTraceCour.h"

using P = CTraceObjetPhrase;
using Attributs = std::map<std::string, std::set<std::string>>;

namespace {

std::vector<std::string> Cellules(const std::string& p_ligne) {
    std::vector<std::string> l_cellules;
    std::stringstream l_ss(p_ligne);
    std::string l_cellule;
    std::getline(l_ss, l_cellule, '|');
    while (std::getline(l_ss, l_cellule, '|'))
        l_cellules.push_back(l_cellule);
    return l_cellules;
}

std::set<std::string> NomsEntreApostrophes(const std::string& p_texte) {
    std::set<std::string> l_noms;
    for (std::size_t l_debut = p_texte.find('`'); l_debut != std::string::npos;) {
        const std::size_t l_fin = p_texte.find('`', l_debut + 1);
        if (l_fin == std::string::npos)
            break;
        l_noms.insert(p_texte.substr(l_debut + 1, l_fin - l_debut - 1));
        l_debut = p_texte.find('`', l_fin + 1);
    }
    return l_noms;
}

// Element tables of the document: their header starts with "element" and
// has an "attributes" column. p_section (when not empty) keeps only the
// tables of that "## " section.
Attributs TablesDuDoc(const std::string& p_doc, const std::string& p_section = "") {
    Attributs l_elements;
    std::stringstream l_ss(p_doc);
    std::string l_ligne;
    std::string l_section;
    int l_colonne = -1;
    while (std::getline(l_ss, l_ligne)) {
        if (l_ligne.rfind("## ", 0) == 0)
            l_section = l_ligne.substr(3);
        if (l_ligne.rfind("|", 0) != 0) {
            l_colonne = -1;
            continue;
        }
        const std::vector<std::string> l_cel = Cellules(l_ligne);
        if (l_cel.size() > 1 && l_cel[0] == " element ") {
            for (std::size_t l_i = 0; l_i < l_cel.size(); ++l_i)
                if (l_cel[l_i] == " attributes ")
                    l_colonne = static_cast<int>(l_i);
            continue;
        }
        if (l_colonne < 0 || l_cel.size() <= static_cast<std::size_t>(l_colonne))
            continue;
        if (!p_section.empty() && l_section != p_section)
            continue;
        const std::set<std::string> l_nom = NomsEntreApostrophes(l_cel[0]);
        if (l_nom.size() != 1)
            continue;
        const std::set<std::string> l_attr = NomsEntreApostrophes(l_cel[l_colonne]);
        l_elements[*l_nom.begin()].insert(l_attr.begin(), l_attr.end());
    }
    return l_elements;
}

void Parcourir(const tracexml::Element& p_element, Attributs& p_vus) {
    auto& l_attr = p_vus[p_element.tag];
    for (const auto& l_a : p_element.attributs)
        l_attr.insert(l_a.first);
    for (const tracexml::Element& l_fils : p_element.fils)
        Parcourir(l_fils, p_vus);
}

using spytest::Chapitres;

} // namespace

class TraceFormatTest : public spytest::TempDirTest {};

TEST_F(TraceFormatTest, ATraceOfEveryItemClassMatchesTheDocument) {
    const std::string l_doc = spytest::DocFormatTrace();
    ASSERT_FALSE(l_doc.empty()) << "docs/trace-format.md not found";
    const Attributs l_documentes = TablesDuDoc(l_doc);
    const Attributs l_index = TablesDuDoc(l_doc, "Element index");
    ASSERT_GT(l_index.size(), 40u) << "the element index was not read";

    C_XmlTraceFile l_trace(Path("TrcCour.xml"));
    std::string l_refus;
    ASSERT_TRUE(spytest::EcrireSession(l_trace, spytest::SessionComplete(), &l_refus)) << l_refus;

    const tracexml::Trace l_lu = tracexml::Lire(spytest::ReadFile(Path("TrcCour.xml")));
    ASSERT_TRUE(l_lu.ok) << "the trace does not parse: " << l_lu.erreur;

    // The chapter codes, in order.
    EXPECT_EQ(l_lu.Codes(), (std::vector<std::string>{"002", "003", "007", "014", "005", "008",
                                                      "009", "010", "019"}));

    Attributs l_vus;
    Parcourir(l_lu.racine, l_vus);
    for (const auto& [l_element, l_attributs] : l_vus) {
        auto l_doc_el = l_documentes.find(l_element);
        ASSERT_NE(l_doc_el, l_documentes.end()) << "undocumented element " << l_element;
        for (const std::string& l_a : l_attributs)
            EXPECT_TRUE(l_doc_el->second.count(l_a))
                << "undocumented attribute " << l_a << " of " << l_element;
    }
    // Everything the index promises is something the items really write.
    for (const auto& [l_element, l_attributs] : l_index) {
        auto l_vu = l_vus.find(l_element);
        ASSERT_NE(l_vu, l_vus.end()) << "documented element never written: " << l_element;
        for (const std::string& l_a : l_attributs)
            EXPECT_TRUE(l_vu->second.count(l_a))
                << "documented attribute never written: " << l_a << " of " << l_element;
    }
}

// The recorder writes only the changed tail of the open chapter: its file must
// hold exactly the bytes of the full rewrite, for every item class.
TEST_F(TraceFormatTest, RecordingEveryItemClassGivesTheBytesOfTheFullRewrite) {
    Chapitres l_session = spytest::SessionComplete();
    C_XmlTraceFile l_reference(Path("reference.xml"));
    std::string l_refus;
    ASSERT_TRUE(spytest::EcrireSession(l_reference, l_session, &l_refus)) << l_refus;

    ASSERT_TRUE(C_GestTraceCour::InitGestionnaireCourante());
    for (const auto& l_items : l_session)
        for (const auto& l_item : l_items)
            l_item->AddTraceItem();
    const std::string l_fichier =
        C_GestTraceCour::GetGestionTrace()->GetFichierTrace().GetNomFichier();
    EXPECT_EQ(spytest::ReadFile(l_fichier), spytest::ReadFile(Path("reference.xml")));

    // The host keeps its items: changing one of the open chapter and sending
    // it again replaces the record in place, found by its creation reference.
    auto* l_cel = dynamic_cast<CTraceItemCelArbre*>(l_session.back().back().get());
    ASSERT_NE(l_cel, nullptr);
    l_cel->SetCommentaireR(P("Remplace", "FR"));
    EXPECT_FALSE(l_cel->ModTraceItem());
    C_XmlTraceFile l_modifiee(Path("modifiee.xml"));
    EXPECT_TRUE(spytest::EcrireSession(l_modifiee, l_session));
    EXPECT_EQ(spytest::ReadFile(l_fichier), spytest::ReadFile(Path("modifiee.xml")));
    C_GestTraceCour::CloseGestionnaireCourante();
}
