#pragma once

// Marks the classes and functions a host may use; everything else stays
// inside the library. The library's own sources are built with
// SPYORVEX_BUILDING: on Windows they export what a host imports.
#if defined(_WIN32)
#if defined(SPYORVEX_BUILDING)
#define SPYORVEX_API __declspec(dllexport)
#else
#define SPYORVEX_API __declspec(dllimport)
#endif
#else
#define SPYORVEX_API __attribute__((visibility("default")))
#endif
