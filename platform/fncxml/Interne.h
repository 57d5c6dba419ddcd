#pragma once

// Pieces of the XML function library shared by its source files; not part of
// its interface.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <libxml/tree.h>

#include "fncxml/WrapperFNCXML.h"

namespace fncxml {

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// Namespace of the translations the library adds to a document: the text of
// a phrase (attribute texte on the phrase element), of an encoded element
// text (texte) and of an encoded attribute value (same name as the attribute).
constexpr const char* kNsTraduction = "urn:spyorvex:traduction";
constexpr const char* kPrefixeTraduction = "tr";

// Biggest file the library parses; past it the file is refused unread.
constexpr long long kTailleMaxFichier = 256LL * 1024 * 1024;

// Parses an XML file safely: no network, no DTD loading, no entity
// expansion, no XInclude, libxml2's default size and depth limits. A
// document that declares entities or names an external DTD is refused.
// On failure returns null and sets code (E_CODE_RETOUR_XML) and a readable
// text; the operation name goes into the debug stream line. sansBlancs drops
// the text nodes made only of blanks between elements (line ends of the
// trace writer), which nothing reads and which hold half the nodes.
Doc LireXml(const std::string& fichier, const char* operation, std::int32_t& code,
            std::string& texte, xmlDict* dict = nullptr, bool sansBlancs = false);

// Checks an already parsed document the same way (entities, external DTD).
bool DocumentSur(xmlDoc* doc, std::int32_t& code, std::string& texte);

// Failure texts: phrases of SPYXML in the library's working language (the
// session's until one is set), Windows-1252 like every text in memory. The
// texts of the return codes are phrases 250 + code.
enum E_TEXTE_ECHEC : int {
    TEXTE_ERREUR_INCONNUE = 279,
    TEXTE_MEMOIRE = 280,
    TEXTE_FICHIER_TROP_GRAND = 281,
    TEXTE_OCTETS = 282,
    TEXTE_LIGNE = 283,
    TEXTE_NOM_FICHIER_VIDE = 284,
    TEXTE_NOM_SORTIE_VIDE = 285,
    TEXTE_CHEMIN_VIDE = 286,
    TEXTE_SANS_ELEMENT = 287,
    TEXTE_NE_SE_RELIT_PAS = 288,
    TEXTE_CARACTERE_INTERDIT = 289,
    TEXTE_ENCODAGE = 290,
    TEXTE_ERREUR = 291,
    TEXTE_DOCUMENT_NON_ECRIT = 292,
    TEXTE_RESULTAT_NON_ECRIT = 293,
};
std::string TexteEchec(int numero);
// p_texte followed by a detail (a path, a value), punctuated as the working
// language does it.
std::string AvecDetail(const std::string& p_texte, const std::string& p_detail);
// The text of a return code followed by a detail.
std::string TexteCode(std::int32_t code, const std::string& p_detail);

// Windows-1252 text (the dictionaries' code page) in UTF-8.
std::string Cp1252VersUtf8(const std::string& texte);

// Translates phrase references into one language. Keeps the texts it looked
// up, and logs each missing phrase once.
class Traducteur {
public:
    Traducteur(std::string iso, const char* operation);

    // UTF-8 text of phrase `cle` of dictionary `dico`; the dictionaries'
    // placeholder ("[DICO:cle]") when neither the language nor English has it.
    const std::string& Phrase(const std::string& dico, const std::string& cle);
    // Phrase `code` of the numbered dictionary `numdico` of the family `type`
    // (ZENTA: 1 VELZEN, 2 THESAU, 3 DIAG; VELMORE: 1 VELTD, 2 VELTS, 3 VELTA).
    std::string PhraseNumerotee(const std::string& type, const std::string& numdico,
                                const std::string& code);
    // True when a text is an encoded phrase ("@P12-VELZEN", "@Ttext", "@\",
    // or the same with '$').
    static bool EstEncode(const std::string& texte);
    // The text of an encoded phrase: "@P" tokens looked up, "@T" texts as
    // they stand, "@\" empty, "@*value" into the first '*' placeholder (after
    // a blank when there is none left).
    std::string Interpreter(const std::string& texte);
    // Puts a value into the first '*' placeholder of a text; a value left
    // over follows after a blank. `depuis` carries, from one value to the
    // next, where the search starts (no '*' stands before it), so filling
    // many values costs the text's length once; start it at 0.
    static void Remplir(std::string& texte, const std::string& valeur, std::size_t& depuis);

    // Adds the translation of every phrase, encoded text and encoded
    // attribute value of the document beside it (namespace kNsTraduction).
    void TraduireDocument(xmlDoc* doc);
    // Replaces every "@P<number>-<DICTIONARY>" standing in a text node of a
    // style sheet by its phrase (the sheets' own labels).
    void TraduireFeuille(xmlDoc* doc);

    const std::string& Iso() const { return m_iso; }
    int NbAbsentes() const { return m_nbAbsentes; }

private:
    void TraduireElement(xmlNode* element, xmlNs* ns);
    std::string TextePhrase(xmlNode* phrase);

    std::string m_iso;
    const char* m_operation;
    std::map<std::string, std::string> m_cache;
    int m_nbAbsentes = 0;
};

// Direct text of an element (its text and CDATA children), surrounding
// line ends and blanks removed.
std::string TextePropre(xmlNode* element);

// Cuts the lines of a text export to at most `colonnes` characters at blanks;
// a continued line is indented under the value of a "label : value" line.
std::string CouperLignes(const std::string& texte, std::size_t colonnes);

// Compiled style sheets are kept per file and language until a file changes
// or the library closes; this lets them go.
void OublierFeuilles();

} // namespace fncxml
