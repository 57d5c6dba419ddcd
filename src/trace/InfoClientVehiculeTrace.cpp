/*
 * Builds the client and vehicle chapter of a trace. The constructor fills the point of sale, tool
 * and date fields from the stored user and tool information; what is entered about the client and
 * the vehicle must be in the members before ConstruireChapitre turns them all into four records.
 * Each call of that method starts the chapter again from nothing, so it can follow a change of the
 * fields. The destructor hands the technician's name over to SpyIni.
 */
#include "trace/InfoClientVehiculeTrace.h"

#include <cstdio>
#include <utility>

#include "commun/InfosOutil.h"
#include "commun/SpyIni.h"
#include "commun/TransformString.h"
#include "composants/C_InfosUtilisateurRTNB.h"
#include "debug/DebugStream.h"
#include "os/DateHeure.h"
#include "os/LocalTime.h"
#include "outils/toString.h"
#include "trace/CTraceObjetPhrase.h"

namespace {

// A record of this chapter: it owns the nodes hung below it, and the tool
// record carries more attributes than a plain node holds.
class ItemInfoClient : public CTraceItem {
public:
    ItemInfoClient(E_ID_ITEM p_item, const std::string& p_tag, const std::string& p_texte = "")
        : CTraceItem(ID_CHAP_INFO_CLIENT, p_item, p_tag, p_texte) {}

    // A child node of this record holding one free-text phrase in the
    // current language; the record owns both.
    CTraceObjet* AjouterNoeud(const std::string& p_tag, const std::string& p_texte) {
        CTraceObjet* l_noeud = Posseder(new CTraceObjet(p_tag, nullptr, ""));
        l_noeud->SetFils(
            Posseder(new CTraceObjetPhrase(p_texte, TransformString::GetLangueCourante())));
        SetFils(l_noeud);
        // The caller may add attributes through this pointer, as is done with "code" on "adr", but
        // must not delete it: the node goes with the record.
        return l_noeud;
    }

    using CTraceObjet::SetParamHorsLimite;
};

} // namespace

InfoClientVehiculeTrace::InfoClientVehiculeTrace() {
    Init(CTraceItem::ID_CHAP_INFO_CLIENT);

    C_InfosUtilisateurRTNB l_utilisateur;
    l_utilisateur.Charger();
    m_numero_concess = l_utilisateur.GetPointDeVente();
    m_adresse_concess = l_utilisateur.GetAdresse();
    m_code_concess = l_utilisateur.GetCodePostal();
    m_ville_concess = l_utilisateur.GetVille();
    m_tef_fixe = l_utilisateur.GetTelPDV();
    m_tel_port = l_utilisateur.GetTelTech();
    m_fax = l_utilisateur.GetFaxTech();
    m_nom_conseiller = l_utilisateur.GetTech();

    InfosOutil l_outil;
    l_outil.Charger();
    m_version_CD = l_outil.GetVersionCD();
    m_numserie = l_outil.GetNoSerie();
    // The serial number is held twice: the chapter's NumSerie is written from m_numserie, so
    // changing m_numeroSerie alone does not alter it.
    m_numeroSerie = m_numserie;

    // The date is taken at construction; building the chapter later or again does not move it.
    m_dateIntervention = GetDateCourante();

    const struct {
        const char* nom;
        // References to the members, so the table copies no text and must not outlive the object.
        const std::string& valeur;
    } l_copies[] = {
        {"m_numero_concess = ", m_numero_concess},
        {"m_adresse_concess = ", m_adresse_concess},
        {"m_code_concess = ", m_code_concess},
        {"m_ville_concess = ", m_ville_concess},
        {"m_tef_fixe = ", m_tef_fixe},
        {"m_tel_port = ", m_tel_port},
        {"m_fax = ", m_fax},
        {"m_dateIntervention = ", m_dateIntervention},
        {"m_version_CD = ", m_version_CD},
        {"m_numserie = ", m_numserie},
        {"m_numeroSerie = ", m_numeroSerie},
        {"m_nom_conseiller = ", m_nom_conseiller},
    };
    for (const auto& l_copie : l_copies)
        SPY_DEBUG << "InfoClientVehiculeTrace::InfoClientVehiculeTrace : " << l_copie.nom
                  << l_copie.valeur;
}

InfoClientVehiculeTrace::~InfoClientVehiculeTrace() {
    // Stores the name as it stands now, so any change made since the constructor loaded it is what
    // gets kept.
    SpyIni().SetNomTechnicien(m_nom_conseiller);
}

std::string InfoClientVehiculeTrace::GetDateCourante() {
    SYSTEMTIME l_heure{};
    GetLocalTime(&l_heure);
    // Four digits for the year: the saved file's name is read back with them.
    return os::EcrireDateHeure({l_heure.wDay, l_heure.wMonth, l_heure.wYear, l_heure.wHour,
                                l_heure.wMinute, l_heure.wSecond});
}

void InfoClientVehiculeTrace::ConstruireChapitre() {
    // RendreItems gives back the records of an earlier call; without this loop a second call would
    // leak them.
    for (CTraceItem* l_ancien : RendreItems())
        delete l_ancien;

    auto* l_infoCons = new ItemInfoClient(CTraceItem::ID_ITEM_INFO_CONS, "infoCons");
    // Joined with single spaces: "1 rue Haute", "75000" and "Paris" give "1 rue Haute 75000
    // Paris". An empty part still leaves its space.
    CTraceObjet* l_adr = l_infoCons->AjouterNoeud("adr", m_adresse_concess + " " + m_code_concess +
                                                             " " + m_ville_concess);
    l_adr->SetParam("code", m_numero_concess);
    l_infoCons->SetParam("telfixe", m_tef_fixe);
    l_infoCons->SetParam("telport", m_tel_port);
    l_infoCons->SetParam("fax", m_fax);
    l_infoCons->SetParam("pays", "");
    // Without a name there is no "technicien" node at all, whereas the telephone and fax
    // attributes are written even when empty.
    if (!m_nom_conseiller.empty())
        l_infoCons->AjouterNoeud("technicien", m_nom_conseiller);
    AddItem(l_infoCons);

    auto* l_infoOutil = new ItemInfoClient(CTraceItem::ID_ITEM_INFO_OUTIL, "infoOutil");
    l_infoOutil->SetParam("NumSerie", m_numserie);
    l_infoOutil->SetParam("NumMiseJrCd", m_version_CD);
    l_infoOutil->SetParam("NumMiseJrTele", "inconnu");
    AddItem(l_infoOutil);

    // The replacement is stored in the member, so it outlasts this call. The text of this record
    // is the title that C_InfosFichierTrace looks for at the start of a saved file.
    if (m_nomFichierSave.empty())
        m_nomFichierSave = "UNKNOWN";
    AddItem(new ItemInfoClient(CTraceItem::ID_ITEM_NOM_FICHIER_SAVE, "NomFichierSave",
                               m_nomFichierSave));

    auto* l_autre = new ItemInfoClient(CTraceItem::ID_ITEM_AUTRE, "autre");
    if (!m_client.empty())
        l_autre->AjouterNoeud("client", m_client);
    // Added even without a client, so the chapter has its four records in the same order whatever
    // was entered.
    AddItem(l_autre);

    // Sixteen attributes, one more than a node takes through SetParam.
    const std::pair<const char*, std::string> l_saisie[] = {
        {"NumDAM", m_numDAM},
        {"VinSaisieClient", m_vinSaisieClient},
        {"kilometrage", m_kilometrage},
        {"securite", toString(m_securite)},
        {"Panne", toString(m_panne)},
        {"DesignationPiece", m_designationPiece},
        {"Cause_CL_APV", m_causeClApv},
        {"constatation", m_constatation},
        {"option", m_option},
        {"DiagnosticCause", m_diagnosticCause},
        {"RemedeIntervention", m_remedeIntervention},
        {"immatriculation", m_immatriculation},
        {"resultat", toString(m_resultat)},
    };
    // These go on the tool record, already added to the chapter, through the pointer kept from its
    // creation. With the three attributes set above, the 13 here make 16, which is why SetParam is
    // not used.
    for (const auto& [l_nom, l_valeur] : l_saisie)
        l_infoOutil->SetParamHorsLimite(l_nom, l_valeur);
}
