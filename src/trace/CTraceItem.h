#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "SpyOrvexExport.h"
#include "noeud/CTraceObjet.h"

class CTraceItemVehicule;

// A record of the diagnostic trace: its own XML element plus the identity the
// recorder files it by (chapter id, item id) and a creation reference shared
// by every copy, so that a later modification replaces the right record.
class SPYORVEX_API CTraceItem : public CTraceObjet {
public:
    // Chapter ids the library fixes; the host passes any other value it needs.
    enum E_ID_CHAPITRE : std::int32_t {
        ID_CHAP_AUCUN = 0,
        ID_CHAP_INFO_CLIENT = 1,
        ID_CHAP_IDENTIFICATION = 2,
        ID_CHAP_VIN = 3,
        ID_CHAP_JDD = 5,
        ID_CHAP_GEST_COMP = 14,
        ID_CHAP_ARBRE = 19,
    };

    // Kinds of record. Only vehicle, VIN and measure change what the recorder
    // does; the others label the record.
    enum E_ID_ITEM : std::int32_t {
        ID_ITEM_INFO_CONS = 1,
        ID_ITEM_INFO_OUTIL = 2,
        ID_ITEM_VEHICULE = 3,
        ID_ITEM_OPR = 4,
        ID_ITEM_VIN = 5,
        ID_ITEM_FAMILLE_CALCULO = 6,
        ID_ITEM_CALCULATEUR = 7,
        ID_ITEM_SYSTEME = 8,
        ID_ITEM_DEFAUT = 8,
        ID_ITEM_MPM = 10,
        ID_ITEM_EFFACE_DEFAUT = 11,
        ID_ITEM_NOM_FICHIER_SAVE = 15,
        ID_ITEM_JDD = 28,
        ID_ITEM_TELECHARGEMENT = 30,
        ID_ITEM_TELECODAGE = 31,
        ID_ITEM_GEST_COMP = 40,
        ID_ITEM_ARBRE = 42,
        ID_ITEM_LISTE_ARBRE = 43,
        ID_ITEM_CEL_ARBRE = 44,
        ID_ITEM_AUTRE = 53,
        ID_ITEM_MODIF_OPR = 54,
    };

    CTraceItem(E_ID_CHAPITRE p_chapitre, E_ID_ITEM p_item);
    CTraceItem(E_ID_CHAPITRE p_chapitre, E_ID_ITEM p_item, const std::string& p_tag,
               const std::string& p_texte);
    // Copies keep the creation reference of their source.
    CTraceItem(const CTraceItem& p_source);
    CTraceItem& operator=(const CTraceItem& p_source);
    ~CTraceItem() override;

    void Cloner(const CTraceItem& p_source);
    CTraceObjet* GetCTraceObjet() const override;

    E_ID_CHAPITRE GetIdChapitre() const { return m_idChapitre; }
    void SetIdChapitre(E_ID_CHAPITRE p_chapitre) { m_idChapitre = p_chapitre; }
    E_ID_ITEM GetIdItem() const { return m_idItem; }
    std::int32_t GetRefCreation() const { return m_refCreation; }
    std::time_t GetDateCreation() const { return m_dateCreation; }

    static bool GetActiveStatus();
    static void SetActiveStatus(bool p_actif);
    // Counts the recorded items that took another creation reference (an
    // assignment from another record through a pointer the recorder handed
    // out), so that an index by reference knows it is stale.
    static unsigned long GetNbChangementsRef() { return s_ChangementsRef; }

    // What the item is to the recorder, besides a record of its chapter.
    // The vehicle whose trace this item opens; null for any other item.
    virtual const CTraceItemVehicule* GetVehiculeTrace() const;
    // Done when the item joins the open trace (a VIN becomes the vehicle's).
    virtual void Enregistre() const;
    // False while the file may not be written for this item (a measure
    // whose values still move): it waits in its chapter for the next write.
    virtual bool EcritureImmediate() const;

    // Records a copy of this item in the current trace.
    bool AddTraceItem();
    // Replaces, in the current trace, the record with this creation reference.
    bool ModTraceItem();
    // The next recorded item starts a new chapter element.
    static void ForcerCloture();

protected:
    // Takes ownership of a node this item made on the heap and linked into
    // its tree; it is released with the item, never while the item lives.
    template <class T> T* Posseder(T* p_noeud) {
        m_possedes.emplace_back(p_noeud);
        return p_noeud;
    }
    // False, with a log line naming the operation, for a null object given
    // to be linked.
    static bool NonNul(const void* p_objet, const char* p_operation);
    // Replaces the single child with this tag: the previous one is unlinked
    // (not destroyed) and the new one linked last.
    void RemplacerFils(const std::string& p_tag, CTraceObjet* p_nouveau);
    // The child with this tag, created empty (and owned) when missing.
    CTraceObjet* FilsOuCreer(const std::string& p_tag);
    // Inside the child with tag p_tag (created when missing), replaces the
    // single child with tag p_tagFils by p_nouveau.
    void RemplacerFilsSous(const std::string& p_tag, const std::string& p_tagFils,
                           CTraceObjet* p_nouveau);

private:
    E_ID_CHAPITRE m_idChapitre;
    E_ID_ITEM m_idItem;
    std::time_t m_dateCreation;
    std::int32_t m_refCreation;
    std::vector<std::unique_ptr<CTraceObjet>> m_possedes;

    static std::int32_t g_IncrementCreation;
    static bool m_Active;
    static unsigned long s_ChangementsRef;
};
