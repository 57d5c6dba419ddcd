#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// Key identifiers of the window framework: one table for every window.
//
//   id   name        keyboard   meaning
//    0   (none)      -          no key yet, or the message stream ended
//    1   Yes         F1         first answer of a question: yes, go ahead
//    2   No          F2         second answer of a question: no
//   20   Enter       Enter      confirm the selected line
//   32   F4          F4         view
//   64   F7          F7         general return
//  128   F9          F9         leave this screen
//  101   F1          F1
//  102   F2          F2         save
//  103   F3          F3
//  105   F5          F5
//  106   F6          F6
//  108   F8          F8         print
//  110   F10         F10
//  121   Up          Up
//  122   Down        Down
//  123   Left        Left
//  124   Right       Right
//  125   Tab         Tab
//  126   Escape      Escape
//  127   Backspace   Backspace
//
// Yes and No share the keyboard keys F1 and F2 with the identifiers of
// those keys: a window reports the identifier it offers for the key
// pressed (a question offers Yes and No, a form offers F2).
class Key {
public:
    enum : int {
        NONE = 0,
        YES = 1,
        NO = 2,
        ENTER = 20,
        F4 = 32,
        F7 = 64,
        F9 = 128,
        F1 = 101,
        F2 = 102,
        F3 = 103,
        F5 = 105,
        F6 = 106,
        F8 = 108,
        F10 = 110,
        UP = 121,
        DOWN = 122,
        LEFT = 123,
        RIGHT = 124,
        TAB = 125,
        ESCAPE = 126,
        BACKSPACE = 127,
        // Same keys under the names of their use.
        RETOUR_GENERAL = F7,
        QUITTER = F9,
    };

    Key(int p_id = NONE) : m_id(p_id) {}

    int GetId() const { return m_id; }
    void SetId(int p_id) { m_id = p_id; }
    bool IsNone() const { return m_id == NONE; }
    operator int() const { return m_id; }

    // True for an identifier of the table.
    static bool Existe(int p_id);
    // "F7", "Enter", "Yes"...; "" for an unknown identifier.
    static std::string Nom(int p_id);
    // The keyboard's virtual-key code; 0 for an unknown identifier.
    static int Clavier(int p_id);
    // Name of the keyboard key ("F1" for Yes).
    static std::string NomClavier(int p_id);
    // The label the key bar shows by default, in the current language.
    static std::string Libelle(int p_id);

private:
    int m_id;
};

// An ordered set of key identifiers; the order is the key bar's.
class SetOfKey {
public:
    SetOfKey() = default;
    SetOfKey(std::initializer_list<int> p_ids);

    // Adds at the end; an identifier already there stays where it is.
    void Add(int p_id);
    void Remove(int p_id);
    bool Contains(int p_id) const;
    void Clear() { m_ids.clear(); }
    bool IsEmpty() const { return m_ids.empty(); }
    std::size_t Size() const { return m_ids.size(); }
    int operator[](std::size_t i) const { return m_ids[i]; }
    std::vector<int>::const_iterator begin() const { return m_ids.begin(); }
    std::vector<int>::const_iterator end() const { return m_ids.end(); }

    // The identifier this set offers for a keyboard key; Key::NONE when the
    // set offers nothing on that key.
    int DepuisClavier(int p_vk) const;

private:
    std::vector<int> m_ids;
};
