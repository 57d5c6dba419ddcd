#pragma once

#include <string>
#include <vector>

#include "SpyOrvexExport.h"
#include "commun/C_XmlFile.h"

class CTraceChapitre;
class CTraceObjet;

// A trace file: the header line, the closed chapters, the open chapter and
// the closing line. The open chapter is rewritten after every change, so the
// file on disk is a complete document at all times.
class SPYORVEX_API C_XmlTraceFile : public C_XmlFile {
public:
    // The first line of every trace file.
    static const std::string ENTETE;
    // The last line of every trace file.
    static const std::string CLOTURE;

    explicit C_XmlTraceFile(const std::string& p_nom);

    // (Re)creates the file with the header and the closing line.
    bool InitFile();
    // Rewrites the open chapter (a chapter node) behind the committed end,
    // then the closing line, and cuts the file there.
    void WriteChapitre(const CTraceObjet& p_chapitre);
    // Same bytes as WriteChapitre, but what the file already holds of the
    // open chapter before its item p_premier (and before any item not on
    // disk yet) is left as it is: only the rest, the closing lines included,
    // is written, in one write followed by one flush to disk.
    void WriteChapitre(const CTraceChapitre& p_chapitre, unsigned p_premier);
    // The open chapter becomes closed: committed end = write offset. After a
    // failed write that offset is the chapter's start: the next chapter takes
    // its place, so the file stays a well-formed document.
    void CloturerChapitre();
    // Appends the chapters and the closing line of p_source behind this
    // file's committed content.
    void CopieContenu(const C_XmlTraceFile& p_source);
    // Replaces the text of the file's NomFichierSave element by p_nom.
    bool ChangerNomXml(const std::string& p_nom);
    // Renames the file inside its own directory; 0 on success, 35 when the
    // name is taken, -1 for a malformed current or new name.
    int Renommer(const std::string& p_nouveauNom);
    // Takes p_nom as the file's name, creating the file empty when absent;
    // returns whether it existed.
    bool SetNomFichier(const std::string& p_nom) override;

    long GetFinValidee() const { return m_FinValidee; }
    long GetPosEcriture() const { return m_PosEcriture; }
    bool IsInitialise() const { return m_Is_Initialise; }
    // False when the last write of the open chapter did not reach the file:
    // the chapter must be written again before it is closed.
    bool IsChapitreAJour() const { return m_ChapitreAJour; }

private:
    // Forgets where the open chapter's items lie: the next write starts
    // again at the chapter's start tag.
    void OublierChapitreEcrit();

    long m_FinValidee = 0;  // where the open chapter starts
    long m_PosEcriture = 0; // end of the open chapter after the last write
    bool m_Is_Initialise = false;
    // The open chapter as the file holds it: its id (-1: unknown) and the
    // end offset of each of its items; the file's size (-1: unknown).
    long long m_IdEcrit = -1;
    std::vector<long> m_FinItems;
    long m_TailleFichier = -1;
    bool m_ChapitreAJour = true;
    // A journal left by a failed write: the next write that succeeds makes it stale.
    bool m_JournalEnPlace = false;
};
