#include "fncxml/WrapperFNCXML.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include "debug/DebugStream.h"
#include "os/Files.h"

namespace {

void Fill(Retour_XML* retour, int code, const std::string& texte) {
    if (!retour)
        return;
    retour->codeErreur = code;
    std::snprintf(retour->TexteCorrespondant, sizeof retour->TexteCorrespondant, "%s",
                  texte.c_str());
}

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct CtxtFree {
    void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};
struct XPathCtxtFree {
    void operator()(xmlXPathContext* c) const { xmlXPathFreeContext(c); }
};
struct XPathObjFree {
    void operator()(xmlXPathObject* o) const { xmlXPathFreeObject(o); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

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

// Reads an XML file: no network, no DTD loading, entities left as they are,
// parser messages into the debug stream instead of stderr.
static Doc ParseFile(const char* fichier, const char* operation) {
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        return nullptr;
    Doc doc(xmlCtxtReadFile(ctxt.get(), fichier, nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) {
        const xmlError* err = xmlCtxtGetLastError(ctxt.get());
        SPY_DEBUG << "WrapperFNCXML::" << operation << " : fichier illisible " << fichier << " : "
                  << (err && err->message ? err->message : "?");
        return doc;
    }
    // Entities are never expanded: a document that declares some is refused
    // (the library's own files never do).
    xmlDtd* dtd = doc->intSubset;
    if (dtd && (dtd->entities || dtd->pentities)) {
        SPY_DEBUG << "WrapperFNCXML::" << operation << " : declarations d'entites refusees "
                  << fichier;
        doc.reset();
    }
    return doc;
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
    for (const std::string& base : {dir, std::string(SPYORVEX_INSTALL_DATA_DIR) + "/XML/",
                                    std::string(SPYORVEX_SOURCE_DATA_DIR) + "/XML/"}) {
        if (os::FileExists(base + nom))
            return base + nom;
    }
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
        Fill(retour, RETOUR_XML_LANGUE_INCONNUE, "langue inconnue : " + l_iso);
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
    Lib().donneesChargees = true;
    Fill(retour, 0, "");
    return 1;
}

int WrapperFNCXML::Close() {
    SPY_DEBUG << "WrapperFNCXML::Close";
    Lib().init = false;
    Lib().donneesChargees = false;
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

// Projection, translation and field modification are not built yet: they
// report RETOUR_XML_NON_DISPONIBLE.
int WrapperFNCXML::OuvertureTraductionXML(const char* fichier, InfosFichierXML*,
                                          Retour_XML* retour) {
    SPY_DEBUG << "WrapperFNCXML::OuvertureTraductionXML : pas encore disponible "
              << (fichier ? fichier : "");
    Fill(retour, RETOUR_XML_NON_DISPONIBLE, TexteCodeRetour(RETOUR_XML_NON_DISPONIBLE));
    return 0;
}

int WrapperFNCXML::ProjectionXML(const char* sortie, const long format, const long,
                                 Retour_XML* retour) {
    SPY_DEBUG << "WrapperFNCXML::ProjectionXML : pas encore disponible " << (sortie ? sortie : "")
              << " format " << format;
    Fill(retour, RETOUR_XML_NON_DISPONIBLE, TexteCodeRetour(RETOUR_XML_NON_DISPONIBLE));
    return 0;
}

int WrapperFNCXML::ParseAndTranslate(const char* entree, const char*, Retour_XML* retour) {
    SPY_DEBUG << "WrapperFNCXML::ParseAndTranslate : pas encore disponible "
              << (entree ? entree : "");
    Fill(retour, RETOUR_XML_NON_DISPONIBLE, TexteCodeRetour(RETOUR_XML_NON_DISPONIBLE));
    return 0;
}

int WrapperFNCXML::FileModifications(const char* fichier, const char*, const long nombre,
                                     const ModifChampsXML*, Retour_XML* retour) {
    SPY_DEBUG << "WrapperFNCXML::FileModifications : pas encore disponible "
              << (fichier ? fichier : "") << " " << nombre;
    Fill(retour, RETOUR_XML_NON_DISPONIBLE, TexteCodeRetour(RETOUR_XML_NON_DISPONIBLE));
    return 0;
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
    };
    for (const Feuille& f : k_feuilles)
        if (f.type == typeFichier && f.format == format && (f.mode == 0 || f.mode == mode))
            return f.nom;
    return nullptr;
}

const char* WrapperFNCXML::TexteCodeRetour(std::int32_t code) {
    switch (code) {
    case RETOUR_XML_OK:
        return "";
    case RETOUR_XML_LANGUE_INCONNUE:
        return "langue inconnue";
    case RETOUR_XML_NON_INITIALISE:
        return "bibliotheque non initialisee";
    case RETOUR_XML_AUCUNE_LANGUE:
        return "aucune langue definie";
    case RETOUR_XML_NON_DISPONIBLE:
        return "operation non disponible";
    case RETOUR_XML_ARGUMENT_INVALIDE:
        return "argument invalide";
    case RETOUR_XML_FICHIER_ABSENT:
        return "fichier absent";
    case RETOUR_XML_FICHIER_ILLISIBLE:
        return "fichier illisible";
    case RETOUR_XML_NON_XML:
        return "le fichier n'est pas du XML bien forme";
    case RETOUR_XML_ENTITES_REFUSEES:
        return "declarations d'entites refusees";
    case RETOUR_XML_DTD_REFUSEE:
        return "DTD externe refusee";
    case RETOUR_XML_LIMITE_DEPASSEE:
        return "document trop profond ou trop grand";
    case RETOUR_XML_AUCUN_DOCUMENT:
        return "aucun document ouvert";
    case RETOUR_XML_TYPE_INCONNU:
        return "type de fichier sans feuille de style";
    case RETOUR_XML_FORMAT_INCONNU:
        return "format de sortie inconnu";
    case RETOUR_XML_MODE_INCONNU:
        return "mode de presentation inconnu";
    case RETOUR_XML_FEUILLE_ABSENTE:
        return "feuille de style absente";
    case RETOUR_XML_FEUILLE_INVALIDE:
        return "feuille de style invalide";
    case RETOUR_XML_TRANSFORMATION:
        return "echec de la transformation";
    case RETOUR_XML_ACCES_REFUSE:
        return "acces a un fichier ou au reseau refuse";
    case RETOUR_XML_ECRITURE_IMPOSSIBLE:
        return "ecriture du fichier de sortie impossible";
    case RETOUR_XML_CHEMIN_ABSENT:
        return "aucun noeud au chemin donne";
    case RETOUR_XML_DONNEES_LANGUE:
        return "dictionnaires de la langue introuvables";
    default:
        return "erreur inconnue";
    }
}
