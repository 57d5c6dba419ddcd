#pragma once

// CTraceItemModifOpr shares its shape and header with CTraceItemOpr.
#include "trace/CTraceItemOpr.h"
