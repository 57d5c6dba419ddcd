/*
 * Builds a sample session in memory and writes such sessions to a trace file. SessionComplete
 * makes the chapters in a fixed order and hands each item to a unique_ptr in the returned vectors.
 * EcrireSession leaves the session as it is: for each chapter it fills one reused CTraceChapitre
 * with what GetCTraceObjet returns, writes it, then takes the items back and deletes them. A
 * chapter's identity comes from its first item, so no chapter may be empty.
 */
#include "SessionComplete.h"

#include "trace/CItemEffaceDefaut.h"
#include "trace/CItemJdd.h"
#include "trace/CItemMpm.h"
#include "trace/CTraceChapitre.h"
#include "trace/CTraceItemArbre.h"
#include "trace/CTraceItemCalculateur.h"
#include "trace/CTraceItemCodeVin.h"
#include "trace/CTraceItemDefaut.h"
#include "trace/CTraceItemFamilleCalculo.h"
#include "trace/CTraceItemGestComp.h"
#include "trace/CTraceItemOpr.h"
#include "trace/CTraceItemSys.h"
#include "trace/CTraceItemTlchFSAVE.h"
#include "trace/CTraceItemVehicule.h"
#include "trace/CTraceParamTelecod.h"
#include "trace/CTraceTelecodManuel.h"

namespace spytest {

namespace {

using P = CTraceObjetPhrase;

// These chapter codes are cast from bare numbers; the GEST_COMP and JDD chapters below use the
// named enumerators.
const auto kDiag = static_cast<CTraceItem::E_ID_CHAPITRE>(7);
const auto kMesure = static_cast<CTraceItem::E_ID_CHAPITRE>(8);
const auto kTlch = static_cast<CTraceItem::E_ID_CHAPITRE>(9);
const auto kTlcod = static_cast<CTraceItem::E_ID_CHAPITRE>(10);

} // namespace

Chapitres SessionComplete() {
    Chapitres l_session;
    // Each call opens a new chapter at the end of the session and takes ownership of the pointers.
    // They are raw because the elements of an initializer_list are const, so unique_ptrs could not
    // be moved out of it.
    const auto l_chapitre = [&](std::initializer_list<CTraceItem*> p_items) {
        l_session.emplace_back();
        for (CTraceItem* l_item : p_items)
            l_session.back().emplace_back(l_item);
    };

    // Numbered dictionary 3 of the tool's own dictionaries, one variable.
    P l_dico(P::DICO_ZENTA, 12, 3);
    l_dico.AddVariable("5");
    // The phrases built from one string carry markers such as @P or $P, while those given "FR" are
    // plain text.
    l_chapitre({new CTraceItemVehicule("@P100-VELTA", P(std::string("$P66302-THESAU"))),
                new CTraceItemOpr(7), new CTraceItemModifOpr(8)});
    l_chapitre({new CTraceItemCodeVin("VF1AB000123456789")});

    // The three defects differ on purpose: this one has the flags, an associated variable and a
    // label from the numbered dictionary, while the next two pass an empty third argument and have
    // contexts only, the second with a label as well.
    CTraceItemDefaut l_defA(kDiag, "P0300", "P0300");
    l_defA.SetLibelleDefautR(l_dico);
    l_defA.SetLibelleCaracterisationR(P(std::string("@P1-VELTS")));
    l_defA.SetFauxDefaut();
    l_defA.NotifierDefautDistant();
    l_defA.NotifierDefautFugitif();
    l_defA.NotifierDefautSesionDiag();
    VecteurDynamique<VariableAssociee> l_va;
    l_va.Ajouter(VariableAssociee("Tension", "12.5", "V"));
    l_defA.AddVA(l_va);
    // SetContext is called in two forms, one with a letter and figures, one with lists of phrases.
    // The first defect uses both, the second uses figures for true and for false, the third has
    // the false context alone.
    l_defA.SetContext(true, 'A', 1000, 12.5f, 1, 0.0f, 90.0f, 20.0f, 800.0f);
    l_defA.SetContext(false, 1010, StringVector{"@P54122-THESAU"}, StringVector{"@T1010 km"});
    CTraceItemDefaut l_defB(kDiag, "C1234", "");
    l_defB.SetLibelleDefautR(P(std::string("@P10-DIAG@*11.2")));
    l_defB.SetContext(true, 'B', 1000, 12.5f, 1, 50.0f, 90.0f, 20.0f, 800.0f);
    l_defB.SetContext(false, 'A', 1000, 12.5f, 1, 50.0f, 90.0f, 20.0f, 800.0f);
    CTraceItemDefaut l_defC(kDiag, "C1235", "");
    l_defC.SetContext(false, 'B', 1000, 12.5f, 1, 50.0f, 90.0f, 20.0f, 800.0f);

    auto* l_fam = new CTraceItemFamilleCalculo(kDiag);
    l_fam->AddFamilleR(P(std::string("@P66305-THESAU")));
    auto* l_ecu = new CTraceItemCalculateur(kDiag);
    l_ecu->SetComDiag();
    l_ecu->SetSystemeR(CTraceItemSys(kDiag, P("Freinage", "FR"), "FREINAGE"));
    l_ecu->AddDefautsR(l_defA);
    l_ecu->AddDefautsR(l_defB);
    l_ecu->AddDefautsR(l_defC);
    l_chapitre({l_fam, l_ecu, new CItemEffaceDefaut(kDiag, CTraceItemSys(kDiag, "ABS"))});

    auto* l_comp = new CTraceItemGestComp();
    l_comp->SetNumComplementaire("96 123");
    l_comp->SetVersion("V2");
    l_comp->SetSysteme(CTraceItemSys(CTraceItem::ID_CHAP_GEST_COMP, "ABS"));
    l_chapitre({l_comp});

    auto* l_jdd = new CItemJdd("JDD1", P("Injection", "FR"));
    l_jdd->SetSystemeR(CTraceItemSys(CTraceItem::ID_CHAP_JDD, "INJECTION ESSENCE"));
    l_jdd->AddDonnee(P("Pression rampe", "FR"), "350", "bar");
    l_jdd->AddDefautR(CTraceItemDefaut(CTraceItem::ID_CHAP_JDD, "P0301", ""));
    l_chapitre({l_jdd});

    auto* l_mpm = new CItemMpm(kMesure, P("Mesures moteur", "FR"));
    l_mpm->AddMesure(P("Regime ralenti", "FR"), "810", "tr/min");
    // Bounds and conformity name the measure by index, so they follow AddMesure. The value 810
    // lies between 750 and 850, in keeping with the true given next.
    l_mpm->SetBornes(0, "750", "850");
    l_mpm->SetConforme(0, true);
    l_chapitre({l_mpm});

    auto* l_tlch = new CTraceItemTlchFSAVE(kTlch, "moteur.cal");
    l_tlch->SetVersion("B2");
    l_tlch->SetVersionPrecedente("A1");
    l_tlch->SetSystemeR(CTraceItemSys(kTlch, "INJECTION"));
    // Of the two items in this chapter, the first has a system and no ULP entry, the second a ULP
    // entry and no system.
    auto* l_ulp = new CTraceItemTlchFSAVEUlp(kTlch, "boite.ulp");
    l_ulp->SetVersion("C3");
    l_ulp->SetVersionPrecedente("B2");
    l_ulp->AddUlp("u1.bin", "1.0", CTraceItemTlchFSAVE::TLCH_OK);
    l_chapitre({l_tlch, l_ulp});

    CTraceParamTelecod l_param(kTlcod, P(std::string("@P2-VELTD")));
    l_param.SetCode("ESP");
    // The old value has a phrase beside it and the new one has none, so both shapes are present.
    l_param.SetAncienneValeurR(CTraceParTlcodValeur(kTlcod, "0", P("absent", "FR")));
    l_param.SetNouvelleValeurR(CTraceParTlcodValeur(kTlcod, "1"));
    auto* l_tlcod = new CTraceTelecodManuel(kTlcod);
    l_tlcod->SetSystemeR(CTraceItemSys(kTlcod, "ESP"));
    l_tlcod->AddParametreR(l_param);
    // l_param appears twice, inside the manual item and as an item of its own. The second needs a
    // heap copy, since the session will delete it.
    l_chapitre({l_tlcod, new CTraceParamTelecod(l_param), new CTraceParTlcodValeur(kTlcod, "2")});

    auto* l_arbre = new CTraceItemArbre("ARB1", P("Demarrage impossible", "FR"));
    l_arbre->SetVersion("3");
    l_arbre->SetConclusionR(P("Bobine du cylindre 5 hors service", "FR"));
    l_arbre->SetResultat(CTraceItemArbre::ARBRE_RESOLU);
    auto* l_liste = new CTraceItemListeArbre(P("Symptome ?", "FR"));
    l_liste->AddChoix(P("Ne demarre pas", "FR"));
    l_liste->AddChoix(P("Cale au ralenti", "FR"));
    // Set once both choices are there, so that 1 names an existing entry.
    l_liste->SetChoixRetenu(1);
    // One string holds three parts separated by '|': plain text, an @P part and an @T part.
    auto* l_cel = new CTraceItemCelArbre("Voyant allume ?|@P3180-VELZEN|@T12 V", "FR");
    l_cel->SetNumero(4);
    l_chapitre({l_arbre, l_liste, l_cel});
    return l_session;
}

bool EcrireSession(C_XmlTraceFile& p_trace, const Chapitres& p_session, std::string* p_refus) {
    // p_refus is left untouched on this path; it is set only for a refused item.
    if (!p_trace.InitFile())
        return false;
    CTraceChapitre l_chap;
    bool l_ok = true;
    for (const auto& l_items : p_session) {
        // front() needs at least one item in the chapter.
        l_chap.Init(l_items.front()->GetIdChapitre());
        for (const auto& l_item : l_items) {
            // AddItem must stay on the left of &&: with l_ok first, nothing more would be added
            // after a refusal. As it stands, the remaining items are still written, and p_refus
            // keeps the first refused tag.
            if (!l_chap.AddItem(static_cast<CTraceItem*>(l_item->GetCTraceObjet())) && l_ok) {
                l_ok = false;
                if (p_refus)
                    *p_refus = l_item->GetTagNom();
            }
        }
        p_trace.WriteChapitre(l_chap);
        p_trace.CloturerChapitre();
        // Deleted only after the chapter is written. This relies on these objects being distinct
        // from the session's items, which their unique_ptrs still own.
        for (CTraceItem* l_item : l_chap.RendreItems())
            delete l_item;
    }
    return l_ok;
}

} // namespace spytest
