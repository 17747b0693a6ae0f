// The launcher kind 0x40C7: it makes ten held objects of its own kind at
// its creation and sends them out in turn, waiting while the one whose turn
// it is has not come back.
#define GAME_SECTION_ROM 0xB92540u
#define GAME_SECTION_RAM 0x804322E0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/launcher.h"
#include "game/records/object_list_set.h"
#include "overlays/object_helpers.h"

using namespace game;

GAME_OVERLAY_SECTION(LauncherOverlay::kCodeSize);

namespace {

constexpr uint8_t kMode = 1;

void set_state(const Frame& f, uint32_t o, uint32_t mode, uint32_t sub) { f.call<launcher_set_state>(o, mode, sub); }

// The held object whose turn it is, or 0.
uint32_t held_in_turn(const Frame& f, uint32_t w) {
    const auto turn = static_cast<uint32_t>(f.get(w, LauncherWork::turn));
    return turn < LauncherWork::kSlots ? f.get(w, LauncherWork::held[turn]) : 0;
}

// After a launch: the turn passes to the next held object (back to the
// first past the count), and the launch sounds where the launcher is.
void pass_turn(const Frame& f, uint32_t o, uint32_t w) {
    const int32_t next = f.get(w, LauncherWork::turn) + 1;
    f.set(w, LauncherWork::turn, next < f.get(w, LauncherWork::count) ? next : 0);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(LauncherOverlay::kLaunchSound, args);
}

float clamped(float v, float limit) { return v > limit ? limit : (v < -limit ? -limit : v); }

// A held object is of the launcher's kind and runs its init too, with its
// launcher as its parent.
bool held_by_launcher(const Frame& f, uint32_t o) {
    const uint32_t parent = f.get(o, GameObject::parent);
    return parent != 0 && f.get(parent, GameObject::kind_code) == LauncherOverlay::kKind;
}

}  // namespace

// launcher_entry: entry (offset 0): the init for every kind code.
GAME_FUNC(0x804322E0, 0x10, launcher_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<launcher_init>());
}

// launcher_aim_held(held object, target): speed towards the target, limited,
// with a lift.
GAME_FUNC(0x804322F0, 0xD0, launcher_aim_held) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0), t = f.arg_u32(1);
    const float k = f.rd<float>(overlay_base() + LauncherOverlay::kAimFactor);
    const float vx = (f.get(t, GameObject::world_pos[0]) - f.get(h, GameObject::world_pos[0])) * k;
    const float vy = (f.get(t, GameObject::world_pos[1]) - f.get(h, GameObject::world_pos[1])) * k;
    f.set(h, GameObject::velocity[0], clamped(vx, LauncherOverlay::kMaxSpeedX));
    f.set(h, GameObject::velocity[1], clamped(vy, LauncherOverlay::kMaxSpeedY) + LauncherOverlay::kLift);
}

// launcher_state_send_out(launcher): sends out the ready held object in turn as it is.
GAME_FUNC(0x804323C0, 0xB8, launcher_state_send_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t h = held_in_turn(f, w);
    if (h == 0) {
        f.set(w, LauncherWork::turn, 0);
    } else if (f.get(h, GameObject::sub_state) == 0) {
        f.call<vector_zero_sign_clear>(GameObject::velocity.at(h));
        f.set(h, GameObject::sub_state, 1);
        pass_turn(f, o, w);
    }
    set_state(f, o, kMode, 0);
}

// launcher_state_send_at_player(launcher): sends out the ready held object in turn at the
// player, at least kLaunchGap + 1 frames after the last.
GAME_FUNC(0x80432478, 0xEC, launcher_state_send_at_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t h = held_in_turn(f, w);
    if (h == 0) {
        f.set(w, LauncherWork::turn, 0);
    } else if (f.get(w, LauncherWork::frames) < LauncherOverlay::kLaunchGap) {
        f.set(w, LauncherWork::frames, f.get(w, LauncherWork::frames) + 1);
    } else if (f.get(h, GameObject::sub_state) == 0) {
        const uint32_t player = U32(f.call<player_find>());
        if (player != 0) {
            f.set(w, LauncherWork::frames, 0);
            f.set(h, GameObject::sub_state, 1);
            f.call<launcher_aim_held>(h, player);
            pass_turn(f, o, w);
        }
    }
    set_state(f, o, kMode, f.get(o, GameObject::sub_state));
}

// launcher_state_reapply(object): re-applies mode 1 with its own sub-kind.
GAME_FUNC(0x80432564, 0x24, launcher_state_reapply) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_state(f, o, kMode, f.get(o, GameObject::sub_state));
}

// launcher_make_held(launcher): a held object attached to it, or 0.
GAME_FUNC(0x80432588, 0x80, launcher_make_held) {
    Frame f(rdram, ctx);
    const uint32_t launcher = f.arg_u32(0);
    const uint32_t n = U32(f.call<kind_free_instance_number>(LauncherOverlay::kKind));
    const uint32_t h = U32(f.call<object_create>(LauncherOverlay::kHeldId, 0, 0, 0));
    if (h == 0) return f.ret(0);
    const uint16_t id = f.get(h, GameObject::id_low);
    f.set(h, GameObject::id_low, static_cast<uint16_t>((id & ObjId::kClassMask) | (n & ObjId::kInstanceMask)));
    f.call<object_child_attach>(launcher, h);
    f.set(h, GameObject::attach_mode, GameObject::kAttachOffset);
    f.ret(h);
}

// launcher_init(launcher): init. Without work memory the launcher could keep
// nothing it makes, so it is destroyed. A held object makes none of its
// own: each would otherwise make ten more until no object record is left.
GAME_FUNC(0x80432608, 0xBC, launcher_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::hidden, 1);
    f.set(o, GameObject::kind_word, 0);
    set_state(f, o, kMode, 0);
    f.set(o, GameObject::motion_routine, 0);
    f.set(ObjectRun::change_flag, 1);
    const uint32_t w = U32(f.call<object_work_alloc>(o, LauncherWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(w, LauncherWork::turn, 0);
    f.set(w, LauncherWork::count, 0);
    f.set(w, LauncherWork::frames, 0);
    if (held_by_launcher(f, o)) return;
    for (uint32_t k = 0; k < LauncherWork::kSlots; k++) {
        const uint32_t h = U32(f.call<launcher_make_held>(o));
        f.set(w, LauncherWork::held[k], h);
        if (h != 0) f.set(w, LauncherWork::count, f.get(w, LauncherWork::count) + 1);
    }
}

// launcher_set_state(object, mode, sub-kind): the per-frame routine of the pair.
GAME_FUNC(0x804326C4, 0x4C, launcher_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + LauncherOverlay::kRoutines + LauncherOverlay::kRoutineRow * mode + 4u * sub));
}
