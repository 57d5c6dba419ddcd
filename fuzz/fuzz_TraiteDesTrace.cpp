// Trace code lists from the host: any bytes must encode without a fault, and
// the encoding must read back through the interpreter without a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "commun/TransformString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string codes(reinterpret_cast<const char*>(data), size);
    const std::string encode = TransformString::TraiteDesTrace(codes);
    if (codes.empty() != encode.empty() || (!encode.empty() && encode.compare(0, 2, "@P") != 0))
        __builtin_trap();
    std::string texte;
    TransformString::InterpreterChaine(encode.c_str(), texte);
    return 0;
}
