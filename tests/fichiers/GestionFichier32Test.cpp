/*
 * Runs the static file helpers on real files in the fixture's temporary directory, then checks the
 * language name tables, which need no file. A file case writes what it needs, calls a helper, and
 * judges it by its return value and by what is then on disk, so the steps inside a case build on
 * one another. The language cases turn names into ISO codes and back, and compare both directions
 * with what MiradoLangue gives for the same name.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "composants/TransTypeLang.h"
#include "fichiers/GestionFichier32.h"
#include "phrases/Langue.h"

namespace {

class GestionFichier32Test : public spytest::TempDirTest {};

TEST_F(GestionFichier32Test, RenameNeverReplaces) {
    spytest::WriteFile(Path("a.xml"), "A");
    spytest::WriteFile(Path("b.xml"), "B");
    // A target that exists gives 35 and keeps its "B". The source must survive the refusal too,
    // because the next step renames the same a.xml to c.xml.
    EXPECT_EQ(GestionFichier32::RennomerFichier(Path("a.xml"), Path("b.xml")), 35);
    EXPECT_EQ(spytest::ReadFile(Path("b.xml")), "B");
    EXPECT_EQ(GestionFichier32::RennomerFichier(Path("a.xml"), Path("c.xml")), 0);
    EXPECT_EQ(spytest::ReadFile(Path("c.xml")), "A");
    EXPECT_FALSE(spytest::FileExists(Path("a.xml")));
    // A missing source has to fail with something other than 35, so that a caller can tell it from
    // a target already in place.
    int code = GestionFichier32::RennomerFichier(Path("absent"), Path("d.xml"));
    EXPECT_NE(code, 0);
    EXPECT_NE(code, 35);
    // Backslashes are separators too.
    spytest::WriteFile(Path("sub/e.xml"), "E");
    EXPECT_EQ(GestionFichier32::RennomerFichier(Path("sub/e.xml"), Path("f.xml")), 0);
}

TEST_F(GestionFichier32Test, CopyDeleteAndNames) {
    // The source is 200003 bytes long and ends in "end", so a copy that stops part way shows up in
    // the comparison below.
    spytest::WriteFile(Path("src"), std::string(200000, 'x') + "end");
    spytest::WriteFile(Path("dst"), "old content that is longer than nothing");
    EXPECT_TRUE(GestionFichier32::CopierFichier(Path("src"), Path("dst")));
    EXPECT_EQ(spytest::ReadFile(Path("dst")), spytest::ReadFile(Path("src")));
    EXPECT_FALSE(GestionFichier32::CopierFichier(Path("absent"), Path("dst2")));
    // A copy that fails must not leave an empty target behind.
    EXPECT_FALSE(spytest::FileExists(Path("dst2")));
    EXPECT_TRUE(GestionFichier32::SupprimerFichier(Path("dst")));
    EXPECT_FALSE(GestionFichier32::SupprimerFichier(Path("dst")));
    spytest::WriteFile(Path("rep/x"), "1");
    // A directory that still holds a file is refused; once x is deleted the same call succeeds.
    EXPECT_FALSE(GestionFichier32::SupprimerRepertoire(Path("rep")));
    EXPECT_TRUE(GestionFichier32::SupprimerFichier(Path("rep/x")));
    EXPECT_TRUE(GestionFichier32::SupprimerRepertoire(Path("rep")));
    EXPECT_EQ(GestionFichier32::GetNomLong("C:/a/b.xml"), "C:/a/b.xml");
    EXPECT_EQ(GestionFichier32::GetNomCourt("dir/Long Name.xml"), "dir/Long Name.xml");
}

TEST_F(GestionFichier32Test, ListingsWithWildcards) {
    for (const char* f : {"20240101.pvn", "20240102.PVN", "readme", "a.txt", "sub1/x.pvn"})
        spytest::WriteFile(Path(f), "x");
    spytest::WriteFile(Path("sub2/y"), "y");
    using V = std::vector<std::string>;
    // "*.*" also takes readme, which has no dot. The directories sub1 and sub2 are left out, and
    // the names come back sorted and without their path.
    EXPECT_EQ(GestionFichier32::GetFileList(Path("*.*")),
              (V{"20240101.pvn", "20240102.PVN", "a.txt", "readme"}));
    EXPECT_EQ(GestionFichier32::GetFileList(Path("*.pvn")), (V{"20240101.pvn", "20240102.PVN"}));
    EXPECT_EQ(GestionFichier32::GetFileList(Path("2024010?.pvn")),
              (V{"20240101.pvn", "20240102.PVN"}));
    // The pattern must cover the whole name: 20240102.PVN has no 1 just before its extension, so
    // it drops out.
    EXPECT_EQ(GestionFichier32::GetFileList(Path("*1.pvn")), (V{"20240101.pvn"}));
    EXPECT_EQ(GestionFichier32::GetFileList(Path("readme")), (V{"readme"}));
    EXPECT_EQ(GestionFichier32::GetDirList(Path("*.*")), (V{"sub1", "sub2"}));
    EXPECT_EQ(GestionFichier32::GetDirList(Dir() + "sub*"), (V{"sub1", "sub2"}));
    EXPECT_EQ(GestionFichier32::GetFileList(Dir() + "sub1\\*.pvn"), (V{"x.pvn"}));
    EXPECT_TRUE(GestionFichier32::GetFileList(Path("absent/*.*")).empty());
    // A relative pattern lists the current directory.
    EXPECT_EQ(GestionFichier32::GetFileList("*.txt"), (V{"a.txt"}));

    // The edges of the matcher: "a?" fails on "abc" because the question mark takes one character
    // and leaves the c over; an empty name matches "*", while an empty pattern does not match
    // "abc".
    struct Cas {
        const char* nom;
        const char* motif;
        bool oui;
    } cas[] = {
        {"abc", "*", true},       {"abc", "a*c", true}, {"abc", "a?c", true},
        {"abc", "a?", false},     {"abc", "*.*", true}, {"a.b.c", "*.c", true},
        {"ABC.X", "abc.x", true}, {"ab", "a*b*", true}, {"ab", "*x*", false},
        {"aXbXc", "a*b*c", true}, {"", "*", true},      {"abc", "", false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(GestionFichier32::CorrespondAuMotif(c.nom, c.motif), c.oui)
            << c.nom << " ~ " << c.motif;
}

TEST(TransTypeLang, LanguageTable) {
    // Names and ISO codes are accepted in either case. "F" gives an empty code, so the start of a
    // known name is not enough.
    struct Cas {
        const char* nom;
        const char* iso;
    } cas[] = {
        {"FRANCAIS", "FR"}, {"francais", "FR"}, {"FR", "FR"},    {"fr", "FR"},
        {"ANGLAIS", "GB"},  {"GB", "GB"},       {"EN", "GB"},    {"ENGLISH", "GB"},
        {"ALLEMAND", "DE"}, {"", ""},           {"KLINGON", ""}, {"F", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TransTypeLang::GetIsoCodeFromDasmerName(c.nom), c.iso) << c.nom;
    EXPECT_EQ(TransTypeLang::GetOrvexCodeFromIsoCode("FR"), "FRANCAIS");
    EXPECT_EQ(TransTypeLang::GetOrvexCodeFromIsoCode("gb"), "ANGLAIS");
    EXPECT_EQ(TransTypeLang::GetOrvexCodeFromIsoCode("EN"), "ANGLAIS");
    EXPECT_EQ(TransTypeLang::GetOrvexCodeFromIsoCode("ZZ"), "");
    // Both directions agree.
    for (const char* iso : {"FR", "GB", "DE", "ES", "IT", "PT", "NL"})
        EXPECT_EQ(
            TransTypeLang::GetIsoCodeFromDasmerName(TransTypeLang::GetOrvexCodeFromIsoCode(iso)),
            iso);
}

TEST(TransTypeLang, AgreesWithTheSentenceLibraryOnEveryHostLanguage) {
    for (const char* nom :
         {"FRANCAIS",  "ANGLAIS",  "ALLEMAND", "ESPAGNOL", "ITALIEN",  "PORTUGAIS", "NEERLANDAIS",
          "POLONAIS",  "TCHEQUE",  "SUEDOIS",  "DANOIS",   "FINNOIS",  "NORVEGIEN", "GREC",
          "TURC",      "RUSSE",    "HONGROIS", "ROUMAIN",  "SLOVAQUE", "SLOVENE",   "CROATE",
          "BRESILIEN", "JAPONAIS", "CHINOIS",  "COREEN",   "ARABE",    "HEBREU"}) {
        const MiradoLangue langue = MiradoLangue::Trouver(nom);
        // Without this check, a name unknown to both tables would pass the next comparison as two
        // equal empty codes.
        ASSERT_FALSE(langue.GetCodeIso().empty()) << nom;
        EXPECT_EQ(TransTypeLang::GetIsoCodeFromDasmerName(nom), langue.GetCodeIso()) << nom;
        EXPECT_EQ(TransTypeLang::GetOrvexCodeFromIsoCode(langue.GetCodeIso()), nom);
    }
}

} // namespace
