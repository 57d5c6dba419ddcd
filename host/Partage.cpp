/*
 * Runs the two shared-archive commands and turns their outcome into an exit status. Synchronising
 * either prints the status lines or hands its options and callbacks to the sync run. The history
 * merges the visits of the shared archive, when the settings enable it, with the local ones,
 * builds one document from them and projects it into a text or HTML page.
 */
#include "Partage.h"

#include <unistd.h>

#include <iostream>
#include <vector>

#include "commun/ProjectionFichier.h"
#include "os/Files.h"
#include "partage/Historique.h"
#include "partage/Reglages.h"
#include "partage/pg/ArchivePartagee.h"

namespace hote {

int Synchro(bool p_surveiller, bool p_etat, std::function<bool()> p_arret) {
    if (p_etat) {
        std::vector<std::string> lignes;
        const int r = partage::EtatSynchro(lignes);
        for (const std::string& l : lignes)
            std::cout << l << "\n";
        std::cout.flush();
        return r;
    }
    partage::OptionsSynchro options;
    options.surveiller = p_surveiller;
    options.arret = std::move(p_arret);
    // std::endl flushes each line, so a long watch read through a pipe shows its progress at once.
    options.journal = [](const std::string& l) { std::cout << "sync: " << l << std::endl; };
    return partage::LancerSynchro(options);
}

int Historique(const std::string& p_vin, const std::string& p_code, bool p_html,
               const std::string& p_sortie, const std::string& p_langue,
               const std::string& p_base) {
    const partage::Reglages reglages = partage::Reglages::Lire();
    std::vector<partage::Visite> partagees;
    std::string erreur;
    if (reglages.Actif()) {
        partage::ArchivePartagee archive;
        const bool lu = archive.Connecter(reglages, erreur) &&
                        (p_code.empty() ? archive.HistoriqueVin(p_vin, partagees, erreur)
                                        : archive.HistoriqueDefaut(p_code, partagees, erreur));
        // A failed connection or query does not stop the command: partial results are dropped and
        // the local visits are still shown.
        if (!lu) {
            partagees.clear();
            std::cerr << "spyorvex: " << erreur << "\n";
        }
    }
    const std::vector<partage::Visite> visites =
        partage::Fusionner(partagees, partage::HistoriqueLocal(p_vin, p_code, reglages.poste));
    const std::string document = partage::DocumentHistorique(
        visites, p_code.empty() ? p_vin : p_code, !p_code.empty(), reglages.Actif(), erreur);
    // The process id keeps two runs in the same base directory from overwriting each other's
    // temporary files.
    const std::string suffixe = std::to_string(::getpid());
    const std::string source = p_base + "/.spyorvex-history-" + suffixe + ".xml";
    const std::string cible =
        p_sortie.empty() ? p_base + "/.spyorvex-history-" + suffixe : p_sortie;
    std::string raison;
    // When the source cannot be written the projection is skipped and raison stays empty, which
    // selects the "cannot write in" message below.
    bool ok = os::ReplaceFileAtomically(source, document) &&
              ProjectionFichier::Projeter(source, cible, p_langue, p_html, false, raison);
    os::DeleteFile(source);
    if (ok && p_sortie.empty()) {
        std::string page;
        ok = os::ReadWholeFile(cible, page);
        std::cout << page << std::flush;
        os::DeleteFile(cible);
    }
    if (!ok) {
        std::cerr << "spyorvex: cannot write the history: "
                  << (raison.empty() ? "cannot write in " + p_base : raison) << "\n";
        return 1;
    }
    if (!p_sortie.empty())
        std::cout << (p_html ? "html" : "text") << " page written to " << p_sortie << "\n";
    // A shared archive that could not be read is a failure the user sees.
    return erreur.empty() ? 0 : 1;
}

} // namespace hote
