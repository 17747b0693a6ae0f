// The per-stage screen draw state: the player overlay (its level, outline and
// render state), the overlay mode taken from the stage, the capacity test and
// the three registration slots keyed by kind code.
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/save_data.h"
#include "game/records/screen_draw_state.h"
#include "game/records/stage.h"
#include "gfx/display_list.h"

using namespace game;

namespace game::gfx {
namespace {

uint32_t state(uint8_t* rdram) { return GameGlobals::screen_draw_state.get(rdram, GameGlobals::kAddress); }

// The player's own display-list buffer, where the overlay lives.
uint32_t player_buffer(uint8_t* rdram, zadove_context* ctx, uint32_t& player) {
    player = static_cast<uint32_t>(game::call<player_get>(rdram, ctx));
    return ObjGfx::draw_c.get(rdram, GameObject::gfx.get(rdram, player));
}

uint32_t overlay_vertex(uint32_t buffer, uint32_t i) {
    return buffer + ScreenDrawState::kVertexOffset + Vtx::kSize * i;
}

uint32_t slot(uint32_t s, int i) { return ScreenDrawState::slots.at(s, static_cast<uint32_t>(i)); }

}  // namespace
}  // namespace game::gfx

using namespace game::gfx;

GAME_FUNC(0x800582CC, 0xC, screen_colours_address) {
    Frame f(rdram, ctx);
    f.ret(ScreenDrawState::kColours);
}
GAME_FUNC(0x800582D8, 0xC, screen_spare_colour_address) {
    Frame f(rdram, ctx);
    f.ret(ScreenDrawState::kSpareColour);
}

// screen_overlay_phase_0: overlay phase 0, the level and the scaled outline.
GAME_FUNC(0x800582E4, 0x4BC, screen_overlay_phase_0) {
    Frame f(rdram, ctx);
    if (f.call<player_find>() == 0) return;
    for (uint32_t i = 0; i < 3; i++)
        f.wr<uint8_t>(ScreenDrawState::kSpareColour + i, f.rd<uint8_t>(ScreenDrawState::kColours + i));
    const uint32_t s = state(rdram);
    const uint8_t level = f.get(s, ScreenDrawState::overlay_level);
    for (uint32_t i = 0; i < 3 * ScreenDrawState::kOverlayVertices; i++)
        f.wr<uint8_t>(ScreenDrawState::kColours + i, level);
    uint32_t player;
    const uint32_t buffer = player_buffer(rdram, ctx, player);
    const bool mirrored = f.call<object_mirror_flag>(player) == 1;
    const float sx = GameObject::local_scale.get(rdram, player, 0), sy = GameObject::local_scale.get(rdram, player, 1);
    for (uint32_t i = 0; i < ScreenDrawState::kOverlayVertices; i++) {
        const float x = static_cast<float>(f.get(overlay_vertex(buffer, i), Vtx::x)) * sx;
        const float y = static_cast<float>(f.get(overlay_vertex(buffer, i), Vtx::y)) * sy;
        ScreenDrawState::overlay_x.set(rdram, s, i, mirrored ? x : -x);
        ScreenDrawState::overlay_y.set(rdram, s, i, y);
    }
}

// screen_overlay_phase_1: overlay phase 1, the render state and the vertex colours.
GAME_FUNC(0x800587A0, 0x184, screen_overlay_phase_1) {
    Frame f(rdram, ctx);
    if (f.call<player_find>() == 0) return;
    uint32_t player;
    const uint32_t buffer = player_buffer(rdram, ctx, player);
    DisplayList dl = DisplayList::at(rdram, buffer);
    dl.pipe_sync();
    dl.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    dl.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x0008AC00));
    dl.other_mode_l(0x0F0A7008);
    dl.put(gbi::set_combine(0x127E24, 0xFFFFF3F9));  // texel times shade
    dl.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    for (uint32_t i = 0; i < ScreenDrawState::kOverlayVertices; i++)
        for (uint32_t c = 0; c < 3; c++)
            Vtx::colour.set(rdram, overlay_vertex(buffer, i), c, f.rd<uint8_t>(ScreenDrawState::kColours + 3 * i + c));
}

// screen_overlay_routine(phase): the overlay routine the phase runner calls.
GAME_FUNC(0x80058924, 0x34, screen_overlay_routine) {
    Frame f(rdram, ctx);
    if (f.arg_u32(0) == 0) {
        f.call<screen_overlay_phase_0>();
    } else {
        f.call<screen_overlay_phase_1>();
    }
}

// screen_overlay_query: r2 = whether the overlay is on, r3 = the address of the
// overlay routine's word.
GAME_FUNC(0x80058958, 0x14, screen_overlay_query) {
    Frame f(rdram, ctx);
    const uint32_t s = state(rdram);
    f.ret_u64(static_cast<uint64_t>(f.get(s, ScreenDrawState::overlay_on)) << 32 |
              ScreenDrawState::overlay_routine.at(s));
}

// screen_overlay_mode_from_stage: the overlay mode of the current stage.
GAME_FUNC(0x8005896C, 0xA8, screen_overlay_mode_from_stage) {
    Frame f(rdram, ctx);
    const uint32_t s = state(rdram);
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    const uint32_t flags = f.get(stage, StageDesc::flags);
    if ((flags & ScreenDrawState::kStageOverlayBit) == 0) {
        f.set(s, ScreenDrawState::overlay_routine, 0u);
        f.set(s, ScreenDrawState::overlay_on, 0);
        return;
    }
    const uint32_t mode = (flags << 3) >> 30;
    if (mode < 3) f.set(s, ScreenDrawState::overlay_level, ScreenDrawState::kModeLevels[mode]);
    f.set(s, ScreenDrawState::overlay_routine, ScreenDrawState::kOverlayRoutine);
    f.set(s, ScreenDrawState::overlay_on, 1);
}

// item_capacity_check: 1 while another item fits.
GAME_FUNC(0x80058A14, 0x104, item_capacity_check) {
    Frame f(rdram, ctx);
    const uint32_t g = GameGlobals::kAddress;
    if (f.get(g, GameGlobals::record_mode) == 1) return f.ret(0);
    if (f.get(g, GameGlobals::game_mode) == 5) return f.ret(1);
    const uint32_t mask = f.get(g, GameGlobals::stage_flags);
    const uint32_t options = f.get(GameGlobals::save_area.at(g), SaveArea::option_word);
    const int32_t count = __builtin_popcount(mask & 0xFF) + static_cast<int32_t>((mask >> 14) & 7);
    const int32_t limit = ((mask & 0x80) != 0 || (options & (1u << 28)) != 0) ? 7 : 6;
    if ((mask & 0x40) == 0 && (options & (1u << 29)) == 0) {
        f.ret(count < limit ? 1 : 0);
    } else {
        f.ret(count < limit + 1 ? 1 : 0);
    }
}

GAME_FUNC(0x80058B18, 0x2C, screen_slots_clear) {
    Frame f(rdram, ctx);
    const uint32_t s = state(rdram);
    for (int i = 0; i < ScreenDrawState::kSlotCount; i++) f.wr<uint32_t>(slot(s, i), 0);
}

// screen_slot_find(key): the registered object of that kind code, or 0.
GAME_FUNC(0x80058B44, 0x54, screen_slot_find) {
    Frame f(rdram, ctx);
    const uint16_t key = static_cast<uint16_t>(f.arg_u32(0));
    const uint32_t s = state(rdram);
    for (int i = 0; i < ScreenDrawState::kSlotCount; i++) {
        const uint32_t o = f.rd<uint32_t>(slot(s, i));
        if (o != 0 && f.get(o, GameObject::kind_code) == key) return f.ret(o);
    }
    f.ret(0);
}

// screen_slot_register(object): 1 when stored in a free slot, 0 on a duplicate key
// or a full table.
GAME_FUNC(0x80058B98, 0x78, screen_slot_register) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<screen_slot_find>(f.get(o, GameObject::kind_code)) != 0) return f.ret(0);
    const uint32_t s = state(rdram);
    for (int i = 0; i < ScreenDrawState::kSlotCount; i++) {
        if (f.rd<uint32_t>(slot(s, i)) == 0) {
            f.wr<uint32_t>(slot(s, i), o);
            return f.ret(1);
        }
    }
    f.ret(0);
}

// screen_slot_unregister(key): frees the slot of that kind code.
GAME_FUNC(0x80058C10, 0x6C, screen_slot_unregister) {
    Frame f(rdram, ctx);
    const uint32_t o = static_cast<uint32_t>(f.call<screen_slot_find>(static_cast<uint16_t>(f.arg_u32(0))));
    const uint32_t s = state(rdram);
    if (o != 0) {
        for (int i = 0; i < ScreenDrawState::kSlotCount; i++) {
            if (f.rd<uint32_t>(slot(s, i)) == o) {
                f.wr<uint32_t>(slot(s, i), 0);
                return f.ret(1);
            }
        }
    }
    f.ret(0);
}

// screen_draw_state_stage_reset: the state for a new stage.
GAME_FUNC(0x80058C7C, 0x44, screen_draw_state_stage_reset) {
    Frame f(rdram, ctx);
    f.call<stage_reset_hook_empty>();
    f.call<screen_draw_state_reset>();
    f.call<screen_overlay_mode_from_stage>();
    f.call<screen_slots_clear>();
}
