#pragma once

#include <string>

#include "SpyOrvexExport.h"

// The tool description file: code, serial number, version and disc of the
// tool, filled by the host and written as a short XML file.
class SPYORVEX_API InfoOutilXML {
public:
    InfoOutilXML();

    void setValue(const std::string& p_sCodeOutil, const std::string& p_sNumSerie,
                  const std::string& p_sVerMajeure, const std::string& p_sVerMineure,
                  const std::string& p_sCD);
    // Cuts the values to the lengths the file allows.
    void setConforme();
    // Writes the file, replacing it in one step. False (logged, last error
    // set) when it cannot be written; the previous file is then left whole.
    bool copyToFile(const std::string& p_sFilename);

private:
    std::string m_sCodeOutil;
    std::string m_sNumSerie;
    std::string m_sVerMajeure;
    std::string m_sVerMineure;
    std::string m_sCD;

    // The file's lines, with "%s" where the five values go in member order.
    static const std::string m_sPatron;
};
