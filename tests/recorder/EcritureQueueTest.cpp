// Writing only the changed tail of the open chapter gives, byte for byte, the
// file that rewriting the whole open chapter gives.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "TraceXml.h"
#include "commun/C_ReparationTrace.h"
#include "commun/C_XmlTraceFile.h"
#include "commun/StockageTrace.h"
#include "noeud/FichierUtf8.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "trace/CTraceChapitre.h"
#include "trace/CTraceItem.h"

namespace {

// Counts the writes, bytes and flushes that reach the disk.
class Compteur : public os::ForwardingFileOps {
public:
    long Write(int h, const void* d, std::size_t n) override {
        ++ecritures, octets += n;
        return ForwardingFileOps::Write(h, d, n);
    }
    long WriteAt(int h, const void* d, std::size_t n, long long o) override {
        ++ecritures, octets += n;
        return ForwardingFileOps::WriteAt(h, d, n, o);
    }
    int Open(const std::string& p, unsigned f, unsigned m) override {
        ++ouvertures;
        return ForwardingFileOps::Open(p, f, m);
    }
    bool Sync(int h) override {
        ++flushs;
        return ForwardingFileOps::Sync(h);
    }
    bool Truncate(int h, long long l) override {
        ++coupes;
        return ForwardingFileOps::Truncate(h, l);
    }
    bool Rename(const std::string& a, const std::string& b, bool r) override {
        ++noms;
        return ForwardingFileOps::Rename(a, b, r);
    }
    bool Unlink(const std::string& p) override {
        ++noms;
        return ForwardingFileOps::Unlink(p);
    }
    bool SyncDir(const std::string& d) override {
        ++flushsDir;
        return ForwardingFileOps::SyncDir(d);
    }
    void DropCache(int h, long long o, long long n) override {
        laches.emplace_back(o, o + n);
        ForwardingFileOps::DropCache(h, o, n);
    }
    void Zero() {
        ecritures = flushs = coupes = ouvertures = noms = flushsDir = 0, octets = 0;
        laches.clear();
    }

    int ecritures = 0, flushs = 0, coupes = 0, ouvertures = 0, noms = 0, flushsDir = 0;
    std::size_t octets = 0;
    std::vector<std::pair<long long, long long>> laches; // cached stretches let go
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
        m_trace.reset();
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

    // Starts p_chapitre (id 2) with p_nb items, each written as it comes.
    void Remplir(C_XmlTraceFile& p_f, CTraceChapitre& p_chapitre, std::mt19937& p_gen, int p_nb) {
        p_chapitre.Init(static_cast<CTraceItem::E_ID_CHAPITRE>(2));
        for (int i = 0; i < p_nb; ++i) {
            p_chapitre.AddItem(Item(p_gen, p_chapitre.GetIdChapitre()));
            p_f.WriteChapitre(p_chapitre, p_chapitre.GetNbrItem() - 1);
        }
    }

    // A generator seeded for this test (spytest::Graine), the seed named in
    // every failure that follows.
    std::mt19937& Generateur(unsigned p_graine) {
        const unsigned graine = spytest::Graine(p_graine);
        m_trace.emplace(__FILE__, __LINE__, spytest::MessageGraine(graine));
        m_gen.seed(graine);
        return m_gen;
    }

    // Starts the file under test and the one it is compared with.
    static bool Demarrer(C_XmlTraceFile& p_f, C_XmlTraceFile& p_reference) {
        return p_f.InitFile() && p_reference.InitFile();
    }

    std::unique_ptr<WrapperFNCXMLOrvex> m_xml;
    std::optional<testing::ScopedTrace> m_trace;
    std::mt19937 m_gen;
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
        ASSERT_TRUE(Demarrer(queue, complet));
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
    std::mt19937& gen = Generateur(7);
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
        // The file stays open from its first write on.
        ASSERT_EQ(compteur.ouvertures, i == 0 ? 1 : 0) << i;
        // The file grew by the item (and the chapter's start and end tags
        // the first time); the closing lines it replaced were written again.
        const std::size_t reecrit = i == 0 ? C_XmlTraceFile::CLOTURE.size() : fin;
        ASSERT_EQ(compteur.octets, apres - avant + reecrit) << i;
    }
    // A replaced item: written from it on, through the journal, and the file
    // cut when shorter. The journal's flush is the only one: the file's
    // waits for a later write that flushes.
    auto changer = [&](const char* p_texte) {
        CTraceItem* item = static_cast<CTraceItem*>(chapitre.GetItemIndex(100)->GetCTraceObjet());
        item->SetPcData(p_texte);
        item->FlushParam();
        item->RemoveAllFils();
        chapitre.ModifierItem(item);
        compteur.Zero();
        f.WriteChapitre(chapitre, 100);
    };
    changer("");
    EXPECT_EQ(compteur.ecritures, 2);
    EXPECT_EQ(compteur.flushs, 1);
    EXPECT_EQ(compteur.coupes, 1);
    // The second change goes to the journal's second file, created once.
    changer("de");
    EXPECT_EQ(compteur.ecritures, 2);
    EXPECT_EQ(compteur.flushs, 1);
    EXPECT_EQ(compteur.coupes, 0);
    EXPECT_EQ(compteur.ouvertures, 1);
    // The next ones reuse both files as they are: no name changes, no open.
    for (const char* texte : {"de nouveau", "de nouveau encore", "de nouveau"}) {
        changer(texte);
        EXPECT_EQ(compteur.ecritures, 2);
        EXPECT_EQ(compteur.flushs, 1);
        EXPECT_EQ(compteur.ouvertures, 0);
        EXPECT_EQ(compteur.noms, 0);
        EXPECT_EQ(compteur.flushsDir, 0);
    }
    // Appends after them flush once each; while the file may still be
    // longer on disk than it is they go through the journal too, then
    // they are plain again.
    int simples = 0;
    for (int i = 0; i < 20; ++i) {
        chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
        compteur.Zero();
        f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
        EXPECT_EQ(compteur.flushs, 1) << i;
        if (compteur.ecritures == 1)
            ++simples;
        else
            EXPECT_EQ(simples, 0) << i;
    }
    EXPECT_GT(simples, 0);
    const tracexml::Trace lu = tracexml::Lire(spytest::ReadFile(f.GetNomFichier()));
    ASSERT_TRUE(lu.ok) << lu.erreur;
    ASSERT_EQ(lu.chapitres.size(), 1u);
    EXPECT_EQ(lu.chapitres[0].items.size(), 320u);
    EXPECT_EQ(lu.chapitres[0].items[100].texte, "de nouveau");
}

// A failed write leaves the layout unknown: the next write repeats the whole
// open chapter and the file is right again.
TEST_F(EcritureQueue, AfterAFailedWriteTheChapterIsWrittenAgain) {
    std::mt19937& gen = Generateur(3);
    C_XmlTraceFile f(Path("TrcCour.xml")), reference(Path("ref.xml"));
    ASSERT_TRUE(Demarrer(f, reference));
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
    std::mt19937& gen = Generateur(11);
    const std::string chemin = Path("TrcCour.xml");
    const std::string journal = C_ReparationTrace::NomJournal(chemin);
    for (std::size_t coupe :
         {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{60}, std::size_t{150}}) {
        SCOPED_TRACE("torn after " + std::to_string(coupe) + " bytes");
        C_XmlTraceFile f(chemin), reference(Path("ref.xml"));
        ASSERT_TRUE(Demarrer(f, reference));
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
    // A replacement that went through leaves its journal as it is, applied:
    // a copy of the writer leaves it, the writer's end of trace removes it,
    // and the repair drops it without touching the file.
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
    chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
    f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
    ASSERT_TRUE(f.IsAJour());
    const std::string ecrit = spytest::ReadFile(chemin);
    const std::string enregistrement = spytest::ReadFile(journal);
    { C_XmlTraceFile copie(f); }
    EXPECT_TRUE(spytest::FileExists(journal));
    f.Fermer();
    EXPECT_FALSE(spytest::FileExists(journal));
    spytest::WriteFile(journal, enregistrement); // as a power cut may bring it back
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_INTACTE);
    EXPECT_EQ(spytest::ReadFile(chemin), ecrit);
    EXPECT_FALSE(spytest::FileExists(journal));
    for (CTraceItem* i : chapitre.RendreItems())
        delete i;
}

// A change's write waits in the file for a later flush, its record
// durable. A change that makes the file shorter leaves the old bytes behind
// the new end on disk until then; a power cut that keeps the new records but
// not the new end must not leave an old item behind them: the record tells
// where the file ends, and the repair puts it there.
TEST_F(EcritureQueue, AChangeThatShortensTheFileLeavesNoOldItemBehindItAfterACut) {
    const std::string chemin = Path("TrcCour.xml");
    C_XmlTraceFile f(chemin);
    ASSERT_TRUE(f.InitFile());
    CTraceChapitre chapitre;
    chapitre.Init(static_cast<CTraceItem::E_ID_CHAPITRE>(2));
    // Items of one length: the change below shortens the file by exactly
    // one, so the old bytes behind the new end are a whole old item.
    const std::string texte(10, 'a');
    auto ajouter = [&](const std::string& p_texte) {
        chapitre.AddItem(
            new CTraceItem(CTraceItem::ID_CHAP_JDD, CTraceItem::ID_ITEM_AUTRE, "item", p_texte));
        f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
    };
    ajouter(texte);
    const std::string seul = spytest::ReadFile(chemin);
    ajouter(texte);
    const std::size_t longueurItem = spytest::ReadFile(chemin).size() - seul.size();
    ajouter(std::string(10 + longueurItem, 'b'));
    for (int i = 0; i < 4; ++i)
        ajouter(texte);
    const std::string avant = spytest::ReadFile(chemin);

    CTraceItem* court = static_cast<CTraceItem*>(chapitre.GetItemIndex(2)->GetCTraceObjet());
    court->SetPcData(std::string(10, 'c'));
    chapitre.ModifierItem(court);
    f.WriteChapitre(chapitre, 2);
    ASSERT_TRUE(f.IsChapitreAJour());
    const std::string apres = spytest::ReadFile(chemin);
    ASSERT_EQ(avant.size(), apres.size() + longueurItem);

    // The disk after the cut: the new records, then what it held before.
    const std::size_t fin =
        apres.size() - (stockage::kFinChapitre.size() + stockage::kCloture.size());
    spytest::WriteFile(chemin, apres.substr(0, fin) + avant.substr(fin));
    ASSERT_NE(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_IRREPARABLE);
    EXPECT_EQ(spytest::ReadFile(chemin), apres);
    for (CTraceItem* i : chapitre.RendreItems())
        delete i;
}

// The journal of a failed replacement stays for the repair only until a
// later write of the chapter succeeds: replayed after that, it would undo
// it. The next write goes through the journal again, so the record left is
// one the file holds; the end of the trace removes it.
TEST_F(EcritureQueue, AJournalLeftByAFailedWriteIsSettledByTheNextWriteThatSucceeds) {
    std::mt19937& gen = Generateur(5);
    const std::string chemin = Path("TrcCour.xml");
    const std::string journal = C_ReparationTrace::NomJournal(chemin);
    C_XmlTraceFile f(chemin), reference(Path("ref.xml"));
    ASSERT_TRUE(Demarrer(f, reference));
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

    // The file let go leaves a pending journal for the repair.
    f.Fermer();
    EXPECT_TRUE(spytest::FileExists(journal));

    chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
    f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
    EXPECT_TRUE(f.IsChapitreAJour());
    reference.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
    const std::string enregistrement = spytest::ReadFile(journal);
    f.Fermer();
    EXPECT_FALSE(spytest::FileExists(journal));
    spytest::WriteFile(journal, enregistrement);
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_INTACTE);
    EXPECT_EQ(spytest::ReadFile(chemin), spytest::ReadFile(reference.GetNomFichier()));
    for (CTraceItem* i : chapitre.RendreItems())
        delete i;
}

} // namespace

namespace {

// A title change replaces the file: a journal whose write did not reach it
// is replayed first, not lost, and goes for good.
TEST_F(EcritureQueue, ATitleChangeReplaysAPendingJournalFirst) {
    std::mt19937& gen = Generateur(23);
    const std::string chemin = Path("TrcCour.xml");
    const std::string journal = C_ReparationTrace::NomJournal(chemin);
    C_XmlTraceFile f(chemin), reference(Path("ref.xml"));
    ASSERT_TRUE(Demarrer(f, reference));
    CTraceChapitre chapitre;
    chapitre.Init(static_cast<CTraceItem::E_ID_CHAPITRE>(1));
    chapitre.AddItem(new CTraceItem(CTraceItem::ID_CHAP_INFO_CLIENT,
                                    CTraceItem::ID_ITEM_NOM_FICHIER_SAVE, "NomFichierSave", "abc"));
    for (int i = 0; i < 4; ++i) {
        chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
        f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
    }
    CTraceItem* nouveau = static_cast<CTraceItem*>(chapitre.GetItemIndex(2)->GetCTraceObjet());
    nouveau->SetPcData(Texte(gen, 40) + "longer than before");
    chapitre.ModifierItem(nouveau);
    {
        os::FaultInjectionFileOps pannes;
        pannes.ShortWrite(2, 17, 28); // the journal is write 1
        os::ScopedFileOps avec(pannes);
        f.WriteChapitre(chapitre, 2);
    }
    ASSERT_TRUE(spytest::FileExists(journal));
    ASSERT_TRUE(f.ChangerNomXml("x"));
    EXPECT_FALSE(spytest::FileExists(journal));
    reference.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
    std::string attendu = spytest::ReadFile(reference.GetNomFichier());
    attendu.replace(attendu.find(">abc<"), 5, ">x\r\n<");
    EXPECT_EQ(spytest::ReadFile(chemin), attendu);
    for (CTraceItem* i : chapitre.RendreItems())
        delete i;
}

// The file kept open between writes is let go when its name changes hands:
// writes after a title change (a new file under the name) or a rename reach
// the file the name gives.
TEST_F(EcritureQueue, WritesFollowTheNameAfterATitleChangeOrARename) {
    std::mt19937& gen = Generateur(13);
    C_XmlTraceFile f(Path("TrcCour.xml")), reference(Path("ref.xml"));
    ASSERT_TRUE(Demarrer(f, reference));
    CTraceChapitre chapitre;
    chapitre.Init(static_cast<CTraceItem::E_ID_CHAPITRE>(1));
    chapitre.AddItem(new CTraceItem(CTraceItem::ID_CHAP_INFO_CLIENT,
                                    CTraceItem::ID_ITEM_NOM_FICHIER_SAVE, "NomFichierSave", "abc"));
    f.WriteChapitre(chapitre, 0);
    // A title of the same length ("x" CR LF): the offsets the writer knows still hold.
    ASSERT_TRUE(f.ChangerNomXml("x"));
    chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
    f.WriteChapitre(chapitre, 1);
    reference.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
    std::string attendu = spytest::ReadFile(reference.GetNomFichier());
    attendu.replace(attendu.find(">abc<"), 5, ">x\r\n<");
    EXPECT_EQ(spytest::ReadFile(f.GetNomFichier()), attendu);

    ASSERT_EQ(f.Renommer("autre.xml"), 0);
    ASSERT_TRUE(f.SetNomFichier(Path("autre.xml")));
    chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
    f.WriteChapitre(chapitre, 2);
    reference.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
    attendu = spytest::ReadFile(reference.GetNomFichier());
    attendu.replace(attendu.find(">abc<"), 5, ">x\r\n<");
    EXPECT_EQ(spytest::ReadFile(Path("autre.xml")), attendu);
    for (CTraceItem* i : chapitre.RendreItems())
        delete i;
}

} // namespace

namespace {

// A replacement of records on disk survives a power cut at any point of its
// write, torn block by block, whether its journal is a new file or the one
// file of the trace written over in place (holding the record of an earlier
// replacement that the file has already).
TEST_F(EcritureQueue, AReplacementSurvivesAPowerCutAtEveryPointOfItsWrite) {
    const unsigned graine = spytest::Graine(17);
    SCOPED_TRACE(spytest::MessageGraine(graine));
    const std::string chemin = Path("TrcCour.xml");
    int coupes = 0;
    for (int remplacement : {1, 3}) {
        for (int point = 1;; ++point) {
            SCOPED_TRACE("replacement " + std::to_string(remplacement) + ", cut after change " +
                         std::to_string(point));
            std::mt19937 gen(graine);
            std::string avant, apres;
            bool fini = false;
            {
                os::FaultInjectionFileOps fautes;
                fautes.SimulateFlushes(true);
                os::ScopedFileOps actif(fautes);
                C_XmlTraceFile f(chemin);
                ASSERT_TRUE(f.InitFile());
                CTraceChapitre chapitre;
                Remplir(f, chapitre, gen, 40);
                for (int r = 1; r <= remplacement; ++r) {
                    auto* nouveau =
                        static_cast<CTraceItem*>(chapitre.GetItemIndex(r)->GetCTraceObjet());
                    nouveau->SetPcData(Texte(gen, 60) + "longer than before");
                    chapitre.ModifierItem(nouveau);
                    if (r < remplacement) {
                        f.WriteChapitre(chapitre, r);
                        // Another file of the directory flushes its names
                        // while the journal holds an applied record.
                        ASSERT_TRUE(os::SyncParentDirectory(chemin));
                        continue;
                    }
                    avant = spytest::ReadFile(chemin);
                    {
                        os::ScopedFileOps reel(os::PosixFileOps());
                        C_XmlTraceFile reference(Path("ref.xml"));
                        ASSERT_TRUE(reference.InitFile());
                        reference.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
                        apres = spytest::ReadFile(reference.GetNomFichier());
                    }
                    fautes.CrashAfter(point);
                    f.WriteChapitre(chapitre, r);
                }
                fini = !fautes.Crashed();
                f.Fermer();
                fautes.DropUnsyncedData(&gen);
                for (CTraceItem* i : chapitre.RendreItems())
                    delete i;
            }
            ASSERT_NE(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_IRREPARABLE);
            const std::string lu = spytest::ReadFile(chemin);
            ASSERT_TRUE(lu == avant || lu == apres) << lu;
            ++coupes;
            if (fini)
                break;
        }
    }
    EXPECT_GT(coupes, 6);
}

} // namespace

namespace {

// A long tail written again lets go first the cached pages that appends
// filled, once per stretch: the pages its own write left are not let go.
TEST_F(EcritureQueue, ALongRewriteLetsGoTheCachedPagesOfAppendsOnce) {
    std::mt19937& gen = Generateur(29);
    const std::string chemin = Path("TrcCour.xml");
    C_XmlTraceFile f(chemin);
    ASSERT_TRUE(f.InitFile());
    CTraceChapitre chapitre;
    Remplir(f, chapitre, gen, 2000);
    Compteur compteur;
    os::ScopedFileOps avec(compteur);
    auto remplacer = [&](const std::string& p_texte) {
        auto* nouveau = static_cast<CTraceItem*>(chapitre.GetItemIndex(1)->GetCTraceObjet());
        nouveau->SetPcData(p_texte);
        chapitre.ModifierItem(nouveau);
        compteur.Zero();
        f.WriteChapitre(chapitre, 1);
        ASSERT_TRUE(f.IsAJour());
    };
    remplacer("a");
    const long long debut = f.GetFinValidee();
    const long long fin = static_cast<long long>(spytest::ReadFile(chemin).size());
    ASSERT_EQ(compteur.laches.size(), 1u);
    EXPECT_GT(compteur.laches[0].first, debut);
    EXPECT_EQ(compteur.laches[0].second, fin);
    remplacer("bb");
    EXPECT_TRUE(compteur.laches.empty());
    // Appends grow the file behind the stretch: only what they filled goes,
    // once it is long enough to be worth it.
    auto ajouter = [&](int p_nb) {
        for (int i = 0; i < p_nb; ++i) {
            chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
            f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
        }
    };
    ajouter(5);
    remplacer("a");
    EXPECT_TRUE(compteur.laches.empty());
    ajouter(1000);
    remplacer("bb");
    ASSERT_EQ(compteur.laches.size(), 1u);
    EXPECT_GE(compteur.laches[0].first, fin - 16);
    EXPECT_LT(compteur.laches[0].first, fin + 5 * 200);
    EXPECT_EQ(compteur.laches[0].second, static_cast<long long>(spytest::ReadFile(chemin).size()));
    for (CTraceItem* i : chapitre.RendreItems())
        delete i;
}

// Reads that fail: the items the file holds are read back for a tail, and
// when the file does not give them, they are serialised again instead.
class LectureEnPanne : public os::ForwardingFileOps {
public:
    long Read(int, void*, std::size_t) override {
        ++lectures;
        SetLastError(ERROR_READ_FAULT);
        return -1;
    }
    int lectures = 0;
};

TEST_F(EcritureQueue, ATailWhoseItemsCannotBeReadBackIsBuiltAgain) {
    std::mt19937& gen = Generateur(19);
    C_XmlTraceFile f(Path("TrcCour.xml")), reference(Path("ref.xml"));
    ASSERT_TRUE(Demarrer(f, reference));
    CTraceChapitre chapitre;
    Remplir(f, chapitre, gen, 8);
    auto* nouveau = static_cast<CTraceItem*>(chapitre.GetItemIndex(2)->GetCTraceObjet());
    nouveau->SetPcData(Texte(gen, 40) + "longer than before");
    chapitre.ModifierItem(nouveau);
    {
        LectureEnPanne panne;
        os::ScopedFileOps avec(panne);
        f.WriteChapitre(chapitre, 2);
        EXPECT_GT(panne.lectures, 0);
        EXPECT_TRUE(log.Contains("C_XmlTraceFile::WriteChapitre : relecture impossible"));
    }
    EXPECT_TRUE(f.IsAJour());
    reference.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
    EXPECT_EQ(spytest::ReadFile(f.GetNomFichier()), spytest::ReadFile(reference.GetNomFichier()));
    // The offsets the writer keeps still hold: the next append lands right.
    chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
    f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
    reference.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
    EXPECT_EQ(spytest::ReadFile(f.GetNomFichier()), spytest::ReadFile(reference.GetNomFichier()));
    for (CTraceItem* i : chapitre.RendreItems())
        delete i;
}

// A change at or after the item the last change wrote from takes the items
// the file holds from the tail written last, not from the file (whose pages
// a read would bring back in small units); the bytes are the same.
TEST_F(EcritureQueue, ChangesAfterTheLastOneTakeTheItemsFromTheLastTail) {
    std::mt19937& gen = Generateur(23);
    C_XmlTraceFile f(Path("TrcCour.xml")), reference(Path("ref.xml"));
    ASSERT_TRUE(Demarrer(f, reference));
    CTraceChapitre chapitre;
    Remplir(f, chapitre, gen, 12);
    auto changer = [&](unsigned p_position, const std::string& p_texte) {
        auto* nouveau =
            static_cast<CTraceItem*>(chapitre.GetItemIndex(p_position)->GetCTraceObjet());
        nouveau->SetPcData(p_texte);
        chapitre.ModifierItem(nouveau);
        f.WriteChapitre(chapitre, p_position);
        reference.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
        EXPECT_EQ(spytest::ReadFile(f.GetNomFichier()),
                  spytest::ReadFile(reference.GetNomFichier()))
            << "item " << p_position;
    };
    changer(2, "read back from the file");
    {
        LectureEnPanne panne;
        os::ScopedFileOps avec(panne);
        for (unsigned position : {2u, 2u, 4u, 7u, 7u, 11u})
            changer(position, Texte(gen, 50) + (position % 2 ? "longer" : ""));
        EXPECT_EQ(panne.lectures, 0);
    }
    // In front of the last tail the file is read again.
    changer(1, "in front");
    chapitre.AddItem(Item(gen, chapitre.GetIdChapitre()));
    f.WriteChapitre(chapitre, chapitre.GetNbrItem() - 1);
    reference.WriteChapitre(static_cast<const CTraceObjet&>(chapitre));
    EXPECT_EQ(spytest::ReadFile(f.GetNomFichier()), spytest::ReadFile(reference.GetNomFichier()));
    for (CTraceItem* i : chapitre.RendreItems())
        delete i;
}

} // namespace
