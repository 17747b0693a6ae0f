// A short-lived picture another object hangs on itself through a service
// slot: it follows its parent at an offset, turned and mirrored with it,
// plays its variant's scale animation, settles at full size, and fades out
// at the end of its 90 frames.
#define GAME_SECTION_ROM 0xD00FE0u
#define GAME_SECTION_RAM 0x805CA850u
#include "game/function.h"
#include "game/records/attached_popup.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::AttachedPopupOverlay;
using game::AttachedPopupWork;
using game::GameObject;
using game::ObjectRun;
using game::ObjGfx;

GAME_OVERLAY_SECTION(AttachedPopupOverlay::kCodeSize);

namespace {

constexpr auto kOpacity = ObjGfx::prim_colour[3];

uint32_t at(uint32_t offset) { return overlay_base() + offset; }

// Scale `s` moved toward 1.0 by `step`, snapping there from within a step.
float settle(float s, float step) {
    const float d = 1.0f - s;
    if ((d < 0.0f ? -d : d) <= step) return 1.0f;
    return d > 0.0f ? s + step : s - step;
}

}  // namespace

// Entry: the pool and the spawn service at every load, whatever the slot
// held; the kind's set-up does nothing, the spawn sets each pop-up up.
GAME_FUNC(0x805CA850, 0x50, attached_popup_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service_in_slot(
        f, at(AttachedPopupOverlay::kPool), at(AttachedPopupOverlay::kPoolStorage), AttachedPopupOverlay::kPoolElements,
        AttachedPopupOverlay::kServiceSlot, game::address_of<attached_popup_spawn>(),
        game::address_of<attached_popup_init>());
}

// Show pose: (object, sub-state) the sub-state's pose number.
GAME_FUNC(0x805CA8A0, 0x20, attached_popup_show_pose) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::frame_id, f.rd<uint16_t>(at(AttachedPopupOverlay::kPoses) + 2u * f.arg_u32(1)));
}

// End of life: the end routine asked for, then released with its subtree.
GAME_FUNC(0x805CA8C0, 0x44, attached_popup_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t end = f.get(work_of(f, o), AttachedPopupWork::end_routine);
    if (end != 0) f.call_addr(end, o);
    f.call<object_tree_release>(o);
    f.set(ObjectRun::change_flag, 1);
}

// Place: at the offset from the parent's world position, turned by the
// parent's angle and mirrored with it.
GAME_FUNC(0x805CA904, 0xF8, attached_popup_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), parent = f.get(o, GameObject::parent);
    const uint32_t mirrored = static_cast<uint32_t>(f.call<object_mirror_flag>(parent));
    const float sign = f.rd<float>(at(AttachedPopupOverlay::kMirrorSigns) + 4u * mirrored);
    const float a = f.get(parent, GameObject::local_rot[2]);
    const float x = f.get(parent, GameObject::local_scale[0]) * f.get(w, AttachedPopupWork::offset_x);
    const float y = f.get(parent, GameObject::local_scale[1]) * f.get(w, AttachedPopupWork::offset_y) -
                    AttachedPopupOverlay::kLift * f.get(o, GameObject::local_scale[1]);
    f.set(o, GameObject::local_rot[2], (f.get(w, AttachedPopupWork::angle) + a) * sign);
    const float c = f.call_f<angle_cosine>(a), s = f.call_f<angle_sine>(a);
    f.set(o, GameObject::local_pos[0], (x * c + y * s) * sign + f.get(parent, GameObject::world_pos[0]));
    f.set(o, GameObject::local_pos[1], f.get(parent, GameObject::world_pos[1]) + y * c - x * s);
    f.set(o, GameObject::pose, 0);
}

// Age: one frame of its life; the last seven fade it, the end releases it.
// r2 = 1 alive, 0 released.
GAME_FUNC(0x805CA9FC, 0x6C, attached_popup_age) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t left = f.get(o, GameObject::kind_word) - 1;
    if (left == 0) {
        f.set(o, GameObject::kind_word, 0);
        f.call<attached_popup_end>(o);
        return f.ret(0);
    }
    f.set(o, GameObject::kind_word, left);
    if (left <= AttachedPopupOverlay::kFadeFrames) {
        const uint32_t gfx = f.get(o, GameObject::gfx);
        const uint8_t opacity = f.get(gfx, kOpacity);
        f.set(gfx, kOpacity,
              static_cast<uint8_t>(opacity > AttachedPopupOverlay::kFadeStep ? opacity - AttachedPopupOverlay::kFadeStep
                                                                             : 0));
    }
    f.ret(1);
}

// Scale step: the phases of the variant accelerate the scale, counting
// their index down; at index 0 the scale settles toward 1.0.
GAME_FUNC(0x805CAA68, 0x19C, attached_popup_scale_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const int32_t n = f.get(w, AttachedPopupWork::phase);
    if (n > 0) {
        const uint32_t i = static_cast<uint32_t>(n);
        const float vx =
            f.get(w, AttachedPopupWork::speed_x) + f.rd<float>(f.get(w, AttachedPopupWork::accel_x) + 4 * i);
        const float vy =
            f.get(w, AttachedPopupWork::speed_y) + f.rd<float>(f.get(w, AttachedPopupWork::accel_y) + 4 * i);
        f.set(w, AttachedPopupWork::speed_x, vx);
        f.set(w, AttachedPopupWork::speed_y, vy);
        sx += vx;
        sy += vy;
        const int32_t left = f.get(w, AttachedPopupWork::phase_left) - 1;
        f.set(w, AttachedPopupWork::phase_left, left);
        if (left == 0) {
            f.set(w, AttachedPopupWork::phase, n - 1);
            f.set(w, AttachedPopupWork::phase_left,
                  f.rd<int32_t>(f.get(w, AttachedPopupWork::phase_lengths) + 4 * (i - 1)));
        }
    } else {
        sx = settle(sx, overlay_f32(f, AttachedPopupOverlay::kSettleStepX));
        sy = settle(sy, overlay_f32(f, AttachedPopupOverlay::kSettleStepY));
    }
    f.set(o, GameObject::local_scale[0], sx);
    f.set(o, GameObject::local_scale[1], sy);
}

// Follow: the parent's facing, the place beside it, a frame of its life,
// and the parent's drawn flag while alive. r2 = 1 alive, 0 released.
GAME_FUNC(0x805CAC04, 0x50, attached_popup_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    const int32_t facing = f.get(parent, GameObject::pose);
    f.set(o, GameObject::motion_index, facing);
    f.set(o, GameObject::entry_variant, facing);
    f.set(o, GameObject::pose, facing);
    f.call<attached_popup_place>(o);
    if (f.call<attached_popup_age>(o) == 0) return f.ret(0);
    f.set(o, GameObject::hidden, f.get(parent, GameObject::hidden));
    f.ret(1);
}

// Per frame while it animates: scale, follow; settled at full size on both
// axes, it moves on to the next sub-state.
GAME_FUNC(0x805CAC54, 0x70, attached_popup_state_animate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<attached_popup_scale_step>(o);
    if (f.call<attached_popup_follow>(o) == 0) return;
    const float sx = f.get(o, GameObject::local_scale[0]);
    if (sx == f.get(o, GameObject::local_scale[1]) && sx == 1.0f)
        f.call<attached_popup_set_state>(o, f.get(o, GameObject::sub_state) + 1u);
}

// Init: nothing; the spawn sets up each pop-up itself.
GAME_FUNC(0x805CACC4, 0x8, attached_popup_init) {}

// Set state: (object, sub-state) its routine and pose; the work record and
// its animation stay as they are.
GAME_FUNC(0x805CACCC, 0x3C, attached_popup_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto sub = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(at(AttachedPopupOverlay::kRoutines) + 4u * sub));
    f.call<attached_popup_show_pose>(o, uint32_t{sub});
}

// Load variant: (object, work, variant) the start scale and the variant's
// phase tables, speeds and first phase.
GAME_FUNC(0x805CAD08, 0x9C, attached_popup_load_variant) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), v = 4u * f.arg_u32(2);
    const float start = overlay_f32(f, AttachedPopupOverlay::kStartScale);
    f.set(o, GameObject::local_scale[0], start);
    f.set(o, GameObject::local_scale[1], start);
    f.set(w, AttachedPopupWork::accel_x, f.rd<uint32_t>(at(AttachedPopupOverlay::kAccelX) + v));
    f.set(w, AttachedPopupWork::accel_y, f.rd<uint32_t>(at(AttachedPopupOverlay::kAccelY) + v));
    const uint32_t lengths = f.rd<uint32_t>(at(AttachedPopupOverlay::kPhaseLengths) + v);
    f.set(w, AttachedPopupWork::phase_lengths, lengths);
    const int32_t phases = f.rd<int32_t>(at(AttachedPopupOverlay::kPhaseCounts) + v);
    f.set(w, AttachedPopupWork::phase, phases);
    f.set(w, AttachedPopupWork::speed_x, f.rd<float>(at(AttachedPopupOverlay::kStartSpeedX) + v));
    f.set(w, AttachedPopupWork::speed_y, f.rd<float>(at(AttachedPopupOverlay::kStartSpeedY) + v));
    f.set(w, AttachedPopupWork::phase_left, f.rd<int32_t>(lengths + 4u * static_cast<uint32_t>(phases)));
}

// Set-up: (object, offset x, offset y, angle offset, end routine, variant)
// the work record and the variant's animation; r2 = 1, or 0 when no work
// memory was had (the object destroyed).
GAME_FUNC(0x805CADA4, 0xD0, attached_popup_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), end = f.arg_u32(4), variant = f.arg_u32(5);
    const float offset_x = f.arg_word_f(1), offset_y = f.arg_word_f(2), angle = f.arg_word_f(3);
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, at(AttachedPopupOverlay::kGraphics));
    f.set(o, GameObject::hidden, uint8_t{0});
    uint32_t w = work_of(f, o);
    if (w == 0) w = static_cast<uint32_t>(f.call<object_work_alloc>(o, AttachedPopupWork::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(w, AttachedPopupWork::end_routine, end);
    f.set(w, AttachedPopupWork::offset_x, offset_x);
    f.set(w, AttachedPopupWork::offset_y, offset_y);
    f.set(w, AttachedPopupWork::angle, angle);
    f.set(f.get(o, GameObject::gfx), kOpacity, uint8_t{255});
    f.call<attached_popup_load_variant>(o, w, variant);
    f.set(o, GameObject::kind_word, AttachedPopupOverlay::kLifetime);
    f.set(o, GameObject::offscreen_routine, 0u);
    f.set(ObjectRun::change_flag, 1);
    f.ret(1);
}

// Spawn (slot 16): (parent, variant, offset x, offset y, angle offset, end
// routine or 0) a pop-up from the pool hung on the parent in the variant's
// sub-state; r2 = the pop-up, or 0 when the pool is full or it could not
// be set up.
GAME_FUNC(0x805CAE74, 0xCC, attached_popup_spawn) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), variant = f.arg_u32(1) & 0xFF;
    const uint32_t offset_x = f.arg_u32(2), offset_y = f.arg_u32(3), angle = f.arg_u32(4), end = f.arg_u32(5);
    const float z = f.get(parent, GameObject::world_pos[2]) + overlay_f32(f, AttachedPopupOverlay::kDepth);
    const uint32_t o = static_cast<uint32_t>(
        f.call<pool_object_create>(at(AttachedPopupOverlay::kPool), AttachedPopupOverlay::kId, 0u, 0u, z));
    if (o == 0) return f.ret(0);
    if (f.call<attached_popup_set_up>(o, offset_x, offset_y, angle, end, variant) == 0) return f.ret(0);
    f.call<object_child_attach>(parent, o);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    f.call<attached_popup_set_state>(o, variant);
    f.call<attached_popup_place>(o);
    f.ret(o);
}
