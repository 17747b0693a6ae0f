// The pacer: a single object of kind 0x401F, made through the hook this
// overlay installs, that stands by the player under gravity and steps its
// eight poses in time with his movement. It can be sent walking, thrown and
// knocked; the player collects it with a touch.
#define GAME_SECTION_ROM 0xE8E670u
#define GAME_SECTION_RAM 0x8078F190u
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/trail_pacer.h"
#include "overlays/kind_routines.h"

using game::FollowerSlot;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ObjWork;
using game::ProbeHeader;
using game::TrailEntry;
using Data = game::TrailPacerOverlay;
using Work = game::TrailPacerWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// The step block's words as the pacer keeps them: the limit in its step
// word, the pace gathered toward it in its tick word.
uint32_t step_limit_at(uint32_t o) { return ObjStepBlock::step.at(GameObject::step_block.at(o)); }
uint32_t pace_at(uint32_t o) { return ObjStepBlock::tick.at(GameObject::step_block.at(o)); }

uint32_t probe_header_of(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

bool on_ground(const Frame& f, uint32_t o) {
    return (f.get(f.get(o, GameObject::probe_set), ObjProbeSet::contact) & ObjProbeSet::kFloorContact) != 0;
}

// Gravity on the vertical speed, held to the fall limit.
void fall(const Frame& f, uint32_t o) {
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     std::bit_cast<uint32_t>(f.get(o, GameObject::target_velocity[1]))));
}

// 1 when `below` holds (the entry of a by-side table to take).
uint32_t side(bool below) { return below ? 1u : 0u; }

// Pace gathered; each time it fills the limit the pose steps on once,
// however many limits it held. A limit of 0 can never be emptied: the pose
// stays.
void gather_pace(const Frame& f, uint32_t o, uint32_t amount, bool at_limit) {
    const uint32_t limit = f.rd<uint32_t>(step_limit_at(o));
    uint32_t pace = f.rd<uint32_t>(pace_at(o)) + amount;
    if (limit != 0 && (at_limit ? pace >= limit : pace > limit)) {
        while (pace >= limit) pace -= limit;
        f.set(o, GameObject::frame_id, static_cast<uint16_t>((f.get(o, GameObject::frame_id) + 1) % Data::kSteps));
    }
    f.wr<uint32_t>(pace_at(o), pace);
}

}  // namespace

// Entry: the pool of one, the creation hook, and the one init.
GAME_FUNC(0x8078F190, 0x48, trail_pacer_entry) {
    Frame f(rdram, ctx);
    f.call<pool_init>(overlay_base() + Data::kPool, overlay_base() + Data::kPoolStorage, Data::kPoolElements);
    f.set(GameGlobals::kAddress, GameGlobals::pooled_spawn_hook, game::address_of<trail_pacer_spawn>());
    f.ret(game::address_of<trail_pacer_init>());
}

// Walk effect: every eighth frame a sparkle somewhere around the pacer,
// through the stage's effect hook when one is installed.
GAME_FUNC(0x8078F1D8, 0x12C, trail_pacer_walk_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t count = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, count);
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::effect_hook);
    if (count % static_cast<int32_t>(Data::kWalkEffectPeriod) != 0 || hook == 0) return;
    const uint32_t base = overlay_base();
    const uint32_t r1 = static_cast<uint32_t>(f.call<random_next>());
    const float radius =
        static_cast<float>(f.get(o, GameObject::width)) * f.rd<float>(base + Data::kRadiusFactors + 4 * (r1 & 7));
    const uint32_t r2 = static_cast<uint32_t>(f.call<random_next>());
    const float angle = (count & 8) != 0
                            ? static_cast<float>(r2 & 0x7F) * f.rd<float>(base + Data::kAngleUnitEven)
                            : static_cast<float>((r2 >> 4) & 0x7F) * f.rd<float>(base + Data::kAngleUnitOdd);
    const float x = f.get(o, GameObject::world_pos[0]) + f.call_f<angle_sine>(angle) * radius;
    const float y = f.get(o, GameObject::world_pos[1]) + f.call_f<angle_cosine>(angle) * radius;
    const float z = f.get(o, GameObject::world_pos[2]) - f.rd<float>(base + Data::kWalkEffectLift);
    f.call_addr(hook, x, y, std::bit_cast<uint32_t>(z));
}

// Step effect: on every eighth frame of a running game, a short flash by
// the pacer's foot through the stage's trail-effect hook.
GAME_FUNC(0x8078F304, 0xF0, trail_pacer_step_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::trail_effect_hook);
    if (f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0 ||
        (f.get(GameGlobals::kAddress, GameGlobals::frame_counter) & Data::kStepEffectMask) != 0 || hook == 0)
        return;
    const uint32_t base = overlay_base();
    const uint32_t r = static_cast<uint32_t>(f.call<random_next>());
    const float angle = f.get(o, GameObject::local_rot[2]) + f.rd<float>(base + Data::kAngleOffsets + 4 * (r & 3));
    const float s = f.call_f<angle_sine>(angle), c = f.call_f<angle_cosine>(angle);
    const float m = f.rd<float>(base + Data::kMirrorFactors + 4 * static_cast<uint32_t>(f.get(o, GameObject::pose)));
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, 16.0f * m * (s - c));
    f.wr<float>(at + 4, -16.0f * (s + c));
    f.wr<float>(at + 8, f.rd<float>(base + Data::kStepEffectZ));
    f.call_addr(hook, at, o);
}

// Speed-driven step: the pace is a hundred times the horizontal speed.
GAME_FUNC(0x8078F3F4, 0x11C, trail_pacer_step_by_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto amount =
        static_cast<uint32_t>(static_cast<int32_t>(100.0f * std::fabs(f.get(o, GameObject::velocity[0]))));
    gather_pace(f, o, amount, true);
}

// Step reset: the first pose, no pace, the usual limit.
GAME_FUNC(0x8078F510, 0x14, trail_pacer_reset_steps) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.wr<uint32_t>(pace_at(o), 0u);
    f.wr<uint32_t>(step_limit_at(o), Data::kStepLimit);
}

// (object, amount): pace gathered; the pose steps once it passes the limit.
GAME_FUNC(0x8078F524, 0x60, trail_pacer_add_pace) {
    Frame f(rdram, ctx);
    gather_pace(f, f.arg_u32(0), f.arg_u32(1), false);
}

// (object, trail entry, player work): the pace of the player's step along
// his trail, never less than the least step; then the step effect.
GAME_FUNC(0x8078F584, 0x120, trail_pacer_step_with_trail) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1) & 0xFF, pw = f.arg_u32(2);
    const float here = f.get(ObjWork::trail.at(pw, i), TrailEntry::x);
    const float before = f.get(ObjWork::trail.at(pw, (i - 1) & 0xFF), TrailEntry::x);
    const auto n = static_cast<int32_t>(100.0f * std::fabs(here - before));
    f.call<trail_pacer_add_pace>(o, static_cast<uint32_t>(std::max(n, static_cast<int32_t>(Data::kLeastTrailStep))));
    f.call<trail_pacer_step_effect>(o);
}

// (object, player work): a standing step while the player's phase flag is
// up; otherwise the first pose.
GAME_FUNC(0x8078F6A4, 0x44, trail_pacer_step_in_phase) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), pw = f.arg_u32(1);
    if (f.get(pw, ObjWork::phase_flag) == 0) return f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<trail_pacer_add_pace>(o, Data::kTrailStep);
    f.call<trail_pacer_step_effect>(o);
}

// Trail-synchronised step: the pacer's ring slot names the trail entry the
// player passed its delay ago; how that entry was made decides the step.
GAME_FUNC(0x8078F6E8, 0xD8, trail_pacer_step_with_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    const uint32_t pw = game::work_of(f, p);
    const uint32_t slot = ObjWork::followers.at(pw, f.get(game::work_of(f, o), ObjWork::rider_ring_slot));
    const uint32_t i = (f.get(pw, ObjWork::trail_newest) + f.get(slot, FollowerSlot::delay)) & 0xFF;
    if (f.get(slot, FollowerSlot::state) < 2) {
        f.call<trail_pacer_add_pace>(o, Data::kTrailStep);
    } else if (f.get(ObjWork::trail.at(pw, i), TrailEntry::marks) < 16) {
        f.call<trail_pacer_step_in_phase>(o, pw);
    } else if (f.get(pw, ObjWork::trail_moved) != 0 || f.get(pw, ObjWork::trail_recorded) != 0) {
        f.call<trail_pacer_step_with_trail>(o, i, pw);
    } else {
        f.set(o, GameObject::frame_id, uint16_t{0});
    }
}

// The same step reset, as the walk message uses it.
GAME_FUNC_SAME(0x8078F7C0, 0x14, trail_pacer_reset_steps_again, trail_pacer_reset_steps);

// Touch as the touching object: the player collects the pacer once its
// countdown is out, unless he is in another form or hidden.
GAME_FUNC(0x8078F7D4, 0x68, trail_pacer_touch_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    if (f.get(game::work_of(f, o), Work::countdown) != 0) return;
    if (f.get(GameGlobals::kAddress, GameGlobals::form_variant) != 0 || f.get(other, GameObject::hidden) == 1) return;
    f.call<collect_touched_by_kind>(o, other);
    f.call<stage_one_shot_trigger_172>();
}

// Touch with (object, other): a knocker sends the pacer flying.
GAME_FUNC(0x8078F83C, 0x30, trail_pacer_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) == Data::kKnockerKind) f.call<trail_pacer_knock>(o, other);
}

// Countdown: one less while it runs; r2 = what is left.
GAME_FUNC(0x8078F86C, 0x1C, trail_pacer_count_down) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    uint32_t left = f.get(w, Work::countdown);
    if (left != 0) f.set(w, Work::countdown, --left);
    f.ret(left);
}

// Walking: on the ground it keeps away from the player at the walk speed,
// stepping by its speed and sparkling as it goes.
GAME_FUNC(0x8078F888, 0xDC, trail_pacer_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (on_ground(f, o) && p != 0) {
        const uint32_t s = side(f.get(o, GameObject::world_pos[0]) > f.get(p, GameObject::world_pos[0]));
        f.set(o, GameObject::target_velocity[0], overlay_f32(f, Data::kWalkSpeeds + 4 * s));
        f.set(o, GameObject::pose, f.rd<int32_t>(overlay_base() + Data::kFacings + 4 * s));
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<trail_pacer_step_by_speed>(o);
    fall(f, o);
    f.call<trail_pacer_count_down>(o);
    f.call<trail_pacer_walk_effect>(o);
}

// Standing: facing the player, stepping with his trail.
GAME_FUNC(0x8078F964, 0x84, trail_pacer_state_stand) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    fall(f, o);
    if (const uint32_t p = game::player(f); p != 0) {
        const uint32_t s = side(f.get(o, GameObject::world_pos[0]) < f.get(p, GameObject::world_pos[0]));
        f.set(o, GameObject::pose, f.rd<int32_t>(overlay_base() + Data::kFacings + 4 * s));
    }
    f.call<trail_pacer_step_with_player>(o);
}

// Knocked: back to standing once it meets the ground.
GAME_FUNC(0x8078F9E8, 0x5C, trail_pacer_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (on_ground(f, o)) f.call<trail_pacer_set_state>(o, uint32_t{Data::kStand});
    fall(f, o);
    f.call<trail_pacer_count_down>(o);
}

// Thrown: it bounces on every landing and settles, in the seekers' list
// again, after its fourth.
GAME_FUNC(0x8078FA44, 0xA4, trail_pacer_state_thrown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (on_ground(f, o)) {
        if (f.get(f.get(o, GameObject::probe_set), ObjProbeSet::landings) > Data::kSettleLandings) {
            f.set(probe_header_of(f, o), ProbeHeader::want_list0, int16_t{1});
            f.call<object_join_seekers>(o);
            f.call<trail_pacer_set_state>(o, uint32_t{Data::kStand});
            f.set(o, GameObject::velocity[0], 0.0f);
        }
        f.set(o, GameObject::velocity[1], -f.get(o, GameObject::velocity[1]) * overlay_f32(f, Data::kBounce));
    }
    fall(f, o);
    f.call<trail_pacer_count_down>(o);
}

// Work: the inline 8 bytes cleared, or new ones; without memory the pacer
// cannot be and is destroyed (r2 = 0).
GAME_FUNC(0x8078FAE8, 0x64, trail_pacer_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    uint32_t w = game::work_of(f, o);
    if (w == 0) {
        w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
        if (w == 0) {
            f.set(o, GameObject::work, 0u);
            f.call<object_destroy>(o);
            return f.ret(0);
        }
        f.set(o, GameObject::work, w);
    }
    f.call<memory_fill_halves>(w, Work::kSize, 0u);
    f.ret(1);
}

// The two touch routines into the probe header.
GAME_FUNC(0x8078FB4C, 0x2C, trail_pacer_install_touches) {
    Frame f(rdram, ctx);
    const uint32_t h = probe_header_of(f, f.arg_u32(0));
    f.set(h, ProbeHeader::contact_routine_a, game::address_of<trail_pacer_touch_player>());
    f.set(h, ProbeHeader::contact_routine, game::address_of<trail_pacer_touch>());
}

// Messages: thrown (or held again while held), or sent walking.
GAME_FUNC(0x8078FB78, 0xB4, trail_pacer_message) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto code = static_cast<uint8_t>(f.arg_u32(1));
    if (code == Data::kMessageThrow) {
        if (f.get(o, GameObject::sub_state) == Data::kHeld) {
            f.call<trail_pacer_set_state>(o, uint32_t{Data::kHeld});
            return;
        }
        f.set(o, GameObject::mode, Data::kMode);
        f.call<trail_pacer_set_state>(o, uint32_t{Data::kThrown});
        f.call<trail_pacer_install_touches>(o);
        const uint32_t h = probe_header_of(f, o);
        f.set(h, ProbeHeader::kind_bits, Data::kThrownKindBits);
        f.set(h, ProbeHeader::primary, game::address_of<probe_and_standard_step>());
        f.set(f.get(o, GameObject::probe_set), ObjProbeSet::landings, uint8_t{0});
    } else if (code == Data::kMessageWalk) {
        f.call<trail_pacer_set_state>(o, uint32_t{Data::kWalk});
        f.call<trail_pacer_reset_steps_again>(o);
    }
}

// Init: its work, shown, standing, its touches and message routine, the
// default motion with the overlay's start speeds, the kind's second
// palette; bound to its kind and in the category lists.
GAME_FUNC(0x8078FC2C, 0xD8, trail_pacer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<trail_pacer_make_work>(o) == 0) return;
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.call<trail_pacer_set_state>(o, uint32_t{Data::kStand});
    f.call<trail_pacer_install_touches>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, Data::kStartStepX));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kStartGravity));
    f.set(o, GameObject::target_velocity[1], Data::kFallLimit);
    f.call<trail_pacer_reset_steps>(o);
    f.set(o, GameObject::message_routine, game::address_of<trail_pacer_message>());
    f.call<object_palette_select>(
        o, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data) + Data::kSelectorStep);
    f.set(o, GameObject::variant, Data::kVariant);
    f.call<probe_header_rebind>(o);
    f.call<object_category_lists_register>(o);
    f.set(game::ObjectRun::change_flag, 1);
}

// (object, sub-state): the sub-state's routine; the stage's walk bit is up
// while it walks or is held.
GAME_FUNC(0x8078FD04, 0x80, trail_pacer_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto sub = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kStateTable + 4u * sub));
    const uint32_t mask = f.get(GameGlobals::kAddress, GameGlobals::stage_flags);
    f.set(GameGlobals::kAddress, GameGlobals::stage_flags,
          sub == Data::kWalk || sub == Data::kHeld ? mask | Data::kWalkSlotBit : mask & ~Data::kWalkSlotBit);
}

// Knock (object, knocker): up and away from the player's side; the knocker
// leaves the category lists.
GAME_FUNC(0x8078FD84, 0xC8, trail_pacer_knock) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), knocker = f.arg_u32(1);
    f.set(o, GameObject::mode, Data::kMode);
    f.call<trail_pacer_set_state>(o, uint32_t{Data::kFall});
    f.set(o, GameObject::velocity[1], Data::kKnockLift);
    const uint32_t p = game::player(f);
    f.set(o, GameObject::velocity[0],
          p == 0 ? 0.0f
                 : f.rd<float>(overlay_base() + Data::kKnockSpeeds +
                               4 * side(f.get(o, GameObject::world_pos[0]) < f.get(p, GameObject::world_pos[0]))));
    f.call<object_category_lists_unregister>(knocker);
    const uint32_t h = probe_header_of(f, o);
    f.set(h, ProbeHeader::kind_bits, Data::kKnockedKindBits);
    f.set(h, ProbeHeader::primary, game::address_of<probe_and_standard_step>());
}

// Creation hook (f12 = x, f14 = y, a2 = z bits): the one pacer in the pool,
// restored when it comes back on screen, bound and on the new objects'
// list; 0 while it is already in play.
GAME_FUNC(0x8078FE4C, 0x74, trail_pacer_spawn) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t z = f.arg_u32(2);
    const auto o = static_cast<uint32_t>(f.call<pool_object_create>(
        overlay_base() + Data::kPool, Data::kId, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), z));
    if (o != 0) {
        f.set(o, GameObject::offscreen_routine, game::address_of<object_offscreen_restore_release>());
        f.call<probe_header_rebind>(o);
        f.call<object_pending_add>(o);
    }
    f.ret(o);
}
