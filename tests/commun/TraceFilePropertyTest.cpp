// Random node trees holding any bytes are written into a trace file; the file
// must parse, and every text and attribute value must come back.
#include <gtest/gtest.h>

#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <random>
#include <vector>

#include "TestSupport.h"
#include "commun/C_XmlTraceFile.h"
#include "noeud/CTraceObjet.h"
#include "noeud/FichierUtf8.h"
#include "noeud/WrapperFNCXMLOrvex.h"

namespace {

// UTF-8 of each Windows-1252 byte, from the system's converter. The five
// bytes the code page leaves undefined stand for the C1 control of the same
// value; the controls XML cannot carry come back as U+FFFD.
std::vector<std::string> TableAttendue() {
    std::vector<std::string> table(256);
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int b = 0; b < 256; ++b) {
        // iconv would convert these controls without an error, so they are caught before the call;
        // 0x01 would otherwise be expected back as itself.
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
            table[b] = "\xef\xbf\xbd";
            continue;
        }
        char in = static_cast<char>(b);
        char out[8] = {};
        char* pin = &in;
        char* pout = out;
        std::size_t nin = 1, nout = sizeof out;
        if (iconv(cd, &pin, &nin, &pout, &nout) != static_cast<std::size_t>(-1)) {
            // iconv moves pout past what it wrote, so the range holds exactly the converted bytes:
            // three for 0x80 (E2 82 AC), one for an ASCII letter.
            table[b].assign(out, pout);
        } else {
            // Code points 0x80 to 0xBF take the lead byte C2 and then their own value in UTF-8, so
            // 0x81 becomes C2 81.
            table[b] = {static_cast<char>(0xC2), static_cast<char>(b)};
            // Puts the descriptor back in its initial state, so that a refused byte cannot affect
            // the next conversion.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return table;
}

// What a parser gives back: every byte as it was, in UTF-8 (line ends and
// tabs are written as references where a reader would change them).
std::string Attendu(const std::vector<std::string>& table, const std::string& ansi) {
    std::string utf8;
    // The loop variable has to be unsigned: where char is signed, a byte such as 0xE9 would give a
    // negative index.
    for (unsigned char c : ansi)
        utf8 += table[c];
    return utf8;
}

// Builds random trees and owns their nodes. All draws come from the one generator, so adding,
// removing or reordering a draw changes every tree that follows for a given seed.
struct Arbre {
    std::vector<std::unique_ptr<CTraceObjet>> noeuds;
    std::mt19937 alea;

    // Gives 0 to 24 bytes of any value, so empty strings and embedded zero bytes both occur.
    std::string Octets() {
        std::string s(std::uniform_int_distribution<int>(0, 24)(alea), '\0');
        for (char& c : s)
            c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(alea));
        return s;
    }

    // Adds a random node under parent and recurses until depth 3. Called with depth 1, it makes at
    // most 1 + 4 + 16 = 21 nodes. The returned pointer stays owned by noeuds.
    CTraceObjet* Noeud(CTraceObjet* parent, int profondeur) {
        auto n = std::make_unique<CTraceObjet>(
            "n" + std::to_string(std::uniform_int_distribution<int>(0, 9)(alea)), parent, Octets());
        int nbAttributs = std::uniform_int_distribution<int>(0, 15)(alea);
        // The index keeps attribute names distinct within a node, since XML forbids repeating one
        // on an element.
        for (int i = 0; i < nbAttributs; ++i)
            n->SetParam("a" + std::to_string(i), Octets());
        // Taken before the move, which leaves n empty. It stays valid while the recursion grows
        // the vector, because only the unique_ptrs are relocated, not the nodes.
        CTraceObjet* brut = n.get();
        noeuds.push_back(std::move(n));
        if (profondeur < 3) {
            int nbFils = std::uniform_int_distribution<int>(0, 4)(alea);
            for (int i = 0; i < nbFils; ++i)
                Noeud(brut, profondeur + 1);
        }
        return brut;
    }
};

// Copies the content into a string and frees the buffer that libxml2 allocated; a null result
// counts as empty text.
std::string Texte(xmlNode* n) {
    xmlChar* c = xmlNodeGetContent(n);
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return s;
}

// Compares a parsed element with the node it was written from.
void Comparer(const std::vector<std::string>& table, const CTraceObjet& attendu, xmlNode* lu) {
    // A failed ASSERT leaves only this call, not the callers up the recursion, so they must cope
    // with a null element themselves.
    ASSERT_NE(lu, nullptr);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(lu->name)), attendu.GetTagNom());
    for (unsigned i = 0; i < attendu.GetParamNbr(); ++i) {
        xmlChar* v =
            xmlGetProp(lu, reinterpret_cast<const xmlChar*>(attendu.GetParamNom(i).c_str()));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(v)),
                  Attendu(table, attendu.GetParamValeur(i)));
        xmlFree(v);
    }
    // The text comes first; with children it is followed by a line end.
    std::string texte;
    // Joins everything before the first child element, and leaves c on that element for the loop
    // over the children.
    xmlNode* c = lu->children;
    for (; c && c->type != XML_ELEMENT_NODE; c = c->next)
        texte += Texte(c);
    std::string prevu = Attendu(table, attendu.GetPcData());
    // The writer ends the line with CR LF, which an XML parser reports as a single LF.
    if (attendu.GetNbrFils() > 0)
        prevu += '\n';
    EXPECT_EQ(texte, prevu);
    for (unsigned i = 0; i < attendu.GetNbrFils(); ++i) {
        // Steps over the line ends between sibling elements. If the file holds too few elements, c
        // becomes null and the recursive call reports it.
        while (c && c->type != XML_ELEMENT_NODE)
            c = c->next;
        Comparer(table, *attendu.GetFils(i), c);
        if (c)
            c = c->next;
    }
}

// Returns null when the file is not well formed; otherwise the caller must free the document. The
// encoding is taken from the file itself, as none is passed.
xmlDoc* Lire(const std::string& nom) {
    return xmlReadFile(nom.c_str(), nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

// The seeds of the random tests come from TEST_RANDOM_SEED when it is set.
TEST(GraineDeTest, TakenFromTheEnvironmentWhenSet) {
    ::unsetenv("TEST_RANDOM_SEED");
    EXPECT_EQ(spytest::Graine(9), 9u);
    // Without the variable, the arguments are the first seed and the number of seeds: 3 and 4 give
    // 3 to 6.
    EXPECT_EQ(spytest::Graines(3, 4), (std::vector<unsigned>{3, 4, 5, 6}));
    ::setenv("TEST_RANDOM_SEED", "4242", 1);
    EXPECT_EQ(spytest::Graine(9), 4242u);
    EXPECT_EQ(spytest::GraineNouvelle(), 4242u);
    // A seed from the environment replaces the whole series, so a replay runs just once.
    EXPECT_EQ(spytest::Graines(3, 4), std::vector<unsigned>{4242});
    EXPECT_EQ(spytest::MessageGraine(4242), "random seed 4242 (replay with TEST_RANDOM_SEED=4242)");
    ::unsetenv("TEST_RANDOM_SEED");
}

class TraceFilePropertyTest : public spytest::TempDirTest {};

TEST_F(TraceFilePropertyTest, AnyBytesComeBackFromTheParser) {
    const std::vector<std::string> table = TableAttendue();
    WrapperFNCXMLOrvex xml;
    FileSpec::SetWrapperFNCXML(&xml);
    const unsigned graine = spytest::Graine(20240607);
    SCOPED_TRACE(spytest::MessageGraine(graine));
    Arbre arbre{{}, std::mt19937(graine)};
    C_XmlTraceFile fichier(Path("TrcCour.xml"));
    for (int essai = 0; essai < 150; ++essai) {
        CTraceObjet chapitre("chapitre", nullptr);
        int nb = std::uniform_int_distribution<int>(1, 3)(arbre.alea);
        for (int i = 0; i < nb; ++i)
            arbre.Noeud(&chapitre, 1);
        // Closing on passes 0, 3, 6 and so on has chapters written both with and without a
        // CloturerChapitre call just before.
        if (essai % 3 == 0)
            fichier.CloturerChapitre();
        fichier.WriteChapitre(chapitre);

        // Parsing after each write requires the file to be well formed at every stage, not just
        // once the last chapter is in.
        xmlDoc* doc = Lire(fichier.GetNomFichier());
        ASSERT_NE(doc, nullptr) << "essai " << essai;
        xmlNode* racine = xmlDocGetRootElement(doc);
        xmlNode* dernier = nullptr;
        // The file gathers the chapters of all passes, so the one just written is the last element
        // under the root.
        for (xmlNode* c = racine->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE)
                dernier = c;
        SCOPED_TRACE("essai " + std::to_string(essai));
        Comparer(table, chapitre, dernier);
        xmlFreeDoc(doc);
        // Comparer's fatal failures do not end the test by themselves. Leaving the loop here stops
        // at the first bad tree and still reaches the reset below.
        if (HasFatalFailure())
            break;
    }
    // The converter is a local object, so it is unregistered before it goes out of scope.
    FileSpec::SetWrapperFNCXML(nullptr);
}

// Random bytes are rarely valid UTF-8, so this test asks only that the file parses and compares no
// values.
TEST_F(TraceFilePropertyTest, Utf8HostTextsAlwaysParse) {
    WrapperFNCXML::SetEncodageSource(WrapperFNCXML::ENCODAGE_UTF8);
    WrapperFNCXMLOrvex xml;
    FileSpec::SetWrapperFNCXML(&xml);
    const unsigned graine = spytest::Graine(7);
    SCOPED_TRACE(spytest::MessageGraine(graine));
    Arbre arbre{{}, std::mt19937(graine)};
    C_XmlTraceFile fichier(Path("TrcCour.xml"));
    for (int essai = 0; essai < 100; ++essai) {
        CTraceObjet chapitre("chapitre", nullptr);
        arbre.Noeud(&chapitre, 1);
        fichier.WriteChapitre(chapitre);
        xmlDoc* doc = Lire(fichier.GetNomFichier());
        ASSERT_NE(doc, nullptr) << "essai " << essai;
        xmlFreeDoc(doc);
    }
    FileSpec::SetWrapperFNCXML(nullptr);
    // The source encoding is static and would otherwise carry over into later tests.
    WrapperFNCXML::SetEncodageSource(WrapperFNCXML::ENCODAGE_WINDOWS_1252);
}

} // namespace
