#pragma once

// The tree's step items are declared with the tree.
#include "trace/CTraceItemArbre.h"
