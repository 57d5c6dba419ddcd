#include "fncxml/WrapperFNCXML.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include "debug/DebugStream.h"
#include "fncxml/Interne.h"
#include "fncxml/Projection.h"
#include "os/DonneesLivrees.h"
#include "os/Errors.h"
#include "os/Files.h"
#include "phrases/Dictionnaires.h"
#include "phrases/Langue.h"

namespace {

void Fill(Retour_XML* retour, int code, const std::string& texte) {
    if (!retour)
        return;
    retour->codeErreur = code;
    std::snprintf(retour->TexteCorrespondant, sizeof retour->TexteCorrespondant, "%s",
                  texte.c_str());
}

struct XPathCtxtFree {
    void operator()(xmlXPathContext* c) const { xmlXPathFreeContext(c); }
};
struct XPathObjFree {
    void operator()(xmlXPathObject* o) const { xmlXPathFreeObject(o); }
};
using fncxml::Doc;

// The library's own state, shared by its instances.
struct Etat {
    bool init = false;
    bool donneesChargees = false;
    std::string langueIso;
    std::string langueCode;
};
Etat& Lib() {
    static Etat etat;
    return etat;
}

} // namespace

// Reads an XML file safely (see fncxml::LireXml); null on failure, logged.
static Doc ParseFile(const char* fichier, const char* operation) {
    std::int32_t code = 0;
    std::string texte;
    return fncxml::LireXml(fichier, operation, code, texte);
}

// Evaluates an expression; null (logged) when the expression is invalid.
static std::unique_ptr<xmlXPathObject, XPathObjFree> Evaluate(xmlDoc* doc, const char* xpath,
                                                              const char* operation) {
    std::unique_ptr<xmlXPathContext, XPathCtxtFree> ctxt(xmlXPathNewContext(doc));
    if (!ctxt)
        return nullptr;
    std::unique_ptr<xmlXPathObject, XPathObjFree> obj(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), ctxt.get()));
    if (!obj)
        SPY_DEBUG << "WrapperFNCXML::" << operation << " : expression invalide " << xpath;
    return obj;
}

const std::string& WrapperFNCXML::GetLangueIso() {
    return Lib().langueIso;
}

bool WrapperFNCXML::EstInitialise() {
    return Lib().init;
}

WrapperFNCXML::WrapperFNCXML(std::string repertoire) : m_repertoire(std::move(repertoire)) {}

WrapperFNCXML::~WrapperFNCXML() {
    xmlFreeDoc(m_document);
}

WrapperFNCXML* WrapperFNCXML::CreerInstanceFncXML(const char* path) {
    if (!path || !*path) {
        SPY_DEBUG << "WrapperFNCXML::CreerInstanceFncXML : repertoire vide";
        return nullptr;
    }
    std::string dir = path;
    std::string sansSeparateur = dir;
    while (sansSeparateur.size() > 1 &&
           (sansSeparateur.back() == '/' || sansSeparateur.back() == '\\'))
        sansSeparateur.pop_back();
    // The data directory may be absent (the installed data serve then), but
    // a file in its place means a broken installation.
    if (os::PathExists(sansSeparateur) && !os::DirectoryExists(sansSeparateur)) {
        SPY_DEBUG << "WrapperFNCXML::CreerInstanceFncXML : " << dir << " n'est pas un repertoire";
        return nullptr;
    }
    return new WrapperFNCXML(dir);
}

std::string WrapperFNCXML::TrouverFichier(const std::string& nom) const {
    std::string dir = m_repertoire;
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir.push_back('/');
    std::vector<std::string> bases = {dir};
    for (const std::string& d : os::RepertoiresDonnees())
        bases.push_back(d + "XML/");
    for (const std::string& base : bases)
        if (os::FileExists(base + nom))
            return base + nom;
    return {};
}

void WrapperFNCXML::DetruireInstanceFncXML() {
    SPY_DEBUG << "WrapperFNCXML::DetruireInstanceFncXML";
    delete this;
}

int WrapperFNCXML::Init() {
    SPY_DEBUG << "WrapperFNCXML::Init";
    xmlInitParser();
    Lib().init = true;
    return 1;
}

int WrapperFNCXML::SetLanguage(const char* iso, const char* code, long, Retour_XML* retour) {
    std::string l_iso = iso ? iso : "";
    SPY_DEBUG << "WrapperFNCXML::SetLanguage : " << l_iso << " / " << (code ? code : "");
    bool valide = l_iso.size() == 2 && std::isalpha(static_cast<unsigned char>(l_iso[0])) &&
                  std::isalpha(static_cast<unsigned char>(l_iso[1]));
    if (!valide) {
        Fill(retour, RETOUR_XML_LANGUE_INCONNUE,
             fncxml::TexteCode(RETOUR_XML_LANGUE_INCONNUE, l_iso));
        return 0;
    }
    for (char& c : l_iso)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Lib().langueIso = l_iso;
    Lib().langueCode = code ? code : "";
    Lib().donneesChargees = false;
    Fill(retour, 0, "");
    return 1;
}

int WrapperFNCXML::InitialisationXML(long, Retour_XML* retour) {
    SPY_DEBUG << "WrapperFNCXML::InitialisationXML : " << Lib().langueIso;
    if (!Lib().init) {
        Fill(retour, RETOUR_XML_NON_INITIALISE, TexteCodeRetour(RETOUR_XML_NON_INITIALISE));
        return 0;
    }
    if (Lib().langueIso.empty()) {
        Fill(retour, RETOUR_XML_AUCUNE_LANGUE, TexteCodeRetour(RETOUR_XML_AUCUNE_LANGUE));
        return 0;
    }
    // The projection labels stand for the language's data: they must be
    // there, in the language or in English (which a language without
    // dictionaries reads).
    std::string texte;
    if (!dictionnaires::Chercher(Lib().langueIso, "SPYXML", "1", texte) &&
        !dictionnaires::Chercher("GB", "SPYXML", "1", texte)) {
        SPY_DEBUG << "WrapperFNCXML::InitialisationXML : dictionnaires introuvables pour "
                  << Lib().langueIso;
        Fill(retour, RETOUR_XML_DONNEES_LANGUE,
             fncxml::TexteCode(RETOUR_XML_DONNEES_LANGUE, Lib().langueIso));
        return 0;
    }
    Lib().donneesChargees = true;
    Fill(retour, 0, "");
    return 1;
}

int WrapperFNCXML::Close() {
    SPY_DEBUG << "WrapperFNCXML::Close";
    Lib().init = false;
    Lib().donneesChargees = false;
    fncxml::OublierFeuilles();
    return 1;
}

int WrapperFNCXML::XPath_GetString(const char* fichier, const char* xpath, char* resultat,
                                   const int taille) {
    if (!fichier || !xpath || !resultat || taille <= 0)
        return 0;
    resultat[0] = '\0';
    Doc doc = ParseFile(fichier, "XPath_GetString");
    if (!doc)
        return 0;
    auto obj = Evaluate(doc.get(), xpath, "XPath_GetString");
    if (!obj)
        return 0;
    bool trouve;
    if (obj->type == XPATH_NODESET)
        trouve = obj->nodesetval && obj->nodesetval->nodeNr > 0;
    else if (obj->type == XPATH_STRING)
        trouve = obj->stringval && obj->stringval[0];
    else
        trouve = obj->type == XPATH_NUMBER || obj->type == XPATH_BOOLEAN;
    if (!trouve)
        return 0;
    xmlChar* valeur = xmlXPathCastToString(obj.get());
    std::string texte = Utf8VersSource(valeur ? reinterpret_cast<const char*>(valeur) : "");
    xmlFree(valeur);
    std::size_t n = std::min(texte.size(), static_cast<std::size_t>(taille - 1));
    std::memcpy(resultat, texte.data(), n);
    resultat[n] = '\0';
    return 1;
}

int WrapperFNCXML::XPath_GetInt(const char* fichier, const char* xpath, long* resultat) {
    if (!fichier || !xpath || !resultat)
        return 0;
    Doc doc = ParseFile(fichier, "XPath_GetInt");
    if (!doc)
        return 0;
    auto obj = Evaluate(doc.get(), xpath, "XPath_GetInt");
    if (!obj)
        return 0;
    if (obj->type == XPATH_NODESET && (!obj->nodesetval || obj->nodesetval->nodeNr == 0))
        return 0;
    double v = xmlXPathCastToNumber(obj.get());
    if (std::isnan(v) || v < -2147483648.0 || v > 2147483647.0)
        return 0;
    *resultat = static_cast<long>(v);
    return 1;
}

namespace {

// Language state required by the operations that translate.
bool Pret(const char* operation, Retour_XML* retour) {
    std::int32_t code = RETOUR_XML_OK;
    if (!Lib().init)
        code = RETOUR_XML_NON_INITIALISE;
    else if (Lib().langueIso.empty())
        code = RETOUR_XML_AUCUNE_LANGUE;
    if (code == RETOUR_XML_OK)
        return true;
    SPY_DEBUG << "WrapperFNCXML::" << operation << " : " << WrapperFNCXML::TexteCodeRetour(code);
    Fill(retour, code, WrapperFNCXML::TexteCodeRetour(code));
    return false;
}

void Echec(const char* operation, Retour_XML* retour, std::int32_t code, const std::string& texte) {
    SPY_DEBUG << "WrapperFNCXML::" << operation << " : echec " << code << " : " << texte;
    Fill(retour, code, texte.empty() ? WrapperFNCXML::TexteCodeRetour(code) : texte);
}

// Reads and translates a file into the library's language.
Doc LireTraduit(const char* fichier, const char* operation, Retour_XML* retour, bool sansBlancs) {
    if (!fichier || !*fichier) {
        Echec(operation, retour, RETOUR_XML_ARGUMENT_INVALIDE,
              fncxml::TexteEchec(fncxml::TEXTE_NOM_FICHIER_VIDE));
        return nullptr;
    }
    std::int32_t code = 0;
    std::string texte;
    Doc doc = fncxml::LireXml(fichier, operation, code, texte, nullptr, sansBlancs);
    if (!doc) {
        Fill(retour, code, texte);
        return nullptr;
    }
    if (!xmlDocGetRootElement(doc.get())) {
        Echec(operation, retour, RETOUR_XML_NON_XML,
              fncxml::TexteEchec(fncxml::TEXTE_SANS_ELEMENT));
        return nullptr;
    }
    fncxml::Traducteur traducteur(Lib().langueIso, operation);
    traducteur.TraduireDocument(doc.get());
    // A saved trace's name starts with its date: "YYYYMMDDhhmmss&VIN&vehicle.xml".
    const std::string nom = os::NamePart(fichier);
    if (nom.size() > 15 && nom[14] == '&' && nom.find_first_not_of("0123456789") == 14) {
        const std::string date = nom.substr(6, 2) + "/" + nom.substr(4, 2) + "/" +
                                 nom.substr(0, 4) + " " + nom.substr(8, 2) + ":" +
                                 nom.substr(10, 2);
        xmlNode* racine = xmlDocGetRootElement(doc.get());
        if (xmlNs* ns = xmlSearchNsByHref(doc.get(), racine,
                                          reinterpret_cast<const xmlChar*>(fncxml::kNsTraduction)))
            xmlNewNsProp(racine, ns, reinterpret_cast<const xmlChar*>("date"),
                         reinterpret_cast<const xmlChar*>(date.c_str()));
    }
    SPY_DEBUG << "WrapperFNCXML::" << operation << " : " << fichier << " traduit en "
              << Lib().langueIso << ", phrases absentes : " << traducteur.NbAbsentes();
    return doc;
}

long CompterElements(xmlNode* n) {
    long total = 0;
    for (; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            total += 1 + CompterElements(n->children);
    return total;
}

bool Ecrire(const char* operation, const char* sortie, const std::string& contenu,
            Retour_XML* retour) {
    if (os::ReplaceFileAtomically(sortie, contenu))
        return true;
    const unsigned long err = ::GetLastError();
    Echec(operation, retour, RETOUR_XML_ECRITURE_IMPOSSIBLE,
          fncxml::TexteCode(RETOUR_XML_ECRITURE_IMPOSSIBLE, sortie) + " (" +
              fncxml::TexteEchec(fncxml::TEXTE_ERREUR) + " " + std::to_string(err) + ")");
    return false;
}

} // namespace

int WrapperFNCXML::OuvertureTraductionXML(const char* fichier, InfosFichierXML* infos,
                                          Retour_XML* retour) {
    SPY_DEBUG << "WrapperFNCXML::OuvertureTraductionXML : " << (fichier ? fichier : "");
    xmlFreeDoc(m_document);
    m_document = nullptr;
    m_isoDocument.clear();
    if (!Pret("OuvertureTraductionXML", retour))
        return 0;
    // The document to project needs no blank text nodes between elements.
    Doc doc = LireTraduit(fichier, "OuvertureTraductionXML", retour, true);
    if (!doc)
        return 0;
    if (infos) {
        std::memset(infos, 0, sizeof *infos);
        const long long taille = os::FileSize(fichier);
        infos->TailleFichier = static_cast<std::int32_t>(std::min<long long>(taille, INT32_MAX));
        infos->NbElements = static_cast<std::int32_t>(
            std::min<long>(CompterElements(xmlDocGetRootElement(doc.get())), INT32_MAX));
        auto obj = Evaluate(doc.get(), "number(/*/XML_InfosGenerales/typeFichier)",
                            "OuvertureTraductionXML");
        if (obj && !std::isnan(obj->floatval))
            infos->TypeFichier = static_cast<std::int32_t>(obj->floatval);
        std::snprintf(infos->Encodage, sizeof infos->Encodage, "%s",
                      doc->encoding ? reinterpret_cast<const char*>(doc->encoding) : "UTF-8");
    }
    m_document = doc.release();
    m_isoDocument = Lib().langueIso;
    Fill(retour, RETOUR_XML_OK, "");
    return 1;
}

int WrapperFNCXML::ProjectionXML(const char* sortie, const long format, const long mode,
                                 Retour_XML* retour) {
    SPY_DEBUG << "WrapperFNCXML::ProjectionXML : " << (sortie ? sortie : "") << " format " << format
              << " mode " << mode;
    const char* op = "ProjectionXML";
    if (!sortie || !*sortie) {
        Echec(op, retour, RETOUR_XML_ARGUMENT_INVALIDE,
              fncxml::TexteEchec(fncxml::TEXTE_NOM_SORTIE_VIDE));
        return 0;
    }
    if (!m_document) {
        Echec(op, retour, RETOUR_XML_AUCUN_DOCUMENT, "");
        return 0;
    }
    if (format != FORMAT_XML_HTML && format != FORMAT_XML_TEXTE) {
        Echec(op, retour, RETOUR_XML_FORMAT_INCONNU,
              fncxml::TexteCode(RETOUR_XML_FORMAT_INCONNU, std::to_string(format)));
        return 0;
    }
    if (mode != MODE_XML_EXPERT && mode != MODE_XML_CLIENT) {
        Echec(op, retour, RETOUR_XML_MODE_INCONNU,
              fncxml::TexteCode(RETOUR_XML_MODE_INCONNU, std::to_string(mode)));
        return 0;
    }
    long type = 0;
    auto obj = Evaluate(m_document, "number(/*/XML_InfosGenerales/typeFichier)", op);
    if (obj && !std::isnan(obj->floatval) && obj->floatval > -1e9 && obj->floatval < 1e9)
        type = static_cast<long>(obj->floatval);
    const char* nom = NomFeuilleStyle(type, format, mode);
    if (!nom) {
        Echec(op, retour, RETOUR_XML_TYPE_INCONNU,
              fncxml::TexteCode(RETOUR_XML_TYPE_INCONNU, std::to_string(type)));
        return 0;
    }
    const std::string feuille = TrouverFichier(nom);
    if (feuille.empty()) {
        Echec(op, retour, RETOUR_XML_FEUILLE_ABSENTE,
              fncxml::TexteCode(RETOUR_XML_FEUILLE_ABSENTE, nom));
        return 0;
    }
    const MiradoLangue langue = MiradoLangue::Trouver(m_isoDocument);
    const fncxml::Parametre params[] = {
        {"mode", std::to_string(mode)},
        {"lang", m_isoDocument},
        {"sens", langue.IsDroiteAGauche() ? "rtl" : "ltr"},
    };
    fncxml::Traducteur traducteur(m_isoDocument, op);
    std::string resultat;
    std::int32_t code = 0;
    std::string texte;
    if (!fncxml::Appliquer(feuille, traducteur, m_document, params, 3, resultat, code, texte)) {
        Echec(op, retour, code, texte);
        return 0;
    }
    if (format == FORMAT_XML_TEXTE)
        resultat = fncxml::CouperLignes(resultat, 80);
    if (!Ecrire(op, sortie, resultat, retour))
        return 0;
    Fill(retour, RETOUR_XML_OK, "");
    return 1;
}

int WrapperFNCXML::ParseAndTranslate(const char* entree, const char* sortie, Retour_XML* retour) {
    SPY_DEBUG << "WrapperFNCXML::ParseAndTranslate : " << (entree ? entree : "") << " -> "
              << (sortie ? sortie : "");
    const char* op = "ParseAndTranslate";
    if (!sortie || !*sortie) {
        Echec(op, retour, RETOUR_XML_ARGUMENT_INVALIDE,
              fncxml::TexteEchec(fncxml::TEXTE_NOM_SORTIE_VIDE));
        return 0;
    }
    if (!Pret(op, retour))
        return 0;
    Doc doc = LireTraduit(entree, op, retour, false); // the file keeps its layout
    if (!doc)
        return 0;
    xmlChar* octets = nullptr;
    int longueur = 0;
    xmlDocDumpMemoryEnc(doc.get(), &octets, &longueur, "UTF-8");
    if (!octets) {
        Echec(op, retour, RETOUR_XML_ECRITURE_IMPOSSIBLE,
              fncxml::TexteEchec(fncxml::TEXTE_DOCUMENT_NON_ECRIT));
        return 0;
    }
    const std::string contenu(reinterpret_cast<const char*>(octets),
                              static_cast<std::size_t>(longueur));
    xmlFree(octets);
    if (!Ecrire(op, sortie, contenu, retour))
        return 0;
    Fill(retour, RETOUR_XML_OK, "");
    return 1;
}

const char* WrapperFNCXML::NomFeuilleStyle(long typeFichier, long format, long mode) {
    struct Feuille {
        long type, format, mode; // mode 0: any
        const char* nom;
    };
    static constexpr Feuille k_feuilles[] = {
        {TYPE_XML_TRACE, FORMAT_XML_HTML, MODE_XML_EXPERT, "trace_html_expert.xsl"},
        {TYPE_XML_TRACE, FORMAT_XML_HTML, MODE_XML_CLIENT, "trace_html_client.xsl"},
        {TYPE_XML_TRACE, FORMAT_XML_TEXTE, 0, "trace_txt.xsl"},
        {TYPE_XML_CRPVN, FORMAT_XML_HTML, 0, "crpvn_html.xsl"},
        {TYPE_XML_CRPVN, FORMAT_XML_TEXTE, 0, "crpvn_txt.xsl"},
        {TYPE_XML_CRBATT, FORMAT_XML_HTML, 0, "crbatt_html.xsl"},
        {TYPE_XML_CRBATT, FORMAT_XML_TEXTE, 0, "crbatt_txt.xsl"},
        {TYPE_XML_HISTORIQUE, FORMAT_XML_HTML, 0, "historique_html.xsl"},
        {TYPE_XML_HISTORIQUE, FORMAT_XML_TEXTE, 0, "historique_txt.xsl"},
    };
    for (const Feuille& f : k_feuilles)
        if (f.type == typeFichier && f.format == format && (f.mode == 0 || f.mode == mode))
            return f.nom;
    return nullptr;
}

namespace {

// Phrase of a known return code, with the text a missing dictionary leaves.
struct TexteRetour {
    std::int32_t code;
    const char* secours;
};
const TexteRetour kTextesRetour[] = {
    {RETOUR_XML_LANGUE_INCONNUE, "unknown language"},
    {RETOUR_XML_NON_INITIALISE, "library not initialised"},
    {RETOUR_XML_AUCUNE_LANGUE, "no language set"},
    {RETOUR_XML_NON_DISPONIBLE, "operation not available"},
    {RETOUR_XML_ARGUMENT_INVALIDE, "invalid argument"},
    {RETOUR_XML_FICHIER_ABSENT, "file not found"},
    {RETOUR_XML_FICHIER_ILLISIBLE, "file cannot be read"},
    {RETOUR_XML_NON_XML, "the file is not well-formed XML"},
    {RETOUR_XML_ENTITES_REFUSEES, "entity declarations refused"},
    {RETOUR_XML_DTD_REFUSEE, "external DTD refused"},
    {RETOUR_XML_LIMITE_DEPASSEE, "document too deep or too large"},
    {RETOUR_XML_AUCUN_DOCUMENT, "no document open"},
    {RETOUR_XML_TYPE_INCONNU, "file type without a style sheet"},
    {RETOUR_XML_FORMAT_INCONNU, "unknown output format"},
    {RETOUR_XML_MODE_INCONNU, "unknown presentation mode"},
    {RETOUR_XML_FEUILLE_ABSENTE, "style sheet not found"},
    {RETOUR_XML_FEUILLE_INVALIDE, "invalid style sheet"},
    {RETOUR_XML_TRANSFORMATION, "the transformation failed"},
    {RETOUR_XML_ACCES_REFUSE, "access to a file or to the network refused"},
    {RETOUR_XML_ECRITURE_IMPOSSIBLE, "the output file cannot be written"},
    {RETOUR_XML_CHEMIN_ABSENT, "no node at the given path"},
    {RETOUR_XML_DONNEES_LANGUE, "the dictionaries of the language cannot be found"},
};

// The language the failure texts speak.
std::string IsoEchecs() {
    return Lib().langueIso.empty() ? SM_GlobalExternalData::gObj()->GetIsoDictionnaires()
                                   : Lib().langueIso;
}

// Phrase numero of SPYXML in the working language, else in English, else
// p_secours (the dictionaries are missing).
std::string Phrase(int p_numero, const char* p_secours) {
    std::string texte;
    const std::string cle = std::to_string(p_numero);
    if (dictionnaires::Chercher(IsoEchecs(), "SPYXML", cle, texte) ||
        dictionnaires::Chercher("GB", "SPYXML", cle, texte))
        return texte;
    SPY_DEBUG << "WrapperFNCXML : phrase absente SPYXML " << p_numero << " langue " << IsoEchecs();
    return p_secours ? p_secours : dictionnaires::Absente("SPYXML", cle);
}

} // namespace

std::string WrapperFNCXML::TexteCodeRetour(std::int32_t code) {
    if (code == RETOUR_XML_OK)
        return "";
    for (const TexteRetour& t : kTextesRetour)
        if (t.code == code)
            return Phrase(250 + code, t.secours);
    return Phrase(fncxml::TEXTE_ERREUR_INCONNUE, "unknown error");
}

namespace fncxml {

std::string TexteEchec(int numero) {
    return Phrase(numero, nullptr);
}

std::string AvecDetail(const std::string& p_texte, const std::string& p_detail) {
    // French sets a blank before the colon.
    return p_texte + (IsoEchecs() == "FR" ? " : " : ": ") + p_detail;
}

std::string TexteCode(std::int32_t code, const std::string& p_detail) {
    return AvecDetail(WrapperFNCXML::TexteCodeRetour(code), p_detail);
}

} // namespace fncxml
