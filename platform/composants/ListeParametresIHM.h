#pragma once

#include <string>
#include <vector>

// One parameter as a screen shows it: its label and its value text.
struct ParametreIHM {
    std::string m_sLibelle;
    std::string m_sValeur;

    bool operator==(const ParametreIHM&) const = default;
};

// Ordered list of screen parameters (size, index, erase, clear, copy).
class ListeParametresIHM : public std::vector<ParametreIHM> {
public:
    using std::vector<ParametreIHM>::vector;
};
