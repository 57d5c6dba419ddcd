#pragma once

#include <functional>
#include <string>

// The shared archive commands of spyorvex: sync and history. Both work in
// the base directory (the current directory when they run).
namespace hote {

// `spyorvex sync`: one pass, passes until p_arret says stop (--watch), or
// the status (--status). Returns the exit status.
int Synchro(bool p_surveiller, bool p_etat, std::function<bool()> p_arret);

// `spyorvex history VIN` or `--faults CODE`: the visits, newest first, as
// text on standard output or as HTML or text in p_sortie.
int Historique(const std::string& p_vin, const std::string& p_code, bool p_html,
               const std::string& p_sortie, const std::string& p_langue, const std::string& p_base);

} // namespace hote
