// A pooled pair that other kinds make at an object through the hook the
// entry offers: a first object on the main list and a solid second one
// attached to it. After a countdown of its own each swells, sinks and
// fades; the second goes once it has faded out and the first has faded
// into a given band.
#define GAME_SECTION_ROM 0xE07700u
#define GAME_SECTION_RAM 0x806F3450u
#include <algorithm>
#include <bit>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/object_list_set.h"
#include "game/records/pooled_fading_pair.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "overlays/kind_routines.h"

using game::CameraRecord;
using game::FadingPairWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::FadingPairOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

uint32_t index_of(const Frame& f, uint32_t o) { return f.get(game::work_of(f, o), FadingPairWork::index); }

void set_scales(const Frame& f, uint32_t o, float s) {
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_scale[i], s);
}

}  // namespace

// Entry: the pool, the spawn hook, and the one initialiser for every code.
GAME_FUNC(0x806F3450, 0x48, fading_pair_entry) {
    Frame f(rdram, ctx);
    f.call<pool_init>(overlay_base() + Data::kPool, overlay_base() + Data::kStorage, Data::kRecords);
    f.set(GameGlobals::kAddress, GameGlobals::arrival_hook, game::address_of<fading_pair_spawn>());
    f.ret(game::address_of<fading_pair_init>());
}

// Contact: an object other than the player that the pair knocks (its
// probe header says so) gets the plain defeat.
GAME_FUNC(0x806F3498, 0x54, fading_pair_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) == ObjId::kPlayerKind) return;
    if ((f.get(probe_header(f, other), ProbeHeader::contact_flags) & Data::kKnockedFlag) == 0) return;
    f.call<defeat_plain>(other, o);
}

// Swell toward the variant's full scale: the full rate up to half of it,
// then slowing to nothing at it.
GAME_FUNC(0x806F34EC, 0xD0, fading_pair_swell) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t variant = f.get(w, FadingPairWork::variant);
    const float b = f.get(o, GameObject::local_scale[0]);
    const float c = f.rd<float>(overlay_base() + Data::kFullScales + 4 * variant), e = c / 2.0f;
    const float r = f.rd<float>(overlay_base() + Data::kGrowthRates + 4 * variant);
    float step = r;
    if (!(b < e)) {
        const float t = (c - b) / (c - e);
        step = r * f.call_f<angle_sine>(90.0f * (t * t));
    }
    set_scales(f, o, std::min(b + step, c));
}

// Fade: faster once below 225, at most 8 a frame. The first stops being
// solid below 225 and stays at 0; the second goes once faded out while the
// first is within the band. A faded-out second never shows its negative
// opacity (as a byte it would be near opaque again).
GAME_FUNC(0x806F35BC, 0x1EC, fading_pair_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const float opacity = f.get(w, FadingPairWork::opacity);
    const uint32_t accel = opacity >= Data::kSolidOpacity ? Data::kFadeEarly : Data::kFadeLate;
    const float speed = std::min(f.get(w, FadingPairWork::fade_speed) + overlay_f32(f, accel), Data::kFadeSpeedLimit);
    f.set(w, FadingPairWork::fade_speed, speed);
    float next = opacity - speed;
    if (f.get(w, FadingPairWork::index) != 1) {
        if (next < 0.0f) {
            next = 0.0f;
        } else {
            const uint32_t header = probe_header(f, o);
            if (f.get(header, ProbeHeader::honour_lists) != 0 && next < Data::kSolidOpacity) {
                f.call<object_category_lists_unregister>(o);
                f.set(header, ProbeHeader::honour_lists, uint8_t{0});
            }
        }
    } else if (next < 0.0f) {
        const float first = f.get(game::work_of(f, f.get(o, GameObject::parent)), FadingPairWork::opacity);
        if (first >= overlay_f32(f, Data::kRemoveBandLow) && first <= overlay_f32(f, Data::kRemoveBandHigh)) {
            f.call<object_tree_release>(o);
            return;
        }
    }
    f.set(w, FadingPairWork::opacity, next);
    f.set(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3],
          static_cast<uint8_t>(std::max(static_cast<int32_t>(next), 0)));
}

// The countdown's end: fading, fully opaque, at the end scale, falling.
GAME_FUNC(0x806F37A8, 0x50, fading_pair_countdown_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::sub_state, Data::kSubFade);
    f.set(o, GameObject::state_routine, game::address_of<fading_pair_state_fade>());
    f.set(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3], uint8_t{255});
    f.set(o, GameObject::frame_id, uint16_t{1});
    set_scales(f, o, overlay_f32(f, Data::kEndScale));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kFallAcceleration));
}

GAME_FUNC(0x806F37F8, 0x30, fading_pair_state_countdown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n == 1) {
        f.set(o, GameObject::kind_word, 0);
        f.call<fading_pair_countdown_end>(o);
        return;
    }
    f.set(o, GameObject::kind_word, n - 1);
}

// The same countdown, popping in by the table's scale of the count.
GAME_FUNC(0x806F3828, 0x5C, fading_pair_state_pop_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n == 1) {
        f.set(o, GameObject::kind_word, 0);
        f.call<fading_pair_countdown_end>(o);
        return;
    }
    const uint32_t entry = overlay_base() + Data::kPopInScales + 4 * static_cast<uint32_t>(n - 1);
    set_scales(f, o, f.rd<float>(entry) * f.get(o, GameObject::base_scale[0]));
    f.set(o, GameObject::kind_word, n - 1);
}

// Falling, swelling and fading.
GAME_FUNC(0x806F3884, 0x50, fading_pair_state_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1],
          std::min(f.get(o, GameObject::velocity[1]) + f.get(o, GameObject::velocity_step[1]),
                   f.get(o, GameObject::target_velocity[1])));
    f.call<fading_pair_swell>(o);
    f.call<fading_pair_fade>(o);
}

GAME_FUNC(0x806F38D4, 0x18, fading_pair_install_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine_a, game::address_of<fading_pair_contact>());
}

// Init (the object's first frame, after the spawn set it up): its index's
// start, countdown and colours, the default motion, falling at no speed.
GAME_FUNC(0x806F38EC, 0x130, fading_pair_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t i = index_of(f, o), data = overlay_base();
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, Data::kMode);
    f.set(o, GameObject::sub_state, f.rd<uint8_t>(data + Data::kSubStates + i));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data + Data::kStartRoutines + 4 * i));
    f.set(o, GameObject::pose, f.rd<int32_t>(data + Data::kFacings + 4 * i));
    f.set(o, GameObject::kind_word, f.rd<int32_t>(data + Data::kCountdowns + 4 * i));
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::velocity_step[1], 0.0f);
    f.set(o, GameObject::target_velocity[1], overlay_f32(f, Data::kFallLimit));
    f.call<memory_fill_bytes>(f.get(o, GameObject::probe_set) + 4, Data::kClearedProbeBytes, 0u);
    f.call<fading_pair_install_contact>(o);
    const uint32_t k = game::kinds::stage_colour_selector(f), gfx = f.get(o, GameObject::gfx);
    for (uint32_t c = 0; c < 3; c++) {
        const uint32_t table = f.rd<uint32_t>(data + Data::kColourTables + 8 * c + 4 * i);
        f.set(gfx, ObjGfx::env_colour[c], f.rd<uint8_t>(table + k));
    }
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// (object, owner, variant, index): a fresh record gets its work record
// (destroyed without one: r2 = 0); then the pair's fields and the
// variant's full scale.
GAME_FUNC(0x806F3A1C, 0x10C, fading_pair_set_up_record) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), owner = f.arg_u32(1), variant = f.arg_u32(2), index = f.arg_u32(3);
    if (f.get(o, GameObject::work) == 0) {
        f.set(o, GameObject::fullness, 255);
        f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
        const uint32_t made = U32(f.call<object_work_alloc>(o, FadingPairWork::kSize));
        f.set(o, GameObject::work, made);
        if (made == 0) {
            f.call<object_destroy>(o);
            return f.ret(0);
        }
    }
    const uint32_t w = game::work_of(f, o);
    f.set(w, FadingPairWork::index, index);
    f.set(w, FadingPairWork::variant, variant);
    f.set(w, FadingPairWork::opacity, Data::kFullOpacity);
    f.set(w, FadingPairWork::fade_speed, 0.0f);
    const float full = f.rd<float>(overlay_base() + Data::kFullScales + 4 * variant);
    for (uint32_t i = 0; i < 3; i++) f.set(w, FadingPairWork::full_scale[i], full);
    const uint32_t scale = FadingPairWork::full_scale.at(w);
    f.call<vector_copy_3>(GameObject::base_scale.at(o), scale);
    f.call<vector_copy_3>(GameObject::local_scale.at(o), scale);
    f.set(probe_header(f, o), ProbeHeader::scale, scale);
    if (f.get(owner, GameObject::kind_code) == Data::kOwnerWithWord)
        f.set(w, FadingPairWork::owner_word, f.get(game::work_of(f, owner), game::ObjWork::attack_mark));
    f.ret(1);
}

// (object, owner, variant, index): the index's display settings and the
// record; r2 = 1 when set up.
GAME_FUNC(0x806F3B28, 0x90, fading_pair_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), owner = f.arg_u32(1), variant = f.arg_u32(2), index = f.arg_u32(3);
    const uint32_t gfx = f.get(o, GameObject::gfx), settings = overlay_base() + Data::kDisplaySettings + 8 * index;
    for (uint32_t i = 0; i < 8; i++) f.wr<uint8_t>(ObjGfx::prim_colour.at(gfx) + i, f.rd<uint8_t>(settings + i));
    if (f.call<fading_pair_set_up_record>(o, owner, variant, index) == 0) return f.ret(0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(probe_header(f, o), ProbeHeader::honour_lists, f.rd<uint8_t>(overlay_base() + Data::kSolid + index));
    f.ret(1);
}

// (reference object, depth as raw f32): a record of the pool at the
// object's world place; 0 when the pool is full.
GAME_FUNC(0x806F3BB8, 0x58, fading_pair_take) {
    Frame f(rdram, ctx);
    const uint32_t ref = f.arg_u32(0), depth = f.arg_u32(1);
    f.ret(U32(f.call<pool_object_create>(overlay_base() + Data::kPool, Data::kId,
                                         std::bit_cast<uint32_t>(f.get(ref, GameObject::world_pos[0])),
                                         std::bit_cast<uint32_t>(f.get(ref, GameObject::world_pos[1])), depth)));
}

// The spawn hook: (owner, variant). The pair at the owner; the shake
// variant shakes the camera; a rumble either way.
GAME_FUNC(0x806F3C10, 0x140, fading_pair_spawn) {
    Frame f(rdram, ctx);
    const uint32_t owner = f.arg_u32(0), variant = f.arg_u32(1);
    const uint32_t first = U32(f.call<fading_pair_take>(owner, Data::kFirstDepth));
    if (first == 0) return;
    const uint32_t second = U32(f.call<fading_pair_take>(first, Data::kSecondDepth));
    if (f.call<fading_pair_set_up>(first, owner, variant, 0u) == 0) return;
    f.set(probe_header(f, first), ProbeHeader::honour_lists, uint8_t{1});
    f.call<object_pending_add>(first);
    if (second != 0) {
        if (f.call<fading_pair_set_up>(second, owner, variant, 1u) == 0) return;
        f.set(probe_header(f, second), ProbeHeader::honour_lists, uint8_t{1});
        f.call<object_category_lists_register>(second);
        f.call<object_child_attach>(first, second);
        for (uint32_t i = 0; i < 3; i++)
            f.set(second, GameObject::local_pos[i], f.rd<float>(overlay_base() + Data::kSecondPosition + 4 * i));
    }
    if (variant == Data::kShakeVariant) {
        const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
        f.set(camera, CameraRecord::shake_left,
              static_cast<uint8_t>((f.get(camera, CameraRecord::shake_left) & 7) | Data::kShakeFrames));
        f.set(camera, CameraRecord::shake_row, uint8_t{0});
    }
    f.set(game::Rumble::strength[0], Data::kRumbleStrength);
    f.set(game::Rumble::hold[0], Data::kRumbleHold);
    f.set(game::Rumble::decay[0], Data::kRumbleDecay);
}
