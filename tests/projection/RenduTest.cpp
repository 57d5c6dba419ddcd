// The expert page as a browser draws it: headless Chromium renders it to a
// PNG, which must show a page with its heading. With SPYORVEX_EXEMPLES set
// to a directory, the PNG and the text exports are left there as examples.
#include <gtest/gtest.h>

#include <zlib.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Pages.h"
#include "TraceComplete.h"

extern char** environ;

namespace {

struct Image {
    int largeur = 0, hauteur = 0;
    std::vector<unsigned char> rgb; // 3 bytes a pixel
    bool Lue() const { return largeur > 0; }
};

// Reads a big-endian 32-bit number, the byte order PNG uses: bytes 00 00 03 E8 give 1000. The
// casts stop bytes of 0x80 and over from turning negative. The caller must make sure that i + 3 is
// inside the string.
unsigned Grand(const std::string& p, std::size_t i) {
    return (static_cast<unsigned char>(p[i]) << 24) | (static_cast<unsigned char>(p[i + 1]) << 16) |
           (static_cast<unsigned char>(p[i + 2]) << 8) | static_cast<unsigned char>(p[i + 3]);
}

// Decodes an 8-bit RGB or RGBA PNG, without interlacing.
Image LirePng(const std::string& p_octets) {
    Image l_img;
    // 33 bytes is the 8-byte signature plus a whole IHDR chunk (12 bytes of framing and 13 of
    // data), so the fixed offsets read below stay inside the string. The compare skips the
    // signature's first byte, which is not a letter.
    if (p_octets.size() < 33 || p_octets.compare(1, 3, "PNG") != 0)
        return l_img;
    int l_type = 0;
    std::string l_donnees;
    // A chunk is a 4-byte length, a 4-byte name, the data and a 4-byte checksum, hence the 12
    // bytes added to the data length at each step. The checksum is not verified.
    for (std::size_t l_pos = 8; l_pos + 12 <= p_octets.size();) {
        const unsigned l_long = Grand(p_octets, l_pos);
        const std::string l_nom = p_octets.substr(l_pos + 4, 4);
        if (l_pos + 12 + l_long > p_octets.size())
            return l_img;
        if (l_nom == "IHDR") {
            l_img.largeur = static_cast<int>(Grand(p_octets, l_pos + 8));
            l_img.hauteur = static_cast<int>(Grand(p_octets, l_pos + 12));
            // IHDR data starts at l_pos + 8: width, height, then bit depth at + 16, colour type at
            // + 17 and interlacing at + 20.
            if (p_octets[l_pos + 16] != 8 || p_octets[l_pos + 20] != 0)
                return Image{};
            l_type = p_octets[l_pos + 17];
        } else if (l_nom == "IDAT") {
            // The IDAT chunks are slices of a single zlib stream, so they are joined here and
            // inflated once after the loop.
            l_donnees += p_octets.substr(l_pos + 8, l_long);
        }
        l_pos += 12 + l_long;
    }
    // Colour type 6 is RGBA and 2 is RGB. Other types, such as palette or greyscale, give 0 and
    // are refused.
    const int l_bpp = l_type == 6 ? 4 : l_type == 2 ? 3 : 0;
    if (!l_bpp || l_img.largeur <= 0 || l_img.hauteur <= 0)
        return Image{};
    const std::size_t l_ligne = static_cast<std::size_t>(l_img.largeur) * l_bpp;
    // Each row is preceded by one filter byte, so an RGB row of 1000 pixels takes 3001 bytes.
    std::vector<unsigned char> l_brut((l_ligne + 1) * l_img.hauteur);
    uLongf l_taille = l_brut.size();
    // l_taille goes in as the room available and comes out as the bytes written. A stream that
    // inflates to less than the full image is refused, so the loops below can index every row.
    if (uncompress(l_brut.data(), &l_taille, reinterpret_cast<const Bytef*>(l_donnees.data()),
                   l_donnees.size()) != Z_OK ||
        l_taille != l_brut.size())
        return Image{};
    // l_prec holds the decoded row above. It starts as zeros because the PNG filters count the row
    // above the first as zeros.
    std::vector<unsigned char> l_pix(l_ligne * l_img.hauteur), l_prec(l_ligne, 0);
    for (int l_y = 0; l_y < l_img.hauteur; ++l_y) {
        const unsigned char l_filtre = l_brut[l_y * (l_ligne + 1)];
        unsigned char* l_cur = &l_pix[l_y * l_ligne];
        const unsigned char* l_src = &l_brut[l_y * (l_ligne + 1) + 1];
        for (std::size_t l_x = 0; l_x < l_ligne; ++l_x) {
            // Neighbours are taken byte by byte at a distance of one pixel: l_a to the left, l_b
            // above, l_c above and to the left. The first pixel of a row has no left neighbour and
            // uses 0.
            const int l_a = l_x >= static_cast<std::size_t>(l_bpp) ? l_cur[l_x - l_bpp] : 0;
            const int l_b = l_prec[l_x];
            const int l_c = l_x >= static_cast<std::size_t>(l_bpp) ? l_prec[l_x - l_bpp] : 0;
            int l_p = l_src[l_x];
            switch (l_filtre) {
            case 1:
                l_p += l_a;
                break;
            case 2:
                l_p += l_b;
                break;
            case 3:
                l_p += (l_a + l_b) / 2;
                break;
            case 4: {
                // Paeth filter: picks the neighbour closest to a + b - c, ties going to a, then b.
                // With a = 10, b = 20, c = 12 the distances are 8, 2 and 6, so b is added.
                const int l_pa = std::abs(l_b - l_c), l_pb = std::abs(l_a - l_c),
                          l_pc = std::abs(l_a + l_b - 2 * l_c);
                l_p += l_pa <= l_pb && l_pa <= l_pc ? l_a : l_pb <= l_pc ? l_b : l_c;
                break;
            }
            default:
                break;
            }
            // The sum is kept modulo 256, as the filters require: 250 + 10 becomes 4.
            l_cur[l_x] = static_cast<unsigned char>(l_p);
        }
        std::copy(l_cur, l_cur + l_ligne, l_prec.begin());
    }
    l_img.rgb.reserve(static_cast<std::size_t>(l_img.largeur) * l_img.hauteur * 3);
    // Copies the first three bytes of each pixel, so RGB and RGBA files give the same layout and
    // any alpha is dropped.
    for (std::size_t l_i = 0; l_i < l_pix.size(); l_i += l_bpp)
        l_img.rgb.insert(l_img.rgb.end(), &l_pix[l_i], &l_pix[l_i] + 3);
    return l_img;
}

bool Pres(const unsigned char* p_p, int p_r, int p_v, int p_b, int p_tolerance) {
    return std::abs(p_p[0] - p_r) <= p_tolerance && std::abs(p_p[1] - p_v) <= p_tolerance &&
           std::abs(p_p[2] - p_b) <= p_tolerance;
}

// Rows are stored one after the other, 3 bytes a pixel: in an image 1000 wide, x = 2 and y = 1 is
// at (1000 + 2) * 3 = 3006. Nothing checks the range, so callers loop within the image's own size.
const unsigned char* Pixel(const Image& p_img, int p_x, int p_y) {
    return &p_img.rgb[(static_cast<std::size_t>(p_y) * p_img.largeur + p_x) * 3];
}

// Share of the pixels that are neither the page's white nor its background.
double Encre(const Image& p_img) {
    long l_n = 0;
    for (int l_y = 0; l_y < p_img.hauteur; ++l_y)
        for (int l_x = 0; l_x < p_img.largeur; ++l_x) {
            const unsigned char* l_p = Pixel(p_img, l_x, l_y);
            // The small tolerances let slight shifts in the two background colours pass as
            // background. The comparison adds 1 or 0 to the count.
            l_n += !Pres(l_p, 0xff, 0xff, 0xff, 6) && !Pres(l_p, 0xf4, 0xf6, 0xf9, 4);
        }
    return static_cast<double>(l_n) / (static_cast<double>(p_img.largeur) * p_img.hauteur);
}

// Rows near the top holding text in the heading's accent colour (#0b5cab):
// some of the row, not a rule drawn across it nor a thin border.
int LignesDeTitre(const Image& p_img) {
    int l_lignes = 0;
    for (int l_y = 0; l_y < std::min(160, p_img.hauteur); ++l_y) {
        int l_n = 0;
        for (int l_x = 0; l_x < p_img.largeur; ++l_x)
            l_n += Pres(Pixel(p_img, l_x, l_y), 0x0b, 0x5c, 0xab, 60);
        // For a page 1000 pixels wide, a row counts with 11 to 599 accent pixels. The wide
        // tolerance of 60 also takes in pixels blended with the background at the edges of
        // letters.
        l_lignes += l_n > p_img.largeur / 100 && l_n < p_img.largeur * 6 / 10;
    }
    return l_lignes;
}

// Looks through the whole PATH for the first name before trying the second, and returns a full
// path, which posix_spawn needs since it does not search PATH itself. An empty result makes the
// test skip.
std::string Chromium() {
    for (const char* l_nom : {"chromium", "chromium-browser"}) {
        const char* l_path = std::getenv("PATH");
        std::string l_chemins = l_path ? l_path : "/usr/bin:/bin";
        std::size_t l_pos = 0;
        while (l_pos <= l_chemins.size()) {
            std::size_t l_fin = l_chemins.find(':', l_pos);
            if (l_fin == std::string::npos)
                l_fin = l_chemins.size();
            const std::string l_c = l_chemins.substr(l_pos, l_fin - l_pos) + "/" + l_nom;
            if (::access(l_c.c_str(), X_OK) == 0)
                return l_c;
            // For "/usr/bin:/bin", 13 characters long, l_pos goes 0, 9, 14. The last entry ends at
            // the string's length, so this step passes it and ends the loop.
            l_pos = l_fin + 1;
        }
    }
    return {};
}

// Renders a page to a PNG; false when Chromium fails or takes over a minute.
bool Rendre(const std::string& p_chromium, const std::string& p_page, const std::string& p_png,
            const std::string& p_profil) {
    // These strings are named locals because l_argv only holds pointers into them, which must stay
    // valid until the spawn.
    const std::string l_capture = "--screenshot=" + p_png;
    const std::string l_profil = "--user-data-dir=" + p_profil;
    const std::string l_url = "file://" + p_page;
    const char* l_argv[] = {p_chromium.c_str(),  "--headless",
                            "--no-sandbox",      "--disable-gpu",
                            "--hide-scrollbars", "--window-size=1000,1400",
                            l_profil.c_str(),    l_capture.c_str(),
                            l_url.c_str(),       nullptr};
    posix_spawn_file_actions_t l_actions;
    posix_spawn_file_actions_init(&l_actions);
    // Discards the browser's standard output and error, which would otherwise mix with the test's
    // report.
    posix_spawn_file_actions_addopen(&l_actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&l_actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t l_pid = 0;
    const int l_r = posix_spawn(&l_pid, p_chromium.c_str(), &l_actions, nullptr,
                                const_cast<char**>(l_argv), environ);
    posix_spawn_file_actions_destroy(&l_actions);
    if (l_r != 0)
        return false;
    const auto l_limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int l_statut = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop polls every 50 ms
    // and can give up at the limit.
    while (::waitpid(l_pid, &l_statut, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > l_limite) {
            ::kill(l_pid, SIGKILL);
            ::waitpid(l_pid, &l_statut, 0);
            // The blocking waitpid after the kill collects the child, so no zombie process stays
            // behind.
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(l_statut) && WEXITSTATUS(l_statut) == 0;
}

class Rendu : public projtest::ProjectionTest {};

} // namespace

TEST_F(Rendu, ChromiumDrawsTheExpertPageWithItsHeading) {
    const std::string l_chromium = Chromium();
    if (l_chromium.empty())
        GTEST_SKIP() << "chromium is not installed (apt-get install chromium)";
    const std::string l_trace = Path("20260305140709&VF1AB000123456789&Berline.xml");
    ASSERT_FALSE(projtest::EcrireTraceComplete(l_trace).empty());
    const std::string l_html = Projeter(l_trace, "FRANCAIS", FORMAT_XML_HTML, MODE_XML_EXPERT);
    ASSERT_FALSE(l_html.empty()) << m_retour.TexteCorrespondant;
    spytest::WriteFile(Path("page.htm"), l_html);
    // The same page without its heading, and a blank page: the checks below
    // must tell them apart from the real one.
    std::string l_sansTitre = l_html;
    const std::size_t l_h1 = l_sansTitre.find("<h1>");
    // The 5 is the length of "</h1>", so the cut runs from the opening tag to the end of the
    // closing one.
    l_sansTitre.replace(l_h1, l_sansTitre.find("</h1>") + 5 - l_h1, "");
    spytest::WriteFile(Path("sans-titre.htm"), l_sansTitre);
    spytest::WriteFile(Path("vide.htm"), "<!DOCTYPE html><html><body></body></html>");

    std::vector<Image> l_images;
    // This order fixes the indexes used by the checks: 0 is the real page, 1 the page without its
    // heading, 2 the blank one. The runs can share a profile directory because Rendre waits for
    // each browser to end.
    for (const char* l_page : {"page", "sans-titre", "vide"}) {
        const std::string l_png = Path(std::string(l_page) + ".png");
        ASSERT_TRUE(Rendre(l_chromium, Path(std::string(l_page) + ".htm"), l_png, Path("profil")))
            << l_page;
        l_images.push_back(LirePng(spytest::ReadFile(l_png)));
        ASSERT_TRUE(l_images.back().Lue()) << l_page;
    }
    // In an image of 1000 by 1400, 0.03 means over 42,000 inked pixels, while the blank page must
    // stay under 1,400. The heading limits, at least 10 rows against fewer than 4, also leave a
    // gap between the two cases.
    EXPECT_GT(Encre(l_images[0]), 0.03) << "the page is blank";
    EXPECT_GE(LignesDeTitre(l_images[0]), 10) << "the heading is missing";
    EXPECT_LT(LignesDeTitre(l_images[1]), 4);
    EXPECT_LT(Encre(l_images[2]), 0.001);

    // The checks above are EXPECTs, which do not stop the test, so the examples are written even
    // when one of them fails.
    if (const char* l_exemples = std::getenv("SPYORVEX_EXEMPLES")) {
        const std::string l_dir = std::string(l_exemples) + "/";
        std::filesystem::copy_file(Path("page.png"), l_dir + "exemple_trace_expert.png",
                                   std::filesystem::copy_options::overwrite_existing);
        // Spelling out std::pair in the first entry gives the list its element type, which lets
        // the second entry use bare braces.
        for (const auto& [l_langue, l_nom] :
             {std::pair{"FRANCAIS", "exemple_trace_FR.txt"}, {"ANGLAIS", "exemple_trace_GB.txt"}})
            spytest::WriteFile(l_dir + l_nom,
                               Projeter(l_trace, l_langue, FORMAT_XML_TEXTE, MODE_XML_EXPERT));
        spytest::WriteFile(l_dir + "exemple_trace_expert.htm", l_html);
        spytest::WriteFile(l_dir + "exemple_trace_client.htm",
                           Projeter(l_trace, "FRANCAIS", FORMAT_XML_HTML, MODE_XML_CLIENT));
    }
}
