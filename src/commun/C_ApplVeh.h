#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "composants/ListeParametresIHM.h"
#include "outils/StringVector.h"

// Recognises, by the shape of their values alone, the identification values
// of a control unit among the raw parameters the host read from it.
class SPYORVEX_API C_ApplVeh {
public:
    // Positions in the recognised list.
    enum E_PARAM_RECONNU {
        E_REF_HARD = 0,
        E_NO_COMPLEMENTAIRE = 1,
        E_FOURNISSEUR = 2,
        E_VIN = 3,
        E_EDITION_LOGICIELLE = 4,
        E_REF_LOGICIELLE = 5,
        E_NB_PARAM_RECONNUS = 6
    };

    C_ApplVeh();
    virtual ~C_ApplVeh();

    // The parameters of the control unit being identified, kept for the process.
    static void SetParamIdent(const ListeParametresIHM& p_param);
    static ListeParametresIHM GetParamIdent();
    static void ViderParamIdent();
    static std::string GetNomCalc();
    static void SetNomCalc(const std::string& p_nom);

    // Rebuilds the recognised list from the parameters: six entries in the
    // order of E_PARAM_RECONNU (empty when not found), or none at all when
    // there are no parameters. Each parameter is taken at most once, by the
    // first search it fits.
    void ReconnaissanceParamIdent();
    StringVector GetParamIdentReconnus() const;

private:
    static ListeParametresIHM m_paramIdent;
    static std::string m_nomCalc;

    StringVector m_paramIdentReconnus;
};
