#include "trace/C_InfosFichierTrace.h"

#include <cstdio>
#include <cstring>

#include "debug/DebugStream.h"
#include "fichiers/GestionFichier32.h"
#include "noeud/WrapperFNCXMLOrvex.h"
#include "os/DateHeure.h"
#include "os/Files.h"
#include "os/Utf8.h"

namespace {

// A saved trace starts with its client chapter: the title lies in the first
// kilobytes. Titles are at most 1 KB, 6 KB once escaped.
constexpr std::size_t kTailleDebut = 16 * 1024;
// What is read first: the title of a usual trace lies in its first page.
constexpr std::size_t kTaillePage = 4 * 1024;

// The text of an element as the file holds it, entities resolved; false for
// a malformed reference.
bool Desechapper(const std::string& p_brut, std::string& p_texte) {
    p_texte.clear();
    for (std::size_t i = 0; i < p_brut.size(); ++i) {
        const char c = p_brut[i];
        if (c != '&') {
            if (c == '<')
                return false; // markup inside: leave it to the XML library
            p_texte.push_back(c);
            continue;
        }
        const std::size_t fin = p_brut.find(';', i);
        if (fin == std::string::npos)
            return false;
        const std::string nom = p_brut.substr(i + 1, fin - i - 1);
        static const struct {
            const char* nom;
            char c;
        } kEntites[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"apos", '\''}, {"quot", '"'}};
        bool trouve = false;
        for (const auto& e : kEntites)
            if (nom == e.nom) {
                p_texte.push_back(e.c);
                trouve = true;
            }
        if (!trouve) {
            if (nom.size() < 2 || nom[0] != '#')
                return false;
            const bool hexa = nom[1] == 'x' || nom[1] == 'X';
            char* reste = nullptr;
            const unsigned long cp =
                std::strtoul(nom.c_str() + (hexa ? 2 : 1), &reste, hexa ? 16 : 10);
            if (!reste || *reste || cp == 0 || cp > 0x10FFFF)
                return false;
            // In UTF-8, like the rest of the file.
            char utf8[4];
            p_texte.append(
                utf8, static_cast<std::size_t>(os::EncoderUtf8(static_cast<char32_t>(cp), utf8)));
        }
        i = fin;
    }
    return true;
}

// Reads on into p_debut until it holds p_taille bytes; false when the file
// ended first.
bool LireJusque(os::FileOps& p_f, int p_h, std::size_t p_taille, std::string& p_debut) {
    std::size_t fin = p_debut.size();
    p_debut.resize(p_taille);
    long n = 0;
    while (fin < p_taille && (n = p_f.Read(p_h, p_debut.data() + fin, p_taille - fin)) > 0)
        fin += static_cast<std::size_t>(n);
    p_debut.resize(fin);
    return fin == p_taille;
}

} // namespace

C_InfosFichierTrace::C_InfosFichierTrace(std::string p_repertoire, std::string p_nom)
    : C_InfosFichier(p_repertoire, p_nom) {}

C_InfosFichierTrace::~C_InfosFichierTrace() = default;

bool C_InfosFichierTrace::TitreDepuisDebut(const std::string& p_debut, std::string& p_titre) {
    static const std::string ouvrant = "<NomFichierSave>";
    static const std::string fermant = "</NomFichierSave>";
    // A self-closed or attributed element, or anything unusual, goes to the library.
    const std::size_t debut = p_debut.find(ouvrant);
    if (debut == std::string::npos)
        return false;
    const std::size_t fin = p_debut.find(fermant, debut + ouvrant.size());
    if (fin == std::string::npos)
        return false;
    std::string utf8;
    if (!Desechapper(p_debut.substr(debut + ouvrant.size(), fin - debut - ouvrant.size()), utf8))
        return false;
    // The writer ends a rewritten text with a line break of its own.
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r'))
        utf8.pop_back();
    p_titre = WrapperFNCXML::Utf8VersSource(utf8);
    return true;
}

void C_InfosFichierTrace::ChargerInfosTrace(WrapperFNCXMLOrvex& p_xml) {
    ChargerInfos();

    std::string debut, titre;
    bool trouve = false;
    {
        // A page first, more only when the title goes past it; the system
        // reads no further ahead, so a long trace costs what a short one does.
        os::FileOps& f = os::Files();
        const int h = f.Open(m_nomFichier, os::OpenRead, os::PermRead);
        if (h >= 0) {
            f.NoReadAhead(h);
            const bool suite = LireJusque(f, h, kTaillePage, debut);
            trouve = TitreDepuisDebut(debut, titre);
            if (!trouve && suite) {
                LireJusque(f, h, kTailleDebut, debut);
                trouve = TitreDepuisDebut(debut, titre);
            }
            f.Close(h);
        }
    }
    if (trouve) {
        SetTitre(titre);
    } else {
        char tampon[256];
        std::memset(tampon, 0, sizeof tampon);
        if (p_xml.XPath_GetString(m_nomFichier.c_str(), "//NomFichierSave/text()", tampon,
                                  static_cast<int>(sizeof tampon)) == 1)
            SetTitre(tampon);
        else
            SPY_DEBUG << " impossible de charger le titre du fichier " << m_nomFichier;
    }

    const std::string nom = os::NamePart(GestionFichier32::GetNomLong(m_nomFichier));
    int annee = -1, mois = -1, jour = -1, heure = -1, minute = -1, seconde = -1;
    char reste[300] = {};
    const int lus = nom.size() < 280
                        ? std::sscanf(nom.c_str(), "%04d%02d%02d%02d%02d%02d%279s.xml", &annee,
                                      &mois, &jour, &heure, &minute, &seconde, reste)
                        : 0;
    char tampon[64];
    if (lus >= 6) {
        const os::DateHeure date{jour, mois, annee, heure, minute, seconde};
        m_dateInterv = os::EcrireDateHeure(date);
        m_cleChrono = os::EcrireCleDate(date);
    } else {
        std::snprintf(tampon, sizeof tampon, "%s %s", GetDateFichier().c_str(),
                      GetHeureFichier().c_str());
        m_dateInterv = tampon;
        // "dd/mm/yyyy" and "hh:mm:ss" put in date order.
        const std::string& d = GetDateFichier();
        const std::string& h = GetHeureFichier();
        if (d.size() == 10 && h.size() == 8)
            m_cleChrono = d.substr(6, 4) + d.substr(3, 2) + d.substr(0, 2) + h.substr(0, 2) +
                          h.substr(3, 2) + h.substr(6, 2);
    }
}

int C_InfosFichierTrace::Comparer(const C_InfosFichier& p_autre) const {
    const auto* autre = dynamic_cast<const C_InfosFichierTrace*>(&p_autre);
    if (!autre || m_cleChrono.empty() || autre->m_cleChrono.empty())
        return C_InfosFichier::Comparer(p_autre);
    const int c = m_cleChrono.compare(autre->m_cleChrono);
    if (c != 0)
        return c > 0 ? 1 : -1;
    const int n = m_nom.compare(autre->m_nom);
    return n > 0 ? 1 : (n < 0 ? -1 : 0);
}
