// Power cuts during a save and a retitle: the machine dies after each
// change the operation makes to the disk, whatever was not flushed is
// dropped, and the archive must list either no new trace or a whole one,
// never a half-written one; a save reported done must survive the cut.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveSupport.h"
#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "TraceXml.h"
#include "ecran/Script.h"
#include "os/Files.h"
#include "trace/C_AtmGestionnaireTrace.h"
#include "trace/C_GestTraceCour.h"
#include "trace/C_InfosFichierTrace.h"

namespace {

using archivetest::ArchiveTest;
using archivetest::Chapitres;

class CoupureSauvegarde : public ArchiveTest {
protected:
    // The regular files of the trace directory go; the current trace stays.
    void ViderArchive() {
        for (const std::string& nom : Archive())
            std::filesystem::remove(Path("Trace/" + nom));
    }
};

TEST_F(CoupureSauvegarde, ACutLeavesNoTraceOrAWholeOne) {
    Enregistrer("Berline", "@TBerline 1.6", "VF3");
    const std::string chapitres = Chapitres(Trace());
    ASSERT_FALSE(chapitres.empty());
    int entieres = 0, aucune = 0;
    // The text exports found after each cut, to compare with whole ones.
    std::vector<std::pair<std::string, std::string>> exports;
    for (int point = 1;; ++point) {
        SCOPED_TRACE("cut after change " + std::to_string(point));
        os::FaultInjectionFileOps fautes;
        fautes.SimulateFlushes(true);
        int resultat = 0;
        {
            os::ScopedFileOps actif(fautes);
            fautes.CrashAfter(point);
            script->Touches("F2");
            resultat = C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Coupure", nullptr);
        }
        const bool fini = !fautes.Crashed();
        std::mt19937 gen(static_cast<unsigned>(point));
        fautes.DropUnsyncedData(&gen);

        C_AtmGestionnaireTrace archive;
        archive.ChargerListe();
        ASSERT_LE(archive.GetNbTraceUtilisees(), 1) << Lister();
        if (archive.GetNbTraceUtilisees() == 1) {
            ++entieres;
            const C_InfosFichierTrace* t = archive.GetTrace(0);
            EXPECT_EQ(t->GetTitre(), "Coupure");
            const std::string sauve = spytest::ReadFile(t->GetNomFichier());
            EXPECT_TRUE(tracexml::Lire(sauve).ok) << "a listed trace that does not parse";
            EXPECT_NE(sauve.find(chapitres), std::string::npos) << "half a trace listed";
        } else {
            ++aucune;
            EXPECT_NE(resultat, 1) << "a save reported done is lost";
        }
        for (const auto& [nom, octets] : Contenus())
            if (nom.size() > 4 && nom.compare(nom.size() - 4, 4, ".txt") == 0)
                exports.emplace_back(nom, octets);
        if (fini) {
            // Done before the cut: the trace and both exports are on disk.
            EXPECT_EQ(resultat, 1);
            EXPECT_EQ(archive.GetNbTraceUtilisees(), 1);
            const auto fichiers = Contenus();
            EXPECT_EQ(fichiers.size(), 3u) << Lister();
            // An export is there whole or not at all.
            for (const auto& [nom, octets] : exports) {
                ASSERT_EQ(fichiers.count(nom), 1u) << nom;
                EXPECT_EQ(octets, fichiers.at(nom)) << "a torn export " << nom;
            }
            break;
        }
        ViderArchive();
    }
    EXPECT_GT(aucune, 3);
    EXPECT_GT(entieres, 0);
    std::cout << "[ cuts     ] " << aucune << " cuts left no trace, " << entieres
              << " a whole one\n";
}

TEST_F(CoupureSauvegarde, ACutWhileRetitlingLeavesTheOldTitleOrTheNewOne) {
    Enregistrer("Berline", "@TBerline 1.6", "VF3");
    script->Touches("F2");
    ASSERT_EQ(C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Ancien", nullptr), 1);
    ASSERT_EQ(Traces().size(), 1u);
    const std::string xml = Path("Trace/" + Traces()[0]);
    const std::string avant = spytest::ReadFile(xml);
    const auto exports = Contenus();
    for (int point = 1;; ++point) {
        SCOPED_TRACE("cut after change " + std::to_string(point));
        spytest::WriteFile(xml, avant);
        os::FaultInjectionFileOps fautes;
        fautes.SimulateFlushes(true);
        {
            os::ScopedFileOps actif(fautes);
            fautes.CrashAfter(point);
            script->Touches("Backspace Backspace Backspace Backspace Backspace Backspace");
            script->Texte("Nouveau");
            script->Touches("Enter F9");
            C_AtmGestionnaireTrace archive(nullptr, "", "", "", "");
            archive.Lancer();
        }
        const bool fini = !fautes.Crashed();
        std::mt19937 gen(static_cast<unsigned>(point));
        fautes.DropUnsyncedData(&gen);
        // The same files, the trace whole with one of its two titles.
        const auto apres = Contenus();
        ASSERT_EQ(apres.size(), exports.size()) << Lister();
        const std::string sauve = spytest::ReadFile(xml);
        ASSERT_TRUE(tracexml::Lire(sauve).ok);
        C_AtmGestionnaireTrace archive;
        archive.ChargerListe();
        ASSERT_EQ(archive.GetNbTraceUtilisees(), 1);
        const std::string titre = archive.GetTrace(0)->GetTitre();
        EXPECT_TRUE(titre == "Ancien" || titre == "Nouveau") << titre;
        if (fini) {
            EXPECT_EQ(titre, "Nouveau");
            break;
        }
    }
}

// Cuts at every flush of a save and at a third of its other changes, each
// followed by the next start (a process of its own, answering F2): the
// recorded items are then in exactly one saved trace, whole, with its two
// exports, each the projection of that trace; the crash flag is down and
// nothing hidden is left.
TEST_F(CoupureSauvegarde, AfterACutAndTheNextStartTheTraceIsSavedOnceWithItsExports) {
    using Mutation = os::FaultInjectionFileOps::Mutation;
    // Each run starts from the recorded trace alone; the child that cuts
    // the save records it, as the host that dies does.
    auto Couper = [&](int p_point, std::vector<Mutation>* p_changes) {
        std::filesystem::remove_all(Path("Trace"));
        std::filesystem::remove(Path("SpyDll.ini"));
        return Executer([&] {
            Enregistrer("Berline", "@TBerline 1.6", "VF3");
            spytest::WriteFile(Path("enregistre"), Chapitres(Trace()));
            os::FaultInjectionFileOps fautes;
            fautes.SimulateFlushes(true);
            {
                os::ScopedFileOps actif(fautes);
                fautes.CrashAfter(p_point);
                script->Touches("F2");
                C_GestTraceCour::GetGestionTrace()->SaveTraceCour("Coupure", nullptr);
                C_GestTraceCour::SetActiveStatus(false);
            }
            std::mt19937 gen(static_cast<unsigned>(p_point));
            fautes.DropUnsyncedData(&gen);
            if (p_changes) {
                std::string t;
                for (Mutation m : fautes.Mutations())
                    t.push_back(static_cast<char>('a' + static_cast<int>(m)));
                spytest::WriteFile(Path("changes"), t);
            }
        });
    };
    // A whole save first, to know its changes.
    std::vector<Mutation> tout;
    ASSERT_TRUE(Couper(0, &tout));
    const std::string changes = spytest::ReadFile(Path("changes"));
    ASSERT_GT(changes.size(), 5u);
    int coupures = 0;
    for (int point = 1; point <= static_cast<int>(changes.size()); ++point) {
        const auto genre =
            static_cast<Mutation>(changes[static_cast<std::size_t>(point - 1)] - 'a');
        if (genre != Mutation::Sync && genre != Mutation::SyncDir && point % 3 != 0)
            continue;
        SCOPED_TRACE("cut after change " + std::to_string(point));
        ++coupures;
        ASSERT_TRUE(Couper(point, nullptr));
        const std::string enregistre = spytest::ReadFile(Path("enregistre"));
        ASSERT_FALSE(enregistre.empty());
        Demarrer("F2");
        ASSERT_EQ(Traces().size(), 1u) << Lister();
        const std::string sauve = spytest::ReadFile(Path("Trace/" + Traces()[0]));
        EXPECT_TRUE(tracexml::Lire(sauve).ok) << sauve;
        EXPECT_NE(sauve.find(enregistre), std::string::npos) << "items lost";
        ExportsDeChaqueTrace();
        EXPECT_EQ(Archive().size(), 3u) << Lister();
        EXPECT_EQ(spytest::CleSpyDll("START_STOP", "CrashFlag"), "0");
        EXPECT_TRUE(Gardees().empty());
        EXPECT_EQ(Temporaires(), std::vector<std::string>{});
    }
    std::cout << "[ cuts     ] " << coupures << " cuts of " << changes.size() << " changes\n";
}

} // namespace
