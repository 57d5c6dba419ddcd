#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A fresh base directory of the library while it lives, removed afterwards.
struct BaseTemporaire {
    std::string dir;
    BaseTemporaire() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "spyorvex-bench-XXXXXX").string();
        dir = std::string(::mkdtemp(tmpl.data())) + "/";
        ::setenv("SPYORVEX_BASE", dir.c_str(), 1);
    }
    ~BaseTemporaire() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};
