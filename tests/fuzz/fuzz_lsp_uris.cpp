// The language server's reading of URIs: the input is one URI as an editor could send it.

#include <cstdio>
#include <cstdlib>

#include "fuzz/lsp_checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken = compattatore::fuzzing::check_lsp_uri(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "invariant broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
