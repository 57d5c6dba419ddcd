#pragma once

#include <memory>
#include <vector>

#include "commun/C_XmlTraceFile.h"
#include "trace/CTraceItem.h"

namespace spytest {

// A diagnosis as a host sends it, chapter by chapter.
using Chapitres = std::vector<std::vector<std::unique_ptr<CTraceItem>>>;

// One diagnosis touching every item class, with a phrase of each kind
// (numbered dictionary with a variable, thesaurus phrase with a value, free
// text, an encoded attribute value).
Chapitres SessionComplete();

// Writes the chapters straight through the trace file, as the recorder's
// full rewrite would. False (and the item's tag in p_refus) when the file
// cannot be started or a chapter refuses an item.
bool EcrireSession(C_XmlTraceFile& p_trace, const Chapitres& p_session,
                   std::string* p_refus = nullptr);

} // namespace spytest
