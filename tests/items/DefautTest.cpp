/*
 * Drives fault records and erasure records through their setters and compares the XML they give
 * byte for byte, so child order, attribute order and CRLF line ends are all part of what is
 * checked. A record is built, changed by setters, then read back through Xml or through its
 * attribute and child accessors. One test covers the growing vector that carries associated
 * variables into a fault, because an index past its end enlarges it and logs a warning instead of
 * failing.
 */
#include <gtest/gtest.h>

#include "ItemsTestSupport.h"
#include "outils/VecteurDynamique.h"
#include "trace/CItemEffaceDefaut.h"
#include "trace/CTraceItemDefaut.h"
#include "trace/CTraceItemSys.h"

using itemstest::Xml;
using P = CTraceObjetPhrase;

namespace {
// Chapter number for the constructors. It does not show in the XML of a fault, and the equality
// test sets it against 9 to show that it plays no part there.
const auto kChap7 = static_cast<CTraceItem::E_ID_CHAPITRE>(7);

// Attribute names of a node, in order, joined by spaces.
std::string NomsAttributs(const CTraceObjet& p_noeud) {
    // The space goes before every name but the first, so the result has no space at either end; a
    // node without attributes gives an empty string.
    std::string l_noms;
    for (unsigned l_i = 0; l_i < p_noeud.GetParamNbr(); ++l_i)
        l_noms += (l_i ? " " : "") + p_noeud.GetParamNom(l_i);
    return l_noms;
}
} // namespace

// Adds nothing to the base fixture; it gives these tests their own suite name.
class DefautTest : public spytest::TempDirTest {};

TEST_F(DefautTest, CodesAndPCode) {
    // Without a code, the attribute reads "error" while GetCodeDef still returns an empty string:
    // the placeholder exists in the XML only.
    CTraceItemDefaut l_vide(kChap7);
    EXPECT_EQ(Xml(l_vide), "<def codedef=\"error\"></def>\r\n");
    EXPECT_EQ(l_vide.GetCodeDef(), "");
    EXPECT_EQ(l_vide.GetIdItem(), CTraceItem::ID_ITEM_DEFAUT);

    CTraceItemDefaut l_def(kChap7, "C1234", "");
    EXPECT_EQ(Xml(l_def), "<def codedef=\"C1234\"></def>\r\n");
    l_def.SetPCode("");
    EXPECT_EQ(l_def.GetParamNbr(), 1u) << "an empty P-code adds no attribute";
    l_def.SetPCode("P0300");
    // The getter follows the last call and the attribute keeps the last non-empty value, so after
    // this line the two differ: "" against "P0300".
    l_def.SetPCode("");
    EXPECT_EQ(l_def.GetParam("pcode"), "P0300") << "an empty P-code leaves the written one";
    EXPECT_EQ(l_def.GetPCode(), "");
    // Rewrites the existing attribute in place: codedef still comes before pcode, although pcode
    // was set earlier.
    l_def.SetCodeDef("C9999");
    l_def.SetFauxDefaut();
    EXPECT_EQ(Xml(l_def), "<def codedef=\"C9999\" pcode=\"P0300\" fauxdef=\"1\"></def>\r\n");
}

TEST_F(DefautTest, EqualityLooksAtTheCodesOnly) {
    CTraceItemDefaut l_a(kChap7, "C1", "P1");
    // l_b differs from l_a by its chapter and, after the next line, by its false-fault mark, and
    // still compares equal. Changing the P-code alone is then enough to break equality.
    CTraceItemDefaut l_b(static_cast<CTraceItem::E_ID_CHAPITRE>(9), "C1", "P1");
    l_b.SetFauxDefaut();
    EXPECT_TRUE(l_a == l_b);
    l_b.SetPCode("P2");
    EXPECT_FALSE(l_a == l_b);
    CTraceItemDefaut l_c(kChap7);
    // Assignment copies the creation reference as well, so l_c now stands for the same record as
    // l_a, not for a new one.
    l_c = l_a;
    EXPECT_TRUE(l_c == l_a);
    EXPECT_EQ(l_c.GetRefCreation(), l_a.GetRefCreation());
}

TEST_F(DefautTest, LabelsMarkersAndVariables) {
    CTraceItemDefaut l_def(kChap7, "C1234", "");
    l_def.SetLibelleDefautR(P(std::string("@P1-VELTD")));
    l_def.NotifierDefautFugitif();
    // The second call must not add a second marker: a single deffug is expected below.
    l_def.NotifierDefautFugitif();
    l_def.NotifierDefautDistant();
    l_def.NotifierDefautSesionDiag();
    l_def.SetLibelleCaracterisationR(P("court-circuit", "FR"));
    // Replaces the first label after the markers and the characterisation were added; deflib must
    // still come out as the first child, holding @P2 alone.
    l_def.SetLibelleDefautR(P(std::string("@P2-VELTD")));

    VecteurDynamique<VariableAssociee> l_va;
    l_va.Ajouter(VariableAssociee("Tension", "12.5", "V"));
    l_va.Ajouter(VariableAssociee("Regime", "800", "tr/min"));
    l_def.AddVA(l_va);
    EXPECT_EQ(Xml(l_def), "<def codedef=\"C1234\">\r\n"
                          "<deflib>\r\n<phrase>\r\n"
                          "<phrasethesau type=\"VELMORE\">@P2-VELTD</phrasethesau>\r\n"
                          "</phrase>\r\n</deflib>\r\n"
                          "<deffug></deffug>\r\n<defdist></defdist>\r\n<defdiag></defdiag>\r\n"
                          "<defcarac>\r\n<phrase>\r\n"
                          "<textlibre lang=\"FR\">court-circuit</textlibre>\r\n"
                          "</phrase>\r\n</defcarac>\r\n"
                          "<VA libelle=\"Tension\" Valeur=\"12.5\" Unite=\"V\"></VA>\r\n"
                          "<VA libelle=\"Regime\" Valeur=\"800\" Unite=\"tr/min\"></VA>\r\n"
                          "</def>\r\n");
    l_def.AddVA(l_va);
    // Two variables per call and two calls make 4. Unlike the label and the markers, variables are
    // neither replaced nor merged when they are equal.
    unsigned l_nbVa = 0;
    for (CTraceObjet* l_f = l_def.GetFirstFils("VA"); l_f; l_f = l_def.GetNextFils("VA"))
        ++l_nbVa;
    EXPECT_EQ(l_nbVa, 4u) << "every call appends";
}

TEST_F(DefautTest, VectorGrowsToServeAnIndexOutOfRange) {
    VecteurDynamique<VariableAssociee> l_va;
    l_va.Ajouter(VariableAssociee("a", "1", "u"));
    // With one element stored, index 3 enlarges the vector to 4, so elements 1 and 2 exist too.
    // The log gives the size before growth, hence Taille=1. The value must land in the stored
    // element, not in a temporary, and element 0 must survive the move to larger storage.
    l_va[3].SetValeur("x");
    EXPECT_EQ(l_va.GetTaille(), 4u);
    EXPECT_EQ(l_va[3].GetValeur(), "x");
    EXPECT_EQ(l_va[0].GetLibelle(), "a");
    EXPECT_TRUE(log.Contains("VecteurDynamique<VariableAssociee>::operator[3] : Accès hors "
                             "limite. Taille=1. Allocation en secours !!"));
}

TEST_F(DefautTest, NumericContextWritesTheValuesOfItsGroup) {
    struct Cas {
        char groupe;
        const char* attributs;
    };
    // Each letter selects two of the four measurements Text, Teau, vitesse and regime; the six
    // letters cover the six possible pairs. The first four attributes are common to all groups.
    const Cas l_cas[] = {
        {'A', "groupe km batterie donneeSEV Text Teau"},
        {'B', "groupe km batterie donneeSEV vitesse regime"},
        {'C', "groupe km batterie donneeSEV Text vitesse"},
        {'D', "groupe km batterie donneeSEV Text regime"},
        {'E', "groupe km batterie donneeSEV Teau vitesse"},
        {'F', "groupe km batterie donneeSEV Teau regime"},
    };
    for (const Cas& l_c : l_cas) {
        CTraceItemDefaut l_def(kChap7, "C1", "");
        // True writes ctxtapp, false writes ctxtdisp. The argument order is not the attribute
        // order: vitesse is passed before Teau but written after it, as group E shows.
        l_def.SetContext(true, l_c.groupe, 120500, 12.5f, 3, 50.0f, 90.0f, -5.5f, 800.0f);
        CTraceObjet* l_ctxt = l_def.GetFirstFils("ctxtapp");
        ASSERT_NE(l_ctxt, nullptr) << l_c.groupe;
        EXPECT_EQ(NomsAttributs(*l_ctxt), l_c.attributs) << l_c.groupe;
        EXPECT_EQ(l_ctxt->GetParam("groupe"), std::string(1, l_c.groupe));
        EXPECT_EQ(l_ctxt->GetParam("km"), "120500");
        EXPECT_EQ(l_ctxt->GetParam("donneeSEV"), "3");
    }

    CTraceItemDefaut l_def(kChap7, "C1", "");
    // Group B keeps 50 and 800 and drops 90 and -5.5. Whole floats are written without decimals:
    // 50.0f gives "50", while 12.5f gives "12.5".
    l_def.SetContext(false, 'B', 7, 12.5f, 255, 50.0f, 90.0f, -5.5f, 800.0f);
    EXPECT_EQ(Xml(l_def), "<def codedef=\"C1\">\r\n<ctxtdisp groupe=\"B\" km=\"7\" "
                          "batterie=\"12.5\" donneeSEV=\"255\" vitesse=\"50\" regime=\"800\">"
                          "</ctxtdisp>\r\n</def>\r\n");
}

TEST_F(DefautTest, UnknownGroupLeavesNoContextAndTheRestUnchanged) {
    CTraceItemDefaut l_def(kChap7, "C1", "");
    l_def.NotifierDefautFugitif();
    const std::string l_avant = Xml(l_def);
    // G is the first letter after the six known groups. Not even an empty ctxtapp may stay behind.
    l_def.SetContext(true, 'G', 1, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Xml(l_def), l_avant);

    // A valid context given before is taken away by an unknown group too.
    l_def.SetContext(true, 'A', 1, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    l_def.SetContext(true, 'Z', 1, 1.0f, 1, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Xml(l_def), l_avant);
}

TEST_F(DefautTest, ListContextPairsLabelsAndValues) {
    CTraceItemDefaut l_def(kChap7, "C1", "");
    // Three labels meet two values: pairing stops at the shorter list, so @P12-VELZEN is not
    // written. A leading $ is written as @, and the type follows the ending: -VELZEN gives ZENTA,
    // -VELTD gives VELMORE, as does "@T12.5 V", which has neither ending.
    l_def.SetContext(false, 42, StringVector{"@P10-VELZEN", "$P11-VELTD", "@P12-VELZEN"},
                     StringVector{"@T12.5 V", "@P20-VELTD"});
    EXPECT_EQ(Xml(l_def), "<def codedef=\"C1\">\r\n<ctxtdisp km=\"42\">\r\n"
                          "<jddva>\r\n<libctxt>\r\n<phrase>\r\n"
                          "<phrasethesau type=\"ZENTA\">@P10-VELZEN</phrasethesau>\r\n"
                          "</phrase>\r\n</libctxt>\r\n<valctxt>\r\n<phrase>\r\n"
                          "<phrasethesau type=\"VELMORE\">@T12.5 V</phrasethesau>\r\n"
                          "</phrase>\r\n</valctxt>\r\n</jddva>\r\n"
                          "<jddva>\r\n<libctxt>\r\n<phrase>\r\n"
                          "<phrasethesau type=\"VELMORE\">@P11-VELTD</phrasethesau>\r\n"
                          "</phrase>\r\n</libctxt>\r\n<valctxt>\r\n<phrase>\r\n"
                          "<phrasethesau type=\"VELMORE\">@P20-VELTD</phrasethesau>\r\n"
                          "</phrase>\r\n</valctxt>\r\n</jddva>\r\n"
                          "</ctxtdisp>\r\n</def>\r\n");
}

TEST_F(DefautTest, BothKindsOfContextInOneFault) {
    CTraceItemDefaut l_def(kChap7, "P0300", "");
    // Group E writes 85.5 as Teau and 30 as vitesse; 20 and 2000 are left out.
    l_def.SetContext(true, 'E', 1000, 13.8f, 1, 30.0f, 85.5f, 20.0f, 2000.0f);
    l_def.NotifierDefautSesionDiag();
    // A list context given over a numeric one keeps its attributes and moves last.
    l_def.SetContext(true, 1001, StringVector{"@P1-VELZEN"}, StringVector{"@P2-VELZEN"});
    // An empty label list gives no pair even though a value is present, but the node is still
    // written with its km.
    l_def.SetContext(false, 1002, StringVector{}, StringVector{"@P3-VELZEN"});
    // Of the numeric attributes only km changes, from 1000 to 1001; groupe, batterie and the
    // measurements stay from the first call.
    EXPECT_EQ(Xml(l_def), "<def codedef=\"P0300\">\r\n<defdiag></defdiag>\r\n"
                          "<ctxtapp groupe=\"E\" km=\"1001\" batterie=\"13.8\" donneeSEV=\"1\" "
                          "Teau=\"85.5\" vitesse=\"30\">\r\n"
                          "<jddva>\r\n<libctxt>\r\n<phrase>\r\n"
                          "<phrasethesau type=\"ZENTA\">@P1-VELZEN</phrasethesau>\r\n"
                          "</phrase>\r\n</libctxt>\r\n<valctxt>\r\n<phrase>\r\n"
                          "<phrasethesau type=\"ZENTA\">@P2-VELZEN</phrasethesau>\r\n"
                          "</phrase>\r\n</valctxt>\r\n</jddva>\r\n</ctxtapp>\r\n"
                          "<ctxtdisp km=\"1002\"></ctxtdisp>\r\n</def>\r\n");

    // Copies carry whole contexts.
    CTraceItemDefaut l_copie(l_def);
    EXPECT_EQ(Xml(l_copie), Xml(l_def));
}

TEST_F(DefautTest, ErasureResults) {
    CItemEffaceDefaut l_eff(kChap7);
    // Before any notification the result already reads NOK, so an erasure without an answer counts
    // as failed.
    EXPECT_EQ(Xml(l_eff), "<effdef res=\"NOK\"></effdef>\r\n");
    EXPECT_EQ(l_eff.GetIdItem(), CTraceItem::ID_ITEM_EFFACE_DEFAUT);
    // Values 0 to 3 have their own case; 7 and -1 lie outside the enumeration and fall back to
    // NOK.
    const std::pair<int, const char*> l_cas[] = {{0, "OK"},           {1, "NOK"}, {2, "PARTIEL"},
                                                 {3, "ANNUL_APPLIC"}, {7, "NOK"}, {-1, "NOK"}};
    for (const auto& [l_valeur, l_texte] : l_cas) {
        l_eff.SetNotification(static_cast<CItemEffaceDefaut::E_EFF_RESULT>(l_valeur));
        EXPECT_EQ(l_eff.GetParam("res"), l_texte) << l_valeur;
        // The attribute is overwritten on each call, not added again.
        EXPECT_EQ(l_eff.GetParamNbr(), 1u);
    }

    CItemEffaceDefaut l_sys(kChap7, CTraceItemSys(kChap7, "ABS"));
    // The ABS system given at construction is replaced, so a single systeme child remains.
    l_sys.SetSysteme(CTraceItemSys(kChap7, "ESP"));
    EXPECT_EQ(Xml(l_sys), "<effdef res=\"NOK\">\r\n<systeme famille=\"ESP\"></systeme>\r\n"
                          "</effdef>\r\n");
}
