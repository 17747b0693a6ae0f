// A picture drawn as screen quads that steps through a frame animation,
// each frame's pose choosing the part of the image shown.
#define GAME_SECTION_ROM 0xC24D30u
#define GAME_SECTION_RAM 0x804C5A10u
#include "game/function.h"
#include "overlays/kind_routines.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_picture.h"
#include "game/records/step_block.h"

using game::GameObject;
using game::GfxBuffer;
using game::MotionDescriptor;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjStateEntry;
using game::ObjStepBlock;
using game::ScreenPictureOverlay;
using game::ScreenPictureWork;

GAME_OVERLAY_SECTION(ScreenPictureOverlay::kCodeSize);

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x804C5A10, 0x10) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<func_804C5B80>());
}

// Frame timer: r2 = 1 when the frame changes. The overlay itself never
// fills the frame count and the two tables, so while any of them is 0 there
// is nothing to animate.
GAME_FUNC(0x804C5A20, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    const int32_t count = f.get(w, ScreenPictureWork::frame_count);
    const uint32_t durations = f.get(w, ScreenPictureWork::durations);
    if (count == 0 || durations == 0 || f.get(w, ScreenPictureWork::poses) == 0) return f.ret(0);
    const uint32_t ticks = f.get(w, ScreenPictureWork::ticks) + 1;
    f.set(w, ScreenPictureWork::ticks, ticks);
    const int32_t frame = f.get(w, ScreenPictureWork::frame);
    if (ticks < f.rd<uint32_t>(durations + 4 * static_cast<uint32_t>(frame))) return f.ret(0);
    f.set(w, ScreenPictureWork::frame, frame + 1 >= count ? 0 : frame + 1);
    f.set(w, ScreenPictureWork::ticks, 0u);
    f.ret(1);
}

// The pose of the current frame.
GAME_FUNC(0x804C5A80, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    const auto frame = static_cast<uint32_t>(f.get(w, ScreenPictureWork::frame));
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(f.get(w, ScreenPictureWork::poses) + 2 * frame));
}

// Per-frame (mode 1): the pose changes with the frame.
GAME_FUNC(0x804C5AEC, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_804C5A20>(o) == 1) f.call<func_804C5A80>(o);
}

// Work release: the image mesh goes with the work record.
GAME_FUNC(0x804C5B1C, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.get(f.arg_u32(0), ScreenPictureWork::mesh);
    if (mesh != 0) f.call<func_800545F4>(mesh);
}

// Draw: the image quads of the current pose at the list pointer. The
// screen-image service may have had no room for the mesh: then nothing.
GAME_FUNC(0x804C5B3C, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t buffer = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t mesh = f.get(f.get(o, GameObject::work), ScreenPictureWork::mesh);
    if (mesh == 0) return;
    f.call<func_80053EE4>(o, mesh, GfxBuffer::cursor.at(buffer));
}

// Init: shown, one mode, the image mesh tinted by the display colour.
GAME_FUNC(0x804C5B80, 0xD4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + ScreenPictureOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<func_804C5C54>(o, 1, 0, 0);
    f.set(o, GameObject::motion_routine, game::address_of<func_800483B8>());
    f.set(ObjectRun::change_flag, 1);
    const auto w = static_cast<uint32_t>(f.call<func_80045A34>(o, ScreenPictureWork::kSize));
    const auto mesh = static_cast<uint32_t>(f.call<func_80054530>(
        ScreenPictureOverlay::kMeshWidth, ScreenPictureOverlay::kMeshColumns, ScreenPictureOverlay::kMeshRows,
        ScreenPictureOverlay::kMeshCell, ObjGfx::prim_colour.at(gfx), overlay_base() + ScreenPictureOverlay::kImage));
    f.set(w, ScreenPictureWork::mesh, mesh);
    f.set(o, GameObject::work_release, game::address_of<func_804C5B1C>());
    f.set(gfx, ObjGfx::draw_b, game::address_of<func_804C5B3C>());
}

// Set mode: r5 = mode, r6 = variant, r7 = direction.
GAME_FUNC(0x804C5C54, 0x64) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<func_804C5CB8, func_804C5D04>(f, overlay_base() + ScreenPictureOverlay::kStateTable,
                                                               ScreenPictureOverlay::kStateStride);
}

// The motion descriptor of a direction, from the variant's list.
GAME_FUNC(0x804C5CB8, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), direction = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(direction));
    const uint32_t list = game::kinds::word_for_sub_state(f, overlay_base() + ScreenPictureOverlay::kMotionLists, o);
    f.call<func_80048490>(o, list + MotionDescriptor::kSize * direction);
}

// The pose entry GameObject +0x134 names, its start routine, and the pose it
// gives the current one.
GAME_FUNC(0x804C5D04, 0x7C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = overlay_base() + ScreenPictureOverlay::kPoseEntries +
                           ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::state_entry_index));
    const uint32_t steps = GameObject::step_block.at(o);
    f.set(steps, ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, ObjStateEntry::start_routine);
    if (start != 0) f.call_addr(start, o);
    const uint16_t pose = f.get(o, GameObject::frame_id);
    f.set(steps, ObjStepBlock::step, static_cast<int32_t>(pose));
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(f.get(entry, ObjStateEntry::frame_ids) + 2u * pose));
}
