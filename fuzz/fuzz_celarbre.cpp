// Cell texts of the diagnostic tree come from the tree engine: whatever they
// hold, the cell keeps at most a question, an answer and a comment, each the
// trimmed field it came from, and copies of the cell write the same element.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "trace/CTraceItemArbre.h"

namespace {

std::string Trim(const std::string& p_texte) {
    const char* const kBlancs = " \t\r\n";
    const auto l_debut = p_texte.find_first_not_of(kBlancs);
    if (l_debut == std::string::npos)
        return std::string();
    return p_texte.substr(l_debut, p_texte.find_last_not_of(kBlancs) - l_debut + 1);
}

// The text stored in the phrase under a wrapper, or "" when the wrapper is absent.
std::string Champ(CTraceItemCelArbre& p_cel, const char* p_tag) {
    CTraceObjet* l_wrapper = p_cel.GetFirstFils(p_tag);
    if (!l_wrapper)
        return std::string();
    auto* l_phrase = dynamic_cast<CTraceObjetPhrase*>(l_wrapper->GetFirstFils("phrase"));
    if (!l_phrase)
        std::abort();
    return l_phrase->Getphrase();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_taille) {
    const std::string l_texte(reinterpret_cast<const char*>(p_data), p_taille);
    CTraceItemCelArbre l_cel(l_texte, "FR");
    if (l_cel.GetNbrFils() > 3)
        std::abort();

    const char* const kTags[] = {"question", "reponse", "commentaire"};
    std::size_t l_debut = 0;
    for (const char* l_tag : kTags) {
        std::string l_attendu;
        if (l_debut <= l_texte.size()) {
            const std::size_t l_fin = l_texte.find('|', l_debut);
            l_attendu = Trim(l_texte.substr(l_debut, l_fin == std::string::npos ? std::string::npos
                                                                                : l_fin - l_debut));
            l_debut = l_fin == std::string::npos ? l_texte.size() + 1 : l_fin + 1;
        }
        std::string l_stocke = Champ(l_cel, l_tag);
        if (!l_attendu.empty() && (l_attendu[0] == '@' || l_attendu[0] == '$'))
            CTraceObjetPhrase::NormaliseString(l_attendu);
        if (l_stocke != l_attendu)
            std::abort();
    }

    std::unique_ptr<CTraceObjet> l_copie(l_cel.GetCTraceObjet());
    std::string l_a, l_b;
    l_cel.GetStringNodeUTF8(l_a, nullptr);
    l_copie->GetStringNodeUTF8(l_b, nullptr);
    if (l_a != l_b)
        std::abort();
    return 0;
}
