/*
 * Checks how HTML is laid out as lines of text and how the control that holds the page shows,
 * scrolls and prints it. The rendering tests pass markup and a width straight to RendreTexte; the
 * others write a page into a temporary directory and load it through the control. To show a page
 * they call chargerControle, ouvrirFichier and afficherControle in that order, queue keys in the
 * shared script, then let Boucle pump messages while the script records the screens. Pages go in
 * as UTF-8 and the text comes out as Windows-1252, one byte per character, so string sizes are
 * also column counts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "composants/ChargeurHTML.h"
#include "ecran/Script.h"
#include "ihmbase/Key.h"
#include "os/WinMessages.h"
#include "phrases/Langue.h"

namespace {

using Lignes = std::vector<std::string>;

// The bar before each newline makes trailing blanks visible in a failure message. It also keeps an
// empty result apart from a single empty line: {} gives "" while {""} gives "|\n".
std::string Joindre(const Lignes& p_lignes) {
    std::string t;
    for (const std::string& l : p_lignes)
        t += l + "|\n";
    return t;
}

// Each case is a fragment, a width and the exact lines expected, so a change of spacing in the
// renderer shows up here first. In the table that is too wide, the first column takes 6 columns
// and the gap 2, which leaves 22 of the 30 for the second: "Le capteur de pression" is exactly 22
// long and fills it, and the rest wraps below, indented by 8.
TEST(ChargeurHTMLRendu, SnippetsAsText) {
    // Blocks are parted by one empty line, with none before the first or after the last. Accented
    // letters are written as hex escapes, and a following letter that is itself a hex digit is
    // escaped too (\x62 for b), because a hex escape in C++ swallows every hex digit after it.
    struct Cas {
        const char* nom;
        std::string html;
        // Width in columns. The preformatted case uses 12, so its 20 characters are cut after
        // "0123456789ab" without looking for a blank, and its tab advances to column 8.
        int largeur;
        Lignes attendu;
    } cas[] = {
        {"headings and paragraphs",
         "<h1>Diagnostic</h1><p>Premier paragraphe.</p><h2>Calculateurs</h2><p>Second.</p>"
         "<h3>Moteur</h3><p>Fin.</p>",
         40,
         {"Diagnostic", "==========", "", "Premier paragraphe.", "", "Calculateurs", "------------",
          "", "Second.", "", "Moteur", "", "Fin."}},
        {"blanks collapse, inline elements flow",
         "<p>  Un \n\t <b>deux</b>   <i>trois</i><span>quatre</span> </p>",
         40,
         {"Un deux troisquatre"}},
        {"paragraph wrapped at the width",
         "<p>Le calculateur moteur ne repond plus apres la mise du contact.</p>",
         20,
         {"Le calculateur", "moteur ne repond", "plus apres la mise", "du contact."}},
        {"line breaks",
         "<p>Ligne un<br>Ligne deux<br/><br>apres</p>",
         40,
         {"Ligne un", "Ligne deux", "", "apres"}},
        {"bulleted list",
         "<p>Avant</p><ul><li>Un</li><li> Deux </li></ul><p>Apres</p>",
         40,
         {"Avant", "", "  - Un", "  - Deux", "", "Apres"}},
        {"numbered list with its start",
         "<ol start=\"3\"><li>Trois</li><li>Quatre</li></ol>",
         40,
         {"  3. Trois", "  4. Quatre"}},
        {"nested lists and a wrapped item",
         "<ul><li>Moteur<ul><li>Injection</li><li>Allumage</li></ul></li>"
         "<li>Une entree assez longue pour passer a la ligne</li></ul>",
         30,
         {"  - Moteur", "    - Injection", "    - Allumage", "  - Une entree assez longue",
          "    pour passer a la ligne"}},
        {"table with a header row",
         "<table><tr><th>Code</th><th>Libell&eacute;</th></tr>"
         "<tr><td>P0100</td><td>D\xC3\xA9\x62itm\xC3\xA8tre</td></tr>"
         "<tr><td>U1000</td><td>CAN</td></tr></table>",
         40,
         {"Code   Libell\xE9", "-----  ----------", "P0100  D\xE9\x62itm\xE8tre", "U1000  CAN"}},
        {"table head and body, empty cell, caption",
         "<table><caption>Mesures</caption><thead><tr><td>Nom</td><td>Valeur</td>"
         "<td>Unite</td></tr></thead><tbody><tr><td>Regime</td><td>850</td><td>tr/min</td></tr>"
         "<tr><td>Batterie</td><td></td><td>V</td></tr></tbody></table>",
         40,
         {"Mesures", "Nom       Valeur  Unite", "--------  ------  ------",
          "Regime    850     tr/min", "Batterie          V"}},
        {"table too wide: cells wrap in their columns",
         "<table><tr><td>Defaut</td><td>Le capteur de pression de suralimentation donne une "
         "valeur hors plage</td></tr></table>",
         30,
         {"Defaut  Le capteur de pression", "        de suralimentation",
          "        donne une valeur hors", "        plage"}},
        {"spanning cell",
         "<table><tr><td colspan=\"2\">Calculateur injection</td></tr>"
         "<tr><td>Ref</td><td>96</td></tr></table>",
         40,
         {"Calculateur injection", "Ref  96"}},
        {"head, scripts and styles left out",
         "<html><head><title>Titre</title><style>p{color:red}</style></head>"
         "<body><script>alert(1)</script><p>Visible</p><noscript>aussi</noscript></body></html>",
         40,
         {"Visible", "", "aussi"}},
        {"preformatted text kept, cut at the width",
         "<pre>\n  a  b\n\tc\n0123456789abcdefghij</pre><p>x</p>",
         12,
         {"  a  b", "        c", "0123456789ab", "cdefghij", "", "x"}},
        {"entities and characters outside the code page",
         "<p>&lt;&amp;&gt; caf&eacute; \xE2\x82\xAC \xE4\xB8\xAD&nbsp;!</p>",
         40,
         {"<&> caf\xE9 \x80 ?\xA0!"}},
        {"rule, image, definitions, quote",
         "<p>a</p><hr><img src=\"x.png\" alt=\"Logo\"><dl><dt>VIN</dt><dd>VF7ABC</dd></dl>"
         "<blockquote>cite</blockquote>",
         20,
         {"a", "", "--------------------", "[Logo]", "", "VIN", "    VF7ABC", "", "    cite"}},
        {"not HTML at all", "texte brut", 40, {"texte brut"}},
        {"nothing", "", 40, {}},
    };
    for (const Cas& c : cas) {
        // Joined strings are compared instead of vectors so that a failure prints both layouts
        // line by line; the case name tells which entry failed, and the loop goes on with the
        // next.
        EXPECT_EQ(Joindre(ChargeurHTML::RendreTexte(c.html, c.largeur)), Joindre(c.attendu))
            << c.nom;
    }
}

// Looks only at the width and not at the layout, using content that cannot fit by wrapping at
// blanks: the middle cell is one word of 35 letters, and the paragraph and the preformatted block
// are unbroken runs of 200 and 90 characters. The renderer has to cut inside words to pass.
TEST(ChargeurHTMLRendu, EveryLineFitsTheWidth) {
    std::string html = "<h1>Trace</h1><table>";
    for (int i = 0; i < 30; ++i)
        html += "<tr><td>Ligne " + std::to_string(i) +
                "</td><td>unmotbeaucouptroplongpourunecolonne</td><td>x y z</td></tr>";
    html += "</table><p>" + std::string(200, 'a') + "</p><pre>" + std::string(90, 'p') + "</pre>";
    // Lists and quotes nested deeper than the width.
    for (int i = 0; i < 12; ++i)
        html += "<ul><li>niveau " + std::to_string(i) + "<blockquote>";
    // The lists and quotes stay open on purpose, so the renderer also has to cope with markup that
    // ends early. With the steps seen in the cases above, 2 columns for a list and 4 for a quote,
    // twelve levels ask for about 72 columns of indent, more than three of the four widths have in
    // all.
    html += "un texte au fond des listes";
    for (int largeur : {10, 20, 37, 80}) {
        // The limit is inclusive: a line may fill the width exactly, as the rule of 20 dashes does
        // in the first test.
        for (const std::string& l : ChargeurHTML::RendreTexte(html, largeur))
            EXPECT_LE(static_cast<int>(l.size()), largeur) << largeur << ": " << l;
    }
}

class Chargeur : public spytest::TempDirTest {
protected:
    // An override replaces the base set-up, so it has to be called by hand or the test would run
    // without its temporary directory.
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        script = &ecran::UtiliserScript();
    }
    // Runs the control's loop until F7, F8 or F9 (or the end of the keys);
    // returns the key.
    static int Boucle(ChargeurHTML& p_chargeur) {
        MSG msg;
        // GetMessageA gives 0 at the end of the message stream and -1 on an error. Testing for
        // more than 0 stops on both, so a test with too few keys ends instead of looping.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            // The key is known only after DispatchMessageA has handed the message to the control,
            // so it is read after each dispatch. Scrolling keys fall through and the loop goes on.
            const int k = p_chargeur.GetKey();
            if (k == Key::F7 || k == Key::F8 || k == Key::F9)
                return k;
        }
        // Reached only when the stream ended without a closing key, so a test expecting F7 or F9
        // fails here instead of hanging.
        return Key::NONE;
    }
    // Borrowed from the ecran layer and not deleted here; null until SetUp has run.
    ecran::Script* script = nullptr;
};

TEST_F(Chargeur, ShowsThePageWithItsHeaderHelpAndKeys) {
    // The expected labels, such as "F7 Back" and "-- Lines", are the English ones, so the language
    // is set before the control is built.
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    spytest::WriteFile(Path("page.htm"),
                       "<html><body><h1>Trace</h1><p>Moteur : 2 d\xC3\xA9\x66\x61uts</p>"
                       "</body></html>");
    ChargeurHTML c(nullptr);
    c.fixerTextesFenetresHautes("Garage", "Poste 1", "VF7ABC", "Diagnostic");
    c.fixerAide("Use the function keys to go on");
    ASSERT_TRUE(c.chargerControle());
    ASSERT_TRUE(c.ouvrirFichier(Path("page.htm")));
    c.afficherControle();
    // Keys are queued before the loop starts, since nothing else can supply them once Boucle is
    // pumping messages.
    script->Touches("F9");
    EXPECT_EQ(Boucle(c), Key::F9);
    // The body is indented by two blanks, and the empty line between heading and paragraph keeps
    // that margin. The literal is split after \xE9 because the "fa" that follows would otherwise
    // be read as part of the escape.
    EXPECT_EQ(script->DernierEcran(), "== ChargeurHTML\n"
                                      "Header: Garage | Poste 1 | VF7ABC | Diagnostic\n"
                                      "  Trace\n"
                                      "  =====\n"
                                      "  \n"
                                      "  Moteur : 2 d\xE9"
                                      "fauts\n"
                                      "Help: Use the function keys to go on\n"
                                      "Keys: F7 Back | F8 Print | F9 Leave\n");
}

// With 20 lines and 4 visible, the first line shown can run from 0 to 16. The keys move it 0, 1,
// 2, then 6 (a page is 4), 16 at the end, 16 again, 12, 11, 0 and 0 again, which makes eight
// different screens.
TEST_F(Chargeur, ScrollsWithArrowsAndPageKeys) {
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    std::string html = "<pre>";
    for (int i = 1; i <= 20; ++i)
        html += "ligne " + std::to_string(i) + "\n";
    // The last newline before the closing tag must not count as a line of its own, otherwise the
    // total would read 21.
    spytest::WriteFile(Path("page.htm"), html + "</pre>");
    script->FixerCorps(5, 40); // four lines of page and the position
    ChargeurHTML c(nullptr);
    ASSERT_TRUE(c.chargerControle());
    ASSERT_TRUE(c.ouvrirFichier(Path("page.htm")));
    c.afficherControle();
    script->Touches("Down Down PageDown End Down PageUp Up Home Up F7");
    EXPECT_EQ(Boucle(c), Key::F7);
    // The first line shown after each key, and where the position says it is.
    std::vector<std::string> vus;
    for (const std::string& e : script->Ecrans()) {
        const std::size_t p = e.find("  ligne ");
        const std::size_t q = e.find("-- Lines ");
        // Both marks must be found before the text is cut out, because arithmetic on npos would
        // give meaningless positions.
        ASSERT_NE(p, std::string::npos) << e;
        ASSERT_NE(q, std::string::npos) << e;
        // Skips the margin of 2 and the 9 characters of "-- Lines ", which leaves for example
        // "ligne 7 7-10 / 20".
        vus.push_back(e.substr(p + 2, e.find('\n', p) - p - 2) + " " +
                      e.substr(q + 9, e.find(" --", q) - q - 9));
    }
    // Repeated screens (Down at the end, Up at the top) are recorded once.
    EXPECT_EQ(vus, (std::vector<std::string>{"ligne 1 1-4 / 20", "ligne 2 2-5 / 20",
                                             "ligne 3 3-6 / 20", "ligne 7 7-10 / 20",
                                             "ligne 17 17-20 / 20", "ligne 13 13-16 / 20",
                                             "ligne 12 12-15 / 20", "ligne 1 1-4 / 20"}))
        << script->Journal();
    // The index counts from 0 while the position on the screen counts from 1.
    EXPECT_EQ(c.GetPremiereLigne(), 0);
}

// Three lines fit in a body of five, so the position line is left out and there is nowhere to
// scroll. PageDown and End therefore leave the same screen, recorded once.
TEST_F(Chargeur, AShortPageHasNoPosition) {
    spytest::WriteFile(Path("page.htm"), "<p>Un</p><p>Deux</p>");
    script->FixerCorps(5, 40);
    ChargeurHTML c(nullptr);
    ASSERT_TRUE(c.chargerControle());
    ASSERT_TRUE(c.ouvrirFichier(Path("page.htm")));
    c.afficherControle();
    script->Touches("PageDown End F9");
    EXPECT_EQ(Boucle(c), Key::F9);
    ASSERT_EQ(script->Ecrans().size(), 1u) << script->Journal();
    // "Help" directly after "Deux" proves that no position line stands between the page and the
    // help.
    EXPECT_NE(script->Ecrans()[0].find("  Un\n  \n  Deux\nHelp"), std::string::npos)
        << script->Ecrans()[0];
}

// A good page is opened first, so the test also shows that a failed opening drops the former page
// instead of leaving it on display under the wrong name.
TEST_F(Chargeur, AFileThatCannotBeReadLeavesAnEmptyPage) {
    spytest::WriteFile(Path("page.htm"), "<p>avant</p>");
    ChargeurHTML c(nullptr);
    ASSERT_TRUE(c.chargerControle());
    ASSERT_TRUE(c.ouvrirFichier(Path("page.htm")));
    EXPECT_FALSE(c.ouvrirFichier(Path("absent.htm")));
    EXPECT_FALSE(c.ouvrirFichier(""));
    EXPECT_TRUE(
        log.Contains("ChargeurHTML::ouvrirFichier : fichier illisible " + Path("absent.htm")));
    EXPECT_TRUE(c.GetTexte().empty());
    EXPECT_EQ(c.GetFichier(), "");
    // With no page held there is nothing to print, and the refusal is logged rather than producing
    // an empty document.
    EXPECT_FALSE(c.imprimerControle());
    EXPECT_TRUE(log.Contains("ChargeurHTML::imprimerControle : aucune page a imprimer"));
}

TEST_F(Chargeur, PrintsTheHtmlFileAsItIs) {
    const std::string page = "<html><body><h1>R\xC3\xA9sultat</h1></body></html>";
    spytest::WriteFile(Path("result.htm"), page);
    ChargeurHTML c(nullptr);
    ASSERT_TRUE(c.chargerControle());
    ASSERT_TRUE(c.ouvrirFichier(Path("result.htm")));
    // The page is kept: the file may go while it is shown.
    std::filesystem::remove(Path("result.htm"));
    ASSERT_TRUE(c.imprimerControle());
    std::vector<std::string> spool;
    // The printed copy lands in the Impression directory under the temporary one. Its name starts
    // with a part that may vary, so only the 11 characters of "-result.htm" are compared.
    for (const auto& e : std::filesystem::directory_iterator(Path("Impression")))
        spool.push_back(e.path().filename().string());
    ASSERT_EQ(spool.size(), 1u);
    EXPECT_EQ(spool[0].substr(spool[0].size() - 11), "-result.htm");
    // What is printed is the source HTML byte for byte, still in UTF-8, and not the text rendered
    // for the screen.
    EXPECT_EQ(spytest::ReadFile(Path("Impression/" + spool[0])), page);

    // The command "false" does nothing but exit with a failure. The same control picks it up, so
    // the print settings are read at printing time and not when the page is opened.
    spytest::WriteFile(Path("Kortal.ini"), "[IMPRESSION]\nCommande=false\n");
    EXPECT_FALSE(c.imprimerControle());
    EXPECT_TRUE(log.Contains("ChargeurHTML::imprimerControle : echec de l'impression de " +
                             Path("result.htm") + " : la commande d'impression a echoue"));
}

} // namespace
