// The outbox, the ledger and the reading of saved files, without a server.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Stations.h"
#include "TestSupport.h"
#include "partage/Empreinte.h"
#include "partage/Fiche.h"
#include "partage/FileEnvoi.h"
#include "partage/Reglages.h"

namespace {

using spytest::FileExists;
using spytest::ReadFile;

TEST(Empreinte, VecteursConnus) {
    EXPECT_EQ(partage::Empreinte(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(partage::Empreinte("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the block, a second one follows.
    EXPECT_EQ(partage::Empreinte("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A long input, to carry the state through many blocks in a row.
    EXPECT_EQ(partage::Empreinte(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// The keyword counts whatever its case and with blanks around the equals sign, but not inside a
// quoted value, as in application_name. A passfile only names a file. In a URI the password can
// follow the user name after a colon or come as a query parameter.
TEST(Reglages, MotDePasseDansLaConnexion) {
    const struct {
        const char* connexion;
        bool motDePasse;
    } cas[] = {
        {"service=atelier", false},
        {"host=db.example user=spy dbname=archive sslmode=verify-full", false},
        {"host=db user=spy password=s3cret", true},
        {"host=db PASSWORD = 's3 cret'", true},
        {"host=db application_name='password=x'", false},
        {"passfile=/etc/spy/pgpass host=db", false},
        {"postgresql://spy@db/archive?sslmode=verify-full", false},
        {"postgresql://spy:s3cret@db/archive", true},
        {"postgres://db/archive?user=spy&password=s3cret", true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(partage::PorteUnMotDePasse(c.connexion), c.motDePasse) << c.connexion;
}

class FileTest : public spytest::TempDirTest {};

// The empty connection string means no shared archive. Queueing then succeeds without doing
// anything, so callers need not test for it, and the queue directory is not even created.
TEST_F(FileTest, SansArchivePartageeRienNestMisEnFile) {
    stations::Preparer(Dir(), "poste", "");
    const std::string trace = stations::Trace("20261226091500", "VF3AAAAAAAAAAAAA1", "Titre");
    EXPECT_TRUE(partage::MettreEnFile(trace));
    EXPECT_EQ(partage::Reconcilier(), 0);
    EXPECT_FALSE(FileExists(Path("Partage")));
}

TEST_F(FileTest, UneTraceEnFileGardeSesOctetsEtSesExports) {
    stations::Preparer(Dir(), "poste", "service=atelier");
    const std::string trace = stations::Trace("20261226091500", "VF3AAAAAAAAAAAAA1", "Titre");
    // Read before the removal below, since the queued copy can only be compared with bytes kept in
    // memory.
    const std::string octets = ReadFile(trace);
    ASSERT_TRUE(partage::MettreEnFile(trace));
    // Deleted from the archive (its bound of 50, F6) before it shipped.
    std::filesystem::remove(trace);
    const std::vector<partage::Entree> file = partage::ListerFile();
    // Fatal if it fails, because the next lines index the first entry.
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].genre, partage::Genre::Trace);
    EXPECT_EQ(ReadFile(file[0].chemin), octets);
    // Both language exports are queued with the trace, so they too can be sent once the original
    // is gone.
    EXPECT_NE(ReadFile(file[0].exportGB).find("export GB"), std::string::npos);
    EXPECT_NE(ReadFile(file[0].exportFR).find("export FR"), std::string::npos);
}

TEST_F(FileTest, LaReconciliationMetEnFileCeQuUnArretALaisseEtRienDeuxFois) {
    stations::Preparer(Dir(), "poste", "service=atelier");
    // Committed, then killed before its queue entry.
    stations::Trace("20261226091500", "VF3AAAAAAAAAAAAA1", "Titre");
    const std::string rapport = stations::Rapport("VF7BBBBBBBBBBBBB2");
    ASSERT_TRUE(partage::MettreEnFile(rapport));
    // Only the trace is missing from the queue, so the first pass adds 1. The second finds both
    // files there and adds none.
    EXPECT_EQ(partage::Reconcilier(), 1);
    EXPECT_EQ(partage::Reconcilier(), 0);
    EXPECT_EQ(partage::ListerFile().size(), 2u);

    // Shipped: in the ledger, out of the queue, never queued again.
    partage::Registre registre;
    ASSERT_TRUE(registre.Charger());
    // Plays the part of a successful sending. The ledger entry comes before the removal: a stop
    // between the two leaves a file that is both recorded and queued, while the other order would
    // leave one that is neither and would be queued again.
    for (const partage::Entree& e : partage::ListerFile()) {
        os::FileIdentity id;
        ASSERT_TRUE(os::IdentifyFile(e.chemin, id));
        ASSERT_TRUE(registre.Ajouter(partage::Empreinte(ReadFile(e.chemin)), id, e.nom));
        partage::Retirer(e, id);
    }
    EXPECT_TRUE(partage::ListerFile().empty());
    // The originals are still in the archive, and the ledger alone keeps them from being queued
    // again.
    EXPECT_EQ(partage::Reconcilier(), 0);

    // A file changed since (a new title) is a new version: queued again.
    os::ReplaceFileAtomically(rapport, ReadFile(rapport) + "\n");
    EXPECT_EQ(partage::Reconcilier(), 1);
}

// What a killed queue writer left under a temporary name goes, under the
// name of this version and of the one before; a live writer's stays, and
// so do the queued files.
TEST_F(FileTest, LesNomsTemporairesDUnEcrivainMortPartent) {
    stations::Preparer(Dir(), "poste", "service=atelier");
    // Gives a process number that surely belonged to a process now ended. The child leaves through
    // _exit so that it runs none of the test program's exit handlers, and waitpid reaps it, since
    // a zombie would still hold its number.
    const pid_t mort = ::fork();
    if (mort == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(mort, nullptr, 0), mort);
    // The writer's process number is part of the temporary name, and it alone decides here: m is
    // the dead child, v this running test.
    const std::string m = std::to_string(mort), v = std::to_string(::getpid());
    const std::string file = partage::RepertoireFile();
    std::filesystem::create_directories(file);
    // Two forms of temporary name, with the number after tmp- in one and before .lien in the
    // other.
    const std::vector<std::string> morts = {".a.xml.tmp-" + m + "-0", ".a.xml." + m + "-1.lien"};
    const std::vector<std::string> gardes = {".a.xml.tmp-" + v + "-0", "a.xml"};
    for (const std::string& n : morts)
        spytest::WriteFile(file + n, "x");
    for (const std::string& n : gardes)
        spytest::WriteFile(file + n, "x");
    partage::NettoyerFile();
    for (const std::string& n : morts)
        EXPECT_FALSE(FileExists(file + n)) << n;
    for (const std::string& n : gardes)
        EXPECT_TRUE(FileExists(file + n)) << n;
}

TEST_F(FileTest, UnRegistreDechireParUnArretOublieSaDerniereLigne) {
    stations::Preparer(Dir(), "poste", "service=atelier");
    // A digest is 64 characters long, so these stand in the ledger as two different files.
    const std::string a(64, 'a'), b(64, 'b');
    // The last line whole but for its line feed: a kill before the end.
    spytest::WriteFile(partage::FichierRegistre(),
                       a + " 1 2 3 4 premier\n" + b + " 5 6 7 8 second");
    partage::Registre registre;
    // A torn end does not make the load fail: whole lines are kept and only the last is dropped.
    // The line feed is what shows that a line was written to its end; without it even a line that
    // looks complete, like this second one, is not believed.
    ASSERT_TRUE(registre.Charger());
    EXPECT_TRUE(registre.Contient(a));
    EXPECT_FALSE(registre.Contient(b));
    EXPECT_EQ(registre.Taille(), 1u);
}

TEST_F(FileTest, FicheDUneTraceEtDUnRapport) {
    stations::Preparer(Dir(), "poste", "");
    const std::string trace =
        stations::Trace("20261226091500", "VF3AAAAAAAAAAAAA1", "R &amp; D &#233;", "C&amp;&#38;1");
    // One record serves all the reads below, so a field that a later read did not reset would show
    // its old value.
    partage::Fiche f;
    std::string erreur;
    ASSERT_TRUE(
        partage::LireFiche("20261226091500&VF3AAAAAAAAAAAAA1&3008.xml", ReadFile(trace), f, erreur))
        << erreur;
    EXPECT_EQ(f.date, "2026-12-26 09:15:00");
    EXPECT_EQ(f.vin, "VF3AAAAAAAAAAAAA1");
    EXPECT_EQ(f.vehicule, "3008");
    // The named and the numeric references are both decoded, and number 233 comes out as the two
    // UTF-8 bytes C3 A9.
    EXPECT_EQ(f.titre, "R & D \xC3\xA9");
    EXPECT_EQ(f.client, "Martin");
    EXPECT_EQ(f.atelier, "PDV042");
    EXPECT_EQ(f.resultat, 1);
    ASSERT_EQ(f.defauts.size(), 2u);
    EXPECT_EQ(f.defauts[0].code, "P0100");
    EXPECT_EQ(f.defauts[0].systeme, "INJECTION");
    EXPECT_TRUE(f.defauts[0].efface);
    EXPECT_EQ(f.defauts[0].nature, "permanent");
    // The code went in as C&amp;&#38;1: each reference gives one ampersand, and the result is not
    // decoded a second time.
    EXPECT_EQ(f.defauts[1].code, "C&&1");
    EXPECT_FALSE(f.defauts[1].efface);
    EXPECT_EQ(f.defauts[1].nature, "intermittent");
    EXPECT_EQ(f.defauts[1].libelle, "Wheel sensor");
    EXPECT_EQ(f.defauts[1].systeme, "ABS");

    const std::string rapport = stations::Rapport("VF7BBBBBBBBBBBBB2", "Durand");
    ASSERT_TRUE(partage::LireFiche("20261226_0930_1PA1_VF7BBBBBBBBBBBBB2.pvn", ReadFile(rapport), f,
                                   erreur));
    EXPECT_EQ(f.genre, partage::Genre::Preparation);
    EXPECT_EQ(f.vin, "VF7BBBBBBBBBBBBB2");
    EXPECT_EQ(f.vehicule, "1PA1");
    // The name of a report gives hours and minutes only, so the seconds are 00.
    EXPECT_EQ(f.date, "2026-12-26 09:30:00");
    EXPECT_EQ(f.preparateur, "Durand");

    // A name whose date does not exist: no date, rather than a file the
    // server refuses.
    ASSERT_TRUE(partage::LireFiche("20261301256199&VF3AAAAAAAAAAAAA1&3008.xml", ReadFile(trace), f,
                                   erreur));
    // Month 13, hour 25, minute 61 and second 99 are all out of range. The read still succeeds,
    // and the date of the report read before must be gone.
    EXPECT_EQ(f.date, "");
    // Empty text, an element left open, a document that declares its own entity and an unknown
    // root element all fail to give a record.
    for (const char* mauvais :
         {"", "<Trace>", "<!DOCTYPE t [<!ENTITY e \"x\">]><Trace>&e;</Trace>", "<Autre/>"})
        EXPECT_FALSE(partage::LireFiche("x.xml", mauvais, f, erreur)) << mauvais;
}

} // namespace
