#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "composants/SerialisationBase.h"

// What the tool knows about itself, in "Outil.ini" of the base directory:
//   [OUTIL]  NoSerie=<serial number>  TypeBoitier=<box type>  ModuleMesure=0|1
class SPYORVEX_API InfosOutilBase : public SerialisationBase {
public:
    InfosOutilBase() { InfosOutilBase::ChargerValDft(); }
    InfosOutilBase(const InfosOutilBase& p_autre) { Cloner(p_autre); }
    InfosOutilBase& operator=(const InfosOutilBase& p_autre);
    ~InfosOutilBase() override = default;

    // No serial number, box type 0, no measurement module.
    void ChargerValDft() override;
    // Loads the three values; when the file is missing or a value is not
    // valid, logs it, sets the defaults and returns false.
    bool Charger() override;
    void Cloner(const InfosOutilBase& p_autre);

    bool operator==(const InfosOutilBase& p_autre) const;
    bool operator!=(const InfosOutilBase& p_autre) const { return !(*this == p_autre); }

    const std::string& GetNoSerie() const { return m_noSerie; }
    void SetNoSerie(const std::string& p_noSerie) { m_noSerie = p_noSerie; }
    int GetTypeBoitier() const { return m_typeBoitier; }
    void SetTypeBoitier(int p_type) { m_typeBoitier = p_type; }
    bool GetModuleMesure() const { return m_moduleMesure; }
    void SetModuleMesure(bool p_present) { m_moduleMesure = p_present; }

    // Base directory + "Outil.ini".
    static std::string NomFichier();

private:
    std::string m_noSerie;
    int m_typeBoitier = 0;
    bool m_moduleMesure = false;
};
