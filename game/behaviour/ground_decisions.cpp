// The ground decisions that end the plain object step: trigger tiles,
// letting go of a hold, kind-0x10 tiles, landing, leaving the ground, bumps
// and pushes. The first decision that acts ends the phase (v0 = 0); each
// hands over to the state code.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

// Runs the end of the object's step as one chain: ground_decisions reacts to the slope, then asks
// the tile, hold and kind-0x10 decisions before it looks at the contact masks. Those masks choose
// one branch: probe contact, contact left only in the carried mask, or the air. All the helpers
// share the work record, so fields such as rising_frames, camera_flag and sub_state_flag carry
// results between frames. A helper's 0 must be passed on at once, because later decisions would
// otherwise act on a sub-state that has just been replaced.
constexpr uint8_t kTakeoverTileClass = 0x60, kHitTileClass = 0x30, kMediumClass = 0x10;
constexpr uint16_t kNoLandingKind = 0x45BE;
constexpr uint32_t kBumpSound = 546;
constexpr uint32_t kMediumSoundRow = 29;

// These are addresses in the emulated memory, not host pointers, so fields are reached through
// Frame.
struct Ctx {
    uint32_t o, set, w;
};

Ctx of(const Frame& f, uint32_t o) { return {o, probes_of(f, o), work_of(f, o)}; }

// The slope reaction that both the ground decisions and the bounce phases
// open with.
void slope_reaction(const Frame& f, uint32_t o, uint32_t set, uint32_t w) {
    // On a support the tiles do not matter. Otherwise the contact kind indexes slope_probe, which
    // names the probe whose tile sets the surface factors.
    if (support_of(f, set) != 0) return;
    const uint32_t t = ObjectStepData::slope_probe.get(f.rdram, contact_kind(f.get(w, ObjWork::contact_probe)));
    f.call<surface_factors_apply>(o, set, static_cast<uint32_t>(tile_of(f, set, t)), 1u);
}

// This stops only the hit or knock-back itself; the caller still puts down what is carried and
// still ends the phase.
bool trigger_blocked(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::streak_bonus_off) != 0; }

void medium_sound(const Frame& f, uint32_t o) { table_sound(f, o, kMediumSoundRow, 0); }

}  // namespace

// Looks up the work record itself, so a caller needs only the object and its probe set.
void game::behaviour::slope_reaction_of(const Frame& f, uint32_t o, uint32_t set) {
    slope_reaction(f, o, set, work_of(f, o));
}

// ground_decisions: ground_decisions(object, probe set) -> v0: the ground decisions.
GAME_FUNC(0x80020014, 0x2A0, ground_decisions) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = work_of(f, o);
    slope_reaction(f, o, set, w);
    if (f.call<ground_decision_trigger_tiles>(o, set, w) == 0) return f.ret(0);
    if (f.call<ground_decision_let_go>(o, w) == 0) return f.ret(0);
    const uint32_t support = support_of(f, set);
    // A support of kind 0x45BE overrides the kind-0x10 tile. In every other case the medium's
    // answer is final, and landing, bumps and pushes are not looked at this frame.
    if (f.get(set, ObjProbeSet::in_medium) != 0 &&
        (support == 0 || f.get(support, GameObject::kind_code) != kNoLandingKind)) {
        return f.ret(f.call<ground_decision_medium>(o, w));
    }
    // Reached when the object is out of the medium, or in it on a 0x45BE support. It ends the
    // phase whichever exit is taken, so the contact branches below never see this frame.
    if (f.get(set, ObjProbeSet::in_medium_before) != 0) {
        f.call<ground_decision_left_medium>(o, w);
        return f.ret(0);
    }
    const uint32_t probe = f.get(w, ObjWork::contact_probe), carried = f.get(w, ObjWork::contact_carried);
    // The probe mask is tested first: when both masks show standing contact, the frame counts as a
    // landing and the carried mask is not consulted.
    if (standing(probe)) {
        f.set(w, ObjWork::rising_frames, 0u);
        if (f.call<ground_decision_landing>(o) == 0) return f.ret(0);
    } else if (standing(carried)) {
        f.set(w, ObjWork::rising_frames, 0u);
        if (f.call<ground_decision_leave_ground>(o) == 0) return f.ret(0);
    } else {
        const uint8_t sub = f.get(o, GameObject::sub_state);
        const float vy = f.get(o, GameObject::velocity[1]);
        // Sub-states 19 (set by sub_state_climb) and 33 (set by sub_state_thrown_off) hold the
        // counter at 0. Otherwise it counts consecutive frames with vertical speed above 0, the
        // opposite sign to the -7.0f of sub_state_jump_off_floor; a speed of 0 or less restarts
        // it.
        if (sub == 19 || sub == 33)
            f.set(w, ObjWork::rising_frames, 0u);
        else
            f.set(w, ObjWork::rising_frames, vy > 0.0f ? f.get(w, ObjWork::rising_frames) + 1 : 0u);
        // The sign is tested before the bump bits, so a bump is considered only at a vertical
        // speed of 0 or less.
        if (vy > 0.0f) {
            if (f.call<ground_decision_rising>(o) == 0) return f.ret(0);
        } else if (bumped(probe) || bumped(carried)) {
            if (f.call<ground_decision_bump>(o, w) == 0) return f.ret(0);
        } else if (sub == 27) {
            // Sub-state 27 gets the same test without a positive speed, and on success the
            // standard motion routine is put in as well.
            if (f.call<ground_decision_rising>(o) == 0) {
                f.set(o, GameObject::motion_routine, function_address<motion_standard>);
                return f.ret(0);
            }
        }
    }
    // Both masks are read again, so whatever the decisions above left in the record counts. Only
    // the top four bits matter here: 0x10000000 >> 28 is 1, while 0x0FFFFFFF gives 0. A push does
    // not change the result, which stays 1.
    if ((f.get(w, ObjWork::contact_probe) >> 28) != 0 || (f.get(w, ObjWork::contact_carried) >> 28) != 0) {
        f.call<ground_decision_pushed>(o);
    }
    f.ret(1);
}

// ground_decision_trigger_tiles: ground_decision_trigger_tiles(object, probe set, W) -> v0: trigger tiles under the
// twelve probes.
GAME_FUNC(0x8001F2DC, 0x19C, ground_decision_trigger_tiles) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = f.arg_u32(2);
    // While block_timer runs, no trigger tile is seen at all. The hit states set it to 16, 48 or
    // 64, which keeps one tile from hitting again on the next frame.
    if (f.get(w, ObjWork::block_timer) != 0 || f.get(o, GameObject::mode) > 4) return f.ret(1);
    // Selects the half of the trigger table for this pose, 12 halfwords each: pose 0 and probe 5
    // read at byte 2 * (12 + 5) = 34.
    const uint32_t row = f.get(o, GameObject::pose) == 0 ? 1 : 0;
    // The lowest-numbered probe that matches decides, and the rest are not examined.
    for (uint32_t i = 0; i < 12; i++) {
        const uint16_t tile = tile_of(f, set, i);
        const uint8_t k = collision::kind_class(tile);
        const uint32_t n = tile & 0x3F;
        if (k == kTakeoverTileClass) {
            f.call<carry_action_finish_put_down>(o, w);
            if (!trigger_blocked(f)) f.call<takeover_knock_back>(o);
            return f.ret(0);
        }
        // Probe 0 accepts any number, and numbers 0 and 1 count under every probe. Other numbers
        // must equal the table entry for this probe: a tile ending in 0x49 has number 9.
        if (k == kHitTileClass &&
            (i == 0 || n == 0 || n == 1 || n == f.rd<uint16_t>(ObjectStepData::kTriggerNumbers + 2 * (12 * row + i)))) {
            f.call<carry_action_finish_put_down>(o, w);
            if (!trigger_blocked(f)) {
                f.call<hit_decision_fall>(o, w, n);
                f.set(w, ObjWork::trigger_side, n == 9 ? 1u : 0u);
            }
            return f.ret(0);
        }
    }
    f.ret(1);
}

// ground_decision_let_go: ground_decision_let_go(object, W) -> v0: letting go of what sub-state 34 hangs on.
GAME_FUNC(0x8001F478, 0xE8, ground_decision_let_go) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(o, GameObject::sub_state) != 34 || f.get(o, GameObject::parent) == 0) return f.ret(1);
    // With the extension state at 0 the hold ends at once; otherwise contact on the side the hold
    // has swung to decides.
    bool let_go = f.get(w, ObjWork::extension_state) == 0;
    if (!let_go) {
        const float a = f.get(w, ObjWork::hold_angle);
        // Exactly -45 falls in sector 1 and exactly 45 in sector 2. Pose 1 at 50 degrees reads
        // mask 3 * 1 + 2 = 5, and one shared bit with the contact mask is enough.
        const uint32_t sector = a < -45.0f ? 0 : a < 45.0f ? 1 : 2;
        const uint32_t facing = static_cast<uint32_t>(f.get(o, GameObject::pose));
        let_go = (f.get(w, ObjWork::contact_probe) &
                  f.rd<uint32_t>(ObjectStepData::kLetGoMasks + 4 * (3 * facing + sector))) != 0;
    }
    if (!let_go) return f.ret(1);
    f.call<sub_state_off_extension>(o);
    f.ret(0);
}

// ground_decision_medium: ground_decision_medium(object, W) -> v0: standing on a kind-0x10 tile.
GAME_FUNC(0x8001FBE8, 0x158, ground_decision_medium) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    // The flag set below makes the puffs and the sound of sub-state 15 happen once, not every
    // frame.
    if (f.get(w, ObjWork::sub_state_flag) != 0) return f.ret(1);
    if (f.get(o, GameObject::sub_state) == 15) {
        f.call<dust_puffs_raise>(w, 15u, 0u);
        f.set(w, ObjWork::sub_state_flag, 1u);
        medium_sound(f, o);
        return f.ret(1);
    }
    const uint16_t tile = tile_of(f, probes_of(f, o), 0);
    // The release is withheld only when the object stands and the tile at probe 0 is absent or of
    // another class.
    if (!standing(f.get(w, ObjWork::contact_probe)) ||
        (!collision::no_tile(tile) && collision::kind_class(tile) == kMediumClass)) {
        f.call<reach_action_release>(o);
        medium_sound(f, o);
        return f.ret(0);
    }
    f.ret(1);
}

// ground_decision_left_medium(object, W): just left a kind-0x10 tile.
GAME_FUNC(0x8001FD40, 0x5C, ground_decision_left_medium) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    // A nonzero counter wins over ground contact, so the object is sent off again even if it is
    // standing.
    if (f.get(w, ObjWork::movement_counter) != 0)
        f.call<sub_state_bump_below>(o);
    else if (standing(f.get(w, ObjWork::contact_probe)))
        f.call<sub_state_back_on_ground>(o);
    else
        f.call<knock_vertical>(o);
}

// ground_decision_landing: ground_decision_landing(object) -> v0: landing.
GAME_FUNC(0x8001FA34, 0xE8, ground_decision_landing) {
    Frame f(rdram, ctx);
    const Ctx c = of(f, f.arg_u32(0));
    const uint8_t mode = f.get(c.o, GameObject::mode), sub = f.get(c.o, GameObject::sub_state);
    // Modes 1, 2, 5, 6 and 7 can land; for the others the phase goes on.
    if (!(mode == 1 || mode == 2 || (mode >= 5 && mode <= 7))) return f.ret(1);
    if (f.get(c.w, ObjWork::camera_flag) != 0 && sub != 34) {
        f.call<effect_landing_impact>(c.o);
        f.call<sub_state_landing>(c.o);
        return f.ret(0);
    }
    // Compares last frame's masks: contact was in the carried mask but not yet in the probe mask.
    // Sub-states 25 and 26 need that, while 27 needs its absence, so 27 on a fresh contact returns
    // 1.
    const bool fresh =
        standing(f.get(c.w, ObjWork::contact_carried_prev)) && !standing(f.get(c.w, ObjWork::contact_probe_prev));
    if (fresh ? (sub == 25 || sub == 26) : sub == 27) {
        f.call<sub_state_action_landing>(c.o);
        return f.ret(0);
    }
    f.ret(1);
}

// ground_decision_leave_ground: ground_decision_leave_ground(object) -> v0: leaving the ground.
GAME_FUNC(0x8001FB1C, 0xCC, ground_decision_leave_ground) {
    Frame f(rdram, ctx);
    const Ctx c = of(f, f.arg_u32(0));
    const uint8_t mode = f.get(c.o, GameObject::mode);
    if (mode < 1 || mode > 7) return f.ret(1);
    // Contact remains only in the carried mask here, yet the outcome is the same
    // sub_state_landing. A support of class 3 suppresses just the impact effect.
    if (f.get(c.w, ObjWork::camera_flag) != 0) {
        const uint32_t support = support_of(f, c.set);
        const bool class3 = support != 0 && ((f.get(support, GameObject::id_low) >> ObjId::kClassShift) & 0xF) == 3;
        if (!class3) f.call<effect_landing_impact>(c.o);
        f.call<sub_state_landing>(c.o);
        return f.ret(0);
    }
    if (f.get(c.w, ObjWork::sub_state_flag) != 0) {
        f.call<sub_state_landing>(c.o);
        return f.ret(0);
    }
    f.ret(1);
}

// ground_decision_rising: ground_decision_rising(object) -> v0: in the air, rising.
GAME_FUNC(0x8001FD9C, 0x4C, ground_decision_rising) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::mode) == 1 && f.get(work_of(f, o), ObjWork::camera_flag) == 0) {
        f.call<knock_vertical>(o);
        return f.ret(0);
    }
    f.ret(1);
}

// ground_decision_bump: ground_decision_bump(object, W) -> v0: a bump from below.
GAME_FUNC(0x8001FDE8, 0x130, ground_decision_bump) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    // Mode 9, the one hit_state_enter sets, is left alone.
    if (f.get(o, GameObject::mode) >= 9) return f.ret(1);
    if (f.get(w, ObjWork::phase_flag) != 0)
        f.call<jump_rise_end>(o);
    else if (support_of(f, probes_of(f, o)) != 0)
        f.call<rider_release_by_parent_class>(o);
    // Sub-state and speed are read after the calls above, so any change those make is taken into
    // account.
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (sub == 15 || sub == 35 || f.get(w, ObjWork::camera_flag) == 0) return f.ret(1);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy > 0.0f) return f.ret(1);
    // The old speed lives on in vy: -5.0 becomes 1.0 on the object and goes to the sway as 5.0.
    f.set(o, GameObject::velocity[1], 1.0f);
    f.call<knock_stand_delayed>(o);
    f.call<sway_start_other>(w, -vy);
    object_sound(f, o, kBumpSound);
    impact_feedback(f, 50, 10, 9);
    f.ret(0);
}

// ground_decision_pushed(object): pushed.
GAME_FUNC(0x8001FF18, 0xFC, ground_decision_pushed) {
    Frame f(rdram, ctx);
    const Ctx c = of(f, f.arg_u32(0));
    if (f.get(c.o, GameObject::sub_state) == 33 || f.get(c.w, ObjWork::action_flag) != 0 ||
        f.get(c.w, ObjWork::push_block_action) != 0) {
        return;
    }
    if (f.get(c.w, ObjWork::camera_flag) != 0) {
        // Feedback comes only on the first frame of side contact; last frame's top bits being set
        // keeps it silent.
        if ((f.get(c.w, ObjWork::contact_all_prev) >> 28) == 0) impact_feedback(f, 50, 10, 9);
        return;
    }
    if (f.get(c.o, GameObject::mode) == 1 && f.get(c.o, GameObject::sub_state) != 20 &&
        f.get(c.w, ObjWork::alternate_flag) == 0 && f.get(c.w, ObjWork::push_block_word) == 0) {
        const uint32_t probe = f.get(c.w, ObjWork::contact_probe);
        const int16_t stick = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::x);
        // The caller also accepts side bits from the carried mask, but a push needs them in the
        // probe mask, together with standing contact and a stick off centre.
        if (standing(probe) && (probe >> 28) != 0 && stick != 0) {
            // The pose is stored before knock_pushed runs, so that call and the state it starts
            // find it in place.
            f.set(c.w, ObjWork::shared_state_args[4], static_cast<uint32_t>(f.get(c.o, GameObject::pose)));
            f.call<knock_pushed>(c.o);
        }
    }
}
