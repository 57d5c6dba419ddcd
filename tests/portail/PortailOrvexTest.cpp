/*
 * Tests the object that holds a command line as six labelled values and the application mode that
 * picks the start menu. A line streamed in with << fills the values by label, and >> writes them
 * back in fixed order. ModeOrvex reads or sets the mode, and ApplicModeOrvex then copies the
 * reference menu for that mode over the active one, so the mode has to be set first. Log lines are
 * checked along with the results.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ihm/PortailOrvex.h"

namespace {

using PortailOrvexTest = spytest::TempDirTest;

// Collects the values in element order, so one comparison also checks that the order of the labels
// does not change.
std::vector<std::string> Valeurs(const CInfo& info) {
    std::vector<std::string> v;
    for (const C_El_LigneDeCommande& el : info.GetElements())
        v.push_back(el.GetValeur());
    return v;
}

using V = std::vector<std::string>;

TEST_F(PortailOrvexTest, NewInstanceHoldsTheSixLabels) {
    PortailOrvex* p = PortailOrvex::GetInstance();
    EXPECT_EQ(p, PortailOrvex::GetInstance());
    std::string ligne;
    *p >> ligne;
    EXPECT_EQ(ligne, "LCDV=, Nom=, Variante=, OPR=, Vin=, Lang=");
    EXPECT_EQ(p->ModeOrvex(), PortailOrvex::STANDALONE);
    EXPECT_TRUE(p->Is_Ligne_de_commande_vide());
    EXPECT_TRUE(log.Contains("CInfo::Is_Ligne_de_commande_vide() : true"));
    PortailOrvex::FreeInstance();
    // Freeing twice in a row is accepted, and the next GetInstance builds a new object. The
    // pointer p is dangling from the first call on.
    PortailOrvex::FreeInstance();
    EXPECT_NE(PortailOrvex::GetInstance(), nullptr);
    PortailOrvex::FreeInstance();
}

TEST_F(PortailOrvexTest, ExtractAndBuild) {
    struct Cas {
        const char* ligne;
        V valeurs; // LCDV, Nom, Variante, OPR, Vin, Lang
    } cas[] = {
        {"LCDV=ABC,Vin=X1", {"ABC", "", "", "", "X1", ""}},
        {"Lang=FR", {"", "", "", "", "", "FR"}},
        {"Vin=VF3 ,Nom=308, Lang=GB,Inconnu=1", {"", "308", "", "", "VF3 ", "GB"}},
        // Plain substring search: "Nom=" inside another value counts.
        {"OPR=Nom=Z,Variante=", {"", "Z", "", "Nom=Z", "", ""}},
        {"LCDV=A,LCDV=B", {"A", "", "", "", "", ""}},
        {"vin=lower", {"", "", "", "", "", ""}},
    };
    // A value runs to the next comma with its spaces kept, hence "VF3 " with a trailing blank. The
    // first match of a label wins, case matters, and an unknown label such as "Inconnu=" is
    // dropped.
    for (const Cas& c : cas) {
        PortailOrvex p;
        p << c.ligne;
        EXPECT_EQ(Valeurs(p), c.valeurs) << c.ligne;
        // The flag tells whether a line was given, not whether it held anything useful:
        // "vin=lower" fills no value and still counts.
        EXPECT_FALSE(p.Is_Ligne_de_commande_vide());
    }

    PortailOrvex p;
    p << "LCDV=ABC,Vin=X1";
    std::string ligne;
    p >> ligne;
    EXPECT_EQ(ligne, "LCDV=ABC, Nom=, Variante=, OPR=, Vin=X1, Lang=");
    EXPECT_EQ(p.getValue("Vin="), "X1");
    EXPECT_TRUE(log.Contains("Libelle = LCDV= ; Valeur =  ABC"));
    // The equals sign is part of the label, so "Vin" is not found. An unknown label and an empty
    // value both give "", and the caller cannot tell them apart.
    EXPECT_EQ(p.getValue("Vin"), "");
    EXPECT_EQ(p.getValue("vin="), "");

    // An empty line marks the line empty and keeps the values.
    p << "";
    EXPECT_TRUE(p.Is_Ligne_de_commande_vide());
    EXPECT_EQ(p.getValue("LCDV="), "ABC");
    // A new line replaces every value, absent labels becoming empty.
    p << "Nom=C4";
    EXPECT_EQ(Valeurs(p), (V{"", "C4", "", "", "", ""}));
}

TEST_F(PortailOrvexTest, SetValueCopyAndEquality) {
    PortailOrvex a;
    a.setValue("Vin=", "VF1");
    // Setting an unknown label is ignored without adding a seventh element.
    a.setValue("Absent=", "x");
    EXPECT_EQ(a.getValue("Vin="), "VF1");
    EXPECT_EQ(a.GetElements().size(), 6u);

    PortailOrvex b;
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(a, b);
    PortailOrvex c(a);
    EXPECT_EQ(c, a);
    c << "Vin=VF1";
    EXPECT_NE(c, a); // same values, but c was given a command line
    // Self-assignment must keep the values, which would be lost if the copy cleared its target
    // first.
    c = c;
    EXPECT_EQ(c.getValue("Vin="), "VF1");

    DebugCapture cap;
    SPY_DEBUG << a;
    ASSERT_EQ(cap.Lines().size(), 1u);
    // The dump is a single captured record with line breaks inside. The prefix is 35 characters
    // long: 22 for the first line with its break, then 13 of the next.
    EXPECT_EQ(cap.Lines()[0].substr(0, 35), "CInfo Nbr element = 6\nLibelle = LCD");
    EXPECT_NE(cap.Lines()[0].find("\nLibelle = Vin= ; Valeur =  VF1\n"), std::string::npos);
}

TEST_F(PortailOrvexTest, ModeArgument) {
    struct Cas {
        const char* argument;
        bool accepte;
        PortailOrvex::ModeApplic mode; // after the call, starting from MESURE
        const char* journal;
    } cas[] = {
        {"mode=diag", true, PortailOrvex::PORTAIL, nullptr},
        {"MODE=", true, PortailOrvex::STANDALONE, nullptr},
        {"Mode=Mess", true, PortailOrvex::MESURE, nullptr},
        {"MODE=SCAN", true, PortailOrvex::SCANTOOL, nullptr},
        {"MODE=XYZ", false, PortailOrvex::MESURE, " Mode non supporté : valeur invalide = XYZ"},
        {"TYPE=DIAG", false, PortailOrvex::MESURE,
         " Mode non supporté : Identifiant invalide = TYPE"},
        {"A=B=SCAN", false, PortailOrvex::MESURE,
         " Mode non supporté : Identifiant invalide = A=B"},
        {"MODEDIAG", false, PortailOrvex::MESURE, nullptr},
        {"MODE=DIAG ", false, PortailOrvex::MESURE, " Mode non supporté : valeur invalide = DIAG "},
    };
    // The argument is split at its last equals sign, so "A=B=SCAN" has the identifier "A=B". Case
    // is ignored, an empty value selects STANDALONE, and a trailing space makes the value invalid.
    // Without any equals sign the argument is refused with no log line.
    for (const Cas& c : cas) {
        PortailOrvex p;
        // Start from MESURE, not from the default STANDALONE, so that a refusal which wrongly
        // reset the mode would show.
        p.ModeOrvex(PortailOrvex::MESURE);
        // Cleared just before the call, because the whole log is compared below and earlier lines
        // would break the match.
        log.Clear();
        EXPECT_EQ(p.ModeOrvex(std::string(c.argument)), c.accepte) << c.argument;
        EXPECT_EQ(p.ModeOrvex(), c.mode) << c.argument;
        if (c.journal)
            EXPECT_EQ(log.Lines(), std::vector<std::string>{c.journal}) << c.argument;
        else
            EXPECT_TRUE(log.Lines().empty()) << c.argument << "\n" << log.Text();
    }
}

TEST_F(PortailOrvexTest, StartMenuCopiedPerMode) {
    const std::string menu = Dir() + "Sgml/menu/";
    spytest::WriteFile(menu + "REF_STANDALONE.s", "standalone");
    spytest::WriteFile(menu + "REF_PORTAIL.s", "portail");
    spytest::WriteFile(menu + "REF_SCANTOOL.s", "scantool");
    spytest::WriteFile(menu + "REF_MESURE.s", "mesure");
    spytest::WriteFile(menu + "MENU0000.s", "previous");

    PortailOrvex p;
    struct Cas {
        PortailOrvex::ModeApplic mode;
        const char* contenu;
    } cas[] = {{PortailOrvex::PORTAIL, "portail"},
               {PortailOrvex::MESURE, "portail"},
               {PortailOrvex::SCANTOOL, "scantool"},
               {PortailOrvex::STANDALONE, "standalone"}};
    // MESURE must end up with the PORTAIL menu. REF_MESURE.s exists with its own text, so a copy
    // made from it would be noticed.
    for (const Cas& c : cas) {
        p.ModeOrvex(c.mode);
        EXPECT_TRUE(p.ApplicModeOrvex()) << c.mode;
        EXPECT_EQ(spytest::ReadFile(menu + "MENU0000.s"), c.contenu) << c.mode;
    }
    EXPECT_TRUE(log.Contains(" Copie Fichier  src = " + menu + "REF_SCANTOOL.s"));
    EXPECT_TRUE(log.Contains(" Copie Fichier  dest = " + menu + "MENU0000.s"));

    // The cast makes a value that matches none of the modes. It is refused, and the menu from the
    // last good case stays.
    p.ModeOrvex(static_cast<PortailOrvex::ModeApplic>(4));
    EXPECT_FALSE(p.ApplicModeOrvex());
    EXPECT_EQ(spytest::ReadFile(menu + "MENU0000.s"), "standalone");
}

TEST_F(PortailOrvexTest, FailedCopyKeepsThePreviousMenu) {
    // The ini file moves the menu directory to Autre, and its backslash has to work as a separator
    // for the files below to be found.
    spytest::WriteFile(Path("Kortal.ini"), "[CHEMINS]\nPathFichierSgml=Autre\\\n");
    const std::string menu = Dir() + "Autre/menu/";
    spytest::WriteFile(menu + "MENU0000.s", "previous");
    // This is the only reference menu present, so the two modes in the table fail for want of a
    // source. It must not serve as a substitute for them.
    spytest::WriteFile(menu + "REF_STANDALONE.s", "standalone");
    struct Cas {
        PortailOrvex::ModeApplic mode;
        const char* erreur;
    } cas[] = {{PortailOrvex::PORTAIL, "ERREUR COPIE FICHIER DE DEMARRAGE PORTAIL "},
               {PortailOrvex::SCANTOOL, "ERREUR COPIE FICHIER DE DEMARRAGE SCANTOOL "}};
    PortailOrvex p;
    for (const Cas& c : cas) {
        p.ModeOrvex(c.mode);
        EXPECT_FALSE(p.ApplicModeOrvex());
        EXPECT_TRUE(log.Contains(c.erreur));
        // The failed copy has not emptied or removed the active menu, so a start menu is still
        // available.
        EXPECT_EQ(spytest::ReadFile(menu + "MENU0000.s"), "previous");
    }
    // Removing the last reference makes STANDALONE fail as well, with a message naming its own
    // mode.
    std::filesystem::remove(menu + "REF_STANDALONE.s");
    p.ModeOrvex(PortailOrvex::STANDALONE);
    EXPECT_FALSE(p.ApplicModeOrvex());
    EXPECT_TRUE(log.Contains("ERREUR COPIE FICHIER DE DEMARRAGE STANDALONE "));
}

} // namespace
