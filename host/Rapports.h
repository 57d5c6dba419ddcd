#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hote {

// Host actions on preparation reports: fill the current report, save it,
// browse the saved reports. They live beside the trace actions of Scenario.
//
// Is p_commande one of them?
bool EstActionRapport(const std::string& p_commande);
// The usage of each of them, in the order of their table.
std::vector<std::string> UsagesRapports();
// Plays one of them. False, with p_raison set (usage included), when the
// line is refused; p_signaler gets what the action reports and whether it
// succeeded.
bool ActionRapport(const std::vector<std::string>& p_mots, std::string& p_raison,
                   const std::function<void(bool, const std::string&)>& p_signaler);

} // namespace hote
