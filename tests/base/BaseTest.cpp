/*
 * Exercises a small SQL layer from the bottom up: text helpers for statements, an in-memory result
 * table with a cursor, and query objects that work on the database file SpyOrvex.db. The first
 * query on a missing database fills it from a shipped table, and later query objects find it
 * there. Each query replaces the result table held by its object, so a failed one must leave that
 * table empty. The database cases run in the fixture's temporary directory and also check the
 * captured log.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "base/InterrogationTable.h"
#include "base/InterrogationTableFamCode.h"
#include "base/SqlQuery.h"
#include "os/Errors.h"

namespace {

class BaseTest : public spytest::TempDirTest {};

TEST(SqlQueryTest, RemplacerReplacesEveryMarkerOnce) {
    struct Cas {
        const char* texte;
        const char* marqueur;
        const char* valeur;
        const char* attendu;
    };
    // The third row inserts text that holds the marker twice, so a search restarted at the
    // insertion would never end. The empty marker needs its own row because std::string::find
    // matches an empty text at every position.
    const Cas cas[] = {
        {"SELECT * FROM [T] WHERE a = [T]", "[T]", "x", "SELECT * FROM x WHERE a = x"},
        {"no marker here", "[T]", "x", "no marker here"},
        {"[T]", "[T]", "[T][T]", "[T][T]"}, // the inserted text is not searched again
        {"abc", "", "x", "abc"},
        {"", "[T]", "x", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(SqlQuery::remplacer(c.texte, c.marqueur, c.valeur), c.attendu) << c.texte;
}

TEST(SqlQueryTest, IdentifiantQuotesAndDoublesInnerQuotes) {
    EXPECT_EQ(SqlQuery::identifiant("famcode"), "\"famcode\"");
    // An inner quote would end the quoted name early, so it is doubled: a"b becomes "a""b".
    EXPECT_EQ(SqlQuery::identifiant("a\"b"), "\"a\"\"b\"");
}

TEST(CTable48FTest, CursorAndColumnsWithoutRegardToCase) {
    CTable_48F t({"Nom", "Phrase"}, {{"A", "1"}, {"B", "2"}});
    EXPECT_EQ(t.GetRecordCount(), 2);
    ASSERT_TRUE(t.MoveFirst());
    EXPECT_EQ(t.contenuColonne("PHRASE"), "1");
    EXPECT_EQ(t.contenuColonne("nom"), "A");
    // An unknown column reads as empty text, exactly like an empty cell, so a caller cannot tell
    // the two apart by the value.
    EXPECT_EQ(t.contenuColonne("absent"), "");
    EXPECT_TRUE(t.MoveNext());
    EXPECT_EQ(t.contenuColonne("Phrase"), "2");
    // Although it returns false, this call moves the cursor past row B: columns then read empty
    // until MoveLast puts it back on a row.
    EXPECT_FALSE(t.MoveNext());
    EXPECT_TRUE(t.IsEOF());
    EXPECT_EQ(t.contenuColonne("Phrase"), "");
    EXPECT_TRUE(t.MoveLast());
    EXPECT_EQ(t.contenuColonne("Nom"), "B");

    CTable_48F vide;
    EXPECT_FALSE(vide.MoveFirst());
    EXPECT_TRUE(vide.IsEOF());
    EXPECT_EQ(vide.contenuColonne("Nom"), "");
}

TEST_F(BaseTest, FirstUseCreatesTheDatabaseFromTheShippedTableOnce) {
    ASSERT_FALSE(spytest::FileExists(Path("SpyOrvex.db")));
    // Each pass uses a new object. The first must create the database and the second must find it:
    // 14 rows both times rule out a double load, and the single log line rules out a second
    // creation.
    for (int passe = 0; passe < 2; ++passe) {
        InterrogationTable t("famcode");
        ASSERT_TRUE(t.executeRequete("SELECT count(*) AS n FROM famcode"));
        ASSERT_EQ(t.table().GetRecordCount(), 1);
        EXPECT_EQ(t.contenuColonne("n"), "14") << "pass " << passe;
    }
    EXPECT_TRUE(spytest::FileExists(Path("SpyOrvex.db")));
    EXPECT_EQ(log.Count("table famcode creee depuis"), 1u) << log.Text();
}

// The shipped table is read through the file table: when it cannot be read
// nothing is created, and the next use tries again.
TEST_F(BaseTest, AShippedTableThatCannotBeReadCreatesNothing) {
    {
        os::FaultInjectionFileOps pannes;
        // The failure applies inside this block only; the query after it needs working file
        // operations again.
        pannes.FailOpen(1, ERROR_ACCESS_DENIED, true);
        os::ScopedFileOps installe(pannes);
        InterrogationTable t("famcode");
        EXPECT_FALSE(t.executeRequete("SELECT count(*) AS n FROM famcode"));
    }
    EXPECT_TRUE(log.Contains("InterrogationTable : table livree vide ou illisible")) << log.Text();
    EXPECT_FALSE(log.Contains("table famcode creee depuis"));
    InterrogationTable t("famcode");
    ASSERT_TRUE(t.executeRequete("SELECT count(*) AS n FROM famcode"));
    // Had the failed attempt left an empty table behind, this would count 0 rows instead of 14.
    EXPECT_EQ(t.contenuColonne("n"), "14");
}

TEST_F(BaseTest, ValuesAreBoundNeverPartOfTheStatement) {
    InterrogationTableFamCode t;
    t.SetTableName("famcode");
    // The apostrophe in the value would close a literal if the text were pasted into the
    // statement.
    ASSERT_TRUE(
        t.rechercherPhrase(InterrogationTableFamCode::COL_NOMFAMILLE, "CALCULATEUR D'ALARME"));
    ASSERT_EQ(t.table().GetRecordCount(), 1);
    EXPECT_EQ(t.contenuColonne("PHRASE"), "$P66311-THESAU");

    // A text shaped like SQL is only compared.
    for (const char* piege : {"x' OR '1'='1", "ABS'; DROP TABLE famcode; --", "\" OR 1=1 --"}) {
        ASSERT_TRUE(t.rechercherPhrase(InterrogationTableFamCode::COL_NOMFAMILLE, piege));
        EXPECT_EQ(t.table().GetRecordCount(), 0) << piege;
    }
    // All 14 rows remain, so the DROP TABLE text above was compared and not run.
    ASSERT_TRUE(t.executeRequete("SELECT count(*) AS n FROM famcode"));
    EXPECT_EQ(t.contenuColonne("n"), "14");
}

TEST_F(BaseTest, FailuresReturnFalseWithAnEmptyTable) {
    InterrogationTable t("famcode");
    // One row is loaded first, so that the refused statement below has something to clear.
    ASSERT_TRUE(t.executeRequete("SELECT Phrase FROM famcode WHERE Nomfamille = ?1", {"ABS"}));
    EXPECT_EQ(t.table().GetRecordCount(), 1);

    EXPECT_FALSE(t.executeRequete("SELEC nothing"));
    EXPECT_EQ(t.table().GetRecordCount(), 0);
    EXPECT_TRUE(log.Contains("InterrogationTable::executeRequete : requete refusee"));

    // As many values as parameters, no more, no less.
    EXPECT_FALSE(t.executeRequete("SELECT Phrase FROM famcode WHERE Nomfamille = ?1"));
    EXPECT_FALSE(t.executeRequete("SELECT Phrase FROM famcode", {"ABS"}));

    InterrogationTable inconnue("pas_livree");
    EXPECT_FALSE(inconnue.executeRequete("SELECT * FROM pas_livree"));
}

TEST_F(BaseTest, UnreachableDatabaseFails) {
    ::setenv("SPYORVEX_BASE", Path("absent/dir/").c_str(), 1);
    InterrogationTable t("famcode");
    // The statement needs no table at all; it fails because the database has to be opened first.
    EXPECT_FALSE(t.executeRequete("SELECT 1"));
    EXPECT_TRUE(log.Contains("InterrogationTable::ouvrir : base inaccessible")) << log.Text();
}

TEST_F(BaseTest, DamagedDatabaseFileFailsAndIsLeftAlone) {
    spytest::WriteFile(Path("SpyOrvex.db"), std::string(4096, 'x'));
    InterrogationTable t("famcode");
    EXPECT_FALSE(t.executeRequete("SELECT Phrase FROM famcode"));
    EXPECT_EQ(t.table().GetRecordCount(), 0);
    // The damaged file must keep its bytes: it is neither recreated nor filled from the shipped
    // table.
    EXPECT_EQ(spytest::ReadFile(Path("SpyOrvex.db")), std::string(4096, 'x'));
}

} // namespace
