// The descending carrier and its companion, both kept in pools of the
// overlay. Other kinds ask for a carrier through the service record at
// GameGlobals::bonus_spawn, naming the kind it brings down: the carrier gets
// that object through a registry service and holds it beneath itself, comes
// down stepping through its placements, swings, and once settled lets the
// object go on alone. Water under it, or losing its load, ends it early.
#define GAME_SECTION_ROM 0xE15EB0u
#define GAME_SECTION_RAM 0x807091E0u

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/descending_carrier.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = DescendingCarrierOverlay;
using W = DescendingCarrierWork;
using P = CarrierPlacement;

GAME_OVERLAY_SECTION(DescendingCarrierOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }

// The tile word under probe 1, or none when the object has no such probe.
uint32_t tile_probe_entry(const Frame& f, uint32_t o) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    if (set == 0) return 0;
    const uint32_t header = f.get(set, ObjProbeSet::header);
    if (header == 0 || f.get(header, ProbeHeader::count) <= D::kTileProbe) return 0;
    return f.get(header, ProbeHeader::entries) + ProbeEntry::kSize * D::kTileProbe;
}

void speed_steps(const Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}

void set_state(const Frame& f, uint32_t o, uint8_t set) {
    f.call<descending_carrier_set_state>(o, uint32_t{D::kMode}, uint32_t{set});
}

void swing_toward(const Frame& f, uint32_t w, bool back) {
    f.set(w, W::swing_back, back ? 1u : 0u);
    f.set(w, W::swing_target, back ? -D::kSwingSpeed : D::kSwingSpeed);
}

// Makes an object of a pooled kind at the three creation words, its scale
// copied from `scale` when given; 0 when no instance number or element is
// free.
uint32_t make_in_pool(const Frame& f, uint32_t pool, uint16_t kind, uint32_t at, uint32_t scale) {
    const uint32_t o = kinds::make_pooled(f, pool, kind, static_cast<uint16_t>(D::kIdLow), at);
    if (o != 0 && scale != 0)
        for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_scale[i], f.rd<float>(scale + 4 * i));
    return o;
}

// The object the service record names, asked of the registry service that
// makes it: the walking bomb's spawner, or the pick-ups' one with the
// carrier as its parent. 0 when it could not be had.
uint32_t request_carried(const Frame& f, uint32_t o, uint16_t kind) {
    if (kind == D::kBombKind) return kinds::call_service(f, D::kBombSlot, 0.0f, 0.0f, 0u, o, 1u);
    ZadoveStackFrame locals(f.ctx, PickupSpawnRequest::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, PickupSpawnRequest::parent, o);
    f.set(r, PickupSpawnRequest::kind, kind);
    for (uint32_t i = 0; i < 3; i++) f.set(r, PickupSpawnRequest::position[i], 0.0f);
    for (uint32_t i = 0; i < 2; i++) f.set(r, PickupSpawnRequest::speed[i], 0.0f);
    f.set(r, PickupSpawnRequest::placement, PickupSpawnRequest::kAttached);
    return kinds::call_service(f, D::kPickupSlot, r);
}

// One step of a sequence: the hold counted down, or the next step (held at
// `last`) with its placement and hold. r2 of the caller's form from
// whether it advanced and whether it was held at the end.
struct SequenceStep {
    bool expired, capped;
};
SequenceStep sequence_step(const Frame& f, uint32_t w, uint32_t table, int32_t last) {
    const int32_t hold = f.get(w, W::hold);
    if (hold != 0) {
        f.set(w, W::hold, hold - 1);
        return {false, false};
    }
    int32_t step = f.get(w, W::step) + 1;
    const bool capped = step > last;
    if (capped) step = last;
    f.set(w, W::step, step);
    const uint32_t entry = table + D::kStepSize * static_cast<uint32_t>(step);
    f.set(w, W::placement, f.rd<int32_t>(entry));
    f.set(w, W::hold, f.rd<int32_t>(entry + 4));
    return {true, capped};
}

void place_one(const Frame& f, uint32_t target, uint32_t placement, float a, float s, float c, float sx, float sy) {
    const float x = f.get(placement, P::x) * sx, y = f.get(placement, P::y) * sy;
    f.set(target, GameObject::local_pos[0], x * c - y * s);
    f.set(target, GameObject::local_pos[1], x * s + y * c);
    f.set(target, GameObject::local_scale[0], f.get(placement, P::scale_x) * sx);
    f.set(target, GameObject::local_scale[1], f.get(placement, P::scale_y) * sy);
    f.set(target, GameObject::local_rot[2], f.get(placement, P::angle) + a);
    f.set(target, GameObject::pose, f.get(placement, P::pose));
}

}  // namespace

// Entry: both pools made on the first call after a load; asked for the
// carrier, its service goes into the record other kinds call. r2 = the
// dispatching init.
GAME_FUNC(0x807091E0, 0x98, descending_carrier_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    const uint32_t ready = data(D::kPoolsReady);
    if (f.rd<uint32_t>(ready) == 0) {
        f.call<pool_init>(data(D::kCarrierPool), data(D::kCarrierStorage), D::kPoolElements);
        f.call<pool_init>(data(D::kCompanionPool), data(D::kCompanionStorage), D::kPoolElements);
        f.wr<uint32_t>(ready, 1u);
    }
    if (kind == D::kCarrierKind) {
        const uint32_t record = data(D::kServiceRecord);
        f.set(GameGlobals::kAddress, GameGlobals::bonus_spawn, record);
        f.set(record, BonusSpawnRecord::routine, address_of<descending_carrier_make>());
    }
    f.ret(address_of<descending_carrier_init_by_kind>());
}

// descending_carrier_init_by_kind: the init of the object's kind.
GAME_FUNC(0x80709278, 0x50, descending_carrier_init_by_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == D::kCarrierKind)
        f.call<descending_carrier_init>(o);
    else if (kind == D::kCompanionKind)
        f.call<descending_carrier_companion_init>(o);
}

// descending_carrier_init: falling at the record's speed with its
// companion and the object it brings; without either it is destroyed.
// r2 = 0 when it was destroyed, so that a maker does not list it.
GAME_FUNC(0x807092C8, 0x1EC, descending_carrier_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<descending_carrier_work_make>(o));
    if (w == 0) return f.ret(1);
    const uint32_t record = data(D::kServiceRecord);
    const uint16_t kind = f.get(record, BonusSpawnRecord::kind);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<descending_carrier_clear>(o);
    if (const uint32_t set = f.get(o, GameObject::probe_set); set != 0) f.set(set, ObjProbeSet::contact, 0u);
    f.set(o, GameObject::target_velocity[0], D::kStartTargetX);
    f.set(o, GameObject::target_velocity[1], overlay_f32(f, D::kFallTarget));
    f.set(o, GameObject::velocity_step[0], D::kStartStepX);
    f.set(o, GameObject::velocity_step[1], D::kStartStepY);
    f.set(o, GameObject::velocity[0], f.get(record, BonusSpawnRecord::offset_x));
    f.set(o, GameObject::velocity[1], f.get(record, BonusSpawnRecord::offset_y));
    set_state(f, o, D::kDescending);
    const uint32_t companion =
        U32(f.call<descending_carrier_companion_make>(data(D::kCompanionAt), GameObject::local_scale.at(o)));
    f.set(w, W::companion, companion);
    if (companion == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<object_child_attach>(o, companion);
    const uint32_t carried = request_carried(f, o, kind);
    f.set(w, W::carried, carried);
    if (carried == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<descending_carrier_place>(o, w);
    const uint32_t set = f.get(carried, GameObject::probe_set);
    const uint32_t header = set != 0 ? f.get(set, ObjProbeSet::header) : 0;
    if (kind == D::kBonusKind && header != 0) {
        f.set(header, ProbeHeader::primary, 0u);
        f.set(header, ProbeHeader::secondary, 0u);
        f.set(header, ProbeHeader::kind_bits, uint16_t{0});
    } else {
        f.call<probe_header_rebind>(carried);
    }
    f.ret(1);
}

// descending_carrier_companion_init: it only follows its carrier.
GAME_FUNC(0x807094B4, 0x48, descending_carrier_companion_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kCompanionGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<descending_carrier_companion_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kDescending});
}

// descending_carrier_idle: the companion's state; the carrier moves it.
GAME_FUNC(0x807094FC, 0x8, descending_carrier_idle) {}

// descending_carrier_companion_set_state(object, mode, set).
GAME_FUNC(0x80709504, 0x3C, descending_carrier_companion_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, data(D::kCompanionStates));
}

// descending_carrier_work_make(object): r2 = its work record, 0 without
// memory for it.
GAME_FUNC(0x80709540, 0x48, descending_carrier_work_make) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w);
}

// descending_carrier_clear(object): no tile under probe 1 yet, and the
// work record cleared. A probe set of fewer probes is left alone: the word
// would lie past its entries.
GAME_FUNC(0x80709588, 0x3C, descending_carrier_clear) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (const uint32_t entry = tile_probe_entry(f, o); entry != 0) f.set(entry, ProbeEntry::code, uint16_t{0});
    f.call<memory_fill_halves>(work_of(f, o), W::kSize, 0u);
}

// descending_carrier_release(object): it and its subtree.
GAME_FUNC(0x807095C4, 0x20, descending_carrier_release) {
    Frame f(rdram, ctx);
    f.call<object_tree_release>(f.arg_u32(0));
}

// descending_carrier_check_load(object, work): r2 = 1 when the carried
// object is no longer its own, and the carrier was released.
GAME_FUNC(0x807095E4, 0x3C, descending_carrier_check_load) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(f.get(w, W::carried), GameObject::parent) == o) return f.ret(0);
    f.call<descending_carrier_release>(o);
    f.ret(1);
}

// descending_carrier_land_test(object): water under probe 1 splashes and
// ends it with its load; meeting something while coming down starts the
// settling. r2 = 1 when either happened.
GAME_FUNC(0x80709620, 0x124, descending_carrier_land_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = tile_probe_entry(f, o);
    const uint32_t tile = entry != 0 ? f.get(entry, ProbeEntry::code) : 0u;
    if (((tile >> 8) & D::kTileClassMask) == D::kWaterClass) {
        {
            ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
            const uint32_t r = locals.addr(0);
            f.set(r, EffectArgs::flags, D::kSplashStyle);
            f.set(r, EffectArgs::x, f.get(o, GameObject::world_pos[0]));
            f.set(r, EffectArgs::y, f.get(o, GameObject::world_pos[1]));
            f.set(r, EffectArgs::z, f.get(o, GameObject::world_pos[2]) - overlay_f32(f, D::kSplashDepth));
            f.set(r, EffectArgs::scale_x, f.get(o, GameObject::local_scale[0]) * D::kSplashScale);
            f.set(r, EffectArgs::scale_y, f.get(o, GameObject::local_scale[1]) * D::kSplashScale);
            f.set(r, EffectArgs::vel_x, 0.0f);
            f.set(r, EffectArgs::vel_y, 0.0f);
            f.set(r, EffectArgs::param1, 0.0f);
            f.set(r, EffectArgs::param2, 0.0f);
            kinds::call_service(f, D::kSplashSlot, r);
        }
        f.call<object_tree_release>(o);
        return f.ret(1);
    }
    const uint32_t set = f.get(o, GameObject::probe_set);
    if (f.get(o, GameObject::velocity[1]) > 0.0f && set != 0 &&
        (f.get(set, ObjProbeSet::contact) & D::kVerticalContact) != 0) {
        set_state(f, o, D::kSettling);
        return f.ret(1);
    }
    f.ret(0);
}

// descending_carrier_place(object, work): the carried object and the
// companion at the placement of the step, turned with the carrier.
GAME_FUNC(0x80709744, 0x11C, descending_carrier_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float a = f.get(o, GameObject::local_rot[2]);
    const float s = f.call_f<angle_sine>(-a);
    const float c = f.call_f<angle_cosine>(a);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const uint32_t entry = data(D::kPlacements) + D::kPlacementSize * static_cast<uint32_t>(f.get(w, W::placement));
    place_one(f, f.get(w, W::carried), entry, a, s, c, sx, sy);
    place_one(f, f.get(w, W::companion), entry + D::kCompanionPlacement, a, s, c, sx, sy);
}

// descending_carrier_step_a(work): r2 = 1 when the hold ran out and the
// next step (held at the last) was taken.
GAME_FUNC(0x80709860, 0x60, descending_carrier_step_a) {
    Frame f(rdram, ctx);
    f.ret(sequence_step(f, f.arg_u32(0), data(D::kSequenceA), D::kLastStepA).expired ? 1 : 0);
}

// descending_carrier_state_descend (1, 1): it slows at step 10 and starts
// swinging there, or at the last step.
GAME_FUNC(0x807098C0, 0x118, descending_carrier_state_descend) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (f.call<descending_carrier_check_load>(o, w) != 0) return;
    speed_steps(f, o);
    if (f.get(o, GameObject::velocity[1]) > 0.0f && f.call<descending_carrier_step_a>(w) != 0) {
        const int32_t step = f.get(w, W::step);
        if (step == D::kSwingStep) {
            f.set(o, GameObject::target_velocity[1], D::kSlowTarget);
            f.set(o, GameObject::velocity_step[1], D::kSlowStep);
            swing_toward(f, w, false);
            f.set(w, W::swing_speed, -D::kSwingSpeed);
            set_state(f, o, D::kSwinging);
        } else if (step == D::kLastStepA) {
            swing_toward(f, w, false);
            set_state(f, o, D::kSwinging);
        }
    }
    f.call<descending_carrier_place>(o, w);
    f.call<descending_carrier_land_test>(o);
}

// descending_carrier_approach(value address, target, step): moves the f32
// toward the target without passing it.
GAME_FUNC(0x807099D8, 0x78, descending_carrier_approach) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const float target = f.arg_word_f(1), step = f.arg_word_f(2);
    const float v = f.rd<float>(at);
    if (v < target)
        f.wr<float>(at, std::min(v + step, target));
    else if (v > target)
        f.wr<float>(at, std::max(v - step, target));
}

// descending_carrier_state_swing (1, 2): it sways about upright, turning
// its swing each time it passes it.
GAME_FUNC(0x80709A50, 0xF8, descending_carrier_state_swing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (f.call<descending_carrier_check_load>(o, w) != 0) return;
    speed_steps(f, o);
    f.call<descending_carrier_step_a>(w);
    const float angle = f.get(o, GameObject::local_rot[2]) + f.get(w, W::swing_speed);
    f.set(o, GameObject::local_rot[2], angle);
    f.call<descending_carrier_approach>(W::swing_speed.at(w), zadove_float_to_bits(f.get(w, W::swing_target)),
                                        zadove_float_to_bits(D::kSwingPull));
    const bool back = f.get(w, W::swing_back) != 0;
    if (back && angle < 0.0f)
        swing_toward(f, w, false);
    else if (!back && angle > 0.0f)
        swing_toward(f, w, true);
    f.call<descending_carrier_place>(o, w);
    f.call<descending_carrier_land_test>(o);
}

// descending_carrier_step_b(work): r2 = 1 once the sequence has run out
// (every expiry held at its last step); advancing within it gives 0.
GAME_FUNC(0x80709B48, 0x64, descending_carrier_step_b) {
    Frame f(rdram, ctx);
    f.ret(sequence_step(f, f.arg_u32(0), data(D::kSequenceB), D::kLastStepB).capped ? 1 : 0);
}

// descending_carrier_state_settle (1, 3): upright again and at the end of
// its sequence it lets the load go, still, on its own.
GAME_FUNC(0x80709BAC, 0x10C, descending_carrier_state_settle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (f.call<descending_carrier_check_load>(o, w) != 0) return;
    const bool ran_out = f.call<descending_carrier_step_b>(w) != 0;
    const float angle = f.get(o, GameObject::local_rot[2]);
    if (angle != 0.0f) {
        f.set(o, GameObject::local_rot[2],
              angle < 0.0f ? std::min(angle + D::kSettleStep, 0.0f) : std::max(angle - D::kSettleStep, 0.0f));
        f.call<descending_carrier_place>(o, w);
    }
    if (f.get(o, GameObject::local_rot[2]) != 0.0f) return;
    f.set(w, W::swing_target, 0.0f);
    f.set(w, W::swing_speed, 0.0f);
    if (!ran_out) {
        f.call<descending_carrier_place>(o, w);
        return;
    }
    const uint32_t carried = f.get(w, W::carried);
    f.set(carried, GameObject::velocity[1], 0.0f);
    f.call<object_detach>(carried);
    f.call<descending_carrier_release>(o);
}

// descending_carrier_set_state(object, mode, set).
GAME_FUNC(0x80709CB8, 0x3C, descending_carrier_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kCarrierStates), D::kCarrierStateRow);
}

// descending_carrier_make(three creation words, scale or 0): r2 = a new
// carrier, set up at once and listed, or 0 when none could be made.
GAME_FUNC(0x80709CF4, 0xA8, descending_carrier_make) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0), scale = f.arg_u32(1);
    const uint32_t o = make_in_pool(f, data(D::kCarrierPool), D::kCarrierKind, at, scale);
    if (o == 0) return f.ret(0);
    if (f.call<descending_carrier_init>(o) == 0) return f.ret(0);
    f.call<object_pending_add>(o);
    f.ret(o);
}

// descending_carrier_companion_make(three creation words, scale): r2 = the
// companion, or 0.
GAME_FUNC(0x80709D9C, 0xA4, descending_carrier_companion_make) {
    Frame f(rdram, ctx);
    f.ret(make_in_pool(f, data(D::kCompanionPool), D::kCompanionKind, f.arg_u32(0), f.arg_u32(1)));
}
