// A block that stands in one of four positions, each a cross of five tiles
// in the stage's map, and the lever it hangs beside itself. Worked by the
// partner when thrown, the lever swings down and back; the block takes its
// next position's tiles at once and turns to its angle.
#define GAME_SECTION_ROM 0xD9B490u
#define GAME_SECTION_RAM 0x80674F50u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/turning_block.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using Data = game::TurningBlockOverlay;
using Work = game::TurningBlockWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t at(uint32_t offset) { return overlay_base() + offset; }

float angle_of(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::local_rot[2]); }
void set_angle(const game::Frame& f, uint32_t o, float a) { f.set(o, GameObject::local_rot[2], a); }

void set_state(const game::Frame& f, uint32_t o, uint8_t sub, uint32_t routine) {
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, routine);
}

// What the set-ups of all three kinds share.
void stand(const game::Frame& f, uint32_t o, uint32_t routine, uint16_t picture) {
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, at(Data::kGraphics));
    f.set(o, GameObject::mode, uint8_t{0});
    set_state(f, o, 0, routine);
    f.set(o, GameObject::frame_id, picture);
}

uint32_t idle_routine() { return game::address_of<removal_routine_empty>(); }

}  // namespace

// Entry: the block's set-up for either block kind, the lever's for the
// lever, 0 for any other.
GAME_FUNC(0x80674F50, 0x48, turning_block_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kBlock:
        case Data::kBlockSecond:
            return f.ret(game::address_of<turning_block_init>());
        case Data::kLever:
            return f.ret(game::address_of<turning_block_lever_init>());
        default:
            return f.ret(0);
    }
}

// (lever, other): the partner, thrown, works the idle lever: it swings,
// its block takes the next position's tiles and turns, and the partner is
// sent up. Anything else, or a lever already moving, does nothing.
GAME_FUNC(0x80674F98, 0x100, turning_block_lever_touch) {
    Frame f(rdram, ctx);
    const uint32_t lever = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPartnerKind) return;
    if (f.get(lever, GameObject::sub_state) != Data::kLeverIdle) return;
    const uint8_t mode = f.get(other, GameObject::mode);
    if (mode != Data::kThrownA && mode != Data::kThrownB) return;
    const uint32_t block = f.get(lever, GameObject::parent);
    if (block == 0) return;  // a lever is only ever made on its block
    set_state(f, lever, Data::kLeverDown, game::address_of<turning_block_lever_state_down>());
    set_state(f, block, Data::kTriggered, game::address_of<turning_block_state_triggered>());
    const uint32_t w = game::work_of(f, block);
    f.set(w, Work::position, (f.get(w, Work::position) + 1) % static_cast<int32_t>(Data::kPositions));
    f.call<turning_block_write_tiles>(block);
    const uint32_t args =
        U32(f.call<sound_args_pan>(f.get(lever, GameObject::screen_x), f.get(lever, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kLeverSound, args);
    f.call<defeat_hit_away_sound>(other, 0u);
    f.set(other, GameObject::velocity[1], Data::kThrowSpeed);
}

// (block): the five tiles of its position into the map: its cell, then
// above, below, left and right.
GAME_FUNC(0x80675098, 0xE0, turning_block_write_tiles) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto p = static_cast<uint32_t>(f.get(game::work_of(f, o), Work::position));
    const uint32_t tiles =
        at(f.get(o, GameObject::kind_code) == Data::kBlockSecond ? Data::kTilesSecond : Data::kTiles) +
        Data::kTileSet * p;
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    const float places[5][2] = {
        {x, y}, {x, y - Data::kCell}, {x, y + Data::kCell}, {x - Data::kCell, y}, {x + Data::kCell, y}};
    for (uint32_t i = 0; i < 5; i++)
        f.call<tile_map_write_point>(places[i][0], places[i][1], uint32_t{f.rd<uint16_t>(tiles + 2 * i)});
}

// Block, while its lever swings: a slight give.
GAME_FUNC(0x80675178, 0x1C, turning_block_state_triggered) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_angle(f, o, angle_of(f, o) - Data::kTriggeredStep);
}

// Block turning to its position's angle.
GAME_FUNC(0x80675194, 0x58, turning_block_state_turning) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto p = static_cast<uint32_t>(f.get(game::work_of(f, o), Work::position));
    const float a = angle_of(f, o) - Data::kTurnStep;
    if (a >= overlay_f32(f, Data::kThresholds + 4 * p)) return set_angle(f, o, a);
    set_angle(f, o, overlay_f32(f, Data::kStopAngles + 4 * p));
    set_state(f, o, Data::kIdle, idle_routine());
}

// (lever): the handle on its circle about the pivot, by the lever's angle.
GAME_FUNC(0x806751EC, 0x7C, turning_block_lever_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float a = angle_of(f, o) - Data::kHandleTurn;
    f.set(o, GameObject::local_pos[0], Data::kPivotX - Data::kHandleReach * f.call_f<angle_sine>(a));
    f.set(o, GameObject::local_pos[1], Data::kPivotY - Data::kHandleReach * f.call_f<angle_cosine>(a));
}

GAME_FUNC(0x80675268, 0x20, turning_block_lever_state_idle) {
    Frame f(rdram, ctx);
    f.call<turning_block_lever_place>(f.arg_u32(0));
}

// Lever swinging down; at the bottom it comes back and the block turns.
GAME_FUNC(0x80675288, 0x74, turning_block_lever_state_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float a = angle_of(f, o) - Data::kSwingStep;
    if (a < Data::kSwingEnd) {
        a = Data::kSwingEnd;
        set_state(f, o, Data::kLeverBack, game::address_of<turning_block_lever_state_back>());
        const uint32_t block = f.get(o, GameObject::parent);
        if (block != 0) set_state(f, block, Data::kTurning, game::address_of<turning_block_state_turning>());
    }
    set_angle(f, o, a);
    f.call<turning_block_lever_place>(o);
}

GAME_FUNC(0x806752FC, 0x58, turning_block_lever_state_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float a = angle_of(f, o) + Data::kReturnStep;
    if (a >= 0.0f) {
        a = 0.0f;
        set_state(f, o, Data::kLeverIdle, game::address_of<turning_block_lever_state_idle>());
    }
    set_angle(f, o, a);
    f.call<turning_block_lever_place>(o);
}

// (block): its work record at position 3; r2 = 1, or 0 after destroying
// the block when there is none.
GAME_FUNC(0x80675354, 0x78, turning_block_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<memory_fill_halves>(w, Work::kSize, 0u);
    f.set(w, Work::position, static_cast<int32_t>(Data::kStartPosition));
    set_angle(f, o, overlay_f32(f, Data::kStopAngles + 4 * Data::kStartPosition));
    f.ret(1);
}

GAME_FUNC(0x806753CC, 0xA4, turning_block_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<turning_block_work_alloc>(o) == 0) return;
    stand(f, o, idle_routine(),
          f.get(o, GameObject::kind_code) == Data::kBlock ? Data::kBlockPicture : Data::kBlockSecondPicture);
    f.call<turning_block_write_tiles>(o);
    f.call<turning_block_make_lever>(o);
    f.set(game::ObjectRun::change_flag, 1);
}

GAME_FUNC(0x80675470, 0x18, turning_block_lever_install_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header), game::ProbeHeader::contact_routine,
          game::address_of<turning_block_lever_touch>());
}

GAME_FUNC(0x80675488, 0x64, turning_block_lever_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stand(f, o, game::address_of<turning_block_lever_state_idle>(), Data::kLeverPicture);
    f.call<turning_block_lever_install_touch>(o);
    f.call<object_category_lists_register>(o);
    f.set(game::ObjectRun::change_flag, 1);
}

// (block): its lever, hung at the pivot. No lever is made when the kind
// has no instance number left, as its id would be taken.
GAME_FUNC(0x806754EC, 0x84, turning_block_make_lever) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kLever}));
    if (instance == game::ObjId::kNoInstance) return;
    const uint32_t id = uint32_t{Data::kLever} << 16 | Data::kLeverClassBits | instance;
    const uint32_t lever = U32(f.call<object_create>(id, 0u, 0u, 0u));
    if (lever == 0) return;
    f.call<object_child_attach>(o, lever);
    f.set(lever, GameObject::local_pos[0], Data::kPivotX);
    f.set(lever, GameObject::local_pos[1], Data::kPivotY);
    f.set(lever, GameObject::local_pos[2], overlay_f32(f, Data::kLeverZ));
}
