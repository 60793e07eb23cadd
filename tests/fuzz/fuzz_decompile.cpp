// The decompile of arbitrary files (see decompile_checks.hpp for how the bytes become three files
// of one scenario): it never crashes or hangs, its texts always compile, and it says "exact" only
// when they compile to the very bytes.

#include <cstdio>
#include <cstdlib>

#include "fuzz/decompile_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace compattatore::fuzzing;
    const decompile_outcome o =
        check_decompile_input(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!o.broken.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", o.broken.c_str());
        std::abort();
    }
    return 0;
}
