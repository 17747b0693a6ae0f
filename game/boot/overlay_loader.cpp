// The game's overlay loader: an overlay image is copied into a heap block
// and relocated to it. Translated code never runs the copied bytes; the
// shell hook registers the overlay's translated functions at the block, and
// the relocation here makes the game's data pointers into the overlay agree
// with that.
#include "game/function.h"
#include "game/hooks.h"
#include "game/os.h"
#include "game/records/os.h"
#include "game/records/overlay_relocation.h"

using game::OverlayRelocs;

// (vromStart, vromEnd, vramStart, vramEnd): r2 = block, or 0 without one.
GAME_ROUTINE(Overlay_AllocateAndLoad) {
    Frame f(rdram, ctx);
    uint32_t vrom_start = f.arg_u32(0), vrom_end = f.arg_u32(1);
    uint32_t vram_start = f.arg_u32(2), vram_end = f.arg_u32(3);
    uint32_t block = static_cast<uint32_t>(f.call<heap_alloc_back>(vram_end - vram_start));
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
    game::hooks::overlay_load(rdram, ctx);
    uint32_t size = vrom_end - vrom_start;
    f.call<DmaMgr_RequestSync>(block, vrom_start, size);
    // The image's last word says how far from its end the relocation block starts.
    const uint32_t relocs = block + size - f.rd<uint32_t>(block + size - sizeof(uint32_t));
    f.call<DoRelocation>(block, relocs, vram_start);
    const uint32_t bss = f.get(relocs, OverlayRelocs::bss_size);
    if (bss != 0) f.call<_blkclr>(block + size, bss);
    f.call<osWritebackDCache_zadove>(block, vram_end - vram_start);
    f.call<osInvalICache_zadove>(block, vram_end - vram_start);
    f.ret(static_cast<int32_t>(vram_end - vram_start));
}

// (block, relocation block, vramStart).
GAME_ROUTINE(DoRelocation) {
    Frame f(rdram, ctx);
    uint32_t block = f.arg_u32(0), relocs = f.arg_u32(1);
    uint32_t vram = f.arg_u32(2);
    uint32_t bases[4];
    bases[0] = 0;
    bases[1] = block;
    bases[2] = block + f.get(relocs, OverlayRelocs::text_size);
    bases[3] = bases[2] + f.get(relocs, OverlayRelocs::data_size);
    // Last HI16 per register: where it is and its word as loaded.
    uint32_t hi_addr[32] = {};
    uint32_t hi_word[32] = {};
    for (uint32_t i = 0; i < f.get(relocs, OverlayRelocs::count); i++) {
        const uint32_t w = f.rd<uint32_t>(relocs + OverlayRelocs::kWords + 4 * i);
        // A word naming no section has nowhere to point; game data holds none.
        const uint32_t section = w >> OverlayRelocs::kSectionShift;
        if (section == 0) continue;
        const uint32_t p = bases[section] + (w & OverlayRelocs::kOffsetMask);
        switch (w & OverlayRelocs::kTypeMask) {
            case OverlayRelocs::kMips32: {
                uint32_t v = f.rd<uint32_t>(p);
                if ((v & OverlayRelocs::kOutsideWindow) == 0) f.wr<uint32_t>(p, v - vram + block);
                break;
            }
            case OverlayRelocs::kMips26: {
                uint32_t ins = f.rd<uint32_t>(p);
                uint32_t target = game::ConsoleMemory::kCached | ((ins << 2) & 0x0FFFFFFCu);
                uint32_t t = (target - vram + block) & 0x0FFFFFFFu;
                f.wr<uint32_t>(p, (ins & 0xFC000000u) | (t >> 2));
                break;
            }
            case OverlayRelocs::kMipsHi16: {
                uint32_t ins = f.rd<uint32_t>(p);
                uint32_t rt = (ins >> 16) & 31;
                hi_addr[rt] = p;
                hi_word[rt] = ins;
                break;
            }
            case OverlayRelocs::kMipsLo16: {
                uint32_t lo = f.rd<uint32_t>(p);
                uint32_t rs = (lo >> 21) & 31;
                uint32_t h = hi_addr[rs];
                // A LO16 without its HI16 has no target.
                if (h == 0) break;
                uint32_t lo_value = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(lo & 0xFFFF)));
                uint32_t check = (f.rd<uint32_t>(h) << 16) + lo_value;
                if ((check & OverlayRelocs::kOutsideWindow) != 0) break;
                uint32_t a = (hi_word[rs] << 16) + lo_value - vram + block;
                uint32_t high = (a >> 16) + ((a & 0x8000u) ? 1 : 0);
                f.wr<uint32_t>(h, (f.rd<uint32_t>(h) & 0xFFFF0000u) | (high & 0xFFFF));
                f.wr<uint32_t>(p, (lo & 0xFFFF0000u) | (a & 0xFFFF));
                break;
            }
            default:
                break;
        }
    }
}
