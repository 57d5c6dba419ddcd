/*
 * Looks up key identifiers in one constant table and keeps ordered sets of them without
 * duplicates. The name, keyboard code and label queries share one linear search, so an identifier
 * outside the table gives an empty string or 0 instead of an error. A set turns a keyboard code
 * back into an identifier by asking for the code of its members in turn, which lets one physical
 * key mean Yes in one set and F1 in another.
 */
#include "ihmbase/Key.h"

#include <algorithm>
#include <cctype>

#include "os/WinMessages.h"
#include "phrases/DicoMap.h"
#include "phrases/Dictionnaires.h"

namespace {

struct Ligne {
    int id;
    const char* nom;
    int vk;
    const char* clavier;
};

// Yes and F1 both carry VK_F1, as No and F2 both carry VK_F2, so a row can only be singled out by
// its identifier, not by its keyboard code.
const Ligne kTable[] = {
    {Key::YES, "Yes", VK_F1, "F1"},
    {Key::NO, "No", VK_F2, "F2"},
    {Key::ENTER, "Enter", VK_RETURN, "Enter"},
    {Key::F4, "F4", VK_F4, "F4"},
    {Key::F7, "F7", VK_F7, "F7"},
    {Key::F9, "F9", VK_F9, "F9"},
    {Key::F1, "F1", VK_F1, "F1"},
    {Key::F2, "F2", VK_F2, "F2"},
    {Key::F3, "F3", VK_F3, "F3"},
    {Key::F5, "F5", VK_F5, "F5"},
    {Key::F6, "F6", VK_F6, "F6"},
    {Key::F8, "F8", VK_F8, "F8"},
    {Key::F10, "F10", VK_F10, "F10"},
    {Key::UP, "Up", VK_UP, "Up"},
    {Key::DOWN, "Down", VK_DOWN, "Down"},
    {Key::LEFT, "Left", VK_LEFT, "Left"},
    {Key::RIGHT, "Right", VK_RIGHT, "Right"},
    {Key::TAB, "Tab", VK_TAB, "Tab"},
    {Key::ESCAPE, "Escape", VK_ESCAPE, "Escape"},
    {Key::BACKSPACE, "Backspace", VK_BACK, "Backspace"},
};

const Ligne* Chercher(int id) {
    for (const Ligne& l : kTable)
        if (l.id == id)
            return &l;
    return nullptr;
}

} // namespace

bool Key::Existe(int p_id) {
    return Chercher(p_id) != nullptr;
}

std::string Key::Nom(int p_id) {
    const Ligne* l = Chercher(p_id);
    return l ? l->nom : "";
}

int Key::Clavier(int p_id) {
    const Ligne* l = Chercher(p_id);
    return l ? l->vk : 0;
}

std::string Key::NomClavier(int p_id) {
    const Ligne* l = Chercher(p_id);
    return l ? l->clavier : "";
}

std::string Key::Libelle(int p_id) {
    // The answers use the choice phrases; the other keys the framework's
    // own dictionary, keyed by the key's name.
    if (p_id == YES)
        return GetDicoMapPhrase(3180, "VELZEN");
    if (p_id == NO)
        return GetDicoMapPhrase(3181, "VELZEN");
    const Ligne* l = Chercher(p_id);
    if (!l)
        return "";
    std::string nom = l->nom;
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char& c : nom)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return dictionnaires::Texte("Key::Libelle", "IHMBASE", nom);
}

SetOfKey::SetOfKey(std::initializer_list<int> p_ids) {
    for (int id : p_ids)
        Add(id);
}

void SetOfKey::Add(int p_id) {
    if (!Contains(p_id))
        m_ids.push_back(p_id);
}

void SetOfKey::Remove(int p_id) {
    m_ids.erase(std::remove(m_ids.begin(), m_ids.end(), p_id), m_ids.end());
}

bool SetOfKey::Contains(int p_id) const {
    return std::find(m_ids.begin(), m_ids.end(), p_id) != m_ids.end();
}

// The order of the set decides between members on one key: for VK_F1, {YES, F1} gives YES and {F1,
// YES} gives F1.
int SetOfKey::DepuisClavier(int p_vk) const {
    for (int id : m_ids)
        if (Key::Clavier(id) == p_vk)
            return id;
    return Key::NONE;
}
