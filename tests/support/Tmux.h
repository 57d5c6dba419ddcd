#pragma once

#include <string>

namespace spytest {

// Runs a shell command and returns what it printed (its errors dropped).
std::string Lancer(const std::string& p_commande);

bool TmuxPresent();

// A tmux server of its own, for tests that drive a program in a real
// terminal; killed at the end. p_session names the session the test makes.
class Tmux {
public:
    explicit Tmux(std::string p_session);
    ~Tmux();
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    // The tmux command line for these arguments, on this server.
    std::string Cmd(const std::string& p_args) const;
    // What the session's pane shows now.
    std::string Ecran() const;
    // Waits until the pane shows the text, at most p_secondes: the wait ends
    // as soon as the text is there, so a generous limit costs nothing.
    bool Attendre(const std::string& p_texte, int p_secondes = 30) const;

private:
    std::string m_socket;
    std::string m_session;
};

} // namespace spytest
