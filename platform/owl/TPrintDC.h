#pragma once

#include <string>
#include <vector>

// Printing: the printer's device context and the print output behind it.
//
// A printed document is text: pages of lines of Windows-1252 text, sent as
// UTF-8 with a form feed between pages. Where it goes is set in Kortal.ini
// (see KortalINI): [IMPRESSION] Commande names a print command, run without
// a shell, that gets the document on its standard input, or as a file when
// one of its arguments is "%f" (that argument becomes the document's path in
// the spool directory, removed when the command ends); without a command the
// document is written into the spool directory ([IMPRESSION] Spool, default
// base + "Impression/") under a name of its own. A command that runs longer
// than [IMPRESSION] DelaiMax seconds is stopped (with the processes it
// started) and the print fails; nothing here waits without a bound.
namespace impression {

// The outcome of one print job.
struct Resultat {
    bool ok = false;
    // The spool file written, or the command run.
    std::string destination;
    // Why the job failed, readable (empty on success).
    std::string erreur;
};

// Sends one document: p_contenu as it is (bytes), p_extension the kind of
// document ("txt", "htm"), p_nom a short name for the job (any text: only
// letters, digits, '-' and '_' of it reach a file name). Every failure is
// logged with its reason.
Resultat Imprimer(const std::string& p_contenu, const std::string& p_extension,
                  const std::string& p_nom);

// Where documents go now, readable: the command, or the spool directory.
std::string Destination();

// Jobs sent in this process, and the outcome of the last one, so a print
// engine can tell what a page painter printed by itself.
unsigned long NombreTravaux();
const Resultat& DernierResultat();

// The program and arguments of a command line: split at blanks and tabs, a
// pair of double quotes keeps blanks inside one argument ("" gives an empty
// argument). Nothing else is special: no variables, no redirections.
std::vector<std::string> DecouperCommande(const std::string& p_commande);

} // namespace impression

// The printer's device context: a document of pages of text lines. x is a
// column and y a line of the page, both from 0; text beyond the page's edge
// is cut. EndDoc hands the document to the print output.
class TPrintDC {
public:
    // Indexes of GetDeviceCaps.
    enum : int { HORZRES = 8, VERTRES = 10 };

    // A page of the size set in Kortal.ini.
    TPrintDC();
    TPrintDC(int p_colonnes, int p_lignes);

    // Page width in columns (HORZRES), height in lines (VERTRES); 0 for
    // another index.
    int GetDeviceCaps(int p_index) const;
    // Changes the page size; only between documents.
    void SetTaillePage(int p_colonnes, int p_lignes);

    // Starts a document (dropping one not ended); p_nom names the job.
    bool StartDoc(const std::string& p_nom);
    // Starts a new blank page; false outside a document.
    bool StartPage();
    // Writes text at column x of line y of the current page; false outside
    // a page or the page.
    bool TextOut(int p_x, int p_y, const std::string& p_texte);
    bool EndPage();
    // Ends the document and prints it; false (with GetDerniereErreur) when
    // there is no document or no page, or the print failed.
    bool EndDoc();
    // Drops the document.
    void AbortDoc();

    bool DocumentOuvert() const { return m_document; }
    bool PageOuverte() const { return m_page; }
    int GetNbPages() const { return static_cast<int>(m_pages.size()); }
    // The document as it is printed: UTF-8, lines without trailing blanks,
    // pages separated by a form feed.
    std::string Texte() const;
    const std::string& GetDerniereErreur() const { return m_erreur; }
    const impression::Resultat& GetResultat() const { return m_resultat; }

private:
    int m_colonnes;
    int m_lignes;
    bool m_document = false;
    bool m_page = false;
    std::string m_nom;
    std::vector<std::vector<std::string>> m_pages;
    std::string m_erreur;
    impression::Resultat m_resultat;
};
