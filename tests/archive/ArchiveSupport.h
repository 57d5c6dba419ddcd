#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace ecran {
class Script;
}

namespace archivetest {

// The chapters of a trace file: the bytes between its header line and its
// closing line; empty when the file is not a complete trace.
std::string Chapitres(const std::string& p_trace);

// A saved trace as the save writes it, with a client chapter titled p_titre.
std::string TraceSauvee(const std::string& p_titre, const std::string& p_corps = "");

// Tests of the archive: English, a fixed local time (05/03/2026 14:07:09),
// the script screen, the recorder closed after each test.
class ArchiveTest : public spytest::TraceCouranteTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Records a vehicle (name, thesaurus label, VIN) and two chapters.
    void Enregistrer(const std::string& p_vehicule, const std::string& p_libelle,
                     const std::string& p_vin);
    // p_nombre saved traces in the trace directory, each with its two
    // exports; the oldest is "20250101080000&OLD&Vieille".
    void RemplirArchive(int p_nombre);

    // Runs p_action in a child process (a run of the host with its own
    // statics) and waits for it; false when it did not exit with 0.
    bool Executer(const std::function<void()>& p_action);

    // A start of the host in a child process with these keys: the crash
    // test, then the end of the recorder.
    void Demarrer(const std::string& p_touches);
    // The kept traces beside the current trace.
    std::vector<std::string> Gardees() const;
    // Every saved trace has its two exports, each the text projection of
    // that trace and no other (expectations).
    void ExportsDeChaqueTrace() const;
    // Hidden files and temporaries left in the directories a save writes:
    // the base, the trace directory, the current-trace directory.
    std::vector<std::string> Temporaires() const;

    // Regular files of the trace directory, sorted.
    std::vector<std::string> Archive() const;
    // Those of type xml.
    std::vector<std::string> Traces() const;
    // Name -> bytes of every regular file of the trace directory.
    std::map<std::string, std::string> Contenus() const;
    std::string Lister() const;
    // The last screen of that window that the script recorded; empty if none.
    std::string EcranDe(const std::string& p_fenetre) const;

    ecran::Script* script = nullptr;
};

} // namespace archivetest
