// The report of the game's fatal stop: where it stopped, the host stack, and
// for a missing cast entry what was asked for and what is loaded.
#include <execinfo.h>

#include <cstdlib>
#include <string>

#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "game_hooks.h"

namespace {

// Where the cast manager keeps its list of loaded cast entries.
constexpr uint32_t kCastLoadedList = 0x800F84D4;

}  // namespace

extern "C" void tavik_report_hungup(uint8_t* rdram, zadove_context* ctx) {
    const std::string file = vram_cstr(rdram, static_cast<uint32_t>(ctx->r4), 256);
    const int line = static_cast<int32_t>(ctx->r5);
    didurarizod::error_handling::say_line("[HungUp] " + file + ":" + std::to_string(line));
    void* frames[48];
    const int n = backtrace(frames, 48);
    // A stop of the game's, not a crash: the frames' names are had from the
    // heap, and said line by line as every line is.
    if (char** const symbols = backtrace_symbols(frames, n)) {
        for (int i = 0; i < n; i++) didurarizod::error_handling::say_line(symbols[i]);
        std::free(symbols);
    }

    if (line == 161 && file.find("castManager") != std::string::npos) {
        const uint32_t sp = static_cast<uint32_t>(ctx->r29);
        const uint32_t actor = console_ram_word(rdram, sp + 0x48);
        didurarizod::error_handling::say_line(didurarizod::printed(
            "[castmiss] id 0x%04X requested by actor 0x%08X (actor+0xC=0x%08X)",
            console_ram_word(rdram, sp + 0x20) & 0xFFFF, actor, console_ram_word(rdram, actor + 0xC)));
        const uint32_t list = console_ram_word(rdram, kCastLoadedList);
        const uint32_t count = in_console_ram(list) ? console_ram_word(rdram, list) >> 24 : 0;
        std::string loaded = didurarizod::printed("[castmiss] loaded list 0x%08X, %u entries:", list, count);
        for (uint32_t k = 0; k < count; k++) {
            const uint32_t entry = console_ram_word(rdram, list + 4 + 4 * k);
            loaded += didurarizod::printed(" %04X", console_ram_word(rdram, entry + 0x3C) >> 16);
        }
        didurarizod::error_handling::say_line(loaded);
    }
}
