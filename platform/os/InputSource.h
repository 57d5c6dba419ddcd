#pragma once

#include "SpyOrvexExport.h"
#include "os/WinTypes.h"

namespace os {

// One input of the user: a key (with the character it types, if any), or
// nothing for now, or the end of the input.
struct InputEvent {
    enum Kind { Rien, Touche, Fin };
    Kind kind = Rien;
    int vk = 0;  // virtual-key code
    char ch = 0; // character typed by the key, 0 for none
};

// Where keys come from when the message queue is empty: the screen
// back-end. Next may draw the screen before it reads.
class InputSource {
public:
    virtual ~InputSource() = default;
    // p_attendre: block until there is an input (or the end).
    virtual InputEvent Next(bool p_attendre) = 0;
};

// Installs the source (not owned; null removes it). Without a source the
// queue alone feeds the loops, and an empty queue reads as the end of the
// stream for that call only.
SPYORVEX_API void SetInputSource(InputSource* p_source);
SPYORVEX_API InputSource* GetInputSource();

} // namespace os
