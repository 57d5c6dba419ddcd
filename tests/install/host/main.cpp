// A host program built against the installed package: writes a small trace
// and checks the bytes on disk, then records a vehicle the way a workshop
// application does, in the directory of FILE.
#include <SpyOrvex.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

    // The main road: settings and traces in the working directory.
    const std::string dir = std::filesystem::path(argv[1]).parent_path().string();
    if (chdir(dir.c_str()) != 0 || setenv("SPYORVEX_BASE", (dir + "/").c_str(), 1) != 0) {
        std::cerr << "cannot work in " << dir << "\n";
        return 1;
    }
    C_GestTraceCour::InitGestionnaireCourante();
    C_GestTraceCour::GetGestionTrace()->TesterCrash(); // saves what a crash left
    // The saved trace's name ends with the vehicle's name: its thesaurus label.
    CTraceItemVehicule voiture("3008", CTraceObjetPhrase("@P1234-THESAU"));
    voiture.AddTraceItem(); // opens the trace
    CTraceItemCodeVin vin("VF3MCYHZRKS123456");
    const bool surDisque = vin.AddTraceItem();
    const std::string courante =
        C_GestTraceCour::GetGestionTrace()->GetFichierTrace().GetNomFichier();
    C_GestTraceCour::SetActiveStatus(false);
    C_GestTraceCour::CloseGestionnaireCourante();
    std::ifstream t(courante, std::ios::binary);
    std::stringstream octets;
    octets << t.rdbuf();
    if (!surDisque || octets.str().find("VF3MCYHZRKS123456") == std::string::npos) {
        std::cerr << "the recorder did not write " << courante << ":\n" << octets.str() << "\n";
        return 1;
    }
    std::cout << "current trace " << courante << "\n";
    return 0;
}
