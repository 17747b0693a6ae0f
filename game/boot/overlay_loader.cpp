// The game's overlay loader: an overlay image is copied into a heap block
// and relocated to it. Translated code never runs the copied bytes; the
// shell hook registers the overlay's translated functions at the block, and
// the relocation here makes the game's data pointers into the overlay agree
// with that.
#include "game/function.h"
#include "boot/system_services.h"
#include "game/hooks.h"
#include "libc/libc.h"
#include "objects/objects.h"

namespace {

using namespace game::boot;

// Relocation block header.
namespace reloc {
constexpr uint32_t kTextSize = 0x00;
constexpr uint32_t kDataSize = 0x04;
constexpr uint32_t kBssSize = 0x0C;
constexpr uint32_t kCount = 0x10;
constexpr uint32_t kWords = 0x14;
constexpr uint32_t kTypeMask = 0x3F000000;
constexpr uint32_t kMips32 = 0x02000000;
constexpr uint32_t kMips26 = 0x04000000;
constexpr uint32_t kMipsHi16 = 0x05000000;
constexpr uint32_t kMipsLo16 = 0x06000000;
// Values outside the cached 16 MiB window of the overlay are left alone.
constexpr uint32_t kOutsideWindow = 0x0F000000;
}  // namespace reloc

uint32_t word(uint8_t* rdram, uint32_t a) { return rd<uint32_t>(rdram, a); }
void set_word(uint8_t* rdram, uint32_t a, uint32_t v) { wr<uint32_t>(rdram, a, v); }

}  // namespace

// (vromStart, vromEnd, vramStart, vramEnd): r2 = block, or 0 without one.
GAME_ROUTINE(Overlay_AllocateAndLoad) {
    Frame f(rdram, ctx);
    uint32_t vrom_start = f.arg_u32(0), vrom_end = f.arg_u32(1);
    uint32_t vram_start = f.arg_u32(2), vram_end = f.arg_u32(3);
    uint32_t block = static_cast<uint32_t>(f.call<func_80064DD0>(vram_end - vram_start));
    if (block != 0) f.call<Overlay_Load>(vrom_start, vrom_end, vram_start, vram_end, block);
    f.ret(static_cast<int32_t>(block));
}

// (vromStart, vromEnd, vramStart, vramEnd, block): r2 = vramEnd - vramStart.
GAME_ROUTINE(Overlay_Load) {
    Frame f(rdram, ctx);
    uint32_t vrom_start = f.arg_u32(0), vrom_end = f.arg_u32(1);
    uint32_t vram_start = f.arg_u32(2), vram_end = f.arg_u32(3);
    uint32_t block = f.arg_u32(4);
    // The hook reads the same registers and stack words as this function.
    tavik_overlay_load(rdram, ctx);
    uint32_t size = vrom_end - vrom_start;
    f.call<DmaMgr_RequestSync>(block, vrom_start, size);
    uint32_t relocs = block + size - word(rdram, block + size - 4);
    f.call<DoRelocation>(block, relocs, vram_start);
    uint32_t bss = word(rdram, relocs + reloc::kBssSize);
    if (bss != 0) f.call<_blkclr>(block + size, bss);
    f.call<osWritebackDCache_zadove>(block, vram_end - vram_start);
    f.call<osInvalICache_zadove>(block, vram_end - vram_start);
    f.ret(static_cast<int32_t>(vram_end - vram_start));
}

// (block, relocation block, vramStart).
GAME_ROUTINE(DoRelocation) {
    Frame f(rdram, ctx);
    using namespace reloc;
    uint32_t block = f.arg_u32(0), relocs = f.arg_u32(1);
    uint32_t vram = f.arg_u32(2);
    uint32_t bases[4];
    bases[0] = 0;
    bases[1] = block;
    bases[2] = block + word(rdram, relocs + kTextSize);
    bases[3] = bases[2] + word(rdram, relocs + kDataSize);
    // Last HI16 per register: where it is and its word as loaded.
    uint32_t hi_addr[32] = {};
    uint32_t hi_word[32] = {};
    for (uint32_t i = 0; i < word(rdram, relocs + kCount); i++) {
        uint32_t w = word(rdram, relocs + kWords + 4 * i);
        // A word naming no section has nowhere to point; game data holds none.
        if ((w >> 30) == 0) continue;
        uint32_t p = bases[w >> 30] + (w & 0xFFFFFF);
        switch (w & kTypeMask) {
            case kMips32: {
                uint32_t v = word(rdram, p);
                if ((v & kOutsideWindow) == 0) set_word(rdram, p, v - vram + block);
                break;
            }
            case kMips26: {
                uint32_t ins = word(rdram, p);
                uint32_t target = 0x80000000u | ((ins << 2) & 0x0FFFFFFCu);
                uint32_t t = (target - vram + block) & 0x0FFFFFFFu;
                set_word(rdram, p, (ins & 0xFC000000u) | (t >> 2));
                break;
            }
            case kMipsHi16: {
                uint32_t ins = word(rdram, p);
                uint32_t rt = (ins >> 16) & 31;
                hi_addr[rt] = p;
                hi_word[rt] = ins;
                break;
            }
            case kMipsLo16: {
                uint32_t lo = word(rdram, p);
                uint32_t rs = (lo >> 21) & 31;
                uint32_t h = hi_addr[rs];
                // A LO16 without its HI16 has no target.
                if (h == 0) break;
                uint32_t lo_value = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(lo & 0xFFFF)));
                uint32_t check = (word(rdram, h) << 16) + lo_value;
                if ((check & kOutsideWindow) != 0) break;
                uint32_t a = (hi_word[rs] << 16) + lo_value - vram + block;
                uint32_t high = (a >> 16) + ((a & 0x8000u) ? 1 : 0);
                set_word(rdram, h, (word(rdram, h) & 0xFFFF0000u) | (high & 0xFFFF));
                set_word(rdram, p, (lo & 0xFFFF0000u) | (a & 0xFFFF));
                break;
            }
            default: break;
        }
    }
}
