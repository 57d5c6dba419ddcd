// The current trace recorder, seen through the bytes of "TrcCour.xml", the
// crash flag and what the host gets back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "TraceXml.h"
#include "commun/C_XmlTraceFile.h"
#include "ecran/Script.h"
#include "fichiers/GestionFichier32.h"
#include "noeud/FichierUtf8.h"
#include "os/Files.h"
#include "os/HostWindow.h"
#include "phrases/DicoMap.h"
#include "trace/CItemMpm.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceItemCodeVin.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/C_GestTraceCour.h"

namespace {

using Chap = CTraceItem::E_ID_CHAPITRE;

// The tests rebuild the whole expected file with these helpers and compare it with Trace() as one
// string, so a missing line end, a doubled closing line or a swapped item fails just as a wrong
// value does. A change of the written format has to be made here too.
class Recorder : public spytest::TraceCouranteTest {
protected:
    // Reads the stored key and not the state of the recorder. A key that was never written comes
    // back as "absent", which the tests tell apart from "0".
    static std::string CrashFlag() { return spytest::CleSpyDll("START_STOP", "CrashFlag"); }

    // A chapter element as the file holds it.
    static std::string Chapitre(unsigned p_code, const std::string& p_items) {
        // Code 2 gives <chapitre code="002"> and its line end, 23 characters plus the terminator,
        // and even a ten-digit code would need only 31 bytes, so 40 cannot be overrun.
        char debut[40];
        std::snprintf(debut, sizeof debut, "<chapitre code=\"%03u\">\r\n", p_code);
        return debut + p_items + "</chapitre>\r\n";
    }
    static std::string Document(const std::string& p_chapitres) {
        return C_XmlTraceFile::ENTETE + p_chapitres + C_XmlTraceFile::CLOTURE;
    }

    // The cast lets a test name a chapter by its plain number. The tag and the text end up in the
    // file as <tag>text</tag>, so Item(2, "opr", "42") is expected as <opr>42</opr>.
    static CTraceItem Item(int p_chapitre, const std::string& p_tag, const std::string& p_texte) {
        return CTraceItem(static_cast<Chap>(p_chapitre), CTraceItem::ID_ITEM_AUTRE, p_tag, p_texte);
    }

    // This is a plain character pointer: it has to be wrapped in std::string before a literal can
    // be added to it, because two pointers cannot be joined with +.
    static constexpr const char* kBerline = "<vehicule lcdv=\"Berline\"></vehicule>\r\n";
};

TEST_F(Recorder, FirstVehicleOpensTheTraceInADirectoryItCreates) {
    // Without this check a directory left in place beforehand would make the creation below prove
    // nothing.
    ASSERT_FALSE(spytest::FileExists(Path("Trace")));
    CTraceItemVehicule vehicule("Berline");
    vehicule.SetOpr(7);
    // The vehicle that opens a trace returns false although its item is written, as the next check
    // shows. Callers must not take this false for a failed write; the file and IsTraceAJour() tell
    // more.
    EXPECT_FALSE(vehicule.AddTraceItem());

    EXPECT_EQ(Trace(), Document(Chapitre(2, kBerline)));
    EXPECT_TRUE(log.Contains(
        "C_GestTraceCour::PreparerRepertoire : creation du repertoire de la trace courante : " +
        Path("Trace/Temp")));
    // The flag stays at 1 for as long as a trace is open, so a process that dies leaves it behind
    // and the next start can tell that a recovery is due.
    EXPECT_EQ(CrashFlag(), "1");
    EXPECT_TRUE(C_GestTraceCour::GetActiveStatus());
    EXPECT_TRUE(CTraceItem::GetActiveStatus());
    C_GestTraceCour* recorder = C_GestTraceCour::GetGestionTrace();
    EXPECT_EQ(recorder->GetVehiculActif(), "Berline");
    // The operator number set on the vehicle item reaches the recorder but not the file: the
    // expected document above has no trace of the 7.
    EXPECT_EQ(recorder->GetNumOpr(), 7u);
    EXPECT_TRUE(log.Contains("C_GestTraceCour::AjouterItem, l_tps->GetVehicule() - veh = Berline"));
}

// Chapters are not grouped by code. Items sent as 2, 2, 5, 2, 2 give three elements, because a
// change of id closes the open element and a return to 2 opens a new one.
TEST_F(Recorder, EachRunOfAChapterIdIsOneChapterElement) {
    C_GestTraceCour::InitGestionnaireCourante();
    CTraceItemVehicule("Berline").AddTraceItem();
    EXPECT_TRUE(Item(2, "opr", "42").AddTraceItem());
    EXPECT_TRUE(Item(5, "ecu", "Injection").AddTraceItem());
    EXPECT_TRUE(Item(2, "opr", "43").AddTraceItem());
    // The same vehicle again is one more item of its chapter.
    EXPECT_TRUE(CTraceItemVehicule("Berline").AddTraceItem());

    EXPECT_EQ(Trace(), Document(Chapitre(2, std::string(kBerline) + "<opr>42</opr>\r\n") +
                                Chapitre(5, "<ecu>Injection</ecu>\r\n") +
                                Chapitre(2, "<opr>43</opr>\r\n" + std::string(kBerline))));
    EXPECT_EQ(tracexml::Lire(Trace()).Codes(), (std::vector<std::string>{"002", "005", "002"}));
}

TEST_F(Recorder, ForcerClotureStartsAnotherElementOfTheSameCode) {
    CTraceItemVehicule("Berline").AddTraceItem();
    CTraceItem::ForcerCloture();
    // Id 0 marks that no real chapter is open. The next item differs from it whatever its own
    // chapter, so an item of chapter 2 opens a second element instead of joining the first.
    EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->GetChapitreActif()->GetIdChapitre(), 0);
    Item(2, "opr", "42").AddTraceItem();
    EXPECT_EQ(Trace(), Document(Chapitre(2, kBerline) + Chapitre(2, "<opr>42</opr>\r\n")));
}

TEST_F(Recorder, NothingIsRecordedBeforeAVehicle) {
    // A trace from an earlier session lies where the recorder would write. Refused calls must
    // leave it untouched, since it may still have to be recovered; the comparison with these bytes
    // proves it.
    const std::string ancienne = Document(Chapitre(19, "<arbre></arbre>\r\n"));
    spytest::WriteFile(Path("Trace/Temp/TrcCour.xml"), ancienne);
    CTraceItem item = Item(2, "opr", "42");
    EXPECT_FALSE(item.AddTraceItem());
    EXPECT_FALSE(item.ModTraceItem());
    EXPECT_TRUE(log.Contains(" Trace::ModTraceItem() : m_Active = false "));
    // Closing a chapter when no trace is active has to be harmless too: it neither writes closing
    // lines to the old file nor sets the flag.
    CTraceItem::ForcerCloture();
    EXPECT_EQ(Trace(), ancienne);
    EXPECT_EQ(CrashFlag(), "absent");
    EXPECT_FALSE(C_GestTraceCour::GetActiveStatus());
}

TEST_F(Recorder, AMeasureNotAllowedToWriteWaitsForTheNextItem) {
    CTraceItemVehicule("Berline").AddTraceItem();
    CItemMpm mesure(static_cast<Chap>(2));
    // With writing turned off, AddTraceItem still returns true and the recorder stores the item,
    // so GetItem finds it. Only the write is put off; the next item that may write takes the
    // waiting one along, in the order of adding.
    mesure.SetEcritureFichier(false);
    const std::string avant = Trace();
    EXPECT_TRUE(mesure.AddTraceItem());
    EXPECT_EQ(Trace(), avant);
    EXPECT_NE(C_GestTraceCour::GetGestionTrace()->GetItem(mesure.GetRefCreation()), nullptr);

    Item(2, "opr", "42").AddTraceItem();
    EXPECT_EQ(Trace(), Document(Chapitre(2, std::string(kBerline) + "<mpm></mpm>\r\n" +
                                                "<opr>42</opr>\r\n")));

    // Allowed, it writes at once.
    mesure.SetEcritureFichier(true);
    EXPECT_TRUE(mesure.AddTraceItem());
    // The four items are the vehicle, the measure that waited, the opr item and the measure added
    // a second time: adding the same object again makes another record and does not replace the
    // first.
    EXPECT_EQ(tracexml::Lire(Trace()).Items().size(), 4u);

    // The first item of a chapter: the closed chapter stays, nothing new appears.
    CItemMpm autre(static_cast<Chap>(7));
    autre.SetEcritureFichier(false);
    const std::string avantAutre = Trace();
    EXPECT_TRUE(autre.AddTraceItem());
    // The new chapter 7 exists in memory only. The file already ends with the closing lines of
    // chapter 2 and of the document, so it is complete without a further write.
    EXPECT_EQ(Trace(), avantAutre);
}

TEST_F(Recorder, ModifierItemReplacesTheRecordOfTheOpenChapterOnly) {
    CTraceItemVehicule("Berline").AddTraceItem();
    CTraceItem opr = Item(2, "opr", "42");
    opr.AddTraceItem();
    Item(2, "ecu", "Injection").AddTraceItem();

    // This changes the caller's object alone. The recorder works on its own copy, so the file
    // follows only after ModTraceItem has found the stored record by its creation reference and
    // replaced it.
    opr.SetPcData("Operateur 4242");
    // Since false comes back on success as well, the test judges the change by the file, by the
    // stored item and by the log.
    EXPECT_FALSE(opr.ModTraceItem()); // always false
    EXPECT_EQ(Trace(),
              Document(Chapitre(2, std::string(kBerline) + "<opr>Operateur 4242</opr>\r\n" +
                                       "<ecu>Injection</ecu>\r\n")));
    // Shorter: nothing of the longer text stays behind the closing line.
    opr.SetPcData("1");
    opr.ModTraceItem();
    const std::string ouvert =
        Document(Chapitre(2, std::string(kBerline) + "<opr>1</opr>\r\n<ecu>Injection</ecu>\r\n"));
    EXPECT_EQ(Trace(), ouvert);
    // The stored copy has to change along with the file, or a later write of the chapter would
    // bring the longer text back.
    EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->GetItem(opr.GetRefCreation())->GetPcData(), "1");

    // Once its chapter is closed, the record cannot change any more.
    Item(5, "jdd", "").AddTraceItem();
    const std::string ferme = Trace();
    opr.SetPcData("trop tard");
    EXPECT_FALSE(opr.ModTraceItem());
    EXPECT_TRUE(log.Contains(" C_GestTraceCour::ModifierItem() : item ID != ChapitreActif Id "));
    EXPECT_EQ(Trace(), ferme);

    // An item of the open chapter that was never added is appended.
    CTraceItem nouveau = Item(5, "defaut", "P0100");
    nouveau.ModTraceItem();
    // The two items are the empty jdd that opened chapter 5 and the defaut that ModTraceItem
    // appended when it found no record to replace.
    EXPECT_EQ(tracexml::Lire(Trace()).chapitres.back().items.size(), 2u);
}

TEST_F(Recorder, GetItemFindsTheOpenChapterAndPointersOutliveTheChapter) {
    C_GestTraceCour* recorder = C_GestTraceCour::GetGestionTrace();
    // A lookup before a trace exists, one with a negative reference and one with an unknown
    // reference all give null, so callers have to test the result before they use it.
    EXPECT_EQ(recorder->GetItem(-1), nullptr);
    CTraceItemVehicule("Berline").AddTraceItem();
    CTraceItem opr = Item(2, "opr", "42");
    opr.AddTraceItem();
    EXPECT_EQ(recorder->GetItem(-1), nullptr);
    EXPECT_EQ(recorder->GetItem(opr.GetRefCreation() + 1000), nullptr);
    // Asking for the pointer has a lasting effect: the recorder must now keep this record alive
    // after its chapter closes, which the checks after the chapter change rely on.
    CTraceItem* garde = recorder->GetItem(opr.GetRefCreation());
    ASSERT_NE(garde, nullptr);
    EXPECT_NE(garde, &opr); // the recorder keeps its own copy

    // A new chapter: the record is no longer found, but the pointer still
    // holds it until the trace ends.
    Item(5, "jdd", "").AddTraceItem();
    EXPECT_EQ(recorder->GetItem(opr.GetRefCreation()), nullptr);
    EXPECT_EQ(garde->GetPcData(), "42");
    C_GestTraceCour::SetActiveStatus(false);
    EXPECT_EQ(garde->GetTagNom(), "opr");
}

// An item that counts the copies of it still alive.
class ItemCompte : public CTraceItem {
public:
    explicit ItemCompte(const std::string& p_tag)
        : CTraceItem(static_cast<Chap>(2), ID_ITEM_AUTRE, p_tag, "") {
        // Both constructors count up and the destructor counts down, so the total covers the
        // test's own objects as well as the copies held by the recorder.
        ++s_vivants;
    }
    // The copy constructor must count as well. One generated by the compiler would not, and each
    // destroyed copy would then pull the total below the true number.
    ItemCompte(const ItemCompte& p_source) : CTraceItem(p_source) { ++s_vivants; }
    ~ItemCompte() override { --s_vivants; }
    // Clones with the full type. Without this override the recorder's copies would not be
    // ItemCompte objects, and their release could not be counted.
    CTraceObjet* GetCTraceObjet() const override { return new ItemCompte(*this); }
    static int s_vivants;
};
int ItemCompte::s_vivants = 0;

// The items of a closed chapter that no pointer was handed out for go with
// the chapter; the others stay whole until the trace ends.
TEST_F(Recorder, AClosedChapterReleasesOnlyTheItemsNoPointerWasHandedOutFor) {
    C_GestTraceCour* recorder = C_GestTraceCour::GetGestionTrace();
    CTraceItemVehicule("Berline").AddTraceItem();
    ItemCompte a("a"), b("b"), c("c");
    for (ItemCompte* item : {&a, &b, &c})
        ASSERT_TRUE(item->AddTraceItem());
    // Three local objects and the recorder's three copies make 6. From here on a lower total can
    // only come from copies being released, as the locals live to the end of the test.
    ASSERT_EQ(ItemCompte::s_vivants, 6);
    CTraceItem* pris = recorder->GetItem(b.GetRefCreation());
    // GetFirstItem hands out a pointer just as GetItem does, so the copy of c is held back too.
    // Only a was never asked for.
    CTraceItem* premier = recorder->GetChapitreActif()->GetFirstItem("c");
    ASSERT_NE(pris, nullptr);
    ASSERT_NE(premier, nullptr);

    ASSERT_TRUE(Item(5, "jdd", "").AddTraceItem());
    EXPECT_EQ(ItemCompte::s_vivants, 5); // the copy of a went
    EXPECT_EQ(pris->GetTagNom(), "b");
    EXPECT_EQ(premier->GetTagNom(), "c");
    C_GestTraceCour::SetActiveStatus(false);
    EXPECT_EQ(pris->GetTagNom(), "b");
    // Stopping the trace releases nothing: the locals and the copies of b and c still make 5.
    // Closing the recorder frees those two and leaves 3, after which pris and premier must not be
    // used.
    EXPECT_EQ(ItemCompte::s_vivants, 5);
    C_GestTraceCour::CloseGestionnaireCourante();
    EXPECT_EQ(ItemCompte::s_vivants, 3);
    EXPECT_EQ(Trace(), Document(Chapitre(2, std::string(kBerline) + "<a></a>\r\n<b></b>\r\n"
                                                                    "<c></c>\r\n") +
                                Chapitre(5, "<jdd></jdd>\r\n")));
}

TEST_F(Recorder, TheVinIsKeptWhenItHasANumber) {
    CTraceItemVehicule("Berline").AddTraceItem();
    C_GestTraceCour* recorder = C_GestTraceCour::GetGestionTrace();
    // An item with an empty number does not count as a VIN: the done flag stays false, so a real
    // number can still follow and set it.
    CTraceItemCodeVin("").AddTraceItem();
    EXPECT_FALSE(CTraceItemCodeVin::GetVinIsDone());
    EXPECT_EQ(recorder->GetVin(), "");
    CTraceItemCodeVin("VF1AB000123456789").AddTraceItem();
    EXPECT_TRUE(CTraceItemCodeVin::GetVinIsDone());
    EXPECT_EQ(recorder->GetVin(), "VF1AB000123456789");
    EXPECT_EQ(tracexml::Lire(Trace()).Codes(), (std::vector<std::string>{"002", "003"}));
    // Resets what belongs to the VIN, both the flag and the stored number, but keeps the active
    // vehicle.
    recorder->InitNewVehicul();
    EXPECT_FALSE(CTraceItemCodeVin::GetVinIsDone());
    EXPECT_EQ(recorder->GetVin(), "");
    EXPECT_EQ(recorder->GetVehiculActif(), "Berline");
}

TEST_F(Recorder, StoppingKeepsTheFileAndClearsTheFlags) {
    CTraceItemVehicule("Berline").AddTraceItem();
    Item(2, "opr", "42").AddTraceItem();
    const std::string trace = Trace();
    C_GestTraceCour::SetActiveStatus(false);
    EXPECT_EQ(CrashFlag(), "0");
    EXPECT_FALSE(C_GestTraceCour::GetActiveStatus());
    EXPECT_FALSE(CTraceItem::GetActiveStatus());
    // After the stop an ordinary item is refused and the file keeps its last bytes. Only a vehicle
    // item starts recording again, and it replaces the old content instead of adding to it.
    EXPECT_FALSE(Item(2, "opr", "43").AddTraceItem());
    EXPECT_EQ(Trace(), trace);

    // A vehicle starts the file over.
    CTraceItemVehicule("Coupe").AddTraceItem();
    EXPECT_EQ(Trace(), Document(Chapitre(2, "<vehicule lcdv=\"Coupe\"></vehicule>\r\n")));
    EXPECT_EQ(CrashFlag(), "1");

    C_GestTraceCour::CloseGestionnaireCourante();
    EXPECT_EQ(CrashFlag(), "0");
    EXPECT_FALSE(C_GestTraceCour::GetActiveStatus());
    EXPECT_EQ(FileSpec::GetWrapperFNCXML(), nullptr);
    EXPECT_TRUE(log.Contains("C_GestTraceCour::CloseGestionnaireCourante"));
}

TEST_F(Recorder, ADirectoryThatCannotBeMadeIsReportedAndNothingBreaks) {
    // A plain file takes the name that the configured path needs as a directory, so bloque/Temp
    // cannot be created whatever rights the test runs with.
    spytest::WriteFile(Path("bloque"), "un fichier");
    spytest::WriteFile(Path("SpyDll.ini"), "[TRACE]\nRepTraceCour=bloque/Temp/\n");
    CTraceItemVehicule vehicule("Berline");
    EXPECT_FALSE(vehicule.AddTraceItem());
    EXPECT_TRUE(log.Contains("C_GestTraceCour::PreparerRepertoire : impossible de creer le "
                             "repertoire de la trace courante : " +
                             Path("bloque/Temp")));
    EXPECT_TRUE(log.Contains("C_XmlTraceFile::InitFile : ecriture de l'entete du fichier trace "
                             "impossible:"));
    // Recording goes on in memory, and the host is told nothing reaches the disk.
    EXPECT_FALSE(Item(2, "opr", "42").AddTraceItem());
    // The two items are the vehicle and the refused opr. The false above speaks of the disk only;
    // the chapter in memory is complete.
    EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->GetChapitreActif()->GetNbrItem(), 2u);
    EXPECT_FALSE(C_GestTraceCour::GetGestionTrace()->IsTraceAJour());
}

// A write torn by a full disk is reported, and tried again before its
// chapter closes; when the retry fails too, the chapter's text waits and
// goes to the file with the next write that succeeds: nothing is lost.
TEST_F(Recorder, AChapterWhoseWriteFailedIsWrittenAgainBeforeItCloses) {
    const unsigned long kDisquePlein = 28;
    // Both passes expect the same final file and differ only in when the text of chapter 2 gets
    // there: before chapter 5 is first written, or together with item c.
    for (bool retourEchoue : {false, true}) {
        SCOPED_TRACE(retourEchoue ? "retry fails too" : "retry succeeds");
        EXPECT_FALSE(CTraceItemVehicule("Berline").AddTraceItem());
        C_GestTraceCour* gestion = C_GestTraceCour::GetGestionTrace();
        {
            os::FaultInjectionFileOps pannes;
            pannes.ShortWrite(1, 5, kDisquePlein);
            // Declared after pannes, so it is destroyed first and never refers to a dead object.
            // At the end of the block the faults stop, and the writes that follow succeed.
            os::ScopedFileOps avec(pannes);
            EXPECT_FALSE(Item(2, "a", "1").AddTraceItem());
        }
        EXPECT_TRUE(log.Contains("C_XmlTraceFile::WriteChapitre : echec de l'ecriture de "));
        EXPECT_FALSE(gestion->IsTraceAJour());
        {
            os::FaultInjectionFileOps pannes;
            if (retourEchoue)
                pannes.FailWrite(1, kDisquePlein, true);
            os::ScopedFileOps avec(pannes);
            // Opening chapter 5 forces the retry for chapter 2. If that succeeds, b is written as
            // well and the call returns true; if not, both texts wait and it returns false.
            EXPECT_EQ(Item(5, "b", "2").AddTraceItem(), !retourEchoue);
        }
        EXPECT_EQ(gestion->IsTraceAJour(), !retourEchoue);
        EXPECT_TRUE(Item(5, "c", "3").AddTraceItem());
        EXPECT_TRUE(gestion->IsTraceAJour());
        EXPECT_EQ(Trace(), Document(Chapitre(2, std::string(kBerline) + "<a>1</a>\r\n") +
                                    Chapitre(5, "<b>2</b>\r\n<c>3</c>\r\n")));
        // Ends the trace so that the second pass begins with a first vehicle again. Otherwise
        // Berline would just be one more item of the running trace.
        C_GestTraceCour::CloseGestionnaireCourante();
    }
}

// A link planted where the current trace belongs is refused: the file it
// points to is never written, and the host is told.
TEST_F(Recorder, ALinkInPlaceOfTheTraceIsRefused) {
    spytest::WriteFile(Path("victime"), "intact");
    // The directory has to exist before the link can be put in it, and the target holds known
    // bytes so that a single one written through the link would show.
    std::filesystem::create_directories(Path("Trace/Temp"));
    std::filesystem::create_symlink(Path("victime"), Path("Trace/Temp/TrcCour.xml"));
    CTraceItemVehicule("Berline").AddTraceItem();
    EXPECT_FALSE(C_GestTraceCour::GetGestionTrace()->IsTraceAJour());
    EXPECT_FALSE(Item(2, "a", "1").AddTraceItem());
    EXPECT_EQ(spytest::ReadFile(Path("victime")), "intact");
    EXPECT_TRUE(log.Contains("ecriture de l'entete du fichier trace impossible: erreur 1921"))
        << log.Text();
}

// An item changed in place through its GetItem pointer reaches the file
// with the next write, although appends write only what is new.
TEST_F(Recorder, AnItemChangedThroughItsPointerIsWrittenAgain) {
    CTraceItemVehicule("Berline").AddTraceItem();
    CTraceItem operateur = Item(2, "opr", "5");
    ASSERT_TRUE(operateur.AddTraceItem());
    CTraceItem* stocke = C_GestTraceCour::GetGestionTrace()->GetItem(operateur.GetRefCreation());
    ASSERT_NE(stocke, nullptr);
    // No ModTraceItem call follows: the recorder has to notice by itself that a stored item may
    // have changed. An append that wrote only item 7 would leave the 5 in the file.
    stocke->SetPcData("6");
    ASSERT_TRUE(Item(2, "opr", "7").AddTraceItem());
    EXPECT_EQ(Trace(), Document(Chapitre(2, std::string(kBerline) + "<opr>6</opr>\r\n" +
                                                "<opr>7</opr>\r\n")));
}

// Another vehicle: the user is asked whether the previous trace is saved
// (key 1) or not (key 2); a new trace starts either way. A trace nobody
// decided on (no answer to the question or to the entry window) is kept
// for the next start, and the user is told.
TEST_F(Recorder, AnotherVehicleAsksWhetherToSaveThePreviousTrace) {
    ecran::Script& script = ecran::UtiliserScript();
    CTraceItemVehicule("Berline").AddTraceItem();
    Item(2, "opr", "42").AddTraceItem();
    struct Cas {
        const char* touches;
        const char* vehicule;
        bool sauve;
        bool garde;
    };
    // F2 declines, so nothing is kept. F1 accepts, but the entry window then gets no answer, so
    // the trace is both sent to the save and kept. No key at all keeps it without a save. The
    // vehicles run Berline, Coupe, Berline, Break, so each pass is a real change and the question
    // comes up.
    const Cas cas[] = {
        {"F2", "Coupe", false, false}, {"F1", "Berline", true, true}, {"", "Break", false, true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.touches);
        log.Clear();
        script.EffacerEcrans();
        script.Touches(c.touches);
        CTraceItemVehicule vehicule(c.vehicule);
        EXPECT_FALSE(vehicule.AddTraceItem());
        // Key 1 goes on to the save: its waiting notice, then its entry
        // window; a kept trace ends with the notice that says so.
        ASSERT_EQ(script.Ecrans().size(), (c.sauve ? 3u : 1u) + (c.garde ? 1u : 0u))
            << script.Journal();
        const std::string dernier = script.Ecrans().back();
        EXPECT_EQ(dernier.find(GetDicoMapPhrase(200, "SPYXML")) != std::string::npos, c.garde)
            << dernier;
        const auto gardees = GestionFichier32::GetFileList(Path("Trace/Temp/TrcRecup-*.xml"));
        EXPECT_EQ(gardees.size(), c.garde ? 1u : 0u);
        // The kept files are removed so that the next pass counts its own and not those of the
        // pass before.
        for (const std::string& g : gardees)
            std::filesystem::remove(Path("Trace/Temp/" + g));
        EXPECT_NE(script.Ecrans()[0].find(GetDicoMapPhrase(23391, "VELZEN")), std::string::npos)
            << script.Journal();
        EXPECT_NE(script.Ecrans()[0].find("Keys: F1 Oui | F2 Non"), std::string::npos);
        EXPECT_EQ(log.Contains("C_GestTraceCour::SaveTraceCour"), c.sauve) << log.Text();
        EXPECT_EQ(Trace(), Document(Chapitre(2, "<vehicule lcdv=\"" + std::string(c.vehicule) +
                                                    "\"></vehicule>\r\n")));
        EXPECT_EQ(C_GestTraceCour::GetGestionTrace()->GetVehiculActif(), c.vehicule);
        EXPECT_EQ(CrashFlag(), "1");
        EXPECT_TRUE(C_GestTraceCour::GetActiveStatus());
    }
}

TEST_F(Recorder, HeaderLinesComeFromTheHostMainWindow) {
    C_GestTraceCour* recorder = C_GestTraceCour::GetGestionTrace();
    // The strings start as "x" to prove that GetHeaders overwrites them with empty text when the
    // host has no main window, instead of leaving them alone.
    std::string l[4] = {"x", "x", "x", "x"};
    recorder->GetHeaders(l[0], l[1], l[2], l[3]);
    for (const std::string& ligne : l)
        EXPECT_EQ(ligne, "");

    const std::string longue(100, 'L');
    os::CreerFenetrePrincipaleHote("Garage Dupont", "Poste 1", "", longue);
    recorder->GetHeaders(l[0], l[1], l[2], l[3]);
    EXPECT_EQ(l[0], "Garage Dupont");
    EXPECT_EQ(l[1], "Poste 1");
    EXPECT_EQ(l[2], "");
    // Of the 100 characters 63 remain, because the last of the 64 bytes holds the terminator.
    EXPECT_EQ(l[3], longue.substr(0, 63)); // a 64-byte buffer
}

// ------------------------------------------------------------ crash

class RecorderCrash : public Recorder {};

TEST_F(RecorderCrash, NoFlagNoRecovery) {
    spytest::WriteFile(Path("SpyDll.ini"), "[START_STOP]\nCrashFlag=0\n");
    const std::string trace = Document(Chapitre(2, kBerline));
    // The file is cut 20 bytes short on purpose. With the flag at 0 it must stay damaged: the flag
    // decides on a recovery, not the state of the file.
    spytest::WriteFile(Path("Trace/Temp/TrcCour.xml"), trace.substr(0, trace.size() - 20));
    C_GestTraceCour::InitGestionnaireCourante();
    C_GestTraceCour::GetGestionTrace()->TesterCrash();
    EXPECT_FALSE(log.Contains("TesterCrash"));
    EXPECT_FALSE(log.Contains("SaveTraceCour"));
    EXPECT_EQ(Trace(), trace.substr(0, trace.size() - 20));
}

TEST_F(RecorderCrash, AHalfWrittenTraceIsMendedThenSaved) {
    spytest::WriteFile(Path("SpyDll.ini"), "[START_STOP]\nCrashFlag=1\n");
    const std::string entiere =
        Document(Chapitre(2, "<vehicule lcdv=\"B9&amp;X\"></vehicule>\r\n<opr>42</opr>\r\n"));
    // The 35 missing bytes reach into the opr item, so the mend drops that item and closes the
    // document behind the vehicle, the last complete one.
    spytest::WriteFile(Path("Trace/Temp/TrcCour.xml"), entiere.substr(0, entiere.size() - 35));
    C_GestTraceCour::InitGestionnaireCourante();
    C_GestTraceCour* recorder = C_GestTraceCour::GetGestionTrace();
    recorder->TesterCrash();

    EXPECT_EQ(Trace(), Document(Chapitre(2, "<vehicule lcdv=\"B9&amp;X\"></vehicule>\r\n")));
    // The name is read back from the mended file, so the &amp; of the text has become a plain
    // ampersand.
    EXPECT_EQ(recorder->GetVehiculActif(), "B9&X");
    // Nobody answers the entry window: the mended trace is kept for the next start.
    EXPECT_TRUE(log.Contains("C_GestTraceCour::SaveTraceCour : fenetre fermee sans reponse"));
    EXPECT_TRUE(log.Contains("C_GestTraceCour::TesterCrash : trace recuperee non sauvegardee"));
    EXPECT_FALSE(C_GestTraceCour::GetActiveStatus());
}

TEST_F(RecorderCrash, WithoutAReadableTraceThereIsNothingToSave) {
    spytest::WriteFile(Path("SpyDll.ini"), "[START_STOP]\nCrashFlag=1\n");
    // The flag asks for a recovery but there is no file at all. This ends with a log line and
    // never gets as far as the save.
    C_GestTraceCour::GetGestionTrace()->TesterCrash();
    EXPECT_TRUE(log.Contains("C_GestTraceCour::TesterCrash : pas de trace lisible a sauvegarder"));
    EXPECT_FALSE(log.Contains("SaveTraceCour"));
}

} // namespace
