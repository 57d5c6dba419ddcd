#pragma once

// Handles the window messages already waiting, without waiting for more, so
// a notice drawn before a long step is on the screen during it.
void PomperMessages();
