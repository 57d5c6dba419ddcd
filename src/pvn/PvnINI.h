#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "outils/GestINIBase.h"

// The preparer's identity kept between preparations, in "pvn.ini" of the
// directory of preserved files, section [IDENTIFICATION]: nompreparateur,
// prenompreparateur, sitepreparation. Missing file or key: empty text.
class SPYORVEX_API PvnINI : public GestINIBase {
public:
    PvnINI();
    ~PvnINI() override = default;

    std::string GetNomPreparateur() const;
    std::string GetPrenomPreparateur() const;
    std::string GetSitePreparation() const;

    // False when nothing was written. The directory of preserved files is
    // created when it is missing.
    bool SetNomPreparateur(const std::string& p_nom) const;
    bool SetPrenomPreparateur(const std::string& p_prenom) const;
    bool SetSitePreparation(const std::string& p_site) const;

    // Directory of preserved files + "pvn.ini".
    static std::string NomFichier();

private:
    bool Ecrire(const std::string& p_cle, const std::string& p_valeur) const;
};
