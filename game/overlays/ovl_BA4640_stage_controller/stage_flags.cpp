// StageFlags and the globals beside it: derived from the option word and
// the stage parameters of the save area, cleared in part or whole, and the
// switch byte.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/save_data.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

constexpr uint32_t G = GameGlobals::kAddress;

uint32_t with_bit(uint32_t word, uint32_t bit, bool on) { return on ? word | (1u << bit) : word & ~(1u << bit); }

// StageFlags bits 0-7 from these bits of the stage options.
constexpr uint32_t kOptionSources[8] = {10, 12, 13, 9, 8, 11, 14, 15};

}  // namespace

// stage_controller_derive_stage_flags: StageFlags, the counts and the two-bit value from the option word and
// the stage parameters.
GAME_FUNC(0x8044459C, 0x2A4, stage_controller_derive_stage_flags) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(SaveArea::kAddress, SaveArea::option_word);
    uint32_t flags = 0x3F;
    flags = with_bit(with_bit(flags, 6, w >> 29 & 1), 12, w >> 29 & 1);
    flags = with_bit(with_bit(flags, 7, w >> 28 & 1), 13, w >> 28 & 1);
    f.set(G, GameGlobals::stage_flags, flags);
    for (uint32_t i = 0; i < 5; i++) f.set(G, GameGlobals::stage_counts[i], 0u);
    const uint32_t packed = f.get(SaveArea::kAddress, SaveArea::second_flags);
    if ((packed >> 16 & 7) == 0) {
        f.set(G, GameGlobals::score, 0u);
        return;
    }
    uint32_t total = 0;
    for (uint32_t i = 0; i < 5; i++) {
        const uint32_t c = f.get(SaveArea::kAddress, SaveArea::stage_param_counts[i]);
        f.set(G, GameGlobals::stage_counts[i], c);
        total += c;
    }
    f.set(G, GameGlobals::score, total);
    const uint32_t options = f.get(SaveArea::kAddress, SaveArea::stage_param_options);
    for (uint32_t bit = 0; bit < 8; bit++) flags = with_bit(flags, bit, options >> kOptionSources[bit] & 1);
    flags = (flags & ~(7u << 14)) | (packed >> 29 & 7) << 14;
    f.set(G, GameGlobals::stage_flags, flags);
    f.set(G, GameGlobals::drop_kind, static_cast<int32_t>(options >> 6 & 3));
    f.set(G, GameGlobals::stage_flags_ready, 1u);
}

GAME_FUNC(0x80444840, 0x50, stage_controller_clear_option_flags) {
    Frame f(rdram, ctx);
    f.set(G, GameGlobals::stage_flags, f.get(G, GameGlobals::stage_flags) & ~0x1F0C0u);
}

GAME_FUNC(0x80444890, 0x1C, stage_controller_clear_stage_flags) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < 3; i++) f.set(G, GameGlobals::one_shot_flags[i], 0);
    f.set(G, GameGlobals::stage_flags, 0u);
}

GAME_FUNC(0x804448AC, 0x10, stage_controller_block_quit_on_exit) {
    Frame f(rdram, ctx);
    f.set(G, GameGlobals::quit_block, 1);
}
GAME_FUNC(0x804448BC, 0xC, stage_controller_allow_quit) {
    Frame f(rdram, ctx);
    f.set(G, GameGlobals::quit_block, 0);
}
GAME_FUNC_SAME(0x804448C8, 0x10, stage_controller_block_quit_on_fade, stage_controller_block_quit_on_exit);

// The empty routine behind the stage reset.
GAME_NAMED_FUNC(static_98_804444FC, 0x804444FC, 0x8) {}
