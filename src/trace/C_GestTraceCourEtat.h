#pragma once

// The state of the recorder, shared by the files that implement it; no host
// sees it.

#include <memory>
#include <string>
#include <vector>

#include "commun/C_XmlTraceFile.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "trace/CTraceChapitre.h"
#include "trace/CTraceItem.h"
#include "trace/C_GestTraceCour.h"

struct C_GestTraceCour::Etat {
    explicit Etat(const std::string& p_chemin) : m_FichierTrace(p_chemin) {}

    std::string m_VehiculActif;
    std::string m_VehiculActifThesau;
    unsigned long m_NumOpr = 0;
    CTraceChapitre m_ChapitreActif;
    C_XmlTraceFile m_FichierTrace;
    std::unique_ptr<WrapperFNCXMLOrvex> m_xmlObj;
    // Items of the chapters closed in this trace.
    std::vector<std::unique_ptr<CTraceItem>> m_ItemsOublies;
    // The process-wide count of node changes when the file was last written.
    unsigned long m_ModificationsVues = 0;
    ResultatSauvegarde m_Resultat;
};
