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
#include "TraceXml.h"
#include "trace/CItemEffaceDefaut.h"
#include "trace/CItemJdd.h"
#include "trace/CItemMpm.h"
#include "trace/CTraceItemArbre.h"
#include "trace/CTraceItemCalculateur.h"
#include "trace/CTraceItemCodeVin.h"
#include "trace/CTraceItemDefaut.h"
#include "trace/CTraceItemFamilleCalculo.h"
#include "trace/CTraceItemGestComp.h"
#include "trace/CTraceItemOpr.h"
#include "trace/CTraceItemSys.h"
#include "trace/CTraceItemTlchFSAVE.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/CTraceParamTelecod.h"
#include "trace/CTraceTelecodManuel.h"
#include "trace/C_GestTraceCour.h"

using P = CTraceObjetPhrase;
using Attributs = std::map<std::string, std::set<std::string>>;

namespace {

const auto kDiag = static_cast<CTraceItem::E_ID_CHAPITRE>(7);
const auto kMesure = static_cast<CTraceItem::E_ID_CHAPITRE>(8);
const auto kTlch = static_cast<CTraceItem::E_ID_CHAPITRE>(9);
const auto kTlcod = static_cast<CTraceItem::E_ID_CHAPITRE>(10);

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

using Chapitres = std::vector<std::vector<std::unique_ptr<CTraceItem>>>;

// One diagnosis touching every item class, chapter by chapter.
Chapitres Session() {
    Chapitres l_session;
    const auto l_chapitre = [&](std::initializer_list<CTraceItem*> p_items) {
        l_session.emplace_back();
        for (CTraceItem* l_item : p_items)
            l_session.back().emplace_back(l_item);
    };

    P l_dico(P::DICO_ZENTA, 12, 3);
    l_dico.AddVariable("5");
    l_chapitre({new CTraceItemVehicule("X7-2012", P(std::string("$P38118-VELZEN"))),
                new CTraceItemOpr(7), new CTraceItemModifOpr(8)});
    l_chapitre({new CTraceItemCodeVin("VF1AB000123456789")});

    CTraceItemDefaut l_defA(kDiag, "P0300", "P0300");
    l_defA.SetLibelleDefautR(l_dico);
    l_defA.SetLibelleCaracterisationR(P("circuit ouvert", "FR"));
    l_defA.SetFauxDefaut();
    l_defA.NotifierDefautDistant();
    l_defA.NotifierDefautFugitif();
    l_defA.NotifierDefautSesionDiag();
    VecteurDynamique<VariableAssociee> l_va;
    l_va.Ajouter(VariableAssociee("Tension", "12.5", "V"));
    l_defA.AddVA(l_va);
    l_defA.SetContext(true, 'A', 1000, 12.5f, 1, 0.0f, 90.0f, 20.0f, 800.0f);
    l_defA.SetContext(false, 1010, StringVector{"@P1-VELZEN"}, StringVector{"@T3"});
    CTraceItemDefaut l_defB(kDiag, "C1234", "");
    l_defB.SetContext(true, 'B', 1000, 12.5f, 1, 50.0f, 90.0f, 20.0f, 800.0f);
    l_defB.SetContext(false, 'A', 1000, 12.5f, 1, 50.0f, 90.0f, 20.0f, 800.0f);
    CTraceItemDefaut l_defC(kDiag, "C1235", "");
    l_defC.SetContext(false, 'B', 1000, 12.5f, 1, 50.0f, 90.0f, 20.0f, 800.0f);

    auto* l_fam = new CTraceItemFamilleCalculo(kDiag);
    l_fam->AddFamilleR(P(std::string("@P66305-THESAU")));
    auto* l_ecu = new CTraceItemCalculateur(kDiag);
    l_ecu->SetComDiag();
    l_ecu->SetSystemeR(CTraceItemSys(kDiag, P("Freinage", "FR"), "FREINAGE"));
    l_ecu->AddDefautsR(l_defA);
    l_ecu->AddDefautsR(l_defB);
    l_ecu->AddDefautsR(l_defC);
    l_chapitre({l_fam, l_ecu, new CItemEffaceDefaut(kDiag, CTraceItemSys(kDiag, "ABS"))});

    auto* l_comp = new CTraceItemGestComp();
    l_comp->SetNumComplementaire("96 123");
    l_comp->SetVersion("V2");
    l_comp->SetSysteme(CTraceItemSys(CTraceItem::ID_CHAP_GEST_COMP, "ABS"));
    l_chapitre({l_comp});

    auto* l_jdd = new CItemJdd("JDD1", P("Injection", "FR"));
    l_jdd->SetSystemeR(CTraceItemSys(CTraceItem::ID_CHAP_JDD, "INJECTION ESSENCE"));
    l_jdd->AddDonnee(P("Pression", "FR"), "350", "bar");
    l_jdd->AddDefautR(CTraceItemDefaut(CTraceItem::ID_CHAP_JDD, "P0301", ""));
    l_chapitre({l_jdd});

    auto* l_mpm = new CItemMpm(kMesure, P("Mesures moteur", "FR"));
    l_mpm->AddMesure(P("Regime", "FR"), "810", "tr/min");
    l_mpm->SetBornes(0, "750", "850");
    l_mpm->SetConforme(0, true);
    l_chapitre({l_mpm});

    auto* l_tlch = new CTraceItemTlchFSAVE(kTlch, "a.cal");
    l_tlch->SetVersion("B2");
    l_tlch->SetVersionPrecedente("A1");
    l_tlch->SetSystemeR(CTraceItemSys(kTlch, "ABS"));
    auto* l_ulp = new CTraceItemTlchFSAVEUlp(kTlch, "p.ulp");
    l_ulp->SetVersion("C3");
    l_ulp->SetVersionPrecedente("B2");
    l_ulp->AddUlp("u1.bin", "1.0", CTraceItemTlchFSAVE::TLCH_OK);
    l_chapitre({l_tlch, l_ulp});

    CTraceParamTelecod l_param(kTlcod, P(std::string("@P700-VELTD")));
    l_param.SetCode("ESP");
    l_param.SetAncienneValeurR(CTraceParTlcodValeur(kTlcod, "0", P("absent", "FR")));
    l_param.SetNouvelleValeurR(CTraceParTlcodValeur(kTlcod, "1"));
    auto* l_tlcod = new CTraceTelecodManuel(kTlcod);
    l_tlcod->SetSystemeR(CTraceItemSys(kTlcod, "ESP"));
    l_tlcod->AddParametreR(l_param);
    l_chapitre({l_tlcod, new CTraceParamTelecod(l_param), new CTraceParTlcodValeur(kTlcod, "2")});

    auto* l_arbre = new CTraceItemArbre("ARB1", P(std::string("@P800-VELTD")));
    l_arbre->SetVersion("3");
    l_arbre->SetConclusionR(P("Batterie HS", "FR"));
    l_arbre->SetResultat(CTraceItemArbre::ARBRE_RESOLU);
    auto* l_liste = new CTraceItemListeArbre(P("Symptome ?", "FR"));
    l_liste->AddChoix(P("Ne demarre pas", "FR"));
    l_liste->SetChoixRetenu(1);
    auto* l_cel = new CTraceItemCelArbre("Voyant ?|Oui|@T12 V", "FR");
    l_cel->SetNumero(4);
    l_chapitre({l_arbre, l_liste, l_cel});
    return l_session;
}

// Writes the chapters straight through the trace file, as the recorder's
// full rewrite would.
void EcrireSession(C_XmlTraceFile& p_trace, const Chapitres& p_session) {
    ASSERT_TRUE(p_trace.InitFile());
    CTraceChapitre l_chap;
    for (const auto& l_items : p_session) {
        l_chap.Init(l_items.front()->GetIdChapitre());
        for (const auto& l_item : l_items)
            ASSERT_TRUE(l_chap.AddItem(static_cast<CTraceItem*>(l_item->GetCTraceObjet())))
                << l_item->GetTagNom();
        p_trace.WriteChapitre(l_chap);
        p_trace.CloturerChapitre();
        for (CTraceItem* l_item : l_chap.RendreItems())
            delete l_item;
    }
}

} // namespace

class TraceFormatTest : public spytest::TempDirTest {};

TEST_F(TraceFormatTest, ATraceOfEveryItemClassMatchesTheDocument) {
    const std::string l_doc = spytest::DocFormatTrace();
    ASSERT_FALSE(l_doc.empty()) << "docs/trace-format.md not found";
    const Attributs l_documentes = TablesDuDoc(l_doc);
    const Attributs l_index = TablesDuDoc(l_doc, "Element index");
    ASSERT_GT(l_index.size(), 40u) << "the element index was not read";

    C_XmlTraceFile l_trace(Path("TrcCour.xml"));
    EcrireSession(l_trace, Session());
    if (HasFatalFailure())
        return;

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
    Chapitres l_session = Session();
    C_XmlTraceFile l_reference(Path("reference.xml"));
    EcrireSession(l_reference, l_session);
    if (HasFatalFailure())
        return;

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
    EcrireSession(l_modifiee, l_session);
    EXPECT_EQ(spytest::ReadFile(l_fichier), spytest::ReadFile(Path("modifiee.xml")));
    C_GestTraceCour::CloseGestionnaireCourante();
}
