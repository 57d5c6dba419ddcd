// The suite's program, also the fixture that starts and stops its cluster.
#include <gtest/gtest.h>

#include <cstring>

#include "Grappe.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--demarrer-grappe") == 0)
        return grappe::Demarrer(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--arreter-grappe") == 0)
        return grappe::Arreter(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
