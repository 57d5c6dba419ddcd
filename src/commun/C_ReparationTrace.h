#pragma once

#include <string>
#include <string_view>

#include "SpyOrvexExport.h"

// Mends a trace file that a crash left half written. The recorder writes the
// open chapter in place, so a kill in the middle of a write leaves the bytes
// of complete items, then the start of the item being written, possibly
// followed by leftovers of the previous closing lines. The repair keeps
// everything up to the last complete item (or the last complete chapter) and
// closes the elements still open, with the line ends the writer uses.
class SPYORVEX_API C_ReparationTrace {
public:
    enum E_ETAT {
        E_INTACTE,     // a complete document: nothing to do
        E_REPAREE,     // cut back and closed
        E_IRREPARABLE, // not a trace document: left alone
    };

    // Works on bytes only. p_repare receives the mended document when the
    // result is E_REPAREE (otherwise it is left empty). It always starts with
    // the part of p_octets that is kept, so a file can be mended by writing
    // the rest in place and cutting it (ReparerFichier).
    static E_ETAT Reparer(std::string_view p_octets, std::string& p_repare);

    // Replays the file's journal when a complete one is there, then reads
    // the file and mends it in place when needed (the kept bytes are never
    // rewritten, only the new end is written, the file is cut and flushed to
    // disk). Returns E_IRREPARABLE, with a log line, when the file cannot be
    // read or written.
    static E_ETAT ReparerFichier(const std::string& p_chemin);

    // A write that replaces bytes already on disk (an item modified, items
    // moved) can tear records that were complete. Such a write is journaled:
    // the new end of the file, from p_offset on, is written to a journal
    // beside the file, in a record checked by a CRC-32C with the file's size
    // before the write, and flushed before the file itself is touched. A
    // repair replays the last whole record when it fits the file (the file
    // before the write or torn by it), and drops the journal.
    static bool EcrireJournal(const std::string& p_chemin, long p_offset,
                              std::string_view p_octets);
    static void SupprimerJournal(const std::string& p_chemin);
    static std::string NomJournal(const std::string& p_chemin);

private:
    // E_REPAREE: a journal was replayed; E_INTACTE: the file was not changed
    // (no journal, or a torn one, dropped); E_IRREPARABLE: the journal could
    // not be replayed and is kept for the next try.
    static E_ETAT RejouerJournal(const std::string& p_chemin);
};
