#pragma once

#include <map>
#include <string>

// Vehicle names of the tools library. The table "base/velmore.csv" of the
// shipped data (or of the base directory) gives, for each vehicle code, the
// phrase that names the vehicle: one "CODE;$PNUMBER-DICTIONARY" a line.

// An object driven by named text parameters.
class ParameterControl {
public:
    virtual ~ParameterControl() = default;

    // Sets (or replaces) a parameter; names match exactly.
    void setParam(const std::string& p_nom, const std::string& p_valeur);
    // The value of a parameter; empty when it was not set.
    std::string getParam(const std::string& p_nom) const;

private:
    std::map<std::string, std::string> m_params;
};

// Maps the vehicle code given as parameter "CODE" to the phrase reference
// that names the vehicle ("$P41001-VELZEN").
class VelmoreMapper : public ParameterControl {
public:
    // The phrase reference of the vehicle; false (p_sortie untouched) for a
    // code that is not in the table or a table that cannot be read.
    virtual bool map(std::string& p_sortie);
};

// The vehicle's display name in the current language; the code itself when
// the table does not know it.
std::string velmoreSentence(const std::string& p_lcdv);
