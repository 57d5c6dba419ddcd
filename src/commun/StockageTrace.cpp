#include "commun/StockageTrace.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "debug/DebugStream.h"
#include "os/Crc32c.h"
#include "os/Errors.h"
#include "os/Files.h"

namespace stockage {

std::string DebutChapitre(unsigned p_id) {
    char l_debut[48];
    const int l_n = std::snprintf(l_debut, sizeof l_debut, "<chapitre code=\"%03u\">\r\n", p_id);
    return std::string(l_debut, static_cast<std::size_t>(l_n));
}

namespace {

// Runs the steps on an open handle, then closes it; the first failure's
// error is the one left.
template <typename Etapes>
bool AvecFichier(const std::string& p_chemin, unsigned p_flags, Etapes p_etapes) {
    os::FileOps& f = os::Files();
    const int h = f.Open(p_chemin, p_flags | os::OpenNoFollow, os::PermReadWrite);
    if (h < 0)
        return false;
    bool ok = p_etapes(f, h);
    unsigned long erreur = GetLastError();
    if (!f.Close(h) && ok) {
        ok = false;
        erreur = GetLastError();
    }
    SetLastError(ok ? ERROR_SUCCESS : erreur);
    return ok;
}

bool ToutEcrire(os::FileOps& f, int h, std::string_view p_octets) {
    return f.Write(h, p_octets.data(), p_octets.size()) == static_cast<long>(p_octets.size());
}

} // namespace

bool Creer(const std::string& p_chemin, std::string_view p_octets) {
    // A file is published, not cut and written in place: it is the previous
    // whole document or the new one at every moment.
    if (!os::IsLinkOrSpecial(p_chemin))
        return os::Publish(p_chemin, p_octets).ok();
    // Anything else is opened as it is, so that a link is refused and a
    // device says what it says.
    const bool ok =
        AvecFichier(p_chemin, os::OpenWrite | os::OpenCreate | os::OpenTruncate,
                    [&](os::FileOps& f, int h) { return ToutEcrire(f, h, p_octets) && f.Sync(h); });
    return ok && os::SyncParentDirectory(p_chemin);
}

bool EcrireA(const std::string& p_chemin, long long p_offset, std::string_view p_octets,
             bool p_couper) {
    return AvecFichier(p_chemin, os::OpenWrite, [&](os::FileOps& f, int h) {
        const long long l_fin = p_offset + static_cast<long long>(p_octets.size());
        return f.Seek(h, p_offset, os::SeekBegin) == p_offset && ToutEcrire(f, h, p_octets) &&
               (!p_couper || f.Truncate(h, l_fin)) && f.Sync(h);
    });
}

namespace {

// Closes a handle kept open, leaving the last error as it was. Through the
// table in use: the one that opened the handle may be gone.
void FermerGarde(int& p_h, const void*& p_table) {
    if (p_h >= 0) {
        const unsigned long erreur = GetLastError();
        os::Files().Close(p_h);
        SetLastError(erreur);
    }
    p_h = -1;
    p_table = nullptr;
}

} // namespace

void FichierOuvert::Fermer() {
    FermerGarde(m_h, m_table);
    m_longueDebut = m_longueFin = 0;
}

void FichierOuvert::ReprendrePages(long long p_debut, long long p_fin) {
    // Below this the flush costs about the same either way.
    constexpr long long kLongue = 64 * 1024;
    if (p_fin - p_debut < kLongue)
        return;
    auto lacher = [&](long long a, long long b) {
        if (b - a < kLongue)
            return false;
        os::Files().DropCache(m_h, a, b - a);
        return true;
    };
    // The stretches of the write before and after the last long one.
    const bool l_touche =
        m_longueFin > m_longueDebut && p_debut <= m_longueFin && p_fin >= m_longueDebut;
    const bool l_avant = lacher(p_debut, std::min(p_fin, m_longueDebut));
    const bool l_apres = lacher(std::max(p_debut, m_longueFin), p_fin);
    if (!l_touche) {
        m_longueDebut = p_debut;
        m_longueFin = p_fin;
        return;
    }
    // A stretch too short to let go stays outside, to be let go once appends
    // made it long enough.
    if (l_avant)
        m_longueDebut = p_debut;
    if (l_apres)
        m_longueFin = p_fin;
}

bool FichierOuvert::Ouvrir(const std::string& p_chemin) {
    os::FileOps& f = os::Files();
    if (m_h >= 0 && (m_table != &f || m_chemin != p_chemin))
        Fermer();
    if (m_h >= 0)
        return true;
    m_h = f.Open(p_chemin, os::OpenReadWrite | os::OpenNoFollow, os::PermReadWrite);
    if (m_h < 0)
        return false;
    m_table = &f;
    m_chemin = p_chemin;
    return true;
}

bool FichierOuvert::EcrireA(const std::string& p_chemin, long long p_offset,
                            std::string_view p_octets, bool p_couper, bool p_flush) {
    if (!Ouvrir(p_chemin))
        return false;
    os::FileOps& f = os::Files();
    const long long l_fin = p_offset + static_cast<long long>(p_octets.size());
    ReprendrePages(p_offset, l_fin);
    const bool ok = f.WriteAt(m_h, p_octets.data(), p_octets.size(), p_offset) ==
                        static_cast<long>(p_octets.size()) &&
                    (!p_couper || f.Truncate(m_h, l_fin)) && (!p_flush || f.Sync(m_h));
    if (!ok)
        Fermer();
    return ok;
}

bool FichierOuvert::Flush(const std::string& p_chemin) {
    if (!Ouvrir(p_chemin))
        return false;
    const bool ok = os::Files().Sync(m_h);
    if (!ok)
        Fermer();
    return ok;
}

bool FichierOuvert::LireA(const std::string& p_chemin, long long p_offset, std::size_t p_taille,
                          std::string& p_sortie) {
    if (!Ouvrir(p_chemin))
        return false;
    os::FileOps& f = os::Files();
    if (f.Seek(m_h, p_offset, os::SeekBegin) != p_offset)
        return false;
    const std::size_t l_debut = p_sortie.size();
    p_sortie.resize(l_debut + p_taille);
    std::size_t l_lu = 0;
    while (l_lu < p_taille) {
        const long n = f.Read(m_h, p_sortie.data() + l_debut + l_lu, p_taille - l_lu);
        if (n <= 0)
            break;
        l_lu += static_cast<std::size_t>(n);
    }
    p_sortie.resize(l_debut + l_lu);
    return l_lu == p_taille;
}

// Journal ---------------------------------------------------------------

namespace {

constexpr std::string_view kDebutJournal = "SPYORVEX-JOURNAL 3 ";
// The one-record journal of earlier versions, still replayed.
constexpr std::string_view kDebutJournal2 = "SPYORVEX-JOURNAL 2 ";
constexpr std::string_view kFinJournal = "\nFIN-JOURNAL\n";

struct Enregistrement {
    long long numero = 0, offset = 0, longueur = 0, stable = 0, tailleMin = 0, exact = 0;
    // The one-record journal's size before the write, which bounds the file's
    // size from above too; -1 in a record of two (an append may follow it
    // before the file is flushed).
    long long tailleMax = -1;
    std::string_view octets;
};

// Reads the unsigned decimal at p_texte[i] that ends with p_fin, moving i past it.
bool Nombre(std::string_view p_texte, std::size_t& i, long long& v, char p_fin) {
    const std::size_t debut = i;
    v = 0;
    while (i < p_texte.size() && p_texte[i] >= '0' && p_texte[i] <= '9' && i - debut < 18)
        v = v * 10 + (p_texte[i++] - '0');
    if (i == debut || i >= p_texte.size() || p_texte[i] != p_fin)
        return false;
    ++i;
    return true;
}

// "<number> <offset> <length> <stable> <smallest size> <exact: 0 or 1> <crc>\n
// <bytes>\nFIN-JOURNAL\n" behind the start mark, and whatever follows (the
// one-record journal: "<offset> <length> <stable> <size before> <crc>");
// false when any part is missing or the CRC fails.
bool Lire(std::string_view p_journal, Enregistrement& p_e) {
    const bool l_v2 = p_journal.substr(0, kDebutJournal2.size()) == kDebutJournal2;
    if (!l_v2 && p_journal.substr(0, kDebutJournal.size()) != kDebutJournal)
        return false;
    std::size_t i = kDebutJournal.size();
    const std::size_t l_debutChamps = i;
    p_e.numero = 0;
    if ((!l_v2 && !Nombre(p_journal, i, p_e.numero, ' ')) ||
        !Nombre(p_journal, i, p_e.offset, ' ') || !Nombre(p_journal, i, p_e.longueur, ' ') ||
        !Nombre(p_journal, i, p_e.stable, ' ') || !Nombre(p_journal, i, p_e.tailleMin, ' '))
        return false;
    p_e.tailleMax = l_v2 ? p_e.tailleMin : -1;
    p_e.exact = 0;
    if (!l_v2 && (!Nombre(p_journal, i, p_e.exact, ' ') || p_e.exact > 1))
        return false;
    const std::string_view l_champs = p_journal.substr(l_debutChamps, i - 1 - l_debutChamps);
    const std::size_t l_finCrc = p_journal.find('\n', i);
    if (l_finCrc == std::string_view::npos || l_finCrc - i != 8)
        return false;
    std::uint32_t l_crc = 0;
    if (std::sscanf(std::string(p_journal.substr(i, 8)).c_str(), "%8" SCNx32, &l_crc) != 1)
        return false;
    i = l_finCrc + 1;
    const auto l_longueur = static_cast<std::size_t>(p_e.longueur);
    // What a longer record written before left behind it is not part of it.
    if (p_journal.size() < i + l_longueur + kFinJournal.size() ||
        p_journal.substr(i + l_longueur, kFinJournal.size()) != kFinJournal ||
        p_e.stable > p_e.longueur)
        return false;
    p_e.octets = p_journal.substr(i, l_longueur);
    return os::Crc32c(p_e.octets, os::Crc32c(l_champs)) == l_crc;
}

// The number of the record a journal file starts with, from its first line
// only; -1 when there is none.
long long NumeroEnTete(const std::string& p_nom) {
    os::FileOps& f = os::Files();
    const int h = f.Open(p_nom, os::OpenRead | os::OpenNoFollow, 0);
    if (h < 0)
        return -1;
    char l_debut[64];
    const long n = f.Read(h, l_debut, sizeof l_debut);
    f.Close(h);
    const std::string_view l_texte(l_debut, n > 0 ? static_cast<std::size_t>(n) : 0);
    if (l_texte.substr(0, kDebutJournal2.size()) == kDebutJournal2)
        return 0;
    std::size_t i = kDebutJournal.size();
    long long l_numero = -1;
    if (l_texte.substr(0, i) != kDebutJournal || !Nombre(l_texte, i, l_numero, ' '))
        return -1;
    return l_numero;
}

} // namespace

std::string NomJournal(const std::string& p_chemin, unsigned p_numero) {
    return p_chemin + (p_numero == 0 ? ".jnl" : ".jnl2");
}

bool EcrireJournal(const std::string& p_chemin, long long p_offset, std::string_view p_octets,
                   long long p_stable, Cadre p_cadre) {
    Journal l_journal;
    return l_journal.Ecrire(p_chemin, p_offset, p_octets, p_stable, p_cadre);
}

bool SupprimerJournal(const std::string& p_chemin, bool p_durable) {
    bool ok = true, l_supprime = false;
    for (unsigned n : {0u, 1u}) {
        if (os::Files().Unlink(NomJournal(p_chemin, n)))
            l_supprime = true;
        else if (GetLastError() != ERROR_FILE_NOT_FOUND)
            ok = false;
    }
    return ok && (!p_durable || !l_supprime || os::SyncParentDirectory(NomJournal(p_chemin)));
}

// The first line of a journal's record, through the CRC of the bytes.
std::string Journal::Entete(long long p_offset, std::string_view p_octets, long long p_stable,
                            Cadre p_cadre) const {
    std::string l_champs = std::to_string(m_prochain);
    for (long long v : {p_offset, static_cast<long long>(p_octets.size()), p_stable,
                        p_cadre.tailleMin, static_cast<long long>(p_cadre.exact)}) {
        l_champs += ' ';
        l_champs += std::to_string(v);
    }
    char l_crc[16];
    std::snprintf(l_crc, sizeof l_crc, "%08" PRIx32, os::Crc32c(p_octets, os::Crc32c(l_champs)));
    std::string l_entete(kDebutJournal);
    l_entete += l_champs;
    l_entete += ' ';
    l_entete += l_crc;
    l_entete += '\n';
    return l_entete;
}

void Journal::Fermer() {
    for (int& h : m_h) {
        const void* l_table = m_table;
        FermerGarde(h, l_table);
    }
    m_table = nullptr;
    m_etat = Etat::Inconnu;
}

void Journal::Garder(const std::string& p_chemin) {
    // Another os table: the handles are opened again. Another file: what
    // was known holds no more.
    if (m_table && m_table != &os::Files())
        Fermer();
    if (m_chemin != p_chemin) {
        Fermer();
        m_prochain = -1;
        m_dernierExact = false;
    }
    m_chemin = p_chemin;
    // The records are numbered after those the files hold: the next one
    // never goes over the last.
    if (m_prochain < 0)
        m_prochain = 1 + std::max(NumeroEnTete(NomJournal(p_chemin, 0)),
                                  NumeroEnTete(NomJournal(p_chemin, 1)));
}

bool Journal::Ecrire(const std::string& p_chemin, long long p_offset, std::string_view p_octets,
                     long long p_stable, Cadre p_cadre) {
    Garder(p_chemin);
    m_tampon = Entete(p_offset, p_octets, p_stable, p_cadre);
    m_tampon.append(p_octets);
    m_tampon.append(kFinJournal);
    return EcrireEnregistrement(p_chemin, m_tampon, p_cadre.exact);
}

bool Journal::Ecrire(const std::string& p_chemin, long long p_offset, std::string& p_tampon,
                     std::size_t p_place, long long p_stable, Cadre p_cadre) {
    Garder(p_chemin);
    const std::string_view l_octets = std::string_view(p_tampon).substr(p_place);
    const std::string l_entete = Entete(p_offset, l_octets, p_stable, p_cadre);
    if (l_entete.size() > p_place)
        return Ecrire(p_chemin, p_offset, l_octets, p_stable, p_cadre);
    // The record is built around the bytes, where they lie.
    const std::size_t l_debut = p_place - l_entete.size();
    std::memcpy(p_tampon.data() + l_debut, l_entete.data(), l_entete.size());
    p_tampon.append(kFinJournal);
    const bool ok =
        EcrireEnregistrement(p_chemin, std::string_view(p_tampon).substr(l_debut), p_cadre.exact);
    p_tampon.resize(p_tampon.size() - kFinJournal.size());
    return ok;
}

bool Journal::EcrireEnregistrement(const std::string& p_chemin, std::string_view p_record,
                                   bool p_exact) {
    const auto l_taille = static_cast<long long>(p_record.size());
    os::FileOps& f = os::Files();
    const auto l_n = static_cast<unsigned>(m_prochain % 2);
    const std::string l_nom = NomJournal(p_chemin, l_n);
    int& h = m_h[l_n];
    // A new file's name is flushed with its directory; the file is written
    // over in place from then on.
    const bool l_nomNouveau = h < 0;
    if (l_nomNouveau) {
        h = f.Open(l_nom, os::OpenWrite | os::OpenCreate | os::OpenTruncate | os::OpenNoFollow,
                   os::PermReadWrite);
        if (h < 0)
            return false;
        m_table = &f;
    }
    // Until the flush is done the record may be torn: pending from here on,
    // and exact if it is, whether or not it gets through.
    m_etat = Etat::EnAttente;
    m_dernierExact = m_dernierExact || p_exact;
    // Not cut when shorter: a cut costs a metadata write in the flush, and
    // the reader ignores what follows the record.
    bool ok = f.WriteAt(h, p_record.data(), p_record.size(), 0) == static_cast<long>(l_taille) &&
              f.Sync(h);
    // The file is written over once the journal is there: its name too.
    ok = ok && (!l_nomNouveau || os::SyncParentDirectory(l_nom));
    if (ok) {
        ++m_prochain;
        m_dernierExact = p_exact;
    } else {
        // Its content is unknown now: the next change opens it again and
        // writes the same number over it, never over the record before.
        const unsigned long erreur = GetLastError();
        const void* l_table = m_table;
        FermerGarde(h, l_table);
        SetLastError(erreur);
    }
    return ok;
}

bool Journal::Liberer(const std::string& p_chemin) {
    const bool l_applique = IsApplique(p_chemin);
    Fermer();
    m_prochain = -1;
    if (!l_applique)
        return true;
    // An exact record that came back would undo what the file gets next.
    return Supprimer(p_chemin, m_dernierExact);
}

bool Journal::Supprimer(const std::string& p_chemin, bool p_durable) {
    Fermer();
    m_prochain = -1;
    const bool ok = SupprimerJournal(p_chemin, p_durable);
    if (ok)
        m_dernierExact = false;
    return ok;
}

void Journal::Oublier() {
    Fermer();
    m_prochain = -1;
    m_dernierExact = false;
}

Rejeu RejouerJournal(const std::string& p_chemin) {
    // The last whole record is the one: a later one was torn while it was
    // written, so the trace file was not touched for that one.
    std::string l_journaux[2];
    Enregistrement e;
    std::string l_nom;
    bool l_present = false;
    for (unsigned n : {0u, 1u}) {
        const std::string l_nomN = NomJournal(p_chemin, n);
        if (!os::ReadWholeFile(l_nomN, l_journaux[n]))
            continue;
        l_present = true;
        Enregistrement l_e;
        if (!Lire(l_journaux[n], l_e)) {
            SPY_DEBUG << "C_ReparationTrace::RejouerJournal : journal incomplet, ignore : "
                      << l_nomN;
        } else if (l_nom.empty() || l_e.numero > e.numero) {
            e = l_e;
            l_nom = l_nomN;
        }
    }
    if (l_nom.empty()) {
        if (l_present)
            SupprimerJournal(p_chemin, true);
        return l_present ? Rejeu::Ignore : Rejeu::Absent;
    }
    std::string l_fichier;
    if (!os::ReadWholeFile(p_chemin, l_fichier)) {
        SPY_DEBUG << "C_ReparationTrace::RejouerJournal : lecture impossible : " << p_chemin;
        return Rejeu::Echec;
    }
    const auto l_taille = static_cast<long long>(l_fichier.size());
    const auto l_offset = static_cast<std::size_t>(e.offset);
    const auto l_stable = static_cast<std::size_t>(e.stable);
    // Later appends write only behind the stable bytes, so a file that holds
    // them has had this write, whatever came after it. Nothing came after
    // an exact record: the file must be as it leaves it.
    const std::string_view l_tenus = e.exact ? e.octets : e.octets.substr(0, l_stable);
    if (l_taille >= e.offset + static_cast<long long>(l_tenus.size()) &&
        (!e.exact || l_taille == e.offset + e.longueur) &&
        std::string_view(l_fichier).substr(l_offset, l_tenus.size()) == l_tenus) {
        SPY_DEBUG << "C_ReparationTrace::RejouerJournal : journal deja applique : " << l_nom;
        SupprimerJournal(p_chemin, true);
        return Rejeu::DejaFait;
    }
    // Before the write or torn by it the file has one of the sizes it may
    // have had on disk before, the size the write gives it, or one in
    // between; an append written behind the record may have made it longer
    // before the flush that would have settled both. Any other size belongs
    // to another state of the file (a journal whose removal was lost).
    const long long l_apres = e.offset + e.longueur;
    if (l_taille < e.offset || l_taille < std::min(e.tailleMin, l_apres) ||
        (e.tailleMax >= 0 && l_taille > std::max(e.tailleMax, l_apres))) {
        SPY_DEBUG << "C_ReparationTrace::RejouerJournal : journal d'un autre etat du fichier, "
                     "ignore : "
                  << l_nom << " taille=" << l_taille << " attendue=" << e.tailleMin << "/"
                  << l_apres;
        SupprimerJournal(p_chemin, true);
        return Rejeu::Ignore;
    }
    if (!EcrireA(p_chemin, e.offset, e.octets, true)) {
        SPY_DEBUG << "C_ReparationTrace::RejouerJournal : ecriture impossible : " << p_chemin;
        return Rejeu::Echec;
    }
    SPY_DEBUG << "C_ReparationTrace::RejouerJournal : journal rejoue : " << l_nom
              << " offset=" << e.offset << " octets=" << e.longueur;
    SupprimerJournal(p_chemin, true);
    return Rejeu::Rejoue;
}

} // namespace stockage
