#include <gtest/gtest.h>

#include "TestSupport.h"
#include "commun/C_ApplVeh.h"

namespace {

ListeParametresIHM Liste(std::initializer_list<const char*> valeurs) {
    ListeParametresIHM l;
    int i = 0;
    for (const char* v : valeurs)
        l.push_back({"Label " + std::to_string(++i), v});
    return l;
}

StringVector Reconnaitre(std::initializer_list<const char*> valeurs) {
    C_ApplVeh::SetParamIdent(Liste(valeurs));
    C_ApplVeh a;
    a.ReconnaissanceParamIdent();
    return a.GetParamIdentReconnus();
}

TEST(ApplVehTest, NoParametersGivesAnEmptyList) {
    DebugCapture log;
    C_ApplVeh a;
    a.ReconnaissanceParamIdent();
    EXPECT_TRUE(a.GetParamIdentReconnus().empty());
    EXPECT_TRUE(log.Contains("C_ApplVeh::ReconnaissanceParamIdent : Aucune donnée "
                             "d'identification disponible => reconnaissance impossible"));

    // Emptying after a recognition empties the next one too.
    EXPECT_EQ(Reconnaitre({"BOSCH"}).size(), 6u);
    C_ApplVeh::ViderParamIdent();
    a.ReconnaissanceParamIdent();
    EXPECT_TRUE(a.GetParamIdentReconnus().empty());
}

TEST(ApplVehTest, RecognisesEachValueWhateverTheOrder) {
    const StringVector r = Reconnaitre({"12.34.56", "VF3ABCDEF12345678", "Ident", "96.543.210.80",
                                        "1234.", "9654321099", "Siemens VDO"});
    const StringVector attendu = {"96.543.210.80",     "9654321099", "Ident",
                                  "VF3ABCDEF12345678", "1234.",      "12.34.56"};
    EXPECT_EQ(r, attendu);
}

// Where a lone value lands, -1 for nowhere.
TEST(ApplVehTest, RulesOfEachValue) {
    struct Cas {
        const char* valeur;
        int index;
    } const cas[] = {
        {"9654321080", C_ApplVeh::E_REF_HARD},
        {"96.543.210.80", C_ApplVeh::E_REF_HARD},
        {"..9654321080..", C_ApplVeh::E_REF_HARD},
        {"965432108", -1},     // nine digits
        {"96543210801", -1},   // eleven digits
        {"96543A1080", -1},    // a letter among the digits
        {"96 543 210 80", -1}, // spaces are not full stops
        {"BOSCH", C_ApplVeh::E_FOURNISSEUR},
        {"VALEO2", C_ApplVeh::E_FOURNISSEUR}, // two letters and one digit
        {"AB", C_ApplVeh::E_FOURNISSEUR},
        {"\xC9\xE9", C_ApplVeh::E_FOURNISSEUR}, // accented letters (Windows-1252)
        {"AB12", -1},                           // two digits
        {"A1", -1},                             // one letter
        {"VF3ABCDEF12345678", C_ApplVeh::E_VIN},
        {"vf3abcdef12345678", -1}, // lower case
        {"VF3ABCDEF1234567", -1},  // sixteen characters
        {"WF3ABCDEF12345678", -1}, // not VF
        {"12345", C_ApplVeh::E_EDITION_LOGICIELLE},
        {"1234.", C_ApplVeh::E_EDITION_LOGICIELLE},
        {"12,34", C_ApplVeh::E_EDITION_LOGICIELLE},
        {"1234", -1},   // four digits alone
        {"1234.5", -1}, // six characters
        {"123456", C_ApplVeh::E_REF_LOGICIELLE},
        {"12.34.56", C_ApplVeh::E_REF_LOGICIELLE},
        {"12345X", -1},
        {"", -1},
    };
    for (const Cas& c : cas) {
        const StringVector r = Reconnaitre({c.valeur});
        ASSERT_EQ(r.size(), 6u) << c.valeur;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(r[i], i == c.index ? std::string(c.valeur) : std::string())
                << "value \"" << c.valeur << "\" index " << i;
    }
}

TEST(ApplVehTest, ValueFittingTwoRulesGoesToTheFirst) {
    // Ten digits fit the first two searches: list order decides, and a
    // parameter is never taken twice.
    EXPECT_EQ(Reconnaitre({"1111111111", "22.22.22.22.22", "3333333333"}),
              StringVector({"1111111111", "22.22.22.22.22", "", "", "", ""}));
    EXPECT_EQ(Reconnaitre({"1111111111"}), StringVector({"1111111111", "", "", "", "", ""}));
    // A VIN with at most one digit is taken by the supplier search first.
    EXPECT_EQ(Reconnaitre({"VFABCDEFGHIJKLMN1", "VF3ABCDEF12345678"}),
              StringVector({"", "", "VFABCDEFGHIJKLMN1", "VF3ABCDEF12345678", "", ""}));
    // The supplier search takes the first name in list order.
    EXPECT_EQ(Reconnaitre({"Continental", "BOSCH"})[C_ApplVeh::E_FOURNISSEUR], "Continental");
}

TEST(ApplVehTest, RecognitionLeavesTheParametersAlone) {
    const ListeParametresIHM source = Liste({"9654321080", "BOSCH", "123456"});
    C_ApplVeh::SetParamIdent(source);
    C_ApplVeh::SetNomCalc("BSI");
    C_ApplVeh a;
    a.ReconnaissanceParamIdent();
    a.ReconnaissanceParamIdent(); // rebuilt, not appended
    EXPECT_EQ(a.GetParamIdentReconnus().size(), 6u);
    EXPECT_EQ(C_ApplVeh::GetParamIdent(), source);
    EXPECT_EQ(C_ApplVeh::GetNomCalc(), "BSI");

    // Setting replaces the whole list.
    C_ApplVeh::SetParamIdent(Liste({"12345"}));
    EXPECT_EQ(C_ApplVeh::GetParamIdent().size(), 1u);
}

TEST(ApplVehTest, LogsEachSearchAndEachValue) {
    C_ApplVeh::SetParamIdent(Liste({"12A", "123456"}));
    DebugCapture log;
    C_ApplVeh a;
    a.ReconnaissanceParamIdent();
    EXPECT_TRUE(log.Contains("Nb paramètres sources : 2 - Nb paramètres reconnus : 0"));
    EXPECT_TRUE(log.Contains("Nb paramètres sources : 1 - Nb paramètres reconnus : 6"));
    for (const char* titre :
         {"Recherche de le ref VGR Hard...", "Recherche du N° complémentaire...",
          "Recherche du fournisseur...", "Recherche du code VIN...",
          "Recherche de l'édition logicielle...", "Recherche de la référence logicielle..."})
        EXPECT_EQ(log.Count(titre), 1u) << titre;
    EXPECT_TRUE(log.Contains("    12A : non"));
    EXPECT_TRUE(log.Contains("    123456 : ***1 ***2 ***3 ***4 ***5 ***6 OUI !")) << log.Text();
    EXPECT_TRUE(log.Contains("***A l_paramIdentTmp[l_i].m_sValeur[l_j] != '.'")) << log.Text();
}

} // namespace
