#pragma once

// Umbrella header: every class a host may use.
#include "SpyOrvexExport.h"
#include "commun/MapperNomFamilleThesau.h"
