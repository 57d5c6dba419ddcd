#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "composants/InfosOutilBase.h"

// What the library knows about the diagnostic tool: the base information
// (serial number, box type, measurement module), the software disc version
// and the interface board's version and banner.
class SPYORVEX_API InfosOutil : public InfosOutilBase {
public:
    InfosOutil();
    InfosOutil(const InfosOutil& p_autre);
    InfosOutil& operator=(const InfosOutil& p_autre);
    ~InfosOutil() override = default;
    void Cloner(const InfosOutil& p_autre);

    void ChargerValDft() override;
    // Loads the base, the disc version and the board's answers; when the base
    // cannot be loaded, the box type and module presence come from the
    // detected hardware. Returns the base's result.
    bool Charger() override;

    // Compares the stored hardware with the detected one. With p_corriger the
    // stored values take the detected ones and the result is empty; otherwise
    // the result names what differs (empty when nothing does).
    std::string InfosDivergentes(bool p_corriger);

    // The interface board's version and banner; "?" when it does not answer.
    std::string VersionICC() const;
    std::string BanniereICC() const;

    std::string GetVersionCD() const { return m_versionCD; }
    std::string GetVersionICC() const { return m_versionICC; }
    std::string GetBanniereICC() const { return m_banniereICC; }
    void SetVersionCD(const std::string& p_version) { m_versionCD = p_version; }
    void SetVersionICC(const std::string& p_version) { m_versionICC = p_version; }
    void SetBanniereICC(const std::string& p_banniere) { m_banniereICC = p_banniere; }

    bool operator==(const InfosOutil& p_autre) const;
    bool operator!=(const InfosOutil& p_autre) const { return !(*this == p_autre); }

private:
    std::string m_versionCD;
    std::string m_versionICC;
    std::string m_banniereICC;
};
