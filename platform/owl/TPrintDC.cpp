/*
 * Prints text documents: TPrintDC collects pages as grids of single-byte characters, and the
 * impression functions send the finished text to a command or a spool file. A document runs
 * StartDoc, then StartPage, TextOut and EndPage for each page, then EndDoc, which turns the pages
 * into one UTF-8 text for Imprimer. Imprimer runs the configured print command, or writes a new
 * spool file when no command is set. Failures come back as a Resultat with an error text; the
 * latest Resultat and a job count are statics shared by all callers.
 */
#include "owl/TPrintDC.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "debug/DebugStream.h"
#include "os/CodePage.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/Utf8.h"
#include "os/LocalTime.h"
#include "os/Utf8.h"
#include "outils/KortalINI.h"

extern char** environ;

namespace impression {
namespace {

unsigned long g_travaux = 0;
Resultat g_dernier;

// Keeps what may go into a file name: letters, digits, '-' and '_'.
std::string NomSur(const std::string& p_texte, std::size_t p_max, const char* p_defaut) {
    std::string r;
    for (char c : p_texte) {
        if (r.size() >= p_max)
            break;
        // Bytes above 0x7F match no range and count as separators. A run of separators gives one
        // '_' and leading ones are dropped, so "Bon / 12" becomes "Bon_12".
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
            u == '-' || u == '_')
            r.push_back(c);
        else if (!r.empty() && r.back() != '_')
            r.push_back('_');
    }
    while (!r.empty() && r.back() == '_')
        r.pop_back();
    return r.empty() ? p_defaut : r;
}

Resultat Echec(const std::string& p_destination, const std::string& p_erreur) {
    Resultat r;
    r.destination = p_destination;
    r.erreur = p_erreur;
    SPY_DEBUG << "impression : echec, " << p_erreur;
    return r;
}

// A new file in the spool directory holding the document.
Resultat EcrireSpool(const std::string& p_contenu, const std::string& p_extension,
                     const std::string& p_nom) {
    const std::string rep = KortalINI::path_Impression();
    if (!os::CreateDirectory(rep))
        return Echec(rep, "dossier d'impression impossible a creer : " + rep);
    SYSTEMTIME t{};
    GetLocalTime(&t);
    char date[32];
    std::snprintf(date, sizeof date, "%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    const std::string ext = NomSur(p_extension, 8, "txt");
    const std::string nom = NomSur(p_nom, 40, "document");
    std::string chemin;
    // The counter separates documents of the same name printed within one second: the first gets
    // "-1-", the next "-2-".
    for (unsigned n = 1;; ++n) {
        chemin = rep + date + "-" + std::to_string(n) + "-" + nom + "." + ext;
        if (!os::PathExists(chemin))
            break;
        if (n > 10000)
            return Echec(rep, "aucun nom libre dans " + rep);
    }
    if (!os::ReplaceFileAtomically(chemin, p_contenu)) {
        char code[16];
        std::snprintf(code, sizeof code, "%08lX", GetLastError());
        return Echec(chemin, "ecriture impossible de " + chemin + " (" + code + ")");
    }
    Resultat r;
    r.ok = true;
    r.destination = chemin;
    SPY_DEBUG << "impression : document ecrit dans " << chemin;
    return r;
}

// Owns a descriptor and closes it on destruction, so the early returns of LancerCommande release
// what they opened. Fermer resets fd to -1, which makes a second call harmless, and copying is
// barred so two objects cannot close the same number.
struct Descripteur {
    int fd = -1;
    Descripteur() = default;
    explicit Descripteur(int p_fd) : fd(p_fd) {}
    ~Descripteur() { Fermer(); }
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    void Fermer() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

std::string PremiereLigne(const std::string& p_texte) {
    std::string l = p_texte.substr(0, p_texte.find('\n'));
    while (!l.empty() && (l.back() == '\r' || l.back() == ' '))
        l.pop_back();
    return l.size() > 200 ? l.substr(0, 200) : l;
}

// Runs the command on the document, within the time allowed.
Resultat LancerCommande(const std::string& p_commande, const std::string& p_contenu,
                        const std::string& p_extension, const std::string& p_nom) {
    std::vector<std::string> args = DecouperCommande(p_commande);
    if (args.empty() || args[0].empty())
        return Echec(p_commande, "commande d'impression vide");
    // "%f" asks for the document as a file.
    std::string fichier;
    // Substitution comes after the split, so a path containing blanks stays inside one argument.
    // Several "%f" share a single spool file, written when the first is met.
    for (std::string& a : args) {
        for (std::size_t p = a.find("%f"); p != std::string::npos; p = a.find("%f", p)) {
            if (fichier.empty()) {
                Resultat spool = EcrireSpool(p_contenu, p_extension, p_nom);
                if (!spool.ok)
                    return spool;
                fichier = spool.destination;
            }
            a.replace(p, 2, fichier);
            // The search resumes after the inserted path, so a "%f" inside the path itself is not
            // expanded.
            p += fichier.size();
        }
    }
    // Removes the temporary file on every way out, early errors included. It is declared after
    // fichier and so destroyed before it, while the reference is still valid. An empty name means
    // the document goes through standard input.
    struct Nettoyage {
        const std::string& fichier;
        ~Nettoyage() {
            if (!fichier.empty())
                os::DeleteFile(fichier);
        }
    } l_nettoyage{fichier};

    int paire[2] = {-1, -1};
    // Without "%f" the document is fed to standard input. A socket pair is used because send
    // accepts MSG_NOSIGNAL: a command that stops reading then gives an error instead of a SIGPIPE
    // in this process.
    const bool parEntree = fichier.empty();
    if (parEntree && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paire) != 0)
        return Echec(p_commande, std::string("socketpair : ") + std::strerror(errno));
    Descripteur entree(paire[0]), entreeFils(paire[1]);
    int tube[2] = {-1, -1};
    if (::pipe2(tube, O_CLOEXEC) != 0)
        return Echec(p_commande, std::string("pipe : ") + std::strerror(errno));
    Descripteur sortie(tube[0]), sortieFils(tube[1]);

    posix_spawn_file_actions_t actions;
    // The actions run in the child in the order added, so the dup2 calls must precede the closing
    // of everything from 3 up, which takes the source descriptors with it.
    posix_spawn_file_actions_init(&actions);
    if (parEntree)
        posix_spawn_file_actions_adddup2(&actions, entreeFils.fd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, sortieFils.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, sortieFils.fd, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, so a stop reaches what it started too.
    posix_spawnattr_setpgroup(&attr, 0);
    // Blocked and ignored signals survive an exec. The child gets an empty mask and default
    // handling, so it does not inherit this process's choices.
    sigset_t vide, defaut;
    sigemptyset(&vide);
    sigemptyset(&defaut);
    for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD})
        sigaddset(&defaut, s);
    posix_spawnattr_setsigmask(&attr, &vide);
    posix_spawnattr_setsigdefault(&attr, &defaut);
    // The attributes set above take effect only when their flags are given here.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                        POSIX_SPAWN_SETSIGDEF);
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list ends with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int erreurLancement = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent drops its copies of the child's ends. Holding them would keep the output pipe
    // from reaching end of file and hide that the command had stopped reading.
    entreeFils.Fermer();
    sortieFils.Fermer();
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (erreurLancement != 0) {
        if (erreurLancement == ENOENT)
            return Echec(p_commande, "commande d'impression introuvable : " + args[0]);
        return Echec(p_commande, "commande d'impression impossible a lancer : " + args[0] + " (" +
                                     std::strerror(erreurLancement) + ")");
    }
    SPY_DEBUG << "impression : commande lancee " << p_commande << " (pid " << int(pid) << ")";

    const int delai = KortalINI::delaiImpression();
    // A steady clock keeps the time limit unaffected by changes to the system time.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(delai);
    // Both ends are non-blocking, so neither a send nor a read can hold the loop past the time
    // limit.
    if (entree.fd >= 0)
        ::fcntl(entree.fd, F_SETFL, ::fcntl(entree.fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(sortie.fd, F_SETFL, ::fcntl(sortie.fd, F_GETFL) | O_NONBLOCK);
    std::size_t envoye = 0;
    // An empty document has nothing to send; closing at once gives the command its end of file.
    if (entree.fd >= 0 && p_contenu.empty())
        entree.Fermer();
    std::string messages;
    int statut = 0;
    bool fini = false, arrete = false;
    // Each turn waits briefly, sends what the socket accepts, empties the output pipe and checks
    // whether the command has ended. Sending and reading alternate because a command blocked on a
    // full output pipe would stop taking the document.
    while (!fini) {
        const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(
                               limite - std::chrono::steady_clock::now())
                               .count();
        if (reste <= 0) {
            // Its whole group goes: nothing it started keeps printing.
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &statut, 0);
            // Set apart from the status, which would otherwise be reported as a death by signal.
            arrete = true;
            break;
        }
        struct pollfd p[2] = {};
        nfds_t n = 0;
        if (sortie.fd >= 0)
            p[n++] = {sortie.fd, POLLIN, 0};
        // The slot depends on whether the output is still open: 1 when it is, 0 once it has
        // closed.
        const int iEntree = entree.fd >= 0 ? static_cast<int>(n) : -1;
        if (entree.fd >= 0)
            p[n++] = {entree.fd, POLLOUT, 0};
        // Short turns: the end of the command is seen by waitpid, not by
        // the descriptors (what it started may keep them open).
        ::poll(p, n, static_cast<int>(std::min<long long>(reste, 50)));
        // Errors and hang-ups also lead to a send, whose failure then closes the descriptor.
        if (iEntree >= 0 && (p[iEntree].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t w = ::send(entree.fd, p_contenu.data() + envoye,
                                     p_contenu.size() - envoye, MSG_NOSIGNAL);
            if (w > 0)
                envoye += static_cast<std::size_t>(w);
            else if (w < 0 && errno != EAGAIN && errno != EINTR)
                entree.Fermer(); // it stopped reading; its status tells
            if (envoye >= p_contenu.size())
                entree.Fermer(); // end of the document
        }
        if (sortie.fd >= 0) {
            char tampon[1024];
            for (;;) {
                const ssize_t r = ::read(sortie.fd, tampon, sizeof tampon);
                if (r > 0) {
                    // Past 4096 bytes the output is still read but discarded, so a talkative
                    // command does not block on a full pipe.
                    if (messages.size() < 4096)
                        messages.append(tampon, static_cast<std::size_t>(r));
                    continue;
                }
                // End of file closes the descriptor; left in the poll set, it would make each wait
                // return at once.
                if (r == 0)
                    sortie.Fermer();
                break;
            }
        }
        const pid_t w = ::waitpid(pid, &statut, WNOHANG);
        if (w == pid) {
            fini = true;
        } else if (w < 0 && errno != EINTR) {
            // Reaped elsewhere (SIGCHLD ignored): its status is lost.
            SPY_DEBUG << "impression : etat de la commande inconnu (" << std::strerror(errno)
                      << ")";
            // Zero decodes as a normal exit with code 0, leaving the test for an unsent document
            // as the one that can still fail the job.
            statut = 0;
            fini = true;
        }
    }
    // What it wrote just before it ended.
    char reste[1024];
    // The pipe is non-blocking, so this takes what is already there without waiting for processes
    // that still hold the other end.
    for (ssize_t r; sortie.fd >= 0 && messages.size() < 4096 &&
                    (r = ::read(sortie.fd, reste, sizeof reste)) > 0;)
        messages.append(reste, static_cast<std::size_t>(r));
    if (!messages.empty())
        SPY_DEBUG << "impression : la commande a ecrit : " << PremiereLigne(messages);
    if (arrete)
        return Echec(p_commande, "commande d'impression arretee apres " + std::to_string(delai) +
                                     " s : " + args[0]);
    if (WIFSIGNALED(statut))
        return Echec(p_commande, "commande d'impression arretee par le signal " +
                                     std::to_string(WTERMSIG(statut)) + " : " + args[0]);
    if (WIFEXITED(statut) && WEXITSTATUS(statut) != 0) {
        std::string e = "la commande d'impression a echoue (code " +
                        std::to_string(WEXITSTATUS(statut)) + ") : " + args[0];
        if (!messages.empty())
            e += " : " + PremiereLigne(messages);
        return Echec(p_commande, e);
    }
    // Exit code 0 is not enough: the job also fails when the command ended before the socket had
    // taken the whole document.
    if (parEntree && envoye < p_contenu.size())
        return Echec(p_commande,
                     "la commande d'impression n'a pas lu tout le document : " + args[0]);
    Resultat r;
    r.ok = true;
    r.destination = p_commande;
    SPY_DEBUG << "impression : document imprime par " << p_commande;
    return r;
}

} // namespace

// Splits at blanks and tabs outside double quotes: lp -t "mon doc" gives lp, -t and mon doc.
// Quotes are removed, may open inside a word and have no escape; an unclosed one runs to the end.
std::vector<std::string> DecouperCommande(const std::string& p_commande) {
    std::vector<std::string> args;
    std::string courant;
    bool dedans = false, guillemets = false;
    for (char c : p_commande) {
        if (c == '"') {
            guillemets = !guillemets;
            // A quote alone starts an argument, so "" yields an empty one instead of vanishing.
            dedans = true;
        } else if ((c == ' ' || c == '\t') && !guillemets) {
            if (dedans)
                args.push_back(courant);
            courant.clear();
            dedans = false;
        } else {
            courant.push_back(c);
            dedans = true;
        }
    }
    if (dedans)
        args.push_back(courant);
    return args;
}

std::string Destination() {
    const std::string commande = KortalINI::commandeImpression();
    return commande.empty() ? KortalINI::path_Impression() : commande;
}

Resultat Imprimer(const std::string& p_contenu, const std::string& p_extension,
                  const std::string& p_nom) {
    // Counted before the attempt, so failed jobs are included.
    ++g_travaux;
    const std::string commande = KortalINI::commandeImpression();
    g_dernier = commande.empty() ? EcrireSpool(p_contenu, p_extension, p_nom)
                                 : LancerCommande(commande, p_contenu, p_extension, p_nom);
    return g_dernier;
}

unsigned long NombreTravaux() {
    return g_travaux;
}

// The reference is to the shared static, so the next Imprimer changes what it shows.
const Resultat& DernierResultat() {
    return g_dernier;
}

} // namespace impression

TPrintDC::TPrintDC()
    : TPrintDC(KortalINI::colonnesPageImpression(), KortalINI::lignesPageImpression()) {}

TPrintDC::TPrintDC(int p_colonnes, int p_lignes)
    : m_colonnes(std::max(p_colonnes, 1)), m_lignes(std::max(p_lignes, 1)) {}

int TPrintDC::GetDeviceCaps(int p_index) const {
    if (p_index == HORZRES)
        return m_colonnes;
    if (p_index == VERTRES)
        return m_lignes;
    return 0;
}

void TPrintDC::SetTaillePage(int p_colonnes, int p_lignes) {
    // Pages are allocated with m_lignes rows and TextOut checks rows against m_lignes, so a size
    // change during a document could index past the end of an open page.
    if (m_document) {
        SPY_DEBUG << "TPrintDC::SetTaillePage : document en cours, taille inchangee";
        return;
    }
    m_colonnes = std::max(p_colonnes, 1);
    m_lignes = std::max(p_lignes, 1);
}

bool TPrintDC::StartDoc(const std::string& p_nom) {
    // A document still in progress is dropped, its pages unprinted.
    AbortDoc();
    m_document = true;
    m_nom = p_nom;
    m_erreur.clear();
    m_resultat = impression::Resultat();
    return true;
}

bool TPrintDC::StartPage() {
    if (!m_document)
        return false;
    // The page starts as m_lignes empty strings; TextOut lengthens each as needed.
    m_pages.emplace_back(static_cast<std::size_t>(m_lignes));
    m_page = true;
    return true;
}

bool TPrintDC::TextOut(int p_x, int p_y, const std::string& p_texte) {
    if (!m_page || p_x < 0 || p_y < 0 || p_y >= m_lignes || p_x >= m_colonnes)
        return false;
    std::string& l = m_pages.back()[static_cast<std::size_t>(p_y)];
    const std::size_t x = static_cast<std::size_t>(p_x);
    // Text is clipped at the right edge: on 80 columns, 10 characters at column 75 keep their
    // first 5.
    const std::size_t n = std::min(p_texte.size(), static_cast<std::size_t>(m_colonnes) - x);
    // The gap up to the column is filled with blanks. Characters already on the line are
    // overwritten where the new text falls and kept elsewhere.
    if (l.size() < x + n)
        l.resize(x + n, ' ');
    l.replace(x, n, p_texte, 0, n);
    return true;
}

bool TPrintDC::EndPage() {
    if (!m_page)
        return false;
    m_page = false;
    return true;
}

std::string TPrintDC::Texte() const {
    std::string t;
    for (std::size_t p = 0; p < m_pages.size(); ++p) {
        // Form feeds separate pages, with none after the last.
        if (p)
            t += '\f';
        // Blank rows at the foot of a page are left out, while those between texts remain as empty
        // lines.
        std::size_t fin = m_pages[p].size();
        while (fin > 0 && m_pages[p][fin - 1].find_first_not_of(' ') == std::string::npos)
            --fin;
        for (std::size_t i = 0; i < fin; ++i) {
            const std::string& l = m_pages[p][i];
            const std::size_t n = l.find_last_not_of(' ') + 1; // npos + 1 == 0
            for (std::size_t k = 0; k < n; ++k) {
                const unsigned char c = static_cast<unsigned char>(l[k]);
                char32_t cp = os::UnicodeDeCp1252(c);
                // A control byte such as '\n' or '\f' inside a text would break the row and page
                // layout, so it becomes a blank; a byte with no mapping becomes '?'.
                if (c < 0x20)
                    cp = U' ';
                else if (!cp)
                    cp = U'?';
                char u[4];
                t.append(u, static_cast<std::size_t>(os::EncoderUtf8(cp, u)));
            }
            t += '\n';
        }
    }
    return t;
}

bool TPrintDC::EndDoc() {
    if (!m_document) {
        m_erreur = "aucun document";
        return false;
    }
    // Closes a page the caller left open, so its text is printed too.
    EndPage();
    m_document = false;
    if (m_pages.empty()) {
        m_erreur = "document sans page";
        SPY_DEBUG << "TPrintDC::EndDoc : " << m_erreur << " " << m_nom;
        return false;
    }
    m_resultat = impression::Imprimer(Texte(), "txt", m_nom);
    m_erreur = m_resultat.erreur;
    // The pages go even when printing failed, so another attempt has to begin again with StartDoc.
    m_pages.clear();
    return m_resultat.ok;
}

// The last error and result are left as they were; StartDoc resets those itself.
void TPrintDC::AbortDoc() {
    m_document = false;
    m_page = false;
    m_pages.clear();
}
