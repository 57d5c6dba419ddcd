#pragma once

#include <string>
#include <string_view>

// The bytes of a trace file on disk, in one place: the frame (header line,
// chapter tags, closing line), the in-place writes that keep the file a
// complete document, the journal that makes a write over complete records
// safe, and the flushes that make each step survive a power cut.
// C_XmlTraceFile, CTraceChapitre and C_ReparationTrace are its front.
//
// Every function goes through the os file table, never follows a symbolic
// link, and returns false with the last error set when the disk refused a
// step; logging is the caller's.
namespace stockage {

// The first line of every trace file.
inline constexpr std::string_view kEntete =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Trace><XML_InfosGenerales><application>Orvex"
    "</application><formatSortie>11</formatSortie><typeFichier>2</typeFichier><version>2.0"
    "</version></XML_InfosGenerales>\r\n";
// The last line of every trace file: no CR before its LF.
inline constexpr std::string_view kCloture = "</Trace>\n";
// The line that ends a chapter.
inline constexpr std::string_view kFinChapitre = "</chapitre>\r\n";
// The line that starts a chapter: its id on at least three digits.
std::string DebutChapitre(unsigned p_id);

// Creates or replaces the file with one holding p_octets (os::Publish): the
// old whole file or the new one at every moment, the name durable.
bool Creer(const std::string& p_chemin, std::string_view p_octets);
// Writes p_octets at p_offset of the existing file, cuts the file behind
// them when p_couper is set, and flushes it to disk.
bool EcrireA(const std::string& p_chemin, long long p_offset, std::string_view p_octets,
             bool p_couper);

// A trace file kept open from one write to the next: opened by the first
// write or read, closed after a write that failed (its state on disk is
// unknown then), when the os file table in use changes, and by Fermer. Each
// write is one positioned write, a cut when the file got shorter, and one
// flush unless the caller holds the bytes durable elsewhere (a journal) and
// flushes later (Flush). A copy starts closed.
//
// Before a long write over pages that appends filled a few bytes at a time,
// the cached copy of those pages is let go (they are flushed already): the
// system keeps such pages as small units, and a long write into them costs
// more than twice as much to flush as one into the large units it makes
// for a long write into pages it does not hold. Done once per stretch of
// the file, since the pages of the last long write are large already.
class FichierOuvert {
public:
    FichierOuvert() = default;
    FichierOuvert(const FichierOuvert&) {}
    FichierOuvert& operator=(const FichierOuvert&) = delete;
    ~FichierOuvert() { Fermer(); }

    // EcrireA on the kept handle of p_chemin; without p_flush the bytes are
    // only handed to the system.
    bool EcrireA(const std::string& p_chemin, long long p_offset, std::string_view p_octets,
                 bool p_couper, bool p_flush = true);
    // Flushes what was written to p_chemin (through any handle) to disk.
    bool Flush(const std::string& p_chemin);
    // Appends to p_sortie the p_taille bytes of p_chemin at p_offset; false
    // when the file gives fewer.
    bool LireA(const std::string& p_chemin, long long p_offset, std::size_t p_taille,
               std::string& p_sortie);
    void Fermer();
    bool IsOuvert() const { return m_h >= 0; }

private:
    bool Ouvrir(const std::string& p_chemin);
    void ReprendrePages(long long p_debut, long long p_fin);

    int m_h = -1;
    // Compared only: a handle is used with the table that opened it.
    const void* m_table = nullptr;
    std::string m_chemin;
    // The stretch the last long write covered.
    long long m_longueDebut = 0, m_longueFin = 0;
};

// The journal of a write that replaces complete records: the bytes to write
// from p_offset on, in one record checked by a CRC-32C, with the length of
// the bytes no later write replaces without a journal of its own (p_stable:
// the records, not the closing lines that the next append writes over) and
// what p_cadre says of the file around them. Flushed, its name too, before
// the file itself may be touched.
//
// A trace has two journal files, NomJournal(p_chemin, 0) and (p_chemin, 1);
// record number n goes to file n % 2, so writing a record never touches the
// one before it. That lets the trace file's write wait for a later flush:
// while it waits the last whole record is the one the repair replays, and
// each record holds everything not yet flushed in the file (the caller
// starts it at or before the first byte waiting).
std::string NomJournal(const std::string& p_chemin, unsigned p_numero = 0);
struct Cadre {
    // The smallest size the file may have on disk before the write.
    long long tailleMin = 0;
    // The file ends where the bytes end: the repair puts the file in that
    // state unless it is in it already. Set while the file may be longer on
    // disk (the old bytes behind a new, shorter end are not flushed away
    // yet); no write without a record of its own follows such a record.
    bool exact = false;
};
bool EcrireJournal(const std::string& p_chemin, long long p_offset, std::string_view p_octets,
                   long long p_stable, Cadre p_cadre);
// Removes both journal files; p_durable flushes the directory after it, for
// a removal that the next write relies on. A journal that is not there is
// no failure.
bool SupprimerJournal(const std::string& p_chemin, bool p_durable);

// The journal of one trace file, its two files reused from change to
// change: each record is written over the one two records before, with one
// flush (the file is not cut: the reader ignores what a longer record left
// behind the new one); only a new file's name is flushed with its directory.
// Once the trace file holds a record on disk, the journal is left as it is
// until the next change: the repair drops a record the file holds already,
// and removing or renaming the journal after each change would cost a flush
// of the directory's metadata, as much as the write itself. The journal goes
// when the trace ends (Liberer). The handles stay open, with the rules of
// FichierOuvert. A copy starts knowing nothing of the files, and numbers
// its records after those it finds.
class Journal {
public:
    Journal() = default;
    Journal(const Journal&) {}
    Journal& operator=(const Journal&) = delete;
    ~Journal() { Fermer(); }

    // The record of EcrireJournal, durable with its name when true; it is
    // pending until Applique.
    bool Ecrire(const std::string& p_chemin, long long p_offset, std::string_view p_octets,
                long long p_stable, Cadre p_cadre);
    // The same for the bytes of p_tampon from p_place on: the record is built
    // around them in p_tampon (its first line in the room before them, when
    // kPlace bytes are there), which is given back as it came.
    static constexpr std::size_t kPlace = 160;
    bool Ecrire(const std::string& p_chemin, long long p_offset, std::string& p_tampon,
                std::size_t p_place, long long p_stable, Cadre p_cadre);
    // The trace file holds the last record, written but not flushed yet.
    void Ecrit() {
        if (m_etat == Etat::EnAttente)
            m_etat = Etat::Ecrit;
    }
    // The trace file holds it on disk now.
    void Applique() {
        if (m_etat == Etat::Ecrit)
            m_etat = Etat::Applique;
    }
    // The last record written is exact (Cadre::exact): what follows goes
    // through the journal until a record that is not, even once the file is
    // flushed (the repair would cut what a plain write put behind it).
    bool IsDernierExact() const { return m_dernierExact; }
    // The files are gone (a repair removed them): nothing of them holds.
    void Oublier();
    // True when the journal of p_chemin holds a record of this object that
    // the file holds on disk too.
    bool IsApplique(const std::string& p_chemin) const {
        return m_etat == Etat::Applique && m_chemin == p_chemin;
    }
    // The trace ends: the journal goes when its record is applied; one whose
    // write did not reach the file stays for the repair. No flush: a journal
    // that comes back after a power cut is seen to be applied.
    bool Liberer(const std::string& p_chemin);
    // Removes the journal; p_durable flushes the directory.
    bool Supprimer(const std::string& p_chemin, bool p_durable);
    void Fermer();
    // Lets the record's buffer go (it is kept from one change to the next).
    void LibererTampon() { std::string().swap(m_tampon); }

private:
    void Garder(const std::string& p_chemin);
    bool EcrireEnregistrement(const std::string& p_chemin, std::string_view p_record, bool p_exact);
    std::string Entete(long long p_offset, std::string_view p_octets, long long p_stable,
                       Cadre p_cadre) const;

    enum class Etat { Inconnu, EnAttente, Ecrit, Applique };
    Etat m_etat = Etat::Inconnu;
    int m_h[2] = {-1, -1};
    const void* m_table = nullptr;
    std::string m_chemin;
    // The number of the next record, -1 before the files were looked at.
    long long m_prochain = -1;
    bool m_dernierExact = false;
    std::string m_tampon; // a record built apart, kept from one change to the next
};

enum class Rejeu {
    Absent,   // no journal
    Ignore,   // a torn record, or one written for another state of the file: dropped
    DejaFait, // the file holds the journal's records already: dropped
    Rejoue,   // the file was mended from the journal, which is gone now
    Echec,    // the journal could not be replayed; it stays for the next try
};
// Replays the last whole record of the journal when the file is in a state
// its write could have left (before it, torn by it); the journal is then
// removed.
Rejeu RejouerJournal(const std::string& p_chemin);

} // namespace stockage
