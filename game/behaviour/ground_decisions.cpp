// The ground decisions that end the plain object step: trigger tiles,
// letting go of a hold, kind-0x10 tiles, landing, leaving the ground, bumps
// and pushes. The first decision that acts ends the phase (v0 = 0); each
// hands over to the state code.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint8_t kTakeoverTileClass = 0x60, kHitTileClass = 0x30, kMediumClass = 0x10;
constexpr uint16_t kNoLandingKind = 0x45BE;
constexpr uint32_t kBumpSound = 546;
constexpr uint32_t kMediumSoundRow = 29;

struct Ctx {
    uint32_t o, set, w;
};

Ctx of(const Frame& f, uint32_t o) { return {o, probes_of(f, o), work_of(f, o)}; }

// The slope reaction that both the ground decisions and the bounce phases
// open with.
void slope_reaction(const Frame& f, uint32_t o, uint32_t set, uint32_t w) {
    if (support_of(f, set) != 0) return;
    const uint32_t t = ObjectStepData::slope_probe.get(f.rdram, contact_kind(f.get(w, ObjWork::contact_probe)));
    f.call<func_8004A9C4>(o, set, static_cast<uint32_t>(tile_of(f, set, t)), 1u);
}

bool trigger_blocked(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::streak_bonus_off) != 0; }

void medium_sound(const Frame& f, uint32_t o) { table_sound(f, o, kMediumSoundRow, 0); }

}  // namespace

void game::behaviour::slope_reaction_of(const Frame& f, uint32_t o, uint32_t set) {
    slope_reaction(f, o, set, work_of(f, o));
}

// func_80020014(object, probe set) -> v0: the ground decisions.
GAME_FUNC(0x80020014, 0x2A0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = work_of(f, o);
    slope_reaction(f, o, set, w);
    if (f.call<func_8001F2DC>(o, set, w) == 0) return f.ret(0);
    if (f.call<func_8001F478>(o, w) == 0) return f.ret(0);
    const uint32_t support = support_of(f, set);
    if (f.get(set, ObjProbeSet::in_medium) != 0 &&
        (support == 0 || f.get(support, GameObject::kind_code) != kNoLandingKind)) {
        return f.ret(f.call<func_8001FBE8>(o, w));
    }
    if (f.get(set, ObjProbeSet::in_medium_before) != 0) {
        f.call<func_8001FD40>(o, w);
        return f.ret(0);
    }
    const uint32_t probe = f.get(w, ObjWork::contact_probe), carried = f.get(w, ObjWork::contact_carried);
    if (standing(probe)) {
        f.set(w, ObjWork::rising_frames, 0u);
        if (f.call<func_8001FA34>(o) == 0) return f.ret(0);
    } else if (standing(carried)) {
        f.set(w, ObjWork::rising_frames, 0u);
        if (f.call<func_8001FB1C>(o) == 0) return f.ret(0);
    } else {
        const uint8_t sub = f.get(o, GameObject::sub_state);
        const float vy = f.get(o, GameObject::velocity[1]);
        if (sub == 19 || sub == 33) f.set(w, ObjWork::rising_frames, 0u);
        else f.set(w, ObjWork::rising_frames, vy > 0.0f ? f.get(w, ObjWork::rising_frames) + 1 : 0u);
        if (vy > 0.0f) {
            if (f.call<func_8001FD9C>(o) == 0) return f.ret(0);
        } else if (bumped(probe) || bumped(carried)) {
            if (f.call<func_8001FDE8>(o, w) == 0) return f.ret(0);
        } else if (sub == 27) {
            if (f.call<func_8001FD9C>(o) == 0) {
                f.set(o, GameObject::motion_routine, function_address<func_800233B4>);
                return f.ret(0);
            }
        }
    }
    if ((f.get(w, ObjWork::contact_probe) >> 28) != 0 || (f.get(w, ObjWork::contact_carried) >> 28) != 0) {
        f.call<func_8001FF18>(o);
    }
    f.ret(1);
}

// func_8001F2DC(object, probe set, W) -> v0: trigger tiles under the twelve
// probes.
GAME_FUNC(0x8001F2DC, 0x19C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = f.arg_u32(2);
    if (f.get(w, ObjWork::block_timer) != 0 || f.get(o, GameObject::mode) > 4) return f.ret(1);
    const uint32_t row = f.get(o, GameObject::pose) == 0 ? 1 : 0;
    for (uint32_t i = 0; i < 12; i++) {
        const uint16_t tile = tile_of(f, set, i);
        const uint8_t k = collision::kind_class(tile);
        const uint32_t n = tile & 0x3F;
        if (k == kTakeoverTileClass) {
            f.call<func_8003262C>(o, w);
            if (!trigger_blocked(f)) f.call<func_8002D34C>(o);
            return f.ret(0);
        }
        if (k == kHitTileClass &&
            (i == 0 || n == 0 || n == 1 || n == f.rd<uint16_t>(ObjectStepData::kTriggerNumbers + 2 * (12 * row + i)))) {
            f.call<func_8003262C>(o, w);
            if (!trigger_blocked(f)) {
                f.call<func_8002E5E4>(o, w, n);
                f.set(w, ObjWork::trigger_side, n == 9 ? 1u : 0u);
            }
            return f.ret(0);
        }
    }
    f.ret(1);
}

// func_8001F478(object, W) -> v0: letting go of what sub-state 34 hangs on.
GAME_FUNC(0x8001F478, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(o, GameObject::sub_state) != 34 || f.get(o, GameObject::parent) == 0) return f.ret(1);
    bool let_go = f.get(w, ObjWork::extension_state) == 0;
    if (!let_go) {
        const float a = f.get(w, ObjWork::hold_angle);
        const uint32_t sector = a < -45.0f ? 0 : a < 45.0f ? 1 : 2;
        const uint32_t facing = static_cast<uint32_t>(f.get(o, GameObject::pose));
        let_go = (f.get(w, ObjWork::contact_probe) & f.rd<uint32_t>(ObjectStepData::kLetGoMasks + 4 * (3 * facing + sector))) != 0;
    }
    if (!let_go) return f.ret(1);
    f.call<func_8002DFF8>(o);
    f.ret(0);
}

// func_8001FBE8(object, W) -> v0: standing on a kind-0x10 tile.
GAME_FUNC(0x8001FBE8, 0x158) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, ObjWork::sub_state_flag) != 0) return f.ret(1);
    if (f.get(o, GameObject::sub_state) == 15) {
        f.call<func_80036900>(w, 15u, 0u);
        f.set(w, ObjWork::sub_state_flag, 1u);
        medium_sound(f, o);
        return f.ret(1);
    }
    const uint16_t tile = tile_of(f, probes_of(f, o), 0);
    if (!standing(f.get(w, ObjWork::contact_probe)) ||
        (!collision::no_tile(tile) && collision::kind_class(tile) == kMediumClass)) {
        f.call<func_8002F1D4>(o);
        medium_sound(f, o);
        return f.ret(0);
    }
    f.ret(1);
}

// func_8001FD40(object, W): just left a kind-0x10 tile.
GAME_FUNC(0x8001FD40, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, ObjWork::movement_counter) != 0) f.call<func_8002F3FC>(o);
    else if (standing(f.get(w, ObjWork::contact_probe))) f.call<func_8002F47C>(o);
    else f.call<func_8002DB78>(o);
}

// func_8001FA34(object) -> v0: landing.
GAME_FUNC(0x8001FA34, 0xE8) {
    Frame f(rdram, ctx);
    const Ctx c = of(f, f.arg_u32(0));
    const uint8_t mode = f.get(c.o, GameObject::mode), sub = f.get(c.o, GameObject::sub_state);
    if (!(mode == 1 || mode == 2 || (mode >= 5 && mode <= 7))) return f.ret(1);
    if (f.get(c.w, ObjWork::camera_flag) != 0 && sub != 34) {
        f.call<func_80022594>(c.o);
        f.call<func_8002E290>(c.o);
        return f.ret(0);
    }
    const bool fresh = standing(f.get(c.w, ObjWork::contact_carried_prev)) && !standing(f.get(c.w, ObjWork::contact_probe_prev));
    if (fresh ? (sub == 25 || sub == 26) : sub == 27) {
        f.call<func_8002E428>(c.o);
        return f.ret(0);
    }
    f.ret(1);
}

// func_8001FB1C(object) -> v0: leaving the ground.
GAME_FUNC(0x8001FB1C, 0xCC) {
    Frame f(rdram, ctx);
    const Ctx c = of(f, f.arg_u32(0));
    const uint8_t mode = f.get(c.o, GameObject::mode);
    if (mode < 1 || mode > 7) return f.ret(1);
    if (f.get(c.w, ObjWork::camera_flag) != 0) {
        const uint32_t support = support_of(f, c.set);
        const bool class3 = support != 0 && ((f.get(support, GameObject::id_low) >> ObjId::kClassShift) & 0xF) == 3;
        if (!class3) f.call<func_80022594>(c.o);
        f.call<func_8002E290>(c.o);
        return f.ret(0);
    }
    if (f.get(c.w, ObjWork::sub_state_flag) != 0) {
        f.call<func_8002E290>(c.o);
        return f.ret(0);
    }
    f.ret(1);
}

// func_8001FD9C(object) -> v0: in the air, rising.
GAME_FUNC(0x8001FD9C, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::mode) == 1 && f.get(work_of(f, o), ObjWork::camera_flag) == 0) {
        f.call<func_8002DB78>(o);
        return f.ret(0);
    }
    f.ret(1);
}

// func_8001FDE8(object, W) -> v0: a bump from below.
GAME_FUNC(0x8001FDE8, 0x130) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(o, GameObject::mode) >= 9) return f.ret(1);
    if (f.get(w, ObjWork::phase_flag) != 0) f.call<func_80034160>(o);
    else if (support_of(f, probes_of(f, o)) != 0) f.call<func_80061170>(o);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (sub == 15 || sub == 35 || f.get(w, ObjWork::camera_flag) == 0) return f.ret(1);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy > 0.0f) return f.ret(1);
    f.set(o, GameObject::velocity[1], 1.0f);
    f.call<func_8002DBA8>(o);
    f.call<func_800413C8>(w, -vy);
    object_sound(f, o, kBumpSound);
    impact_feedback(f, 50, 10, 9);
    f.ret(0);
}

// func_8001FF18(object): pushed.
GAME_FUNC(0x8001FF18, 0xFC) {
    Frame f(rdram, ctx);
    const Ctx c = of(f, f.arg_u32(0));
    if (f.get(c.o, GameObject::sub_state) == 33 || f.get(c.w, ObjWork::action_flag) != 0 ||
        f.get(c.w, ObjWork::push_block_action) != 0) {
        return;
    }
    if (f.get(c.w, ObjWork::camera_flag) != 0) {
        if ((f.get(c.w, ObjWork::contact_all_prev) >> 28) == 0) impact_feedback(f, 50, 10, 9);
        return;
    }
    if (f.get(c.o, GameObject::mode) == 1 && f.get(c.o, GameObject::sub_state) != 20 &&
        f.get(c.w, ObjWork::alternate_flag) == 0 && f.get(c.w, ObjWork::push_block_word) == 0) {
        const uint32_t probe = f.get(c.w, ObjWork::contact_probe);
        const int16_t stick = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::x);
        if (standing(probe) && (probe >> 28) != 0 && stick != 0) {
            f.set(c.w, ObjWork::shared_state_args[4], static_cast<uint32_t>(f.get(c.o, GameObject::pose)));
            f.call<func_8002ED3C>(c.o);
        }
    }
}
