// Style sheets: safe loading, compiled-sheet cache, transformation under
// security preferences that refuse every file and network access.
#include "fncxml/Projection.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include <libexslt/exslt.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "debug/DebugStream.h"
#include "os/DonneesLivrees.h"
#include "os/Files.h"
#include "os/Utf8.h"

namespace fncxml {

namespace {

// What one compilation or transformation gathers; the library runs on one
// thread, so one of them is current at a time.
struct Operation {
    Traducteur* traducteur = nullptr;
    std::string repertoire;            // directory of the sheet being compiled
    std::vector<std::string> fichiers; // every sheet file read
    bool refus = false;                // a file or network access was refused
    std::string refusCible;
    std::string messages;
};
Operation* g_operation = nullptr;

void Collecter(void*, const char* format, ...) {
    if (!g_operation || g_operation->messages.size() > 4096)
        return;
    char buf[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    g_operation->messages += buf;
}

int Refuser(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* cible) {
    if (g_operation) {
        g_operation->refus = true;
        g_operation->refusCible = cible ? cible : "";
    }
    SPY_DEBUG << "WrapperFNCXML::ProjectionXML : acces refuse a la feuille de style : "
              << (cible ? cible : "");
    return 0;
}

long long DateFichier(const std::string& chemin) {
    os::FileStatus st;
    if (!os::Files().Stat(chemin, st))
        return -1;
    return st.modifiedNs;
}

// Included sheets: only plain names beside the including sheet; each is
// looked up as any data file (the base directory's XML folder first), read
// as safely as the documents, and its labels translated.
xmlDocPtr Charger(const xmlChar* uri, xmlDictPtr dict, int, void*, xsltLoadType type) {
    const std::string chemin = uri ? reinterpret_cast<const char*>(uri) : "";
    if (type != XSLT_LOAD_STYLESHEET || !g_operation) {
        if (g_operation) {
            g_operation->refus = true;
            g_operation->refusCible = chemin;
        }
        SPY_DEBUG << "WrapperFNCXML : lecture refusee " << chemin;
        return nullptr;
    }
    const std::string dir = os::DirectoryPart(chemin);
    const std::string nom = os::NamePart(chemin);
    std::string trouve;
    if (dir == g_operation->repertoire && !nom.empty()) {
        std::vector<std::string> bases = {g_operation->repertoire};
        for (const std::string& d : os::RepertoiresDonnees())
            bases.push_back(d + "XML/");
        for (const std::string& base : bases) {
            if (os::FileExists(base + nom)) {
                trouve = base + nom;
                break;
            }
        }
    }
    if (trouve.empty()) {
        g_operation->refus = true;
        g_operation->refusCible = chemin;
        SPY_DEBUG << "WrapperFNCXML : feuille incluse refusee ou absente " << chemin;
        return nullptr;
    }
    std::int32_t code = 0;
    std::string texte;
    Doc doc = LireXml(trouve, "ProjectionXML", code, texte, dict);
    if (!doc) {
        g_operation->messages += texte + "\n";
        return nullptr;
    }
    g_operation->fichiers.push_back(trouve);
    g_operation->traducteur->TraduireFeuille(doc.get());
    return doc.release();
}

void Initialiser() {
    static bool fait = false;
    if (fait)
        return;
    fait = true;
    exsltRegisterAll();
    xsltSetLoaderFunc(Charger);
    xsltSetGenericErrorFunc(nullptr, Collecter);
}

struct Compilee {
    xsltStylesheetPtr feuille = nullptr;
    std::vector<std::pair<std::string, long long>> fichiers; // with their dates
};

// Never destroyed: a library object that lives until the process exits may
// close the library after the other statics are gone.
std::map<std::string, Compilee>& Cache() {
    static auto* cache = new std::map<std::string, Compilee>;
    return *cache;
}

bool AJour(const Compilee& c) {
    for (const auto& [f, date] : c.fichiers)
        if (DateFichier(f) != date)
            return false;
    return true;
}

std::string Messages(const Operation& op) {
    std::string m = op.messages;
    for (char& c : m)
        if (c == '\n' || c == '\r')
            c = ' ';
    while (!m.empty() && m.back() == ' ')
        m.pop_back();
    return m;
}

// The failure of an operation on the sheet chemin: refused access when the
// security hooks refused it, defaut otherwise; its text with the reasons.
void Echec(const Operation& op, const std::string& chemin, std::int32_t defaut, std::int32_t& code,
           std::string& texte) {
    code = op.refus ? RETOUR_XML_ACCES_REFUSE : defaut;
    texte = TexteCode(code, os::NamePart(chemin));
    if (op.refus)
        texte += " (" + op.refusCible + ")";
    const std::string m = Messages(op);
    if (!m.empty())
        texte += " : " + m;
}

xsltStylesheetPtr Compiler(const std::string& chemin, Traducteur& traducteur, std::int32_t& code,
                           std::string& texte) {
    const std::string cle = chemin + '\x1f' + traducteur.Iso();
    auto& cache = Cache();
    auto it = cache.find(cle);
    if (it != cache.end()) {
        if (AJour(it->second))
            return it->second.feuille;
        xsltFreeStylesheet(it->second.feuille);
        cache.erase(it);
    }
    Operation op;
    op.traducteur = &traducteur;
    op.repertoire = os::DirectoryPart(chemin);
    Operation* avant = g_operation;
    g_operation = &op;
    Doc doc = LireXml(chemin, "ProjectionXML", code, texte);
    xsltStylesheetPtr feuille = nullptr;
    if (doc) {
        traducteur.TraduireFeuille(doc.get());
        op.fichiers.push_back(chemin);
        feuille = xsltParseStylesheetDoc(doc.get());
        if (feuille)
            doc.release(); // now the sheet's
        if (feuille && feuille->errors > 0) {
            xsltFreeStylesheet(feuille);
            feuille = nullptr;
        }
        if (!feuille)
            Echec(op, chemin, RETOUR_XML_FEUILLE_INVALIDE, code, texte);
    } else if (code == RETOUR_XML_FICHIER_ABSENT) {
        code = RETOUR_XML_FEUILLE_ABSENTE;
    } else {
        code = RETOUR_XML_FEUILLE_INVALIDE;
        texte = TexteCode(code, texte);
    }
    g_operation = avant;
    if (!feuille) {
        SPY_DEBUG << "WrapperFNCXML::ProjectionXML : " << texte;
        return nullptr;
    }
    Compilee c;
    c.feuille = feuille;
    for (const std::string& f : op.fichiers)
        c.fichiers.emplace_back(f, DateFichier(f));
    cache.emplace(cle, std::move(c));
    return feuille;
}

struct SecFree {
    void operator()(xsltSecurityPrefs* s) const { xsltFreeSecurityPrefs(s); }
};
struct TransformFree {
    void operator()(xsltTransformContext* c) const { xsltFreeTransformContext(c); }
};

} // namespace

void OublierFeuilles() {
    for (auto& [cle, c] : Cache())
        xsltFreeStylesheet(c.feuille);
    Cache().clear();
}

bool Appliquer(const std::string& chemin, Traducteur& traducteur, xmlDoc* doc,
               const Parametre* parametres, int nbParametres, std::string& sortie,
               std::int32_t& code, std::string& texte) {
    Initialiser();
    xsltStylesheetPtr feuille = Compiler(chemin, traducteur, code, texte);
    if (!feuille)
        return false;

    // Values become XPath string literals; a value holding both quote kinds
    // is refused rather than spliced into an expression.
    std::vector<std::string> valeurs;
    std::vector<const char*> params;
    for (int i = 0; i < nbParametres; ++i) {
        const std::string& v = parametres[i].valeur;
        const char q = v.find('\'') == std::string::npos ? '\'' : '"';
        if (v.find(q) != std::string::npos) {
            code = RETOUR_XML_ARGUMENT_INVALIDE;
            texte = std::string("parametre invalide : ") + parametres[i].nom;
            return false;
        }
        valeurs.push_back(std::string(1, q) + v + q);
    }
    for (int i = 0; i < nbParametres; ++i) {
        params.push_back(parametres[i].nom);
        params.push_back(valeurs[static_cast<std::size_t>(i)].c_str());
    }
    params.push_back(nullptr);

    std::unique_ptr<xsltSecurityPrefs, SecFree> sec(xsltNewSecurityPrefs());
    std::unique_ptr<xsltTransformContext, TransformFree> ctxt(
        xsltNewTransformContext(feuille, doc));
    if (!sec || !ctxt) {
        code = RETOUR_XML_TRANSFORMATION;
        texte = TexteEchec(TEXTE_MEMOIRE);
        return false;
    }
    for (xsltSecurityOption o :
         {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
          XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(sec.get(), o, Refuser);
    xsltSetCtxtSecurityPrefs(sec.get(), ctxt.get());

    Operation op;
    op.traducteur = &traducteur;
    Operation* avant = g_operation;
    g_operation = &op;
    Doc resultat(
        xsltApplyStylesheetUser(feuille, doc, params.data(), nullptr, nullptr, ctxt.get()));
    // A refused access may leave the transformation running (libxslt only
    // skips the write): it fails all the same.
    const bool echec = !resultat || op.refus || ctxt->state == XSLT_STATE_ERROR ||
                       ctxt->state == XSLT_STATE_STOPPED;
    g_operation = avant;
    if (echec) {
        Echec(op, chemin, RETOUR_XML_TRANSFORMATION, code, texte);
        SPY_DEBUG << "WrapperFNCXML::ProjectionXML : " << texte;
        return false;
    }
    xmlChar* octets = nullptr;
    int longueur = 0;
    if (xsltSaveResultToString(&octets, &longueur, resultat.get(), feuille) != 0) {
        code = RETOUR_XML_TRANSFORMATION;
        texte = TexteEchec(TEXTE_RESULTAT_NON_ECRIT);
        return false;
    }
    resultat.reset(); // the result tree goes before its text is copied
    sortie.assign(reinterpret_cast<const char*>(octets ? octets : BAD_CAST ""),
                  static_cast<std::size_t>(octets ? longueur : 0));
    xmlFree(octets);
    code = RETOUR_XML_OK;
    texte.clear();
    return true;
}

std::string CouperLignes(const std::string& texte, std::size_t colonnes) {
    // Width in characters: UTF-8 continuation bytes do not count.
    auto largeur = [](const std::string& s, std::size_t debut, std::size_t fin) {
        std::size_t n = 0;
        for (std::size_t i = debut; i < fin; ++i)
            n += !os::SuiteUtf8(s[i]);
        return n;
    };
    std::string out;
    out.reserve(texte.size() + texte.size() / 16);
    std::size_t pos = 0;
    while (pos < texte.size()) {
        std::size_t fin = texte.find('\n', pos);
        if (fin == std::string::npos)
            fin = texte.size();
        std::size_t finLigne = fin;
        if (finLigne > pos && texte[finLigne - 1] == '\r')
            --finLigne;
        while (finLigne > pos && texte[finLigne - 1] == ' ')
            --finLigne;
        const std::string_view ligne(texte.data() + pos, finLigne - pos);
        // Hanging indent: under the value of "label : value", else two more
        // blanks than the line's own indent.
        std::size_t retrait = 0;
        while (retrait < ligne.size() && ligne[retrait] == ' ')
            ++retrait;
        const std::size_t deuxPoints = ligne.find(" : ");
        std::size_t suite = retrait + 2;
        if (deuxPoints != std::string::npos &&
            largeur(texte, pos, pos + deuxPoints + 3) <= colonnes / 2)
            suite = largeur(texte, pos, pos + deuxPoints + 3);
        if (suite > colonnes / 2)
            suite = colonnes / 2;
        // Each piece is the rest of the line from `debut`, after `blancs`
        // blanks of indent; every character is looked at a bounded number of
        // times, so a very long line costs no more than its length.
        std::size_t debut = 0;
        std::size_t blancs = 0;
        bool premiere = true;
        for (;;) {
            // Byte index of the first character past the limit.
            std::size_t coupe = debut, n = blancs;
            while (coupe < ligne.size() && n < colonnes) {
                ++coupe;
                while (coupe < ligne.size() && os::SuiteUtf8(ligne[coupe]))
                    ++coupe;
                ++n;
            }
            if (coupe >= ligne.size())
                break; // the rest fits
            // The last blank at or before the limit, past the piece's indent.
            const std::size_t minimum = premiere ? retrait : debut;
            std::size_t blanc = coupe;
            while (blanc > minimum && ligne[blanc] != ' ')
                --blanc;
            std::size_t reprise;
            if (blanc > minimum) {
                reprise = blanc + 1;
                coupe = blanc;
            } else {
                reprise = coupe; // a word longer than the line: cut inside it
            }
            std::size_t finTete = coupe;
            while (finTete > debut && ligne[finTete - 1] == ' ')
                --finTete;
            if (finTete > debut) {
                out.append(blancs, ' ');
                out.append(ligne.substr(debut, finTete - debut));
            }
            out.push_back('\n');
            while (reprise < ligne.size() && ligne[reprise] == ' ')
                ++reprise;
            debut = reprise;
            blancs = suite;
            premiere = false;
        }
        out.append(blancs, ' ');
        out.append(ligne.substr(debut));
        out.push_back('\n');
        pos = fin + 1;
    }
    return out;
}

} // namespace fncxml
