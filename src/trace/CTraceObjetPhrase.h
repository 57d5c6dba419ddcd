#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SpyOrvexExport.h"
#include "noeud/CTraceObjet.h"

// A label shown in the reader's language: a "phrase" element holding one
// typed element that references a dictionary phrase, a thesaurus phrase, or
// carries a free text with its language. Variables are "var" children of the
// typed element. The phrase owns the nodes it creates. A free text is read
// as Windows-1252 unless SPYORVEX_SOURCE_ENCODING=UTF-8 (see CTraceObjet.h).
class SPYORVEX_API CTraceObjetPhrase : public CTraceObjet {
public:
    // Whose dictionary the phrase comes from; any value but ZENTA is the maker's.
    enum E_TYPE_DICO : std::int32_t {
        DICO_ZENTA = 0,
        DICO_VELMORE = 1,
    };
    // Form of the reference, copied with the phrase.
    enum E_TYPE_PHRASE : std::int32_t {
        PHRASE_TEXTE_LIBRE = 0,
        PHRASE_DICO = 1,
        PHRASE_THESAU = 2,
    };

    // Bare "phrase" element, no typed element.
    CTraceObjetPhrase();
    // Free text; a language of 3 characters or more is a host language name
    // and is converted to its ISO code.
    CTraceObjetPhrase(const std::string& p_texte, const std::string& p_langue);
    // Phrase "code" of the numbered dictionary "numdico".
    CTraceObjetPhrase(E_TYPE_DICO p_type, int p_code, int p_numdico);
    // Thesaurus phrase "@P<code>-<DICO>".
    CTraceObjetPhrase(E_TYPE_DICO p_type, int p_code, const std::string& p_dico);
    // Thesaurus phrase from an encoded text ("$" read as "@").
    CTraceObjetPhrase(E_TYPE_DICO p_type, const std::string& p_phrase);
    // Thesaurus phrase from an encoded text, type guessed from its dictionary.
    explicit CTraceObjetPhrase(const std::string& p_phrase);

    CTraceObjetPhrase(const CTraceObjetPhrase& p_source);
    CTraceObjetPhrase& operator=(const CTraceObjetPhrase& p_source);
    ~CTraceObjetPhrase() override;

    void Cloner(const CTraceObjetPhrase& p_source);
    CTraceObjet* GetCTraceObjet() const override;

    E_TYPE_PHRASE GetTypePhrase() const { return m_typePhrase; }

    // Every "$" becomes "@".
    static void NormaliseString(std::string& p_texte);

    // The free text or the encoded thesaurus phrase; empty otherwise.
    std::string Getphrase();
    // Appends to the typed element's text.
    void AddParam(const std::string& p_texte);
    // Adds a "var" element holding the value to the typed element.
    void AddVariable(const std::string& p_valeur);

private:
    CTraceObjet* ElementType() const;
    CTraceObjet* CreerElementType(const std::string& p_tag, const std::string& p_texte);
    static const char* TexteType(E_TYPE_DICO p_type);

    E_TYPE_PHRASE m_typePhrase = PHRASE_TEXTE_LIBRE;
    std::vector<std::unique_ptr<CTraceObjet>> m_possedes;
};
