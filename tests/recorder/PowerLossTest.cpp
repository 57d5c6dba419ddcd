// Power cuts under the recorder: a script of a few hundred steps is run
// against the fault layer, the machine dies after every flush (and at a
// sample of points between them), whatever was not made durable is dropped,
// the repair runs, and the trace must hold every item whose recording had
// returned, in order, with no other item.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "TraceXml.h"
#include "commun/C_ReparationTrace.h"
#include "commun/C_XmlTraceFile.h"
#include "ecran/Script.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/C_GestTraceCour.h"

namespace {

using Chap = CTraceItem::E_ID_CHAPITRE;
using Mutation = os::FaultInjectionFileOps::Mutation;

// What a reader finds in the trace: chapters of "tag:text" items.
struct Chapitre {
    std::string code;
    std::vector<std::string> items;
    bool operator==(const Chapitre&) const = default;
};
using Modele = std::vector<Chapitre>;

std::string Code(int p_id) {
    char texte[8];
    std::snprintf(texte, sizeof texte, "%03d", p_id);
    return texte;
}

std::string Decrire(const Modele& p_modele) {
    std::string texte;
    for (const Chapitre& c : p_modele) {
        texte += "[" + c.code + "]";
        for (const std::string& i : c.items)
            texte += " " + i.substr(0, 24);
        texte += "\n";
    }
    return texte.empty() ? "(empty)\n" : texte;
}

struct Etape {
    enum Genre { Ajout, Modif, Cloture, Vehicule } genre;
    int chapitre = 0;  // Ajout
    std::size_t k = 0; // Modif: which item of the open chapter
    std::string texte; // Ajout, Modif: the item's new text; Vehicule: its name
};

// p_clotures: with ForcerCloture steps (a chapter reset while its write
// failed is written again under code 000, which only a cut test can follow).
std::vector<Etape> Script(unsigned p_graine, int p_nombre, bool p_clotures = true) {
    std::mt19937 gen(p_graine);
    auto texte = [&](int n) {
        std::uniform_int_distribution<int> longueur(1, 120);
        return std::to_string(n) + "-" + std::string(static_cast<std::size_t>(longueur(gen)), 'x');
    };
    std::vector<Etape> etapes{{Etape::Vehicule, 0, 0, "Berline"}};
    int chapitre = 3;
    for (int n = 1; n < p_nombre; ++n) {
        const int tirage = std::uniform_int_distribution<int>(0, 99)(gen);
        if (tirage < 60) {
            if (tirage < 12)
                chapitre = std::uniform_int_distribution<int>(3, 9)(gen);
            etapes.push_back({Etape::Ajout, chapitre, 0, texte(n)});
        } else if (tirage < 88) {
            etapes.push_back({Etape::Modif, 0, static_cast<std::size_t>(gen()), texte(n)});
        } else if (tirage < 96) {
            if (p_clotures)
                etapes.push_back({Etape::Cloture, 0, 0, {}});
        } else {
            // A name of its own: the same name again is only another item.
            etapes.push_back({Etape::Vehicule, 0, 0, "V" + std::to_string(n)});
        }
    }
    return etapes;
}

// Plays the script as a host does, keeping the model of the trace after
// the last step that was reported done and after the step in flight.
class Joueur {
public:
    explicit Joueur(const std::vector<Etape>& p_etapes) : m_etapes(p_etapes) {}

    // Plays until the end or until the fault layer's machine died.
    void Jouer(const os::FaultInjectionFileOps& p_fautes) {
        for (const Etape& e : m_etapes) {
            const bool fait = Pas(e);
            if (p_fautes.Crashed())
                return;
            // With no fault a step is always done.
            ASSERT_TRUE(fait) << "step " << (&e - m_etapes.data());
        }
        m_avant = m_acquis;
    }

    // One step; true when the host was told it is on disk.
    bool Pas(const Etape& e) {
        m_avant = m_acquis;
        m_nouvelleTrace = e.genre == Etape::Vehicule;
        const bool fait = Appliquer(e);
        if (fait)
            m_acquis = m_courant;
        return fait;
    }

    const Modele& Acquis() const { return m_acquis; }
    const Modele& EnCours() const { return m_courant; }
    const Modele& Avant() const { return m_avant; }
    bool NouvelleTrace() const { return m_nouvelleTrace; }

private:
    bool Appliquer(const Etape& e) {
        C_GestTraceCour* gestion = C_GestTraceCour::GetGestionTrace();
        switch (e.genre) {
        case Etape::Vehicule: {
            m_courant = {{Code(2), {"vehicule:" + e.texte}}};
            m_ouverts.clear();
            m_ferme = false;
            CTraceItemVehicule(e.texte).AddTraceItem();
            return gestion->IsTraceAJour();
        }
        case Etape::Ajout: {
            if (m_ferme || m_courant.back().code != Code(e.chapitre)) {
                m_courant.push_back({Code(e.chapitre), {}});
                m_ouverts.clear();
                m_ferme = false;
            }
            m_courant.back().items.push_back("i:" + e.texte);
            m_ouverts.emplace_back(static_cast<Chap>(e.chapitre), CTraceItem::ID_ITEM_AUTRE, "i",
                                   e.texte);
            return m_ouverts.back().AddTraceItem();
        }
        case Etape::Modif: {
            if (m_ouverts.empty() || m_ferme)
                return true;
            const std::size_t k = e.k % m_ouverts.size();
            const std::size_t premier = m_courant.back().items.size() - m_ouverts.size();
            m_courant.back().items[premier + k] = "i:" + e.texte;
            m_ouverts[k].SetPcData(e.texte);
            m_ouverts[k].ModTraceItem();
            return gestion->IsTraceAJour();
        }
        case Etape::Cloture:
            CTraceItem::ForcerCloture();
            m_ferme = true;
            return true;
        }
        return false;
    }

    const std::vector<Etape>& m_etapes;
    Modele m_acquis, m_courant, m_avant;
    std::vector<CTraceItem> m_ouverts; // the host's items of the open chapter
    bool m_ferme = false;
    bool m_nouvelleTrace = false;
};

Modele LireTrace(const std::string& p_chemin, std::string& p_erreur) {
    Modele modele;
    if (!spytest::FileExists(p_chemin))
        return modele;
    const tracexml::Trace trace = tracexml::Lire(spytest::ReadFile(p_chemin));
    if (!trace.ok) {
        p_erreur = trace.erreur.empty() ? "does not parse" : trace.erreur;
        return modele;
    }
    for (const tracexml::Chapitre& c : trace.chapitres) {
        modele.push_back({c.code, {}});
        for (const tracexml::Element& i : c.items)
            modele.back().items.push_back(i.tag + ":" +
                                          (i.tag == "vehicule" ? i.attributs.at("lcdv") : i.texte));
    }
    return modele;
}

class PowerLoss : public spytest::TraceCouranteTest {
protected:
    void SetUp() override {
        spytest::TraceCouranteTest::SetUp();
        ecran::UtiliserScript();
    }

    std::string Chemin() const { return Path("Trace/Temp/TrcCour.xml"); }

    // Back to a machine that never ran the recorder.
    void Effacer() {
        C_GestTraceCour::CloseGestionnaireCourante();
        std::filesystem::remove_all(Path("Trace"));
        std::filesystem::remove(Path("SpyDll.ini"));
    }
};

TEST_F(PowerLoss, EveryAcknowledgedItemSurvivesACutAtEveryFlush) {
    const unsigned graine = spytest::GraineNouvelle();
    SCOPED_TRACE(spytest::MessageGraine(graine));
    const std::vector<Etape> etapes = Script(graine, 200);

    // A run without a cut lists every change the script makes to the disk.
    std::vector<Mutation> changements;
    {
        os::FaultInjectionFileOps fautes;
        fautes.SimulateFlushes(true);
        os::ScopedFileOps actif(fautes);
        Joueur joueur(etapes);
        joueur.Jouer(fautes);
        ASSERT_FALSE(HasFatalFailure());
        C_GestTraceCour::CloseGestionnaireCourante();
        changements = fautes.Mutations();
    }
    Effacer();

    std::vector<int> points; // cut after the n-th change
    int flushs = 0;
    std::mt19937 gen(graine);
    for (std::size_t i = 0; i < changements.size(); ++i) {
        const bool flush = changements[i] == Mutation::Sync || changements[i] == Mutation::SyncDir;
        flushs += flush;
        if (flush || gen() % 3 == 0)
            points.push_back(static_cast<int>(i) + 1);
    }

    int etats = 0;
    for (int point : points) {
        Joueur joueur(etapes);
        {
            os::FaultInjectionFileOps fautes;
            fautes.SimulateFlushes(true);
            os::ScopedFileOps actif(fautes);
            fautes.CrashAfter(point);
            joueur.Jouer(fautes);
            ASSERT_FALSE(HasFatalFailure());
            C_GestTraceCour::CloseGestionnaireCourante();
            fautes.DropUnsyncedData(&gen);
        }
        if (spytest::FileExists(Chemin())) {
            ASSERT_NE(C_ReparationTrace::ReparerFichier(Chemin()), C_ReparationTrace::E_IRREPARABLE)
                << "cut after change " << point;
        }
        std::string erreur;
        const Modele lu = LireTrace(Chemin(), erreur);
        ASSERT_EQ(erreur, "") << "cut after change " << point;
        // The step in flight may have reached the disk or not; a new trace
        // may also be caught with its header only.
        const bool bon = lu == joueur.Avant() || lu == joueur.EnCours() ||
                         (joueur.NouvelleTrace() && lu.empty());
        ASSERT_TRUE(bon) << "cut after change " << point << " of " << changements.size()
                         << "\nread:\n"
                         << Decrire(lu) << "acknowledged:\n"
                         << Decrire(joueur.Avant()) << "in flight:\n"
                         << Decrire(joueur.EnCours());
        ++etats;
        Effacer();
    }
    std::cout << "power loss: " << changements.size() << " changes, " << flushs << " flush points, "
              << points.size() - static_cast<std::size_t>(flushs) << " points between, " << etats
              << " states checked\n";
}

// A full disk for a while: every item recorded meanwhile is reported, kept,
// and on disk once space comes back, chapters closed while full included.
TEST_F(PowerLoss, ItemsRecordedWhileTheDiskIsFullReachItOnceSpaceComesBack) {
    const unsigned graine = spytest::GraineNouvelle();
    SCOPED_TRACE(spytest::MessageGraine(graine));
    const std::vector<Etape> etapes = Script(graine, 200, false);
    Joueur joueur(etapes);
    os::FaultInjectionFileOps fautes;
    os::ScopedFileOps actif(fautes);
    int refuses = 0;
    for (std::size_t i = 0; i < etapes.size(); ++i) {
        const bool plein = i >= 40 && i < 140;
        if (i == 40)
            fautes.FailWrite(1, ERROR_DISK_FULL, true);
        if (i == 140)
            fautes.Reset();
        const bool fait = joueur.Pas(etapes[i]);
        if (plein && etapes[i].genre == Etape::Ajout) {
            EXPECT_FALSE(fait) << "step " << i;
            refuses += !fait;
        }
        if (!plein && i > 140) {
            ASSERT_TRUE(fait) << "step " << i;
        }
    }
    EXPECT_GT(refuses, 0);
    EXPECT_TRUE(C_GestTraceCour::GetGestionTrace()->IsTraceAJour());
    std::string erreur;
    const Modele lu = LireTrace(Chemin(), erreur);
    EXPECT_EQ(erreur, "");
    EXPECT_EQ(lu, joueur.EnCours()) << "read:\n"
                                    << Decrire(lu) << "recorded:\n"
                                    << Decrire(joueur.EnCours());
}

} // namespace

namespace {

// A title change replaces the saved trace in one step: a cut at any point
// leaves the old title or the new one, in a file that parses, and nothing
// else in the directory.
TEST_F(PowerLoss, ATitleChangeLeavesTheOldTraceOrTheNewOne) {
    const std::string chemin = Path("sauve.xml");
    const std::string ancien = C_XmlTraceFile::ENTETE +
                               "<chapitre code=\"001\">\r\n<NomFichierSave>ancien\r\n"
                               "</NomFichierSave>\r\n</chapitre>\r\n" +
                               C_XmlTraceFile::CLOTURE;
    int points = 0;
    for (int point = 1;; ++point, ++points) {
        spytest::WriteFile(chemin, ancien);
        os::FaultInjectionFileOps fautes;
        fautes.SimulateFlushes(true);
        bool ok;
        {
            os::ScopedFileOps actif(fautes);
            fautes.CrashAfter(point);
            ok = C_XmlTraceFile(chemin).ChangerNomXml("nouveau <titre>");
        }
        const bool fini = !fautes.Crashed();
        std::mt19937 gen(static_cast<unsigned>(point));
        fautes.DropUnsyncedData(&gen);
        const tracexml::Trace trace = tracexml::Lire(spytest::ReadFile(chemin));
        ASSERT_TRUE(trace.ok) << point;
        const std::string titre = trace.chapitres.at(0).items.at(0).texte;
        if (ok)
            EXPECT_EQ(titre, "nouveau <titre>\n") << point;
        else
            EXPECT_TRUE(titre == "ancien\n" || titre == "nouveau <titre>\n") << point;
        std::vector<os::DirEntry> entrees;
        ASSERT_TRUE(os::ListDirectory(Dir(), entrees));
        for (const os::DirEntry& e : entrees)
            EXPECT_TRUE(e.name == "sauve.xml" || e.name == "SpyDll.ini") << e.name << " " << point;
        if (fini)
            break;
    }
    EXPECT_GT(points, 3);
}

} // namespace
