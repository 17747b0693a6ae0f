// The picture box (kind 0x4504): one box of the group's row. It spins
// about two axes, rests at one size, pulses while highlighted and, chosen,
// shrinks to its final size with a sound and an effect; the group writes
// its command into the sub-state byte every frame. It draws itself as six
// textured quads showing one frame of the kind's picture strip.
#define GAME_SECTION_ROM 0xCB55A0u
#define GAME_SECTION_RAM 0x8057EE10u
#include "game/function.h"

#include <algorithm>

#include "game/records/graphics_context.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/save_data.h"
#include "game/records/stage_controller.h"
#include "gfx/display_list.h"
#include "overlays/ovl_CB55A0_screen_panels/panels.h"

GAME_OVERLAY_ADDRESSES();

using game::GameObject;
using game::ObjGfx;
using game::screen_panels::Data;
using Work = game::PictureBoxWork;

namespace {

uint8_t command_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::sub_state); }

void set_spin(const Frame& f, uint32_t o, float speed) {
    const uint32_t w = work_of(f, o);
    for (uint32_t i = 0; i < 2; i++) f.set(w, Work::spin[i], speed);
}

void set_state(const Frame& f, uint32_t o, uint8_t sub) { f.call<picture_box_set_state>(o, Data::kMode, sub, 0u); }

void ease_and_spin(const Frame& f, uint32_t o) {
    f.call<picture_box_ease_spin>(o, Data::kSpinTarget, Data::kSpinTarget);
    f.call<picture_box_spin>(o);
}

float scale_x(const Frame& f, uint32_t o) { return f.get(o, GameObject::local_scale[0]); }

}  // namespace

// picture_box_sound_leave(): the sound of a box that loses its highlight.
GAME_FUNC(0x8057F6F4, 0x24, picture_box_sound_leave) {
    Frame f(rdram, ctx);
    f.call<sound_request_effect>(Data::kBoxLeaveSound, 0u);
}

// picture_box_sound_start(box): its sound at its place on the screen.
GAME_FUNC(0x8057F718, 0x34, picture_box_sound_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kBoxStartSound, args);
}

// picture_box_sound_chosen(): the sound of the chosen box.
GAME_FUNC(0x8057F74C, 0x24, picture_box_sound_chosen) {
    Frame f(rdram, ctx);
    f.call<sound_request_effect>(Data::kBoxChosenSound, 0u);
}

// picture_box_set_motion(box, k): descriptor k of its sub-state's list.
GAME_FUNC(0x8057F770, 0x5C, picture_box_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kBoxMotions);
}

// picture_box_ease_spin(box, f32 target, f32 target): each spin speed a
// part of the way toward its target.
GAME_FUNC(0x8057F7CC, 0x44, picture_box_ease_spin) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float ease = overlay_f32(f, Data::kSpinEase);
    for (uint32_t i = 0; i < 2; i++) {
        const float speed = f.get(w, Work::spin[i]);
        f.set(w, Work::spin[i], speed + (f.arg_word_f(1 + static_cast<int>(i)) - speed) * ease);
    }
}

// picture_box_spin(box): both angles turned by their speeds, kept within a
// turn.
GAME_FUNC(0x8057F810, 0xB4, picture_box_spin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    for (uint32_t i = 0; i < 2; i++) {
        float angle = f.get(o, GameObject::local_rot[1 + i]) + f.get(w, Work::spin[i]);
        if (angle >= Data::kFullTurn) angle -= Data::kFullTurn;
        if (angle < 0.0f) angle += Data::kFullTurn;
        f.set(o, GameObject::local_rot[1 + i], angle);
    }
}

// picture_box_shrink(box, f32 target, f32 divisor): each scale word down by
// target / divisor, not below the target.
GAME_FUNC(0x8057F8C4, 0x50, picture_box_shrink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float target = f.arg_word_f(1), step = target / f.arg_word_f(2);
    for (uint32_t c = 0; c < 3; c++) {
        const float v = f.get(o, GameObject::local_scale[c]) - step;
        f.set(o, GameObject::local_scale[c], v < target ? target : v);
    }
}

// picture_box_grow(box, f32 target, f32 divisor): each scale word up by
// target / divisor, not above the target.
GAME_FUNC(0x8057F914, 0x50, picture_box_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float target = f.arg_word_f(1), step = target / f.arg_word_f(2);
    for (uint32_t c = 0; c < 3; c++) {
        const float v = f.get(o, GameObject::local_scale[c]) + step;
        f.set(o, GameObject::local_scale[c], v > target ? target : v);
    }
}

// picture_box_settle(box): toward the rest size, slowly from above and
// fast from below.
GAME_FUNC(0x8057F964, 0x54, picture_box_settle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float rest = overlay_f32(f, Data::kRestSize);
    if (rest < scale_x(f, o)) {
        f.call<picture_box_shrink>(o, rest, Data::kSlowSteps);
    } else {
        f.call<picture_box_grow>(o, rest, Data::kFastSteps);
    }
}

// picture_box_state_idle(box): highlighted or chosen on the group's
// command, with a spin to start from; at rest size meanwhile.
GAME_FUNC(0x8057F9B8, 0xBC, picture_box_state_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t command = command_of(f, o);
    if (command == Data::kBoxSubHighlighted) {
        set_spin(f, o, Data::kHighlightSpin);
        set_state(f, o, Data::kBoxSubHighlighted);
    } else if (command == Data::kBoxSubChosen) {
        set_spin(f, o, Data::kChosenSpin);
        set_state(f, o, Data::kBoxSubChosen);
    }
    f.call<picture_box_settle>(o);
    ease_and_spin(f, o);
}

// picture_box_pulse(box): the scale between the pulse's two sizes, turning
// at each; from below the smaller it grows fast to it first.
GAME_FUNC(0x8057FA74, 0xB4, picture_box_pulse) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float lo = overlay_f32(f, Data::kPulseMin), hi = overlay_f32(f, Data::kPulseMax);
    const float s = scale_x(f, o);
    if (s < lo) {
        f.call<picture_box_grow>(o, lo, Data::kFastSteps);
    } else if (f.get(w, Work::shrinking) == 1) {
        if (lo < s) {
            f.call<picture_box_shrink>(o, lo, Data::kSlowSteps);
        } else {
            f.set(w, Work::shrinking, 0u);
        }
    } else if (s < hi) {
        f.call<picture_box_grow>(o, hi, Data::kSlowSteps);
    } else {
        f.set(w, Work::shrinking, 1u);
    }
}

// picture_box_state_highlighted(box): back to idle with a sound when the
// highlight goes, chosen on command; pulsing meanwhile.
GAME_FUNC(0x8057FB28, 0xB0, picture_box_state_highlighted) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t command = command_of(f, o);
    if (command == Data::kBoxSubIdle) {
        f.call<picture_box_sound_leave>();
        set_state(f, o, Data::kBoxSubIdle);
    } else if (command == Data::kBoxSubChosen) {
        set_spin(f, o, Data::kChosenSpin);
        set_state(f, o, Data::kBoxSubChosen);
    }
    f.call<picture_box_pulse>(o);
    ease_and_spin(f, o);
}

// picture_box_state_chosen(box): shrinks to the chosen size; there it is
// done, hidden, with its sound and an effect where it stands.
GAME_FUNC(0x8057FBD8, 0xA0, picture_box_state_chosen) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float chosen = overlay_f32(f, Data::kChosenSize);
    if (chosen < scale_x(f, o)) {
        f.call<picture_box_shrink>(o, chosen, Data::kChosenSteps);
    } else {
        set_state(f, o, Data::kBoxSubDone);
        f.set(o, GameObject::hidden, 1);
        f.call<picture_box_sound_chosen>();
        game::screen_panels::request_effect(f, GameObject::world_pos.at(o), overlay_base() + Data::kEffectRecord);
    }
    f.call<picture_box_spin>(o);
}

// picture_box_state_done(box): nothing changes any more.
GAME_FUNC(0x8057FC78, 0x8, picture_box_state_done) {}

// picture_box_work_alloc(box): r2 = 1 with its cleared work, 0 without.
GAME_FUNC(0x8057FC80, 0x4C, picture_box_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(game::screen_panels::clear_work(f, f.arg_u32(0), Work::kSize) != 0 ? 1 : 0);
}

// picture_box_frame(box, s16 pose): r2 = the frame of its picture strip:
// the pose, or the pose's second picture while the item it stands for is
// not yet marked on the controller's current page. A box without a
// grandparent, or one without work, shows the pose as given.
GAME_FUNC(0x8057FCCC, 0xA4, picture_box_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto pose = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t parent = f.get(o, GameObject::parent);
    const uint32_t grandparent = parent == 0 ? 0 : f.get(parent, GameObject::parent);
    const uint32_t w = grandparent == 0 ? 0 : work_of(f, grandparent);
    if (w == 0) return f.ret(pose);
    const auto page = static_cast<int32_t>(f.call<panel_page_index>(f.get(w, game::StageCtlWork::current_lane)));
    if (page < 0 || page >= static_cast<int32_t>(Data::kPages)) return f.ret(pose);
    const uint32_t flags = f.get(game::SaveArea::kAddress, game::SaveArea::progress_flags);
    const uint32_t bit = (Data::kItemsPerPage * static_cast<uint32_t>(page) + static_cast<uint32_t>(pose)) & 31;
    f.ret(static_cast<int16_t>((flags >> bit & 1) != 0 ? pose : pose + Data::kUnmarkedFrameOffset));
}

// picture_box_draw(display context, box): its render state, palette and
// frame of the picture, then the 24 vertices and the six quads.
GAME_FUNC(0x8057FD70, 0x568, picture_box_draw) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t frame =
        U32(f.call<picture_box_frame>(o, static_cast<int32_t>(static_cast<int16_t>(f.get(o, GameObject::frame_id)))));
    const auto w = static_cast<int32_t>(f.call<object_kind_value>(o, 0u));
    const auto h = static_cast<int32_t>(f.call<object_kind_value>(o, 1u));
    const uint32_t texture =
        f.get(desc, game::ObjKindDesc::images) + static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * frame;
    const uint32_t holder = game::GfxBuffer::cursor.at(dc);
    game::gfx::DisplayList l(rdram, holder);
    l.put(0xE7000000u, 0u);
    l.put(0xBA000018u, 0x0008AC80u);
    l.put(0xB9000003u, 0x00552078u);
    l.put(0xB900031Du, 0x00552078u);
    l.put(0xB6000000u, 0x001F3205u);
    l.put(0xB7000000u, 0x00022205u);
    l.call(overlay_base() +
           (f.get(o, GameObject::sub_state) == Data::kBoxSubIdle ? Data::kBoxIdleList : Data::kBoxActiveList));
    l.put(0xFC127E24u, 0xFFFFF3F9u);
    l.hand_over([&] { f.call<palette_load_for_ci>(holder, 2u, 1u, f.get(desc, game::ObjKindDesc::image_data)); });
    l.put(0xFD500000u, texture);
    l.put(0xF5500000u, 0x07003C0Fu);
    l.put(0xE6000000u, 0u);
    const uint32_t lrs = static_cast<uint32_t>(std::min(((w * w + 1) >> 1) - 1, 2047)) & 0xFFF;
    const int32_t b = std::max(1, w / 8);
    const uint32_t dxt = static_cast<uint32_t>((2047 + b) / b) & 0xFFF;
    l.put(0xF3000000u, 0x07000000u + (lrs << 12) + dxt);
    l.put(0xE7000000u, 0u);
    const uint32_t line = static_cast<uint32_t>((w + 7) / 8) & 0x1FF;
    l.put(0xF5480000u + (line << 9), 0x00003C0Fu);
    const uint32_t a = static_cast<uint32_t>((w - 1) * 4) & 0xFFF;
    l.put(0xF2000000u, (a << 12) + a);
    l.put(0x0400617Fu, overlay_base() + Data::kBoxVertices);
    l.put(0xB1060204u, 0x00060400u);
    l.put(0xB10A0C0Eu, 0x000A0E08u);
    l.put(0xB1121416u, 0x00121610u);
    l.put(0xB11E1A1Cu, 0x001E1C18u);
    l.put(0xB1222426u, 0x00222620u);
    l.put(0xB12A2C2Eu, 0x002A2E28u);
    l.store();
}

// picture_box_set_state(box, mode, sub-state, k): the state's routine and
// motion descriptor k of its list.
GAME_FUNC(0x805802D8, 0x58, picture_box_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<picture_box_set_motion>(f, overlay_base() + Data::kBoxRoutines,
                                                                     Data::kBoxRoutineRow);
}

// picture_box_init(box): idle, drawn by its own routine from the kind's
// picture, with its sound.
GAME_FUNC(0x80580330, 0x94, picture_box_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::offscreen_routine, 0u);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kBoxGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    set_state(f, o, Data::kBoxSubIdle);
    f.call<picture_box_work_alloc>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<picture_box_draw>());
    f.set(o, GameObject::kind_desc, U32(f.call<resource_set_kind_desc>(f.get(o, GameObject::kind_code))));
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<picture_box_sound_start>(o);
    f.set(game::ObjectRun::change_flag, 1);
}
