#pragma once

#include <string>

// An OWL module: a loaded program or library, known by its name and its
// instance handle (the address the system loaded it at).
class TModule {
public:
    TModule(const std::string& p_nom, void* p_instance);
    virtual ~TModule();
    TModule(const TModule&) = delete;
    TModule& operator=(const TModule&) = delete;

    const std::string& GetName() const { return m_nom; }
    void* GetHandle() const { return m_instance; }

private:
    std::string m_nom;
    void* m_instance;
};

// The module object of the user library being run, or null.
TModule* GetModule();
// Makes p_module the library's module object (null clears it); the caller
// keeps ownership.
void SetModule(TModule* p_module);
