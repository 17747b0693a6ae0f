// Runtime routines that translated code calls for what it cannot do inline.
#include <cstdio>
#include <cstdlib>

#include "zadove/overlays.h"
#include "zadove/translated.h"

namespace {
constexpr uint32_t kStatusFR = 0x04000000;

[[noreturn]] void exit_after_stdout() {
    std::fflush(stdout);
    std::_Exit(1);
}
}  // namespace

extern "C" void cop0_status_write(zadove_context* ctx, gpr value) {
    uint32_t new_value = static_cast<uint32_t>(value);
    uint32_t changed = new_value ^ ctx->status_reg;
    if (changed & kStatusFR) {
        if (new_value & kStatusFR) {
            ctx->mips3_float_mode = 1;
            ctx->f_odd = &ctx->f1.u32l;
        } else {
            ctx->mips3_float_mode = 0;
            ctx->f_odd = &ctx->f0.u32h;
        }
        changed &= ~kStatusFR;
    }
    if (changed != 0) {
        std::printf("Unhandled status register bits changed: 0x%08X\n", changed);
        exit_after_stdout();
    }
    ctx->status_reg = new_value;
}

extern "C" gpr cop0_status_read(zadove_context* ctx) { return static_cast<gpr>(static_cast<int32_t>(ctx->status_reg)); }

extern "C" void switch_error(const char* func, uint32_t vram, uint32_t jtbl) {
    std::printf("Switch-case out of bounds in %s at 0x%08X for jump table at 0x%08X\n", func, vram, jtbl);
    exit_after_stdout();
}

extern "C" void do_break(uint32_t vram) {
    std::printf("Encountered break at original vram 0x%08X\n", vram);
    exit_after_stdout();
}

extern "C" void osGetMemSize_zadove(uint8_t*, zadove_context* ctx) { ctx->r2 = 0x800000; }
