#include "Tmux.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace spytest {

std::string Lancer(const std::string& p_commande) {
    std::string sortie;
    FILE* p = popen((p_commande + " 2>/dev/null").c_str(), "r");
    if (!p)
        return sortie;
    char tampon[4096];
    std::size_t n;
    while ((n = std::fread(tampon, 1, sizeof tampon, p)) > 0)
        sortie.append(tampon, n);
    pclose(p);
    return sortie;
}

bool TmuxPresent() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

namespace {
int g_serveurs = 0;
}

// A fresh socket each time: a server being killed may still hold the last.
Tmux::Tmux(std::string p_session)
    : m_socket("spyorvex-test-" + std::to_string(getpid()) + "-" + std::to_string(++g_serveurs)),
      m_session(std::move(p_session)) {}

Tmux::~Tmux() {
    Lancer(Cmd("kill-server"));
}

std::string Tmux::Cmd(const std::string& p_args) const {
    return "tmux -u -L " + m_socket + " -f /dev/null " + p_args;
}

std::string Tmux::Ecran() const {
    return Lancer(Cmd("capture-pane -p -t " + m_session));
}

bool Tmux::Attendre(const std::string& p_texte, int p_secondes) const {
    // A deadline on the clock, not a count of polls: a loaded machine makes
    // each capture slower, never the wait shorter than asked.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(p_secondes);
    do {
        if (Ecran().find(p_texte) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < limite);
    return Ecran().find(p_texte) != std::string::npos;
}

} // namespace spytest
