/*
 * Passes debugger text to the debug stream, null becoming empty.
 */
#include "os/DebugOutput.h"

#include "debug/DebugStream.h"

void OutputDebugStringA(const char* text) { debugstream::EmitRaw(text ? text : ""); }
