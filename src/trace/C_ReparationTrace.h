#pragma once

#include <string>
#include <string_view>

// Mends a trace file that a crash left half written. The recorder writes the
// open chapter in place, so a kill in the middle of a write leaves the bytes
// of complete items, then the start of the item being written, possibly
// followed by leftovers of the previous closing lines. The repair keeps
// everything up to the last complete item (or the last complete chapter) and
// closes the elements still open, with the line ends the writer uses.
class C_ReparationTrace {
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

    // Reads the file, mends it in place when needed (the kept bytes are never
    // rewritten, only the new end is written, the file is cut and flushed to
    // disk). Returns E_IRREPARABLE, with a log line, when the file cannot be
    // read or written.
    static E_ETAT ReparerFichier(const std::string& p_chemin);
};
