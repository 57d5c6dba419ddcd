/*
 * Checks how a phrase number and a dictionary name become display text: choice of language,
 * fallback to another one, placeholder for a missing phrase, and conversion from the file's
 * encoding to Windows-1252. The current language and the dictionary directory are global state
 * that every lookup reads, so a test sets them before it asks for a phrase. Several tests count on
 * French being current when they start. Above the lookups, CSentenceExpander joins phrases into
 * sentences and StrBidi searches text that may hold direction marks.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "os/Errors.h"
#include "phrases/DicoMap.h"
#include "phrases/Dictionnaire.h"
#include "phrases/Dictionnaires.h"
#include "phrases/Langue.h"
#include "phrases/SentenceExpander.h"
#include "phrases/StrBidi.h"

namespace {

using spytest::TempDirTest;

class Phrases : public TempDirTest {};

TEST_F(Phrases, FrenchByDefaultThenTheLanguageTheHostSets) {
    const MiradoLangue* l = SM_GlobalExternalData::gObj()->GetLangueCourante();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetCodeIso(), "FR");
    EXPECT_EQ(l->GetCodeLangue(), "FRANCAIS");
    EXPECT_EQ(GetDicoMapPhrase(3180, "VELZEN"), "Oui");
    EXPECT_EQ(CThesauRes(2105, "VELZEN").GetText(), "Veuillez patienter...");
    // Held as Windows-1252 in memory.
    EXPECT_EQ(GetDicoMapPhrase(5038, "velzen"), "R\xE9sultat");

    EXPECT_TRUE(SM_GlobalExternalData::gObj()->SetLangueCourante("GB"));
    EXPECT_EQ(SM_GlobalExternalData::gObj()->GetLangueCourante()->GetCodeLangue(), "ANGLAIS");
    EXPECT_EQ(GetDicoMapPhrase(3180, "VELZEN"), "Yes");
    EXPECT_EQ(GetDicoMapPhrase(54122, "THESAU"), "Mileage");
    // A language can be given by its ISO code or by its name, in either case: "GB" above,
    // "francais" here.
    EXPECT_TRUE(SM_GlobalExternalData::gObj()->SetLangueCourante("francais"));
    EXPECT_EQ(GetDicoMapPhrase(54122, "THESAU"), "Kilom\xE9trage");
    EXPECT_TRUE(log.Lines().size() >= 2);
}

TEST_F(Phrases, MissingPhraseShowsPlaceholderAndIsLogged) {
    // A number the dictionary lacks, an unknown dictionary, a negative number and a name with a
    // path in it. The placeholder repeats the dictionary and the number as they were asked for.
    struct Case {
        int numero;
        const char* dico;
        const char* attendu;
    } cases[] = {
        {99999, "VELZEN", "[VELZEN:99999]"},
        {1, "NOSUCH", "[NOSUCH:1]"},
        {-1, "VELZEN", "[VELZEN:-1]"},
        {1, "../VELZEN", "[../VELZEN:1]"},
    };
    for (const Case& c : cases) {
        // Cleared at each turn so that every case has to log its own line.
        log.Clear();
        EXPECT_EQ(GetDicoMapPhrase(c.numero, c.dico), c.attendu);
        EXPECT_TRUE(log.Contains("GetDicoMapPhrase : phrase absente")) << log.Text();
    }
    EXPECT_EQ(CThesauRes(77777, "THESAU").GetText(), "[THESAU:77777]");
    EXPECT_TRUE(log.Contains("CThesauRes::GetText : phrase absente THESAU 77777 langue FR"));
}

TEST_F(Phrases, UnknownOrClearedLanguage) {
    SM_GlobalExternalData* g = SM_GlobalExternalData::gObj();
    // A language without dictionaries reads the English ones.
    EXPECT_FALSE(g->SetLangueCourante("KLINGON"));
    EXPECT_EQ(GetDicoMapPhrase(3180, "VELZEN"), "Yes");
    // Dutch is a known language, so the call succeeds, but it has no dictionary here. Phrase 3181
    // tells the fallback apart: "No" is English, where French has "Non".
    EXPECT_TRUE(g->SetLangueCourante("NEERLANDAIS"));
    EXPECT_EQ(g->GetLangueCourante()->GetCodeIso(), "NL");
    EXPECT_EQ(GetDicoMapPhrase(3181, "VELZEN"), "No");
    EXPECT_EQ(GetDicoMapPhrase(99999, "VELZEN"), "[VELZEN:99999]");
    EXPECT_TRUE(g->SetLangueCourante(""));
    // With no language set the pointer is null, so callers have to test it before use.
    EXPECT_EQ(g->GetLangueCourante(), nullptr);
    // Without a current language the French dictionaries answer.
    EXPECT_EQ(GetDicoMapPhrase(3181, "VELZEN"), "Non");
}

TEST_F(Phrases, ReadingDirectionFollowsTheLanguage) {
    SM_GlobalExternalData* g = SM_GlobalExternalData::gObj();
    EXPECT_FALSE(g->IsDroiteAGauche());
    EXPECT_EQ(g->GetAlignement(), SM_ALIGN_GAUCHE);
    g->SetLangueCourante("AR");
    EXPECT_TRUE(g->IsDroiteAGauche());
    // Tested as a bit, since the value may carry other flags besides the right alignment.
    EXPECT_NE(g->GetAlignement() & SM_ALIGN_DROITE, 0u);
    // Direction marks do not break a match.
    EXPECT_EQ(StrBidi::Find_bidi("ab\xFE*cd", "b*"), 1u);
    g->SetLangueCourante("FR");
    EXPECT_EQ(StrBidi::Find_bidi("ab*cd*", "*"), 2u);
    // The search starts at 3 and the result counts from the start of the string: the second star
    // is at 5.
    EXPECT_EQ(StrBidi::Find_bidi("ab*cd*", "*", 3), 5u);
    EXPECT_EQ(StrBidi::Find_bidi("abcd", "*"), std::string::npos);
    // An empty pattern is never found, unlike with std::string::find, which would return 0.
    EXPECT_EQ(StrBidi::Find_bidi("abcd", ""), std::string::npos);
}

TEST_F(Phrases, DictionaryLibrarySentences) {
    EXPECT_EQ(GetSentence("D", 1), "Calculateur moteur");
    EXPECT_EQ(GetSentence('S', 2), "Court-circuit \xE0 la masse");
    EXPECT_EQ(GetSentenceV2("100"), "Berline");
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    // The leading zero does not matter: "0100" finds the English text of the entry that "100" gave
    // in French.
    EXPECT_EQ(GetSentenceV2("0100"), "Saloon");
    EXPECT_EQ(GetSentence("D", 4242), "[VELTD:4242]");
    // A key that is not a number gets a placeholder too. The placeholders also show which
    // dictionary each function reads: VELTD for "D", VELTA for GetSentenceV2.
    EXPECT_EQ(GetSentenceV2("nope"), "[VELTA:nope]");
}

TEST_F(Phrases, SentenceExpanderBuildsDisplayText) {
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    CSentenceExpander e;
    // Format 2 puts a space between the pieces; format 1, at the end of this test, joins them as
    // they are.
    e.setTextFormat(2);
    e.concatCodeAndSymbol(23395, ":");
    e.concatFreeText("Trace 12");
    EXPECT_EQ(e.getText(), "Do you want to delete the trace: Trace 12");
    SM_GlobalExternalData::gObj()->SetLangueCourante("FR");
    CSentenceExpander fr(2);
    fr.concatCodeAndSymbol(23395, ":");
    fr.concatFreeText("Trace 12");
    // French typography wants a space before the colon, so the same calls give "trace :" here and
    // "trace:" in English.
    EXPECT_EQ(fr.getText(), "Voulez-vous supprimer la trace : Trace 12");
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");

    CSentenceExpander m(2);
    m.concatCode(35849);
    m.concatLineBreak();
    m.concatCode(35850);
    // The line break takes the place of the space: there is none on either side of it.
    EXPECT_EQ(m.getText(), "This report cannot be shown.\nThe file may be damaged.");

    CSentenceExpander brut(1);
    brut.concatFreeText("a");
    brut.concatFreeText("b");
    EXPECT_EQ(brut.getText(), "ab");
}

TEST_F(Phrases, OwnDictionaryDirectoryAndFileFormat) {
    // Each line tries one rule of the format: byte order mark and comment, blank line, padded
    // number with an escape and a CRLF ending, line without a colon, empty text, UTF-8, and a byte
    // that is not valid UTF-8.
    spytest::WriteFile(Path("d/FR/TEST.txt"),
                       "\xEF\xBB\xBF# comment\n\n  007 :  sept \\n lignes \r\n"
                       "bad line\n12:\n13: caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\n"
                       "14: raw \xE9\n");
    dictionnaires::SetRepertoire(Path("d"));
    // 007 is read as 7. One space after the colon is dropped and the second is kept, the blanks at
    // the end go, and the two characters \n become a line break.
    EXPECT_EQ(GetDicoMapPhrase(7, "TEST"), " sept \n lignes");
    // An empty text counts as a missing phrase.
    EXPECT_EQ(GetDicoMapPhrase(12, "TEST"), "[TEST:12]");
    // The accented e and the euro sign become the bytes E9 and 80; the Chinese character has no
    // place in Windows-1252 and becomes a question mark.
    EXPECT_EQ(GetDicoMapPhrase(13, "TEST"), "caf\xE9 \x80 ?");
    // A byte that does not form valid UTF-8 is kept as it is, as if already in Windows-1252.
    EXPECT_EQ(GetDicoMapPhrase(14, "TEST"), "raw \xE9");
    // The count includes the comment and the blank line.
    EXPECT_TRUE(log.Contains("ligne 4 illisible"));
    // The shipped dictionaries are not in that directory.
    EXPECT_EQ(GetDicoMapPhrase(3180, "VELZEN"), "[VELZEN:3180]");
    dictionnaires::SetRepertoire("");
    EXPECT_EQ(GetDicoMapPhrase(3180, "VELZEN"), "Oui");
}

// A dictionary is read through the file table; one that is there but
// cannot be read is logged with the cause, apart from a missing one.
TEST_F(Phrases, AnUnreadableDictionaryIsLoggedWithItsCause) {
    spytest::WriteFile(Path("d/FR/TEST.txt"), "7: sept\n");
    dictionnaires::SetRepertoire(Path("d"));
    {
        os::FaultInjectionFileOps pannes;
        pannes.FailOpen(1, ERROR_ACCESS_DENIED, true);
        // The failing file table is in place only inside this block; the lookup after it opens the
        // file normally.
        os::ScopedFileOps installe(pannes);
        EXPECT_EQ(GetDicoMapPhrase(7, "TEST"), "[TEST:7]");
    }
    // Error 5 is ERROR_ACCESS_DENIED.
    EXPECT_TRUE(log.Contains("Dictionnaire::Charger : lecture impossible " + Path("d/FR/TEST.txt") +
                             " erreur 5"))
        << log.Text();
    // Setting the directory again forgets the failed read, so the next lookup opens the file once
    // more.
    dictionnaires::SetRepertoire(Path("d"));
    EXPECT_EQ(GetDicoMapPhrase(7, "TEST"), "sept");
    EXPECT_FALSE(log.Contains("fichier introuvable " + Path("d/FR/TEST.txt")));
}

TEST_F(Phrases, BaseDirectoryDictionariesComeFirst) {
    // Written before the first English lookup, so that the file is there when the dictionary is
    // loaded.
    spytest::WriteFile(Path("dico/GB/VELZEN.txt"), "3180: Aye\n");
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    EXPECT_EQ(GetDicoMapPhrase(3180, "VELZEN"), "Aye");
}

// The languages offered are those whose main dictionary is where the
// dictionaries are read: the shipped ones, or the base directory's alone.
TEST_F(Phrases, TheLanguagesAvailableAreThoseWithAMainDictionary) {
    EXPECT_EQ(SM_GlobalExternalData::LanguesDisponibles(), (std::vector<std::string>{"FR", "GB"}));
    spytest::WriteFile(Path("dico/DE/VELZEN.txt"), "3180: Ja\n");
    spytest::WriteFile(Path("dico/IT/THESAU.txt"), "1: Si\n"); // no main dictionary
    dictionnaires::SetRepertoire("");                          // forgets the files read so far
    EXPECT_EQ(SM_GlobalExternalData::LanguesDisponibles(), (std::vector<std::string>{"DE"}));
}

// Every phrase the library names has a text in French and in English.
TEST_F(Phrases, EveryNamedPhraseExistsInBothLanguages) {
    // A phrase that the library starts to use has to be added here by hand to be covered.
    const std::pair<const char*, std::vector<int>> named[] = {
        {"VELZEN",
         {0, 346, 419, 2105, 2928, 3180, 3181, 3433, 3777, 3899, 4945, 4980, 4986, 4987, 4988, 4991,
          5034, 5035, 5036, 5038, 5039, 5069, 5097, 5100, 5102, 5104, 5105, 5106, 5363, 8374, 21952,
          23391, 23392, 23394, 23395, 23720, 30452, 30453, 35499, 35512, 35832, 35844, 35845, 35846,
          35847, 35848, 35849, 35850, 36929, 38118, 40401,
          // countries
          11486, 11492, 18467, 35860, 11487, 16148, 13192, 16078, 16149, 35861, 35862, 11488, 16150,
          11485, 21680, 16151, 16152, 35863, 35864, 16153, 11493, 35865, 3690, 11489, 16155, 35866,
          11490, 16156, 11491, 35867, 16157, 16158, 35868, 16079, 16159, 16160, 5073, 35869, 35870,
          35871, 38124, 38125, 38126, 38127, 38128, 18461, 38129, 38130, 38131, 38132, 38133, 38134,
          38598, 11036, 38599}},
        {"THESAU", {1870, 54122, 66206}},
    };
    for (const char* iso : {"FR", "GB"}) {
        for (const auto& [dico, numeros] : named) {
            for (int n : numeros) {
                std::string t;
                // Asks Chercher rather than GetDicoMapPhrase, whose placeholder is never empty and
                // would hide a missing phrase.
                EXPECT_TRUE(dictionnaires::Chercher(iso, dico, std::to_string(n), t) && !t.empty())
                    << iso << " " << dico << " " << n;
            }
        }
    }
    std::string fr, gb;
    ASSERT_TRUE(dictionnaires::Chercher("FR", "VELZEN", "21680", fr));
    ASSERT_TRUE(dictionnaires::Chercher("GB", "VELZEN", "21680", gb));
    EXPECT_EQ(fr, "Royaume-Uni");
    EXPECT_EQ(gb, "United Kingdom");
}

} // namespace
