#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "ihmbase/Key.h"
#include "ihmbase/RTWndBase.h"

// Modal dialogues as tables: a window shown until a key of its table gives an
// outcome, and automata whose states are rows. A step is a plain call, so a
// test drives it key by key without a message loop of its own.
namespace modal {

// The outcome of a key that does not end the dialogue: the window waits on.
constexpr int kAttendre = -1;

// One key of a dialogue and what it gives: an outcome, or kAttendre after an
// action (a print...). The action may also choose the outcome.
struct Touche {
    Touche(int p_id, int p_sortie) : id(p_id), faire([p_sortie] { return p_sortie; }) {}
    Touche(int p_id, std::function<int()> p_faire) : id(p_id), faire(std::move(p_faire)) {}

    int id;
    std::function<int()> faire;
};

// A question's keys: each key is its own answer.
std::vector<Touche> Reponses(const SetOfKey& p_touches);

// A key-bar window run modally from its table of keys. The caller sets the
// window up and shows it, then calls Executer (or Pas for each key read);
// closing the window stays the caller's.
class Dialogue {
public:
    Dialogue(C_RTWndBase& p_fenetre, std::vector<Touche> p_touches)
        : m_fenetre(p_fenetre), m_touches(std::move(p_touches)) {}

    // The key the window reports: the outcome of its row, kAttendre for no
    // key, a key without a row, or a row that waits on (the key is then
    // reset, so the same key can come again, and the window takes the focus
    // back from what the action showed).
    int Pas(const Key& p_touche);
    // Resets the key, then handles the messages through Pas until an
    // outcome. p_fin: the outcome when the message stream ends or the window
    // is destroyed from outside.
    int Executer(int p_fin);

private:
    C_RTWndBase& m_fenetre;
    std::vector<Touche> m_touches;
};

// One state of an automaton: its step returns the next state.
struct Etat {
    int etat;
    std::function<int()> faire;
};

// Runs the steps from p_debut; returns the first state that has no row.
int Derouler(const std::vector<Etat>& p_etats, int p_debut);

} // namespace modal
