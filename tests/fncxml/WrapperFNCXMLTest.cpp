/*
 * Checks the conversion between the source encoding and UTF-8, the set-up order of the library,
 * the lookup of data files and XPath queries on files. Tests take their instances from Creer,
 * based in the temporary directory, and most conversions pass through Convertir, which turns the
 * buffer interface into strings. Encoding, language and initialisation are shared by all
 * instances, so a test that changes the encoding affects later ones unless TearDown restores it.
 * Translation needs Init, then SetLanguage, then InitialisationXML, whereas conversions and XPath
 * queries work on a freshly created instance.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "TestSupport.h"
#include "fncxml/WrapperFNCXML.h"

namespace {

// Runs when an Instance goes out of scope, also when a failed ASSERT leaves the test early.
struct Detruire {
    void operator()(WrapperFNCXML* w) const { w->DetruireInstanceFncXML(); }
};
using Instance = std::unique_ptr<WrapperFNCXML, Detruire>;

class WrapperFNCXMLTest : public spytest::TempDirTest {
protected:
    // The encoding is a static setting that outlives the instance. Without this reset, the tests
    // after the UTF-8 one would read their Windows-1252 bytes as malformed UTF-8.
    void TearDown() override {
        WrapperFNCXML::SetEncodageSource(WrapperFNCXML::ENCODAGE_WINDOWS_1252);
        spytest::TempDirTest::TearDown();
    }
    Instance Creer() { return Instance(WrapperFNCXML::CreerInstanceFncXML(Path("XML/").c_str())); }
    // Four output bytes per input byte are ample: a Windows-1252 byte or a replacement mark takes
    // at most three. For "\x80" the buffer has 5 bytes and n becomes 3. Lengths are passed
    // explicitly, so null bytes survive.
    std::string Convertir(WrapperFNCXML& w, const std::string& in, int* ok = nullptr) {
        std::string out(in.size() * 4 + 1, '\0');
        long n = -1;
        int r = w.Ansi_To_UTF8(in.data(), static_cast<long>(in.size()), out.data(), n,
                               static_cast<long>(out.size()));
        if (ok)
            *ok = r;
        // A negative n cast to size_t would ask for a huge string, so a failure gives an empty
        // one.
        out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return out;
    }
};

// Decodes one UTF-8 character; 0 when malformed.
int Decoder(const std::string& s, std::size_t i, char32_t& c) {
    // Where char is signed, 0xE9 would be negative and pass for ASCII in the test below.
    auto b = static_cast<unsigned char>(s[i]);
    // The leading bits give the length: 110 for two bytes, 1110 for three, 11110 for four. For
    // 0xE2 the shift by 4 gives 14, so 3. A continuation byte such as 0x80 matches none and gives
    // 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (!len || i + len > s.size())
        return 0;
    // The mask removes the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. E2 82
    // AC starts as 2, then becomes 0x82 and finally 0x20AC.
    c = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return len;
}

TEST_F(WrapperFNCXMLTest, Windows1252EveryByteIsOneCharacterAndComesBack) {
    Instance w = Creer();
    ASSERT_TRUE(w);
    for (int b = 0; b < 256; ++b) {
        // Built with a count, since byte 0 in a C string would give an empty input.
        const std::string in(1, static_cast<char>(b));
        int ok = 0;
        const std::string out = Convertir(*w, in, &ok);
        ASSERT_EQ(ok, 1) << b;
        char32_t c = 0;
        // A decoded length equal to the whole output proves that the byte became exactly one
        // character.
        ASSERT_EQ(Decoder(out, 0, c), static_cast<int>(out.size())) << b;
        EXPECT_FALSE(c >= 0xD800 && c <= 0xDFFF) << b;
        EXPECT_NE(c, 0xFFFEu);
        EXPECT_EQ(WrapperFNCXML::Utf8VersSource(out), in) << b;
    }
    // 0x81, which has no printable character in the code page, maps to the control character
    // U+0081 and so can still come back. A hex escape swallows every hex digit after it, so the
    // letter following \x93 must not be one of a to f.
    struct Cas {
        const char* in;
        const char* out;
    } cas[] = {
        {"\x80", "\xe2\x82\xac"}, {"\x81", "\xc2\x81"},
        {"\x8a", "\xc5\xa0"},     {"\x9f", "\xc5\xb8"},
        {"\xa0", "\xc2\xa0"},     {"\xe9", "\xc3\xa9"},
        {"\xff", "\xc3\xbf"},     {"a\x93z\x94", "a\xe2\x80\x9cz\xe2\x80\x9d"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Convertir(*w, c.in), c.out) << c.in;
    EXPECT_EQ(Convertir(*w, std::string("a\0b", 3)), std::string("a\0b", 3));
    // Characters the code page lacks come back as '?'.
    EXPECT_EQ(WrapperFNCXML::Utf8VersSource("\xe4\xb8\xad\xc3\xa9"), "?\xe9");
}

TEST_F(WrapperFNCXMLTest, Utf8PassThroughReplacesMalformedSequences) {
    WrapperFNCXML::SetEncodageSource(WrapperFNCXML::ENCODAGE_UTF8);
    Instance w = Creer();
    const std::string fffd = "\xef\xbf\xbd";
    // Each byte of a malformed sequence gets its own replacement mark, so the surrogate gives
    // three and the value above U+10FFFF four. U+FFFE is well-formed but refused as a whole, hence
    // a single mark.
    struct Cas {
        std::string in, out;
    } cas[] = {
        {"plain \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
         "plain \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"\xe9t\xe9", fffd + "t" + fffd},                // Windows-1252 bytes
        {"\xc0\xaf", fffd + fffd},                       // overlong
        {"\xed\xa0\x80", fffd + fffd + fffd},            // surrogate
        {"\xe2\x82", fffd + fffd},                       // cut short
        {"\xf4\x90\x80\x80", fffd + fffd + fffd + fffd}, // above U+10FFFF
        {"\xef\xbf\xbe", fffd},                          // U+FFFE is no character
        {"\x80", fffd},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Convertir(*w, c.in), c.out) << c.in;
    EXPECT_EQ(WrapperFNCXML::Utf8VersSource("\xc3\xa9"), "\xc3\xa9");
}

TEST_F(WrapperFNCXMLTest, ConversionRefusesBadArguments) {
    Instance w = Creer();
    char out[4] = {};
    // A stale value, so that the 0 expected below proves the refused call resets the length.
    long n = 7;
    EXPECT_EQ(w->Ansi_To_UTF8("\xe9\xe9", 2, out, n, 3), 0); // needs 4 bytes
    EXPECT_EQ(n, 0);
    EXPECT_EQ(w->Ansi_To_UTF8(nullptr, 2, out, n, 4), 0);
    EXPECT_EQ(w->Ansi_To_UTF8("a", 1, nullptr, n, 4), 0);
    EXPECT_EQ(w->Ansi_To_UTF8("a", -1, out, n, 4), 0);
    // Empty input is no error: the call succeeds with length 0.
    EXPECT_EQ(w->Ansi_To_UTF8("", 0, out, n, 4), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(w->Ansi_To_UTF8("\xe9\xe9", 2, out, n, 4), 1); // exactly fits, no terminator
    EXPECT_EQ(n, 4);
}

TEST_F(WrapperFNCXMLTest, InstanceCreationAndLanguage) {
    EXPECT_EQ(WrapperFNCXML::CreerInstanceFncXML(nullptr), nullptr);
    EXPECT_EQ(WrapperFNCXML::CreerInstanceFncXML(""), nullptr);
    // A plain file where the directory should be makes creation fail, unlike a directory that does
    // not exist yet.
    spytest::WriteFile(Path("fichier"), "x");
    EXPECT_EQ(WrapperFNCXML::CreerInstanceFncXML(Path("fichier/").c_str()), nullptr);

    Instance w = Creer(); // the directory may be absent
    ASSERT_TRUE(w);
    Retour_XML r{};
    EXPECT_EQ(w->InitialisationXML(0, &r), 0); // before Init
    EXPECT_EQ(w->Init(), 1);
    EXPECT_EQ(w->SetLanguage("", "X", 0, &r), 0);
    EXPECT_NE(r.codeErreur, 0);
    EXPECT_NE(std::strlen(r.TexteCorrespondant), 0u);
    EXPECT_EQ(w->InitialisationXML(0, &r), 0); // no language yet
    // The code is accepted in lower case and kept in upper case, as GetLangueIso shows.
    EXPECT_EQ(w->SetLanguage("fr", "FRANCAIS", 0, &r), 1);
    EXPECT_EQ(r.codeErreur, 0);
    EXPECT_EQ(WrapperFNCXML::GetLangueIso(), "FR");
    EXPECT_EQ(w->InitialisationXML(0, &r), 1);
    // The state belongs to the library, not to one instance.
    Instance autre = Creer();
    EXPECT_EQ(autre->InitialisationXML(0, &r), 1);
    // Closing through one instance clears the shared state although the other still exists.
    EXPECT_EQ(w->Close(), 1);
    EXPECT_FALSE(WrapperFNCXML::EstInitialise());
}

TEST_F(WrapperFNCXMLTest, DataFilesAreLookedUpInTheBaseDirectoryFirst) {
    Instance w = Creer();
    EXPECT_EQ(w->TrouverFichier("absent.xsl"), "");
    // The file appears after the instance was created, so the lookup has to consult the disk at
    // each call.
    spytest::WriteFile(Path("XML/trace.xsl"), "<x/>");
    EXPECT_EQ(w->TrouverFichier("trace.xsl"), Path("XML/trace.xsl"));
}

class XPathTest : public WrapperFNCXMLTest {};

TEST_F(XPathTest, StringAndIntQueries) {
    spytest::WriteFile(
        Path("t.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Trace><chapitre code=\"002\">"
        "<NomFichierSave>Titre \xe2\x82\xac\r\n</NomFichierSave><n>17</n><v/></chapitre>"
        "</Trace>\n");
    Instance w = Creer();
    const std::string f = Path("t.xml");
    char buf[256];
    // The result comes back in the source encoding: the three UTF-8 bytes of the euro sign become
    // \x80. The XML parser has already reduced \r\n to \n.
    ASSERT_EQ(w->XPath_GetString(f.c_str(), "//NomFichierSave/text()", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "Titre \x80\n");
    // Three bytes hold two characters of "002" and the terminator. Cutting still counts as
    // success.
    ASSERT_EQ(w->XPath_GetString(f.c_str(), "//chapitre/@code", buf, 3), 1);
    EXPECT_STREQ(buf, "00"); // cut to the buffer
    EXPECT_EQ(w->XPath_GetString(f.c_str(), "//absent", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    // An empty string result returns 0 just like an empty node set, so callers cannot tell the two
    // apart.
    EXPECT_EQ(w->XPath_GetString(f.c_str(), "string(//absent)", buf, sizeof buf), 0);
    EXPECT_EQ(w->XPath_GetString(f.c_str(), "count(//n)", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "1");
    EXPECT_EQ(w->XPath_GetString(f.c_str(), "//[", buf, sizeof buf), 0);
    EXPECT_TRUE(log.Contains("WrapperFNCXML::XPath_GetString : expression invalide //["));
    EXPECT_EQ(w->XPath_GetString(Path("absent.xml").c_str(), "/a", buf, sizeof buf), 0);
    EXPECT_TRUE(log.Contains("WrapperFNCXML::XPath_GetString : fichier absent"));

    long n = 0;
    ASSERT_EQ(w->XPath_GetInt(f.c_str(), "//n", &n), 1);
    EXPECT_EQ(n, 17);
    // The leading zeros do not make the value octal: "002" reads as 2.
    ASSERT_EQ(w->XPath_GetInt(f.c_str(), "//chapitre/@code", &n), 1);
    EXPECT_EQ(n, 2);
    // Text that is no number, an empty element and a missing node all return 0.
    EXPECT_EQ(w->XPath_GetInt(f.c_str(), "//NomFichierSave", &n), 0);
    EXPECT_EQ(w->XPath_GetInt(f.c_str(), "//v", &n), 0);
    EXPECT_EQ(w->XPath_GetInt(f.c_str(), "//absent", &n), 0);

    spytest::WriteFile(Path("casse.xml"), "<a><b></a>");
    EXPECT_EQ(w->XPath_GetString(Path("casse.xml").c_str(), "/a", buf, sizeof buf), 0);
}

TEST_F(XPathTest, EntitiesAreNeverExpanded) {
    spytest::WriteFile(Path("secret.txt"), "SECRET");
    spytest::WriteFile(Path("ext.xml"),
                       "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY s SYSTEM \"" +
                           Path("secret.txt") + "\"><!ENTITY i \"interne\">]>\n<a>x&s;&i;</a>");
    Instance w = Creer();
    char buf[256] = {};
    EXPECT_EQ(w->XPath_GetString(Path("ext.xml").c_str(), "/a", buf, sizeof buf), 0);
    // The message is in Windows-1252. The literal is split after each \xE9 because the following c
    // or e would otherwise be read as part of the escape.
    EXPECT_TRUE(log.Contains("WrapperFNCXML::XPath_GetString : d\xE9"
                             "clarations d'entit\xE9s refus\xE9"
                             "es"));
    EXPECT_EQ(std::strstr(buf, "SECRET"), nullptr) << buf;
    EXPECT_EQ(std::strstr(buf, "interne"), nullptr) << buf;

    // Entity amplification gets nowhere either.
    std::string bombe = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e0 \"xxxxxxxxxx\">";
    // Each entity refers ten times to the one before: e0 has 10 characters, e1 100, and e9 would
    // expand to 10,000,000,000.
    for (int i = 1; i < 10; ++i)
        bombe += "<!ENTITY e" + std::to_string(i) + " \"" + [&] {
            std::string s;
            for (int k = 0; k < 10; ++k)
                s += "&e" + std::to_string(i - 1) + ";";
            return s;
        }() + "\">";
    bombe += "]>\n<a>&e9;</a>";
    spytest::WriteFile(Path("bombe.xml"), bombe);
    std::memset(buf, 0, sizeof buf);
    // The return value is left unchecked because a refusal and a small count are both acceptable;
    // a refusal with an empty buffer reads as 0.
    w->XPath_GetString(Path("bombe.xml").c_str(), "string-length(/a)", buf, sizeof buf);
    EXPECT_LT(std::atol(buf), 1000L) << buf;
}

} // namespace
