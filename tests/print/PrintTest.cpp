/*
 * Checks printing from the character page up to the engines that paint it. Text drawn in a
 * TPrintDC becomes pages of plain text, and impression::Imprimer hands a finished document either
 * to a new file in the spool directory or to a configured command. The print engines sit on top:
 * SetUp asks the user, then Process paints and reports the outcome. The tests steer this through
 * Kortal.ini in the temporary directory and through scripted keys, then read back the files, the
 * log and the recorded result.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "TestSupport.h"
#include "ecran/Script.h"
#include "ihmbase/PrintEngine.h"
#include "os/LocalTime.h"
#include "os/WinMessages.h"
#include "outils/KortalINI.h"
#include "owl/TPrintDC.h"
#include "phrases/Langue.h"

namespace {

class Impression : public spytest::TempDirTest {
protected:
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        script = &ecran::UtiliserScript();
    }
    // Supplies the section header, so callers pass bare key lines. Settings must be read afresh
    // afterwards: several tests call this repeatedly and expect the new values.
    void Reglages(const std::string& p_lignes) {
        spytest::WriteFile(Path("Kortal.ini"), "[IMPRESSION]\n" + p_lignes);
    }
    // The files of the spool directory.
    std::vector<std::string> Spool() const {
        std::vector<std::string> r;
        // The error_code overload turns a missing directory into an empty iteration instead of an
        // exception, so tests can call this before anything was spooled.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(Path("Impression"), ec))
            r.push_back(e.path().string());
        // Directory order is unspecified; sorting lets tests index files of the same second by
        // their sequence number.
        std::sort(r.begin(), r.end());
        return r;
    }
    ecran::Script* script = nullptr;
};

TEST_F(Impression, DeviceContextPagesAsText) {
    TPrintDC dc(10, 4);
    EXPECT_EQ(dc.GetDeviceCaps(TPrintDC::HORZRES), 10);
    EXPECT_EQ(dc.GetDeviceCaps(TPrintDC::VERTRES), 4);
    EXPECT_FALSE(dc.StartPage()); // outside a document
    ASSERT_TRUE(dc.StartDoc("essai"));
    ASSERT_TRUE(dc.StartPage());
    // A start inside the page succeeds even when the text runs over: of these 16 letters, the 10
    // that fit columns 0 to 9 are kept.
    EXPECT_TRUE(dc.TextOut(0, 0, "abcdefghijklmnop")); // cut at the edge
    EXPECT_TRUE(dc.TextOut(2, 1, "caf\xE9 \x80"));     // Windows-1252
    // Drawn after the text at column 2 yet placed before it: the row is a grid, and the untouched
    // column 1 stays blank.
    EXPECT_TRUE(dc.TextOut(0, 1, "X"));
    EXPECT_FALSE(dc.TextOut(0, 4, "below the page"));
    EXPECT_FALSE(dc.TextOut(10, 0, "beside the page"));
    EXPECT_TRUE(dc.EndPage());
    EXPECT_FALSE(dc.TextOut(0, 0, "no page open"));
    ASSERT_TRUE(dc.StartPage());
    dc.TextOut(3, 2, "fin   ");
    EXPECT_EQ(dc.GetNbPages(), 2);
    // The second page is still open and already counts. A form feed separates the pages, and rows
    // below the last one drawn are left out: page one has four rows but gives two lines.
    EXPECT_EQ(dc.Texte(), "abcdefghij\n"
                          "X caf\xC3\xA9 \xE2\x82\xAC\n"
                          "\f\n\n   fin\n");
}

TEST_F(Impression, EndDocWritesANewSpoolFileEachTime) {
    // The third field of SYSTEMTIME is the day of the week, so this is 23 December 2026, 22:05:09.
    // The frozen clock gives both files the same stamp and leaves the sequence number to tell them
    // apart.
    SYSTEMTIME t{2026, 12, 3, 23, 22, 5, 9, 0};
    os::SetLocalTimeOverride(&t);
    for (int i = 0; i < 2; ++i) {
        TPrintDC dc(20, 5);
        // The leading ../../ is dropped, and the blanks and the inner slash become underscores,
        // giving Rapport_client_7_x.
        dc.StartDoc("../../Rapport client 7/x");
        dc.StartPage();
        dc.TextOut(0, 0, "ligne " + std::to_string(i));
        // The page is still open here; EndDoc must include it without a call to EndPage.
        ASSERT_TRUE(dc.EndDoc()) << dc.GetDerniereErreur();
        EXPECT_EQ(dc.GetResultat().destination.rfind(Path("Impression/"), 0), 0u);
    }
    os::SetLocalTimeOverride(nullptr);
    const std::vector<std::string> fichiers = Spool();
    ASSERT_EQ(fichiers.size(), 2u);
    // The job's name cannot leave the spool directory.
    EXPECT_EQ(fichiers[0], Path("Impression/20261223-220509-1-Rapport_client_7_x.txt"));
    EXPECT_EQ(fichiers[1], Path("Impression/20261223-220509-2-Rapport_client_7_x.txt"));
    EXPECT_EQ(spytest::ReadFile(fichiers[0]), "ligne 0\n");
    EXPECT_EQ(spytest::ReadFile(fichiers[1]), "ligne 1\n");
    EXPECT_TRUE(log.Contains("impression : document ecrit dans " + fichiers[1]));

    // Two distinct failures: EndDoc with no document started, then a document with no page.
    // Neither may leave a file, so the count stays at 2.
    TPrintDC vide;
    EXPECT_FALSE(vide.EndDoc());
    vide.StartDoc("vide");
    EXPECT_FALSE(vide.EndDoc()) << "a document without a page prints nothing";
    EXPECT_EQ(Spool().size(), 2u);
}

TEST_F(Impression, SpoolDirectoryFromTheSettings) {
    Reglages("Spool=sortie\\imprimante\n");
    // The backslash becomes a slash, the relative path is taken from the test's directory, and a
    // closing slash is added.
    EXPECT_EQ(KortalINI::path_Impression(), Path("sortie/imprimante/"));
    const impression::Resultat r = impression::Imprimer("<p>page</p>", "htm", "trace");
    ASSERT_TRUE(r.ok) << r.erreur;
    EXPECT_EQ(r.destination.substr(r.destination.size() - 10), "-trace.htm");
    EXPECT_EQ(spytest::ReadFile(r.destination), "<p>page</p>");
    EXPECT_EQ(r.destination.rfind(Path("sortie/imprimante/"), 0), 0u);

    // A spool directory that cannot be made is a failure, said so.
    spytest::WriteFile(Path("fichier"), "x");
    // A regular file stands where the parent directory would be, so creation fails whatever the
    // user's rights are.
    Reglages("Spool=fichier/dessous\n");
    const impression::Resultat e = impression::Imprimer("x", "txt", "trace");
    EXPECT_FALSE(e.ok);
    EXPECT_NE(e.erreur.find("dossier d'impression impossible a creer"), std::string::npos)
        << e.erreur;
    EXPECT_TRUE(log.Contains("impression : echec, dossier d'impression impossible a creer"));
}

TEST_F(Impression, CommandLineSplitWithoutAShell) {
    using V = std::vector<std::string>;
    EXPECT_EQ(impression::DecouperCommande("lp -d  atelier"), (V{"lp", "-d", "atelier"}));
    EXPECT_EQ(impression::DecouperCommande(" tee \"/tmp/a b/c\"\t-a "),
              (V{"tee", "/tmp/a b/c", "-a"}));
    // A quoted empty string is an argument of its own, whereas a run of blanks separates once and
    // adds none.
    EXPECT_EQ(impression::DecouperCommande("x \"\" y"), (V{"x", "", "y"}));
    EXPECT_EQ(impression::DecouperCommande("a$HOME;b|c `d`"), (V{"a$HOME;b|c", "`d`"}));
    EXPECT_EQ(impression::DecouperCommande("   "), V{});
}

TEST_F(Impression, CommandGetsTheDocumentOnItsInput) {
    // 1 MB, more than any pipe holds: the writer must not block on it.
    std::string document;
    for (int i = 0; document.size() < (1u << 20); ++i)
        document += "ligne " + std::to_string(i) + " \xC3\xA9\n";
    Reglages("Commande=tee \"" + Path("copie de la page.txt") + "\"\n");
    const impression::Resultat r = impression::Imprimer(document, "txt", "essai");
    ASSERT_TRUE(r.ok) << r.erreur;
    EXPECT_EQ(spytest::ReadFile(Path("copie de la page.txt")), document);
    EXPECT_TRUE(Spool().empty());
    EXPECT_TRUE(log.Contains("impression : document imprime par tee"));
}

TEST_F(Impression, CommandGetsTheDocumentAsAFile) {
    // %f is replaced by the path of a file holding the document.
    Reglages("Commande=cp %f \"" + Path("copie.htm") + "\"\n");
    const impression::Resultat r = impression::Imprimer("<h1>Trace</h1>", "htm", "trace");
    ASSERT_TRUE(r.ok) << r.erreur;
    EXPECT_EQ(spytest::ReadFile(Path("copie.htm")), "<h1>Trace</h1>");
    // The file handed to the command goes once it has ended.
    EXPECT_TRUE(Spool().empty());
}

TEST_F(Impression, FailedCommandsAreReported) {
    struct Cas {
        std::string commande;
        std::string erreur;
    } cas[] = {
        {"/nonexistent/imprimante -d x",
         "commande d'impression introuvable : /nonexistent/imprimante"},
        {"imprimante-qui-n-existe-pas", "commande d'impression introuvable"},
        {"cat /nonexistent/page", "la commande d'impression a echoue (code 1) : cat : cat: "
                                  "/nonexistent/page: No such file or directory"},
        {"false", "la commande d'impression a echoue (code 1) : false"},
        // No shell reads the line: ';' and '>' are plain arguments of cat.
        {"cat ; touch " + Path("pwned") + " > " + Path("pwned2"), "(code 1)"},
        {"\"\" page", "commande d'impression vide"},
    };
    // For a non-zero exit the message gives the code, the program name and what the program wrote
    // to its error output, which is why cat appears twice in one expected text.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.commande);
        Reglages("Commande=" + c.commande + "\n");
        // Without this, a line logged by an earlier case could satisfy the check below.
        log.Clear();
        const impression::Resultat r = impression::Imprimer("page\n", "txt", "essai");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.erreur.find(c.erreur), std::string::npos) << r.erreur;
        EXPECT_TRUE(log.Contains("impression : echec, " + r.erreur)) << log.Text();
        EXPECT_EQ(impression::DernierResultat().erreur, r.erreur);
    }
    // cat receives the semicolon, touch and the rest as file names and exits with 1. Had a shell
    // split the line, these files would exist.
    EXPECT_FALSE(spytest::FileExists(Path("pwned")));
    EXPECT_FALSE(spytest::FileExists(Path("pwned2")));
}

TEST_F(Impression, HangingCommandIsStoppedAfterTheDelay) {
    Reglages("Commande=sleep 60\nDelaiMax=1\n");
    const auto debut = std::chrono::steady_clock::now();
    const impression::Resultat r = impression::Imprimer("page\n", "txt", "essai");
    const auto duree = std::chrono::steady_clock::now() - debut;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erreur, "commande d'impression arretee apres 1 s : sleep");
    // The lower bound shows the delay was waited for, with 100 ms of tolerance; the upper one, far
    // below the 60 s of sleep, shows the command was cut short.
    EXPECT_GE(duree, std::chrono::milliseconds(900));
    EXPECT_LT(duree, std::chrono::seconds(10));
    // Nothing is left running (the child was waited for).
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(Impression, SettingsOutOfRangeKeepTheirDefaults) {
    EXPECT_EQ(KortalINI::delaiImpression(), 30);
    EXPECT_EQ(KortalINI::lignesPageImpression(), 66);
    EXPECT_EQ(KortalINI::colonnesPageImpression(), 80);
    EXPECT_EQ(KortalINI::commandeImpression(), "");
    EXPECT_EQ(impression::Destination(), Path("Impression/"));
    // Zero, a negative number and a word are refused alike, and the default comes back rather than
    // a clamped value.
    Reglages("DelaiMax=0\nLignesPage=-5\nColonnesPage=abc\n");
    EXPECT_EQ(KortalINI::delaiImpression(), 30);
    EXPECT_EQ(KortalINI::lignesPageImpression(), 66);
    EXPECT_EQ(KortalINI::colonnesPageImpression(), 80);
    Reglages("DelaiMax=5\nLignesPage=12\nColonnesPage=40\nCommande=lp -d atelier\n");
    EXPECT_EQ(KortalINI::delaiImpression(), 5);
    EXPECT_EQ(KortalINI::lignesPageImpression(), 12);
    EXPECT_EQ(KortalINI::colonnesPageImpression(), 40);
    EXPECT_EQ(impression::Destination(), "lp -d atelier");
}

TEST_F(Impression, GenericEngineBreaksPagesUnderTheHeaderBand) {
    Reglages("LignesPage=10\nColonnesPage=30\n");
    StringVector lignes;
    for (int i = 1; i <= 7; ++i)
        lignes.push_back("Ligne " + std::to_string(i));
    // This line wraps in two: 26 characters fit up to "longue", and adding "pour" would make 31,
    // one more than the page's 30 columns.
    lignes.push_back("Une ligne bien trop longue pour tenir sur une page");
    CGenericPrintEngine moteur(nullptr, "Garage", "Poste 1", "VF7ABC", "Client", lignes);
    EXPECT_EQ(moteur.GetHauteurMax(), 4); // 10 - 4 of header - 2 of foot
    EXPECT_EQ(moteur.GetLargeurMax(), 30);
    ASSERT_TRUE(moteur.Process()) << moteur.GetDerniereErreur();
    // Seven short lines and the wrapped one make nine; at four per page they spread as 4, 4 and 1.
    EXPECT_EQ(moteur.GetNumPage(), 3);
    const std::vector<std::string> fichiers = Spool();
    ASSERT_EQ(fichiers.size(), 1u);
    // The header texts are pushed to the edges: 6 letters, 17 blanks and 7 characters make 30. The
    // foot is centred, (30 - 6) / 2 giving 12 blanks. On the last page three empty rows fill the
    // body so that the foot stays on row 10.
    EXPECT_EQ(spytest::ReadFile(fichiers[0]), "Garage                 Poste 1\n"
                                              "VF7ABC                  Client\n"
                                              "------------------------------\n"
                                              "\n"
                                              "Ligne 1\n"
                                              "Ligne 2\n"
                                              "Ligne 3\n"
                                              "Ligne 4\n"
                                              "\n"
                                              "            Page 1\n"
                                              "\f"
                                              "Garage                 Poste 1\n"
                                              "VF7ABC                  Client\n"
                                              "------------------------------\n"
                                              "\n"
                                              "Ligne 5\n"
                                              "Ligne 6\n"
                                              "Ligne 7\n"
                                              "Une ligne bien trop longue\n"
                                              "\n"
                                              "            Page 2\n"
                                              "\f"
                                              "Garage                 Poste 1\n"
                                              "VF7ABC                  Client\n"
                                              "------------------------------\n"
                                              "\n"
                                              "pour tenir sur une page\n"
                                              "\n"
                                              "\n"
                                              "\n"
                                              "\n"
                                              "            Page 3\n");
}

TEST_F(Impression, WrapCutsAtBlanksOrInsideALongWord) {
    using V = std::vector<std::string>;
    EXPECT_EQ(CPrintEngine::Replier("", 10), V{""});
    EXPECT_EQ(CPrintEngine::Replier("court", 10), V{"court"});
    // "trois" would bring the first line to 13 characters and "quatre" the second to 12, so both
    // start a new line.
    EXPECT_EQ(CPrintEngine::Replier("un deux trois quatre", 10), (V{"un deux", "trois", "quatre"}));
    EXPECT_EQ(CPrintEngine::Replier("abcdefghijklmnopqrstuvwxy", 10),
              (V{"abcdefghij", "klmnopqrst", "uvwxy"}));
    EXPECT_EQ(CPrintEngine::Replier("exactement", 10), V{"exactement"});
    EXPECT_EQ(CPrintEngine::Replier("exactement dix", 10), (V{"exactement", "dix"}));
}

// Prints nothing itself.
class MoteurMuet : public CPrintEngine {
public:
    // Paint is left as inherited, so Process ends up with no page to send.
    MoteurMuet() : CPrintEngine(nullptr, "", "", "", "") {}
};

TEST_F(Impression, NothingDrawnIsAFailure) {
    MoteurMuet m;
    EXPECT_FALSE(m.Process());
    EXPECT_EQ(m.GetDerniereErreur(), "rien a imprimer");
    EXPECT_TRUE(log.Contains("CPrintEngine::Process : echec de l'impression de impression : "
                             "rien a imprimer"));
    EXPECT_TRUE(Spool().empty());
}

// Prints by its own means, as the HTML viewer's print job does.
class MoteurDirect : public CPrintEngine {
public:
    MoteurDirect() : CPrintEngine(nullptr, "", "", "", "") {}
    // Ignores the context it is given and drops the returned Resultat, so Process must learn the
    // outcome without a drawn page or a return value.
    void Paint(TPrintDC&) override { impression::Imprimer("<p>x</p>", "htm", "page"); }
};

TEST_F(Impression, APainterThatPrintsByItselfGivesTheOutcome) {
    MoteurDirect ok;
    EXPECT_TRUE(ok.Process()) << ok.GetDerniereErreur();
    // One file, not two: the unused context must not be spooled in addition.
    ASSERT_EQ(Spool().size(), 1u);
    EXPECT_EQ(spytest::ReadFile(Spool()[0]), "<p>x</p>");

    Reglages("Commande=false\n");
    MoteurDirect echec;
    EXPECT_FALSE(echec.Process());
    EXPECT_NE(echec.GetDerniereErreur().find("(code 1)"), std::string::npos);
}

TEST_F(Impression, SetUpAsksAndTheRetryLoopEnds) {
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    Reglages("Commande=/nonexistent/imprimante\n");
    StringVector lignes{"Nom : Martin"};
    CGenericPrintEngine moteur(nullptr, "Garage", "", "", "Client", lignes);
    // Yes to print, Yes again after the failure, then No.
    script->Touches("F1 Enter F2");
    // F1 accepts and the print fails, Enter accepts the retry and it fails again, then F2 refuses:
    // two failures counted, three keys used.
    int essais = 0;
    while (moteur.SetUp(1) && !moteur.Process())
        ++essais;
    EXPECT_EQ(essais, 2);
    EXPECT_EQ(script->EnAttente(), 0u);
    ASSERT_GE(script->Ecrans().size(), 2u) << script->Journal();
    EXPECT_EQ(script->Ecrans()[0], "== Notification (type 2)\n"
                                   "Header: Garage |  |  | Client\n"
                                   "  Print the document?\n"
                                   "  Destination: /nonexistent/imprimante\n"
                                   "Help: F1 to print, F2 to cancel\n"
                                   "Keys: F1 Yes | F2 No\n");
    EXPECT_NE(script->DernierEcran().find("  Printing failed.\n"
                                          "  Destination: /nonexistent/imprimante\n"
                                          "  \n"
                                          "  Print again?\n"),
              std::string::npos)
        << script->DernierEcran();
    EXPECT_TRUE(log.Contains("CPrintEngine::SetUp : impression refusee"));

    // The stream ending is a refusal too; mode 0 asks only after a failure.
    CGenericPrintEngine autre(nullptr, "", "", "", "", lignes);
    // The script has no keys left, so success here shows that nothing was asked: the failures of
    // moteur do not carry over to another engine.
    EXPECT_TRUE(autre.SetUp(0));
    EXPECT_FALSE(autre.Process());
    EXPECT_FALSE(autre.SetUp(0));
    EXPECT_FALSE(autre.SetUp(1));
}

} // namespace
