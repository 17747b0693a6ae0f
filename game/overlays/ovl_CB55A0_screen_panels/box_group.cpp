// The box group (kind 0x4505): it waits until its creator sets the active
// flag in its work, then makes the picture boxes at the positions written
// there and the marker over the selected one, keeps them in place and
// tells each box its command, and releases them all when the flag clears.
#define GAME_SECTION_ROM 0xCB55A0u
#define GAME_SECTION_RAM 0x8057EE10u
#include "game/function.h"

#include "overlays/ovl_CB55A0_screen_panels/panels.h"

GAME_OVERLAY_ADDRESSES();

using game::GameObject;
using game::screen_panels::Data;
using Work = game::BoxGroupWork;

namespace {

uint32_t last_index(const Frame& f) { return U32(f.call<box_group_last_index>()); }

uint32_t position_of(uint32_t w, uint32_t i) { return Work::positions.at(w, 3 * i); }

// A child of the kind made at x, y, z (f32 bits) and attached to the
// parent; 0 when no instance number or no record was free.
uint32_t create_child(const Frame& f, uint32_t parent, uint16_t kind, uint32_t x, uint32_t y, uint32_t z) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == game::ObjId::kNoInstance) return 0;
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | Data::kCreatedIdClass | instance;
    const uint32_t o = U32(f.call<object_create>(id, x, y, z));
    if (o != 0) f.call<object_child_attach>(parent, o);
    return o;
}

// The selected box's position, the marker's rise taken off its y.
void marker_point(const Frame& f, uint32_t w, float out[3]) {
    const uint32_t at = position_of(w, f.get(w, Work::selected));
    for (uint32_t c = 0; c < 3; c++) out[c] = f.rd<float>(at + 4 * c);
    out[1] -= Data::kMarkerRise;
}

}  // namespace

// box_group_spawn_boxes(group): boxes 0..n at their positions, each with
// its pose, unmarked, grown by the overlay's factor, and an effect at each
// position whether its box was made or not.
GAME_FUNC(0x8057EFC4, 0x130, box_group_spawn_boxes) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t n = last_index(f);
    for (uint32_t i = 0; i <= n; i++) {
        const uint32_t at = position_of(w, i);
        const uint32_t box =
            U32(f.call<picture_box_create>(o, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
        f.set(w, Work::boxes[i], box);
        f.set(w, Work::poses[i], static_cast<int16_t>(i));
        f.set(w, Work::highlighted[i], 0u);
        game::screen_panels::request_effect(f, at, overlay_base() + Data::kEffectRecord);
        if (box == 0) continue;
        const float grow = overlay_f32(f, Data::kBoxGrowFactor);
        for (uint32_t c = 0; c < 3; c++)
            f.set(box, GameObject::local_scale[c], f.get(box, GameObject::local_scale[c]) * grow);
    }
}

// box_group_spawn_marker(group): the marker over the selected box, with an
// effect where it appears.
GAME_FUNC(0x8057F0F4, 0x98, box_group_spawn_marker) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    float p[3];
    marker_point(f, w, p);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    for (uint32_t c = 0; c < 3; c++) f.wr<float>(at + 4 * c, p[c]);
    f.set(w, Work::marker,
          U32(f.call<box_marker_create>(o, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8))));
    game::screen_panels::request_effect(f, at, overlay_base() + Data::kEffectRecord);
}

// box_group_release_boxes(group): every box it holds released, its slot
// emptied.
GAME_FUNC(0x8057F18C, 0x5C, box_group_release_boxes) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t n = last_index(f);
    for (uint32_t i = 0; i <= n; i++) {
        const uint32_t box = f.get(w, Work::boxes[i]);
        if (box != 0) f.call<object_tree_release>(box);
        f.set(w, Work::boxes[i], 0u);
    }
}

// box_group_release_marker(group): the marker released, its slot emptied.
GAME_FUNC(0x8057F1E8, 0x30, box_group_release_marker) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t marker = f.get(w, Work::marker);
    if (marker != 0) f.call<object_tree_release>(marker);
    f.set(w, Work::marker, 0u);
}

// box_group_place_boxes(group): each box at its position relative to the
// group, with its pose and its command: 0 unmarked, 1 highlighted, 2
// chosen.
GAME_FUNC(0x8057F218, 0x26C, box_group_place_boxes) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t world = locals.addr(0);
    f.call<object_world_position>(world, o);
    const uint32_t n = last_index(f);
    for (uint32_t i = 0; i <= n; i++) {
        const uint32_t box = f.get(w, Work::boxes[i]);
        if (box == 0) continue;
        const uint32_t at = position_of(w, i);
        for (uint32_t c = 0; c < 3; c++)
            f.set(box, GameObject::local_pos[c], f.rd<float>(at + 4 * c) - f.rd<float>(world + 4 * c));
        f.set(box, GameObject::frame_id, static_cast<uint16_t>(f.get(w, Work::poses[i])));
        uint8_t command = Data::kBoxSubIdle;
        if (f.get(w, Work::highlighted[i]) != 0)
            command = f.get(w, Work::chosen) != 0 ? Data::kBoxSubChosen : Data::kBoxSubHighlighted;
        f.set(box, GameObject::sub_state, command);
    }
}

// box_group_place_marker(group): the marker over the selected box,
// relative to the group; a marker that could not be made is skipped.
GAME_FUNC(0x8057F484, 0x9C, box_group_place_marker) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t marker = f.get(w, Work::marker);
    if (marker == 0) return;
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t world = locals.addr(0);
    f.call<object_world_position>(world, o);
    float p[3];
    marker_point(f, w, p);
    for (uint32_t c = 0; c < 3; c++) f.set(marker, GameObject::local_pos[c], p[c] - f.rd<float>(world + 4 * c));
}

// box_group_mark_selected(group): only the selected box highlighted. The
// creator writes the selection; one past the four flags highlights none,
// rather than writing over the positions behind them.
GAME_FUNC(0x8057F520, 0x68, box_group_mark_selected) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t n = last_index(f);
    for (uint32_t i = 0; i <= n; i++) f.set(w, Work::highlighted[i], 0u);
    const uint32_t s = f.get(w, Work::selected);
    if (s < Work::kBoxes) f.set(w, Work::highlighted[s], 1u);
}

// box_group_state_shown(group): while active, the marks, the boxes and the
// marker kept in place; once the flag clears, all released and waiting.
GAME_FUNC(0x8057F588, 0x74, box_group_state_shown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), Work::active) != 0) {
        f.call<box_group_mark_selected>(o);
        f.call<box_group_place_boxes>(o);
        f.call<box_group_place_marker>(o);
        return;
    }
    f.call<box_group_release_boxes>(o);
    f.call<box_group_release_marker>(o);
    f.call<box_group_set_state>(o, Data::kMode, Data::kGroupSubWaiting);
}

// box_group_state_waiting(group): once active, the boxes and the marker are
// made and the group is shown.
GAME_FUNC(0x8057F5FC, 0x48, box_group_state_waiting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), Work::active) == 0) return;
    f.call<box_group_spawn_boxes>(o);
    f.call<box_group_spawn_marker>(o);
    f.call<box_group_set_state>(o, Data::kMode, Data::kGroupSubShown);
}

// box_group_work_alloc(group): r2 = its cleared work, 0 without memory.
GAME_FUNC(0x8057F644, 0x3C, box_group_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(game::screen_panels::clear_work(f, f.arg_u32(0), Work::kSize));
}

// box_group_set_state(group, mode, sub-state): the state's routine from its table.
GAME_FUNC(0x8057F680, 0x38, box_group_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kGroupRoutines, Data::kGroupRoutineRow);
}

// box_group_init(group): waiting, with its work; a group that gets no work
// has nowhere for its creator to write and goes.
GAME_FUNC(0x8057F6B8, 0x3C, box_group_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_word, 0);
    f.call<box_group_set_state>(o, Data::kMode, Data::kGroupSubWaiting);
    if (f.call<box_group_work_alloc>(o) == 0) return (void)f.call<object_destroy>(o);
    f.set(o, GameObject::motion_routine, 0u);
}

// picture_box_create(parent, f32 x, y, z): r2 = a new picture box attached
// to the parent, 0 when none could be made.
GAME_FUNC(0x805803C4, 0x74, picture_box_create) {
    Frame f(rdram, ctx);
    f.ret(create_child(f, f.arg_u32(0), Data::kPictureBoxKind, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)));
}

// box_marker_create(parent, f32 x, y, z): r2 = a new marker attached to the
// parent, 0 when none could be made.
GAME_FUNC(0x80580720, 0x74, box_marker_create) {
    Frame f(rdram, ctx);
    f.ret(create_child(f, f.arg_u32(0), Data::kMarkerKind, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)));
}
