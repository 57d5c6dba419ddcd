#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "SpyOrvexExport.h"
#include "os/Files.h"

// The outbox of the shared archive. A saved file's final name is its commit
// point; right after it, MettreEnFile gives the file a second name (a hard
// link) in Partage/EnAttente/, which costs no copy, touches no network and
// keeps the bytes when the archive's bound of 50 or a deletion removes the
// file before it shipped. What a kill leaves between the two is found again
// by Reconcilier (at every sync and at the recorder's crash test): any
// archive file neither queued nor in the ledger of shipped files is queued.
namespace partage {

enum class Genre { Trace, Preparation, Batterie };

// One queued file: a saved trace with the exports queued beside it, or a
// report.
struct SPYORVEX_API Entree {
    Genre genre = Genre::Trace;
    std::string nom;                // the archive file's name, also its queued link's
    std::string chemin;             // the queued link
    std::string exportGB, exportFR; // queued exports of a trace; empty when none
};

// The kind of an archive file by its extension; false for other files.
SPYORVEX_API bool GenreDuNom(const std::string& p_nom, Genre& p_genre);

// Queues a saved trace (with its text exports beside it) or a saved report
// for the shared archive. True when queued, or when no shared archive is
// set; false (logged) when the queue could not be written: the saved file
// stays and the next reconciliation queues it.
SPYORVEX_API bool MettreEnFile(const std::string& p_chemin);

// Queues every archive file (traces, preparation and battery reports) that
// is neither queued nor shipped. Returns the number queued, -1 when the
// queue cannot be written. Nothing happens without a shared archive.
SPYORVEX_API int Reconcilier();

// Every file of the archive that ships: the saved traces, then the
// preparation and battery reports (DIR/DIR.pvn, DIR/DIR.chb).
SPYORVEX_API std::vector<std::string> FichiersArchive();

// The queued files, by name; temporary names of queues in progress are left
// out.
SPYORVEX_API std::vector<Entree> ListerFile();

// Removes a shipped entry: its exports, then the file, each only while it
// is still the version that shipped (a file queued again since stays).
SPYORVEX_API void Retirer(const Entree& p_entree, const os::FileIdentity& p_expedie);

// Removes what killed queue writers left (links under a temporary name).
SPYORVEX_API void NettoyerFile();

// The ledger of shipped files (Partage/Envoyes.txt), one line each: its
// hash, the identity of the file that shipped, its name. A line is appended
// and flushed after the server committed; a line a kill tore is ignored,
// which only sends the file again, and the server keeps one row.
class SPYORVEX_API Registre {
public:
    // False when the ledger exists and cannot be read.
    bool Charger();
    bool Contient(const std::string& p_empreinte) const;
    bool Connait(const os::FileIdentity& p_identite) const;
    struct Envoi {
        std::string empreinte;
        os::FileIdentity identite;
        std::string nom;
    };
    // Appends the lines and flushes them once; false (logged) when it cannot.
    bool Ajouter(const std::vector<Envoi>& p_envois);
    bool Ajouter(const std::string& p_empreinte, const os::FileIdentity& p_identite,
                 const std::string& p_nom) {
        return Ajouter({{p_empreinte, p_identite, p_nom}});
    }
    std::size_t Taille() const { return m_empreintes.size(); }

private:
    std::set<std::string> m_empreintes;
    std::set<std::string> m_identites;
};

struct Reglages;
// Reconcilier with the settings and the ledger a caller has read already.
SPYORVEX_API int Reconcilier(const Reglages& p_reglages, const Registre& p_registre);

// The paths of the outbox.
SPYORVEX_API std::string RepertoireFile();  // Partage/EnAttente/
SPYORVEX_API std::string FichierRegistre(); // Partage/Envoyes.txt
SPYORVEX_API std::string FichierEtat();     // Partage/Etat.txt, written by the sync

} // namespace partage
