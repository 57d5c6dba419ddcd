/*
 * Builds the history of a vehicle or of a fault code from this station's files, joins it with
 * visits read elsewhere and writes the result as XML. HistoriqueLocal filters the archive's files
 * through Lire, Fusionner matches local and shared visits by station and file name, and
 * DocumentHistorique prints the merged list in the order it receives.
 */
#include "partage/Historique.h"

#include <algorithm>
#include <map>

#include "debug/DebugStream.h"
#include "noeud/CTraceObjet.h"
#include "os/Files.h"
#include "partage/FileEnvoi.h"

namespace partage {

namespace {

// The leading space lets calls be chained straight after an element's name; the value is escaped
// here, so callers pass it raw.
std::string Attr(const char* p_nom, const std::string& p_valeur) {
    return std::string(" ") + p_nom + "=\"" + CTraceObjet::TransformXmlAttribut(p_valeur) + "\"";
}

const char* NomGenre(Genre p_genre) {
    return p_genre == Genre::Trace ? "trace" : p_genre == Genre::Preparation ? "pvn" : "chb";
}

// Appends at most one visit. The VIN in the name is compared first because it spares reading the
// file, then the VIN in the content has the last word.
void Lire(const std::string& p_chemin, const std::string& p_nom, const std::string& p_vin,
          const std::string& p_code, const std::string& p_poste, std::vector<Visite>& p_visites) {
    if (!p_vin.empty() && VinDuNom(p_nom) != p_vin)
        return;
    std::string octets, erreur;
    Visite v;
    if (!os::ReadWholeFile(p_chemin, octets) || !LireFiche(p_nom, octets, v.fiche, erreur)) {
        SPY_DEBUG << "partage::HistoriqueLocal : fichier ignore " << p_chemin << " " << erreur;
        return;
    }
    if (!p_vin.empty() && v.fiche.vin != p_vin)
        return;
    if (!p_code.empty()) {
        // Only the faults with the wanted code stay, and a visit left with none is dropped.
        std::erase_if(v.fiche.defauts, [&](const Defaut& d) { return d.code != p_code; });
        if (v.fiche.defauts.empty())
            return;
    }
    v.poste = p_poste;
    v.locale = true;
    p_visites.push_back(std::move(v));
}

} // namespace

std::vector<Visite> HistoriqueLocal(const std::string& p_vin, const std::string& p_code,
                                    const std::string& p_poste) {
    std::vector<Visite> r;
    for (const std::string& f : FichiersArchive()) {
        const std::string nom = os::NamePart(f);
        if (p_code.empty() || nom.ends_with(".xml")) // reports hold no faults
            Lire(f, nom, p_vin, p_code, p_poste, r);
    }
    return r;
}

// p_partagees is taken by value and becomes the result. A file known on both sides keeps partagee
// as it was and gains locale, which DocumentHistorique then prints as "les deux".
std::vector<Visite> Fusionner(std::vector<Visite> p_partagees,
                              const std::vector<Visite>& p_locales) {
    // Positions are stored rather than pointers because push_back below may move the visits.
    std::map<std::pair<std::string, std::string>, std::size_t> index;
    for (std::size_t i = 0; i < p_partagees.size(); ++i)
        index[{p_partagees[i].poste, p_partagees[i].fiche.nom}] = i;
    for (const Visite& v : p_locales) {
        const auto it = index.find({v.poste, v.fiche.nom});
        if (it == index.end()) {
            p_partagees.push_back(v);
        } else {
            // This station's own file is the latest version of it.
            Visite& p = p_partagees[it->second];
            p.fiche = v.fiche;
            p.locale = true;
        }
    }
    std::stable_sort(p_partagees.begin(), p_partagees.end(), [](const Visite& a, const Visite& b) {
        // Dates are compared as text, which follows time as long as they are written year first:
        // "2024-03-01" comes before "2023-12-31" in the list. An empty date sorts last, and equal
        // dates go by station name.
        if (a.fiche.date != b.fiche.date)
            return a.fiche.date > b.fiche.date;
        return a.poste < b.poste;
    });
    return p_partagees;
}

// At most one warning is written: a missing shared archive hides p_erreurPartage. The visits
// follow in either case, so local history still shows.
std::string DocumentHistorique(const std::vector<Visite>& p_visites, const std::string& p_sujet,
                               bool p_parCode, bool p_partage, const std::string& p_erreurPartage) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Historique" +
                    Attr(p_parCode ? "code" : "vin", p_sujet) +
                    Attr("visites", std::to_string(p_visites.size())) +
                    ">\n<XML_InfosGenerales><application>Orvex</application><formatSortie>11</"
                    "formatSortie><typeFichier>17</typeFichier><version>1.0</version></"
                    "XML_InfosGenerales>\n";
    if (!p_partage)
        x += "<avertissement genre=\"absente\"/>\n";
    else if (!p_erreurPartage.empty())
        x += "<avertissement genre=\"erreur\">" + CTraceObjet::TransformXmlString(p_erreurPartage) +
             "</avertissement>\n";
    for (const Visite& v : p_visites) {
        const Fiche& f = v.fiche;
        x += "<visite" + Attr("genre", NomGenre(f.genre)) + Attr("date", f.date) +
             Attr("poste", v.poste) + Attr("vin", f.vin) + Attr("vehicule", f.vehicule) +
             Attr("titre", f.titre) + Attr("client", f.client) + Attr("km", f.kilometrage) +
             Attr("preparateur", f.preparateur) + Attr("resultat", std::to_string(f.resultat)) +
             Attr("source", v.locale && v.partagee ? "les deux"
                            : v.locale             ? "locale"
                                                   : "partagee") +
             Attr("fichier", f.nom) + ">\n";
        for (const Defaut& d : f.defauts)
            x += "<defaut" + Attr("systeme", d.systeme) + Attr("code", d.code) +
                 Attr("libelle", d.libelle) + Attr("nature", d.nature) +
                 Attr("efface", d.efface ? "1" : "0") + "/>\n";
        x += "</visite>\n";
    }
    return x + "</Historique>\n";
}

} // namespace partage
