#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Rows in COPY's binary format: a header, then per row its field count and
// each field's length and bytes (-1 for NULL), integers big-endian, and a
// trailer. The fastest way PostgreSQL takes rows.
namespace partage {

class CopieBinaire {
public:
    CopieBinaire() : m_octets("PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0", 19) {}

    void Ligne(int p_champs) { Entier(static_cast<std::uint64_t>(p_champs), 2); }
    void Octets(const std::string& p_valeur) {
        Entier(p_valeur.size(), 4);
        m_octets += p_valeur;
    }
    void Nombre(std::int64_t p_valeur, int p_taille) {
        Entier(static_cast<std::uint64_t>(p_taille), 4);
        Entier(static_cast<std::uint64_t>(p_valeur), p_taille);
    }
    void Nul() { Entier(0xFFFFFFFFu, 4); }
    // "YYYY-MM-DD HH:MM:SS" as a timestamp; NULL when empty.
    void Horodatage(const std::string& p_date);
    // The rows so far with the trailer; the buffer starts again empty (no
    // header: one stream has one).
    std::string Finir() {
        Entier(0xFFFFu, 2);
        return std::move(m_octets);
    }
    // Takes the bytes so far, to send them while more rows come.
    std::string Prendre() { return std::exchange(m_octets, std::string()); }

private:
    void Entier(std::uint64_t p_valeur, int p_taille) {
        for (int i = p_taille - 1; i >= 0; --i)
            m_octets += static_cast<char>(p_valeur >> (8 * i));
    }
    std::string m_octets;
};

// 64 hexadecimal digits as their 32 bytes.
std::string OctetsHex(const std::string& p_hex);

} // namespace partage
