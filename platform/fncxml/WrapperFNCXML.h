#pragma once

#include <cstdint>
#include <string>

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

    // Evaluates `xpath` on `fichier` and copies the string value (in the
    // source code page) into `resultat`, cut to `taille` - 1 bytes and zero
    // terminated. 1 when found (a non-empty node set or a non-empty value).
    int XPath_GetString(const char* fichier, const char* xpath, char* resultat, const int taille);
    // Same for an integer value. 1 when found and numeric.
    int XPath_GetInt(const char* fichier, const char* xpath, long* resultat);

    // Opens a file and translates its phrase references; it becomes the
    // document that ProjectionXML projects.
    int OuvertureTraductionXML(const char* fichier, InfosFichierXML* infos, Retour_XML* retour);
    // Projects the opened document into `sortie` (format 11 HTML, 15 text).
    int ProjectionXML(const char* sortie, const long format, const long mode, Retour_XML* retour);
    // Parses `entree` and writes its translated form to `sortie`.
    int ParseAndTranslate(const char* entree, const char* sortie, Retour_XML* retour);
    // Applies `nombre` field modifications to `fichier` (in place when
    // `sortie` is null).
    int FileModifications(const char* fichier, const char* sortie, const long nombre,
                          const ModifChampsXML* modifs);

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

private:
    explicit WrapperFNCXML(std::string repertoire);
    ~WrapperFNCXML() = default;

    std::string m_repertoire;
};
