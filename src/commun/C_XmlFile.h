#pragma once

#include <string>
#include <string_view>

#include "SpyOrvexExport.h"

// A named XML file with two plain-text searches for a tag position.
class SPYORVEX_API C_XmlFile {
public:
    explicit C_XmlFile(const std::string& p_nom) : m_NomFichier(p_nom) {}
    virtual ~C_XmlFile() = default;

    const std::string& GetNomFichier() const { return m_NomFichier; }
    virtual bool SetNomFichier(const std::string& p_nom);

    // Byte offset of the first "<" + tag of the file; -1 when absent or unreadable.
    long GetPosDebutTag(const std::string& p_tag) const;
    // Byte offset of the start of the line after the first line holding
    // "<" + tag closed by a ">"; -1 when absent or unreadable.
    long GetPosFinTag(const std::string& p_tag) const;
    // The same in bytes already read.
    static long PosFinTag(std::string_view p_contenu, const std::string& p_tag);

protected:
    std::string m_NomFichier;
};
