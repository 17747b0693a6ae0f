// The port hooks that translated game code calls.
#include <cstdio>
#include <string>

#include "game/hooks.h"

namespace {
// A NUL-terminated console string, bounded so a stray pointer cannot run on.
std::string vram_cstr(uint8_t* rdram, uint32_t addr, size_t max = 256) {
    std::string out;
    for (size_t i = 0; i < max; i++) {
        char c = static_cast<char>(rd<uint8_t>(rdram, addr + static_cast<uint32_t>(i)));
        if (c == 0) break;
        out.push_back(c);
    }
    return out;
}
}  // namespace

extern "C" void tavik_report_hungup(uint8_t* rdram, zadove_context* ctx) {
    std::fprintf(stderr, "[HungUp] %s:%d\n", vram_cstr(rdram, static_cast<uint32_t>(ctx->r4)).c_str(),
                 static_cast<int>(ctx->r5));
}
