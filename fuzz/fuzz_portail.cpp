// The host's command line and launch mode argument. Input: the mode
// argument, a line feed, then the command line.
#include <cstdint>
#include <string>

#include "ihm/PortailOrvex.h"

// Splits the input at the first line feed, sets the mode, then parses the command line and checks
// the portal after each step; without a line feed the command line is empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string entree(reinterpret_cast<const char*>(data), size);
    std::size_t fin = entree.find('\n');
    std::string argument = entree.substr(0, fin);
    std::string ligne = fin == std::string::npos ? std::string() : entree.substr(fin + 1);

    PortailOrvex portail;
    PortailOrvex::ModeApplic avant = portail.ModeOrvex();
    bool accepte = portail.ModeOrvex(argument);
    // A refused argument must leave the earlier mode in place.
    if (!accepte && portail.ModeOrvex() != avant)
        __builtin_trap();
    if (portail.ModeOrvex() < PortailOrvex::STANDALONE ||
        portail.ModeOrvex() > PortailOrvex::SCANTOOL)
        __builtin_trap();

    portail << ligne;
    // The number of elements is fixed, whatever the line holds, even when it is empty.
    if (portail.GetElements().size() != 6)
        __builtin_trap();
    // The comma separates fields, so none may remain inside a value.
    for (const C_El_LigneDeCommande& el : portail.GetElements())
        if (el.GetValeur().find(',') != std::string::npos)
            __builtin_trap();
    std::string rebatie;
    portail >> rebatie;
    PortailOrvex copie(portail);
    if (!(copie == portail) || copie.getValue("Vin=") != portail.getValue("Vin="))
        __builtin_trap();
    return 0;
}
