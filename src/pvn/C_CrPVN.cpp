/*
 * Collects what the host reports about a prepared vehicle and turns it into an XML report file.
 * The setters fill one current object, held in a static pointer; FixerDateHeureCourante has to run
 * before SaveToDisk, since the date and time enter both the file name and the identification
 * block. SaveToDisk derives the path, asks ContenuFichier for the bytes, publishes them and queues
 * the path for the archive. ContenuFichier joins blocks that are each built as a small node tree,
 * and converts the joined text to UTF-8 once.
 */
#include "pvn/C_CrPVN.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <strings.h>

#include "commun/TraductionPays.h"
#include "debug/DebugStream.h"
#include "fncxml/WrapperFNCXML.h"
#include "noeud/CTraceObjet.h"
#include "notification/Notification.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "os/LocalTime.h"
#include "outils/KortalINI.h"
#include "partage/FileEnvoi.h"
#include "pvn/GestionnaireCRPVN.h"
#include "pvn/NomFichierPVN.h"
#include "velmore/VelmoreMapper.h"

C_CrPVN* C_CrPVN::m_CrPVN = nullptr;

namespace {

// A tree of nodes built for one block: the nodes live as long as the tree.
class Arbre {
public:
    explicit Arbre(const std::string& p_racine) : m_racine(p_racine, nullptr) {}

    CTraceObjet& Racine() { return m_racine; }
    CTraceObjet& Ajouter(CTraceObjet& p_parent, const std::string& p_tag,
                         const std::string& p_texte = "") {
        // Each node is allocated on its own, so the references returned here and the parent
        // pointers held by children stay valid when the vector grows.
        m_noeuds.push_back(std::make_unique<CTraceObjet>(p_tag, &p_parent, p_texte));
        return *m_noeuds.back();
    }
    // The block as the file holds it, before the conversion to UTF-8.
    std::string Texte() const {
        std::string l_texte;
        m_racine.GetStringNodeUTF8(l_texte, nullptr);
        return l_texte;
    }

private:
    // Declared before the nodes, so the children are destroyed first, while the root they point to
    // still exists.
    CTraceObjet m_racine;
    std::vector<std::unique_ptr<CTraceObjet>> m_noeuds;
};

// Battery states: the synthesis and the phrase written for each.
struct EtatBatterie {
    int etat;
    const char* synthese;
    const char* phrase;
};
// ETATBATT_INCONNU has no row, nor does an integer outside the enumeration; BlocBatterie handles
// both as "not found".
constexpr EtatBatterie kEtatsBatterie[] = {
    {C_CrPVN::ETATBATT_BON, "@TOK", "@P38118-VELZEN"},
    {C_CrPVN::ETATBATT_A_RECHARGER, "@TNOK", "@P35499-VELZEN"},
    {C_CrPVN::ETATBATT_A_REMPLACER, "@TNOK", "@P36929-VELZEN"},
    {C_CrPVN::ETATBATT_MESURE_IMPOSSIBLE, "@TNOK", "@P35512-VELZEN"},
};

// "%f" whatever the process's locale.
std::string SixDecimales(float p_valeur) {
    // The largest float has 39 digits before the point; with a sign, the point and six decimals
    // that makes 47 characters, so 64 are enough.
    char l_tampon[64];
    auto [l_fin, l_err] = std::to_chars(l_tampon, l_tampon + sizeof l_tampon,
                                        static_cast<double>(p_valeur), std::chars_format::fixed, 6);
    if (l_err != std::errc())
        return "0.000000";
    // to_chars writes no terminating zero, so the end pointer sets the length. 12.5 gives
    // "12.500000".
    return std::string(l_tampon, l_fin);
}

// A directory text without its final separator.
std::string SansSeparateurFinal(std::string p_rep) {
    // The size test keeps a lone "/" intact, so the root directory never becomes an empty path;
    // "a//" becomes "a".
    while (p_rep.size() > 1 && (p_rep.back() == '/' || p_rep.back() == '\\'))
        p_rep.pop_back();
    return p_rep;
}

} // namespace

// ---------------------------------------------------------------- entries

CRPVNTelecodage::CRPVNTelecodage(const std::string& p_idCalculateur,
                                 const std::string& p_libCalculateur, E_RESULT_OPCOM p_resultat)
    : m_idCalculateur(p_idCalculateur), m_libCalculateur(p_libCalculateur), m_resultat(p_resultat) {
}

// The parameters count too: two units with the same names and result differ if their item lists
// differ in content or order.
bool CRPVNTelecodage::operator==(const CRPVNTelecodage& p_autre) const {
    return m_idCalculateur == p_autre.m_idCalculateur &&
           m_libCalculateur == p_autre.m_libCalculateur && m_resultat == p_autre.m_resultat &&
           m_items == p_autre.m_items;
}

// Returns a reference into this object, to be copied if it must outlive the unit or a change of
// its names.
const std::string& CRPVNTelecodage::GetNom() const {
    return m_libCalculateur.empty() ? m_idCalculateur : m_libCalculateur;
}

// ---------------------------------------------------------- current report

bool C_CrPVN::CreerCRCourant() {
    SPY_DEBUG << "C_CrPVN::CreerCRCourant";
    // Pointers obtained earlier from GetCRCourant dangle from here on. The static is set to null
    // before the allocation, so an exception thrown by new leaves "no report" and not a deleted
    // one.
    delete m_CrPVN;
    m_CrPVN = nullptr;
    m_CrPVN = new C_CrPVN();
    m_CrPVN->m_versionCD = GetVersionVisu();
    const std::string l_type = KortalINI::typeOutil();
    // The comparison ignores case, and any type other than this one, an empty one included, is
    // written as "ORVEX 3".
    m_CrPVN->m_typeOutil = strcasecmp(l_type.c_str(), "OrvexStandard") == 0 ? "ORVEX 2" : "ORVEX 3";
    return true;
}

void C_CrPVN::FermerCRCourant() {
    SPY_DEBUG << "C_CrPVN::FermerCRCourant";
    delete m_CrPVN;
    m_CrPVN = nullptr;
}

// ------------------------------------------------------------------ setters

void C_CrPVN::SetInfosPreparation(const std::string& p_nom, const std::string& p_prenom,
                                  const std::string& p_site) {
    m_nomPreparateur = p_nom;
    m_prenomPreparateur = p_prenom;
    m_site = p_site;
}

void C_CrPVN::SetInfoBatterie(const E_ETATBATT& p_etat, int p_resultat, const std::string& p_code,
                              const float& p_tension) {
    m_batterie.etat = p_etat;
    m_batterie.resultat = p_resultat;
    m_batterie.code = p_code;
    m_batterie.tension = p_tension;
}

void C_CrPVN::AjouteInfoCalculoTlcd(const std::string& p_idCalculateur,
                                    const std::string& p_libCalculateur,
                                    E_RESULT_OPCOM p_resultat) {
    m_telecodages.emplace_back(p_idCalculateur, p_libCalculateur, p_resultat);
}

void C_CrPVN::AjouteTelecodagePVN(const std::vector<ItemTelecodagePVN>& p_items) {
    // back() on an empty vector is undefined, so a nameless unit is created first. Its result
    // stays undefined, which no longer matters once it holds a parameter.
    if (m_telecodages.empty())
        m_telecodages.emplace_back("", "", OPCOM_INDEFINI);
    auto& l_items = m_telecodages.back().m_items;
    l_items.insert(l_items.end(), p_items.begin(), p_items.end());
}

void C_CrPVN::RazTelecodages() {
    for (CRPVNTelecodage& l_tlcd : m_telecodages)
        l_tlcd.m_items.clear();
    m_telecodages.clear();
}

// A unit's own result counts only while it has no parameters; after that its items decide. A unit
// with result 0 and one successful item is not a failure, while a unit with result 1 and one
// failed item is. An undefined result without items is not counted as a failure here.
bool C_CrPVN::UnTelecodageKO() const {
    for (const CRPVNTelecodage& l_tlcd : m_telecodages) {
        if (l_tlcd.m_items.empty()) {
            if (l_tlcd.m_resultat == OPCOM_KO)
                return true;
            continue;
        }
        for (const ItemTelecodagePVN& l_item : l_tlcd.m_items)
            if (!l_item.AReussi())
                return true;
    }
    return false;
}

void C_CrPVN::FixerDateHeureCourante() {
    SYSTEMTIME l_maintenant{};
    // One clock reading serves both texts, so they cannot fall on either side of midnight. The
    // zero padding gives the fixed lengths of 8 and 4 that the display formatters require: 9 h 7
    // becomes "0907".
    GetLocalTime(&l_maintenant);
    char l_texte[32];
    std::snprintf(l_texte, sizeof l_texte, "%04d%02d%02d", l_maintenant.wYear, l_maintenant.wMonth,
                  l_maintenant.wDay);
    m_date = l_texte;
    std::snprintf(l_texte, sizeof l_texte, "%02d%02d", l_maintenant.wHour, l_maintenant.wMinute);
    m_heure = l_texte;
}

// ------------------------------------------------------------------- file

std::string C_CrPVN::Entete(const E_Mode& p_mode) const {
    // The root element opened here is closed by ContenuFichier. This text bypasses the conversion
    // to UTF-8, so it has to stay plain ASCII.
    std::string l_entete = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<CR_PVN>\n"
                           "<XML_InfosGenerales> <!-- (Cf. defXML pour valeurs des champs) -->\n"
                           "<application>Orvex</application>\n"
                           "<formatSortie> <!-- aucun:0, XML:1, HTML:11, SVG:12, PDF:13, TXT:14, "
                           ".. -->11</formatSortie>\n"
                           "<typeFichier> <!-- inconnu:0 , CRI:1, Trace: 2, .. -->";
    l_entete += p_mode == MODE_PVN ? "15" : "16";
    l_entete += "</typeFichier>\n"
                "<version>1.0</version>\n"
                "</XML_InfosGenerales>\n";
    return l_entete;
}

std::string C_CrPVN::BlocIdentification() const {
    Arbre l_arbre("IDENTIFICATION");
    CTraceObjet& l_bloc = l_arbre.Racine();
    l_arbre.Ajouter(l_bloc, "VersionCD", m_versionCD);
    l_arbre.Ajouter(l_bloc, "TypeOutil", m_typeOutil);

    // The vehicle text has three sources in order: the label given by the host, the phrase mapped
    // from the vehicle code, then "@T" followed by the code itself.
    std::string l_vehicule = m_libVehicule;
    if (l_vehicule.empty()) {
        VelmoreMapper l_mapper;
        l_mapper.setParam("CODE", m_lcdv);
        std::string l_phrase;
        if (l_mapper.map(l_phrase) && !l_phrase.empty()) {
            // The first character of the mapped phrase is replaced, not preceded, by '@'. The test
            // for an empty phrase just above makes this index valid.
            l_phrase[0] = '@';
            l_vehicule = l_phrase;
        } else {
            l_vehicule = "@T" + m_lcdv;
        }
    }
    l_arbre.Ajouter(l_bloc, "Vehicule", l_vehicule);
    l_arbre.Ajouter(l_bloc, "CodeVIN", m_codeVIN);
    l_arbre.Ajouter(l_bloc, "Km", m_km);
    // The formatters return an empty text when the length is wrong, so a report whose date was
    // never set still gets the element, without content.
    l_arbre.Ajouter(l_bloc, "Date", GestionnaireCRPVN::FormatDateAffichable(m_date));
    l_arbre.Ajouter(l_bloc, "Heure", GestionnaireCRPVN::FormatHeureAffichable(m_heure));
    l_arbre.Ajouter(l_bloc, "NomPreparateur", m_nomPreparateur);
    l_arbre.Ajouter(l_bloc, "PrenomPreparateur", m_prenomPreparateur);
    l_arbre.Ajouter(l_bloc, "Site", m_site);

    // A code of 1 or more becomes a phrase reference, for example 5 gives "@P5-VELZEN"; with
    // anything lower the country text is written as it was received.
    const int l_code = TraductionPays::IsoToThesau(m_pays);
    SPY_DEBUG << "    m_pays = " << m_pays << ", codeThesauPays = " << l_code;
    l_arbre.Ajouter(l_bloc, "Pays",
                    l_code >= 1 ? "@P" + std::to_string(l_code) + "-VELZEN" : m_pays);
    return l_arbre.Texte();
}

std::string C_CrPVN::BlocBatterie() const {
    Arbre l_arbre("ETAT_CHARGE_BATTERIE");
    CTraceObjet& l_bloc = l_arbre.Racine();
    // -1 is exactly representable as a float, so the direct comparison is reliable. When the
    // voltage was not measured the element is left out, whereas the result and code below are
    // written even at their defaults.
    if (m_batterie.tension != -1.0f)
        l_arbre.Ajouter(l_bloc, "ECB_Tension_Batterie", SixDecimales(m_batterie.tension));
    const EtatBatterie* l_etat = nullptr;
    for (const EtatBatterie& e : kEtatsBatterie)
        if (e.etat == m_batterie.etat)
            l_etat = &e;
    if (!l_etat)
        SPY_DEBUG << "C_CrPVN::EcrireEtatBatterie, etat de batterie inconnu";
    l_arbre.Ajouter(l_bloc, "ECB_Phrase", l_etat ? l_etat->phrase : "");
    l_arbre.Ajouter(l_bloc, "ECB_Synthese", l_etat ? l_etat->synthese : "@TOK");
    l_arbre.Ajouter(l_bloc, "ECB_B_RSLT", std::to_string(m_batterie.resultat));
    l_arbre.Ajouter(l_bloc, "ECB_T_CODE", m_batterie.code);
    return l_arbre.Texte();
}

std::string C_CrPVN::BlocModernisation() const {
    Arbre l_arbre("CAMPAGNE_MODERNISATION");
    CTraceObjet& l_bloc = l_arbre.Racine();
    l_arbre.Ajouter(l_bloc, "CM_Phrase", m_modernisation ? "@P35832-VELZEN" : "");
    l_arbre.Ajouter(l_bloc, "CM_Synthese", m_modernisation ? "@TNOK" : "@TOK");
    return l_arbre.Texte();
}

std::string C_CrPVN::BlocTelecodage() const {
    Arbre l_arbre("TELECODAGE");
    CTraceObjet& l_bloc = l_arbre.Racine();
    // Writes one coding under a unit. The nodes belong to l_arbre, captured by reference, so they
    // last until the text is taken at the end of the method.
    auto codage = [&](CTraceObjet& p_calc, const std::string& p_nom, const std::string& p_valeur,
                      const char* p_statut, const std::string& p_type) {
        CTraceObjet& l_codage = l_arbre.Ajouter(p_calc, "Codage");
        l_codage.SetParam("Name", p_nom);
        l_arbre.Ajouter(l_codage, "ValeurTelecodage", p_valeur);
        l_arbre.Ajouter(l_codage, "STATUT_CODAGE", p_statut);
        l_arbre.Ajouter(l_codage, "TypeTelecodage", p_type);
    };
    for (const CRPVNTelecodage& l_tlcd : m_telecodages) {
        if (l_tlcd.m_items.empty()) {
            // One coding stands for the unit's result; a unit done or with
            // nothing to do is not written.
            if (l_tlcd.m_resultat == OPCOM_OK || l_tlcd.m_resultat == OPCOM_SANS_OBJET)
                continue;
            CTraceObjet& l_calc = l_arbre.Ajouter(l_bloc, "CALC_TLCDG");
            l_calc.SetParam("Name", l_tlcd.GetNom());
            // Reached with a failure, an undefined result or any integer outside the enumeration.
            // Result 0 gets the first phrase, -1 or 7 the second; the status is "NOK" in both
            // cases.
            codage(l_calc, l_tlcd.m_resultat == OPCOM_KO ? "@P5363-VELZEN" : "@P21952-VELZEN", "",
                   "NOK", "Indefini");
            continue;
        }
        // A unit with parameters is written even when its own result is OK or nothing to do: those
        // results suppress only units without items.
        CTraceObjet& l_calc = l_arbre.Ajouter(l_bloc, "CALC_TLCDG");
        l_calc.SetParam("Name", l_tlcd.GetNom());
        // For a parameter that was not written, a phrase takes the place of the value, so the
        // report does not show a value as if it were in the unit.
        for (const ItemTelecodagePVN& l_item : l_tlcd.m_items)
            codage(l_calc, l_item.GetLibelle(),
                   l_item.AReussi() ? l_item.GetValeur() : "@P4945-VELZEN",
                   l_item.AReussi() ? "OK" : "NOK", l_item.GetType());
    }
    return l_arbre.Texte();
}

std::string C_CrPVN::ContenuFichier(const E_Mode& p_mode) const {
    // The order of the blocks is the order in the file. The battery test report stops after the
    // battery block; modernisation and telecoding belong to the preparation report alone.
    std::string l_texte = BlocIdentification() + BlocBatterie();
    if (p_mode == MODE_PVN)
        l_texte += BlocModernisation() + BlocTelecodage();
    // The texts are in the host's code page; the file is UTF-8 whether or
    // not a recorder has set the writer's converter.
    return Entete(p_mode) + WrapperFNCXML::SourceVersUtf8(l_texte) + "</CR_PVN>";
}

std::string C_CrPVN::SaveToDisk(const E_Mode& p_mode) {
    SPY_DEBUG << "C_CrPVN::SaveToDisk";
    // Cleared first, so each early return below leaves the save marked as failed and an earlier
    // success cannot be mistaken for this one.
    m_sauvegardeReussie = false;
    NomFichierPVN l_nom;
    // The name uses the same stored date and time as the identification block, so file name and
    // content agree. The clock is not read here: saving again with unchanged fields targets the
    // same path.
    l_nom.SetInfo(m_date, m_heure, m_lcdv, m_codeVIN);
    // The vehicle code and VIN are free text from the host and become part of a path, so the name
    // is checked before any directory is created.
    if (NomFichierPVN::SortDuRepertoire(l_nom.GetNomFichier())) {
        SPY_DEBUG << "C_CrPVN::SaveToDisk, nom hors du répertoire des comptes rendus, rien "
                     "n'est écrit : "
                  << l_nom.GetNomFichier();
        return "";
    }
    // The directory and the extension must follow the same choice, because GestionnaireCRPVN looks
    // for each kind in its own tree.
    const bool l_pvn = p_mode == MODE_PVN;
    const std::string l_rep = l_pvn ? l_nom.GetRepertoire() : l_nom.GetRepertoireTstBatt();
    const std::string l_final =
        l_rep + (l_pvn ? l_nom.GetNomFichierPVN() : l_nom.GetNomFichierTstBatterie());
    SPY_DEBUG << "Fichier definitif : " << l_final;

    const std::string l_sansSep = SansSeparateurFinal(l_rep);
    if (!os::DirectoryExists(l_sansSep)) {
        // The report tree itself may be new too.
        const std::string l_racine =
            SansSeparateurFinal(l_pvn ? KortalINI::PVN_crpvn() : KortalINI::CR_ChrgBatt());
        // Read before the creation below, after which the root would exist in either case and its
        // own entry would not be synchronised.
        const bool l_racineNeuve = !os::DirectoryExists(l_racine);
        // Evaluation stops at the first failure, so a directory is synchronised only once created.
        // Synchronising the parents makes the new entries durable before a report is committed
        // inside them.
        if (!os::CreateDirectory(l_sansSep) || !os::SyncParentDirectory(l_sansSep) ||
            (l_racineNeuve && !os::SyncParentDirectory(l_racine))) {
            SPY_DEBUG << "C_CrPVN::SaveToDisk, création du répertoire impossible : " << l_rep
                      << " erreur " << GetLastError();
            return l_final;
        }
    }
    // The result carries the failed step and its error code, which are logged. No path that failed
    // to publish reaches the queue below.
    const os::PublishResult l_publie = os::Publish(l_final, ContenuFichier(p_mode));
    if (!l_publie) {
        SPY_DEBUG << "C_CrPVN::SaveToDisk, écriture impossible de " << l_final << " ("
                  << os::PublishStepName(l_publie.failed) << ") erreur " << l_publie.error;
        return l_final;
    }
    // The report is committed under its name.
    m_sauvegardeReussie = true;
    // Queued for the shared archive; no network here.
    partage::MettreEnFile(l_final);
    // What happens to the queued copy does not alter the outcome: the flag describes the local
    // file only.
    return l_final;
}
