/*
 * Checks the trace items for data sets, measures, downloads, telecoding and fault trees through
 * their public calls and the exact XML text they produce. Each test builds an item, feeds it
 * through its setters, then compares the whole element, so attribute order, child order and line
 * breaks are all part of what is fixed here. Out-of-range indexes and result codes are passed on
 * purpose, to pin down the refusal or fallback value and, in places, the log line. Heap copies and
 * assignments are read back as well, because an item must keep its content and settings when it is
 * copied.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ItemsTestSupport.h"
#include "phrases/Langue.h"
#include "trace/CItemJdd.h"
#include "trace/CItemMpm.h"
#include "trace/CTraceItemArbre.h"
#include "trace/CTraceItemDefaut.h"
#include "trace/CTraceItemSys.h"
#include "trace/CTraceItemTlchFSAVE.h"
#include "trace/CTraceParamTelecod.h"
#include "trace/CTraceTelecodManuel.h"

using itemstest::Xml;
using P = CTraceObjetPhrase;

namespace {
// Given to the classes whose constructor takes a chapter. The identity test reads the same value
// back from GetIdChapitre, which shows that these classes keep the argument, while the data set
// and tree classes set their own chapter.
const auto kChap8 = static_cast<CTraceItem::E_ID_CHAPITRE>(8);
} // namespace

class OpenItemsTest : public spytest::TempDirTest {};

TEST_F(OpenItemsTest, FixedIdsOfTheOpenClasses) {
    // A plain array, because each row owns its item through a unique_ptr. Aggregate initialisation
    // builds the rows in place, whereas filling a std::vector from a braced list would have to
    // copy them.
    const itemstest::Identite l_cas[] = {
        {std::make_unique<CItemJdd>(), CTraceItem::ID_CHAP_JDD, CTraceItem::ID_ITEM_JDD, "jdd"},
        {std::make_unique<CItemMpm>(kChap8), kChap8, CTraceItem::ID_ITEM_MPM, "mpm"},
        {std::make_unique<CTraceItemTlchFSAVE>(kChap8, "f"), kChap8,
         CTraceItem::ID_ITEM_TELECHARGEMENT, "tlch"},
        {std::make_unique<CTraceItemTlchFSAVEUlp>(kChap8, "f"), kChap8,
         CTraceItem::ID_ITEM_TELECHARGEMENT, "tlchulp"},
        {std::make_unique<CTraceTelecodManuel>(kChap8), kChap8, CTraceItem::ID_ITEM_TELECODAGE,
         "tlcodman"},
        {std::make_unique<CTraceParamTelecod>(kChap8), kChap8, CTraceItem::ID_ITEM_TELECODAGE,
         "partlcod"},
        {std::make_unique<CTraceParTlcodValeur>(kChap8, "1"), kChap8,
         CTraceItem::ID_ITEM_TELECODAGE, "valtlcod"},
        {std::make_unique<CTraceItemArbre>("A1"), CTraceItem::ID_CHAP_ARBRE,
         CTraceItem::ID_ITEM_ARBRE, "arbre"},
        {std::make_unique<CTraceItemListeArbre>(), CTraceItem::ID_CHAP_ARBRE,
         CTraceItem::ID_ITEM_LISTE_ARBRE, "listearbre"},
        {std::make_unique<CTraceItemCelArbre>(), CTraceItem::ID_CHAP_ARBRE,
         CTraceItem::ID_ITEM_CEL_ARBRE, "celarbre"},
    };
    // The array converts to the span that the helper takes and keeps owning the items. The item id
    // alone does not tell the classes apart: tlch and tlchulp share one, and so do the three
    // telecoding classes. The helper's typeid comparison is what catches a copy that comes back as
    // the wrong class.
    itemstest::VerifierIdentites(l_cas);
}

TEST_F(OpenItemsTest, DataSetHoldsValuesAndFaults) {
    // Declared before the data set because AddDefautP receives its address. Locals are destroyed
    // in reverse order, so this fault is still alive when the data set goes away.
    CTraceItemDefaut l_lie(CTraceItem::ID_CHAP_JDD, "P0301", "");
    CItemJdd l_jdd("JDD_INJ_01", P(std::string("@P500-VELTD")));
    l_jdd.SetSystemeR(CTraceItemSys(CTraceItem::ID_CHAP_JDD, "INJECTION ESSENCE"));
    l_jdd.AddDonnee(P("Pression rampe", "FR"), "350", "bar");
    l_jdd.AddDefautR(CTraceItemDefaut(CTraceItem::ID_CHAP_JDD, "P0300", ""));
    l_jdd.AddDefautP(&l_lie);
    // Only the two faults count, not the phrase, the system or the value line. A fault given by
    // reference and one given by pointer count alike.
    EXPECT_EQ(l_jdd.GetNbrDefauts(), 2u);
    EXPECT_EQ(l_jdd.GetReference(), "JDD_INJ_01");
    EXPECT_EQ(Xml(l_jdd), "<jdd ref=\"JDD_INJ_01\">\r\n<phrase>\r\n"
                          "<phrasethesau type=\"VELMORE\">@P500-VELTD</phrasethesau>\r\n"
                          "</phrase>\r\n<systeme famille=\"INJECTION ESSENCE\"></systeme>\r\n"
                          "<donnee valeur=\"350\" unite=\"bar\">\r\n<phrase>\r\n"
                          "<textlibre lang=\"FR\">Pression rampe</textlibre>\r\n</phrase>\r\n"
                          "</donnee>\r\n<def codedef=\"P0300\"></def>\r\n"
                          "<def codedef=\"P0301\"></def>\r\n</jdd>\r\n");
    // GetCTraceObjet returns a heap object that the caller must delete, hence the unique_ptr. The
    // count of 2 shows that the copy also carries the fault that was added by pointer.
    std::unique_ptr<CTraceObjet> l_copie(l_jdd.GetCTraceObjet());
    EXPECT_EQ(static_cast<CItemJdd*>(l_copie.get())->GetNbrDefauts(), 2u);
    l_jdd.RemoveAllFils();
}

TEST_F(OpenItemsTest, MeasureLinesAndTheWritePermission) {
    CItemMpm l_mpm(kChap8, P(CTraceObjetPhrase::DICO_ZENTA, 900, 1));
    EXPECT_TRUE(l_mpm.EcritureFichierAutoriser());
    // AddMesure returns the zero-based position of the new line, and the setters below take that
    // same number: 0 for the voltage, 1 for the engine speed.
    EXPECT_EQ(l_mpm.AddMesure(P("Tension batterie", "FR"), "12.1", "V"), 0u);
    EXPECT_EQ(l_mpm.AddMesure(P("Regime", "FR"), "0", "tr/min"), 1u);
    EXPECT_TRUE(l_mpm.SetValeur(1, "810"));
    EXPECT_TRUE(l_mpm.SetBornes(1, "750", "850"));
    EXPECT_TRUE(l_mpm.SetConforme(1, true));
    EXPECT_TRUE(l_mpm.SetConforme(0, false));
    EXPECT_EQ(l_mpm.GetValeur(1), "810");
    EXPECT_EQ(Xml(l_mpm),
              "<mpm>\r\n<phrase>\r\n<phrasedico code=\"900\" numdico=\"1\" type=\"ZENTA\">"
              "</phrasedico>\r\n</phrase>\r\n"
              "<mesure valeur=\"12.1\" unite=\"V\" conforme=\"0\">\r\n<phrase>\r\n"
              "<textlibre lang=\"FR\">Tension batterie</textlibre>\r\n</phrase>\r\n</mesure>\r\n"
              "<mesure valeur=\"810\" unite=\"tr/min\" min=\"750\" max=\"850\" conforme=\"1\">\r\n"
              "<phrase>\r\n<textlibre lang=\"FR\">Regime</textlibre>\r\n</phrase>\r\n"
              "</mesure>\r\n</mpm>\r\n");

    // With two lines the valid indexes are 0 and 1, so 2 is the first one past the end. The setter
    // returns false and logs the index and the size, while the getter answers an unknown index
    // with an empty text.
    EXPECT_FALSE(l_mpm.SetValeur(2, "x"));
    EXPECT_TRUE(log.Contains("CItemMpm::SetValeur : mesure inexistante index=2    Size=2"));
    EXPECT_EQ(l_mpm.GetValeur(7), "");

    // The permission travels with the copies the recorder receives.
    l_mpm.SetEcritureFichier(false);
    std::unique_ptr<CTraceObjet> l_copie(l_mpm.GetCTraceObjet());
    EXPECT_FALSE(static_cast<CItemMpm*>(l_copie.get())->EcritureFichierAutoriser());
    // The first check of this test reads true on a new item, so the false read after the
    // assignment comes from l_mpm. The two measure lines must follow as well.
    CItemMpm l_affecte(kChap8);
    l_affecte = l_mpm;
    EXPECT_FALSE(l_affecte.EcritureFichierAutoriser());
    EXPECT_EQ(l_affecte.GetNbrMesures(), 2u);
}

TEST_F(OpenItemsTest, DownloadReadsNokUntilTold) {
    // The result is NOK from construction on, so a download whose notification never arrives is
    // recorded as failed, not as done or undecided.
    CTraceItemTlchFSAVE l_tlch(kChap8, "96543210.cal");
    EXPECT_EQ(Xml(l_tlch), "<tlch fichier=\"96543210.cal\" res=\"NOK\"></tlch>\r\n");
    l_tlch.SetVersionPrecedente("A1");
    l_tlch.SetVersion("B2");
    l_tlch.SetSystemeR(CTraceItemSys(kChap8, "ABS"));
    // Called last, yet the expected text keeps res right after fichier, where it stood before.
    // Updating an attribute must not move it behind versionprec and version.
    l_tlch.SetNotification(CTraceItemTlchFSAVE::TLCH_OK);
    EXPECT_EQ(Xml(l_tlch), "<tlch fichier=\"96543210.cal\" res=\"OK\" versionprec=\"A1\" "
                           "version=\"B2\">\r\n<systeme famille=\"ABS\"></systeme>\r\n</tlch>\r\n");
    // The codes 0, 1 and 2 have their own texts. The value 9 matches none of them and falls back
    // to NOK, so an unknown code cannot read as a success.
    const std::pair<int, const char*> l_cas[] = {{0, "OK"}, {1, "NOK"}, {2, "ANNUL"}, {9, "NOK"}};
    for (const auto& [l_valeur, l_texte] : l_cas)
        EXPECT_STREQ(CTraceItemTlchFSAVE::TexteResultat(
                         static_cast<CTraceItemTlchFSAVE::E_TLCH_RESULT>(l_valeur)),
                     l_texte);

    // SetNotification is not called on the pack, which reads NOK while its lines read OK and
    // ANNUL. Each ulp line carries the version and result passed to AddUlp, in the order of the
    // calls.
    CTraceItemTlchFSAVEUlp l_ulp(kChap8, "pack.ulp");
    l_ulp.AddUlp("u1.bin", "1.0", CTraceItemTlchFSAVE::TLCH_OK);
    l_ulp.AddUlp("u2.bin", "1.1", CTraceItemTlchFSAVE::TLCH_ANNUL);
    EXPECT_EQ(Xml(l_ulp), "<tlchulp fichier=\"pack.ulp\" res=\"NOK\">\r\n"
                          "<ulp fichier=\"u1.bin\" version=\"1.0\" res=\"OK\"></ulp>\r\n"
                          "<ulp fichier=\"u2.bin\" version=\"1.1\" res=\"ANNUL\"></ulp>\r\n"
                          "</tlchulp>\r\n");
}

TEST_F(OpenItemsTest, TelecodingParameterTellsWhetherItChanged) {
    CTraceParamTelecod l_param(kChap8, P(std::string("@P700-VELTD")));
    l_param.SetCode("ESP_PRESENT");
    l_param.SetAncienneValeurR(CTraceParTlcodValeur(kChap8, "0", P("absent", "FR")));
    EXPECT_EQ(l_param.GetParam("modif"), "") << "unknown until both values are given";
    // The old value has the label "absent" and this one has no label, yet modif becomes 0. The
    // comparison looks at the value text, "0" against "0", and ignores the phrase.
    l_param.SetNouvelleValeurR(CTraceParTlcodValeur(kChap8, "0"));
    EXPECT_EQ(l_param.GetParam("modif"), "0");
    // Setting the new value again replaces the first one and works out modif afresh: "0" against
    // "1" gives 1. The expected text further down holds a single nouvval.
    l_param.SetNouvelleValeurR(CTraceParTlcodValeur(kChap8, "1", P("present", "FR")));
    EXPECT_EQ(l_param.GetParam("modif"), "1");

    CTraceTelecodManuel l_tlcod(kChap8);
    l_tlcod.SetSystemeR(CTraceItemSys(kChap8, "ESP"));
    l_tlcod.AddParametreR(l_param);
    l_tlcod.SetNotification(CTraceTelecodManuel::TLCOD_OK);
    // Both values write the same valtlcod tag, so the ancval and nouvval wrappers are what tells
    // the old one from the new one.
    EXPECT_EQ(Xml(l_tlcod),
              "<tlcodman res=\"OK\">\r\n<systeme famille=\"ESP\"></systeme>\r\n"
              "<partlcod code=\"ESP_PRESENT\" modif=\"1\">\r\n<phrase>\r\n"
              "<phrasethesau type=\"VELMORE\">@P700-VELTD</phrasethesau>\r\n</phrase>\r\n"
              "<ancval>\r\n<valtlcod valeur=\"0\">\r\n<phrase>\r\n"
              "<textlibre lang=\"FR\">absent</textlibre>\r\n</phrase>\r\n</valtlcod>\r\n"
              "</ancval>\r\n<nouvval>\r\n<valtlcod valeur=\"1\">\r\n<phrase>\r\n"
              "<textlibre lang=\"FR\">present</textlibre>\r\n</phrase>\r\n</valtlcod>\r\n"
              "</nouvval>\r\n</partlcod>\r\n</tlcodman>\r\n");
    // The value 5 is not ignored: it replaces the earlier OK with NOK.
    l_tlcod.SetNotification(static_cast<CTraceTelecodManuel::E_TLCOD_RESULT>(5));
    EXPECT_EQ(l_tlcod.GetParam("res"), "NOK");
}

TEST_F(OpenItemsTest, TreeAndListSteps) {
    CTraceItemArbre l_arbre("ARB_DEM_01", P(std::string("@P800-VELTD")));
    l_arbre.SetVersion("3");
    l_arbre.SetConclusionR(P("Batterie HS", "FR"));
    // An item has one conclusion. The second call replaces the first, so "Batterie HS" must not
    // show up in the expected text.
    l_arbre.SetConclusionR(P("Demarreur HS", "FR"));
    l_arbre.SetResultat(CTraceItemArbre::ARBRE_RESOLU);
    EXPECT_EQ(Xml(l_arbre), "<arbre ref=\"ARB_DEM_01\" version=\"3\" res=\"RESOLU\">\r\n"
                            "<phrase>\r\n<phrasethesau type=\"VELMORE\">@P800-VELTD"
                            "</phrasethesau>\r\n</phrase>\r\n<conclusion>\r\n<phrase>\r\n"
                            "<textlibre lang=\"FR\">Demarreur HS</textlibre>\r\n</phrase>\r\n"
                            "</conclusion>\r\n</arbre>\r\n");
    // As with the other results, a code outside the known ones gives the unfavourable text, here
    // NON_RESOLU in place of RESOLU.
    l_arbre.SetResultat(static_cast<CTraceItemArbre::E_ARBRE_RESULT>(4));
    EXPECT_EQ(l_arbre.GetParam("res"), "NON_RESOLU");

    CTraceItemListeArbre l_liste(P("Symptome ?", "FR"));
    // AddChoix returns a number that starts at 1, unlike AddMesure, which returns an index
    // starting at 0. SetChoixRetenu and the num attribute use this same number.
    EXPECT_EQ(l_liste.AddChoix(P("Ne demarre pas", "FR")), 1u);
    EXPECT_EQ(l_liste.AddChoix(P(std::string("@P801-VELTD"))), 2u);
    // With two choices, 3 is one too many and 0 lies below the first number. Both are refused with
    // false, and a zero-based caller would therefore fail on its first choice.
    EXPECT_FALSE(l_liste.SetChoixRetenu(3));
    EXPECT_FALSE(l_liste.SetChoixRetenu(0));
    EXPECT_TRUE(log.Contains("CTraceItemListeArbre::SetChoixRetenu : choix inexistant num=3"));
    EXPECT_TRUE(l_liste.SetChoixRetenu(2));
    EXPECT_EQ(Xml(l_liste), "<listearbre retenu=\"2\">\r\n<question>\r\n<phrase>\r\n"
                            "<textlibre lang=\"FR\">Symptome ?</textlibre>\r\n</phrase>\r\n"
                            "</question>\r\n<choix num=\"1\">\r\n<phrase>\r\n"
                            "<textlibre lang=\"FR\">Ne demarre pas</textlibre>\r\n</phrase>\r\n"
                            "</choix>\r\n<choix num=\"2\">\r\n<phrase>\r\n"
                            "<phrasethesau type=\"VELMORE\">@P801-VELTD</phrasethesau>\r\n"
                            "</phrase>\r\n</choix>\r\n</listearbre>\r\n");
}

TEST_F(OpenItemsTest, CellTextsBecomeQuestionAnswerAndComment) {
    const auto l_libre = [](const char* p_texte, const char* p_lang) {
        return std::string("<phrase>\r\n<textlibre lang=\"") + p_lang + "\">" + p_texte +
               "</textlibre>\r\n</phrase>\r\n";
    };
    // The type is passed in, not worked out from the text, so the expected string does not depend
    // on the rule under test.
    const auto l_thesau = [](const char* p_texte, const char* p_type) {
        return std::string("<phrase>\r\n<phrasethesau type=\"") + p_type + "\">" + p_texte +
               "</phrasethesau>\r\n</phrase>\r\n";
    };
    const auto l_sous = [](const char* p_tag, const std::string& p_phrase) {
        return std::string("<") + p_tag + ">\r\n" + p_phrase + "</" + p_tag + ">\r\n";
    };
    // The corps field holds what is expected between the celarbre tags. It is a std::string
    // because the helpers above assemble it at run time.
    struct Cas {
        const char* texte;
        const char* langue;
        std::string corps;
    };
    // The text is cut at each bar, and the position decides the role: question, answer, comment.
    // Parts are trimmed, blank ones write no element, and parts after the third are dropped. So
    // "|@TNon||ignored|too" leaves only an answer. A part starting with @ or $ becomes a thesaurus
    // phrase with its $ turned into @, typed ZENTA for VELZEN and VELMORE otherwise in these rows;
    // other text stays free text.
    const Cas l_cas[] = {
        {"Voyant allume ?|Oui|12.5 V", "GB",
         l_sous("question", l_libre("Voyant allume ?", "GB")) +
             l_sous("reponse", l_libre("Oui", "GB")) +
             l_sous("commentaire", l_libre("12.5 V", "GB"))},
        {" @P10-VELZEN | $P11-VELTD ", "GB",
         l_sous("question", l_thesau("@P10-VELZEN", "ZENTA")) +
             l_sous("reponse", l_thesau("@P11-VELTD", "VELMORE"))},
        {"|@TNon||ignored|too", "GB", l_sous("reponse", l_thesau("@TNon", "VELMORE"))},
        {"Question seule", "", l_sous("question", l_libre("Question seule", "FR"))},
        {"", "GB", ""},
        {"  |  |  ", "GB", ""},
    };
    for (const Cas& l_c : l_cas) {
        CTraceItemCelArbre l_cel(l_c.texte, l_c.langue);
        // An element without children closes on the same line, while one with children has a line
        // break after its opening tag. The two shapes therefore need separate expected strings.
        const std::string l_attendu = l_c.corps.empty()
                                          ? "<celarbre></celarbre>\r\n"
                                          : "<celarbre>\r\n" + l_c.corps + "</celarbre>\r\n";
        EXPECT_EQ(Xml(l_cel), l_attendu) << "cell text: " << l_c.texte;
    }

    // The current language is read when the cell is built.
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    CTraceItemCelArbre l_cel("Battery?");
    l_cel.SetNumero(12);
    EXPECT_EQ(Xml(l_cel), "<celarbre num=\"12\">\r\n" +
                              l_sous("question", l_libre("Battery?", "GB")) + "</celarbre>\r\n");
    // The answer is added before the question is changed. If the question were removed and
    // appended again, it would land after the answer and the comparison below would fail.
    l_cel.SetReponseR(P("Yes", "GB"));
    l_cel.SetQuestionR(P("Battery charged?", "GB"));
    // A wrapped phrase set again is replaced inside its wrapper, which keeps its place.
    EXPECT_EQ(Xml(l_cel), "<celarbre num=\"12\">\r\n" +
                              l_sous("question", l_libre("Battery charged?", "GB")) +
                              l_sous("reponse", l_libre("Yes", "GB")) + "</celarbre>\r\n");
}
