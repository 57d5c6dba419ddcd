#pragma once

#include <string>
#include <vector>

// Where the shipped data (dictionaries, style sheets, tables) is found.
namespace os {

// The folders that may hold the shipped data, in the order they are
// searched, each ending with '/':
//   - the data installed beside the library itself (<prefix>/share/spyorvex
//     for <prefix>/lib), wherever the prefix is: a package unpacked into any
//     root finds its own data;
//   - in a build tree, the source tree's data/;
//   - the data directory of the configured install prefix.
// An installed library never reads the source tree.
const std::vector<std::string>& RepertoiresDonnees();

// The folder p_sous ("dico/", "XML/", "base/") of the first data folder that
// has it; empty when none has.
std::string RepertoireDonnees(const std::string& p_sous);

} // namespace os
