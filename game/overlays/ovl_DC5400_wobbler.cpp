// The tile-bound wobbler: a small pooled object that sways from side to
// side and pulses in size while it rises or sinks, lives for a random
// time and vanishes the moment its first probe point leaves the tiles it
// lives in. Other kinds make wobblers through the spawner in service slot
// 28; two further kinds of the overlay are released at once.
#define GAME_SECTION_ROM 0xDC5400u
#define GAME_SECTION_RAM 0x806A2860u
#include <bit>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/tile_grid.h"
#include "game/records/wobbler.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::TileCode;
using game::WobblerWork;
using game::work_of;
using Data = game::WobblerOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t random_index(const game::Frame& f) { return U32(f.call<random_next>()) & Data::kRandomMask; }

// The tile under probe 0; a wobbler without probes finds none.
uint16_t first_probe_tile(const game::Frame& f, uint32_t set) {
    const uint32_t header = f.get(set, ObjProbeSet::header);
    if (header == 0 || f.get(header, ProbeHeader::count) == 0) return TileCode::kEmpty;
    return f.get(f.get(header, ProbeHeader::entries), ProbeEntry::code);
}

bool x_blocked(const game::Frame& f, uint32_t set, float dx) {
    const uint32_t contact = f.get(set, ObjProbeSet::contact);
    if (dx < 0.0f) return (contact & Data::kBlockedMinusX) != 0;
    if (dx > 0.0f) return (contact & Data::kBlockedPlusX) != 0;
    return true;
}

}  // namespace

// Entry: the two released kinds get their own init and nothing else; any
// other code sets up the pool and puts the spawner in its slot.
GAME_FUNC(0x806A2860, 0x70, wobbler_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Data::kReleasedKinds[0] || kind == Data::kReleasedKinds[1])
        return f.ret(game::address_of<wobbler_init_release>());
    game::kinds::set_up_pooled_service_in_slot(f, overlay_base() + Data::kPool, overlay_base() + Data::kPoolStorage,
                                               Data::kPoolElements, Data::kServiceSlot,
                                               game::address_of<wobbler_spawn>(), game::address_of<wobbler_init>());
}

// Motion: speed plus push on each axis; x stays where the probes hold it
// back on that side, and when it has nowhere to go. The speed factors play
// no part.
GAME_FUNC(0x806A28D0, 0xB4, wobbler_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.get(o, GameObject::probe_set);
    const float dx = f.get(o, GameObject::velocity[0]) + f.get(o, GameObject::displacement[0]);
    if (set == 0 || !x_blocked(f, set, dx)) f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + dx);
    f.set(
        o, GameObject::local_pos[1],
        f.get(o, GameObject::local_pos[1]) + f.get(o, GameObject::velocity[1]) + f.get(o, GameObject::displacement[1]));
    f.set(o, GameObject::local_pos[2], f.get(o, GameObject::local_pos[2]) + f.get(o, GameObject::velocity[2]));
    f.set(o, GameObject::displacement[0], 0.0f);
    f.set(o, GameObject::displacement[1], 0.0f);
    f.set(o, GameObject::last_step_x, 0.0f);
}

// Tile test: r2 = 1 while probe 0 is in a class-0x10 tile; anywhere else
// (no tile, probe off, a slope, class 0x40) the wobbler is released, r2 = 0.
GAME_FUNC(0x806A2984, 0xB8, wobbler_tile_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.get(o, GameObject::probe_set);
    uint16_t tile = TileCode::kEmpty;
    if (set != 0) {
        f.call<probe_set_step>(o, set);
        tile = first_probe_tile(f, set);
    }
    const auto kind_class = static_cast<uint8_t>((tile >> 8) & TileCode::kClassMask);
    const bool inside = tile != TileCode::kEmpty && tile != TileCode::kNone && kind_class == TileCode::kMediumClass;
    if (set != 0) f.set(set, ObjProbeSet::in_medium, static_cast<uint8_t>(inside ? 1 : 0));
    if (!inside) f.call<object_tree_release>(o);
    f.ret(inside ? 1 : 0);
}

// Sway: released out of its tiles or at the end of its life; otherwise the
// phase moves on, the sine of it sets the sideways speed and the pulse, and
// the y speed eases to its target, faster rising than sinking.
GAME_FUNC(0x806A2A3C, 0x114, wobbler_state_sway) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<wobbler_tile_test>(o) == 0) return;
    const int32_t life = f.get(o, GameObject::kind_word);
    if (life == 1) {
        f.set(o, GameObject::kind_word, 0);
        f.call<object_tree_release>(o);
        return;
    }
    f.set(o, GameObject::kind_word, life - 1);
    const uint32_t w = work_of(f, o);
    float phase = f.get(w, WobblerWork::phase) + Data::kSwayStep;
    if (phase >= 360.0f) phase -= 360.0f;
    f.set(w, WobblerWork::phase, phase);
    const float p = f.call_f<angle_sine>(phase);
    f.set(o, GameObject::velocity[0], p);
    f.set(o, GameObject::velocity_step[1],
          overlay_f32(f, f.get(o, GameObject::velocity[1]) > 0.0f ? Data::kRisingStep : Data::kFallingStep));
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
    f.set(o, GameObject::local_scale[0],
          (overlay_f32(f, Data::kPulseX) * p + 1.0f) * f.get(o, GameObject::base_scale[0]));
    f.set(o, GameObject::local_scale[1],
          (1.0f - overlay_f32(f, Data::kPulseY) * p) * f.get(o, GameObject::base_scale[1]));
}

// Init: scale, target speed and life from the overlay's tables by two
// random numbers, the variant's row of scales from the work the spawner
// filled. A wobbler made some other way gets its work here, variant 0, as
// its state reads the work every frame.
GAME_FUNC(0x806A2B50, 0xF4, wobbler_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (work_of(f, o) == 0) {
        if (f.call<object_work_alloc>(o, WobblerWork::kSize) == 0) {
            f.set(o, GameObject::work, 0u);
            f.call<object_destroy>(o);
            return;
        }
        f.call<wobbler_work_fill>(o, 0u);
    }
    const uint32_t m = random_index(f);
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, Data::kMode);
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, game::address_of<wobbler_state_sway>());
    const auto variant = static_cast<uint32_t>(f.get(work_of(f, o), WobblerWork::variant));
    const float s = overlay_f32(f, Data::kStartScales + Data::kScaleRow * variant + 4 * m);
    for (uint32_t i = 0; i < 2; i++) {
        f.set(o, GameObject::local_scale[i], s);
        f.set(o, GameObject::base_scale[i], s);
    }
    const uint32_t k = random_index(f);
    f.set(o, GameObject::target_velocity[1], overlay_f32(f, Data::kTargetSpeeds + 4 * m));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kStartStep));
    f.set(o, GameObject::kind_word, Data::kLeastLife + f.rd<int32_t>(overlay_base() + Data::kExtraLife + 4 * k));
    f.set(o, GameObject::motion_routine, game::address_of<wobbler_motion>());
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::velocity_factor[i], 1.0f);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// Init of the two released kinds.
GAME_FUNC(0x806A2C44, 0x20, wobbler_init_release) {
    Frame f(rdram, ctx);
    f.call<object_tree_release>(f.arg_u32(0));
}

// Work fill (wobbler, variant): a random start phase and the variant.
GAME_FUNC(0x806A2C64, 0x4C, wobbler_work_fill) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), variant = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    f.set(w, WobblerWork::phase, overlay_f32(f, Data::kStartPhases + 4 * random_index(f)));
    f.set(w, WobblerWork::variant, static_cast<int32_t>(variant));
}

// Spawner (f12 = x, f14 = y, r6 = z and r7 = y speed as f32 bits, then the
// variant and the requesting object on the stack): a wobbler from the pool
// onto the main list, with the player's sound when the player asked; r2 =
// the wobbler, 0 when the pool is full or it had no work.
GAME_FUNC(0x806A2CB0, 0xD0, wobbler_spawn) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t z = f.arg_u32(2), speed = f.arg_u32(3), variant = f.arg_u32(4), requester = f.arg_u32(5);
    const uint32_t id = static_cast<uint32_t>(Data::kKind) << 16 | Data::kIdLow;
    const uint32_t o = U32(f.call<pool_object_create>(overlay_base() + Data::kPool, id, std::bit_cast<uint32_t>(x),
                                                      std::bit_cast<uint32_t>(y), z));
    if (o == 0) return f.ret(0);
    if (work_of(f, o) == 0 && f.call<object_work_alloc>(o, WobblerWork::kSize) == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<wobbler_work_fill>(o, variant);
    f.set(o, GameObject::velocity[1], std::bit_cast<float>(speed));
    f.call<object_pending_add>(o);
    // A request with no object behind it is nobody's, not the player's.
    if (requester != 0 && f.get(requester, GameObject::kind_code) == game::KindCode::kPlayer) {
        const uint32_t args =
            U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
        f.call<sound_request_effect>(Data::kSpawnSound, args);
    }
    f.ret(o);
}
