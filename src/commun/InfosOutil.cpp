/*
 * Gathers what is known of the tool: the base information, the disc version and the two texts the
 * interface board returns through CmdComInfoCarte. Charger fills the fields, and detected hardware
 * stands in for the base values when the base fails to load; InfosDivergentes sets the same two
 * values against a fresh detection. Cloner, ChargerValDft and operator== each go through the three
 * fields held here, so a new field has to be added to all of them.
 */
#include "commun/InfosOutil.h"

#include "debug/DebugStream.h"
#include "materiel/CmdComInfoCarte.h"
#include "materiel/DetectMateriel.h"
#include "notification/Notification.h"
#include "phrases/DicoMap.h"

namespace {

std::string InfoCarte(T_COM_BoardInfo p_type, const char* p_operation) {
    CmdComInfoCarte l_cmd;
    l_cmd.setTypeInfo(p_type);
    std::string l_info;
    CmdCom& l_commande = l_cmd;
    if (l_commande.run())
        l_info = l_cmd.getInfo();
    else
        SPY_DEBUG << p_operation << " : Echec d'exécution de CmdComInfoCarte";
    // An empty answer to a command that succeeded also becomes "?", so callers get no empty text.
    return l_info.empty() ? "?" : l_info;
}

} // namespace

InfosOutil::InfosOutil() {
    SPY_DEBUG << "InfosOutil::InfosOutil";
}

InfosOutil::InfosOutil(const InfosOutil& p_autre) : InfosOutilBase() {
    Cloner(p_autre);
}

InfosOutil& InfosOutil::operator=(const InfosOutil& p_autre) {
    if (this != &p_autre)
        Cloner(p_autre);
    return *this;
}

void InfosOutil::Cloner(const InfosOutil& p_autre) {
    SPY_DEBUG << "InfosOutil::Cloner";
    InfosOutilBase::Cloner(p_autre);
    m_versionCD = p_autre.m_versionCD;
    m_versionICC = p_autre.m_versionICC;
    m_banniereICC = p_autre.m_banniereICC;
}

void InfosOutil::ChargerValDft() {
    InfosOutilBase::ChargerValDft();
    m_versionCD.clear();
    m_versionICC.clear();
    m_banniereICC.clear();
}

bool InfosOutil::Charger() {
    bool l_ok = InfosOutilBase::Charger();
    m_versionCD = GetVersionVisu();
    m_versionICC = VersionICC();
    m_banniereICC = BanniereICC();
    // The disc version and board texts are loaded by now whatever the base answered, and the false
    // result is still returned after the detected values are set.
    if (!l_ok) {
        DetectMateriel l_detect;
        SetTypeBoitier(l_detect.GetTypeBBP());
        SetModuleMesure(l_detect.GetIdCMP() != DetectMateriel::ID_CMP_ABSENT);
    }
    return l_ok;
}

std::string InfosOutil::InfosDivergentes(bool p_corriger) {
    DetectMateriel l_detect;
    std::string l_message;
    if (l_detect.GetTypeBBP() != GetTypeBoitier()) {
        if (p_corriger)
            SetTypeBoitier(l_detect.GetTypeBBP());
        else
            l_message = GetDicoMapPhrase(3433, "VELZEN");
    }
    // Only presence counts: a module with another identifier than before is no difference.
    bool l_module = l_detect.GetIdCMP() != DetectMateriel::ID_CMP_ABSENT;
    if (l_module != GetModuleMesure()) {
        if (p_corriger) {
            SetModuleMesure(l_module);
        } else {
            // The separator is needed only when the box type differs too.
            if (!l_message.empty())
                l_message += ", ";
            l_message += GetDicoMapPhrase(23720, "VELZEN");
        }
    }
    return l_message;
}

std::string InfosOutil::VersionICC() const {
    return InfoCarte(BOARD_INFO_VERSION, "InfosOutil::VersionICC");
}

std::string InfosOutil::BanniereICC() const {
    return InfoCarte(BOARD_INFO_BANNIERE, "InfosOutil::BanniereICC");
}

// Two objects whose boards did not answer both hold "?" and so match on those fields.
bool InfosOutil::operator==(const InfosOutil& p_autre) const {
    return InfosOutilBase::operator==(p_autre) && m_versionCD == p_autre.m_versionCD &&
           m_versionICC == p_autre.m_versionICC && m_banniereICC == p_autre.m_banniereICC;
}
