#pragma once

#include <string>
#include <vector>

#include "SpyOrvexExport.h"
#include "outils/ItemTelecodagePVN.h"

// Result of an operation on a control unit, as the host reports it. Any
// other integer may come too.
enum E_RESULT_OPCOM : int {
    OPCOM_INDEFINI = -1, // nothing known (default)
    OPCOM_KO = 0,        // failed
    OPCOM_OK = 1,        // done
    OPCOM_SANS_OBJET = 2 // nothing to do
};

// The telecodings of one control unit in a preparation report.
class SPYORVEX_API CRPVNTelecodage {
public:
    CRPVNTelecodage() = default;
    CRPVNTelecodage(const std::string& p_idCalculateur, const std::string& p_libCalculateur,
                    E_RESULT_OPCOM p_resultat);
    CRPVNTelecodage(const CRPVNTelecodage&) = default;
    CRPVNTelecodage& operator=(const CRPVNTelecodage&) = default;
    virtual ~CRPVNTelecodage() = default;

    bool operator==(const CRPVNTelecodage& p_autre) const;
    bool operator!=(const CRPVNTelecodage& p_autre) const { return !(*this == p_autre); }

    // The unit's name: the second name, or the first when it is empty.
    const std::string& GetNom() const;

    std::string m_idCalculateur;
    std::string m_libCalculateur;
    E_RESULT_OPCOM m_resultat = OPCOM_INDEFINI;
    std::vector<ItemTelecodagePVN> m_items;
};

// The new-vehicle preparation report being filled by the host: at most one,
// the current report (CreerCRCourant ... FermerCRCourant). SaveToDisk writes
// it as a ".pvn" preparation report or a ".chb" battery-charge test report.
class SPYORVEX_API C_CrPVN {
public:
    // Battery states.
    enum E_ETATBATT : int {
        ETATBATT_INCONNU = 0,
        ETATBATT_BON = 1,
        ETATBATT_A_RECHARGER = 2,
        ETATBATT_A_REMPLACER = 3,
        ETATBATT_MESURE_IMPOSSIBLE = 4,
    };
    // Kind of report file: 0 the preparation report, any other value the
    // battery-charge test report.
    enum E_Mode : int { MODE_PVN = 0, MODE_TST_BATT = 1 };

    struct S_Batterie {
        float tension = -1.0f; // exactly -1: not measured
        E_ETATBATT etat = ETATBATT_A_RECHARGER;
        int resultat = -1;
        std::string code;
    };

    C_CrPVN() = default;
    virtual ~C_CrPVN() = default;

    // Replaces the current report by a fresh one (software version and
    // tool edition filled in). Always true.
    static bool CreerCRCourant();
    // The current report, null when there is none; stays owned here.
    static C_CrPVN* GetCRCourant() { return m_CrPVN; }
    static void FermerCRCourant();

    void SetCodeVIN(const std::string& p_vin) { m_codeVIN = p_vin; }
    void SetKm(const std::string& p_km) { m_km = p_km; }
    void SetLcdv(const std::string& p_lcdv) { m_lcdv = p_lcdv; }
    void SetLibVehicule(const std::string& p_libelle) { m_libVehicule = p_libelle; }
    void SetPaysDestination(const std::string& p_iso) { m_pays = p_iso; }
    void SetInfosPreparation(const std::string& p_nom, const std::string& p_prenom,
                             const std::string& p_site);
    void SetInfoBatterie(const E_ETATBATT& p_etat, int p_resultat, const std::string& p_code,
                         const float& p_tension);
    void SetModernisation(bool p_modernisation) { m_modernisation = p_modernisation; }

    // Announces a control unit; its parameters follow with AjouteTelecodagePVN.
    void AjouteInfoCalculoTlcd(const std::string& p_idCalculateur,
                               const std::string& p_libCalculateur, E_RESULT_OPCOM p_resultat);
    // Appends the parameters to the last unit announced (to a unit without
    // names when none was).
    void AjouteTelecodagePVN(const std::vector<ItemTelecodagePVN>& p_items);
    void RazTelecodages();
    // True when a unit without parameters failed (result 0) or a parameter
    // was not written.
    bool UnTelecodageKO() const;

    // Date and time of the report from the local clock ("YYYYMMDD", "hhmm").
    void FixerDateHeureCourante();

    // Writes the report under its final path and returns that path:
    // report directory + base name + "/" + base name + ".pvn" (".chb" in the
    // battery-test directory). The directory is created when missing; the
    // file is written whole under a temporary name and then renamed, so the
    // final path holds either the old file or the whole new one. The path
    // is returned even when the write failed (DerniereSauvegardeReussie
    // tells); empty when the vehicle code or VIN would place the file
    // outside the report directory (nothing written).
    std::string SaveToDisk(const E_Mode& p_mode);
    // Whether the last SaveToDisk of this report wrote its file.
    bool DerniereSauvegardeReussie() const { return m_sauvegardeReussie; }

    // The bytes SaveToDisk writes, in UTF-8.
    std::string ContenuFichier(const E_Mode& p_mode) const;

    const std::string& GetVersionCD() const { return m_versionCD; }
    const std::string& GetTypeOutil() const { return m_typeOutil; }
    const std::string& GetPays() const { return m_pays; }
    const std::string& GetDate() const { return m_date; }
    const std::string& GetHeure() const { return m_heure; }
    const std::string& GetLcdv() const { return m_lcdv; }
    const std::string& GetLibVehicule() const { return m_libVehicule; }
    const std::string& GetCodeVIN() const { return m_codeVIN; }
    const std::string& GetNomPreparateur() const { return m_nomPreparateur; }
    const std::string& GetPrenomPreparateur() const { return m_prenomPreparateur; }
    const std::string& GetSite() const { return m_site; }
    const std::string& GetKm() const { return m_km; }
    const S_Batterie& GetBatterie() const { return m_batterie; }
    const std::vector<CRPVNTelecodage>& GetTelecodages() const { return m_telecodages; }
    bool GetModernisation() const { return m_modernisation; }

private:
    C_CrPVN(const C_CrPVN&) = delete;
    C_CrPVN& operator=(const C_CrPVN&) = delete;

    std::string Entete(const E_Mode& p_mode) const;
    std::string BlocIdentification() const;
    std::string BlocBatterie() const;
    std::string BlocModernisation() const;
    std::string BlocTelecodage() const;

    std::string m_versionCD;
    std::string m_typeOutil;
    std::string m_pays;
    std::string m_date;
    std::string m_heure;
    std::string m_lcdv;
    std::string m_libVehicule;
    std::string m_codeVIN;
    std::string m_nomPreparateur;
    std::string m_prenomPreparateur;
    std::string m_site;
    std::string m_km;
    S_Batterie m_batterie;
    std::vector<CRPVNTelecodage> m_telecodages;
    bool m_modernisation = false;
    bool m_sauvegardeReussie = false;

    static C_CrPVN* m_CrPVN;
};
