#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "composants/SerialisationBase.h"

// Who uses the tool, in "Utilisateur.ini" of the base directory:
//   [POINT_DE_VENTE]  Numero=<dealer number>  Adresse=  CodePostal=  Ville=  Tel=
//   [TECHNICIEN]      Nom=  Tel=<mobile>  Fax=
// Every value is empty when the file or its key is missing.
class SPYORVEX_API C_InfosUtilisateurRTNB : public SerialisationBase {
public:
    C_InfosUtilisateurRTNB() { C_InfosUtilisateurRTNB::ChargerValDft(); }
    ~C_InfosUtilisateurRTNB() override = default;

    // Every value empty.
    void ChargerValDft() override;
    // Loads every value; a missing key gives an empty value. False, logged,
    // with every value empty when the file is missing or cannot be named.
    bool Charger() override;

    const std::string& GetPointDeVente() const { return m_pointDeVente; }
    const std::string& GetAdresse() const { return m_adresse; }
    const std::string& GetCodePostal() const { return m_codePostal; }
    const std::string& GetVille() const { return m_ville; }
    const std::string& GetTelPDV() const { return m_telPDV; }
    const std::string& GetTelTech() const { return m_telTech; }
    const std::string& GetFaxTech() const { return m_faxTech; }
    const std::string& GetTech() const { return m_tech; }

    // Base directory + "Utilisateur.ini".
    static std::string NomFichier();

private:
    std::string m_pointDeVente;
    std::string m_adresse;
    std::string m_codePostal;
    std::string m_ville;
    std::string m_telPDV;
    std::string m_telTech;
    std::string m_faxTech;
    std::string m_tech;
};
