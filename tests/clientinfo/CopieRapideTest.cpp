// The quick copy of the current trace: the client chapter first, then every
// chapter of "TrcCour.xml", which is left as it was.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "TraceXml.h"
#include "commun/C_XmlTraceFile.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/C_GestTraceCour.h"

namespace {

class CopieRapide : public spytest::TraceCouranteTest {
protected:
    // The item is a temporary that adds itself to the current recorder, so
    // InitGestionnaireCourante has to run before the first call.
    static void Item(int p_chapitre, const std::string& p_tag, const std::string& p_texte) {
        CTraceItem(static_cast<CTraceItem::E_ID_CHAPITRE>(p_chapitre), CTraceItem::ID_ITEM_AUTRE,
                   p_tag, p_texte)
            .AddTraceItem();
    }

    // A vehicle and items over two chapters, the second one still open.
    static void Enregistrer() {
        C_GestTraceCour::InitGestionnaireCourante();
        CTraceItemVehicule("Berline").AddTraceItem();
        Item(2, "opr", "42");
        Item(7, "mesure", "12 V");
        Item(7, "mesure", "13 V");
    }
};

TEST_F(CopieRapide, WithoutATraceNothingIsWritten) {
    C_GestTraceCour::InitGestionnaireCourante();
    // The recorder exists but holds no item: the copy is refused before any file is made, and the
    // end of the call is still logged.
    EXPECT_FALSE(C_GestTraceCour::GetGestionTrace()->SaveTraceCourRapide(Path("copie.xml"), "x"));
    EXPECT_FALSE(spytest::FileExists(Path("copie.xml")));
    EXPECT_TRUE(log.Contains("C_GestTraceCour::SaveTraceCourRapide  DEBUT"));
    EXPECT_TRUE(log.Contains("C_GestTraceCour::SaveTraceCourRapide  FIN"));
}

TEST_F(CopieRapide, TheCopyIsTheClientChapterThenTheCurrentTrace) {
    const struct {
        const char* nom;
        bool nomVide; // the title is then the file name
    } l_cas[] = {{"Berline du 18", false}, {"", true}};
    for (const auto& c : l_cas) {
        SCOPED_TRACE(c.nom);
        // Settings texts are Windows-1252, the copy is UTF-8.
        spytest::WriteFile(Path("Utilisateur.ini"),
                           "[POINT_DE_VENTE]\nAdresse=2 quai Vauban\nCodePostal=25000\n"
                           "Ville=Besan\xE7on\n");
        Enregistrer();
        // Kept for two checks: the copy must not change the recorder's file, and its chapters must
        // turn up unchanged in the copy.
        const std::string l_avant = Trace();
        const std::string l_copie = Path("copie.xml");
        ASSERT_TRUE(C_GestTraceCour::GetGestionTrace()->SaveTraceCourRapide(l_copie, c.nom));
        EXPECT_EQ(Trace(), l_avant);

        const tracexml::Trace l_lu = tracexml::Lire(spytest::ReadFile(l_copie));
        ASSERT_TRUE(l_lu.ok) << l_lu.erreur;
        EXPECT_TRUE(l_lu.infosGenerales);
        const tracexml::Trace l_courante = tracexml::Lire(l_avant);
        ASSERT_TRUE(l_courante.ok) << l_courante.erreur;
        // The extra chapter is the client one, 001, placed ahead of the recorded 002 and 007.
        ASSERT_EQ(l_lu.chapitres.size(), l_courante.chapitres.size() + 1);
        EXPECT_EQ(l_lu.Codes(), (std::vector<std::string>{"001", "002", "007"}));

        const auto& l_client = l_lu.chapitres[0].items;
        ASSERT_EQ(l_client.size(), 4u);
        EXPECT_EQ(l_client[0].tag, "infoCons");
        ASSERT_FALSE(l_client[0].fils.empty());
        const tracexml::Element& l_adr = l_client[0].fils[0];
        ASSERT_EQ(l_adr.fils.size(), 1u);
        ASSERT_EQ(l_adr.fils[0].fils.size(), 1u);
        // Street, postal code and town are joined with single blanks, and the byte E7 of the
        // settings file becomes the two bytes C3 A7 in UTF-8.
        EXPECT_EQ(l_adr.fils[0].fils[0].texte, "2 quai Vauban 25000 Besan\xC3\xA7on");
        EXPECT_EQ(l_client[1].tag, "infoOutil");
        EXPECT_EQ(l_client[2].tag, "NomFichierSave");
        // With an empty title the whole path given to the call is stored, directory included.
        EXPECT_EQ(l_client[2].texte, c.nomVide ? l_copie : c.nom);
        EXPECT_EQ(l_client[3].tag, "autre");

        // The recorded chapters, byte for byte: the copy only ends its last
        // line with CR LF.
        const std::string l_octets = spytest::ReadFile(l_copie);
        const std::string l_corps = l_avant.substr(C_XmlTraceFile::ENTETE.size());
        // The final LF is dropped and CR LF put in its place, so "</Trace>\n" is expected as
        // "</Trace>\r\n".
        const std::string l_attendu = l_corps.substr(0, l_corps.size() - 1) + "\r\n";
        // rfind with position 0 only tests the start of the text: the header must be followed at
        // once by chapter 001.
        EXPECT_EQ(l_octets.rfind(C_XmlTraceFile::ENTETE + "<chapitre code=\"001\">", 0), 0u);
        ASSERT_GE(l_octets.size(), l_attendu.size());
        EXPECT_EQ(l_octets.substr(l_octets.size() - l_attendu.size()), l_attendu);

        // The recorder carries on in its own file as if nothing happened.
        Item(7, "mesure", "14 V");
        // Chapter 7 was still open when the copy was made. The new item must join the two already
        // there, giving 3, and the client chapter must not have slipped into the recorder's own
        // file.
        const tracexml::Trace l_apres = tracexml::Lire(Trace());
        ASSERT_TRUE(l_apres.ok) << l_apres.erreur;
        ASSERT_EQ(l_apres.Codes(), (std::vector<std::string>{"002", "007"}));
        EXPECT_EQ(l_apres.chapitres[1].items.size(), 3u);
        // The recorder is closed so that the next case starts with a fresh one from Enregistrer.
        C_GestTraceCour::CloseGestionnaireCourante();
    }
}

TEST_F(CopieRapide, AFileThatCannotBeMadeOrIsTheCurrentTraceIsRefused) {
    Enregistrer();
    const std::string l_avant = Trace();
    C_GestTraceCour* l_gestion = C_GestTraceCour::GetGestionTrace();
    EXPECT_FALSE(l_gestion->SaveTraceCourRapide(Path("absent/copie.xml"), "x"));
    EXPECT_TRUE(log.Contains("C_GestTraceCour::SaveTraceCourRapide : creation impossible de " +
                             Path("absent/copie.xml")));
    // This is the current trace under another spelling, so comparing the path texts would not
    // recognise it. Creating the target would destroy the source before it is read, which is why
    // the call must refuse and leave the bytes alone.
    EXPECT_FALSE(l_gestion->SaveTraceCourRapide(Path("Trace/./Temp/TrcCour.xml"), "x"));
    EXPECT_EQ(Trace(), l_avant);
    // The closing log line is written on the refused paths too.
    EXPECT_TRUE(log.Contains("FIN"));
}

} // namespace
