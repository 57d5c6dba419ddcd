#pragma once

#include <cstdint>
#include <string>

#include "SpyOrvexExport.h"
#include "trace/CTraceItem.h"
#include "trace/CTraceObjetPhrase.h"

// A diagnostic tree followed by the technician; its steps follow it in the
// diagnostic tree chapter as list and cell items. Phrases linked by the
// P-variants stay the caller's and must outlive the link.
class SPYORVEX_API CTraceItemArbre : public CTraceItem {
public:
    enum E_ARBRE_RESULT : std::int32_t {
        ARBRE_RESOLU = 0,
        ARBRE_NON_RESOLU = 1,
        ARBRE_ABANDON = 2,
    };

    explicit CTraceItemArbre(const std::string& p_ref);
    CTraceItemArbre(const std::string& p_ref, const CTraceObjetPhrase& p_libelle);
    CTraceItemArbre(const CTraceItemArbre& p_source);
    CTraceItemArbre& operator=(const CTraceItemArbre& p_source);
    ~CTraceItemArbre() override;
    CTraceObjet* GetCTraceObjet() const override;

    std::string GetReference() const;
    void SetVersion(const std::string& p_version);
    void SetLibelleR(const CTraceObjetPhrase& p_libelle);
    void SetLibelleP(CTraceObjetPhrase* p_libelle);
    void SetConclusionR(const CTraceObjetPhrase& p_conclusion);
    void SetConclusionP(CTraceObjetPhrase* p_conclusion);
    // "RESOLU", "NON_RESOLU" or "ABANDON"; "NON_RESOLU" for any other value.
    void SetResultat(E_ARBRE_RESULT p_resultat);
};

// A list step of a tree: a question, numbered choices, the one picked.
class SPYORVEX_API CTraceItemListeArbre : public CTraceItem {
public:
    CTraceItemListeArbre();
    explicit CTraceItemListeArbre(const CTraceObjetPhrase& p_question);
    CTraceItemListeArbre(const CTraceItemListeArbre& p_source);
    CTraceItemListeArbre& operator=(const CTraceItemListeArbre& p_source);
    ~CTraceItemListeArbre() override;
    CTraceObjet* GetCTraceObjet() const override;

    void SetQuestionR(const CTraceObjetPhrase& p_question);
    void SetQuestionP(CTraceObjetPhrase* p_question);
    // Appends a choice; returns its number (from 1).
    unsigned AddChoix(const CTraceObjetPhrase& p_choix);
    unsigned GetNbrChoix() const;
    // False (and logged) when there is no choice with that number.
    bool SetChoixRetenu(unsigned p_num);
};

// A question step of a tree: question, answer and comment. Built from the
// tree engine's cell text "question|answer|comment", where a field opening
// with '@' or '$' is an encoded phrase and any other field a free text.
class SPYORVEX_API CTraceItemCelArbre : public CTraceItem {
public:
    CTraceItemCelArbre();
    // p_langue: language of the free-text fields; the current language when empty.
    explicit CTraceItemCelArbre(const std::string& p_texte, const std::string& p_langue = "");
    CTraceItemCelArbre(const CTraceItemCelArbre& p_source);
    CTraceItemCelArbre& operator=(const CTraceItemCelArbre& p_source);
    ~CTraceItemCelArbre() override;
    CTraceObjet* GetCTraceObjet() const override;

    void SetNumero(unsigned p_num);
    void SetQuestionR(const CTraceObjetPhrase& p_question);
    void SetQuestionP(CTraceObjetPhrase* p_question);
    void SetReponseR(const CTraceObjetPhrase& p_reponse);
    void SetReponseP(CTraceObjetPhrase* p_reponse);
    void SetCommentaireR(const CTraceObjetPhrase& p_commentaire);
    void SetCommentaireP(CTraceObjetPhrase* p_commentaire);

    // The phrase a cell field stands for: encoded phrase or free text.
    static CTraceObjetPhrase PhraseDeChamp(const std::string& p_champ, const std::string& p_langue);
};
