#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "SpyOrvexExport.h"
#include "commun/C_XmlFile.h"

class CTraceChapitre;
class CTraceObjet;

// A trace file: the header line, the closed chapters, the open chapter and
// the closing line. The open chapter is rewritten after every change, so the
// file on disk is a complete document at all times. The file stays open
// between writes; it is closed by Fermer, InitFile, a rename, a new name,
// a failed write, and with the object.
class SPYORVEX_API C_XmlTraceFile : public C_XmlFile {
public:
    // The first line of every trace file.
    static const std::string ENTETE;
    // The last line of every trace file.
    static const std::string CLOTURE;

    explicit C_XmlTraceFile(const std::string& p_nom);
    // A copy names the same file and starts with it closed.
    C_XmlTraceFile(const C_XmlTraceFile& p_source);
    C_XmlTraceFile& operator=(const C_XmlTraceFile&) = delete;
    ~C_XmlTraceFile() override;

    // (Re)creates the file with the header and the closing line, flushed
    // with its directory; false, logged, when the disk refused it (the file
    // then counts as not initialised, so the next write tries again).
    bool InitFile();
    // Rewrites the open chapter (a chapter node) behind the committed end,
    // then the closing line, and cuts the file there.
    void WriteChapitre(const CTraceObjet& p_chapitre);
    // Same bytes as WriteChapitre, but what the file already holds of the
    // open chapter before its item p_premier (and before any item not on
    // disk yet) is left as it is: only the rest, the closing lines included,
    // is written, in one write and one flush to disk. A write over complete
    // records goes through the journal first, and the journal's flush is the
    // one: the file's waits for a later write that flushes it (an append,
    // Fermer, InitFile). The items the file
    // holds already are read back from it: only the item p_premier, those
    // not on disk yet and those whose changes are followed and marked
    // (IsModifie) are serialised. p_sansMarque tells that no item is marked:
    // the items are then not looked at (a long chapter's items lie all over
    // memory).
    void WriteChapitre(const CTraceChapitre& p_chapitre, unsigned p_premier,
                       bool p_sansMarque = false);
    // WriteChapitre that tells how it went: true when the open chapter is
    // on disk, false (logged) when it must be written again.
    [[nodiscard]] bool EcrireChapitre(const CTraceChapitre& p_chapitre, unsigned p_premier,
                                      bool p_sansMarque = false);
    // The open chapter becomes closed: committed end = write offset. After a
    // failed write that offset is the chapter's start: the next chapter takes
    // its place, so the file stays a well-formed document.
    void CloturerChapitre();
    // Closes the open chapter p_chapitre. When its last write did not reach
    // the disk, its text is kept and written before the next chapter's, so
    // a disk that was full for a while loses none of its items.
    void CloturerChapitre(const CTraceChapitre& p_chapitre);
    // Appends the chapters and the closing line of p_source behind this
    // file's committed content.
    void CopieContenu(const C_XmlTraceFile& p_source);
    // The bytes of a saved trace: the header line, p_chapitre, then what
    // p_source (the bytes of a trace file) holds after its header, each line
    // ending with CR LF: what InitFile, WriteChapitre(p_chapitre) and
    // CopieContenu write. False, p_sortie empty, when p_source is not a
    // complete trace (no header, or not closed).
    static bool ContenuSauvegarde(const CTraceObjet& p_chapitre, std::string_view p_source,
                                  std::string& p_sortie);
    // What CopieContenu appends of the bytes p_source from p_debut on.
    static void AjouterLignes(std::string_view p_source, std::size_t p_debut,
                              std::string& p_sortie);
    // Replaces the text of the file's NomFichierSave element by p_nom, in
    // one atomic replacement of the file; false when it could not be done.
    bool ChangerNomXml(const std::string& p_nom);
    // Renames the file inside its own directory; 0 on success, 35 when the
    // name is taken, -1 for a malformed current or new name.
    int Renommer(const std::string& p_nouveauNom);
    // Takes p_nom as the file's name, creating the file empty when absent;
    // returns whether it existed.
    bool SetNomFichier(const std::string& p_nom) override;
    // Flushes what waits, closes the file kept open between writes (the
    // next write opens it again) and removes the journal once the file
    // holds its records on disk.
    void Fermer();

    long GetFinValidee() const { return m_FinValidee; }
    long GetPosEcriture() const { return m_PosEcriture; }
    bool IsInitialise() const { return m_Is_Initialise; }
    // False when the last write of the open chapter did not reach the file:
    // the chapter must be written again before it is closed.
    bool IsChapitreAJour() const;
    // False when the last operation (InitFile, a write, a copy) did not
    // reach the disk whole; the cause is in the debug stream.
    bool IsEcritureReussie() const;
    // True when everything this object was given is on disk: initialised,
    // the open chapter written, no closed chapter waiting.
    bool IsAJour() const;

private:
    // What the writer reads of a chapter: nodes only. The chapter's side
    // (trace/EcritureChapitre.cpp) lends it, so files know no trace item.
    struct VueChapitre {
        const CTraceObjet& noeud;
        long long id;
        unsigned nombre;
        const CTraceChapitre& chapitre;
        const CTraceObjet* (*item)(const CTraceChapitre&, unsigned);
    };
    bool EcrireVue(const VueChapitre& p_chapitre, unsigned p_premier, bool p_sansMarque);
    // CloturerChapitre(const CTraceChapitre&) on the chapter's node.
    void CloturerNoeud(const CTraceObjet& p_chapitre);

    // Forgets where the open chapter's items lie: the next write starts
    // again at the chapter's start tag.
    void OublierChapitreEcrit();
    void LibererJournal();
    // InitFile when the header is not on disk yet, keeping what waits.
    bool Initialiser();
    // Writes the bytes of p_tampon from p_place on at p_debut (through the
    // journal when they replace complete records) and cuts the file behind
    // them when it got shorter.
    bool EcrireQueue(long p_debut, std::string& p_tampon, std::size_t p_place, long p_stable);
    // Flushes the journaled writes that wait for it; false (logged) when
    // the disk refused.
    bool Solder();
    // The file is on disk as it is, p_taille bytes long.
    void Flushe(long long p_taille);

    long m_FinValidee = 0;  // where the open chapter starts
    long m_PosEcriture = 0; // end of the open chapter after the last write
    bool m_Is_Initialise = false;
    // The rest of the writer's state (what the file holds of the open
    // chapter, the tail buffer, the journal, the open file).
    struct Etat;
    std::unique_ptr<Etat> d;
};
