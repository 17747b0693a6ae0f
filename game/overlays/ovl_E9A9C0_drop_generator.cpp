// The drop generator: every 496 frames it sends out a released object and
// hangs new drops from its pool of eight on itself, one in each free slot.
// A drop hangs until it is let go, then falls and bounces to rest; while
// the published vanish flag is up, every drop vanishes in an effect.
#define GAME_SECTION_ROM 0xE9A9C0u
#define GAME_SECTION_RAM 0x8079B770u
#include <bit>
#include <cmath>

#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/drop_generator.h"
#include "game/records/flexible_strip.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ProbeEntry;
using game::ProbeHeader;
using Data = game::DropGeneratorOverlay;
using Work = game::DropGeneratorWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
uint32_t header_of(const Frame& f, uint32_t o) {
    return game::collision::header_of(f.rdram, f.get(o, GameObject::probe_set));
}

// True when the drop vanished: off the lists, released, and the effect of
// its size at its place.
bool vanished(const Frame& f, uint32_t o) {
    const uint32_t record = f.get(GameGlobals::kAddress, GameGlobals::strip_record);
    if (record == 0 || f.get(record, game::FlexibleStripShared::fade_out) == 0) return false;
    ZadoveStackFrame locals(f.ctx, 12);
    const uint32_t size = locals.addr(0);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(size + 4 * i, 2.0f * f.get(o, GameObject::base_scale[0]));
    f.call<object_category_lists_unregister>(o);
    f.call<object_tree_release>(o);
    game::kinds::call_service(f, Data::kVanishSlot, GameObject::world_pos.at(o), size, Data::kVanishEffect);
    return true;
}

// Its fall toward the limit of its motion, then its probes moved and read;
// true when its floor probe lands it, pushed out of the floor.
bool landed(const Frame& f, uint32_t o) {
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     bits(f.get(o, GameObject::target_velocity[1]))));
    f.call<object_probe_tables_refill>(o);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    if (f.get(o, GameObject::velocity[1]) <= 0.0f) return false;
    f.call<probe_solid_callback>(o, 0u, game::address_of<probe_entry_push_layered_biased>(), bits(2.0f));
    const uint32_t header = header_of(f, o);
    if (f.get(header, ProbeHeader::count) == 0) return false;
    if (f.get(game::collision::entry_at(f.rdram, header, 0), ProbeEntry::valid) == 0) return false;
    f.call<probe_solid_callback_push>(o, 0u, game::address_of<removal_routine_empty>());
    return true;
}

}  // namespace

// Entry: the drop's init (its pool set up at the first ask), the
// generator's for its kind; any other kind is taken for a drop.
GAME_FUNC(0x8079B770, 0x84, drop_generator_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Data::kGenerator) return f.ret(game::address_of<drop_generator_init>());
    if (kind == Data::kDrop && f.rd<uint32_t>(overlay_base() + Data::kPoolReady) == 0) {
        f.call<pool_init>(overlay_base() + Data::kPool, overlay_base() + Data::kPoolStorage, Data::kPoolElements);
        f.wr<uint32_t>(overlay_base() + Data::kPoolReady, 1u);
    }
    f.ret(game::address_of<drop_generator_drop_init>());
}

// (drop, motion set n): descriptor n of the sub-state's list.
GAME_FUNC(0x8079B7F4, 0xBC, drop_generator_drop_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kDropMotions, o) +
                                             game::MotionDescriptor::kSize * n);
}

// (three-float position): a drop of the pool made there, in the second
// category list, bound, listed and set up; the drop, or 0.
GAME_FUNC(0x8079B8B0, 0xA4, drop_generator_make_drop) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const uint32_t o = game::kinds::make_pooled(f, overlay_base() + Data::kPool, Data::kDrop, Data::kListedClass, at);
    if (o == 0) return f.ret(0);
    f.set(header_of(f, o), ProbeHeader::want_list1, int16_t{1});
    f.call<probe_header_rebind>(o);
    f.call<object_category_lists_register>(o);
    f.call<drop_generator_drop_init>(o);
    f.ret(o);
}

// Every state change shows the first pose.
GAME_FUNC(0x8079B954, 0x40, drop_generator_drop_first_pose) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::frame_id, uint16_t{0});
}

// (drop): off its generator's slots, into the object list where it was in
// the world.
GAME_FUNC(0x8079B994, 0x78, drop_generator_drop_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) return;
    const uint32_t w = game::work_of(f, parent);
    if (w == 0) return;
    for (uint32_t i = 0; i < Work::kSlots; i++) {
        if (Work::drops.get(f.rdram, w, i) != o) continue;
        Work::drops.set(f.rdram, w, i, 0u);
        f.call<object_unparent>(o);
        f.call<object_current_enter>(o);
    }
}

// Resting on the ground.
GAME_FUNC(0x8079BA0C, 0x54, drop_generator_drop_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (vanished(f, o)) return;
    f.call<object_probe_tables_refill>(o);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
}

// Falling: let go of its generator on the first frame; its first landing
// throws it up into its bounces.
GAME_FUNC(0x8079BA60, 0x1D8, drop_generator_drop_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (vanished(f, o)) return;
    if (f.get(o, GameObject::kind_word) != 0) {
        f.set(o, GameObject::kind_word, 0);
        f.call<drop_generator_drop_free>(o);
    }
    if (!landed(f, o)) return;
    f.call<drop_generator_drop_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kBouncing}, 0u);
    f.set(o, GameObject::velocity[1], -overlay_f32(f, Data::kBounceSpeed));
}

// Bouncing: each landing keeps part of the bounce; too small a bounce
// rests it.
GAME_FUNC(0x8079BC38, 0xD4, drop_generator_drop_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (vanished(f, o)) return;
    if (!landed(f, o)) return;
    const float speed = f.get(o, GameObject::velocity[1]);
    const float bounce = speed * overlay_f32(f, Data::kBounceKeep);
    if (bounce < overlay_f32(f, Data::kBounceLeast)) {
        f.call<drop_generator_drop_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kResting}, 0u);
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::velocity[1], 0.0f);
        return;
    }
    f.set(o, GameObject::velocity[1], -bounce);
}

// Hanging: only the vanish test.
GAME_FUNC(0x8079BD0C, 0x78, drop_generator_drop_hang) {
    Frame f(rdram, ctx);
    vanished(f, f.arg_u32(0));
}

// The generator's frame: after 495 frames, the released object somewhere
// along the row below it, and a new drop in every free slot.
GAME_FUNC(0x8079BD84, 0x200, drop_generator_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames <= Data::kPeriod) return;
    f.set(o, GameObject::kind_word, 0);
    const uint32_t record = f.get(GameGlobals::kAddress, GameGlobals::bonus_spawn);
    const auto step = static_cast<float>(static_cast<uint32_t>(f.call<random_next>()) & 15);
    if (record != 0 && f.get(record, game::BonusSpawnRecord::routine) != 0) {
        ZadoveStackFrame locals(f.ctx, 12);
        const uint32_t at = locals.addr(0);
        f.wr<float>(at, f.get(o, GameObject::world_pos[0]) - Data::kReleaseLeft + Data::kReleaseStep * step);
        f.wr<float>(at + 4, f.get(o, GameObject::world_pos[1]) + Data::kReleaseBelow);
        f.wr<float>(at + 8, f.get(o, GameObject::world_pos[2]));
        f.set(record, game::BonusSpawnRecord::kind, Data::kReleased);
        f.set(record, game::BonusSpawnRecord::offset_x, 0.0f);
        f.set(record, game::BonusSpawnRecord::offset_y, 0.0f);
        f.call_addr(f.get(record, game::BonusSpawnRecord::routine), at);
    }
    const uint32_t w = game::work_of(f, o);
    for (uint32_t i = 0; i < Work::kSlots; i++) {
        if (Work::drops.get(f.rdram, w, i) != 0) continue;
        const uint32_t drop = U32(f.call<drop_generator_make_drop>(GameObject::world_pos.at(o)));
        if (drop == 0) continue;
        f.call<object_child_attach>(o, drop);
        f.set(drop, GameObject::attach_mode, GameObject::kAttachFree);
        Work::drops.set(f.rdram, w, i, drop);
    }
}

// (drop, toucher): a toucher in its layered mode sends a loose drop falling.
GAME_FUNC(0x8079BF84, 0x70, drop_generator_drop_touched) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::mode) != Data::kTouchMode) return;
    if (f.get(o, GameObject::parent) == 0 || f.get(o, GameObject::sub_state) == Data::kHanging) return;
    f.set(o, GameObject::kind_word, 1);
    f.call<drop_generator_drop_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kFalling}, 0u);
    f.call<sound_request_effect>(
        Data::kTouchSound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// The drop's fields: full, shown, its display data, the default motion,
// its contact routine, no speed.
GAME_FUNC(0x8079BFF4, 0x80, drop_generator_drop_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kDropGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.set(header_of(f, o), ProbeHeader::contact_routine, game::address_of<drop_generator_drop_touched>());
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.set(o, GameObject::velocity[1], 0.0f);
}

// Init of a drop: hanging, in mode 1.
GAME_FUNC(0x8079C074, 0x34, drop_generator_drop_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<drop_generator_drop_set_up>(o);
    f.call<drop_generator_drop_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kHanging}, 0u);
}

// Init of the generator: hidden, its slots empty, counting from 0. Without
// work memory it goes.
GAME_FUNC(0x8079C0A8, 0x98, drop_generator_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, 0u);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.set(o, GameObject::sub_state, Data::kGeneratorSubState);
    f.set(o, GameObject::state_routine, game::address_of<drop_generator_run>());
    for (uint32_t i = 0; i < Work::kSlots; i++) Work::drops.set(f.rdram, w, i, 0u);
    f.set(o, GameObject::offscreen_routine, 0u);
}

// (drop, mode, sub-state, motion set): the sub-state's routine (the mode
// takes no part), its motion, the first pose.
GAME_FUNC(0x8079C140, 0x60, drop_generator_drop_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(3);
    const auto sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, static_cast<uint8_t>(f.arg_u32(1)));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kDropStates + 4u * sub));
    f.call<drop_generator_drop_set_motion>(o, n);
    f.call<drop_generator_drop_first_pose>(o);
}
