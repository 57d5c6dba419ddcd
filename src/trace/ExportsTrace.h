#pragma once

#include <string>

// The two text exports of a saved trace ("NAME_GB.txt" and "NAME_FR.txt"
// beside "NAME.xml"): made by the save, made again after a retitle, and made
// when missing (a save cut after its commit, a disk that was full).
namespace ExportsTrace {

// The languages a saved trace is exported in.
inline constexpr const char* kLangues[] = {"GB", "FR"};

// True for the name of a saved trace: not hidden, ending in ".xml".
bool EstTrace(const std::string& p_nom);
// The export of p_xml in p_langue ("GB", "FR"): the stem of its name (up to
// its last '.') followed by "_GB.txt" or "_FR.txt"; empty when p_xml has no
// extension.
std::string NomExport(const std::string& p_xml, const std::string& p_langue);
// Projects p_xml as text in p_langue and publishes it whole as p_txt; false
// (logged with the reason) when it could not be done. The previous export,
// if any, stays until the new one is complete.
bool Exporter(const std::string& p_xml, const std::string& p_langue, const std::string& p_txt);
// Both exports of p_xml, each tried; true when both are written.
bool ExporterTout(const std::string& p_xml);
// Makes the missing exports of the saved traces in p_repertoire; the
// number of traces still missing one afterwards.
int CompleterExports(const std::string& p_repertoire);

} // namespace ExportsTrace
