// The screen-sprite kind: a flat, palette-coloured texture rectangle on the
// screen whose frames and per-state routines come from the overlay's data.
#define GAME_SECTION_ROM 0xB77D50u
#define GAME_SECTION_RAM 0x8040C090u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_sprite.h"
#include "gfx/display_list.h"
#include "gfx/mesh_writing.h"

using namespace game;
using namespace game::gfx;

GAME_OVERLAY_SECTION(ScreenSpriteOverlay::kCodeSize);

namespace {

constexpr uint32_t kTlutMode = 0x8000;  // the render state's palette mode
constexpr int32_t kLastRow = 239;

// The word of a per-sub-state table of the overlay data.
uint32_t sub_state_word(const Frame& f, uint32_t o, uint32_t table) {
    return f.rd<uint32_t>(overlay_base() + table + 4u * f.get(o, GameObject::sub_state));
}

}  // namespace

// screen_sprite_entry: entry (offset 0): the init, whatever the kind id.
GAME_FUNC(0x8040C090, 0x10, screen_sprite_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<screen_sprite_init>());
}

// screen_sprite_init(object): init.
GAME_FUNC(0x8040C0A0, 0x84, screen_sprite_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<screen_sprite_work_init>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t g = f.get(o, GameObject::gfx);
    f.set(g, ObjGfx::draw_b, address_of<screen_sprite_draw>());
    f.set(f.get(o, GameObject::work), ScreenSpriteWork::width, ScreenSpriteWork::kScreenWidth);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, 0);  // this kind's image frame
    f.set(g, ObjGfx::frame_flags, overlay_base() + ScreenSpriteOverlay::kModel);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<screen_sprite_set_state>(o, 1u, 1u);
}

// screen_sprite_set_motion(object, argument): the motion descriptor of the sub-state.
GAME_FUNC(0x8040C124, 0x5C, screen_sprite_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_index, f.arg_s32(1));
    f.call<object_motion_params_load>(o, sub_state_word(f, o, ScreenSpriteOverlay::kMotionTable));
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// screen_sprite_start_entry(object): the sequence entry of the sub-state and its routine.
GAME_FUNC(0x8040C180, 0x78, screen_sprite_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = sub_state_word(f, o, ScreenSpriteOverlay::kEntryTables) +
                           ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t routine = f.get(entry, ObjStateEntry::start_routine);
    if (routine != 0) f.call_addr(routine, o);
}

// screen_sprite_draw(draw context, object): the image as one screen-wide
// rectangle, when some of it lies on the screen.
GAME_FUNC(0x8040C1F8, 0x244, screen_sprite_draw) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t holder = ScreenSpriteDrawContext::cursor.at(dc);
    const int32_t w = static_cast<int16_t>(f.call<object_kind_value>(o, 0u));
    const int32_t h = static_cast<int16_t>(f.call<object_kind_value>(o, 1u));
    const uint32_t profile = f.get(o, GameObject::kind_desc);
    const uint32_t image =
        f.get(profile, ObjKindDesc::images) + static_cast<uint32_t>(f.get(o, GameObject::hidden) * w * h);
    const uint32_t palette = f.get(profile, ObjKindDesc::image_data);
    f.call<render_state_entry_first_half>(holder, kTlutMode, 0u);
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u, palette);

    DisplayList dl(rdram, holder);  // after the render-state writers moved it
    load_block_texture(dl, gbi::kFmtCi, image, w, w * h);
    dl.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, static_cast<uint32_t>((w - 1) << 2),
                              static_cast<uint32_t>((h - 1) << 2)));

    int32_t y = static_cast<int32_t>(static_cast<float>(f.get(o, GameObject::screen_y)) -
                                     f.get(dc, ScreenSpriteDrawContext::view_y));
    int32_t rows = f.get(o, GameObject::height);
    if (y < 0) {
        rows += y;
        y = 0;
    }
    if (rows >= 0 && y <= kLastRow) {
        dl.put(0xE44FC3BCu, 0u);
        dl.put(gbi::kRdpHalf1, 0u);
        dl.put(gbi::kRdpHalf2, 0x04000400u);
    }
    dl.store();
}

// screen_sprite_idle: fills a routine slot.
GAME_FUNC(0x8040C43C, 0x8, screen_sprite_idle) {}

// screen_sprite_work_init(object): the kind's profile and a zeroed 4-byte work
// record; 1, or 0 with no work.
GAME_FUNC(0x8040C444, 0x6C, screen_sprite_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_desc,
          static_cast<uint32_t>(f.call<resource_set_kind_desc>(f.get(o, GameObject::kind_code))));
    const uint32_t work = static_cast<uint32_t>(f.call<object_work_alloc>(o, ScreenSpriteWork::kSize));
    f.set(o, GameObject::work, work);
    if (work == 0) return f.ret(0);
    f.call<memory_fill_halves>(work, ScreenSpriteWork::kSize, 0u);
    f.set(work, ScreenSpriteWork::width, ScreenSpriteWork::kScreenWidth);
    f.ret(1);
}

// screen_sprite_set_state(object, state, sequence argument): the per-frame routine of
// the state, then the motion and the sequence entry.
GAME_FUNC(0x8040C4B0, 0x9C, screen_sprite_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), state = f.arg_u32(1) & 0xFF;
    f.set(o, GameObject::mode, static_cast<uint8_t>(state));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + ScreenSpriteOverlay::kStateTable + 4 * state));
    f.call<screen_sprite_set_motion>(o, f.arg_u32(2));
    f.call<screen_sprite_start_entry>(o);
}
