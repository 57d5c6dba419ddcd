#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SpyOrvexExport.h"

// What the archive knows of one file: its name with its directory, a title,
// its date and time, its type (extension).
class SPYORVEX_API C_InfosFichier {
public:
    // p_repertoire ends with a separator (one is added when missing).
    C_InfosFichier(const std::string& p_repertoire, const std::string& p_nom);
    virtual ~C_InfosFichier();
    C_InfosFichier(const C_InfosFichier&) = default;
    C_InfosFichier& operator=(const C_InfosFichier&) = default;

    // Reads the file's date, time and type; false (logged) when the file
    // cannot be read (the date and time stay empty).
    bool ChargerInfos();

    // Name with its directory.
    const std::string& GetNomFichier() const { return m_nomFichier; }
    // Name without its directory.
    const std::string& GetNom() const { return m_nom; }
    const std::string& GetRepertoire() const { return m_repertoire; }
    const std::string& GetTitre() const { return m_titre; }
    void SetTitre(const std::string& p_titre) { m_titre = p_titre; }
    // "dd/mm/yyyy" and "hh:mm:ss", local time of the last change.
    const std::string& GetDateFichier() const { return m_dateFichier; }
    const std::string& GetHeureFichier() const { return m_heureFichier; }
    // The extension without its dot ("xml"); empty when none.
    const std::string& GetTypeFichier() const { return m_type; }
    // Time of the last change, nanoseconds since the epoch (0: unknown).
    long long GetInstant() const { return m_instant; }

    // Above 0 when this file is more recent than p_autre, below 0 when it is
    // older, 0 when neither; files of the same time are ordered by name.
    virtual int Comparer(const C_InfosFichier& p_autre) const;

protected:
    std::string m_repertoire;
    std::string m_nom;
    std::string m_nomFichier;
    std::string m_titre;
    std::string m_dateFichier;
    std::string m_heureFichier;
    std::string m_type;
    long long m_instant = 0;
};

using ListeInfosFichiers = std::vector<std::unique_ptr<C_InfosFichier>>;

// The archive base of the window framework: a directory of files of one
// type, listed with their information, a name prefix for new files and a
// capacity.
class SPYORVEX_API C_GestionnaireArchivage {
public:
    C_GestionnaireArchivage();
    virtual ~C_GestionnaireArchivage();
    C_GestionnaireArchivage(const C_GestionnaireArchivage&) = delete;
    C_GestionnaireArchivage& operator=(const C_GestionnaireArchivage&) = delete;

    // Lists the directory: every file of the type whose name is correct.
    virtual void ChargerListe();
    // Frees the list and lists again.
    virtual void RafraichirListe();
    // Deletes the listed file p_index; false for a bad index or a failed delete.
    virtual bool SuppressionArchive(int p_index);
    // Writes the list to the debug stream.
    virtual void AfficherListe() const;
    // Copies p_source into the directory as p_nom (a plain name, never
    // replacing a file); false when refused or failed.
    virtual bool EnregistreArchive(const std::string& p_source, const std::string& p_nom);

    // Start of the names of the archive's files.
    void SetMasque(const std::string& p_prefixe) { m_prefixe = p_prefixe; }
    const std::string& GetMasque() const { return m_prefixe; }
    // A name the archive may hold: a plain name (no separator, no control
    // character, not hidden) starting with the prefix, ignoring case.
    bool FileNameIsCorrect(const std::string& p_nom) const;
    // The listed files, in list order; null before the first listing.
    ListeInfosFichiers* GetFilesList() const { return m_filesList.get(); }
    // Oldest first.
    void TrierArchivesOrdreChrono();
    // Room left: the maximum less the files listed; 0 once the maximum is reached.
    int GetMemoireLibre() const;

    const std::string& GetRepertoire() const { return m_repertoire; }
    int GetNbArchives() const { return m_nbArchives; }
    int GetMaximum() const { return m_maximum; }

protected:
    std::unique_ptr<ListeInfosFichiers> m_filesList;
    std::string m_prefixe;
    std::string m_repertoire;
    int m_nbArchives = 0;
    int m_maximum = 0;
    std::string m_extension;
    unsigned char m_verifNom = 1;
};
