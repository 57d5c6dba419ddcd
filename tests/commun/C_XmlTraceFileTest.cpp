/*
 * Checks a trace file byte for byte: a fixed header, the chapters, then a closing line that each
 * write puts back at the end. GetFinValidee marks where the open chapter begins and is rewritten
 * from, GetPosEcriture where the last written chapter ends. CloturerChapitre moves the first mark
 * up to the second, so that the next chapter is appended instead of replacing the last. The local
 * chapter class and the text helper beside it produce the same bytes in two ways, one through the
 * writer and one as the expected text.
 */
#include <gtest/gtest.h>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "TraceXml.h"
#include "commun/C_XmlTraceFile.h"
#include "noeud/CTraceObjet.h"
#include "noeud/FichierUtf8.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "os/Files.h"
#include "trace/CTraceChapitre.h"
#include "trace/CTraceItem.h"

namespace {

// Spelled out instead of taken from ENTETE, so that a change to the constant fails a test. It is a
// single line ended by CR LF and leaves the Trace element open for the chapters.
const std::string kEntete =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Trace><XML_InfosGenerales><application>Orvex"
    "</application><formatSortie>11</formatSortie><typeFichier>2</typeFichier><version>2.0"
    "</version></XML_InfosGenerales>\r\n";

// A chapter as the trace model writes it: the frame with its code, then the items.
class Chapitre : public CTraceObjet {
public:
    explicit Chapitre(unsigned p_code) : CTraceObjet("chapitre", nullptr), m_code(p_code) {}
    void EcritureTrace(FileSpec& p_fichier, long& p_nbOctets) const override {
        // A negative handle means no open file: nothing is written and the byte count stays as it
        // was.
        if (p_fichier.GetHandle() < 0)
            return;
        char debut[64];
        int n = std::snprintf(debut, sizeof debut, "<chapitre code=\"%03u\">\r\n", m_code);
        // snprintf returns the length without the final zero, 23 for a three-digit code, so the
        // zero never reaches the file. The count is added to, not set, because the items add
        // theirs to the same total.
        p_nbOctets += p_fichier.Write(debut, n, true);
        for (unsigned i = 0; i < GetNbrFils(); ++i)
            GetFils(i)->EcritureTrace(p_fichier, p_nbOctets);
        // 11 characters for the tag plus CR LF make 13.
        p_nbOctets += p_fichier.Write("</chapitre>\r\n", 13, true);
    }

private:
    unsigned m_code;
};

// Must stay in step with what Chapitre writes, including the code padded to three digits: 7 gives
// "007".
std::string Chap(unsigned code, const std::string& items) {
    char debut[64];
    std::snprintf(debut, sizeof debut, "<chapitre code=\"%03u\">\r\n", code);
    return debut + items + "</chapitre>\r\n";
}

class C_XmlTraceFileTest : public spytest::TempDirTest {};

TEST_F(C_XmlTraceFileTest, FreshFileIsHeaderAndClosingLine) {
    C_XmlTraceFile f(Path("TrcCour.xml"));
    EXPECT_FALSE(spytest::FileExists(f.GetNomFichier())); // construction touches nothing
    ASSERT_TRUE(f.InitFile());
    EXPECT_EQ(spytest::ReadFile(f.GetNomFichier()), kEntete + "</Trace>\n");
    EXPECT_EQ(C_XmlTraceFile::ENTETE, kEntete);
    // Both marks stand between the header and the closing line, which the first chapter will
    // overwrite.
    EXPECT_EQ(f.GetFinValidee(), static_cast<long>(kEntete.size()));
    EXPECT_EQ(f.GetPosEcriture(), f.GetFinValidee());
    EXPECT_TRUE(f.IsInitialise());
    EXPECT_TRUE(log.Contains("C_XmlTraceFile::InitFile : ecriture de l'entete du fichier trace : " +
                             f.GetNomFichier()));
}

TEST_F(C_XmlTraceFileTest, InitFileFailureLeavesObjectUninitialised) {
    // The directory does not exist, so the file cannot be created.
    C_XmlTraceFile f(Path("absent/TrcCour.xml"));
    EXPECT_FALSE(f.InitFile());
    EXPECT_FALSE(f.IsInitialise());
    EXPECT_EQ(f.GetFinValidee(), 0);
    EXPECT_TRUE(log.Contains(
        "C_XmlTraceFile::InitFile : ecriture de l'entete du fichier trace impossible:"));
    // The write tries the header again and, refused, writes nothing.
    log.Clear();
    // The object is still uninitialised, so the write starts with the header again; the log was
    // cleared to show that this second attempt really took place.
    f.WriteChapitre(Chapitre(1));
    EXPECT_TRUE(log.Contains(
        "C_XmlTraceFile::InitFile : ecriture de l'entete du fichier trace impossible:"));
    EXPECT_FALSE(f.IsChapitreAJour());
    EXPECT_FALSE(f.IsEcritureReussie());
}

// The result of a write is what the file says of it afterwards, through a
// header that cannot be written, a disk that fills up and the write after it.
TEST_F(C_XmlTraceFileTest, EcrireChapitreTellsWhetherTheChapterReachedTheDisk) {
    CTraceChapitre chapitre;
    chapitre.Init(static_cast<CTraceItem::E_ID_CHAPITRE>(2));
    chapitre.AddItem(new CTraceItem(chapitre.GetIdChapitre(), CTraceItem::ID_ITEM_AUTRE, "a", "1"));

    C_XmlTraceFile sansRepertoire(Path("absent/TrcCour.xml"));
    EXPECT_FALSE(sansRepertoire.EcrireChapitre(chapitre, 0));
    EXPECT_FALSE(sansRepertoire.IsChapitreAJour());

    C_XmlTraceFile f(Path("TrcCour.xml"));
    EXPECT_TRUE(f.EcrireChapitre(chapitre, 0));
    chapitre.AddItem(new CTraceItem(chapitre.GetIdChapitre(), CTraceItem::ID_ITEM_AUTRE, "b", "2"));
    {
        os::FaultInjectionFileOps pannes;
        // The first write inside this block is cut short, which leaves the chapter incomplete on
        // disk.
        pannes.ShortWrite(1, 5, 28 /* disk full */);
        os::ScopedFileOps avec(pannes);
        EXPECT_FALSE(f.EcrireChapitre(chapitre, 1));
    }
    EXPECT_FALSE(f.IsChapitreAJour());
    EXPECT_FALSE(f.IsAJour());
    // The same call again, now with working file operations, must repair the file: the chapter is
    // written anew from its start, so the expected text holds both items once and no trace of the
    // torn write.
    EXPECT_TRUE(f.EcrireChapitre(chapitre, 1));
    EXPECT_TRUE(f.IsAJour());
    EXPECT_EQ(spytest::ReadFile(f.GetNomFichier()),
              kEntete + Chap(2, "<a>1</a>\r\n<b>2</b>\r\n") + "</Trace>\n");
}

TEST_F(C_XmlTraceFileTest, RewritesOpenChapterAndClosesChapters) {
    C_XmlTraceFile f(Path("TrcCour.xml"));
    Chapitre c1(1);
    // The constructor attaches the item to the chapter it is given; nothing else has to be called
    // for it to be written.
    CTraceObjet a("a", &c1, "premier etat, plus long");
    f.WriteChapitre(c1); // never initialised: the header comes first
    EXPECT_EQ(spytest::ReadFile(f.GetNomFichier()),
              kEntete + Chap(1, "<a>premier etat, plus long</a>\r\n") + "</Trace>\n");

    // A shorter rewrite of the same chapter leaves no stale bytes.
    a.SetPcData("court");
    f.WriteChapitre(c1);
    const std::string un = Chap(1, "<a>court</a>\r\n");
    EXPECT_EQ(spytest::ReadFile(f.GetNomFichier()), kEntete + un + "</Trace>\n");
    // The chapter is still open: the validated end has not moved past the header, and a further
    // write would replace the chapter again.
    EXPECT_EQ(f.GetFinValidee(), static_cast<long>(kEntete.size()));
    EXPECT_EQ(f.GetPosEcriture(), static_cast<long>(kEntete.size() + un.size()));

    f.CloturerChapitre();
    // Closing makes the chapter final. Without it the write of chapter 19 below would take the
    // place of chapter 1.
    EXPECT_EQ(f.GetFinValidee(), f.GetPosEcriture());
    Chapitre c19(19);
    CTraceObjet b("b", &c19);
    b.SetParam("k", "v");
    f.WriteChapitre(c19);
    const std::string deux = Chap(19, "<b k=\"v\"></b>\r\n");
    const std::string attendu = kEntete + un + deux + "</Trace>\n";
    EXPECT_EQ(spytest::ReadFile(f.GetNomFichier()), attendu);
    // The closing line "</Trace>\n" has 9 bytes, and the write position stands just before it.
    EXPECT_EQ(f.GetPosEcriture(), static_cast<long>(attendu.size() - 9));
    EXPECT_TRUE(tracexml::Lire(attendu).ok);

    // InitFile starts the file over.
    ASSERT_TRUE(f.InitFile());
    EXPECT_EQ(spytest::ReadFile(f.GetNomFichier()), kEntete + "</Trace>\n");
}

TEST_F(C_XmlTraceFileTest, CloturerChapitreInitialisesFirst) {
    C_XmlTraceFile f(Path("t.xml"));
    f.CloturerChapitre();
    EXPECT_TRUE(f.IsInitialise());
    // There was no chapter to close, so the validated end is simply the end of the header.
    EXPECT_EQ(f.GetFinValidee(), static_cast<long>(kEntete.size()));
}

TEST_F(C_XmlTraceFileTest, CopieContenuAppendsChaptersOfSource) {
    C_XmlTraceFile source(Path("source.xml"));
    Chapitre c2(2), c3(3);
    CTraceObjet x("x", &c2, "1"), y("y", &c3, "2");
    source.WriteChapitre(c2);
    source.CloturerChapitre();
    // The last chapter of the source is left open on purpose: the copy must take it as well as the
    // closed one.
    source.WriteChapitre(c3);

    C_XmlTraceFile cible(Path("cible.xml"));
    Chapitre c7(7);
    CTraceObjet info("info", &c7, "client");
    cible.WriteChapitre(c7); // left open: CopieContenu closes it
    cible.CopieContenu(source);
    // The target's own chapter comes first, then those of the source in their order. The closing
    // line ends with CR LF after a copy, but with LF alone after an ordinary write.
    const std::string attendu = kEntete + Chap(7, "<info>client</info>\r\n") +
                                Chap(2, "<x>1</x>\r\n") + Chap(3, "<y>2</y>\r\n") + "</Trace>\r\n";
    EXPECT_EQ(spytest::ReadFile(cible.GetNomFichier()), attendu);
    EXPECT_TRUE(tracexml::Lire(attendu).ok);

    // A source without chapters gives only its closing line; an uninitialised
    // target gets its header first.
    C_XmlTraceFile vide(Path("vide.xml"));
    ASSERT_TRUE(vide.InitFile());
    C_XmlTraceFile neuf(Path("neuf.xml"));
    neuf.CopieContenu(vide);
    EXPECT_TRUE(log.Contains("C_XmlTraceFile::CopieContenu : m_Is_Initialise == flase"));
    EXPECT_EQ(spytest::ReadFile(neuf.GetNomFichier()), kEntete + "</Trace>\r\n");

    C_XmlTraceFile manquant(Path("manquant.xml"));
    // The source was never created: the failure is logged and the target keeps its content.
    neuf.CopieContenu(manquant);
    EXPECT_TRUE(log.Contains("C_XmlTraceFile::CopieContenu : fich_source.fail()!=0"));
    EXPECT_EQ(spytest::ReadFile(neuf.GetNomFichier()), kEntete + "</Trace>\r\n");
}

TEST_F(C_XmlTraceFileTest, TagPositions) {
    // The first line takes bytes 0 to 4. Two blanks follow, so "<b" starts at 7; that tag ends at
    // 15 and its CR LF at 17.
    spytest::WriteFile(Path("f.xml"), "<a>\r\n  <b x=\"1\">\r\n<c\r\n>\r\n<b/>");
    C_XmlFile f(Path("f.xml"));
    EXPECT_EQ(f.GetPosDebutTag("a"), 0);
    EXPECT_EQ(f.GetPosDebutTag("b"), 7);
    EXPECT_EQ(f.GetPosDebutTag("zz"), -1);
    // The end of a tag is reported as the start of the next line, after CR LF: 5 for a and 18 for
    // b.
    EXPECT_EQ(f.GetPosFinTag("a"), 5);
    EXPECT_EQ(f.GetPosFinTag("b"), 18);
    // "<c" is not closed on its own line; "<b/>" closes on the last line.
    EXPECT_EQ(f.GetPosFinTag("c"), -1);
    EXPECT_EQ(f.GetPosFinTag("zz"), -1);
    C_XmlFile manquant(Path("nope.xml"));
    EXPECT_EQ(manquant.GetPosDebutTag("a"), -1);
    EXPECT_EQ(manquant.GetPosFinTag("a"), -1);

    C_XmlTraceFile t(Path("t.xml"));
    ASSERT_TRUE(t.InitFile());
    // A closing tag is searched by its name with the slash. The header is one line, so the
    // position after it is also where the closing line begins.
    EXPECT_EQ(t.GetPosFinTag("/XML_InfosGenerales"), static_cast<long>(kEntete.size()));
    EXPECT_EQ(t.GetPosDebutTag("/Trace"), static_cast<long>(kEntete.size()));
}

TEST_F(C_XmlTraceFileTest, RenommerStaysInDirectory) {
    C_XmlTraceFile f(Path("a.xml"));
    ASSERT_TRUE(f.InitFile());
    spytest::WriteFile(Path("pris.xml"), "x");
    // The target name is taken: the call returns an error code and must not overwrite the existing
    // file.
    EXPECT_EQ(f.Renommer("pris.xml"), 35);
    EXPECT_TRUE(log.Contains("C_XmlTraceFile::Renommer, impossible de renommer le fichier "));
    EXPECT_EQ(spytest::ReadFile(Path("pris.xml")), "x");

    // A separator of either kind, a dot name or an empty name could lead out of the directory or
    // name no file, so each is refused with -1 and the source stays in place.
    for (const char* nom : {"../evade.xml", "sous/b.xml", "sous\\b.xml", ".", "..", ""}) {
        log.Clear();
        EXPECT_EQ(f.Renommer(nom), -1) << nom;
        EXPECT_TRUE(log.Contains("C_XmlTraceFile::Renommer, nouveau nom refusé")) << nom;
    }
    EXPECT_TRUE(spytest::FileExists(Path("a.xml")));

    EXPECT_EQ(f.Renommer("b.xml"), 0);
    EXPECT_TRUE(spytest::FileExists(Path("b.xml")));
    EXPECT_FALSE(spytest::FileExists(Path("a.xml")));
    // After a successful rename the object therefore points to a path that no longer exists; a
    // caller who wants to go on with the file has to set the new name.
    EXPECT_EQ(f.GetNomFichier(), Path("a.xml")); // the object keeps its old name

    C_XmlTraceFile nu("nu.xml");
    // Without a directory part in the object's own name there is no directory to stay in, so the
    // call is refused.
    EXPECT_EQ(nu.Renommer("x.xml"), -1);
    EXPECT_TRUE(log.Contains("C_XmlTraceFile::Renommer, nom du fichier mal formé"));

    // A Windows-style name splits on the backslash.
    C_XmlTraceFile win("dossier\\c.xml");
    // Any result but -1 shows that the name was split; the rename itself has no file to work on.
    EXPECT_NE(win.Renommer("d.xml"), -1);
}

TEST_F(C_XmlTraceFileTest, SetNomFichierCreatesMissingFile) {
    C_XmlTraceFile f(Path("a.xml"));
    // False says that the file was missing and has just been created, not that the name was
    // refused: the name is taken in both cases. The second call finds the file and returns true.
    EXPECT_FALSE(f.SetNomFichier(Path("neuf.xml")));
    EXPECT_TRUE(spytest::FileExists(Path("neuf.xml")));
    EXPECT_TRUE(log.Contains("C_XmlTraceFile::SetNomFichier : Creation du fichier "));
    EXPECT_EQ(f.GetNomFichier(), Path("neuf.xml"));
    EXPECT_TRUE(f.SetNomFichier(Path("neuf.xml")));
    C_XmlFile& base = f; // virtual through the base
    EXPECT_TRUE(base.SetNomFichier(Path("neuf.xml")));
}

TEST_F(C_XmlTraceFileTest, ChangerNomXmlReplacesSavedName) {
    const std::string avant = kEntete + "<chapitre code=\"001\">\r\n<NomFichierSave>ancien\r\n"
                                        "</NomFichierSave>\r\n</chapitre>\r\n</Trace>\n";
    spytest::WriteFile(Path("s.xml"), avant);
    C_XmlTraceFile f(Path("s.xml"));
    // The new name is escaped on its way into the file, and the line end before the closing tag is
    // kept.
    EXPECT_TRUE(f.ChangerNomXml("Nouveau <titre>"));
    EXPECT_EQ(spytest::ReadFile(Path("s.xml")),
              kEntete + "<chapitre code=\"001\">\r\n<NomFichierSave>Nouveau &lt;titre&gt;\r\n"
                        "</NomFichierSave>\r\n</chapitre>\r\n</Trace>\n");
    // No working file of this name may remain beside the trace.
    EXPECT_FALSE(spytest::FileExists(Path("tpsfich")));

    spytest::WriteFile(Path("sans.xml"), kEntete + "</Trace>\n");
    C_XmlTraceFile g(Path("sans.xml"));
    // Without a NomFichierSave element there is nothing to replace: the call fails and the bytes
    // stay the same.
    EXPECT_FALSE(g.ChangerNomXml("x"));
    EXPECT_EQ(spytest::ReadFile(Path("sans.xml")), kEntete + "</Trace>\n");
    C_XmlTraceFile h(Path("absent.xml"));
    EXPECT_FALSE(h.ChangerNomXml("x"));
}

} // namespace
