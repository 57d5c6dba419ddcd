// The client information entry window, driven through the script screen
// the way the save drives it: keys in, the chapter and the screens out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ecran/Script.h"
#include "ihmbase/Key.h"
#include "os/LocalTime.h"
#include "os/WinMessages.h"
#include "phrases/DicoMap.h"
#include "phrases/Langue.h"
#include "trace/InfoClientVehiculeTrace.h"
#include "trace/TEvSaisieCliVehTrace.h"

namespace {

// The fixture runs the entry window in-process under a frozen clock: Jouer turns a line of text
// into keys for the script screen, and Executer pumps messages until an ending key or the end of
// the keys. A test then reads three things: the chapter, for what F2 copied; the ligne and valeurs
// members, for the window's state when it ended; and the script's screens, for what was shown.
// Some tests build several windows on the one script, so they clear its screens where an earlier
// run could be mistaken for the current one.
class Saisie : public spytest::TempDirTest {
protected:
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
        // SYSTEMTIME puts the day of the week before the day: 4 is Thursday and 5 the day, so the
        // clock reads 05/03/2026 14:07:09, the date the tests expect in an untouched chapter.
        SYSTEMTIME t{2026, 3, 4, 5, 14, 7, 9, 0};
        os::SetLocalTimeOverride(&t);
        script = &ecran::UtiliserScript();
    }
    void TearDown() override {
        // The override is global, so it is lifted here or the next test would still run at the
        // frozen time.
        os::SetLocalTimeOverride(nullptr);
        spytest::TempDirTest::TearDown();
    }

    // Runs the window on the chapter until F2, F7, F9 or the end of the
    // keys, as the save does; the key that ended it.
    int Executer(InfoClientVehiculeTrace& p_chapitre, const std::string& p_touches,
                 bool p_f7 = true) {
        TEvSaisieCliVehTrace fenetre(nullptr, &p_chapitre);
        fenetre.InitWindow(1);
        fenetre.Show(SW_SHOW);
        fenetre.UpdateWindow();
        fenetre.SetAvailableVkey(Key::F7, p_f7);
        // The key is cleared before any is queued, so the loop can only stop on one that came from
        // p_touches.
        fenetre.ResetKey();
        Jouer(p_touches);
        MSG msg;
        int fin = Key::NONE;
        // Both WM_QUIT (0) and an error (-1) end the loop, leaving fin at NONE.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            // The key is looked at after each dispatch, so nothing queued behind F2, F7 or F9
            // reaches this window.
            const int k = fenetre.GetKey().GetId();
            if (k == Key::F2 || k == Key::F7 || k == Key::F9) {
                fin = k;
                break;
            }
        }
        // Taken while the window still exists. These are its own row and row values, which can
        // differ from the chapter after F7 or F9.
        ligne = fenetre.GetLigne();
        for (int i = 0; i < TEvSaisieCliVehTrace::kNbLignes; ++i)
            valeurs[static_cast<std::size_t>(i)] = fenetre.GetValeur(i);
        return fin;
    }

    // Key names, and text in double quotes ("F2 \"Martin\" Enter").
    void Jouer(const std::string& p_suite) {
        std::size_t i = 0;
        while (i < p_suite.size()) {
            if (p_suite[i] == '"') {
                const std::size_t fin = p_suite.find('"', i + 1);
                script->Texte(p_suite.substr(i + 1, fin - i - 1));
                i = fin + 1;
            } else if (p_suite[i] == ' ') {
                ++i;
            } else {
                // The last name has no blank after it; find then gives npos, which is brought back
                // to the end of the string.
                const std::size_t fin = std::min(p_suite.find(' ', i), p_suite.size());
                script->Touche(p_suite.substr(i, fin - i));
                i = fin;
            }
        }
    }

    ecran::Script* script = nullptr;
    // State of the last window run by Executer; -1 until there has been one.
    int ligne = -1;
    std::array<std::string, TEvSaisieCliVehTrace::kNbLignes> valeurs;
};

TEST_F(Saisie, RowsShowTheChapterAndEnterStoresThemForF2) {
    InfoClientVehiculeTrace chapitre;
    chapitre.SetNomFichierSave("Berline VF3");
    chapitre.SetVinSaisieClient("VF3");
    // Client, Enter; title kept, Enter on adviser, date, title; VIN; mileage.
    EXPECT_EQ(Executer(chapitre, "\"Martin\" Enter Enter Enter Enter Enter \"48210\" Enter F2"),
              Key::F2);
    EXPECT_EQ(chapitre.GetClient(), "Martin");
    EXPECT_EQ(chapitre.GetKilometrage(), "48210");
    EXPECT_EQ(chapitre.GetNomFichierSave(), "Berline VF3");
    EXPECT_EQ(chapitre.GetVinSaisieClient(), "VF3");
    EXPECT_EQ(chapitre.GetDateIntervention(), "05/03/2026 14:07:09");
    // Five Enters lead from row 0 to the mileage on row 5, and the one after "48210" moves on to
    // row 6.
    EXPECT_EQ(ligne, 6);

    const std::string ecran = script->DernierEcran();
    EXPECT_NE(ecran.find("== TEvSaisieCliVehTrace"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("Customer"), std::string::npos);
    EXPECT_NE(ecran.find("Martin"), std::string::npos);
    EXPECT_NE(ecran.find("> " + std::string(" ") + GetDicoMapPhrase(40401, "VELZEN")),
              std::string::npos)
        << ecran;
    EXPECT_NE(ecran.find("F2 Save"), std::string::npos) << ecran;
}

TEST_F(Saisie, TextNotConfirmedWithEnterIsNotCopied) {
    InfoClientVehiculeTrace chapitre;
    EXPECT_EQ(Executer(chapitre, "\"Martin\" F2"), Key::F2);
    EXPECT_EQ(chapitre.GetClient(), "");
    // Confirmed, then changed again without Enter: the confirmed text goes.
    InfoClientVehiculeTrace autre;
    // Enter stores "Dupont" and moves to row 1; Up comes back to row 0, where Backspace and x make
    // "Duponx" in the edit only. F2 copies the stored value, not the edit.
    EXPECT_EQ(Executer(autre, "\"Dupont\" Enter Up Backspace \"x\" F2"), Key::F2);
    EXPECT_EQ(autre.GetClient(), "Dupont");
}

TEST_F(Saisie, AClickOnARowLeavesTheTypedTextUnstored) {
    InfoClientVehiculeTrace chapitre;
    // The window is driven by hand here because the click has to come while "Martin" is typed but
    // not confirmed, a moment Executer gives no access to.
    TEvSaisieCliVehTrace fenetre(nullptr, &chapitre);
    fenetre.InitWindow(1);
    fenetre.Show(SW_SHOW);
    fenetre.UpdateWindow();
    Jouer("\"Martin\"");
    MSG msg;
    // The text is tested first, so no further message is taken once the last letter is in. The
    // loop also ends if the messages run out, hence the ASSERT after it.
    while (fenetre.GetEdit()->GetText() != "Martin" && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ASSERT_EQ(fenetre.GetEdit()->GetText(), "Martin");
    fenetre.ClicLigne(5);
    EXPECT_EQ(fenetre.GetLigne(), 5);
    // The typed text is neither stored in row 0 nor carried over to the edit of row 5, which shows
    // that row's own empty value.
    EXPECT_EQ(fenetre.GetValeur(0), "");
    EXPECT_EQ(fenetre.GetEdit()->GetText(), "");
    EXPECT_EQ(fenetre.GetEdit()->GetTextLimit(), 101u);
}

TEST_F(Saisie, AdviserAndDealerRowsCannotBeChanged) {
    InfoClientVehiculeTrace chapitre;
    chapitre.SetNomConseiller("Paul");
    chapitre.SetNumeroConcess("D-77");
    // Down reaches row 1, Enter moves to row 2 although "zz" was not taken, four Downs reach row
    // 6, and the last Enter leaves it.
    EXPECT_EQ(Executer(chapitre, "Down \"zz\" Enter Down Down Down Down \"yy\" Enter F2"), Key::F2);
    EXPECT_EQ(chapitre.GetNomConseiller(), "Paul");
    EXPECT_EQ(chapitre.GetNumeroConcess(), "D-77");
    EXPECT_EQ(valeurs[1], "Paul");
    EXPECT_EQ(valeurs[6], "D-77");
    // Both say so where they are edited, and Enter only moves on there.
    std::size_t marques = 0;
    // Each screen with an edit line must offer the Enter caption that fits it: Next when read
    // only, Confirm otherwise. Screens without an edit line are passed over.
    for (const std::string& e : script->Ecrans())
        if (e.find("Edit: [Paul] read only\n") != std::string::npos ||
            e.find("Edit: [D-77] read only\n") != std::string::npos) {
            ++marques;
            EXPECT_NE(e.find("| Enter Next |"), std::string::npos) << e;
        } else if (e.find("Edit: [") != std::string::npos) {
            EXPECT_NE(e.find("| Enter Confirm |"), std::string::npos) << e;
        }
    // Without this count the test would pass even if no read-only screen had been drawn.
    EXPECT_GE(marques, 2u) << script->Journal();
}

TEST_F(Saisie, AFieldAtItsLimitSaysSoAndKeepsTheEndInSight) {
    // The client takes 100 characters, a part designation 120.
    const struct {
        const char* touches;
        std::size_t limite;
    } cas[] = {{"", 100}, {"Down Down Down Down Down Down Down Down Down ", 120}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.limite);
        script->EffacerEcrans();
        // One short of the limit: with the "b" typed after it the field is exactly full, which
        // must not yet bring the notice. For the client that is 99 a's and one b.
        const std::string texte(c.limite - 1, 'a');
        InfoClientVehiculeTrace chapitre;
        Executer(chapitre, std::string(c.touches) + "\"" + texte + "b\"");
        const std::string avis = std::to_string(c.limite) + " characters at most";
        EXPECT_EQ(script->DernierEcran().find(avis), std::string::npos) << script->Journal();
        script->EffacerEcrans();
        // Two characters too many: "c" and "d" must be dropped and the notice shown. The first run
        // confirmed nothing, so the same chapter still starts with an empty field.
        Executer(chapitre, std::string(c.touches) + "\"" + texte + "bcd\" Enter F2");
        bool dit = false;
        // All the screens are searched, since Enter has moved to another row by the last one. The
        // bar after the "b" is the caret, so the match also proves that the end of the text is
        // visible.
        for (const std::string& e : script->Ecrans())
            dit = dit || e.find("Edit: [" + texte + "b|] " + avis + "\n") != std::string::npos;
        EXPECT_TRUE(dit) << script->Journal();
    }
}

TEST_F(Saisie, ChoiceRowsCycleWithLeftAndRight) {
    const std::string d = "Down Down Down Down Down Down Down "; // to row 7
    // The three numbers are what the chapter holds after F2; a row left alone keeps its start
    // value, 0 for securite and panne, 1 for resultat. In the second case two Rights bring row 7
    // back to 0, Enter moves to row 8, and one Left wraps 0 to 1.
    struct Cas {
        std::string touches;
        int securite, panne, resultat;
    } cas[] = {
        {d + "Right Enter F2", 1, 0, 1},
        {d + "Right Right Enter Left Enter F2", 0, 1, 1},
        // Row 16: Right 1, 2, 3, 1; Left 1, 3, 2, 1.
        {d + "Down Down Down Down Down Down Down Down Down Right Enter F2", 0, 0, 2},
        {d + "Down Down Down Down Down Down Down Down Down Right Right Enter F2", 0, 0, 3},
        {d + "Down Down Down Down Down Down Down Down Down Right Right Right Enter F2", 0, 0, 1},
        {d + "Down Down Down Down Down Down Down Down Down Left Enter F2", 0, 0, 3},
        {d + "Down Down Down Down Down Down Down Down Down Left Left Enter F2", 0, 0, 2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.touches);
        InfoClientVehiculeTrace chapitre;
        EXPECT_EQ(Executer(chapitre, c.touches), Key::F2);
        EXPECT_EQ(chapitre.GetSecurite(), c.securite);
        EXPECT_EQ(chapitre.GetPanne(), c.panne);
        EXPECT_EQ(chapitre.GetResultat(), c.resultat);
    }
    InfoClientVehiculeTrace chapitre;
    // F9 copies nothing to the chapter, so the rows are read from the window: they hold the phrase
    // of the choice, not its number.
    Executer(chapitre, d + "Right Enter F9");
    EXPECT_EQ(valeurs[7], GetDicoMapPhrase(3180, "VELZEN"));
    EXPECT_EQ(valeurs[16], GetDicoMapPhrase(5034, "VELZEN"));
}

TEST_F(Saisie, UpAndDownAreOfferedOnlyWhereTheyMove) {
    InfoClientVehiculeTrace chapitre;
    Executer(chapitre, "F9");
    std::string ecran = script->DernierEcran();
    // The key's name is followed by its caption, the same word here, so "Up Up" is found only when
    // the key is offered.
    EXPECT_EQ(ecran.find("Up Up"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("Down Down"), std::string::npos) << ecran;
    // Down on the last row stays there.
    std::string bas;
    // Twenty is more than the 16 moves from row 0 to row 16, so the surplus Downs test the stop at
    // the end.
    for (int i = 0; i < 20; ++i)
        bas += "Down ";
    Executer(chapitre, bas + "F9");
    EXPECT_EQ(ligne, 16);
    ecran = script->DernierEcran();
    EXPECT_NE(ecran.find("Up Up"), std::string::npos) << ecran;
    EXPECT_EQ(ecran.find("Down Down"), std::string::npos) << ecran;
}

TEST_F(Saisie, F7AndF9LeaveWithoutCopying) {
    for (const char* touche : {"F7", "F9"}) {
        InfoClientVehiculeTrace chapitre;
        EXPECT_EQ(Executer(chapitre, std::string("\"Martin\" Enter ") + touche),
                  touche == std::string("F7") ? Key::F7 : Key::F9);
        EXPECT_EQ(chapitre.GetClient(), "");
    }
    // Without F7 on offer, F7 does nothing and the stream ends.
    InfoClientVehiculeTrace chapitre;
    EXPECT_EQ(Executer(chapitre, "F7", false), Key::NONE);
    EXPECT_EQ(script->DernierEcran().find("F7"), std::string::npos);
}

TEST_F(Saisie, VinTakesLettersAndDigitsOnly) {
    InfoClientVehiculeTrace chapitre;
    EXPECT_EQ(Executer(chapitre, "Down Down Down Down \"VF3 ab-12/..xyz0123456789\" Enter F2"),
              Key::F2);
    // The limit counts accepted characters, not typed ones: "VF3ab12xyz" makes 10, "0123456" fills
    // the 17, and "789" is dropped. Letters keep their case.
    EXPECT_EQ(chapitre.GetVinSaisieClient(), "VF3ab12xyz0123456"); // at most 17
}

TEST_F(Saisie, LongValuesWrapInTheirColumn) {
    InfoClientVehiculeTrace chapitre;
    chapitre.SetConstatation(std::string(60, 'b') + " " + std::string(30, 'c'));
    Executer(chapitre, "F9");
    const std::string ecran = script->DernierEcran();
    // The finding takes two lines in the value column, the label stays alone.
    EXPECT_NE(ecran.find("Finding"), std::string::npos);
    // The c's must be found in one piece and not behind the b's on the same line, so the value
    // broke at its blank and not inside a word.
    EXPECT_NE(ecran.find(std::string(30, 'c')), std::string::npos) << ecran;
    EXPECT_EQ(ecran.find(std::string(60, 'b') + " c"), std::string::npos) << ecran;
}

TEST_F(Saisie, RightToLeftLanguagesShowTheValuesFirst) {
    SM_GlobalExternalData::gObj()->SetLangueCourante("AR");
    InfoClientVehiculeTrace chapitre;
    chapitre.SetKilometrage("48210");
    Executer(chapitre, "F9");
    const std::string ecran = script->DernierEcran();
    const std::string libelle = GetDicoMapPhrase(54122, "THESAU");
    const std::size_t ligne = ecran.find(libelle);
    ASSERT_NE(ligne, std::string::npos) << ecran;
    // The search for the value starts at the beginning of the label's line. Should the value be
    // missing from there on, npos is greater than any position and the comparison fails as it
    // should.
    const std::size_t debut = ecran.rfind('\n', ligne);
    const std::size_t valeur = ecran.find("48210", debut);
    EXPECT_LT(valeur, ligne) << ecran;
}

// ------------------------------------------------------------ the date field

TEST(DateSaisie, CorrectionsAndLimits) {
    SYSTEMTIME t{2026, 3, 4, 5, 14, 7, 9, 0};
    os::SetLocalTimeOverride(&t);
    TEvCVEditDateValid v;
    // The clock is frozen only while v is built: the year is taken then, and the checks below are
    // measured against that 2026.
    os::SetLocalTimeOverride(nullptr);
    EXPECT_EQ(v.GetAnnee(), 2026);
    // Correction works on pairs of digits: 00 becomes 01 for day and month, and a pair whose tens
    // digit is possible but whose value is too high drops to that ten, as 35 to 30, 15 to 10 and
    // 27 to 20. With an impossible tens digit, as in 40/20, the text is left alone and IsValid
    // refuses it.
    struct Cas {
        const char* saisie;
        const char* corrigee;
        bool valide;
    } cas[] = {
        {"05/03/2026 14:07:09", "05/03/2026 14:07:09", true},
        {"00/00/2026 14:07:09", "01/01/2026 14:07:09", true},
        {"35/15/2026 27:07:09", "30/10/2026 20:07:09", true},
        {"40/20/2026 30:07:09", "40/20/2026 30:07:09", false},
        {"05/03/2025 00:00:00", "05/03/2025 00:00:00", true},
        {"05/03/2027 23:59:59", "05/03/2027 23:59:59", true},
        {"05/03/2028 14:07:09", "05/03/2028 14:07:09", false},
        {"05/03/2024 14:07:09", "05/03/2024 14:07:09", false},
        {"05/03/2026 14:60:09", "05/03/2026 14:60:09", false},
        {"05/03/2026 14:07", "05/03/2026 14:07", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.saisie);
        std::string texte = c.saisie;
        // True even for texts that stay invalid: this call only corrects the string in place, and
        // the verdict is left to IsValid on the result.
        EXPECT_TRUE(v.IsValidInput(texte, false));
        EXPECT_EQ(texte, c.corrigee);
        // The range goes by year number, not by elapsed time: with 2026, the last second of
        // 05/03/2027 passes though it is more than twelve months away, while 2024 and 2028 fail.
        EXPECT_EQ(v.IsValid(texte), c.valide);
    }
}

TEST_F(Saisie, DateIsTypedOverTheDigits) {
    // Two Downs reach the date on row 2, where digits overwrite from the day on and skip the
    // separators. "0503202725" goes on into the hour, whose 25 is corrected to 20. After a refused
    // Enter typing starts at the day again, so "3102" then "28" gives 28/02/2026.
    struct Cas {
        const char* touches;
        const char* date;
        bool refusee = false; // the window stays on the date, saying why
    } cas[] = {
        {"Down Down \"35\" Enter F2", "30/03/2026 14:07:09"},       // 3 then 5: 38, 35 -> 30
        {"Down Down \"0101\" Enter F2", "01/01/2026 14:07:09"},     // over the separator
        {"Down Down \"05032028\" Enter F2", "05/03/2026 14:07:09"}, // two years away: refused
        {"Down Down \"0503202725\" Enter F2", "05/03/2027 20:07:09"},
        {"Down Down \"ab/-\" Backspace Enter F2", "05/03/2026 14:07:09"},
        // No such day: Enter keeps the row (and the chapter's date) until
        // the date is one, typed again from the day.
        {"Down Down \"3102\" Enter Enter F2", "05/03/2026 14:07:09", true},
        {"Down Down \"3102\" Enter \"28\" Enter F2", "28/02/2026 14:07:09"},
        {"Down Down \"31042026\" Enter F2", "05/03/2026 14:07:09", true},
        {"Down Down \"29022027\" Enter F2", "05/03/2026 14:07:09", true},
        {"Down Down \"31122025\" Enter F2", "31/12/2025 14:07:09"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.touches);
        // DernierEcran must belong to this case, or a "no such date" left from the one before
        // could be taken for it.
        script->EffacerEcrans();
        InfoClientVehiculeTrace chapitre;
        EXPECT_EQ(Executer(chapitre, c.touches), Key::F2);
        EXPECT_EQ(chapitre.GetDateIntervention(), c.date);
        // An accepted Enter moves on to row 3, so still being on row 2 after F2 means the date was
        // refused.
        EXPECT_EQ(ligne == 2, c.refusee);
        EXPECT_EQ(script->DernierEcran().find("] no such date\n") != std::string::npos, c.refusee)
            << script->DernierEcran();
    }
}

TEST(DateSaisie, OnlyDaysOfTheCalendarAreReal) {
    // 2024 is a leap year, so 29/02 is real in it but not in 2023, and the years in range are 2023
    // to 2025. That leaves 31/12/2026 refused although the calendar has such a day.
    SYSTEMTIME t{2024, 3, 4, 5, 14, 7, 9, 0};
    os::SetLocalTimeOverride(&t);
    TEvCVEditDateValid v;
    os::SetLocalTimeOverride(nullptr);
    const struct {
        const char* date;
        bool reelle;
    } cas[] = {
        {"31/01/2024 00:00:00", true},  {"29/02/2024 00:00:00", true},
        {"30/02/2024 00:00:00", false}, {"29/02/2023 00:00:00", false},
        {"28/02/2023 00:00:00", true},  {"31/04/2024 00:00:00", false},
        {"30/04/2024 00:00:00", true},  {"31/12/2025 23:59:59", true},
        {"31/12/2026 23:59:59", false}, // valid only within a year of 2024
    };
    for (const auto& c : cas)
        EXPECT_EQ(v.IsDateReelle(c.date), c.reelle) << c.date;
}

} // namespace

namespace {

TEST_F(Saisie, F8PrintsTheFormAndTheWindowGoesOn) {
    InfoClientVehiculeTrace chapitre;
    // Print confirmed with key 1, the notice of where it went closed with
    // Enter; typing goes on in the row being edited.
    EXPECT_EQ(Executer(chapitre, "\"Dupont\" Enter Up \" \" F8 F1 Enter \"et fils\" Enter F2"),
              Key::F2);
    std::vector<std::string> spool;
    std::error_code ec;
    // With the error code, a missing directory gives an empty loop instead of an exception, and
    // the count below reports the failure along with the script's journal.
    for (const auto& e : std::filesystem::directory_iterator(Path("Impression"), ec))
        spool.push_back(e.path().string());
    ASSERT_EQ(spool.size(), 1u) << script->Journal();
    const std::string page = spytest::ReadFile(spool[0]);
    // The line ends right after "Dupont": the blank being typed when F8 was pressed is not on the
    // page.
    EXPECT_NE(page.find(GetDicoMapPhrase(4980, "VELZEN") + " : Dupont\n"), std::string::npos)
        << page;
    EXPECT_NE(page.find(GetDicoMapPhrase(30452, "VELZEN") + " : 05/03/2026 14:07:09"),
              std::string::npos);
    EXPECT_NE(
        page.find(GetDicoMapPhrase(5038, "VELZEN") + " : " + GetDicoMapPhrase(5034, "VELZEN")),
        std::string::npos);
    EXPECT_EQ(chapitre.GetClient(), "Dupont et fils");
    // Refusing the print prints nothing.
    InfoClientVehiculeTrace autre;
    // This F2 answers the print question and does not reach the window as its own F2, or the run
    // would have ended with F2 instead of F9.
    EXPECT_EQ(Executer(autre, "F8 F2 F9"), Key::F9);
    spool.clear();
    for (const auto& e : std::filesystem::directory_iterator(Path("Impression"), ec))
        spool.push_back(e.path().string());
    // The one file is the page from the first run, still in the directory.
    EXPECT_EQ(spool.size(), 1u);
}

} // namespace
