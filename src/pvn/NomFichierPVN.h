#pragma once

#include <string>

#include "SpyOrvexExport.h"

// The base name of one preparation report, 36 characters:
//   date (8 digits) "_" time (4 digits) "_" vehicle code (4) "_" VIN (17)
// It names the report's directory and files; sorting base names as text
// sorts reports by time of creation.
class SPYORVEX_API NomFichierPVN {
public:
    // Length of a base name.
    static constexpr std::size_t TAILLE_NOM = 36;

    NomFichierPVN() = default;
    // The base name of a path: its directory and extension removed.
    explicit NomFichierPVN(const std::string& p_chemin);
    NomFichierPVN(const NomFichierPVN& p_autre) { Cloner(p_autre); }
    NomFichierPVN& operator=(const NomFichierPVN& p_autre);
    virtual ~NomFichierPVN() = default;

    void Cloner(const NomFichierPVN& p_autre);

    // The text as it stands.
    void SetNomFichier(const std::string& p_nom) { m_nomFichier = p_nom; }
    const std::string& GetNomFichier() const { return m_nomFichier; }
    // date "_" heure "_" lcdv "_" vin; lengths are not checked here.
    void SetInfo(const std::string& p_date, const std::string& p_heure, const std::string& p_lcdv,
                 const std::string& p_vin);
    // Parses the base name into its four fields (characters past the 36th
    // are ignored). False, logged, outputs untouched, when it is shorter,
    // when a separator is missing, or when it holds a path separator or
    // "..": such a name could reach outside the report directory.
    bool GetInfo(std::string& p_date, std::string& p_heure, std::string& p_lcdv,
                 std::string& p_vin) const;
    bool IsFichierPvn() const;

    // Report directory + base name + "/".
    std::string GetRepertoire() const;
    // Battery-test directory + base name + "/".
    std::string GetRepertoireTstBatt() const;
    // base name + ".pvn", ".chb", ".htm".
    std::string GetNomFichierPVN() const { return m_nomFichier + ".pvn"; }
    std::string GetNomFichierTstBatterie() const { return m_nomFichier + ".chb"; }
    std::string GetNomFichierHTML() const { return m_nomFichier + ".htm"; }

    // What follows the last '/' or '\', without what follows its last '.'.
    std::string EnleveExtensionEtChemin(const std::string& p_texte) const;

    // Exact comparison, case included.
    bool operator==(const NomFichierPVN& p_autre) const {
        return m_nomFichier == p_autre.m_nomFichier;
    }
    bool operator!=(const NomFichierPVN& p_autre) const { return !(*this == p_autre); }

    // True when the text could name something outside one directory: a
    // '/' or '\', or "..".
    static bool SortDuRepertoire(const std::string& p_nom);

private:
    std::string m_nomFichier;
};
