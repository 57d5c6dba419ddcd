/*
 * Holds the details of a job as plain fields behind getters and setters. The setters only assign
 * and leave the chapter's records alone, so ConstruireChapitre has to run after the last change
 * for the records to show it. The text getters hand out references to the fields themselves: they
 * stay valid while the object lives and follow later changes. Three fields are integers, the
 * others are strings, and none is checked for length, range or content on the way in.
 */
#pragma once

#include <string>

#include "SpyOrvexExport.h"
#include "trace/CTraceChapitre.h"

// The chapter that heads a saved trace: the workshop, the tool and what the
// technician typed in about the job. Created filled from the user and tool
// information, changed through the setters, turned into records by
// ConstruireChapitre, then written like any chapter. Its destruction stores
// the adviser's name in the settings, whether the save went through or not.
class SPYORVEX_API InfoClientVehiculeTrace : public CTraceChapitre {
public:
    InfoClientVehiculeTrace();
    // Copying is barred because destruction stores the adviser's name: a copy would store it a
    // second time, possibly an older one over a newer.
    InfoClientVehiculeTrace(const InfoClientVehiculeTrace&) = delete;
    InfoClientVehiculeTrace& operator=(const InfoClientVehiculeTrace&) = delete;
    // The override makes this destructor virtual through the base, so deleting the object by a
    // CTraceChapitre pointer still runs the storing step.
    ~InfoClientVehiculeTrace() override;

    // Local date and time as "dd/mm/yyyy hh:mm:ss".
    static std::string GetDateCourante();

    // Rebuilds the chapter's records from the fields; the previous ones are
    // released. An empty save name becomes "UNKNOWN", in the field too.
    void ConstruireChapitre();

    const std::string& GetClient() const { return m_client; }
    bool SetClient(const std::string& p_valeur) { return Poser(m_client, p_valeur); }
    const std::string& GetNomConseiller() const { return m_nom_conseiller; }
    bool SetNomConseiller(const std::string& p_valeur) { return Poser(m_nom_conseiller, p_valeur); }
    const std::string& GetDateIntervention() const { return m_dateIntervention; }
    // Returns nothing, unlike the other setters, so its address does not fit a pointer to a bool
    // setter. Code that reaches the setters through a table must call this one by name.
    void SetDateIntervention(const std::string& p_valeur) { m_dateIntervention = p_valeur; }
    const std::string& GetVersionCD() const { return m_version_CD; }
    bool SetVersionCD(const std::string& p_valeur) { return Poser(m_version_CD, p_valeur); }
    const std::string& GetNumDAM() const { return m_numDAM; }
    bool SetNumDAM(const std::string& p_valeur) { return Poser(m_numDAM, p_valeur); }
    const std::string& GetVinSaisieClient() const { return m_vinSaisieClient; }
    bool SetVinSaisieClient(const std::string& p_valeur) {
        return Poser(m_vinSaisieClient, p_valeur);
    }
    const std::string& GetKilometrage() const { return m_kilometrage; }
    bool SetKilometrage(const std::string& p_valeur) { return Poser(m_kilometrage, p_valeur); }
    const std::string& GetNumeroConcess() const { return m_numero_concess; }
    bool SetNumeroConcess(const std::string& p_valeur) { return Poser(m_numero_concess, p_valeur); }
    // No setter goes with this getter: callers can read the number but not change it.
    const std::string& GetNumeroSerie() const { return m_numeroSerie; }
    int GetSecurite() const { return m_securite; }
    bool SetSecurite(int p_valeur) { return Poser(m_securite, p_valeur); }
    int GetPanne() const { return m_panne; }
    bool SetPanne(int p_valeur) { return Poser(m_panne, p_valeur); }
    const std::string& GetDesignationPiece() const { return m_designationPiece; }
    bool SetDesignationPiece(const std::string& p_valeur) {
        return Poser(m_designationPiece, p_valeur);
    }
    const std::string& GetCauseClApv() const { return m_causeClApv; }
    bool SetCauseClApv(const std::string& p_valeur) { return Poser(m_causeClApv, p_valeur); }
    const std::string& GetConstatation() const { return m_constatation; }
    bool SetConstatation(const std::string& p_valeur) { return Poser(m_constatation, p_valeur); }
    const std::string& GetOption() const { return m_option; }
    bool SetOption(const std::string& p_valeur) { return Poser(m_option, p_valeur); }
    const std::string& GetDiagnosticCause() const { return m_diagnosticCause; }
    bool SetDiagnosticCause(const std::string& p_valeur) {
        return Poser(m_diagnosticCause, p_valeur);
    }
    const std::string& GetRemedeIntervention() const { return m_remedeIntervention; }
    bool SetRemedeIntervention(const std::string& p_valeur) {
        return Poser(m_remedeIntervention, p_valeur);
    }
    const std::string& GetImmatriculation() const { return m_immatriculation; }
    bool SetImmatriculation(const std::string& p_valeur) {
        return Poser(m_immatriculation, p_valeur);
    }
    int GetResultat() const { return m_resultat; }
    // Takes any integer. The entry form knows the values 1, 2 and 3 and finds no phrase of its own
    // for others.
    bool SetResultat(int p_valeur) { return Poser(m_resultat, p_valeur); }
    const std::string& GetNomFichierSave() const { return m_nomFichierSave; }
    bool SetNomFichierSave(const std::string& p_valeur) {
        return Poser(m_nomFichierSave, p_valeur);
    }

private:
    // T is deduced from both arguments, so field and value must have exactly the same type,
    // std::string or int here. The result is true whatever the value: it does not tell whether the
    // value makes sense or differs from the old one.
    template <class T> static bool Poser(T& p_champ, const T& p_valeur) {
        p_champ = p_valeur;
        return true;
    }

    std::string m_client;
    std::string m_dateIntervention;
    std::string m_nom_conseiller;
    std::string m_version_CD;
    std::string m_numDAM;
    std::string m_vinSaisieClient;
    std::string m_kilometrage;
    std::string m_numero_concess;
    std::string m_numeroSerie;
    int m_securite = 0;
    int m_panne = 0;
    std::string m_designationPiece;
    std::string m_causeClApv;
    std::string m_constatation;
    std::string m_option;
    std::string m_diagnosticCause;
    std::string m_remedeIntervention;
    std::string m_immatriculation;
    // Starts at 1, the first of the three results the entry form cycles through, so an untouched
    // chapter already shows a result; 0 would match none of them.
    int m_resultat = 1;
    std::string m_nomFichierSave;
    // From here on the fields have no accessor, so the class's own methods are the ones that fill
    // and read them. m_numserie is a separate field from m_numeroSerie above, which does have a
    // getter.
    std::string m_adresse_concess;
    std::string m_code_concess;
    std::string m_ville_concess;
    std::string m_tef_fixe;
    std::string m_tel_port;
    std::string m_fax;
    std::string m_numserie;
};
