/*
 * Builds a full trace file for the projection tests out of two parts. The session is written
 * through C_XmlTraceFile to a side file, which is read back as bytes. A fixed client chapter is
 * then inserted as text after the first line, and the result is both saved and returned. An empty
 * string tells the caller that the session could not be written or that no line end was found.
 */
#include "TraceComplete.h"

#include "SessionComplete.h"
#include "TestSupport.h"
#include "commun/C_XmlTraceFile.h"

namespace projtest {

namespace {

// The text goes in as it is, so the caller must escape it for XML, as "Martin &amp; fils" does.
std::string Libre(const std::string& p_texte) {
    return "<phrase>\r\n<textlibre lang=\"FR\">" + p_texte + "</textlibre>\r\n</phrase>\r\n";
}

// The client chapter as a saved trace holds it.
const std::string kClient = "<chapitre code=\"001\">\r\n"
                            "<infoCons telfixe=\"0472000000\" telport=\"0612345678\" "
                            "fax=\"0472000001\" pays=\"\">\r\n"
                            "<adr code=\"PDV042\">\r\n" +
                            Libre("Garage des Lilas 69003 Lyon") +
                            "</adr>\r\n"
                            "<technicien>\r\n" +
                            Libre("Durand") +
                            "</technicien>\r\n"
                            "</infoCons>\r\n"
                            "<infoOutil NumSerie=\"SN-7781\" NumMiseJrCd=\"CD 58.3\" "
                            "NumMiseJrTele=\"inconnu\" NumDAM=\"DAM9\" "
                            "VinSaisieClient=\"VF1AB000123456789\" kilometrage=\"123456\" "
                            "securite=\"0\" Panne=\"1\" DesignationPiece=\"pompe\" "
                            "Cause_CL_APV=\"usure\" constatation=\"ne demarre pas\" "
                            "option=\"opt\" DiagnosticCause=\"bobine cylindre 5\" "
                            "RemedeIntervention=\"bobine remplacee\" "
                            "immatriculation=\"AB-123-CD\" resultat=\"1\"></infoOutil>\r\n"
                            "<NomFichierSave>Berline de M. Martin</NomFichierSave>\r\n"
                            "<autre>\r\n"
                            "<client>\r\n" +
                            Libre("Martin &amp; fils") +
                            "</client>\r\n"
                            "</autre>\r\n"
                            "</chapitre>\r\n";

} // namespace

std::string EcrireTraceComplete(const std::string& p_fichier) {
    const std::string l_brut = p_fichier + ".brut";
    {
        // The inner block destroys the trace object before its file is read back, so anything its
        // destructor does to the file is done by then.
        C_XmlTraceFile l_trace(l_brut);
        if (!spytest::EcrireSession(l_trace, spytest::SessionComplete()))
            return {};
    }
    std::string l_octets = spytest::ReadFile(l_brut);
    const std::size_t l_finEntete = l_octets.find("\r\n");
    if (l_finEntete == std::string::npos)
        return {};
    // Adding 2 steps over the CR LF: if the first line is 40 bytes long, the chapter goes in at
    // offset 42.
    l_octets.insert(l_finEntete + 2, kClient);
    spytest::WriteFile(p_fichier, l_octets);
    return l_octets;
}

} // namespace projtest
