/*
 * Checks how a damaged trace is brought back to a document that parses. The text repair keeps the
 * complete items before the damage, drops what follows and adds the closing lines; it reports
 * whether the text was intact, repaired or beyond repair. The tests cut, overwrite and spoil known
 * documents, then compare the result with the text a writer would give and with the verdict of a
 * separate reader. The file repair does the same in place, but first replays a journal if a whole
 * record is found, and removes the journal afterwards. That order matters, since a journal can
 * restore new bytes that the text repair alone could only cut away.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "TraceXml.h"
#include "commun/C_ReparationTrace.h"
#include "commun/C_XmlTraceFile.h"
#include "commun/StockageTrace.h"
#include "os/Crc32c.h"
#include "os/Files.h"

namespace {

using Etat = C_ReparationTrace::E_ETAT;

// A trace state: chapters of item texts, written the way the recorder
// writes them.
struct Chap {
    std::string code;
    std::vector<std::string> items;
};

// Gives the exact bytes expected after a repair. With no chapters it returns the header followed
// directly by the closing line, which is the form of an empty trace.
std::string Document(const std::vector<Chap>& p_chapitres) {
    std::string d(C_XmlTraceFile::ENTETE);
    for (const Chap& c : p_chapitres) {
        d += "<chapitre code=\"" + c.code + "\">\r\n";
        for (const std::string& i : c.items)
            d += i;
        d += "</chapitre>\r\n";
    }
    return d + "</Trace>\n";
}

// The items cover what the scanner must get through: entities, multi-byte characters, nested
// elements, both kinds of quotes, an empty-element tag and a CDATA section holding a bare
// less-than sign. The literals are split after \xA9 because the next letter, f or b, is a hex
// digit and would be read as part of the escape.
const std::vector<Chap> kFixture = {
    {"002",
     {"<vehicule lcdv=\"B9&amp;X\" nom=\"Berline 1.6\"></vehicule>\r\n",
      "<operateur>42</operateur>\r\n"}},
    {"005",
     {"<jdd nom=\"moteur\">\r\n<libelle>D\xC3\xA9"
      "faut \xE2\x82\xAC</libelle>\r\n"
      "<defaut code=\"P0100\">Capteur &lt;d\xC3\xA9"
      "bit&gt; &#xFFFD;</defaut>\r\n</jdd>\r\n",
      "<mesure valeur=\"12,5\" unite='V'/>\r\n", "<cel><![CDATA[a < b]]></cel>\r\n"}},
};

// Checks the state and hands back the repaired text. The text is empty unless the state is
// E_REPAREE, so it is of use only for that state.
std::string Reparer(const std::string& p_octets, Etat p_attendu) {
    std::string repare;
    EXPECT_EQ(C_ReparationTrace::Reparer(p_octets, repare), p_attendu);
    return repare;
}

TEST(ReparationTrace, CompleteDocumentIsLeftAlone) {
    const std::string d = Document(kFixture);
    ASSERT_TRUE(tracexml::Lire(d).ok) << tracexml::Lire(d).erreur;
    // Starts non-empty so that the check below proves the output is cleared even when there is
    // nothing to repair.
    std::string repare = "x";
    EXPECT_EQ(C_ReparationTrace::Reparer(d, repare), C_ReparationTrace::E_INTACTE);
    EXPECT_TRUE(repare.empty());
    // Without the last line feed, and with trailing white space, it still parses.
    EXPECT_EQ(C_ReparationTrace::Reparer(d.substr(0, d.size() - 1), repare),
              C_ReparationTrace::E_INTACTE);
    EXPECT_EQ(C_ReparationTrace::Reparer(d + "\r\n  ", repare), C_ReparationTrace::E_INTACTE);
}

// Cut at every byte: the result is exactly the document the writer gives for
// the items that were complete before the cut.
// The scanner takes a prologue, a comment or an instruction exactly when a
// reader does, so what it keeps always parses.
TEST(ReparationTrace, ProloguesAreTakenAsAReaderTakesThem) {
    const std::string corps = "<Trace><chapitre code=\"002\">\r\n<opr>7</opr>\r\n</chapitre>\r\n"
                              "</Trace>\n";
    // Some of these prologues are sound and others are not; the reader decides which. In the
    // UTF\r8 case 0x0D | 0x20 is 0x2D, the code of the dash, so a comparison that ignores case by
    // setting that bit would wrongly read UTF-8 there.
    const char* cas[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<?xml version='1.0' encoding='utf-8' standalone='yes'?>",
        "<?xml version=\"1.0\"?><!-- note --><?pi data?>",
        "<?xml version=\"0.0\" encoding=\"UTF-8\"?>",
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>",
        "<?xml version=\"1.0\" encoding=\"UTF\r8\"?>", // '\r' | 0x20 is '-'
        "<?xml version=\"1.0\" standalone=\"peut-etre\"?>",
        "<?xml encoding=\"UTF-8\"?>",
        "<?xml version=\"1.0\"?><?race><Trace>?>",
        "<?xml version=\"1.0\"?><!-- a -- b -->",
        "<?xml version=\"1.0\"?><!-- a --->",
        "<?xml version=\"1.0\"?><!-- \xC3 -->",
    };
    for (const char* prologue : cas) {
        const std::string d = prologue + corps;
        std::string repare;
        const Etat e = C_ReparationTrace::Reparer(d, repare);
        // The body is the same sound text each time, so the prologue alone settles the outcome.
        // Intact must mean that the reader accepts the text, and the reverse. A prologue may also
        // be beyond repair, which is why only a repaired result is parsed below.
        EXPECT_EQ(e == C_ReparationTrace::E_INTACTE, tracexml::Lire(d).ok) << prologue;
        if (e == C_ReparationTrace::E_REPAREE) {
            EXPECT_TRUE(tracexml::Lire(repare).ok) << prologue;
        }
    }
}

TEST(ReparationTrace, EveryTruncationKeepsEveryCompleteItem) {
    const std::string d = Document(kFixture);
    const std::size_t entete = C_XmlTraceFile::ENTETE.size();
    // Here t is the number of bytes kept. The loop runs from an empty file to one that lacks a
    // single byte, so cuts inside the header, a tag, an entity or a multi-byte character are all
    // met.
    for (std::size_t t = 0; t < d.size(); ++t) {
        SCOPED_TRACE("cut at " + std::to_string(t));
        std::vector<Chap> attendu;
        std::size_t pos = entete;
        for (const Chap& c : kFixture) {
            pos += ("<chapitre code=\"" + c.code + "\">\r\n").size();
            Chap k{c.code, {}};
            for (const std::string& i : c.items) {
                // After this step pos is the offset just behind the item and its line end. If pos
                // is 100, the end tag is complete at 98 kept bytes, hence the 2 taken off in the
                // test below. The repair puts the missing line end back.
                pos += i.size();
                // An item counts once its end tag is there, line end or not.
                if (pos - 2 <= t)
                    k.items.push_back(i);
            }
            pos += std::string("</chapitre>\r\n").size();
            // A chapter cut before its first complete item is not kept as an empty element; it
            // disappears from the expected document.
            if (!k.items.empty())
                attendu.push_back(k);
        }
        std::string repare;
        const Etat e = C_ReparationTrace::Reparer(d.substr(0, t), repare);
        if (t == d.size() - 1) { // only the last line feed is missing
            EXPECT_EQ(e, C_ReparationTrace::E_INTACTE);
            continue;
        }
        ASSERT_EQ(e, C_ReparationTrace::E_REPAREE);
        EXPECT_EQ(repare, Document(attendu));
        const tracexml::Trace lu = tracexml::Lire(repare);
        ASSERT_TRUE(lu.ok) << lu.erreur;
        EXPECT_TRUE(lu.infosGenerales);
    }
}

// The new tail is written over the old one; a kill leaves a part of it
// followed by what remains of the old bytes.
struct Ecrasement {
    const char* nom;
    std::vector<Chap> avant, apres;
};

// Returns the offset of the first byte that differs, or the shorter length if one text begins with
// the other. It stands for the place where a writer starts when it rewrites only the changed tail.
std::size_t PrefixeCommun(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return i;
}

TEST(ReparationTrace, TornOverwriteNeverLosesAnEarlierItem) {
    const std::string veh = "<vehicule lcdv=\"X\"></vehicule>\r\n";
    const std::string opr = "<operateur>42</operateur>\r\n";
    const std::string defaut = "<defaut code=\"P0100\"><libelle>Capteur</libelle>\r\n</defaut>\r\n";
    const std::string court = "<defaut code=\"P0100\"></defaut>\r\n";
    const std::vector<Ecrasement> cas = {
        {"item appended", {{"002", {veh}}}, {{"002", {veh, opr}}}},
        {"chapter opened", {{"002", {veh, opr}}}, {{"002", {veh, opr}}, {"005", {defaut}}}},
        {"item replaced by a longer one",
         {{"002", {veh}}, {"005", {court, opr}}},
         {{"002", {veh}}, {"005", {defaut, opr}}}},
        {"item replaced by a shorter one",
         {{"002", {veh}}, {"005", {defaut, opr}}},
         {{"002", {veh}}, {"005", {court, opr}}}},
    };
    for (const Ecrasement& c : cas) {
        const std::string avant = Document(c.avant), apres = Document(c.apres);
        // The common part may run into the next tag. When opr is appended, the old text goes on
        // with </chapitre> and the new one with <operateur>, so the less-than sign is shared and
        // debut lies one byte behind the vehicle item.
        const std::size_t debut = PrefixeCommun(avant, apres);
        // Items before the first changed byte must survive.
        std::vector<std::string> surs;
        // Collects the items that end at or before debut. An item that is being replaced is not
        // asked for, since a torn write may cost both of its versions. The search takes the first
        // match, so no item text may occur twice within a case.
        for (const Chap& ch : c.avant)
            for (const std::string& i : ch.items)
                if (avant.find(i) + i.size() <= debut)
                    surs.push_back(i);
        // With k = 0 nothing has been overwritten yet and the file is still the old document; the
        // last k stands for a finished write. Both ends are tested along with each step between
        // them.
        for (std::size_t k = 0; k <= apres.size() - debut; ++k) {
            SCOPED_TRACE(std::string(c.nom) + ", bytes written " + std::to_string(k));
            std::string fichier = apres.substr(0, debut + k);
            // Old bytes beyond the written part stay in the file. In the shorter case the new
            // document is 28 bytes smaller, the length of the libelle element and its line end, so
            // even a finished write leaves 28 old bytes behind the closing line.
            if (fichier.size() < avant.size())
                fichier += avant.substr(fichier.size());
            std::string repare;
            const Etat e = C_ReparationTrace::Reparer(fichier, repare);
            ASSERT_NE(e, C_ReparationTrace::E_IRREPARABLE);
            // For an intact file the repair returns no text, so the file itself is what gets
            // checked.
            const std::string& resultat = e == C_ReparationTrace::E_INTACTE ? fichier : repare;
            const tracexml::Trace lu = tracexml::Lire(resultat);
            ASSERT_TRUE(lu.ok) << lu.erreur << "\n" << resultat;
            for (const std::string& i : surs)
                EXPECT_NE(resultat.find(i), std::string::npos) << i;
            // Once all new bytes are written the result must be exactly the new document. When it
            // is shorter than the old one, this also proves that the leftover tail has been cut.
            if (k == apres.size() - debut) {
                EXPECT_EQ(resultat, apres);
            }
        }
    }
}

TEST(ReparationTrace, LeftoversBehindTheClosingLineAreCut) {
    const std::string d = Document(kFixture);
    // The leftovers look like closing lines themselves. The repair has to stop at the first line
    // that closes the root and must not take the second one for the end of the document.
    EXPECT_EQ(Reparer(d + "teur>\r\n</chapitre>\r\n</Trace>\n", C_ReparationTrace::E_REPAREE), d);
    const std::string sansLf = d.substr(0, d.size() - 1);
    // The closing line lacks its line feed here, and the stray tag follows at once. The result is
    // still the full document, so the line feed is added back.
    EXPECT_EQ(Reparer(sansLf + "<x>", C_ReparationTrace::E_REPAREE), d);
}

TEST(ReparationTrace, HeaderBeingWrittenGivesAnEmptyTrace) {
    // Each of these files is a beginning of the header, down to no bytes at all, and each gives a
    // whole empty trace. An empty file is therefore repairable, unlike a text that does not begin
    // as a trace does.
    const std::string vide = Document({});
    for (std::size_t t : {std::size_t{0}, std::size_t{1}, std::size_t{30},
                          C_XmlTraceFile::ENTETE.size() - 1, C_XmlTraceFile::ENTETE.size()})
        EXPECT_EQ(Reparer(vide.substr(0, t), C_ReparationTrace::E_REPAREE), vide) << t;
}

// Damage inside the document: the repair cuts before it and the result parses.
TEST(ReparationTrace, DamageIsCutAwayAndTheRestParses) {
    struct Cas {
        const char* nom;
        std::string item;
    };
    // Each item breaks one rule of XML or UTF-8. In the overlong case the bytes C0 AF would decode
    // to 0x2F, a slash that needs only one byte, and UTF-8 forbids such longer forms. The DOCTYPE
    // is misplaced, since it may not stand inside an element.
    const std::vector<Cas> cas = {
        {"control character", "<a>x\x01y</a>\r\n"},
        {"invalid UTF-8", "<a>\xFF</a>\r\n"},
        {"cut UTF-8", "<a>\xC3</a>\r\n"},
        {"overlong UTF-8", "<a>\xC0\xAF</a>\r\n"},
        {"bare ampersand", "<a>R&D</a>\r\n"},
        {"unknown entity", "<a>&eacute;</a>\r\n"},
        {"reference to a forbidden character", "<a>&#1;</a>\r\n"},
        {"wrong end tag", "<a><b></a></b>\r\n"},
        {"duplicate attribute", "<a n=\"1\" n=\"2\"></a>\r\n"},
        {"attribute without quotes", "<a n=1></a>\r\n"},
        {"less-than in an attribute", "<a n=\"<\"></a>\r\n"},
        {"end of CDATA in text", "<a>]]></a>\r\n"},
        {"document type", "<!DOCTYPE a><a></a>\r\n"},
        {"tag name starting with a digit", "<1a></1a>\r\n"},
    };
    const std::string bon = "<operateur>42</operateur>\r\n";
    const std::string attendu = Document({{"002", {bon}}});
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Shows first that the reader refuses the item. A case it accepted would say nothing about
        // the repair.
        ASSERT_FALSE(tracexml::Lire(Document({{"002", {bon, c.item}}})).ok);
        // A good item stands on either side of the damage, but the expected text has only the
        // first. The repair cuts at the damage and does not skip over it to pick up what follows.
        EXPECT_EQ(Reparer(Document({{"002", {bon, c.item, bon}}}), C_ReparationTrace::E_REPAREE),
                  attendu);
    }
}

TEST(ReparationTrace, WhatIsNoTraceIsLeftAlone) {
    // The texts are beyond repair for different reasons: no XML at all, no declaration in front,
    // another version, a document type, and an end tag with no start. No guess is made for them,
    // and the output is emptied. A cut Rapport is repaired, so the root does not have to be called
    // Trace.
    for (const std::string& s : {std::string("hello"), std::string("<Trace></Trace>"),
                                 std::string("<?xml version=\"1.1\""),
                                 std::string("<?xml version=\"1.0\"?><!DOCTYPE x><Trace>"),
                                 std::string("<?xml version=\"1.0\"?>\n</Trace>")}) {
        std::string repare = "x";
        EXPECT_EQ(C_ReparationTrace::Reparer(s, repare), C_ReparationTrace::E_IRREPARABLE) << s;
        EXPECT_TRUE(repare.empty());
    }
    // Another root that was cut is closed like a trace.
    EXPECT_EQ(
        Reparer("<?xml version=\"1.0\"?><Rapport><a>1</a>\r\n<b>", C_ReparationTrace::E_REPAREE),
        "<?xml version=\"1.0\"?><Rapport><a>1</a>\r\n</Rapport>\n");
}

} // namespace

namespace {

class ReparationFichier : public spytest::TempDirTest {};

TEST_F(ReparationFichier, MendsInPlaceAndLeavesSoundFilesAlone) {
    const std::string complet = Document(kFixture);
    const std::string chemin = Path("TrcCour.xml");
    // Of the 40 bytes cut, 22 are the two closing lines and 18 come from the 30 bytes of the cel
    // item. What remains of it stops inside the CDATA opening, so that item goes and the earlier
    // ones stay.
    spytest::WriteFile(chemin, complet.substr(0, complet.size() - 40));
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_REPAREE);
    const std::string repare = spytest::ReadFile(chemin);
    EXPECT_TRUE(tracexml::Lire(repare).ok);
    EXPECT_TRUE(log.Contains("C_ReparationTrace::ReparerFichier : trace reparee : "));
    // Mending again changes nothing.
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_INTACTE);
    EXPECT_EQ(spytest::ReadFile(chemin), repare);

    // Leftovers behind the closing line: the file is cut.
    spytest::WriteFile(chemin, complet + "ent>\r\n</chapitre>\r\n</Trace>\n");
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_REPAREE);
    EXPECT_EQ(spytest::ReadFile(chemin), complet);
}

TEST_F(ReparationFichier, MissingUnreadableOrForeignFilesAreReportedAndKept) {
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(Path("absent.xml")),
              C_ReparationTrace::E_IRREPARABLE);
    EXPECT_TRUE(log.Contains("C_ReparationTrace::ReparerFichier : lecture impossible : "));

    const std::string chemin = Path("autre.xml");
    spytest::WriteFile(chemin, "pas du XML");
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_IRREPARABLE);
    EXPECT_EQ(spytest::ReadFile(chemin), "pas du XML");

    // A failed write is reported; the kept bytes are still there.
    const std::string complet = Document(kFixture);
    spytest::WriteFile(chemin, complet.substr(0, complet.size() - 40));
    os::FaultInjectionFileOps pannes;
    // Makes the write of the repair fail. The damaged file must then still have its old bytes, so
    // it may not be emptied or cut before the new text is written; the last call shows that a
    // later try can still mend it.
    pannes.FailWrite(1, 28 /* disk full */);
    {
        os::ScopedFileOps avec(pannes);
        EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_IRREPARABLE);
    }
    EXPECT_TRUE(log.Contains("C_ReparationTrace::ReparerFichier : ecriture impossible : "));
    EXPECT_EQ(spytest::ReadFile(chemin), complet.substr(0, complet.size() - 40));
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_REPAREE);
}

} // namespace

namespace {

TEST_F(ReparationFichier, AJournalIsReplayedWhenCompleteAndDroppedWhenTorn) {
    const std::string chemin = Path("TrcCour.xml");
    const std::string journal = C_ReparationTrace::NomJournal(chemin);
    const std::string avant = Document({{"002", {"<a>1</a>\r\n", "<b>2</b>\r\n", "<c>3</c>\r\n"}}});
    const std::string apres =
        Document({{"002", {"<a>1</a>\r\n", "<b>deux</b>\r\n", "<c>3</c>\r\n"}}});
    const std::size_t debut = PrefixeCommun(avant, apres);
    // The file torn in the middle of the replacement.
    const std::string dechire = apres.substr(0, debut + 4) + avant.substr(debut + 4);

    spytest::WriteFile(chemin, dechire);
    // The record holds the offset and all new bytes from there to the end of the document, so a
    // replay does not depend on how much of the write had reached the file.
    ASSERT_TRUE(C_ReparationTrace::EcrireJournal(chemin, static_cast<long>(debut),
                                                 std::string_view(apres).substr(debut)));
    // Read before the repair, because a successful replay deletes the journal and its bytes are
    // needed for the torn versions below.
    const std::string complet = spytest::ReadFile(journal);
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_REPAREE);
    EXPECT_EQ(spytest::ReadFile(chemin), apres);
    EXPECT_FALSE(spytest::FileExists(journal));
    EXPECT_TRUE(log.Contains("C_ReparationTrace::RejouerJournal : journal rejoue : " + journal));

    // Torn journals: the file was not touched yet; it stays as it is.
    for (std::size_t t = 0; t < complet.size(); t += 3) {
        SCOPED_TRACE("journal cut at " + std::to_string(t));
        spytest::WriteFile(chemin, avant);
        spytest::WriteFile(journal, complet.substr(0, t));
        EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_INTACTE);
        EXPECT_EQ(spytest::ReadFile(chemin), avant);
        EXPECT_FALSE(spytest::FileExists(journal));
    }
    // The journal is written over in place, never cut: behind a record may
    // lie the end of a longer one written before (here one the file holds).
    // It is ignored; a record torn over it is not taken.
    spytest::WriteFile(chemin, avant);
    // A record of the whole document from offset 0 is longer than the one above. The check that
    // follows makes sure of it, since otherwise there would be no old tail left behind the new
    // record.
    ASSERT_TRUE(C_ReparationTrace::EcrireJournal(chemin, 0, avant));
    const std::string ancien = spytest::ReadFile(journal);
    ASSERT_GT(ancien.size(), complet.size());
    spytest::WriteFile(chemin, dechire);
    spytest::WriteFile(journal, complet + ancien.substr(complet.size()));
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_REPAREE);
    EXPECT_EQ(spytest::ReadFile(chemin), apres);
    for (std::size_t t = 0; t < complet.size(); t += 3) {
        SCOPED_TRACE("journal over a longer one, cut at " + std::to_string(t));
        spytest::WriteFile(chemin, avant);
        // The new beginning runs on into the bytes of the older record, so the journal even has a
        // proper ending. The record must still be refused, because its parts do not belong
        // together.
        spytest::WriteFile(journal, complet.substr(0, t) + ancien.substr(t));
        EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_INTACTE);
        EXPECT_EQ(spytest::ReadFile(chemin), avant);
        EXPECT_FALSE(spytest::FileExists(journal));
    }
    // A journal that points past the end of the file is not replayed.
    spytest::WriteFile(chemin, avant);
    ASSERT_TRUE(
        C_ReparationTrace::EcrireJournal(chemin, static_cast<long>(avant.size() + 10), "x"));
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_INTACTE);
    EXPECT_EQ(spytest::ReadFile(chemin), avant);
    EXPECT_TRUE(log.Contains("C_ReparationTrace::RejouerJournal : journal incomplet, ignore : "));
}

} // namespace

namespace {

// A trace's journal is two files, each record going to the one that does not
// hold the record before it: the last whole record is replayed, and when the
// last one is torn the one before it still puts the file right. The
// one-record journal of the version before is still replayed.
TEST_F(ReparationFichier, TheLastWholeRecordIsReplayedAndTheJournalOfTheVersionBeforeToo) {
    const std::string chemin = Path("TrcCour.xml");
    const std::string avant = Document({{"002", {"<a>1</a>\r\n", "<b>2</b>\r\n", "<c>3</c>\r\n"}}});
    const std::string milieu =
        Document({{"002", {"<a>1</a>\r\n", "<b>deux</b>\r\n", "<c>3</c>\r\n"}}});
    const std::string apres =
        Document({{"002", {"<a>1</a>\r\n", "<b>deux</b>\r\n", "<c>trois!</c>\r\n"}}});
    // Each record holds what the file has not flushed yet: the second one
    // starts where the first does.
    const std::size_t d1 = PrefixeCommun(avant, milieu);
    // A new Journal on each call sends the first record to file 0 and the second to file 1, which
    // the torn cases rely on. The 22 taken off is the length of the two closing lines: from d1 the
    // second document has 47 bytes, of which 25 are items. An ASSERT that fails in here leaves the
    // lambda and not the test.
    auto journaliser = [&]() {
        stockage::Journal j;
        for (const std::string* doc : {&milieu, &apres})
            ASSERT_TRUE(j.Ecrire(chemin, static_cast<long long>(d1),
                                 std::string_view(*doc).substr(d1),
                                 static_cast<long long>(doc->size() - 22 - d1),
                                 {static_cast<long long>(avant.size()), false}));
    };
    const std::string nom0 = stockage::NomJournal(chemin, 0),
                      nom1 = stockage::NomJournal(chemin, 1);

    // Both whole: the last one, over a file the first left unflushed.
    spytest::WriteFile(chemin, avant);
    journaliser();
    ASSERT_TRUE(spytest::FileExists(nom0) && spytest::FileExists(nom1));
    // Three old bytes, "2</", are followed by the rest of the middle document, which gives
    // <b>2</x</b>. The last record starts at d1 and so covers the damaged place without help from
    // the first.
    spytest::WriteFile(chemin, avant.substr(0, d1 + 3) + milieu.substr(d1 + 3));
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_REPAREE);
    EXPECT_EQ(spytest::ReadFile(chemin), apres);
    EXPECT_FALSE(spytest::FileExists(nom0) || spytest::FileExists(nom1));

    // The last one torn: the one before it.
    spytest::WriteFile(chemin, avant);
    journaliser();
    const std::string dernier = spytest::ReadFile(nom1);
    // The cuts leave an empty file, a piece of the beginning, and a record short of its last 3
    // bytes. The result is the middle document each time: the older whole record wins over a newer
    // one that is torn.
    for (std::size_t t : {std::size_t{0}, std::size_t{20}, dernier.size() - 3}) {
        SCOPED_TRACE("last record cut at " + std::to_string(t));
        spytest::WriteFile(chemin, avant);
        // The repair removes both journal files, so they are written anew for each cut before the
        // second one is shortened.
        journaliser();
        spytest::WriteFile(nom1, dernier.substr(0, t));
        EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_REPAREE);
        EXPECT_EQ(spytest::ReadFile(chemin), milieu);
        EXPECT_FALSE(spytest::FileExists(nom0) || spytest::FileExists(nom1));
    }

    // "SPYORVEX-JOURNAL 2 <offset> <length> <stable> <size before> <crc>".
    const std::string octets = apres.substr(d1);
    const std::string champs = std::to_string(d1) + " " + std::to_string(octets.size()) + " " +
                               std::to_string(apres.size() - 22 - d1) + " " +
                               std::to_string(avant.size());
    char crc[16];
    // The checksum of the fields is the starting value for the checksum of the data, so one number
    // of eight hex digits covers both; a changed offset is caught just as a changed byte is.
    std::snprintf(crc, sizeof crc, "%08x",
                  static_cast<unsigned>(os::Crc32c(octets, os::Crc32c(champs))));
    // Four new bytes are set into the old text at d1 + 5, as if a block in the middle had reached
    // the disk before those around it. The file keeps its old length, and the record from d1
    // onwards puts all of it right.
    spytest::WriteFile(chemin,
                       avant.substr(0, d1 + 5) + apres.substr(d1 + 5, 4) + avant.substr(d1 + 9));
    spytest::WriteFile(nom0, "SPYORVEX-JOURNAL 2 " + champs + " " + crc + "\n" + octets +
                                 "\nFIN-JOURNAL\n");
    EXPECT_EQ(C_ReparationTrace::ReparerFichier(chemin), C_ReparationTrace::E_REPAREE);
    EXPECT_EQ(spytest::ReadFile(chemin), apres);
    EXPECT_FALSE(spytest::FileExists(nom0));
}

} // namespace
