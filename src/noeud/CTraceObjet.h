#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SpyOrvexExport.h"

class FileSpec;
class WrapperFNCXML;

// One XML element held in memory: tag name, attributes, text and children.
// Every record, chapter and report section is a tree of these. A node never
// owns the children linked to it with SetFils; the copies Cloner makes are
// owned by the copying node.
//
// Texts given to the library (here, in phrases and in every item) are read
// as Windows-1252, the code page of its texts, and written to disk as UTF-8.
// A host whose strings are UTF-8 (a UTF-8 source file, a u8"" literal) sets
// SPYORVEX_SOURCE_ENCODING=UTF-8 in the environment before its first call;
// without it "é" given as UTF-8 is saved double-encoded, as "Ã©".
class SPYORVEX_API CTraceObjet {
public:
    // A node holds at most this many attributes.
    static constexpr unsigned NB_PARAM_MAX = 15;

    CTraceObjet();
    // Links itself as the last child of p_parent when it is not null.
    CTraceObjet(const std::string& p_tag, CTraceObjet* p_parent, const std::string& p_pcData = "");
    CTraceObjet(const CTraceObjet& p_source);
    CTraceObjet& operator=(const CTraceObjet& p_source);
    virtual ~CTraceObjet();

    // Writes the element and its subtree; adds the bytes written to p_nbOctets.
    virtual void EcritureTrace(FileSpec& p_fichier, long& p_nbOctets) const;
    // A heap copy of the most-derived object.
    virtual CTraceObjet* GetCTraceObjet() const;

    // Deep copy of tag, text, attributes and children (copies of their real type).
    void Cloner(const CTraceObjet& p_source);

    const std::string& GetTagNom() const;
    bool IsTag(const std::string& p_tag) const;
    void SetTagNom(const std::string& p_tag);
    const std::string& GetPcData() const;
    void SetPcData(const std::string& p_pcData);

    unsigned GetParamNbr() const;
    std::string GetParamNom(unsigned p_index) const;
    std::string GetParamValeur(unsigned p_index) const;
    bool SetParamNom(unsigned p_index, const std::string& p_nom);
    bool SetParamValeur(unsigned p_index, const std::string& p_valeur);
    std::string GetParam(const std::string& p_nom) const;
    void SetParam(const std::string& p_nom, const std::string& p_valeur);
    void FlushParam();

    unsigned GetNbrFils() const;
    CTraceObjet* GetFils(unsigned p_index) const;
    void SetFils(CTraceObjet* p_fils);
    void RemoveFils(CTraceObjet* p_fils);
    void RemoveAllFils();
    CTraceObjet* GetFirstFils(const std::string& p_tag);
    CTraceObjet* GetNextFils(const std::string& p_tag);
    void ResetOffset() { m_Offset = 0; }

    // Change tracking for the recorder: once a tree follows p_racine, every
    // setter of its own nodes (the copies it holds, not the children linked
    // to it) marks p_racine changed and counts the change process-wide, so
    // a record changed in place through a pointer is written again.
    void SuivreModifications(CTraceObjet* p_racine);
    bool IsModifie() const { return m_Modifie; }
    bool IsSuivi() const { return m_Suivi != nullptr; }
    void EffacerModifie() { m_Modifie = false; }
    static unsigned long GetNbModifications() { return s_Modifications; }

    // Appends the element's text, as EcritureTrace writes it, in UTF-8.
    void GetStringNodeUTF8(std::string& p_sortie, WrapperFNCXML* p_xml) const;
    static std::string AnsiToUtf8(const std::string& p_texte, WrapperFNCXML* p_xml);
    // Escapes a text: the XML special characters, a carriage return as
    // "&#xD;"; characters XML cannot carry become the reference of U+FFFD.
    // Attribute values also get line feeds and tabs as references.
    static std::string TransformXmlString(const std::string& p_texte);
    // The same for an attribute value.
    static std::string TransformXmlAttribut(const std::string& p_texte);

protected:
    // An empty node that a subclass's copy constructor fills with Cloner
    // at once.
    struct PourCopie {};
    explicit CTraceObjet(PourCopie);
    // The bounds message of the child list.
    void LogHorsLimite(unsigned p_index) const;
    // For a record whose format fixes more attributes than a node holds:
    // SetParam without the limit.
    void SetParamHorsLimite(const std::string& p_nom, const std::string& p_valeur);

private:
    // The content as built by the setters. A copy made by Cloner holds its
    // content packed in one block instead (tag, text, attributes and the
    // children of plain node class inline; copies of other classes as
    // pointers); the first access to it unpacks it, for good, so the
    // references and child pointers it hands out stay valid.
    struct Contenu;
    Contenu& C() const;
    // The packed content's length, and the packing at p_w, which returns
    // the end and sets p_pointeurs when it packed a pointer (a child of
    // another class).
    std::size_t TaillePaquet() const;
    unsigned char* EmballerDans(unsigned char* p_w, bool& p_pointeurs) const;
    void Deballer(const unsigned char*& p_p, Contenu& p_c) const;
    void Modifie();
    CTraceObjet* Scan(const std::string& p_tag);

    mutable std::unique_ptr<Contenu> m_Contenu;
    mutable std::unique_ptr<unsigned char[]> m_Paquet;
    // The tree root whose changes are followed (not copied with the node).
    CTraceObjet* m_Suivi = nullptr;
    unsigned m_Offset = 0;
    bool m_Modifie = false;
    // The packed content holds pointers: walking it finds them.
    bool m_PaquetPointeurs = false;
    static unsigned long s_Modifications;
};
