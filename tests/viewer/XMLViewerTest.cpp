/*
 * Follows the XML viewer from the choice of a file to its exit status: presence check, UTF-8 copy
 * beside the source, projection to HTML, display, printing and removal of the temporary files.
 * activer drives these steps in order and returns the status, and the tests read the log, the
 * recorded screens and the directory to see how far it got. Two derived viewers cut into the
 * conversion, one replacing it with a ready page and one reading the copy before it is deleted.
 * The last test runs everything for real on a trace recorded by the library.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FaultInjectionFileOps.h"
#include "TestSupport.h"
#include "commun/CPrintXMLViewer.h"
#include "commun/XMLViewer.h"
#include "ecran/Script.h"
#include "noeud/FichierUtf8.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "os/Errors.h"
#include "outils/GestINIBase.h"
#include "phrases/Langue.h"
#include "trace/CTraceItemCodeVin.h"
#include "trace/CTraceItemDefaut.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/CTraceObjetPhrase.h"
#include "trace/C_GestTraceCour.h"

namespace {

// Small enough to be compared as a whole, both as a screen and as a printed file, yet with accents
// to show the change of encoding.
const char* const kPage = "<html><head><meta charset=\"utf-8\"><title>t</title></head><body>"
                          "<h1>Peugeot 308</h1><table><tr><th>Code</th><th>Libell\xC3\xA9</th>"
                          "</tr><tr><td>P0100</td><td>D\xC3\xA9\x62itm\xC3\xA8tre</td></tr>"
                          "</table></body></html>";

// The projection replaced by a prepared page, for the tests of the
// viewer's own steps (statuses, keys, temporary files).
class ViewerPage : public XMLViewer {
public:
    using XMLViewer::XMLViewer;
    // When false, the conversion still reports the same result but leaves no HTML file, so the
    // failure comes up in the display step.
    bool m_ecrirePage = true;

    // Both temporary files are written, so that the viewer has the same ones to delete as after a
    // real conversion.
    int conversionXml2Html() override {
        spytest::WriteFile(GetFichierUTFTmp(), "<Trace/>");
        if (m_ecrirePage)
            spytest::WriteFile(GetFichierHTML(), kPage);
        return 3;
    }
};

// The real conversion, keeping what the copy held.
class ViewerCopie : public XMLViewer {
public:
    using XMLViewer::XMLViewer;
    std::string m_copie;
    // Tells a copy that was never made from one that was made empty.
    bool m_copieVue = false;

    int conversionXml2Html() override {
        // The copy can be read only here: it exists once the real step returns, and activer
        // deletes it before giving control back to the test. The result is passed on unchanged so
        // the viewer goes on as usual.
        const int l_suite = XMLViewer::conversionXml2Html();
        m_copieVue = spytest::FileExists(GetFichierUTFTmp());
        m_copie = spytest::ReadFile(GetFichierUTFTmp());
        return l_suite;
    }
};

class Viewer : public spytest::TempDirTest {
protected:
    void SetUp() override {
        spytest::TempDirTest::SetUp();
        script = &ecran::UtiliserScript();
        SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    }

public:
    // The temporary files left in a directory.
    static std::vector<std::string> Temporaires(const std::string& p_dir) {
        // Public and static because the test on a recorded trace, which has another fixture, calls
        // it too.
        std::vector<std::string> r;
        // With an error code, a directory that cannot be opened gives an empty list instead of an
        // exception.
        std::error_code ec;
        // Searching backwards from position 0 can match only at the start of the name, which makes
        // this a prefix test.
        for (const auto& e : std::filesystem::directory_iterator(p_dir, ec))
            if (e.path().filename().string().rfind("fictmp", 0) == 0)
                r.push_back(e.path().filename().string());
        return r;
    }

protected:
    ecran::Script* script = nullptr;
};

// A new viewer starts as FICXML_ABSENT, so a run that stops before setting anything reports that
// status. The names are indexed by the enum's value, so reordering the enum breaks this test;
// values past the last status, like -1, give "default".
TEST_F(Viewer, StatusNames) {
    XMLViewer v(nullptr, "", "", "", "");
    EXPECT_EQ(v.GetStatut(), XMLViewer::FICXML_ABSENT);
    const char* noms[] = {"AFFICHAGE_OK",      "RETOUR_GENERAL",   "FICXML_ABSENT",
                          "ERREUR_CONVERSION", "ERREUR_AFFICHAGE", "default"};
    for (int i = 0; i <= 5; ++i) {
        v.SetStatutSortie(static_cast<XMLViewer::E_Statut>(i));
        EXPECT_EQ(v.GetNomSatus(), noms[i]);
    }
    v.SetStatutSortie(static_cast<XMLViewer::E_Statut>(-1));
    EXPECT_EQ(v.GetNomSatus(), "default");
}

TEST_F(Viewer, ConstructionInitialisesTheXmlLibraryOnce) {
    // The constructor already initialises the library, whose success depends on the machine, so
    // either log line will do. What must hold is that a second call is refused.
    XMLViewer v(nullptr, "", "", "", "");
    EXPECT_TRUE(log.Contains("XMLViewer::XMLViewer : InitXml() OK") ||
                log.Contains("XMLViewer::XMLViewer : Erreur InitXml()"));
    EXPECT_FALSE(v.InitXml());
    EXPECT_TRUE(log.Contains("XMLViewer::InitXml : m_xmlObj déjà initialisé !"));
}

// Two kinds of refusal are told apart in the log. A path lacking a directory part or a file name
// is rejected before any search, even for "trace.xml", which does exist in the temporary
// directory; a complete path that leads to no regular file is reported as not found.
TEST_F(Viewer, NoFileToShowEndsAtOnceWithoutTemporaryFiles) {
    spytest::WriteFile(Path("trace.xml"), "<Trace/>");
    struct Cas {
        std::string fichier;
        const char* ligne;
    } cas[] = {
        {"trace.xml", "XMLViewer::verificationPresenceFichier : nom ou chemin du fichier vide"},
        {"", "XMLViewer::verificationPresenceFichier : nom ou chemin du fichier vide"},
        {Dir(), "XMLViewer::verificationPresenceFichier : nom ou chemin du fichier vide"},
        {Path("absent.xml"), "XMLViewer::verificationPresenceFichier : fichier non trouvé"},
        {Path("sous"), "XMLViewer::verificationPresenceFichier : fichier non trouvé"}, // a dir
        {Path("trace.xml\\"),
         "XMLViewer::verificationPresenceFichier : nom ou chemin du fichier vide"},
    };
    // Made after the table is filled but before the loop, so the case that names it meets a real
    // directory.
    std::filesystem::create_directory(Path("sous"));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fichier);
        // Without this, a line logged by an earlier case could satisfy a later one.
        log.Clear();
        XMLViewer v(nullptr, "", "", "", "");
        EXPECT_EQ(v.activer(c.fichier), XMLViewer::FICXML_ABSENT);
        EXPECT_TRUE(log.Contains(c.ligne)) << log.Text();
        EXPECT_TRUE(
            log.Contains("Sortie de l'automate du Viewer XML avec le statut : FICXML_ABSENT"));
        EXPECT_FALSE(log.Contains("conversionXml2Html"));
        // The path is kept exactly as given, even when refused.
        EXPECT_EQ(v.GetFichierSource(), c.fichier);
    }
    EXPECT_TRUE(Temporaires(Dir()).empty());
    // A path without a directory could lead the viewer to work in the current one, so that place
    // is checked as well.
    EXPECT_TRUE(Temporaires(GestINIBase::cheminCourant()).empty());
    EXPECT_EQ(spytest::ReadFile(Path("trace.xml")), "<Trace/>");
}

TEST_F(Viewer, APathLongerThanThePlatformAllowsIsRefused) {
    // A real file, so only the length can refuse it.
    const std::size_t dossier = Dir().size();
    // Builds a path of exactly the wanted length. The two directories take 202 characters and the
    // extension 4, so with a base of 20 and a target of 259 the name gets 33 letters n. Splitting
    // the length over several parts keeps each one below the usual limit for a single name.
    auto fichier = [&](std::size_t longueur) {
        // dir/ + "a...a/" + name: fill up to the wanted length.
        const std::string sous = std::string(100, 'a') + "/" + std::string(100, 'b') + "/";
        const std::string nom = std::string(longueur - dossier - sous.size() - 4, 'n') + ".xml";
        return Dir() + sous + nom;
    };
    // Keeps the subtraction in the lambda above zero; on an unsigned size it would wrap round to a
    // huge length.
    ASSERT_LT(dossier + 210, XMLViewer::LONGUEUR_CHEMIN_MAX) << "temporary directory too deep";
    const std::string limite = fichier(XMLViewer::LONGUEUR_CHEMIN_MAX);
    const std::string trop = fichier(XMLViewer::LONGUEUR_CHEMIN_MAX + 1);
    ASSERT_EQ(limite.size(), 259u);
    // The content is not XML on purpose: a path that passes the length check then fails in the
    // conversion, and the two statuses show which step stopped it.
    spytest::WriteFile(limite, "pas du xml");
    spytest::WriteFile(trop, "pas du xml");

    XMLViewer v(nullptr, "", "", "", "");
    EXPECT_EQ(v.activer(trop), XMLViewer::FICXML_ABSENT);
    EXPECT_TRUE(log.Contains("XMLViewer::verificationPresenceFichier : chemin trop long (260 "
                             "caracteres, 259 au plus) : " +
                             trop))
        << log.Text();
    EXPECT_FALSE(log.Contains("conversionXml2Html"));
    // At the limit the file goes on to the conversion.
    XMLViewer w(nullptr, "", "", "", "");
    // 259 characters are accepted and 260 refused, so the limit itself is allowed.
    EXPECT_EQ(w.activer(limite), XMLViewer::ERREUR_CONVERSION);
    EXPECT_TRUE(log.Contains("XMLViewer::verificationPresenceFichier : fichier = " + limite));
    EXPECT_TRUE(Temporaires(limite.substr(0, limite.rfind('/'))).empty());
}

// Follows one failed conversion through its log, from the stale files to the exit status. The
// elements are left open so that the library refuses the copy.
TEST_F(Viewer, AFileTheXmlLibraryCannotOpenLeavesNoTemporaryFile) {
    spytest::WriteFile(Path("cassé.xml"), "<Trace><chapitre>pas fermé");
    // Leftovers of an interrupted run are deleted first, and said so.
    spytest::WriteFile(Path("fictmp.htm"), "ancienne page");
    spytest::WriteFile(Path("fictmp.xml"), "ancienne copie");
    XMLViewer v(nullptr, "Garage", "", "", "");
    EXPECT_EQ(v.activer(Path("cassé.xml")), XMLViewer::ERREUR_CONVERSION);
    EXPECT_TRUE(log.Contains("XMLViewer::conversionXml2Html : le fichier " + Path("fictmp.htm") +
                             " existe déjà => on l'efface"));
    EXPECT_TRUE(log.Contains("XMLViewer::conversionXml2Html : le fichier " + Path("fictmp.xml") +
                             " existe déjà => on l'efface"));
    EXPECT_TRUE(log.Contains("XMLViewer::conversionXml2Html : Fichier source ANSI == " +
                             Path("cassé.xml")));
    EXPECT_TRUE(log.Contains("XMLViewer::conversionXml2Html : Fichier source UTF-8 == " +
                             Path("fictmp.xml")));
    EXPECT_TRUE(
        log.Contains("XMLViewer::conversionXml2Html : Fichier cible == " + Path("fictmp.htm")));
    EXPECT_TRUE(log.Contains("XMLViewer::conversionXml2Html : Erreur OuvertureTraductionXML"))
        << log.Text();
    // The library's code and text say why.
    EXPECT_TRUE(log.Contains("XMLViewer::conversionXml2Html : OuvertureTraductionXML n° = " +
                             std::to_string(RETOUR_XML_NON_XML) + ", libelle = "))
        << log.Text();
    EXPECT_TRUE(log.Contains("Sortie de l'automate du Viewer XML avec le statut : "
                             "ERREUR_CONVERSION"));
    // The leftovers and the files of this run share the same names, so an empty list means that
    // both are gone.
    EXPECT_TRUE(Temporaires(Dir()).empty());
    EXPECT_EQ(spytest::ReadFile(Path("cassé.xml")), "<Trace><chapitre>pas fermé");
    // The waiting notice was shown, then hidden.
    ASSERT_FALSE(script->Ecrans().empty());
    EXPECT_EQ(script->Ecrans()[0], "== Notification (type 2)\n"
                                   "Header: Garage |  |  | \n"
                                   "  Preparing the document, please wait...\n"
                                   "Help: \n"
                                   "Keys:\n");
    // The notice has to be closed on the error path too, or it would remain above whatever is
    // shown next.
    EXPECT_EQ(ecran::VueDuDessus(), nullptr);
}

TEST_F(Viewer, TheCopyConvertsOnlyWhenAsked) {
    // In Windows-1252, \xE9 is an accented e and \x80 is the euro sign. The second differs from
    // ISO-8859-1, so it shows which table the conversion uses.
    const std::string source = "<Trace>caf\xE9 \x80</Trace>";
    spytest::WriteFile(Path("trace.xml"), source);
    WrapperFNCXMLOrvex convertisseur;
    // The converter is registered by address for the whole program, so it must be taken out again
    // before this local object disappears.
    FileSpec::SetWrapperFNCXML(&convertisseur);
    {
        ViewerCopie v(nullptr, "", "", "", "");
        // With the conversion off, the copy must match the source byte for byte; the next block
        // leaves the default, which converts.
        v.SetConvAnsiUtf8(false);
        v.activer(Path("trace.xml"));
        ASSERT_TRUE(v.m_copieVue);
        EXPECT_EQ(v.m_copie, source);
    }
    {
        ViewerCopie v(nullptr, "", "", "", "");
        v.activer(Path("trace.xml"));
        EXPECT_EQ(v.m_copie, "<Trace>caf\xC3\xA9 \xE2\x82\xAC</Trace>");
    }
    FileSpec::SetWrapperFNCXML(nullptr);
    {
        // Without the recorder's converter the file writer converts all the
        // same.
        ViewerCopie v(nullptr, "", "", "", "");
        v.activer(Path("trace.xml"));
        EXPECT_EQ(v.m_copie, "<Trace>caf\xC3\xA9 \xE2\x82\xAC</Trace>");
    }
    EXPECT_TRUE(Temporaires(Dir()).empty());
}

// A file is copied unchanged only if it declares UTF-8 and its bytes are valid UTF-8; one of the
// two is not enough. Without a declaration the bytes C3 A9 are taken as two Windows-1252
// characters and become C3 83 C2 A9. When a conversion takes place, a declaration naming another
// encoding is rewritten to match the new content.
TEST_F(Viewer, AFileThatIsUtf8AlreadyIsNotConvertedAgain) {
    struct Cas {
        const char* source;
        const char* copie;
    } const cas[] = {
        // Declared and valid UTF-8: as it is.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><T>caf\xC3\xA9</T>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><T>caf\xC3\xA9</T>"},
        {"\xEF\xBB\xBF<?xml version='1.0' encoding = 'utf8' ?><T>\xE2\x82\xAC</T>",
         "\xEF\xBB\xBF<?xml version='1.0' encoding = 'utf8' ?><T>\xE2\x82\xAC</T>"},
        // Declared UTF-8 but written in Windows-1252: converted.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><T>caf\xE9</T>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><T>caf\xC3\xA9</T>"},
        // A Windows-1252 file is converted and then declares what it holds.
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><T>caf\xE9 \x80</T>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><T>caf\xC3\xA9 \xE2\x82\xAC</T>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><T>\xE9</T>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><T>\xC3\xA9</T>"},
        // No declaration: the file is taken as Windows-1252, as before.
        {"<T>caf\xC3\xA9</T>", "<T>caf\xC3\x83\xC2\xA9</T>"},
        // "encoding" inside a value is not the declaration's.
        {"<?xml version=\"1.0\"?><T a=\"encoding='UTF-8'\">\xE9</T>",
         "<?xml version=\"1.0\"?><T a=\"encoding='UTF-8'\">\xC3\xA9</T>"},
    };
    // The same file name is used for each case, with a new viewer, so no copy or status carries
    // over.
    for (const Cas& c : cas) {
        spytest::WriteFile(Path("trace.xml"), c.source);
        ViewerCopie v(nullptr, "", "", "", "");
        v.activer(Path("trace.xml"));
        EXPECT_EQ(v.m_copie, c.copie) << c.source;
    }
    EXPECT_TRUE(Temporaires(Dir()).empty());
}

TEST_F(Viewer, ACopyThatCannotBeWrittenIsAConversionError) {
    spytest::WriteFile(Path("trace.xml"), "<Trace/>");
    // Declared before the scope object that uses it, so it is destroyed after that one. The source
    // is written earlier still and is not touched by the simulated full disk.
    os::FaultInjectionFileOps plein;
    plein.FailWrite(1, ERROR_DISK_FULL, true);
    os::ScopedFileOps avec(plein);
    XMLViewer v(nullptr, "", "", "", "");
    EXPECT_EQ(v.activer(Path("trace.xml")), XMLViewer::ERREUR_CONVERSION);
    EXPECT_TRUE(log.Contains("XMLViewer::conversionXml2Html : Erreur Open"));
    // The log gives the error in hexadecimal: ERROR_DISK_FULL is 112, which is 70.
    EXPECT_TRUE(log.Contains("XMLViewer::conversionXml2Html : GetLastError() = 00000070"))
        << log.Text();
    EXPECT_FALSE(log.Contains("OuvertureTraductionXML"));
    // Not even the copy's own temporary file is left.
    std::vector<std::string> restes;
    // Lists everything and not just the names starting with "fictmp", since an intermediate file
    // could bear another name.
    for (const auto& e : std::filesystem::directory_iterator(Dir()))
        restes.push_back(e.path().filename().string());
    EXPECT_EQ(restes, std::vector<std::string>{"trace.xml"});
}

// The copy would be written to this very path, and a file already there is normally deleted first.
// The viewer has to notice the clash before that clean-up, or it would destroy the document it was
// asked to show.
TEST_F(Viewer, ASourceWithATemporaryNameIsKept) {
    spytest::WriteFile(Path("fictmp.xml"), "<Trace/>");
    XMLViewer v(nullptr, "", "", "", "");
    EXPECT_EQ(v.activer(Path("fictmp.xml")), XMLViewer::ERREUR_CONVERSION);
    EXPECT_EQ(spytest::ReadFile(Path("fictmp.xml")), "<Trace/>");
    EXPECT_TRUE(log.Contains("le fichier source porte le nom d'un fichier temporaire"));
}

// F9 and F7 both leave the page and differ only in the status. The last case ends without either,
// which leaves the status the viewer had when it was built.
TEST_F(Viewer, KeysGiveTheStatusAndTemporaryFilesGo) {
    spytest::WriteFile(Path("trace.xml"), "<Trace/>");
    struct Cas {
        const char* touches;
        XMLViewer::E_Statut statut;
    } cas[] = {
        {"F9", XMLViewer::AFFICHAGE_OK},
        {"F7", XMLViewer::RETOUR_GENERAL},
        {"Down F1 Enter F9", XMLViewer::AFFICHAGE_OK}, // keys not offered change nothing
        {"", XMLViewer::FICXML_ABSENT},                // the message stream ends: the status stays
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.touches);
        script->EffacerEcrans();
        script->Touches(c.touches);
        log.Clear();
        ViewerPage v(nullptr, "Garage", "Poste 1", "VF7ABC", "Trace");
        EXPECT_EQ(v.activer(Path("trace.xml")), c.statut);
        EXPECT_TRUE(Temporaires(Dir()).empty());
        EXPECT_EQ(ecran::VueDuDessus(), nullptr);
        // No key is left over, so the viewer did not stop before reaching the last one.
        EXPECT_EQ(script->EnAttente(), 0u);
        EXPECT_TRUE(log.Contains(
            std::string("Sortie de l'automate du Viewer XML avec le statut : ") + v.GetNomSatus()));
        ASSERT_FALSE(script->Ecrans().empty());
        // The first screen is the page itself; here the replaced conversion shows no waiting
        // notice.
        EXPECT_EQ(script->Ecrans()[0], "== ChargeurHTML\n"
                                       "Header: Garage | Poste 1 | VF7ABC | Trace\n"
                                       "  Peugeot 308\n"
                                       "  ===========\n"
                                       "  \n"
                                       "  Code   Libell\xE9\n"
                                       "  -----  ----------\n"
                                       "  P0100  D\xE9\x62itm\xE8tre\n"
                                       "Help: Use the function keys to go on\n"
                                       "Keys: F7 Back | F8 Print | F9 Leave\n");
    }
}

// The conversion claims success but there is no page to load. The F9 left in the queue shows that
// the viewer never began to read keys.
TEST_F(Viewer, APageThatCannotBeShownIsADisplayError) {
    spytest::WriteFile(Path("trace.xml"), "<Trace/>");
    script->Touches("F9");
    ViewerPage v(nullptr, "", "", "", "");
    v.m_ecrirePage = false;
    EXPECT_EQ(v.activer(Path("trace.xml")), XMLViewer::ERREUR_AFFICHAGE);
    EXPECT_TRUE(Temporaires(Dir()).empty());
    EXPECT_EQ(script->EnAttente(), 1u) << "no key is read";
}

// Printing happens inside the page's loop, so it must bring the page back and leave the final
// status to the key pressed afterwards.
TEST_F(Viewer, F8PrintsThePageAndLeavesItShown) {
    spytest::WriteFile(Path("trace.xml"), "<Trace/>");
    // F8, yes to the print question, OK to the notice of where it went,
    // then leave.
    script->Touches("F8 F1 Enter F9");
    ViewerPage v(nullptr, "Garage", "", "", "");
    EXPECT_EQ(v.activer(Path("trace.xml")), XMLViewer::AFFICHAGE_OK);
    EXPECT_TRUE(log.Contains("Touche F8 choisie"));
    std::vector<std::string> spool;
    for (const auto& e : std::filesystem::directory_iterator(Path("Impression")))
        spool.push_back(e.path().string());
    ASSERT_EQ(spool.size(), 1u);
    // The document is named after the source, trace.xml, and not after the temporary page that
    // holds its content.
    EXPECT_EQ(spool[0].substr(spool[0].size() - 10), "-trace.htm");
    EXPECT_EQ(spytest::ReadFile(spool[0]), kPage);
    EXPECT_TRUE(log.Contains("CPrintEngine::Process : page imprime"));
    // The question named the destination, the notice the document printed;
    // then the page came back.
    const auto& ecrans = script->Ecrans();
    // At least four screens are needed: the page, the question, the notice and the page again.
    // They are counted from the end, which puts the question at size - 3 and the notice at size -
    // 2.
    ASSERT_GE(ecrans.size(), 4u) << script->Journal();
    const std::string& question = ecrans[ecrans.size() - 3];
    EXPECT_NE(question.find("Destination: " + Path("Impression")), std::string::npos) << question;
    EXPECT_NE(question.find("Keys: F1 Yes | F2 No"), std::string::npos) << question;
    EXPECT_EQ(ecrans[ecrans.size() - 2],
              "== Notification (type 2)\nHeader: Garage |  |  | \n  The document was printed:\n  " +
                  spool[0] + "\nHelp: \nKeys: F1 OK\n");
    // An identical screen means that the page came back with its header, text and keys.
    EXPECT_EQ(ecrans.back(), ecrans.front());
    EXPECT_TRUE(Temporaires(Dir()).empty());
}

// Each failed attempt returns to the question, and only a No leads back to the page. F8 F1 F1 F2
// thus makes two failures, F8 F2 asks once more without printing, and F7 leaves: two presses of F8
// and two errors in the log.
TEST_F(Viewer, AFailedPrintIsAskedAgainAndNeverHangs) {
    spytest::WriteFile(Path("trace.xml"), "<Trace/>");
    // A program that does not exist makes each attempt fail in the same way, without needing a
    // printer.
    spytest::WriteFile(Path("Kortal.ini"), "[IMPRESSION]\nCommande=/nonexistent/lp\n");
    // Print, print again after the failure, give up, print later, leave.
    script->Touches("F8 F1 F1 F2 F8 F2 F7");
    ViewerPage v(nullptr, "", "", "", "");
    EXPECT_EQ(v.activer(Path("trace.xml")), XMLViewer::RETOUR_GENERAL);
    EXPECT_EQ(log.Count("Touche F8 choisie"), 2u);
    EXPECT_EQ(log.Count("CPrintEngine::Process : echec de l'impression de page : commande "
                        "d'impression introuvable : /nonexistent/lp"),
              2u)
        << log.Text();
    // If the failure had skipped the new question or asked once too often, the keys would no
    // longer line up and some would remain.
    EXPECT_EQ(script->EnAttente(), 0u);
    EXPECT_TRUE(Temporaires(Dir()).empty());
}

// The last argument is the loader that holds the page. Without it the job fails before creating
// the spool directory.
TEST_F(Viewer, PrintJobWithoutALoaderPrintsNothing) {
    CPrintXMLViewer job(nullptr, "", "", "", "", nullptr);
    EXPECT_FALSE(job.Process());
    EXPECT_FALSE(spytest::FileExists(Path("Impression")));
}

} // namespace

namespace {

// A trace recorded by the library, shown and printed through the real
// projection.
class ViewerTrace : public spytest::TraceCouranteTest {};

// Nothing is replaced here: the trace is written by the recorder, projected by the real library,
// then shown and printed.
TEST_F(ViewerTrace, ARecordedTraceIsShownAndPrinted) {
    ecran::Script& script = ecran::UtiliserScript();
    SM_GlobalExternalData::gObj()->SetLangueCourante("GB");
    C_GestTraceCour::InitGestionnaireCourante();
    CTraceItemVehicule("Berline").AddTraceItem(); // opens the trace
    ASSERT_TRUE(CTraceItemCodeVin("VF3MCYHZRKS123456").AddTraceItem());
    CTraceItemDefaut defaut(static_cast<CTraceItem::E_ID_CHAPITRE>(6), "P0100", "P0100");
    defaut.SetLibelleDefautR(CTraceObjetPhrase("D\xE9\x62itm\xE8tre d'air", "GB"));
    ASSERT_TRUE(defaut.AddTraceItem());
    // The trace is closed before it is read, so the content kept for the later comparison is the
    // finished file.
    C_GestTraceCour::CloseGestionnaireCourante();
    const std::string trace = Path("Trace/Temp/TrcCour.xml");
    const std::string avant = spytest::ReadFile(trace);
    ASSERT_FALSE(avant.empty());

    // The same path as in the F8 test: print, accept, close the notice, leave.
    script.Touches("F8 F1 Enter F9");
    XMLViewer v(nullptr, "Garage Martin", "", "", "Trace");
    // Left converting, as a host that does not know the file's encoding
    // leaves it: the trace declares UTF-8 and is copied as it is.
    ASSERT_EQ(v.activer(trace), XMLViewer::AFFICHAGE_OK) << log.Text();
    EXPECT_TRUE(log.Contains("XMLViewer::conversionXml2Html : ProjectionXML OK"));
    std::string page;
    // The question and the notice are recorded among the screens too, so only those of the page
    // are kept, and the last one wins.
    for (const std::string& e : script.Ecrans())
        if (e.rfind("== ChargeurHTML", 0) == 0)
            page = e;
    EXPECT_NE(page.find("VF3MCYHZRKS123456"), std::string::npos) << page;
    EXPECT_NE(page.find("P0100"), std::string::npos) << page;
    EXPECT_NE(page.find("D\xE9\x62itm\xE8tre d'air"), std::string::npos) << page;
    // The screen uses one byte per character, so an accented e is the single byte E9. A byte C3
    // would be the first half of a UTF-8 pair shown as it stands, the sign of one conversion too
    // many.
    EXPECT_EQ(page.find("\xC3"), std::string::npos) << "converted twice:\n" << page;
    EXPECT_EQ(page.find("<"), std::string::npos) << "markup on the screen:\n" << page;
    // The printed page is the projection's HTML.
    std::vector<std::string> spool;
    for (const auto& e : std::filesystem::directory_iterator(Path("Impression")))
        spool.push_back(e.path().string());
    ASSERT_EQ(spool.size(), 1u);
    const std::string imprime = spytest::ReadFile(spool[0]);
    // Checked at position 0, so nothing may come before the document type.
    EXPECT_EQ(imprime.rfind("<!DOCTYPE html>", 0), 0u) << imprime.substr(0, 200);
    EXPECT_NE(imprime.find("VF3MCYHZRKS123456"), std::string::npos);
    // Nothing left beside the trace, and the trace as it was.
    EXPECT_TRUE(Viewer::Temporaires(Path("Trace/Temp")).empty());
    // The viewer works on a copy, so showing and printing must leave the recorded trace identical
    // to the last byte.
    EXPECT_EQ(spytest::ReadFile(trace), avant);
}

} // namespace
