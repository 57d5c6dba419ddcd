// Writing only the changed tail of the open chapter gives, byte for byte, the
// file that rewriting the whole open chapter gives.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "TraceXml.h"
#include "commun/C_XmlTraceFile.h"
#include "commun/FichierUtf8.h"
#include "commun/WrapperFNCXMLOrvex.h"
#include "os/Files.h"
#include "trace/CTraceChapitre.h"
#include "trace/CTraceItem.h"
#include "trace/C_ReparationTrace.h"

namespace {

// Counts the writes, bytes and flushes that reach the disk.
class Compteur : public os::ForwardingFileOps {
public:
    long Write(int h, const void* d, std::size_t n) override {
        ++ecritures, octets += n;
        return ForwardingFileOps::Write(h, d, n);
    }
    bool Sync(int h) override {
        ++flushs;
        return ForwardingFileOps::Sync(h);
    }
    bool Truncate(int h, long long l) override {
        ++coupes;
        return ForwardingFileOps::Truncate(h, l);
    }
    void Zero() { ecritures = flushs = coupes = 0, octets = 0; }

    int ecritures = 0, flushs = 0, coupes = 0;
    std::size_t octets = 0;
};

class EcritureQueue : public spytest::TempDirTest {
protected:
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        m_xml = std::make_unique<WrapperFNCXMLOrvex>();
        m_xml->InitModule("FRANCAIS");
        FileSpec::SetWrapperFNCXML(m_xml.get());
    }
    void TearDown() override {
        FileSpec::SetWrapperFNCXML(nullptr);
        m_xml.reset();
        spytest::TempDirTest::TearDown();
    }

    // Random ANSI text, every byte value possible.
    std::string Texte(std::mt19937& p_gen, int p_max) {
        std::string t(p_gen() % (p_max + 1), ' ');
        for (char& c : t)
            c = static_cast<char>(p_gen() % 3 ? 'a' + p_gen() % 26 : p_gen() % 256);
        return t;
    }

    // A heap item of the chapter, with attributes and a child or two.
    CTraceItem* Item(std::mt19937& p_gen, CTraceItem::E_ID_CHAPITRE p_chapitre) {
        static const char* tags[] = {"defaut", "mesure", "ecu", "libelle"};
        CTraceItem modele(p_chapitre, CTraceItem::ID_ITEM_AUTRE, tags[p_gen() % 4],
                          Texte(p_gen, 30));
        for (unsigned i = p_gen() % 4; i > 0; --i)
            modele.SetParam("a" + std::to_string(i), Texte(p_gen, 12));
        CTraceObjet fils1("phrase", &modele, Texte(p_gen, 20));
        CTraceObjet fils2("valeur", p_gen() % 2 ? &modele : nullptr, Texte(p_gen, 8));
        return static_cast<CTraceItem*>(modele.GetCTraceObjet());
    }

    std::unique_ptr<WrapperFNCXMLOrvex> m_xml;
};

// With a buffer, the file's writes land in memory, converted the same way.
TEST_F(EcritureQueue, FileSpecCollectsInABufferAndLeavesTheFileAlone) {
    spytest::WriteFile(Path("f.txt"), "avant");
    FileSpec f;
    ASSERT_TRUE(f.Open(Path("f.txt"), TFile::WriteOnly | TFile::OpenExisting));
    std::string tampon;
    f.SetTampon(&tampon);
    EXPECT_EQ(f.Write("caf\xE9", 4, true), 5);
    EXPECT_EQ(f.Write("\xE9", 1, false), 1);
    f.SetTampon(nullptr);
    f.Close();
    EXPECT_EQ(tampon, "caf\xC3\xA9\xE9");
    EXPECT_EQ(spytest::ReadFile(Path("f.txt")), "avant");
}

// Random sessions: items appended, replaced by longer or shorter ones, kept
// without writing (measures), chapters closed and ids reset. After every
// write the file written by tails equals the file rewritten in full.
TEST_F(EcritureQueue, SameBytesAsTheFullRewrite) {
    for (unsigned graine : spytest::Graines(1, 8)) {
        SCOPED_TRACE(spytest::MessageGraine(graine));
        std::mt19937 gen(graine);
        C_XmlTraceFile queue(Path("queue.xml")), complet(Path("complet.xml"));
        ASSERT_TRUE(queue.InitFile());
        ASSERT_TRUE(complet.InitFile());
        CTraceChapitre chapitre;
        std::vector<std::unique_ptr<CTraceItem>> fermes;
        auto chapitreId = [&] { return static_cast<CTraceItem::E_ID_CHAPITRE>(1 + gen() % 30); };
        chapitre.Init(chapitreId());

        for (int op = 0; op < 150; ++op) {
            const unsigned nb = chapitre.GetNbrItem();
            const unsigned choix = gen() % 100;
            unsigned premier = nb;
            bool ecrire = true;
            if (choix < 55 || nb == 0) {
                chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
            } else if (choix < 75) {
                // Replace a stored item by another text under the same reference.
                premier = gen() % nb;
                CTraceItem* nouveau =
                    static_cast<CTraceItem*>(chapitre.GetItemIndex(premier)->GetCTraceObjet());
                nouveau->SetPcData(Texte(gen, 60));
                chapitre.ModifierItem(nouveau);
            } else if (choix < 82) {
                chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
                ecrire = false; // kept in memory only, written with the next one
            } else if (choix < 94) {
                queue.CloturerChapitre();
                complet.CloturerChapitre();
                for (CTraceItem* i : chapitre.RendreItems())
                    fermes.emplace_back(i);
                chapitre.Init(chapitreId());
                continue;
            } else {
                // The id goes to 0 with the items kept; an item of chapter 0
                // then joins them and the start tag changes.
                chapitre.ResetIdChapitre();
                chapitre.AddItem(Item(gen, CTraceItem::ID_CHAP_AUCUN));
            }
            if (!ecrire)
                continue;
            queue.WriteChapitre(chapitre, premier);
            complet.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
            ASSERT_EQ(spytest::ReadFile(queue.GetNomFichier()),
                      spytest::ReadFile(complet.GetNomFichier()))
                << "operation " << op;
            ASSERT_EQ(queue.GetPosEcriture(), complet.GetPosEcriture());
        }
        EXPECT_TRUE(tracexml::Lire(spytest::ReadFile(queue.GetNomFichier())).ok);
        for (CTraceItem* i : chapitre.RendreItems())
            fermes.emplace_back(i);
    }
}

// Appending writes the new item and the closing lines once, and flushes once;
// what is on disk before it is not written again, however long the chapter.
TEST_F(EcritureQueue, AppendWritesOnlyTheNewItem) {
    const unsigned graine = spytest::Graine(7);
    SCOPED_TRACE(spytest::MessageGraine(graine));
    std::mt19937 gen(graine);
    C_XmlTraceFile f(Path("TrcCour.xml"));
    ASSERT_TRUE(f.InitFile());
    CTraceChapitre chapitre;
    chapitre.Init(static_cast<CTraceItem::E_ID_CHAPITRE>(5));
    Compteur compteur;
    os::ScopedFileOps avec(compteur);
    const std::size_t fin = std::string("</chapitre>\r\n</Trace>\n").size();
    for (int i = 0; i < 300; ++i) {
        chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
        const std::size_t avant = spytest::ReadFile(f.GetNomFichier()).size();
        compteur.Zero();
        f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
        const std::size_t apres = spytest::ReadFile(f.GetNomFichier()).size();
        ASSERT_EQ(compteur.ecritures, 1) << i;
        ASSERT_EQ(compteur.flushs, 1) << i;
        ASSERT_EQ(compteur.coupes, 0) << i; // the file only grows
        // The file grew by the item (and the chapter's start and end tags
        // the first time); the closing lines it replaced were written again.
        const std::size_t reecrit = i == 0 ? C_XmlTraceFile::CLOTURE.size() : fin;
        ASSERT_EQ(compteur.octets, apres - avant + reecrit) << i;
    }
    // A replaced item: written from it on, through the journal, and the file
    // cut when shorter.
    CTraceItem* court = static_cast<CTraceItem*>(chapitre.GetItemIndex(100)->GetCTraceObjet());
    court->SetPcData("");
    court->FlushParam();
    court->RemoveAllFils();
    chapitre.ModifierItem(court);
    compteur.Zero();
    f.WriteChapitre(chapitre, 100);
    EXPECT_EQ(compteur.ecritures, 2);
    EXPECT_EQ(compteur.flushs, 2);
    EXPECT_EQ(compteur.coupes, 1);
    const tracexml::Trace lu = tracexml::Lire(spytest::ReadFile(f.GetNomFichier()));
    ASSERT_TRUE(lu.ok) << lu.erreur;
    ASSERT_EQ(lu.chapitres.size(), 1u);
    EXPECT_EQ(lu.chapitres[0].items.size(), 300u);
    EXPECT_TRUE(lu.chapitres[0].items[100].texte.empty());
}

// A failed write leaves the layout unknown: the next write repeats the whole
// open chapter and the file is right again.
TEST_F(EcritureQueue, AfterAFailedWriteTheChapterIsWrittenAgain) {
    const unsigned graine = spytest::Graine(3);
    SCOPED_TRACE(spytest::MessageGraine(graine));
    std::mt19937 gen(graine);
    C_XmlTraceFile f(Path("TrcCour.xml")), reference(Path("ref.xml"));
    ASSERT_TRUE(f.InitFile());
    ASSERT_TRUE(reference.InitFile());
    CTraceChapitre chapitre;
    chapitre.Init(static_cast<CTraceItem::E_ID_CHAPITRE>(2));
    for (int i = 0; i < 3; ++i) {
        chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
        f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
    }
    chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
    {
        os::FaultInjectionFileOps pannes;
        pannes.ShortWrite(1, 5, 28 /* disk full */);
        os::ScopedFileOps avec(pannes);
        f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
    }
    EXPECT_TRUE(log.Contains("C_XmlTraceFile::WriteChapitre : echec de l'ecriture de "));
    chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
    f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
    reference.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
    EXPECT_EQ(spytest::ReadFile(f.GetNomFichier()), spytest::ReadFile(reference.GetNomFichier()));
}

} // namespace

namespace {

// Replacing records already on disk goes through a journal: a write torn at
// any byte is put right by the repair, and the items after the replaced one
// survive.
TEST_F(EcritureQueue, ATornReplacementIsReplayedFromItsJournal) {
    const unsigned graine = spytest::Graine(11);
    SCOPED_TRACE(spytest::MessageGraine(graine));
    std::mt19937 gen(graine);
    const std::string chemin = Path("TrcCour.xml");
    const std::string journal = C_ReparationTrace::NomJournal(chemin);
    for (std::size_t coupe :
         {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{60}, std::size_t{150}}) {
        SCOPED_TRACE("torn after " + std::to_string(coupe) + " bytes");
        C_XmlTraceFile f(chemin), reference(Path("ref.xml"));
        ASSERT_TRUE(f.InitFile());
        ASSERT_TRUE(reference.InitFile());
        CTraceChapitre chapitre;
        chapitre.Init(static_cast<CTraceItem::E_ID_CHAPITRE>(2));
        for (int i = 0; i < 6; ++i) {
            chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
            f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
        }
        EXPECT_FALSE(spytest::FileExists(journal)); // appends need none
        CTraceItem* nouveau = static_cast<CTraceItem*>(chapitre.GetItemIndex(1)->GetCTraceObjet());
        nouveau->SetPcData(Texte(gen, 60) + "longer than before");
        chapitre.ModifierItem(nouveau);
        {
            os::FaultInjectionFileOps pannes;
            pannes.ShortWrite(2, coupe, 28); // the journal is write 1
            os::ScopedFileOps avec(pannes);
            f.WriteChapitre(chapitre, 1);
        }
        ASSERT_TRUE(spytest::FileExists(journal));
        reference.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
        EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_REPAREE);
        EXPECT_EQ(spytest::ReadFile(chemin), spytest::ReadFile(reference.GetNomFichier()));
        EXPECT_FALSE(spytest::FileExists(journal));
        for (CTraceItem* i : chapitre.RendreItems())
            delete i;
    }
    // A replacement that went through leaves no journal behind.
    C_XmlTraceFile f(chemin);
    ASSERT_TRUE(f.InitFile());
    CTraceChapitre chapitre;
    chapitre.Init(static_cast<CTraceItem::E_ID_CHAPITRE>(2));
    for (int i = 0; i < 3; ++i) {
        chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
        f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
    }
    chapitre.ModifierItem(static_cast<CTraceItem*>(chapitre.GetItemIndex(0)->GetCTraceObjet()));
    f.WriteChapitre(chapitre, 0);
    EXPECT_FALSE(spytest::FileExists(journal));
    for (CTraceItem* i : chapitre.RendreItems())
        delete i;
}

// The journal of a failed replacement stays for the repair only until a
// later write of the chapter succeeds: replayed after that, it would undo it.
TEST_F(EcritureQueue, AJournalLeftByAFailedWriteGoesWithTheNextWriteThatSucceeds) {
    const unsigned graine = spytest::Graine(5);
    SCOPED_TRACE(spytest::MessageGraine(graine));
    std::mt19937 gen(graine);
    const std::string chemin = Path("TrcCour.xml");
    const std::string journal = C_ReparationTrace::NomJournal(chemin);
    C_XmlTraceFile f(chemin), reference(Path("ref.xml"));
    ASSERT_TRUE(f.InitFile());
    ASSERT_TRUE(reference.InitFile());
    CTraceChapitre chapitre;
    chapitre.Init(static_cast<CTraceItem::E_ID_CHAPITRE>(2));
    for (int i = 0; i < 4; ++i) {
        chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
        f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
    }
    CTraceItem* nouveau = static_cast<CTraceItem*>(chapitre.GetItemIndex(1)->GetCTraceObjet());
    nouveau->SetPcData(Texte(gen, 40) + "longer than before");
    chapitre.ModifierItem(nouveau);
    {
        os::FaultInjectionFileOps pannes;
        pannes.ShortWrite(2, 17, 28); // the journal is write 1
        os::ScopedFileOps avec(pannes);
        f.WriteChapitre(chapitre, 1);
    }
    EXPECT_FALSE(f.IsChapitreAJour());
    EXPECT_TRUE(spytest::FileExists(journal));

    chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
    f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
    EXPECT_TRUE(f.IsChapitreAJour());
    EXPECT_FALSE(spytest::FileExists(journal));
    reference.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_INTACTE);
    EXPECT_EQ(spytest::ReadFile(chemin), spytest::ReadFile(reference.GetNomFichier()));
    for (CTraceItem* i : chapitre.RendreItems())
        delete i;
}

} // namespace
