#pragma once

// Marks the classes a host may use; everything else stays inside the library.
#if defined(_WIN32)
#define SPYORVEX_API __declspec(dllexport)
#else
#define SPYORVEX_API __attribute__((visibility("default")))
#endif
