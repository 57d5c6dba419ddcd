/*
 * Asks for, lays out and reports a print on a page measured in text columns and lines. Imprimer
 * alternates SetUp and Process until a print succeeds or the user refuses. Process opens the
 * document, hands the device context to Paint and closes the last page itself, while the lines
 * Paint draws open pages on demand. The failure flag and the destination left by Process feed the
 * next question and the final notice. Both are small modal windows whose answer is a key
 * identifier.
 */
#include "ihmbase/PrintEngine.h"

#include <algorithm>

#include "debug/DebugStream.h"
#include "ihmbase/Key.h"
#include "ihmbase/Modal.h"
#include "ihmbase/RTWndBase.h"
#include "os/WinMessages.h"
#include "outils/KortalINI.h"
#include "phrases/Dictionnaires.h"

namespace {

std::string Texte(const char* p_cle) {
    return dictionnaires::Texte("CPrintEngine", "IHMBASE", p_cle);
}

// The print's notices: a question with Yes and No, Enter meaning Yes and
// Escape No; or, offering Yes alone (labelled OK), a notice that Enter and
// Escape close too.
class QuestionImpression : public C_RTWndBase {
public:
    QuestionImpression(TWindow* p_parent, bool p_question) : C_RTWndBase(p_parent, "Notification") {
        SetAvailableVkey(p_question ? SetOfKey{Key::YES, Key::NO} : SetOfKey{Key::YES});
        if (!p_question)
            SetLabelVK(Key::YES, Texte("IMPRESSION_OK"));
    }
    ecran::Description Decrire() const override {
        ecran::Description d = C_RTWndBase::Decrire();
        d.type = 2;
        return d;
    }

protected:
    int ToucheOfferte(unsigned p_vk) const override {
        if (p_vk == VK_RETURN)
            return Key::YES;
        // Escape must map to a key the window offers: a notice without No takes it as Yes,
        // otherwise the key would have no row in the dialogue's table.
        if (p_vk == VK_ESCAPE)
            return IsAvailableVkey(Key::NO) ? Key::NO : Key::YES;
        return C_RTWndBase::ToucheOfferte(p_vk);
    }
};

// Shows the notice and waits for its answer; Key::NONE when the message
// stream ended first.
int Demander(TWindow* p_parent, const std::array<std::string, 4>& p_entetes,
             const std::vector<std::string>& p_lignes, const std::string& p_aide, bool p_question) {
    QuestionImpression q(p_parent, p_question);
    if (!q.InitWindow(1)) {
        SPY_DEBUG << "CPrintEngine : fenetre impossible a creer";
        return Key::NONE;
    }
    q.InitZoneClient();
    q.SetHeaderAllText(p_entetes[0], p_entetes[1], p_entetes[2], p_entetes[3]);
    q.SetHelpText(p_aide);
    q.SetLignes(p_lignes);
    q.ResetKey();
    q.Show(SW_SHOW);
    q.UpdateWindow();
    q.SetFocus();
    // The table is built from the keys the window offers, so whichever one is reported ends the
    // loop with its own identifier.
    const int touche =
        modal::Dialogue(q, modal::Reponses(q.GetAvailableVkeys())).Executer(Key::NONE);
    q.CloseWindow();
    return touche;
}

} // namespace

// The page size is read from the settings once, here. ConfDevMode and the layout both use these
// copies, so the device and the line breaks agree for the engine's whole life.
CPrintEngine::CPrintEngine(TWindow* p_parent, const std::string& p_texte1,
                           const std::string& p_texte2, const std::string& p_texte3,
                           const std::string& p_texte4)
    : m_parent(p_parent), m_textes{p_texte1, p_texte2, p_texte3, p_texte4},
      m_colonnes(KortalINI::colonnesPageImpression()), m_lignes(KortalINI::lignesPageImpression()) {
}

bool CPrintEngine::SetUp(int p_dialogue) {
    // A past failure forces the question even with 0, so a loop that retries silently still gives
    // the user a way out.
    if (p_dialogue == 0 && !m_echec)
        return true;
    std::vector<std::string> lignes;
    if (m_echec) {
        lignes.push_back(Texte("IMPRESSION_ECHEC"));
        lignes.push_back(impression::LigneDestination(GetConfTeleimpression()));
        lignes.push_back("");
        lignes.push_back(Texte("IMPRESSION_ENCORE"));
    } else {
        lignes.push_back(Texte("IMPRESSION_QUESTION"));
        lignes.push_back(impression::LigneDestination(GetConfTeleimpression()));
    }
    const int touche = Demander(m_parent, m_textes, lignes, Texte("IMPRESSION_AIDE"), true);
    // Key::NONE, from a window that could not be created or an ended message stream, counts as a
    // refusal.
    const bool accepte = touche == Key::YES;
    SPY_DEBUG << "CPrintEngine::SetUp : impression " << (accepte ? "acceptee" : "refusee");
    return accepte;
}

bool CPrintEngine::Process() {
    TPrintDC dc;
    ConfDevMode(dc);
    m_page = 0;
    m_ligne = 0;
    dc.StartDoc(m_nomDocument);
    // Counted before Paint, so that a different count afterwards shows the painter sent a job of
    // its own.
    const unsigned long avant = impression::NombreTravaux();
    Paint(dc);
    bool ok;
    if (dc.GetNbPages() > 0) {
        // SautDePage closes a page only when it starts the next one, so the last page is still
        // open here and lacks its number.
        if (dc.PageOuverte()) {
            ImprimerNumPage(dc);
            dc.EndPage();
        }
        ok = dc.EndDoc();
        m_erreur = dc.GetDerniereErreur();
    } else {
        dc.AbortDoc();
        // The painter printed by itself, or not at all.
        if (impression::NombreTravaux() != avant) {
            ok = impression::DernierResultat().ok;
            m_erreur = impression::DernierResultat().erreur;
        } else {
            ok = false;
            m_erreur = "rien a imprimer";
        }
    }
    m_echec = !ok;
    // The page count picks the source of the destination just as it picked the source of the
    // outcome above; a failure clears it, so no earlier destination lingers.
    m_destination = ok ? (dc.GetNbPages() > 0 ? dc.GetResultat().destination
                                              : impression::DernierResultat().destination)
                       : std::string();
    if (ok)
        SPY_DEBUG << "CPrintEngine::Process : " << m_nomDocument << " imprime, " << m_page
                  << " page(s)";
    else
        SPY_DEBUG << "CPrintEngine::Process : echec de l'impression de " << m_nomDocument << " : "
                  << m_erreur;
    return ok;
}

bool CPrintEngine::Imprimer() {
    bool imprime = false;
    // After a failed Process, m_echec is set and the next SetUp words its question as a retry.
    while (!imprime && SetUp(1))
        imprime = Process();
    if (imprime)
        impression::Annoncer(m_parent, m_textes, {m_destination});
    return imprime;
}

std::string impression::LigneDestination(const std::string& p_destination) {
    return Texte("IMPRESSION_DESTINATION") + " " + p_destination;
}

void impression::Annoncer(TWindow* p_parent, const std::array<std::string, 4>& p_entetes,
                          const std::vector<std::string>& p_destinations, int p_echecs) {
    if (p_destinations.empty() && p_echecs <= 0)
        return;
    std::vector<std::string> lignes;
    if (!p_destinations.empty()) {
        lignes.push_back(p_destinations.size() == 1 ? Texte("IMPRESSION_FAITE")
                                                    : Texte("IMPRESSION_FAITES") + " " +
                                                          std::to_string(p_destinations.size()));
        lignes.insert(lignes.end(), p_destinations.begin(), p_destinations.end());
    }
    if (p_echecs > 0)
        lignes.push_back(Texte("IMPRESSION_NON_IMPRIMES") + " " + std::to_string(p_echecs));
    for (const std::string& d : p_destinations)
        SPY_DEBUG << "impression::Annoncer : document imprime vers " << d;
    Demander(p_parent, p_entetes, lignes, "", false);
}

bool CPrintEngine::EffectuerSautDePage(TPrintDC& p_dc) {
    // m_ligne is the next free body line, so the page is full once it equals GetHauteurMax().
    if (p_dc.PageOuverte() && m_ligne < GetHauteurMax())
        return false;
    SautDePage(p_dc);
    return true;
}

void CPrintEngine::SautDePage(TPrintDC& p_dc) {
    if (p_dc.PageOuverte()) {
        // The number goes out before m_page is incremented, since it belongs to the page being
        // closed.
        ImprimerNumPage(p_dc);
        p_dc.EndPage();
    }
    p_dc.StartPage();
    ++m_page;
    m_ligne = 0;
    ImprimerEntete(p_dc);
}

int CPrintEngine::HauteurEntete() const {
    const bool vide = std::all_of(m_textes.begin(), m_textes.end(),
                                  [](const std::string& t) { return t.empty(); });
    // Four lines: two of texts, the rule, and a blank one before the body.
    return vide ? 0 : 4;
}

int CPrintEngine::GetHauteurMax() const {
    // With 66 lines and a header, 66 - 4 - 2 leaves 60 body lines, on rows 4 to 63. The floor of 1
    // gives a freshly started page room for a line even when the settings are smaller than header
    // and foot.
    return std::max(1, m_lignes - HauteurEntete() - kHauteurPied);
}

int CPrintEngine::GetLargeurMax() const {
    return m_colonnes;
}

void CPrintEngine::Paint(TPrintDC&) {}

void CPrintEngine::ConfDevMode(TPrintDC& p_dc) {
    p_dc.SetTaillePage(m_colonnes, m_lignes);
}

std::string CPrintEngine::GetConfTeleimpression() const {
    return impression::Destination();
}

void CPrintEngine::ImprimerEntete(TPrintDC& p_dc) {
    if (HauteurEntete() == 0)
        return;
    const int largeur = GetLargeurMax();
    for (int r = 0; r < 2; ++r) {
        const std::string& gauche = m_textes[static_cast<std::size_t>(2 * r)];
        const std::string& droite = m_textes[static_cast<std::size_t>(2 * r + 1)];
        p_dc.TextOut(0, r, gauche);
        // The right text keeps one blank after the left one.
        const int x = std::max(static_cast<int>(gauche.size()) + 1,
                               largeur - static_cast<int>(droite.size()));
        p_dc.TextOut(x, r, droite);
    }
    p_dc.TextOut(0, 2, std::string(static_cast<std::size_t>(largeur), '-'));
}

void CPrintEngine::ImprimerNumPage(TPrintDC& p_dc) {
    const std::string t = Texte("PAGE") + " " + std::to_string(m_page);
    // At width 80, a text of 7 characters starts at column 36; one wider than the page starts at
    // 0.
    const int x = std::max(0, (GetLargeurMax() - static_cast<int>(t.size())) / 2);
    p_dc.TextOut(x, p_dc.GetDeviceCaps(TPrintDC::VERTRES) - 1, t);
}

void CPrintEngine::ImprimerLigne(TPrintDC& p_dc, const std::string& p_ligne) {
    for (const std::string& morceau : Replier(p_ligne, GetLargeurMax())) {
        // Checked before each piece, not each line, so a wrapped line can continue on the next
        // page.
        EffectuerSautDePage(p_dc);
        p_dc.TextOut(0, HauteurEntete() + m_ligne, morceau);
        ++m_ligne;
    }
}

std::vector<std::string> CPrintEngine::Replier(const std::string& p_ligne, int p_largeur) {
    // A width of 0 would cut nothing off at each turn and the loop below would never end.
    const std::size_t largeur = static_cast<std::size_t>(std::max(p_largeur, 1));
    std::vector<std::string> r;
    std::string reste = p_ligne;
    while (reste.size() > largeur) {
        // The search includes the position just past the width, so a word that ends exactly there
        // stays whole: "abcde fgh" at width 5 gives "abcde" and "fgh".
        std::size_t coupe = reste.rfind(' ', largeur);
        std::size_t suite;
        // A blank at position 0 is no use as a cut, as it would give an empty piece; the text is
        // cut at the full width instead.
        if (coupe == std::string::npos || coupe == 0) {
            coupe = largeur; // one word longer than the line
            suite = largeur;
        } else {
            suite = coupe + 1;
        }
        std::string morceau = reste.substr(0, coupe);
        while (!morceau.empty() && morceau.back() == ' ')
            morceau.pop_back();
        r.push_back(morceau);
        reste.erase(0, suite);
        // Blanks at the cut go with it.
        const std::size_t debut = reste.find_first_not_of(' ');
        reste.erase(0, debut == std::string::npos ? reste.size() : debut);
    }
    // An empty line still yields one empty piece, which prints as a blank line, but nothing is
    // added when only blanks followed the last cut.
    if (r.empty() || !reste.empty())
        r.push_back(reste);
    return r;
}

CGenericPrintEngine::CGenericPrintEngine(TWindow* p_parent, const std::string& p_texte1,
                                         const std::string& p_texte2, const std::string& p_texte3,
                                         const std::string& p_texte4, const StringVector& p_lignes,
                                         const std::string& p_aide)
    : CPrintEngine(p_parent, p_texte1, p_texte2, p_texte3, p_texte4), m_lignesDoc(p_lignes),
      m_aide(p_aide) {}

// The help text and the blank line after it go through ImprimerLigne, so they use up body lines
// and may wrap or break pages like the rest.
void CGenericPrintEngine::Paint(TPrintDC& p_dc) {
    // A list without lines still prints its header band.
    EffectuerSautDePage(p_dc);
    if (!m_aide.empty()) {
        ImprimerLigne(p_dc, m_aide);
        ImprimerLigne(p_dc, "");
    }
    for (const std::string& l : m_lignesDoc)
        ImprimerLigne(p_dc, l);
}
