// The trace repair on random and torn trace files, with or without a journal
// beside them. Checks, through the repair's public interface only:
// - a file the repair says it kept or mended parses with libxml2;
// - a file that parsed before comes out holding the same items;
// - a torn copy of a file that parsed keeps, in order, every item whose end
//   tag was complete, and no other item;
// - without a journal, the file mended on disk holds the bytes Reparer gives;
// - a second repair finds nothing to do.
//
// Input: a mode byte, two bytes of cut offset, two bytes of journal offset
// (little endian), then the file's bytes, optionally followed by
// kSeparateur and the journal part.
//   mode bit 0: the file is cut at the cut offset (modulo its size + 1)
//   mode bit 1: a journal lies beside the file
//   mode bit 2: the journal is the one EcrireJournal writes for the journal
//               part at the journal offset (else the journal part is the
//               journal's raw bytes)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "commun/C_ReparationTrace.h"
#include "os/Files.h"

namespace {

constexpr std::string_view kSeparateur = "\n--journal--\n";
// How every trace file the library writes begins.
constexpr std::string_view kEntete = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Trace>";

void Verifier(bool p_condition) {
    if (!p_condition)
        __builtin_trap();
}

// Data and directory flushes cost a disk round trip and prove nothing here.
class SansFlush final : public os::FileOps {
public:
    int Open(const std::string& p, unsigned f, unsigned m) override { return R().Open(p, f, m); }
    long Read(int h, void* b, std::size_t n) override { return R().Read(h, b, n); }
    long Write(int h, const void* d, std::size_t n) override { return R().Write(h, d, n); }
    long WriteAt(int h, const void* d, std::size_t n, long long o) override {
        return R().WriteAt(h, d, n, o);
    }
    long long Seek(int h, long long o, os::SeekOrigin w) override { return R().Seek(h, o, w); }
    bool Sync(int) override { return true; }
    bool Truncate(int h, long long l) override { return R().Truncate(h, l); }
    bool Close(int h) override { return R().Close(h); }
    bool Rename(const std::string& a, const std::string& b, bool r) override {
        return R().Rename(a, b, r);
    }
    bool Unlink(const std::string& p) override { return R().Unlink(p); }
    bool MakeDir(const std::string& p) override { return R().MakeDir(p); }
    bool RemoveDir(const std::string& p) override { return R().RemoveDir(p); }
    bool SyncDir(const std::string&) override { return true; }

private:
    static os::FileOps& R() { return os::PosixFileOps(); }
};

void Canon(const xmlNode* p_noeud, std::string& p_sortie);

void Morceau(std::string& p_sortie, char p_genre, const xmlChar* p_texte) {
    const std::string_view t = p_texte ? reinterpret_cast<const char*>(p_texte) : "";
    p_sortie += p_genre;
    p_sortie += std::to_string(t.size());
    p_sortie += ':';
    p_sortie += t;
}

// An element as a reader sees it: name, attributes, texts and children, in order.
void Canon(const xmlNode* p_noeud, std::string& p_sortie) {
    Morceau(p_sortie, '<', p_noeud->name);
    for (const xmlAttr* a = p_noeud->properties; a; a = a->next) {
        Morceau(p_sortie, '@', a->name);
        xmlChar* v = xmlNodeListGetString(p_noeud->doc, a->children, 1);
        Morceau(p_sortie, '=', v);
        xmlFree(v);
    }
    for (const xmlNode* c = p_noeud->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            Canon(c, p_sortie);
        else if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            Morceau(p_sortie, 'T', c->content);
        else if (c->type == XML_ENTITY_REF_NODE)
            Morceau(p_sortie, '&', c->name);
    }
    p_sortie += '>';
}

bool Nomme(const xmlNode* p_noeud, const char* p_nom) {
    return p_noeud->type == XML_ELEMENT_NODE &&
           std::string_view(reinterpret_cast<const char*>(p_noeud->name)) == p_nom;
}

struct Lecture {
    bool ok = false;                // parsed
    std::vector<std::string> items; // every chapter's children, with the chapter's code
};

Lecture Lire(std::string_view p_octets) {
    Lecture l;
    xmlDoc* doc = xmlReadMemory(p_octets.data(), static_cast<int>(p_octets.size()), "trace.xml",
                                nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return l;
    l.ok = true;
    const xmlNode* racine = xmlDocGetRootElement(doc);
    const bool trace = racine && Nomme(racine, "Trace");
    for (const xmlNode* c = trace ? racine->children : nullptr; c; c = c->next) {
        if (!Nomme(c, "chapitre"))
            continue;
        xmlChar* code = xmlGetProp(c, reinterpret_cast<const xmlChar*>("code"));
        std::string prefixe;
        Morceau(prefixe, 'C', code);
        xmlFree(code);
        for (const xmlNode* i = c->children; i; i = i->next) {
            if (i->type != XML_ELEMENT_NODE)
                continue;
            std::string item = prefixe;
            Canon(i, item);
            l.items.push_back(std::move(item));
        }
    }
    xmlFreeDoc(doc);
    return l;
}

// How many items of the chapters a reader has seen end in the first bytes of
// a well-formed document: the push parser reports an end tag only once it
// is whole.
struct Comptage {
    std::vector<std::string> pile;
    std::size_t items = 0;
};

void Debut(void* p_ctx, const xmlChar* p_nom, const xmlChar*, const xmlChar*, int, const xmlChar**,
           int, int, const xmlChar**) {
    static_cast<Comptage*>(p_ctx)->pile.emplace_back(reinterpret_cast<const char*>(p_nom));
}

void Fin(void* p_ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    Comptage& c = *static_cast<Comptage*>(p_ctx);
    if (c.pile.size() == 3 && c.pile[0] == "Trace" && c.pile[1] == "chapitre")
        ++c.items;
    if (!c.pile.empty())
        c.pile.pop_back();
}

std::size_t ItemsComplets(std::string_view p_debut) {
    // Elements only: no tree is built.
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = Debut;
    sax.endElementNs = Fin;
    Comptage comptage;
    xmlParserCtxt* ctx = xmlCreatePushParserCtxt(&sax, &comptage, nullptr, 0, "trace.xml");
    if (!ctx)
        return 0;
    xmlCtxtUseOptions(ctx, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseChunk(ctx, p_debut.data(), static_cast<int>(p_debut.size()), 0);
    const std::size_t n = comptage.items;
    xmlFreeParserCtxt(ctx);
    return n;
}

bool Ecrire(const std::string& p_chemin, std::string_view p_octets) {
    std::FILE* f = std::fopen(p_chemin.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(p_octets.data(), 1, p_octets.size(), f) == p_octets.size();
    return std::fclose(f) == 0 && ok;
}

std::string Contenu(const std::string& p_chemin) {
    std::string octets;
    os::ReadWholeFile(p_chemin, octets);
    return octets;
}

bool EstPrefixe(const std::vector<std::string>& p_debut, const std::vector<std::string>& p_tout) {
    if (p_debut.size() > p_tout.size())
        return false;
    for (std::size_t i = 0; i < p_debut.size(); ++i)
        if (p_debut[i] != p_tout[i])
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SansFlush s_sansFlush;
    static const bool s_installe = (os::SetFileOps(&s_sansFlush), true);
    (void)s_installe;
    if (size < 5)
        return 0;
    const unsigned mode = data[0];
    const std::size_t coupe = data[1] | (data[2] << 8);
    const long offsetJournal = data[3] | (data[4] << 8);
    const std::string_view reste(reinterpret_cast<const char*>(data) + 5, size - 5);
    const std::size_t sep = reste.find(kSeparateur);
    const std::string_view complet = reste.substr(0, sep);
    const std::string_view partJournal =
        sep == std::string_view::npos ? std::string_view() : reste.substr(sep + kSeparateur.size());

    const Lecture lueComplete = Lire(complet);
    std::string_view fichier = complet;
    if (mode & 1)
        fichier = complet.substr(0, coupe % (complet.size() + 1));
    const bool avecJournal = (mode & 2) && sep != std::string_view::npos;

    // One name per process: jobs run side by side in one directory.
    static const std::string s_chemin = "TrcCour-" + std::to_string(::getpid()) + ".xml";
    const std::string& chemin = s_chemin;
    const std::string journal = C_ReparationTrace::NomJournal(chemin);
    // Both journal files: one left by an earlier input would be replayed.
    C_ReparationTrace::SupprimerJournal(chemin);
    if (!Ecrire(chemin, fichier))
        return 0;
    if (avecJournal) {
        if (mode & 4) {
            if (!C_ReparationTrace::EcrireJournal(chemin, offsetJournal, partJournal))
                return 0;
        } else if (!Ecrire(journal, partJournal)) {
            return 0;
        }
    }

    std::string enMemoire;
    const C_ReparationTrace::E_ETAT pur = C_ReparationTrace::Reparer(fichier, enMemoire);
    const Lecture avant = Lire(fichier);
    const C_ReparationTrace::E_ETAT etat = C_ReparationTrace::ReparerFichier(chemin);
    const std::string apres = Contenu(chemin);
    const Lecture lue = Lire(apres);

    // Kept or mended: a reader takes it.
    if (etat != C_ReparationTrace::E_IRREPARABLE)
        Verifier(lue.ok);
    if (pur == C_ReparationTrace::E_REPAREE)
        Verifier(Lire(enMemoire).ok);

    if (!avecJournal) {
        // On disk as in memory.
        Verifier(etat == pur);
        Verifier(apres == (pur == C_ReparationTrace::E_REPAREE ? enMemoire : std::string(fichier)));
        // What parsed keeps its items.
        if (avant.ok)
            Verifier(lue.items == avant.items);
        // A torn trace of the writer's is always mended.
        if ((mode & 1) && lueComplete.ok && complet.substr(0, kEntete.size()) == kEntete)
            Verifier(etat != C_ReparationTrace::E_IRREPARABLE);
        // A torn copy keeps every item whose end tag was whole, and only items
        // of the file it was cut from, in their order.
        if ((mode & 1) && lueComplete.ok && etat != C_ReparationTrace::E_IRREPARABLE) {
            Verifier(EstPrefixe(lue.items, lueComplete.items));
            Verifier(lue.items.size() >= ItemsComplets(fichier));
        }
    }

    // A repaired file needs nothing more.
    if (etat != C_ReparationTrace::E_IRREPARABLE) {
        Verifier(C_ReparationTrace::ReparerFichier(chemin) == C_ReparationTrace::E_INTACTE);
        Verifier(Contenu(chemin) == apres);
    }
    std::remove(chemin.c_str());
    std::remove(journal.c_str());
    return 0;
}
