#pragma once

// OWL initialisation for a user library, called when the library is loaded.
// Creates the library's module object (GetModule) when there is none; OWL
// owns that object and destroys it when the library is unloaded. Fails,
// creating nothing, when the instance handle is null.
bool OWLInitUserDLL(void* p_instance, const char* p_ligneCommande = nullptr);
