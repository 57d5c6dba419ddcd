#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "ihmbase/GestionnaireArchivage.h"

class WrapperFNCXMLOrvex;

// One saved trace of the archive: the file's information, its title (the
// text of its NomFichierSave element) and its intervention date, taken from
// the date that starts its long name, else from the file's own date.
class SPYORVEX_API C_InfosFichierTrace : public C_InfosFichier {
public:
    C_InfosFichierTrace(std::string p_repertoire, std::string p_nom);
    C_InfosFichierTrace(const C_InfosFichierTrace&) = default;
    C_InfosFichierTrace& operator=(const C_InfosFichierTrace&) = default;
    ~C_InfosFichierTrace() override;

    // Reads the file's information, its title and its date. The title is
    // taken from the start of the file, where a saved trace holds it; the
    // XML library reads the whole file only when it is not there.
    void ChargerInfosTrace(WrapperFNCXMLOrvex& p_xml);
    // "dd/mm/yyyy hh:mm:ss".
    const std::string& GetDateInterv() const { return m_dateInterv; }

    // Orders by intervention date (then by name): a retitled trace is
    // written anew, so its file date no longer tells when the work was done.
    int Comparer(const C_InfosFichier& p_autre) const override;

    // The title of a saved trace when its NomFichierSave element lies within
    // the first bytes given (texts in the source code page). False when the
    // element is not complete in p_debut.
    static bool TitreDepuisDebut(const std::string& p_debut, std::string& p_titre);

private:
    std::string m_dateInterv;
    std::string m_cleChrono; // "yyyymmddhhmmss" of the intervention date
};
