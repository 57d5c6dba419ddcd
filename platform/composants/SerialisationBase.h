#pragma once

#include "SpyOrvexExport.h"

// Settings objects of the window components library: loaded from their
// file, or set to their defaults.
class SPYORVEX_API SerialisationBase {
public:
    virtual ~SerialisationBase() = default;
    virtual void ChargerValDft() = 0;
    // Loads from the object's file; false (and the defaults) when it cannot.
    virtual bool Charger() = 0;
};
