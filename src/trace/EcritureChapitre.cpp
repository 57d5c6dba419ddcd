// The trace file's chapter calls: the file writer knows nodes only, so the
// chapter's side turns a chapter into what the writer reads of it.
#include "commun/C_XmlTraceFile.h"
#include "trace/CTraceChapitre.h"

namespace {

const CTraceObjet* ItemChapitre(const CTraceChapitre& p_chapitre, unsigned p_index) {
    return p_chapitre.ConsulterItem(p_index);
}

} // namespace

void C_XmlTraceFile::WriteChapitre(const CTraceChapitre& p_chapitre, unsigned p_premier,
                                   bool p_sansMarque) {
    // Hosts ask IsChapitreAJour afterwards.
    static_cast<void>(EcrireChapitre(p_chapitre, p_premier, p_sansMarque));
}

bool C_XmlTraceFile::EcrireChapitre(const CTraceChapitre& p_chapitre, unsigned p_premier,
                                    bool p_sansMarque) {
    return EcrireVue({p_chapitre, static_cast<long long>(p_chapitre.GetIdChapitre()),
                      p_chapitre.GetNbrItem(), p_chapitre, ItemChapitre},
                     p_premier, p_sansMarque);
}

void C_XmlTraceFile::CloturerChapitre(const CTraceChapitre& p_chapitre) {
    CloturerNoeud(p_chapitre);
}
