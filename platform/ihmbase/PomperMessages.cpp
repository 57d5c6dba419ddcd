/*
 * Dispatches queued messages until PeekMessageA finds none, or until WM_QUIT comes up.
 */
#include "ihmbase/PomperMessages.h"

#include "os/WinMessages.h"

void PomperMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
