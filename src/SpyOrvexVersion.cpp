#include "SpyOrvex.h"

// Lets a host check which build it loaded.
extern "C" SPYORVEX_API const char* SpyOrvexVersion() { return "0.1.0"; }
