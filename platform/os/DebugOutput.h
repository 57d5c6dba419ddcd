#pragma once

// The system debugger output. Here it is the same sink as the debug stream,
// without the source prefix.
void OutputDebugStringA(const char* text);
