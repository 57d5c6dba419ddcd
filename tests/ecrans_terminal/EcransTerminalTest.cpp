// The library's screens as a technician meets them on a terminal: at the
// smallest size (60 x 16) and a large one (100 x 32), in French and in
// English. Each step waits for what the screen must show, never for a time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "Tmux.h"

namespace {

using spytest::Lancer;

namespace fs = std::filesystem;

struct Taille {
    int colonnes, lignes;
    const char* langue;
};
// The sizes and languages every terminal case runs in.
const Taille kTailles[] = {{60, 16, "GB"}, {100, 32, "FR"}};

std::string Nom(const Taille& t) {
    return std::to_string(t.colonnes) + "x" + std::to_string(t.lignes) + " " + t.langue;
}

class EcransTerminal : public spytest::TempDirTest {
protected:
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        if (!spytest::TmuxPresent()) {
            if (std::getenv("CI"))
                FAIL() << "tmux is missing (scripts/deps.sh installs it)";
            GTEST_SKIP() << "tmux is not installed";
        }
    }

    std::string Hote(const std::string& p_args) const {
        return std::string("'") + SPYORVEX_HOST_PROGRAM + "' " + p_args + " --base '" +
               Path("run") + "'";
    }

    // Starts the host in a terminal of that size; its exit status is shown
    // as "HOST-EXIT n" when it ends.
    void Lancer(spytest::Tmux& p_tmux, const Taille& p_taille, const std::string& p_args) const {
        spytest::Lancer(p_tmux.Cmd(
            "new-session -d -s s -x " + std::to_string(p_taille.colonnes) + " -y " +
            std::to_string(p_taille.lignes) + " \"env TERM=screen LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
            Hote(p_args + " --lang " + p_taille.langue + " --screen terminal") +
            "; echo HOST-EXIT \\$?; sleep 30\""));
    }
    static void Touches(spytest::Tmux& p_tmux, const std::string& p_touches) {
        spytest::Lancer(p_tmux.Cmd("send-keys -t s " + p_touches));
    }

    // Saves one trace of twenty faults through the script screen, then
    // copies it into an archive of p_nombre traces titled "Trace 1".."Trace
    // n", oldest first.
    void Archive(int p_nombre) const {
        std::string scenario = "vehicule Berline @TBerline\nvin VF3ABC\ncalculateur 6 comdiag\n";
        for (int i = 1; i <= 20; ++i)
            scenario += "    defaut P01" + std::to_string(10 + i) + " lib=\"Fault " +
                        std::to_string(i) + "\" diag\n";
        spytest::WriteFile(Path("sauver.txt"), scenario + "touches F2\nsauver \"Trace 1\"\n");
        spytest::Lancer(Hote("record '" + Path("sauver.txt") + "'") + " >/dev/null 2>&1");
        std::string modele;
        for (const auto& e : fs::directory_iterator(Path("run/Trace")))
            if (e.path().extension() == ".xml")
                modele = spytest::ReadFile(e.path().string());
        ASSERT_NE(modele.find("<NomFichierSave>Trace 1</NomFichierSave>"), std::string::npos);
        for (const auto& e : fs::directory_iterator(Path("run/Trace")))
            if (e.is_regular_file())
                fs::remove(e.path());
        for (int i = 1; i <= p_nombre; ++i) {
            std::string texte = modele;
            texte.replace(texte.find("Trace 1</NomFichierSave>"), 7, "Trace " + std::to_string(i));
            char nom[64];
            std::snprintf(nom, sizeof nom, "202601%02d%02d0000&VF3ABC&Berline.xml", 1 + i / 24,
                          i % 24);
            spytest::WriteFile(Path("run/Trace/") + nom, texte);
        }
    }
};

TEST_F(EcransTerminal, TheArchiveListIsNumberedFromOneAndPaged) {
    Archive(30);
    for (const Taille& t : kTailles) {
        SCOPED_TRACE(Nom(t));
        spytest::Tmux tmux("s");
        Lancer(tmux, t, "archive");
        // Numbers from 1, right-aligned under the two digits of 30.
        ASSERT_TRUE(tmux.Attendre("   1 | 01/01/2026 01:00:00 | Trace 1\n")) << tmux.Ecran();
        // Body rows: all but the header band, the help, the other keys and
        // the bar, less the row of the place.
        const int corps = t.lignes - 2 - 3 - 1;
        const std::string premiere = "1-" + std::to_string(corps) + "/30";
        EXPECT_NE(tmux.Ecran().find(premiere), std::string::npos) << tmux.Ecran();
        // The key labels are whole at 100 columns.
        if (t.colonnes >= 100) {
            EXPECT_NE(tmux.Ecran().find("4Visualiser"), std::string::npos) << tmux.Ecran();
        }
        Touches(tmux, "End");
        ASSERT_TRUE(tmux.Attendre(std::to_string(31 - corps) + "-30/30")) << tmux.Ecran();
        EXPECT_NE(tmux.Ecran().find("  30 | 02/01/2026 06:00:00 | Trace 30\n"), std::string::npos)
            << tmux.Ecran();
        Touches(tmux, "Home");
        ASSERT_TRUE(tmux.Attendre(premiere)) << tmux.Ecran();
        // A page moves by the rows shown less the one kept in sight: two
        // pages down bring row 2 x (corps - 1) + 1 into sight at the bottom.
        Touches(tmux, "NPage NPage");
        const int vue = std::min(30, 2 * (corps - 1) + 1);
        ASSERT_TRUE(
            tmux.Attendre(std::to_string(vue - corps + 1) + "-" + std::to_string(vue) + "/30"))
            << tmux.Ecran();
        Touches(tmux, "PPage PPage");
        ASSERT_TRUE(tmux.Attendre(premiere)) << tmux.Ecran();
        Touches(tmux, "F9");
        ASSERT_TRUE(tmux.Attendre("HOST-EXIT 0")) << tmux.Ecran();
    }
}

TEST_F(EcransTerminal, AnEmptyArchiveSaysSoAndOffersNoView) {
    const struct {
        Taille taille;
        const char* texte;
        const char* vue;
    } cas[] = {{kTailles[0], "The archive holds no saved trace", "View"},
               {kTailles[1],
                "L'archive ne contient aucune trace sauvegard\xC3\xA9"
                "e",
                "Visualiser"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(Nom(c.taille));
        spytest::Tmux tmux("s");
        Lancer(tmux, c.taille, "archive");
        ASSERT_TRUE(tmux.Attendre(c.texte)) << tmux.Ecran();
        EXPECT_EQ(tmux.Ecran().find(c.vue), std::string::npos) << tmux.Ecran();
        EXPECT_EQ(tmux.Ecran().find("Enter"), std::string::npos) << tmux.Ecran();
        Touches(tmux, "F9");
        ASSERT_TRUE(tmux.Attendre("HOST-EXIT 0")) << tmux.Ecran();
    }
}

TEST_F(EcransTerminal, APageUsesTheWholeTerminalAndAPrintAsksAndSaysWhereItWent) {
    Archive(1);
    const struct {
        Taille taille;
        const char* question;
        const char* destination;
        const char* imprime;
    } cas[] = {{kTailles[0], "Print the document?", "Destination:", "The document was printed:"},
               {kTailles[1], "Imprimer le document ?",
                "Destination :", "Le document a \xC3\xA9t\xC3\xA9 imprim\xC3\xA9 :"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(Nom(c.taille));
        spytest::Tmux tmux("s");
        Lancer(tmux, c.taille, "archive");
        ASSERT_TRUE(tmux.Attendre("Trace 1")) << tmux.Ecran();
        Touches(tmux, "F4");
        // The page has no help line: every row but the header band and the
        // bar, its last one telling where the page stands.
        const int lignes = c.taille.lignes - 2 - 1 - 1;
        ASSERT_TRUE(tmux.Attendre(" 1-" + std::to_string(lignes) + " / ")) << tmux.Ecran();
        if (c.taille.colonnes >= 100) {
            EXPECT_NE(tmux.Ecran().find("6Supprimer"), std::string::npos) << tmux.Ecran();
        }
        Touches(tmux, "F8");
        ASSERT_TRUE(tmux.Attendre(c.question)) << tmux.Ecran();
        EXPECT_NE(tmux.Ecran().find(c.destination), std::string::npos) << tmux.Ecran();
        EXPECT_NE(tmux.Ecran().find("/run/Impression/"), std::string::npos) << tmux.Ecran();
        Touches(tmux, "F1");
        ASSERT_TRUE(tmux.Attendre(c.imprime)) << tmux.Ecran();
        EXPECT_NE(tmux.Ecran().find("Impression/"), std::string::npos) << tmux.Ecran();
        Touches(tmux, "Enter");
        ASSERT_TRUE(tmux.Attendre(" 1-" + std::to_string(lignes) + " / ")) << tmux.Ecran();
        Touches(tmux, "F9");
        ASSERT_TRUE(tmux.Attendre("Trace 1")) << tmux.Ecran();
        Touches(tmux, "F9");
        ASSERT_TRUE(tmux.Attendre("HOST-EXIT 0")) << tmux.Ecran();
    }
    std::size_t imprimes = 0;
    for (const auto& e : fs::directory_iterator(Path("run/Impression")))
        imprimes += e.path().extension() == ".htm";
    EXPECT_EQ(imprimes, 2u);
}

TEST_F(EcransTerminal, TheReportListsHelpNamesOnlyItsKeysAndBatteryReportsAreListed) {
    spytest::WriteFile(Path("rapports.txt"), "rapport 1PA1 VF7AAAAAAAA000001\nenregistrer\n"
                                             "rapport 1PB2 VF7BBBBBBBB000002\n"
                                             "batterie bon 0 B1 tension=12.6\n"
                                             "enregistrer batterie\n");
    spytest::Lancer(Hote("record '" + Path("rapports.txt") + "'") + " >/dev/null 2>&1");
    const struct {
        Taille taille;
        const char* aide;
    } cas[] = {{kTailles[0], "Enter: view, F5: delete all, F6: delete"},
               {kTailles[1], "Entr\xC3\xA9"
                             "e : consulter, F5 : tout supprimer, F6 : supprimer"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(Nom(c.taille));
        for (const bool batterie : {false, true}) {
            spytest::Tmux tmux("s");
            Lancer(tmux, c.taille, batterie ? "reports --battery" : "reports");
            ASSERT_TRUE(tmux.Attendre(batterie ? "VF7BBBBBBBB000002" : "VF7AAAAAAAA000001"))
                << tmux.Ecran();
            // The screen may come in more than one write: the help line last.
            ASSERT_TRUE(tmux.Attendre(c.aide)) << tmux.Ecran();
            const std::string ecran = tmux.Ecran();
            EXPECT_EQ(ecran.find(batterie ? "VF7AAAAAAAA000001" : "VF7BBBBBBBB000002"),
                      std::string::npos)
                << ecran;
            EXPECT_NE(ecran.find(std::string(c.aide) + "\n"), std::string::npos) << ecran;
            // F8 is not offered to this tool type: the help does not name it.
            EXPECT_EQ(ecran.find("F8"), std::string::npos) << ecran;
            Touches(tmux, "F9");
            ASSERT_TRUE(tmux.Attendre("HOST-EXIT 0")) << tmux.Ecran();
        }
    }
}

TEST_F(EcransTerminal, TheEntryWindowShowsWhatIsTypedAndWhatItRefuses) {
    spytest::WriteFile(Path("vehicules.txt"), "vehicule 3008 @TBerline\n"
                                              "vin VF3MCYHZRKS123456\n"
                                              "vehicule 208 @TCoupe\n");
    const struct {
        Taille taille;
        const char *oui, *limite, *lectureSeule, *suivant, *date;
    } cas[] = {
        {kTailles[0], "1Yes", "100 characters at most", "read only", "Enter Next", "no such date"},
        {kTailles[1], "1Oui", "100 caract\xC3\xA8res au plus", "lecture seule",
         "Entr\xC3\xA9"
         "e Suivant",
         "date inexistante"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(Nom(c.taille));
        spytest::Tmux tmux("s");
        Lancer(tmux, c.taille, "record '" + Path("vehicules.txt") + "'");
        ASSERT_TRUE(tmux.Attendre(c.oui)) << tmux.Ecran();
        Touches(tmux, "F1");
        ASSERT_TRUE(tmux.Attendre("Berline VF3MCYHZRKS123456")) << tmux.Ecran();
        // A hundred characters in the client's row: the end being typed is
        // in sight, the beginning gives way to an ellipsis.
        Touches(tmux, "-l '" + std::string(95, 'a') + "-fin-'");
        // The keys arrive one by one: wait for the last before looking.
        ASSERT_TRUE(tmux.Attendre("-fin-")) << tmux.Ecran();
        EXPECT_NE(tmux.Ecran().find("> \xE2\x80\xA6"
                                    "aaa"),
                  std::string::npos)
            << tmux.Ecran();
        EXPECT_EQ(tmux.Ecran().find(c.limite), std::string::npos) << tmux.Ecran();
        // One more is refused, and the field says why.
        Touches(tmux, "z");
        ASSERT_TRUE(tmux.Attendre(c.limite)) << tmux.Ecran();
        EXPECT_NE(tmux.Ecran().find("-fin-"), std::string::npos) << tmux.Ecran();
        // The adviser's row cannot be changed: it says so, Enter only moves on.
        Touches(tmux, "Down");
        ASSERT_TRUE(tmux.Attendre(c.lectureSeule)) << tmux.Ecran();
        EXPECT_NE(tmux.Ecran().find(c.suivant), std::string::npos) << tmux.Ecran();
        // No 31 February.
        Touches(tmux, "Down 3 1 0 2");
        ASSERT_TRUE(tmux.Attendre("31/02/")) << tmux.Ecran();
        ASSERT_TRUE(tmux.Attendre(c.date)) << tmux.Ecran();
        Touches(tmux, "Enter");
        Touches(tmux, "2 8");
        ASSERT_TRUE(tmux.Attendre("28/02/")) << tmux.Ecran();
        EXPECT_EQ(tmux.Ecran().find(c.date), std::string::npos) << tmux.Ecran();
        Touches(tmux, "F9");
        ASSERT_TRUE(tmux.Attendre("HOST-EXIT")) << tmux.Ecran();
    }
}

} // namespace
