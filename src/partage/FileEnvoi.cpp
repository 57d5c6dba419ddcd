/*
 * Keeps a directory of files waiting for the shared archive and a text ledger of those already
 * sent. MettreEnFile and Reconcilier both go through Enfiler, which links a saved file and its
 * exports into the queue; ListerFile turns that directory back into entries, and Retirer deletes
 * an entry once it has shipped. Registre mirrors the ledger in two sets, by content hash and by
 * file identity, and Reconcilier consults them to leave out what was sent. Charger has to run
 * before those sets answer for the ledger on disk.
 */
#include "partage/FileEnvoi.h"

#include <sstream>

#include "commun/SpyIni.h"
#include "debug/DebugStream.h"
#include "os/Errors.h"
#include "outils/KortalINI.h"
#include "partage/Empreinte.h"
#include "partage/Reglages.h"

namespace partage {

namespace {

// A trace's exports are named after it: X.xml, X_GB.txt, X_FR.txt.
std::string Radical(const std::string& p_xml) {
    // p_xml must be at least four characters long, or the length would wrap round and the name
    // come back whole. Both callers have seen the ".xml" ending through GenreDuNom.
    return p_xml.substr(0, p_xml.size() - 4);
}

// One text key serves the set in memory and the ledger line, so its four fields must stay in the
// order Charger reads them back. A change of size or modification time gives another key even
// under the same inode.
std::string CleIdentite(const os::FileIdentity& p_id) {
    return std::to_string(p_id.device) + " " + std::to_string(p_id.inode) + " " +
           std::to_string(p_id.size) + " " + std::to_string(p_id.modifiedNs);
}

// Gives p_source the name p_cible in one step (a link under a temporary
// name, renamed over whatever p_cible held). A copy where the file system
// has no hard links.
bool Lier(const std::string& p_source, const std::string& p_cible) {
    const std::string temporaire = os::TemporaryName(p_cible);
    bool lie = os::Files().Link(p_source, temporaire);
    // A temporary name already taken is no reason to copy; any other failure of the link is.
    if (!lie && GetLastError() != ERROR_ALREADY_EXISTS)
        lie = os::CopyFile(p_source, temporaire, true);
    // The rename comes last, so p_cible names either what it held before or the finished link or
    // copy.
    if (!lie || !os::MoveFile(temporaire, p_cible, true)) {
        SPY_DEBUG << "partage::MettreEnFile : impossible de mettre en file " << p_source
                  << " erreur " << GetLastError();
        os::DeleteFile(temporaire);
        return false;
    }
    return true;
}

} // namespace

// Traces are the .xml files directly in the trace directory; a report sits in a directory of its
// own name, so directory X can yield X/X.pvn or X/X.chb. A directory that cannot be listed adds
// nothing and raises no error, and names beginning with a dot are passed over.
std::vector<std::string> FichiersArchive() {
    std::vector<std::string> r;
    std::vector<os::DirEntry> liste;
    const std::string traces = SpyIni().RepTrace();
    if (os::ListDirectory(traces, liste))
        for (const os::DirEntry& e : liste)
            if (!e.isDirectory && e.name[0] != '.' && e.name.ends_with(".xml"))
                r.push_back(traces + e.name);
    const std::pair<std::string, const char*> rapports[] = {{KortalINI::PVN_crpvn(), ".pvn"},
                                                            {KortalINI::CR_ChrgBatt(), ".chb"}};
    for (const auto& [repertoire, extension] : rapports) {
        liste.clear();
        if (!os::ListDirectory(repertoire, liste))
            continue;
        for (const os::DirEntry& e : liste)
            if (e.isDirectory && e.name[0] != '.') {
                const std::string f = repertoire + e.name + "/" + e.name + extension;
                if (os::FileExists(f))
                    r.push_back(f);
            }
    }
    return r;
}

std::string RepertoireFile() {
    return Repertoire() + "EnAttente/";
}

std::string FichierRegistre() {
    return Repertoire() + "Envoyes.txt";
}

std::string FichierEtat() {
    return Repertoire() + "Etat.txt";
}

// p_genre is left untouched on false, so test the result before using it. The comparison is
// case-sensitive: "X.XML" is refused. So is "X_GB.txt", which keeps exports from being listed as
// entries of their own.
bool GenreDuNom(const std::string& p_nom, Genre& p_genre) {
    if (p_nom.ends_with(".xml"))
        p_genre = Genre::Trace;
    else if (p_nom.ends_with(".pvn"))
        p_genre = Genre::Preparation;
    else if (p_nom.ends_with(".chb"))
        p_genre = Genre::Batterie;
    else
        return false;
    return true;
}

namespace {

// MettreEnFile once the shared archive is known to be set.
bool Enfiler(const std::string& p_chemin) {
    Genre genre;
    const std::string nom = os::NamePart(p_chemin);
    if (!GenreDuNom(nom, genre)) {
        SPY_DEBUG << "partage::MettreEnFile : ni trace ni compte rendu, rien en file : "
                  << p_chemin;
        return false;
    }
    const std::string file = RepertoireFile();
    if (!os::CreateDirectory(file)) {
        SPY_DEBUG << "partage::MettreEnFile : repertoire impossible a creer " << file << " erreur "
                  << GetLastError();
        return false;
    }
    bool ok = true;
    // Exports first: a queued trace has whatever exports it had.
    if (genre == Genre::Trace)
        for (const char* langue : {"_GB.txt", "_FR.txt"}) {
            const std::string exportation = Radical(p_chemin) + langue;
            if (os::FileExists(exportation))
                ok = Lier(exportation, file + os::NamePart(exportation)) && ok;
        }
    // Lier stands before ok so that the trace is still queued when an export failed; the result
    // stays false all the same.
    ok = Lier(p_chemin, file + nom) && ok;
    // The new names live in the directory, so it has to reach the disk before the file counts as
    // queued.
    if (!os::Files().SyncDir(file)) {
        SPY_DEBUG << "partage::MettreEnFile : repertoire non ecrit sur disque " << file
                  << " erreur " << GetLastError();
        return false;
    }
    SPY_DEBUG << "partage::MettreEnFile : " << (ok ? "en file " : "en file incomplete ") << nom;
    return ok;
}

} // namespace

bool MettreEnFile(const std::string& p_chemin) {
    return !Reglages::Lire().Actif() || Enfiler(p_chemin);
}

int Reconcilier() {
    const Reglages reglages = Reglages::Lire();
    if (!reglages.Actif())
        return 0;
    Registre registre;
    // Without the ledger every shipped file would look new and be queued again, so the pass stops
    // here.
    if (!registre.Charger())
        return -1;
    return Reconcilier(reglages, registre);
}

// The tests run from the cheapest to the dearest: the identity in the ledger, then the queued
// link, and the reading and hashing of the whole file only when neither knows it. The first file
// that cannot be queued ends the pass with -1; those queued before it stay queued.
int Reconcilier(const Reglages& p_reglages, const Registre& p_registre) {
    if (!p_reglages.Actif())
        return 0;
    const std::string file = RepertoireFile();
    int n = 0;
    for (const std::string& f : FichiersArchive()) {
        os::FileIdentity id, enFile;
        if (!os::IdentifyFile(f, id) || p_registre.Connait(id))
            continue;
        const std::string lien = file + os::NamePart(f);
        // A hard link shares device, inode, size and time with its source, so equal identities
        // mean this very file is waiting. A file replaced under the same name differs and is
        // queued over the old link.
        if (os::IdentifyFile(lien, enFile) && enFile == id)
            continue;
        // A copy (an outbox on another file system) or a file put back as
        // it was: known by its bytes.
        std::string octets;
        if (os::ReadWholeFile(f, octets) && p_registre.Contient(Empreinte(octets)))
            continue;
        if (!Enfiler(f))
            return -1;
        ++n;
    }
    if (n)
        SPY_DEBUG << "partage::Reconcilier : " << n << " fichier(s) mis en file";
    return n;
}

std::vector<Entree> ListerFile() {
    std::vector<Entree> r;
    std::vector<os::DirEntry> liste;
    const std::string file = RepertoireFile();
    if (!os::ListDirectory(file, liste))
        return r;
    // All names are gathered first, so a trace finds its exports whatever the order of the
    // listing.
    std::set<std::string> noms;
    for (const os::DirEntry& e : liste)
        noms.insert(e.name);
    for (const os::DirEntry& e : liste) {
        Entree entree;
        if (e.isDirectory || e.name[0] == '.' || !GenreDuNom(e.name, entree.genre))
            continue;
        entree.nom = e.name;
        entree.chemin = file + e.name;
        if (entree.genre == Genre::Trace) {
            const std::string radical = Radical(e.name);
            if (noms.count(radical + "_GB.txt"))
                entree.exportGB = file + radical + "_GB.txt";
            if (noms.count(radical + "_FR.txt"))
                entree.exportFR = file + radical + "_FR.txt";
        }
        r.push_back(std::move(entree));
    }
    return r;
}

void Retirer(const Entree& p_entree, const os::FileIdentity& p_expedie) {
    // Exports go before the file: ListerFile finds an entry by its .xml name, so exports left
    // alone by a kill would not be listed again.
    for (const std::string* e : {&p_entree.exportGB, &p_entree.exportFR})
        if (!e->empty())
            os::DeleteFile(*e);
    os::FileIdentity id;
    // A save during the shipping may have put another file under this name; its identity differs
    // and it stays queued.
    if (os::IdentifyFile(p_entree.chemin, id) && id == p_expedie)
        os::DeleteFile(p_entree.chemin);
    // Not flushed: a link a power cut brings back ships again, and the
    // ledger (or the server's key) makes that harmless.
}

void NettoyerFile() {
    os::DeleteDeadTemporaries(RepertoireFile());
}

// Rebuilds both sets, dropping what they held. A missing ledger counts as an empty one and
// succeeds.
bool Registre::Charger() {
    m_empreintes.clear();
    m_identites.clear();
    std::string texte;
    if (!os::ReadWholeFile(FichierRegistre(), texte)) {
        if (!os::PathExists(FichierRegistre()))
            return true;
        SPY_DEBUG << "partage::Registre::Charger : registre illisible " << FichierRegistre()
                  << " erreur " << GetLastError();
        return false;
    }
    std::istringstream lignes(texte);
    std::string ligne;
    while (std::getline(lignes, ligne)) {
        // getline meets the end of the text only on a last line without its newline, and such a
        // line may have lost part of its fields.
        if (lignes.eof() && !texte.empty() && texte.back() != '\n')
            break; // torn by a kill: the file ships again
        std::istringstream champs(ligne);
        std::string empreinte;
        os::FileIdentity id;
        // The name after the five fields is not read. A line that does not parse, or whose hash is
        // not 64 characters long, is skipped and the following ones still count.
        if (!(champs >> empreinte >> id.device >> id.inode >> id.size >> id.modifiedNs) ||
            empreinte.size() != 64)
            continue;
        m_empreintes.insert(empreinte);
        m_identites.insert(CleIdentite(id));
    }
    return true;
}

bool Registre::Contient(const std::string& p_empreinte) const {
    return m_empreintes.count(p_empreinte) > 0;
}

bool Registre::Connait(const os::FileIdentity& p_identite) const {
    return m_identites.count(CleIdentite(p_identite)) > 0;
}

// Writes all the lines in one call and adds them to the sets only once the flush succeeded, so
// memory does not claim more than the disk holds. The file is closed even after a failed write,
// and a failed close counts as a failure.
bool Registre::Ajouter(const std::vector<Envoi>& p_envois) {
    std::string lignes;
    for (const Envoi& e : p_envois) {
        lignes += e.empreinte + " " + CleIdentite(e.identite) + " ";
        // A line break inside a name would split the record in two, so it becomes a space.
        for (char c : e.nom)
            lignes += c == '\n' || c == '\r' ? ' ' : c;
        lignes += "\n";
    }
    os::FileOps& ops = os::Files();
    // Asked before Open creates the file: the name of a new ledger also has to be flushed in its
    // parent directory, or a power cut could lose the whole file.
    const bool neuf = !os::PathExists(FichierRegistre());
    const int h = ops.Open(FichierRegistre(), os::OpenWrite | os::OpenCreate | os::OpenAppend,
                           os::PermReadWrite);
    bool ok = h >= 0 &&
              ops.Write(h, lignes.data(), lignes.size()) == static_cast<long>(lignes.size()) &&
              ops.Sync(h);
    if (h >= 0)
        ok = ops.Close(h) && ok;
    if (ok && neuf)
        ok = os::SyncParentDirectory(FichierRegistre());
    if (!ok) {
        SPY_DEBUG << "partage::Registre::Ajouter : registre non ecrit " << FichierRegistre()
                  << " erreur " << GetLastError();
        return false;
    }
    for (const Envoi& e : p_envois) {
        m_empreintes.insert(e.empreinte);
        m_identites.insert(CleIdentite(e.identite));
    }
    return true;
}

} // namespace partage
