// Runtime routines that translated code calls for what it cannot do inline.
#include <cstdio>

#include "didurarizod/end.h"
#include "zadove/overlays.h"
#include "zadove/translated.h"

namespace {
constexpr uint32_t kStatusFR = 0x04000000;
}  // namespace

// Every stop of the game's code ends here: the one end of the program.
extern "C" void zadove_stop(const char* what) { didurarizod::error_handling::stop(what); }

// Only a change of the FR bit is carried out; any other bit that differs from the stored status
// stops the program with those bits in the message. With a stored status of 0, writing 0x04000001
// switches the float mode first, then stops on the remaining 0x00000001.
extern "C" void cop0_status_write(zadove_context* ctx, gpr value) {
    uint32_t new_value = static_cast<uint32_t>(value);
    uint32_t changed = new_value ^ ctx->status_reg;
    if (changed & kStatusFR) {
        if (new_value & kStatusFR) {
            ctx->mips3_float_mode = 1;
            // With FR set the odd registers have storage of their own, starting at f1; with it
            // clear they are the upper halves of the even ones. The pointer leads into this very
            // context, so a bytewise copy would still point at the old one.
            ctx->f_odd = &ctx->f1.u32l;
        } else {
            ctx->mips3_float_mode = 0;
            ctx->f_odd = &ctx->f0.u32h;
        }
        changed &= ~kStatusFR;
    }
    if (changed != 0) {
        char what[64];
        std::snprintf(what, sizeof what, "Unhandled status register bits changed: 0x%08X", changed);
        zadove_stop(what);
    }
    ctx->status_reg = new_value;
}

// Sign-extended as a 32-bit register read is on MIPS: a status with bit 31 set reads back with the
// upper bits all ones.
extern "C" gpr cop0_status_read(zadove_context* ctx) { return static_cast<gpr>(static_cast<int32_t>(ctx->status_reg)); }

extern "C" void switch_error(const char* func, uint32_t vram, uint32_t jtbl) {
    char what[256];
    std::snprintf(what, sizeof what, "Switch-case out of bounds in %s at 0x%08X for jump table at 0x%08X", func, vram,
                  jtbl);
    zadove_stop(what);
}

extern "C" void do_break(uint32_t vram) {
    char what[64];
    std::snprintf(what, sizeof what, "Encountered break at original vram 0x%08X", vram);
    zadove_stop(what);
}

extern "C" void osGetMemSize_zadove(uint8_t*, zadove_context* ctx) { ctx->r2 = 0x800000; }
