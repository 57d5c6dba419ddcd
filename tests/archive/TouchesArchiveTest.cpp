// The key tables of the archive dialogue's list and page, driven one key at
// a time: no message loop, no Lancer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveSupport.h"
#include "TestSupport.h"
#include "composants/AfficheListeFichiers.h"
#include "composants/ChargeurHTML.h"
#include "ecran/Script.h"
#include "ihmbase/Modal.h"
#include "os/WinMessages.h"
#include "trace/C_AtmGestionnaireTrace.h"

namespace {

class Automate : public C_AtmGestionnaireTrace {
public:
    Automate() : C_AtmGestionnaireTrace(nullptr, "Garage", "", "", "") {}
    using C_AtmGestionnaireTrace::TouchesListe;
    using C_AtmGestionnaireTrace::TouchesPage;
};

// Two listed traces, oldest first ("Coupe", "Berline"), in a shown list.
class TouchesArchive : public archivetest::ArchiveTest {
protected:
    void SetUp() override {
        archivetest::ArchiveTest::SetUp();
        // Made in the test's directory: it reads where the traces are.
        automate = std::make_unique<Automate>();
        spytest::WriteFile(Path("Trace/20260305140709&VF3&Berline.xml"),
                           archivetest::TraceSauvee("Berline"));
        spytest::WriteFile(Path("Trace/20260101000000&VF7&Coupe.xml"),
                           archivetest::TraceSauvee("Coupe"));
        automate->ChargerListe();
        automate->TrierArchivesOrdreChrono();
        ASSERT_EQ(automate->GetNbTraceUtilisees(), 2);
    }
    // The list window with one row per listed trace, as the list state shows it.
    void Remplir(CAfficheListeFichiers& p_liste) {
        ASSERT_TRUE(p_liste.InitWindow(1));
        for (int i = 0; i < automate->GetNbTraceUtilisees(); ++i) {
            p_liste.AddItem(std::to_string(i + 1));
            p_liste.AddItem(automate->GetTrace(i)->GetDateInterv());
            p_liste.AddItem(automate->GetTrace(i)->GetTitre());
        }
        p_liste.Show(SW_SHOW);
        p_liste.SelectLine(0);
    }
    static void Envoyer(C_RTWndBase& p_fenetre, UINT p_message, WPARAM p_w) {
        const MSG m{p_fenetre.HWindow, p_message, p_w, 0, 0, {0, 0}};
        DispatchMessageA(&m);
    }

    std::unique_ptr<Automate> automate;
};

TEST_F(TouchesArchive, TheListKeysChooseARowOrLeave) {
    CAfficheListeFichiers liste(nullptr, SetOfKey{Key::F9, Key::F7, Key::ENTER, Key::F4});
    Remplir(liste);
    // A row past the archive's traces is no trace to choose.
    for (const char* cellule : {"3", "", "Ailleurs"})
        liste.AddItem(cellule);
    modal::Dialogue d(liste, automate->TouchesListe(liste));
    const struct {
        int ligne;
        int touche;
        int sortie;
        int selection; // after the key
    } cas[] = {
        {1, Key::ENTER, 4, 1},
        {0, Key::F4, 4, 0},
        {0, Key::F7, 9, 0}, // leaving keeps the choice
        {1, Key::F9, 8, 0},
        {1, Key::F2, modal::kAttendre, 0}, // no row
        {2, Key::ENTER, modal::kAttendre, -1},
        {0, Key::F4, 4, 0},
        {2, Key::F4, modal::kAttendre, -1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.ligne) + " " + Key::Libelle(c.touche));
        liste.SelectLine(c.ligne);
        EXPECT_EQ(d.Pas(Key(c.touche)), c.sortie);
        EXPECT_EQ(automate->GetSelection(), c.selection);
    }
    EXPECT_EQ(automate->GetTrace(1)->GetTitre(), "Berline");

    // An empty list has no row selected: Enter and F4 wait on.
    CAfficheListeFichiers vide(nullptr, SetOfKey{Key::ENTER, Key::F4});
    ASSERT_TRUE(vide.InitWindow(1));
    modal::Dialogue dv(vide, automate->TouchesListe(vide));
    for (int touche : {Key::ENTER, Key::F4})
        EXPECT_EQ(dv.Pas(Key(touche)), modal::kAttendre) << Key::Libelle(touche);
}

TEST_F(TouchesArchive, EnterOnAnEditedTitleRetitlesThatRowOnly) {
    CAfficheListeFichiers liste(nullptr, SetOfKey{Key::F9, Key::F7, Key::ENTER, Key::F4});
    Remplir(liste);
    modal::Dialogue d(liste, automate->TouchesListe(liste));
    liste.SelectLine(1);
    Envoyer(liste, WM_CHAR, '!');
    Envoyer(liste, WM_KEYDOWN, VK_RETURN); // confirms the title, then reports Enter
    ASSERT_TRUE(liste.RenameNecessaire());
    EXPECT_EQ(d.Pas(liste.GetKey()), 3);
    EXPECT_EQ(automate->GetSelection(), 1);
    EXPECT_EQ(automate->GetTrace(1)->GetTitre(), "Berline!");
    EXPECT_EQ(automate->GetTrace(0)->GetTitre(), "Coupe");
    // Enter on another row projects it: its title was not edited.
    liste.SelectLine(0);
    EXPECT_EQ(d.Pas(Key(Key::ENTER)), 4);
    EXPECT_EQ(automate->GetSelection(), 0);
    EXPECT_EQ(automate->GetTrace(0)->GetTitre(), "Coupe");
}

TEST_F(TouchesArchive, ThePageKeysDeleteLeaveOrPrintAndWait) {
    ChargeurHTML vue(nullptr);
    vue.chargerControle();
    vue.afficherControle();
    spytest::WriteFile(Path("page.htm"), "<html><body>Berline</body></html>");
    ASSERT_TRUE(vue.ouvrirFichier(Path("page.htm")));
    modal::Dialogue d(vue, automate->TouchesPage(vue));
    const struct {
        int touche;
        int sortie;
    } cas[] = {{Key::F6, 7}, {Key::F7, 9}, {Key::F9, 2}, {Key::ENTER, modal::kAttendre}};
    for (const auto& c : cas)
        EXPECT_EQ(d.Pas(Key(c.touche)), c.sortie) << Key::Libelle(c.touche);
    EXPECT_TRUE(log.Contains("C_AtmGestionnaireTrace::AfficherTrace : demande de suppresion"));

    // F8: yes to the print question, OK to the notice; the page waits on.
    script->Touches("F1 Enter");
    EXPECT_EQ(d.Pas(Key(Key::F8)), modal::kAttendre);
    EXPECT_EQ(vue.GetKey().GetId(), Key::NONE);
    EXPECT_EQ(script->EnAttente(), 0u) << script->Journal();
    ASSERT_TRUE(std::filesystem::exists(Path("Impression")));
    EXPECT_FALSE(std::filesystem::is_empty(Path("Impression"))) << log.Text();
}

} // namespace
