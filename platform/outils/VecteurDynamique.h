#pragma once

#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

#include "debug/DebugStream.h"

namespace vecteurdynamique {
// Readable name of a type for the out-of-range line.
std::string NomDeType(const std::type_info& type);
// Logs an out-of-range access; the caller then grows to serve it.
void SignalerHorsLimite(const std::string& nomType, std::size_t index, std::size_t taille);
} // namespace vecteurdynamique

// Growable vector of the tools library. Indexing never fails: an index past
// the end is logged and the vector grows with default elements to serve it,
// so a caller that miscounts keeps running.
template <class T> class VecteurDynamique {
public:
    VecteurDynamique() = default;

    // Appends a copy of the element; returns its index.
    std::size_t Ajouter(const T& element) {
        m_elements.push_back(element);
        return m_elements.size() - 1;
    }
    void push_back(const T& element) { m_elements.push_back(element); }

    std::size_t GetTaille() const { return m_elements.size(); }
    std::size_t size() const { return m_elements.size(); }
    bool EstVide() const { return m_elements.empty(); }
    void Vider() { m_elements.clear(); }

    T& operator[](std::size_t index) {
        if (index >= m_elements.size()) {
            vecteurdynamique::SignalerHorsLimite(vecteurdynamique::NomDeType(typeid(T)), index,
                                                 m_elements.size());
            m_elements.resize(index + 1);
        }
        return m_elements[index];
    }
    // Read-only access: null out of range (a const vector cannot grow).
    const T* Element(std::size_t index) const {
        return index < m_elements.size() ? &m_elements[index] : nullptr;
    }

private:
    std::vector<T> m_elements;
};
