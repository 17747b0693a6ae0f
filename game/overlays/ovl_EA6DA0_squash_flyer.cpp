// The squash flyer and its two parts. Hung on its spawner, the flyer turns
// toward the target the spawner names and, once the spawner lets it go,
// flies onto it in a fixed number of frames; there it squashes its first
// part flat and stretches it back, and tells the spawner it is done. The
// parts sit at offsets scaled by the first part's size, so the second (a
// dark translucent copy) squashes with it.
#define GAME_SECTION_ROM 0xEA6DA0u
#define GAME_SECTION_RAM 0x807AF100u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/squash_flyer.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = SquashFlyerOverlay;
using W = SquashFlyerWork;
using SpawnerWork = SquashFlyerSpawnerWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

// The first part's size, both factors alike, as the squash and the stretch keep them.
void set_part_size(const Frame& f, uint32_t part, float size) {
    f.set(part, GameObject::local_scale[0], size);
    f.set(part, GameObject::local_scale[1], size);
}

// A part made at its place and hung on `on`, turning with it.
uint32_t make_part(const Frame& f, uint32_t on, uint32_t id, float x, float y) {
    const uint32_t part = U32(
        f.call<object_create>(id, zadove_float_to_bits(x), zadove_float_to_bits(y), zadove_float_to_bits(D::kPartZ)));
    if (part == 0) return 0;
    f.call<object_child_attach>(on, part);
    f.set(part, GameObject::attach_mode, GameObject::kAttachRotate);
    return part;
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x807AF100, 0x10, squash_flyer_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<squash_flyer_init>());
}

// squash_flyer_make_parts(flyer): part A on the flyer, part B on part A, both in
// the work; B is drawn black at three quarters. r2 = 0 when a part could
// not be made (the console went on with a null part).
GAME_FUNC(0x807AF110, 0xCC, squash_flyer_make_parts) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t a = make_part(f, o, D::kPartAId, D::kPartAX, D::kPartAY);
    if (a == 0) return f.ret(0);
    f.set(w, W::part_a, a);
    const uint32_t b = make_part(f, a, D::kPartBId, D::kPartBX, D::kPartBY);
    if (b == 0) return f.ret(0);
    f.set(w, W::part_b, b);
    const uint32_t gfx = f.get(b, GameObject::gfx);
    for (int i = 0; i < 3; i++) f.set(gfx, ObjGfx::prim_colour[i], uint8_t{0});
    f.set(gfx, ObjGfx::prim_colour[3], D::kPartBAlpha);
    f.ret(1);
}

// Init: the flyer takes its work and its parts and starts aiming; a part
// shows the overlay's display data and places itself. A flyer short of a
// part goes at once, parts and all.
GAME_FUNC(0x807AF1DC, 0x84, squash_flyer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    if (f.get(o, GameObject::kind_code) == D::kFlyerKind) {
        f.call<object_work_alloc>(o, W::kSize);  // inline: cannot fail
        if (f.call<squash_flyer_make_parts>(o) == 0) {
            f.call<object_tree_release>(o);
        } else {
            f.call<squash_flyer_set_state>(o, uint32_t{D::kAimMode});
        }
    } else {
        f.set(o, GameObject::hidden, uint8_t{1});
        f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kPartGraphics);
        f.call<squash_flyer_set_state>(o, uint32_t{D::kPartMode});
    }
    f.set(ObjectRun::change_flag, 1);
}

// Part placement, every frame: part A by its own size, part B by part A's.
GAME_FUNC(0x807AF260, 0x78, squash_flyer_place_part) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float x, y;
    if ((f.get(o, GameObject::id_low) & ObjId::kInstanceMask) == D::kPartAInstance) {
        x = f.get(o, GameObject::local_scale[0]) * D::kPartAX;
        y = f.get(o, GameObject::local_scale[1]) * D::kPartAY;
    } else {
        const uint32_t a = f.get(o, GameObject::parent);
        x = f.get(a, GameObject::local_scale[0]) * D::kPartBX;
        y = f.get(a, GameObject::local_scale[1]) * D::kPartBY;
    }
    f.set(o, GameObject::local_pos[0], x);
    f.set(o, GameObject::local_pos[1], y);
    f.set(o, GameObject::hidden, uint8_t{0});
}

// Aim (mode 2): turned toward the target, with the steps that end on it;
// held until the spawner is ready, and telling it while it is not.
GAME_FUNC(0x807AF2D8, 0xCC, squash_flyer_aim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t spawner = f.get(o, GameObject::parent);
    const uint32_t sw = work_of(f, spawner);
    const uint32_t target = f.get(sw, SpawnerWork::target);
    const float dx = f.get(target, GameObject::local_pos[0]) - f.get(o, GameObject::local_pos[0]);
    const float dy = f.get(o, GameObject::local_pos[1]) - f.get(target, GameObject::local_pos[1]);
    f.set(o, GameObject::local_rot[2], f.call_f<vector_angle_degrees>(dx, dy) - 90.0f);
    const auto frames = static_cast<float>(D::kFlightFrames);
    f.set(w, W::step_x, dx / frames);
    f.set(w, W::step_y, dy / frames);
    if (f.get(sw, SpawnerWork::ready) != 0) {
        if (f.get(spawner, GameObject::sub_state) > D::kSpawnerReadySubState)
            f.call<squash_flyer_set_state>(o, uint32_t{D::kFlightMode});
    } else {
        f.set(spawner, GameObject::kind_word, 1);
    }
}

// Flight (mode 3): one step a frame, the squash after the last.
GAME_FUNC(0x807AF3A4, 0x58, squash_flyer_fly) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + f.get(w, W::step_x));
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - f.get(w, W::step_y));
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames > D::kFlightFrames - 1) f.call<squash_flyer_set_state>(o, uint32_t{D::kSquashMode});
}

// Squash (mode 4): part A shrinks to its limit, which it takes exactly,
// with the sound; then the stretch.
GAME_FUNC(0x807AF3FC, 0x84, squash_flyer_squash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t a = f.get(work_of(f, o), W::part_a);
    const float low = f.get(a, GameObject::base_scale[0]) * f.rd<float>(overlay_base() + D::kSquashLimit);
    const float next = f.get(a, GameObject::local_scale[0]) - f.rd<float>(overlay_base() + D::kSquashStep);
    float size = next;
    if (low >= next) {
        f.call<squash_flyer_set_state>(o, uint32_t{D::kStretchMode});
        f.call<sound_request_effect>(D::kSquashSound, 0u);
        size = low;
    }
    set_part_size(f, a, size);
}

// Stretch (mode 5): part A grows back to its rest size, which it takes
// exactly; then the spawner is told.
GAME_FUNC(0x807AF480, 0x80, squash_flyer_stretch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t a = f.get(work_of(f, o), W::part_a);
    const float rest = f.get(a, GameObject::base_scale[0]);
    const float next = f.get(a, GameObject::local_scale[0]) + f.rd<float>(overlay_base() + D::kStretchStep);
    float size = next;
    if (rest <= next) {
        f.call<squash_flyer_set_state>(o, uint32_t{D::kDoneMode});
        f.set(f.get(o, GameObject::parent), GameObject::kind_word, 1);
        size = rest;
    }
    set_part_size(f, a, size);
}

// Does nothing.
GAME_FUNC(0x807AF500, 0x8, squash_flyer_idle) {}

// squash_flyer_set_state(object, mode): its routine from the table, the frame count from 0.
GAME_FUNC(0x807AF508, 0x28, squash_flyer_set_state) {
    Frame f(rdram, ctx);
    kinds::restart_mode_routine(f, f.arg_u32(0), f.arg_u32(1), overlay_base() + D::kStateTable);
}
