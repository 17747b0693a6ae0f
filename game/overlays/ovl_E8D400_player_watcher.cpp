// The player watcher: a solid box that pushes the player out of the side
// he meets. It roams with random hops, its stride set by how fast it
// rises or falls; watching, it starts to leave when the player comes near,
// and once past its bounds it is gone.
#define GAME_SECTION_ROM 0xE8D400u
#define GAME_SECTION_RAM 0x8078DF20u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/player_watcher.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = PlayerWatcherOverlay;
using W = PlayerWatcherWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

void enter(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<player_watcher_set_state>(o, uint32_t{D::kMode}, uint32_t{sub});
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x8078DF20, 0x10, player_watcher_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<player_watcher_init>());
}

// player_watcher_set_stride(watcher): r2 = 1 when it rises or falls fast;
// the stride of its steps widens with the speed.
GAME_FUNC(0x8078DF30, 0x13C, player_watcher_set_stride) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float speed = f.call_f<float_absolute>(f.get(o, GameObject::velocity[1]));
    float stride = D::kFastStep;
    if (speed < D::kFastSpeed) stride = D::kMiddleStep;
    if (speed < overlay_f32(f, D::kSlowSpeed)) stride = D::kSlowStep;
    f.set(o, GameObject::velocity_step[0], stride);
    f.ret(speed >= D::kFastSpeed ? 1 : 0);
}

// Removal routine: its looping sound stopped, then the default release.
GAME_FUNC(0x8078E06C, 0x34, player_watcher_removal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(uint32_t{D::kSoundRow}, static_cast<uint32_t>(f.get(o, GameObject::sound_column)));
    f.call<object_release_hook_default>(o);
}

// Contact routine (watcher, other, offset, half sizes): the player is put
// back outside the side he meets. Held by something, he is handed a contact
// on the top and bottom instead.
GAME_FUNC(0x8078E0A0, 0x2A4, player_watcher_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const uint32_t pl = player(f);
    if (pl == 0 || other != pl) return;
    const uint32_t side =
        kinds::push_out_sides(f, pl, offset, half, overlay_f32(f, D::kSide1Speed), overlay_f32(f, D::kSide2Speed));
    if (side == kinds::kLeftSide || side == kinds::kRightSide) {
        f.set(pl, GameObject::velocity[0], 0.0f);
        return;
    }
    if (side != kinds::kBottomSide && side != kinds::kTopSide) return;
    if (f.get(pl, GameObject::mode) == D::kPlayerHeld) {
        f.call<shared_state_request_contact>(pl, o, offset, 0u);
        return;
    }
    const float oy = f.rd<float>(offset + 4), hy = f.rd<float>(half + 4);
    const float y = f.get(pl, GameObject::local_pos[1]);
    if (side == kinds::kBottomSide) {
        f.set(pl, GameObject::local_pos[1], y - (hy - oy));
        if (f.get(pl, GameObject::target_velocity[1]) > 0.0f) f.set(pl, GameObject::target_velocity[1], 0.0f);
        f.set(pl, GameObject::velocity[1], overlay_f32(f, D::kBottomSpeed));
    } else {
        f.set(pl, GameObject::local_pos[1], y + (oy + hy));
        f.set(pl, GameObject::velocity[1], overlay_f32(f, D::kTopSpeed));
    }
}

// player_watcher_install_contact(watcher): its contact routine in its probe
// header.
GAME_FUNC(0x8078E344, 0x18, player_watcher_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<player_watcher_contact>());
}

// player_watcher_hop(watcher): seven times in eight a hop, left or right,
// at full or half speed, taken up at once by its motion.
GAME_FUNC(0x8078E35C, 0x148, player_watcher_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t r = U32(f.call<random_next>());
    if ((r & 7) == 0) return;
    float speed = overlay_f32(f, D::kHopSpeed);
    if ((r & 0x10) != 0) speed *= 0.5f;
    f.set(o, GameObject::target_velocity[0], (r & 8) != 0 ? speed : -speed);
    f.set(o, GameObject::target_velocity[1], overlay_f32(f, D::kHopRise));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, D::kHopFall));
    // A watcher without a motion has nothing to take the hop up.
    const uint32_t motion = f.get(o, GameObject::motion_routine);
    if (motion != 0) f.call_addr(motion, o);
}

// State routine of roaming: hops while not held back; rising or falling
// fast it starts to watch.
GAME_FUNC(0x8078E4A4, 0x90, player_watcher_state_roam) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (f.get(w, W::hopping) != 0 || f.get(w, W::resting) != 0) return;
    f.call<player_watcher_hop>(o);
    if (f.call<player_watcher_set_stride>(o) != 0) enter(f, o, D::kWatching);
}

// State routine of watching: the player near (by a spread drawn anew each
// frame) sends it off; he is remembered where seen. It hops meanwhile.
GAME_FUNC(0x8078E534, 0x24C, player_watcher_state_watch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pl = player(f);
    if (pl != 0) {
        const float px = f.get(pl, GameObject::local_pos[0]), py = f.get(pl, GameObject::local_pos[1]);
        const float dx = f.call_f<float_absolute>(px - f.get(o, GameObject::local_pos[0]));
        const float dy = f.call_f<float_absolute>(py - f.get(o, GameObject::local_pos[1]));
        const float spread = static_cast<float>(U32(f.call<random_next>()) & 3) * overlay_f32(f, D::kNearSpread);
        const uint32_t w = work_of(f, o);
        f.set(w, W::seen_x, px);
        f.set(w, W::seen_y, py);
        if ((dx < overlay_f32(f, D::kNearX) + spread && dy < overlay_f32(f, D::kNearY)) || dx < D::kCloseX)
            enter(f, o, D::kLeaving);
    }
    f.call<player_watcher_hop>(o);
    f.call<player_watcher_set_stride>(o);
}

// State routine of leaving: gone once past its bounds, hopping until then.
GAME_FUNC(0x8078E780, 0xD8, player_watcher_state_leave) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    if (x < overlay_f32(f, D::kLeftBound) || x > overlay_f32(f, D::kRightBound) || y < overlay_f32(f, D::kLowBound)) {
        f.call<object_release>(o);
        return;
    }
    f.call<player_watcher_hop>(o);
}

// Init: shown, full, moving by the default motion at its full size, its
// contact routine and removal in place, roaming; without its work it does
// not stay.
GAME_FUNC(0x8078E858, 0xC0, player_watcher_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = kinds::make_work(f, o, W::kSize);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::removal_routine, address_of<player_watcher_removal>());
    f.set(o, GameObject::local_scale[0], 1.0f);
    f.set(o, GameObject::local_scale[1], 1.0f);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.call<player_watcher_install_contact>(o);
    f.set(w, W::hopping, 0u);
    f.set(w, W::resting, 0u);
    f.set(w, W::spare_a, 0u);
    f.set(w, W::spare_b, 0u);
    f.set(w, W::seen_x, 0.0f);
    f.set(w, W::seen_y, 0.0f);
    enter(f, o, D::kRoaming);
}

// (watcher, mode, sub-state): two table words a mode.
GAME_FUNC(0x8078E918, 0x48, player_watcher_set_state) {
    Frame f(rdram, ctx);
    kinds::set_paired_table_state(f, overlay_base() + D::kStateTable);
}
