#include "partage/Fiche.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>

#include "fncxml/Interne.h"

namespace partage {

namespace {

bool Nomme(const xmlNode* p_noeud, const char* p_nom) {
    return p_noeud && p_noeud->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(p_noeud->name), p_nom) == 0;
}

xmlNode* Enfant(const xmlNode* p_noeud, const char* p_nom) {
    for (xmlNode* e = p_noeud ? p_noeud->children : nullptr; e; e = e->next)
        if (Nomme(e, p_nom))
            return e;
    return nullptr;
}

std::string Attribut(const xmlNode* p_noeud, const char* p_nom) {
    if (!p_noeud)
        return "";
    xmlChar* v = xmlGetProp(p_noeud, reinterpret_cast<const xmlChar*>(p_nom));
    std::string r = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return r;
}

std::string Texte(xmlNode* p_noeud) {
    return p_noeud ? fncxml::TextePropre(p_noeud) : "";
}

// The text of the phrase an element holds: a free text as it stands, a
// thesaurus phrase by its code, a numbered one as "@P<code>-<dictionary>"
// is not known here and keeps its number.
std::string Phrase(const xmlNode* p_porteur) {
    xmlNode* phrase = Enfant(p_porteur, "phrase");
    if (!phrase)
        return "";
    if (xmlNode* t = Enfant(phrase, "textlibre"))
        return Texte(t);
    if (xmlNode* t = Enfant(phrase, "phrasethesau"))
        return Texte(t);
    if (xmlNode* t = Enfant(phrase, "phrasedico"))
        return Attribut(t, "type") + " " + Attribut(t, "numdico") + ":" + Attribut(t, "code");
    return "";
}

// "yyyymmddhhmmss..." as "yyyy-mm-dd hh:mm:ss"; empty when the name does not
// start with a date that exists (the server would refuse the file forever).
std::string DateDuNom(const std::string& p_nom) {
    if (p_nom.size() < 14 || p_nom.find_first_not_of("0123456789") < 14)
        return "";
    const auto n = [&](std::size_t p_debut, std::size_t p_longueur) {
        return std::atoi(p_nom.substr(p_debut, p_longueur).c_str());
    };
    const int mois = n(4, 2), jour = n(6, 2);
    static constexpr int kJours[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int annee = n(0, 4);
    const bool bissextile = (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
    if (annee < 1 || mois < 1 || mois > 12 || jour < 1 || jour > kJours[mois - 1] ||
        (mois == 2 && jour == 29 && !bissextile) || n(8, 2) > 23 || n(10, 2) > 59 ||
        n(12, 2) > 59)
        return "";
    return p_nom.substr(0, 4) + "-" + p_nom.substr(4, 2) + "-" + p_nom.substr(6, 2) + " " +
           p_nom.substr(8, 2) + ":" + p_nom.substr(10, 2) + ":" + p_nom.substr(12, 2);
}

struct Parcours {
    Fiche& fiche;
    // Faults seen so far and the systems their clearings named.
    void Visiter(xmlNode* p_noeud, const std::string& p_systeme) {
        std::string systeme = p_systeme;
        if (xmlNode* s = Enfant(p_noeud, "systeme"))
            systeme = Attribut(s, "famille");
        for (xmlNode* e = p_noeud->children; e; e = e->next) {
            if (e->type != XML_ELEMENT_NODE)
                continue;
            if (Nomme(e, "def")) {
                Defaut d;
                d.systeme = systeme;
                d.code = Attribut(e, "codedef");
                d.libelle = Phrase(Enfant(e, "deflib"));
                d.nature = Enfant(e, "deffug") ? "intermittent" : "permanent";
                fiche.defauts.push_back(std::move(d));
            } else if (Nomme(e, "effdef")) {
                if (Attribut(e, "res") != "OK")
                    continue;
                xmlNode* s = Enfant(e, "systeme");
                const std::string efface = s ? Attribut(s, "famille") : "";
                for (Defaut& d : fiche.defauts)
                    if (!s || d.systeme == efface)
                        d.efface = true;
            } else if (!Nomme(e, "systeme")) {
                Visiter(e, systeme);
            }
        }
    }
};

void LireTrace(xmlNode* p_racine, Fiche& p_fiche) {
    for (xmlNode* c = p_racine->children; c; c = c->next) {
        if (!Nomme(c, "chapitre"))
            continue;
        if (Attribut(c, "code") == "001") {
            xmlNode* outil = Enfant(c, "infoOutil");
            p_fiche.vin = Attribut(outil, "VinSaisieClient");
            p_fiche.kilometrage = Attribut(outil, "kilometrage");
            p_fiche.resultat = std::atoi(Attribut(outil, "resultat").c_str());
            p_fiche.titre = Texte(Enfant(c, "NomFichierSave"));
            p_fiche.client = Phrase(Enfant(Enfant(c, "autre"), "client"));
            p_fiche.atelier = Attribut(Enfant(Enfant(c, "infoCons"), "adr"), "code");
            continue;
        }
        if (xmlNode* v = Enfant(c, "vehicule"); v && p_fiche.vehicule.empty())
            p_fiche.vehicule = Attribut(v, "lcdv");
        if (xmlNode* v = Enfant(c, "vin"); v && p_fiche.vin.empty())
            p_fiche.vin = Attribut(v, "num");
        Parcours{p_fiche}.Visiter(c, "");
    }
    if (p_fiche.vin.empty())
        p_fiche.vin = VinDuNom(p_fiche.nom);
    p_fiche.date = DateDuNom(p_fiche.nom);
}

void LireRapport(xmlNode* p_racine, Fiche& p_fiche) {
    xmlNode* id = Enfant(p_racine, "IDENTIFICATION");
    p_fiche.vin = Texte(Enfant(id, "CodeVIN"));
    p_fiche.kilometrage = Texte(Enfant(id, "Km"));
    const std::string prenom = Texte(Enfant(id, "PrenomPreparateur"));
    const std::string nom = Texte(Enfant(id, "NomPreparateur"));
    p_fiche.preparateur = prenom + (prenom.empty() || nom.empty() ? "" : " ") + nom;
    p_fiche.titre = Texte(Enfant(id, "Vehicule"));
    // "dd/mm/yyyy" and "hh:mm".
    const std::string d = Texte(Enfant(id, "Date")), h = Texte(Enfant(id, "Heure"));
    if (d.size() == 10 && h.size() == 5)
        p_fiche.date = d.substr(6, 4) + "-" + d.substr(3, 2) + "-" + d.substr(0, 2) + " " + h + ":00";
    // YYYYMMDD_hhmm_LCDV_VIN
    const std::size_t a = p_fiche.nom.find('_'), b = p_fiche.nom.find('_', a + 1),
                      c = p_fiche.nom.find('_', b + 1);
    if (c != std::string::npos)
        p_fiche.vehicule = p_fiche.nom.substr(b + 1, c - b - 1);
    if (p_fiche.vin.empty())
        p_fiche.vin = VinDuNom(p_fiche.nom);
}

} // namespace

std::string VinDuNom(const std::string& p_nom) {
    const std::size_t et = p_nom.find('&');
    if (et != std::string::npos) {
        const std::size_t fin = p_nom.find('&', et + 1);
        return fin == std::string::npos ? "" : p_nom.substr(et + 1, fin - et - 1);
    }
    const std::size_t point = p_nom.rfind('.');
    const std::size_t tiret = p_nom.rfind('_', point);
    if (point == std::string::npos || tiret == std::string::npos)
        return "";
    return p_nom.substr(tiret + 1, point - tiret - 1);
}

bool LireFiche(const std::string& p_nom, std::string_view p_octets, Fiche& p_fiche,
               std::string& p_erreur) {
    p_fiche = Fiche{};
    p_fiche.nom = p_nom;
    if (!GenreDuNom(p_nom, p_fiche.genre)) {
        p_erreur = "neither a trace nor a report: " + p_nom;
        return false;
    }
    if (p_octets.size() > static_cast<std::size_t>(fncxml::kTailleMaxFichier)) {
        p_erreur = "file too large: " + p_nom;
        return false;
    }
    fncxml::Doc doc(xmlReadMemory(p_octets.data(), static_cast<int>(p_octets.size()),
                                  p_nom.c_str(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                      XML_PARSE_NOBLANKS));
    std::int32_t code = 0;
    if (!doc || !fncxml::DocumentSur(doc.get(), code, p_erreur)) {
        if (p_erreur.empty())
            p_erreur = "not XML: " + p_nom;
        return false;
    }
    xmlNode* racine = xmlDocGetRootElement(doc.get());
    const bool trace = p_fiche.genre == Genre::Trace;
    if (!Nomme(racine, trace ? "Trace" : "CR_PVN")) {
        p_erreur = std::string("not a ") + (trace ? "trace" : "report") + ": " + p_nom;
        return false;
    }
    if (trace)
        LireTrace(racine, p_fiche);
    else
        LireRapport(racine, p_fiche);
    return true;
}

} // namespace partage
