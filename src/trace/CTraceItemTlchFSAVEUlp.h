#pragma once

// CTraceItemTlchFSAVEUlp is declared with the download it extends.
#include "trace/CTraceItemTlchFSAVE.h"
