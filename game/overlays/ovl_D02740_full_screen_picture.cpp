// A picture over the whole 320 x 240 screen as one textured rectangle: an
// 8-bit intensity-alpha frame of the kind's images, chosen by its step
// sequence, coloured by the display record's two colours. It does nothing
// else; other code places and removes it.
#define GAME_SECTION_ROM 0xD02740u
#define GAME_SECTION_RAM 0x805D0FF0u
#include "game/function.h"
#include "game/records/full_screen_picture.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::FullScreenPictureOverlay;
using game::GameObject;
using game::GfxBuffer;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjStateEntry;
using game::ObjStepBlock;

GAME_OVERLAY_SECTION(FullScreenPictureOverlay::kCodeSize);

namespace {

uint32_t at(uint32_t offset) { return overlay_base() + offset; }
int32_t width(const Frame& f, uint32_t o) {
    return static_cast<int32_t>(f.call<object_kind_value>(o, FullScreenPictureOverlay::kWidthKey));
}
int32_t height(const Frame& f, uint32_t o) {
    return static_cast<int32_t>(f.call<object_kind_value>(o, FullScreenPictureOverlay::kHeightKey));
}
uint32_t colour_word(const Frame& f, uint32_t bytes) {
    uint32_t w = 0;
    for (uint32_t i = 0; i < 4; i++) w = w << 8 | f.rd<uint8_t>(bytes + i);
    return w;
}

}  // namespace

// Entry: the one set-up, whatever the kind code.
GAME_FUNC(0x805D0FF0, 0x10, full_screen_picture_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<full_screen_picture_init>());
}

// Start: the step entry of the sub-state; the frame it shows when it has a
// start routine.
GAME_FUNC(0x805D1000, 0x78, full_screen_picture_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, at(FullScreenPictureOverlay::kEntries));
}

// Step: the step routine and the frame it reached; r2 = 0 without one.
GAME_FUNC(0x805D1078, 0x5C, full_screen_picture_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Draw: (context, object) the frame as one rectangle over the screen.
GAME_FUNC(0x805D10D4, 0x47C, full_screen_picture_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t block = GameObject::step_block.at(o);
    const uint32_t frames = f.get(f.get(block, ObjStepBlock::chain), ObjStateEntry::frame_ids);
    const uint32_t frame =
        f.rd<uint16_t>(frames + 2u * static_cast<uint32_t>(f.get(block, ObjStepBlock::step))) & 0xFFu;
    const uint32_t gfx = f.get(o, GameObject::gfx);
    game::gfx::DisplayList l(rdram, GfxBuffer::cursor.at(context));
    l.pipe_sync();
    l.put(0xBA000018, 0x00002C80);  // other mode high: bits 0-23
    l.put(0xB9000003, 0x0F0A4000);  // alpha compare and z source
    l.put(0xB900031D, 0x0F0A4000);  // render mode
    l.put(0xFA000000, colour_word(f, ObjGfx::prim_colour.at(gfx)));
    l.put(0xFB000000, colour_word(f, ObjGfx::env_colour.at(gfx)));
    l.put(0xFC30B261, 0x5566DB6D);  // combiner
    l.put(0xBB000001, 0xFFFFFFFF);  // texturing on at full scale
    {
        const int32_t w = width(f, o), h = height(f, o);
        l.put(0xFD900000, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images) +
                              static_cast<uint32_t>(w * h) * frame);  // loaded as 16-bit texels
    }
    l.put(0xF5900000, 0x07000000);  // the load tile
    l.load_sync();
    {
        const int32_t w = width(f, o), h = height(f, o);
        const int32_t pairs = ((w * h + 1) >> 1) - 1;
        const uint32_t last =
            static_cast<uint32_t>(pairs < static_cast<int32_t>(FullScreenPictureOverlay::kMaxBlockTexels)
                                      ? pairs
                                      : static_cast<int32_t>(FullScreenPictureOverlay::kMaxBlockTexels));
        int32_t words = w / 8;
        if (words < 1) words = 1;
        const uint32_t step = static_cast<uint32_t>((2047 + words) / words);
        l.put(0xF3000000, 0x07000000 | (last & 0xFFF) << 12 | (step & 0xFFF));
    }
    l.pipe_sync();
    l.put(0xF5880000 | (static_cast<uint32_t>((width(f, o) + 7) >> 3) & 0x1FF) << 9, 0u);
    {
        const int32_t w = width(f, o), h = height(f, o);
        l.put(0xF2000000,
              (static_cast<uint32_t>((w - 1) * 4) & 0xFFF) << 12 | (static_cast<uint32_t>((h - 1) * 4) & 0xFFF));
    }
    l.put(0xE45003C0, 0u);          // the rectangle (0, 0)-(320, 240), tile 0
    l.put(0xB4000000, 0u);          // s = t = 0
    l.put(0xB3000000, 0x04000400);  // one texel a pixel
    l.store();
}

// Per frame: a step of its sequence.
GAME_FUNC(0x805D1550, 0x20, full_screen_picture_state_show) {
    Frame f(rdram, ctx);
    f.call<full_screen_picture_step>(f.arg_u32(0));
}

GAME_FUNC(0x805D1570, 0x48, full_screen_picture_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, FullScreenPictureOverlay::kWorkSize));
    f.set(o, GameObject::work, w);
    f.call<memory_fill_bytes>(w, FullScreenPictureOverlay::kWorkSize, 0u);
    f.wr<uint32_t>(w, 0u);
}

// Set mode: r5 = mode, r6 = sub-state; the table has one word per row,
// the row being mode + sub-state; then the sub-state's step entry.
GAME_FUNC(0x805D15B8, 0x50, full_screen_picture_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::set_table_state(f, at(FullScreenPictureOverlay::kStateTable));
    f.call<full_screen_picture_start_entry>(o);
}

GAME_FUNC(0x805D1608, 0x78, full_screen_picture_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, at(FullScreenPictureOverlay::kGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.call<full_screen_picture_set_mode>(o, FullScreenPictureOverlay::kMode, 0u);
    f.call<full_screen_picture_make_work>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::offscreen_routine, 0u);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<full_screen_picture_draw>());
    f.set(ObjectRun::change_flag, 1);
}
