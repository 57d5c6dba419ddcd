#pragma once

#include <string>
#include <string_view>

struct _xmlDoc;

// Records exchanged with the XML function library. Callers zero them first.
struct Retour_XML {
    std::int32_t codeErreur;
    char TexteCorrespondant[256];
};
static_assert(sizeof(Retour_XML) == 260);

// Filled by OuvertureTraductionXML with information on the opened file.
struct InfosFichierXML {
    std::int32_t TailleFichier; // bytes
    std::int32_t NbElements;
    std::int32_t TypeFichier; // the typeFichier of the header, 0 when absent
    char Encodage[32];
};
static_assert(sizeof(InfosFichierXML) == 44);

// Codes of Retour_XML::codeErreur. Every failure carries one of them and a
// readable text; 0 is success.
enum E_CODE_RETOUR_XML : std::int32_t {
    RETOUR_XML_OK = 0,
    RETOUR_XML_LANGUE_INCONNUE = 1,      // SetLanguage: not a two-letter ISO code
    RETOUR_XML_NON_INITIALISE = 2,       // Init was not called (or Close was)
    RETOUR_XML_AUCUNE_LANGUE = 3,        // no language set
    RETOUR_XML_NON_DISPONIBLE = 10,      // the operation is not built yet
    RETOUR_XML_ARGUMENT_INVALIDE = 11,   // null or empty argument, bad count
    RETOUR_XML_FICHIER_ABSENT = 12,      // the input file does not exist
    RETOUR_XML_FICHIER_ILLISIBLE = 13,   // the input file cannot be read
    RETOUR_XML_NON_XML = 14,             // the input is not well-formed XML
    RETOUR_XML_ENTITES_REFUSEES = 15,    // the document declares entities
    RETOUR_XML_DTD_REFUSEE = 16,         // the document names an external DTD
    RETOUR_XML_LIMITE_DEPASSEE = 17,     // deeper, larger or longer than allowed
    RETOUR_XML_AUCUN_DOCUMENT = 18,      // ProjectionXML before a successful opening
    RETOUR_XML_TYPE_INCONNU = 19,        // no style sheet for the document's typeFichier
    RETOUR_XML_FORMAT_INCONNU = 20,      // format other than 11 or 15
    RETOUR_XML_MODE_INCONNU = 21,        // mode other than 1 or 2
    RETOUR_XML_FEUILLE_ABSENTE = 22,     // the style sheet file is not installed
    RETOUR_XML_FEUILLE_INVALIDE = 23,    // the style sheet does not compile
    RETOUR_XML_TRANSFORMATION = 24,      // the style sheet failed while running
    RETOUR_XML_ACCES_REFUSE = 25,        // the style sheet reached for a file or the network
    RETOUR_XML_ECRITURE_IMPOSSIBLE = 26, // the output file could not be written
    RETOUR_XML_CHEMIN_ABSENT = 27,       // FileModifications: no node at the path
    RETOUR_XML_DONNEES_LANGUE = 28,      // the dictionaries of the language cannot be loaded
};

// Output formats of ProjectionXML.
constexpr long FORMAT_XML_HTML = 11;
constexpr long FORMAT_XML_TEXTE = 15;
// Presentation modes of ProjectionXML.
constexpr long MODE_XML_EXPERT = 1;
constexpr long MODE_XML_CLIENT = 2;
// typeFichier values of the documents ProjectionXML knows.
constexpr long TYPE_XML_TRACE = 2;
constexpr long TYPE_XML_CRPVN = 15;
constexpr long TYPE_XML_CRBATT = 16;
// The history of a vehicle or of a fault code (visits of the shared archive).
constexpr long TYPE_XML_HISTORIQUE = 17;

// One field modification for FileModifications: the element path from the
// root ("Trace/chapitre/NomFichierSave"), the new text, an option (0).
struct ModifChampsXML {
    char Chemin[128];
    char Valeur[1024];
    std::int16_t Option;
};

// The XML function library, on libxml2. Files are parsed without network
// access and without entity expansion. One instance works with the style
// sheets and data under the directory it was created with.
class WrapperFNCXML {
public:
    // Code page of the texts handed to Ansi_To_UTF8 (process-wide setting).
    enum E_ENCODAGE_SOURCE { ENCODAGE_WINDOWS_1252 = 0, ENCODAGE_UTF8 = 1 };
    // Windows-1252 unless SPYORVEX_SOURCE_ENCODING is "UTF-8" at first use.
    static E_ENCODAGE_SOURCE GetEncodageSource();
    static void SetEncodageSource(E_ENCODAGE_SOURCE encodage);

    // A new instance for the data directory `path`; null when the path is
    // empty or names something that is not a directory.
    static WrapperFNCXML* CreerInstanceFncXML(const char* path);
    // Releases the instance (this object).
    void DetruireInstanceFncXML();

    // One-time initialisation; 0 on failure.
    int Init();
    // Switches the translation language (two-letter ISO code and the host's
    // code). 1 on success, otherwise 0 and the record says why.
    int SetLanguage(const char* iso, const char* code, long option, Retour_XML* retour);
    // Loads the translation data of the language set; 0 on failure.
    int InitialisationXML(long option, Retour_XML* retour);
    // Ends the work started by Init.
    int Close();

    // Converts `longueur` bytes of `texte` from the source code page to UTF-8
    // into `sortie` (at most `capacite` bytes; a terminating zero is added
    // when there is room). Every input byte gives a character: in UTF-8
    // pass-through, malformed sequences become U+FFFD. 1 on success, 0 when
    // the arguments are invalid or the output does not fit.
    int Ansi_To_UTF8(const char* texte, const long longueur, char* sortie, long& produit,
                     const long capacite);
    // Ansi_To_UTF8 into a string sized for any conversion: sortie holds the
    // bytes produced, also those of a failed conversion. False when the
    // conversion failed or there was no memory for it.
    bool AnsiVersUtf8(std::string_view texte, std::string& sortie);

    // Evaluates `xpath` on `fichier` and copies the string value (in the
    // source code page) into `resultat`, cut to `taille` - 1 bytes and zero
    // terminated. 1 when found (a non-empty node set or a non-empty value).
    int XPath_GetString(const char* fichier, const char* xpath, char* resultat, const int taille);
    // Same for an integer value. 1 when found and numeric.
    int XPath_GetInt(const char* fichier, const char* xpath, long* resultat);

    // Opens a file and translates its phrase references into the language
    // set; the translated document becomes the one ProjectionXML projects
    // (replacing any opened before; on failure there is none). Every
    // translated text stands beside its reference. `infos` may be null.
    // 1 on success, otherwise 0 and the record says why.
    int OuvertureTraductionXML(const char* fichier, InfosFichierXML* infos, Retour_XML* retour);
    // Projects the opened document into the file `sortie` (replaced in one
    // step) through the style sheet chosen by NomFeuilleStyle from the
    // document's typeFichier, `format` (FORMAT_XML_*) and `mode`
    // (MODE_XML_*). 1 on success, otherwise 0 and the record says why.
    int ProjectionXML(const char* sortie, const long format, const long mode, Retour_XML* retour);
    // Parses `entree`, translates it as OuvertureTraductionXML does and
    // writes the translated document to `sortie`. 1 on success.
    int ParseAndTranslate(const char* entree, const char* sortie, Retour_XML* retour);
    // Applies `nombre` field modifications to `fichier`: the text of the
    // node at each path becomes the new value, as text. Written to `sortie`,
    // or in place (in one step) when `sortie` is null. All or nothing: a
    // missing path leaves the file as it was. 1 on success.
    int FileModifications(const char* fichier, const char* sortie, const long nombre,
                          const ModifChampsXML* modifs, Retour_XML* retour = nullptr);

    // File name of the style sheet for a document type, format and mode
    // (typeFichier 2: "trace_html_expert.xsl", "trace_html_client.xsl",
    // "trace_txt.xsl"; 15: "crpvn_html.xsl", "crpvn_txt.xsl"; 16:
    // "crbatt_html.xsl", "crbatt_txt.xsl"); null when there is none. Every
    // sheet receives the parameters `mode` (1 or 2) and `lang` (ISO code).
    static const char* NomFeuilleStyle(long typeFichier, long format, long mode);
    // The readable text of a Retour_XML code, in the library's working
    // language (the session's until one is set); empty for RETOUR_XML_OK.
    static std::string TexteCodeRetour(std::int32_t code);

    const std::string& GetRepertoire() const { return m_repertoire; }
    // Path of a data file (style sheet, language file): in the instance's
    // directory first, then in the installed data, then in the source tree's
    // data; empty when none has it.
    std::string TrouverFichier(const std::string& nom) const;
    // The library's state is process-wide: every instance sees the same
    // initialisation and language.
    static const std::string& GetLangueIso();
    static bool EstInitialise();

    // UTF-8 text in the source code page (the inverse of Ansi_To_UTF8;
    // characters Windows-1252 lacks become '?').
    static std::string Utf8VersSource(const std::string& utf8);
    // Source-code-page text in UTF-8, as Ansi_To_UTF8 produces it.
    static std::string SourceVersUtf8(const std::string& texte);
    // What AjouterEnUtf8 puts in place of each ASCII byte; an empty entry
    // keeps the byte.
    class Remplacements {
    public:
        Remplacements() {
            for (unsigned c = 0; c < 256; ++c)
                m_garde[c] = c < 0x80;
        }
        void Poser(unsigned char c, std::string_view p_texte) {
            m_texte[c & 0x7F] = p_texte;
            m_garde[c & 0x7F] = p_texte.empty();
        }
        std::string_view Texte(unsigned char c) const { return m_texte[c & 0x7F]; }
        // True when the byte goes out as it is (ASCII without an entry).
        bool Garde(unsigned char c) const { return m_garde[c]; }

    private:
        std::string_view m_texte[128];
        // Kept beside the entries: the pass over a text reads one byte.
        bool m_garde[256];
    };
    // Appends `texte` to `sortie` in UTF-8, the bytes Ansi_To_UTF8 gives,
    // each ASCII byte first replaced by its entry of `remplacements` when
    // it is given: escaping and conversion in one pass.
    static void AjouterEnUtf8(std::string& sortie, std::string_view texte,
                              const Remplacements* remplacements);
    // `texte` with its ASCII bytes replaced, not converted.
    static std::string Remplacer(std::string_view texte, const Remplacements& remplacements);

private:
    explicit WrapperFNCXML(std::string repertoire);
    ~WrapperFNCXML();
    WrapperFNCXML(const WrapperFNCXML&) = delete;
    WrapperFNCXML& operator=(const WrapperFNCXML&) = delete;

    std::string m_repertoire;
    _xmlDoc* m_document = nullptr; // translated by the last OuvertureTraductionXML
    std::string m_isoDocument;     // the language it was translated into
};
