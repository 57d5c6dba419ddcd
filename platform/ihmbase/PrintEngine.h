#pragma once

#include <array>
#include <string>
#include <vector>

#include "outils/StringVector.h"
#include "owl/TPrintDC.h"
#include "owl/Window.h"

// The print engines of the window framework.
//
// A print runs as: SetUp (the user may refuse), then Process, which starts a
// document on a printer device context (TPrintDC), lets Paint draw it and
// sends it to the print output (spool directory or print command, see
// owl/TPrintDC.h). Process reports a failure, never waits without bound, and
// the next SetUp tells the user it failed; the loop
//     while (engine.SetUp(1) && !engine.Process()) {}
// therefore ends: the user answers No, or the message stream ends. Every
// window prints through Imprimer, which runs that loop and then tells the
// user where the document went, so that all prints ask and answer alike.
//
// Paint draws the body with ImprimerLigne; the engine breaks pages
// (EffectuerSautDePage, SautDePage), puts the header band on top of each page
// (ImprimerEntete: the four texts) and its number at the foot
// (ImprimerNumPage). A page starts only when something is drawn on it, so a
// Paint that prints by other means (a page painter printing itself) leaves
// the device context empty: Process then takes the outcome of the job that
// painter sent.
class CPrintEngine {
public:
    CPrintEngine(TWindow* p_parent, const std::string& p_texte1, const std::string& p_texte2,
                 const std::string& p_texte3, const std::string& p_texte4);
    virtual ~CPrintEngine() = default;
    CPrintEngine(const CPrintEngine&) = delete;
    CPrintEngine& operator=(const CPrintEngine&) = delete;

    // Prepares a print. With p_dialogue 1 the user is asked to confirm, with
    // the destination shown; with 0 only after a failed Process. After a
    // failure the question says so and asks whether to print again. True
    // when the print is to go ahead; false when the user answers No (F2,
    // Escape) or the message stream ends.
    bool SetUp(int p_dialogue);
    // Prints the document. True when it was printed; otherwise the failure
    // is logged and GetDerniereErreur says why.
    bool Process();
    // The whole print: the question naming the destination, the print, the
    // question again after a failure, then the notice of where the document
    // went (impression::Annoncer). True when it was printed.
    bool Imprimer();
    const std::string& GetDerniereErreur() const { return m_erreur; }
    // Where the last document printed went (spool file or command).
    const std::string& GetDestinationImprimee() const { return m_destination; }
    // Names the print job (default "impression").
    void SetNomDocument(const std::string& p_nom) { m_nomDocument = p_nom; }
    const std::string& GetNomDocument() const { return m_nomDocument; }

    // Starts a page when none is open or the open one is full; true when it
    // did.
    virtual bool EffectuerSautDePage(TPrintDC& p_dc);
    // Ends the open page (its number at the foot) and starts the next one
    // (the header band on top).
    virtual void SautDePage(TPrintDC& p_dc);
    // Body lines a page holds, and columns of a line.
    virtual int GetHauteurMax() const;
    virtual int GetLargeurMax() const;
    // Draws the document; the base draws nothing.
    virtual void Paint(TPrintDC& p_dc);
    // Gives the device context the page size of the settings.
    virtual void ConfDevMode(TPrintDC& p_dc);
    // Where documents go, as the set-up question shows it.
    virtual std::string GetConfTeleimpression() const;
    // The four texts on the first two lines of the page, then a rule.
    virtual void ImprimerEntete(TPrintDC& p_dc);
    // "Page n" centred on the last line of the page.
    virtual void ImprimerNumPage(TPrintDC& p_dc);

    int GetNumPage() const { return m_page; }

    // A line cut into pieces of at most p_largeur characters, at blanks
    // where it can (a longer word is cut); an empty line gives one piece.
    static std::vector<std::string> Replier(const std::string& p_ligne, int p_largeur);

protected:
    // Prints a line of body, word-wrapped to the width, breaking pages.
    void ImprimerLigne(TPrintDC& p_dc, const std::string& p_ligne);
    // Lines the header band and the foot take.
    int HauteurEntete() const;
    static constexpr int kHauteurPied = 2;

    TWindow* m_parent;
    std::array<std::string, 4> m_textes;

private:
    std::string m_nomDocument = "impression";
    std::string m_erreur;
    std::string m_destination;
    bool m_echec = false;
    int m_colonnes;
    int m_lignes;
    int m_page = 0;
    int m_ligne = 0; // body lines used on the open page
};

namespace impression {

// "Destination: ..." naming p_destination, as every print question
// shows it.
std::string LigneDestination(const std::string& p_destination);

// Tells the user where printed documents went: a notice naming each
// destination, and how many could not be printed, until F1 (OK), Enter or
// Escape. Nothing is shown when nothing was printed nor failed.
void Annoncer(TWindow* p_parent, const std::array<std::string, 4>& p_entetes,
              const std::vector<std::string>& p_destinations, int p_echecs = 0);

} // namespace impression

// Prints a list of lines (a screen's rows) under the header band; the help
// text, when given, heads the first page.
class CGenericPrintEngine : public CPrintEngine {
public:
    CGenericPrintEngine(TWindow* p_parent, const std::string& p_texte1, const std::string& p_texte2,
                        const std::string& p_texte3, const std::string& p_texte4,
                        const StringVector& p_lignes, const std::string& p_aide = "");

    void SetLignes(const StringVector& p_lignes) { m_lignesDoc = p_lignes; }
    void AjouterLigne(const std::string& p_ligne) { m_lignesDoc.push_back(p_ligne); }
    const StringVector& GetLignes() const { return m_lignesDoc; }

    void Paint(TPrintDC& p_dc) override;

private:
    StringVector m_lignesDoc;
    std::string m_aide;
};
