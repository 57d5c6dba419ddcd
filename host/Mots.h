#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

// The words of a scenario line after its command, as the trace actions and
// the report actions read them.
namespace hote {

// The words of one line after the command: positional words, options
// (key=value, for the keys the command knows) and flags (bare words the
// command knows).
struct Args {
    std::vector<std::string> pos;
    std::map<std::string, std::string> opt;
    std::set<std::string> flags;

    bool A(const char* p_cle) const { return opt.count(p_cle) != 0; }
    const std::string& O(const char* p_cle) const { return opt.at(p_cle); }
};

// Sorts p_mots[1..] into p_args: key=value for the keys of p_cles (a key in
// lower-case letters that the command does not know, or one given twice, is
// refused), bare words of p_drapeaux as flags, the rest positional.
bool Analyser(const std::vector<std::string>& p_mots, std::initializer_list<const char*> p_cles,
              std::initializer_list<const char*> p_drapeaux, Args& p_args, std::string& p_erreur);

// A whole decimal number within [p_min, p_max].
bool Nombre(const std::string& p_texte, long long p_min, long long p_max, long long& p_valeur);
// A whole finite decimal float.
bool Reel(const std::string& p_texte, float& p_valeur);

} // namespace hote
