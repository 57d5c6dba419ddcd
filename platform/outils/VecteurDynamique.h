#pragma once

#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

#include "SpyOrvexExport.h"

// Helpers of the vector. Hosts instantiate the vector in their own code, so
// these are exported.
struct SPYORVEX_API VecteurDynamiqueOutils {
    // Readable name of a type for the out-of-range line.
    static std::string NomDeType(const std::type_info& p_type);
    // Logs an out-of-range access; the caller then grows to serve it.
    static void SignalerHorsLimite(const std::string& p_nomType, std::size_t p_index,
                                   std::size_t p_taille);
};

// Growable vector of the tools library. Indexing never fails: an index past
// the end is logged and the vector grows with default elements to serve it,
// so a caller that miscounts keeps running.
template <class T> class VecteurDynamique {
public:
    VecteurDynamique() = default;

    // Appends a copy of the element; returns its index.
    std::size_t Ajouter(const T& p_element) {
        m_elements.push_back(p_element);
        return m_elements.size() - 1;
    }
    void push_back(const T& p_element) { m_elements.push_back(p_element); }

    std::size_t GetTaille() const { return m_elements.size(); }
    std::size_t size() const { return m_elements.size(); }
    bool EstVide() const { return m_elements.empty(); }
    void Vider() { m_elements.clear(); }

    T& operator[](std::size_t p_index) {
        if (p_index >= m_elements.size()) {
            VecteurDynamiqueOutils::SignalerHorsLimite(VecteurDynamiqueOutils::NomDeType(typeid(T)),
                                                       p_index, m_elements.size());
            m_elements.resize(p_index + 1);
        }
        return m_elements[p_index];
    }
    // Read-only access: null out of range (a const vector cannot grow).
    const T* Element(std::size_t p_index) const {
        return p_index < m_elements.size() ? &m_elements[p_index] : nullptr;
    }

private:
    std::vector<T> m_elements;
};
