// A host program built against the installed package: writes a small trace
// and checks the bytes on disk.
#include <SpyOrvex.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: spyorvex_host_check FILE\n";
        return 2;
    }
    // What a host sets up around the library.
    if (!SM_GlobalExternalData::gObj()->SetLangueCourante("GB") || !ecran::Choisir("script")) {
        std::cerr << "language or screen refused\n";
        return 1;
    }
    os::CreerFenetrePrincipaleHote("host check", "", "", "");
    ecran::UtiliserScript().Touches("F2");
    ecran::Terminer();

    C_XmlTraceFile trace(argv[1]);
    if (!trace.InitFile()) {
        std::cerr << "InitFile failed\n";
        return 1;
    }
    CTraceObjet chapitre("chapitre", nullptr);
    CTraceObjet vehicule("vehicule", &chapitre, "R&D");
    vehicule.SetParam("lcdv", "1234");
    trace.WriteChapitre(chapitre);
    trace.CloturerChapitre();

    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string attendu = C_XmlTraceFile::ENTETE +
                                "<chapitre>\r\n<vehicule lcdv=\"1234\">R&amp;D</vehicule>\r\n"
                                "</chapitre>\r\n</Trace>\n";
    if (ss.str() != attendu) {
        std::cerr << "unexpected trace:\n" << ss.str() << "\n";
        return 1;
    }
    std::cout << "trace of " << ss.str().size() << " bytes\n";
    return 0;
}
