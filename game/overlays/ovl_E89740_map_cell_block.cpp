// The map-cell blocks and their rider. A block makes the map cells under
// it solid, carries a rider object of kind 0x4410 and draws itself as a
// three-part textured panel with an animated palette. The player who lands
// on it is taken over and held for 64 frames, growing back to full height
// toward the end, then let go with a rise. A block let go from its parent
// counts down, the player shrinking, to the stage's handler of its kind.
#define GAME_SECTION_ROM 0xE89740u
#define GAME_SECTION_RAM 0x8078A240u
#include <algorithm>
#include <bit>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/map_cell_block.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = MapCellBlockOverlay;
using W = MapCellBlockWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

uint32_t variant_of(const Frame& f, uint32_t o) { return U32(f.get(o, GameObject::entry_variant)); }
uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

}  // namespace

// Entry: the rider's init for its kind, the block's for any other.
GAME_FUNC(0x8078A240, 0x28, map_cell_block_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    f.ret(kind == D::kRiderKind ? address_of<map_cell_rider_init>() : address_of<map_cell_block_init>());
}

// map_cell_block_part(list holder, block, part 0-2): the part's eight
// vertices of the block's variant and its two triangles.
GAME_FUNC(0x8078A268, 0x68, map_cell_block_part) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1), part = f.arg_u32(2);
    const uint32_t vertices = f.rd<uint32_t>(overlay_base() + D::kPartVertices + 12 * variant_of(f, o) + 4 * part);
    gfx::DisplayList l(f.rdram, holder);
    l.put(0x0400207Fu, vertices);
    l.put(0xB1000204u, 0x00060004u);
    l.store();
}

// map_cell_block_render_modes(list holder): the panel's geometry, combiner
// and blender, opaque.
GAME_FUNC(0x8078A2D0, 0xEC, map_cell_block_render_modes) {
    Frame f(rdram, ctx);
    gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.put(0xB6000000u, 0x001F3205u);
    l.put(0xFCFFFFFFu, 0xFFFCF279u);
    l.put(0xBA000018u, 0x0000AC80u);
    l.put(0xB9000003u, 0x0F0A4000u);
    l.put(0xB900031Du, 0x00552078u);
    l.put(gfx::gbi::texture(0x8000, 0x8000, 0, 0, 1));
    l.store();
}

// map_cell_block_texture(list holder, block, part 1-3): the part's image of
// the kind, 32 x 20 colour-indexed texels loaded as one block into tile 0.
GAME_FUNC(0x8078A3BC, 0xE4, map_cell_block_texture) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1), part = f.arg_u32(2);
    const uint32_t image = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images) + D::kPartImageSize * part;
    gfx::DisplayList l(f.rdram, holder);
    l.load_sync();
    l.put(0xFD500000u, image);
    l.put(0xF5500000u, 0x07000000u);
    l.load_sync();
    l.put(0xF3000000u, kinds::ribbon_load_block_word(32, 20));
    l.pipe_sync();
    l.put(0xF5480800u, 0u);
    l.put(0xF2000000u, 0x0007C04Cu);
    l.store();
}

// Draw routine (draw context, block): the modes, the palette of the block's
// frame, then its three parts with their images.
GAME_FUNC(0x8078A4A0, 0x134, map_cell_block_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    {
        gfx::DisplayList l(f.rdram, holder);
        l.pipe_sync();
        l.store();
    }
    f.call<map_cell_block_render_modes>(holder);
    const uint32_t palette = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data) +
                             D::kPaletteSize * static_cast<uint32_t>(f.get(o, GameObject::frame_id));
    f.call<palette_load_for_ci>(holder, gfx::gbi::kFmtCi, 1u, palette);
    for (uint32_t part = 1; part <= 3; part++) {
        {
            gfx::DisplayList l(f.rdram, holder);
            l.pipe_sync();
            l.store();
        }
        f.call<map_cell_block_texture>(holder, o, part);
        f.call<map_cell_block_part>(holder, o, part - 1);
    }
    f.set(context, GfxBuffer::cursor, f.rd<uint32_t>(holder));
}

// Touch routine (block, other): the player in mode 1 landing on it from
// above, his hands free, is taken over and held; the block leaves the
// contact lists so that it is not touched again meanwhile.
GAME_FUNC(0x8078A5D4, 0x174, map_cell_block_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind || f.get(other, GameObject::mode) != 1) return;
    if (f.get(f.get(other, GameObject::probe_set), ObjProbeSet::contact) < 0x10000000u) return;
    if (f.get(o, GameObject::world_pos[1]) < f.get(other, GameObject::world_pos[1])) return;
    const uint32_t pw = work_of(f, other);
    if (f.get(pw, ObjWork::holding) != 0 || f.get(pw, ObjWork::alternate_flag) != 0) return;
    const bool left = f.get(pw, ObjWork::facing_factor) < 0.0f;
    f.call<shared_state_request_takeover>(other, o, 0.0f, left ? D::kHoldTakeoverFacingLeft : D::kHoldTakeover);
    f.call<map_cell_block_set_sub_state>(o, uint32_t{D::kHolding});
    f.set(o, GameObject::kind_word, D::kHoldFrames);
    f.set(other, GameObject::local_pos[2], f.get(o, GameObject::world_pos[2]) + overlay_f32(f, D::kHeldDepth));
    f.call<object_category_lists_unregister>(o);
    f.set(probe_header(f, o), ProbeHeader::honour_lists, uint8_t{0});
    f.set(work_of(f, o), W::player_scale, 1.0f);
    f.call<sound_request_effect>(D::kHoldSound, 0u);
}

// map_cell_block_fill_cells(block): the two rows of four cells under it
// made solid, the flags of each cell's top bits kept.
GAME_FUNC(0x8078A748, 0xD4, map_cell_block_fill_cells) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float x0 = f.get(o, GameObject::local_pos[0]) - D::kCellsLeft;
    const float y0 = f.get(o, GameObject::local_pos[1]) - D::kCellsUp;
    for (uint32_t row = 0; row < 2; row++) {
        for (uint32_t col = 0; col < 4; col++) {
            const float x = x0 + D::kCellStep * static_cast<float>(col);
            const float y = y0 + D::kCellStep * static_cast<float>(row);
            const uint32_t cell = U32(f.call<tile_map_read_point>(x, y));
            f.call<tile_map_write_point>(x, y, (cell & D::kKeptCellBits) | D::kCellBits);
        }
    }
}

// map_cell_block_scale_step(block, f32 step): the held player's height
// factor moved on by the step, kept between the least and full; the player
// takes it against his own.
GAME_FUNC(0x8078A81C, 0x94, map_cell_block_scale_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float step = f.arg_word_f(1);
    const uint32_t w = work_of(f, o);
    const float v = std::min(std::max(f.get(w, W::player_scale) + step, overlay_f32(f, D::kLeastScale)), 1.0f);
    f.set(w, W::player_scale, v);
    const uint32_t pl = player(f);
    if (pl != 0) f.set(pl, GameObject::local_scale[1], f.get(pl, GameObject::base_scale[1]) * v);
}

// map_cell_block_let_go(block): off its parent onto the detached list,
// where it stands now; it counts down with the player shrinking. A block
// already in a list stays as it is: the detached list takes only an
// unlisted object and stops the game for any other.
GAME_FUNC(0x8078A8B0, 0xE8, map_cell_block_let_go) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<object_is_unlisted>(o) != 1 || f.call<object_detached_add>(o) == 0) return;
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::base_scale[1]) * overlay_f32(f, D::kReleaseScale));
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::world_pos[0]));
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::world_pos[1]));
    f.set(o, GameObject::local_pos[2], f.get(o, GameObject::world_pos[2]) + overlay_f32(f, D::kReleaseDepth));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.call<object_world_position>(GameObject::world_pos.at(o), o);
    const uint32_t w = work_of(f, o);
    f.set(w, W::release_offset, 0.0f);
    f.call<map_cell_block_set_sub_state>(o, uint32_t{D::kLetGo});
    f.set(o, GameObject::kind_word, D::kHoldFrames);
    f.set(w, W::player_scale, overlay_f32(f, D::kReleaseStartScale));
    f.call<sound_request_effect>(D::kHoldSound, 0u);
}

// First state routine: the rider made where there is none yet, a block
// that had to make it let go; then the block's linked objects may pop.
GAME_FUNC(0x8078A998, 0x54, map_cell_block_state_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<map_cell_block_make_rider>(o) != 0) f.call<map_cell_block_let_go>(o);
    f.call<pop_list_pop_if_allowed>(work_of(f, o), 1u);
}

// State routine after a let-go: the player shrinks while the count runs,
// then the kind's stage handler runs with the player's exit pending.
GAME_FUNC(0x8078A9EC, 0x78, map_cell_block_state_count_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t count = f.get(o, GameObject::kind_word);
    if (count != 0) {
        f.call<map_cell_block_scale_step>(o, std::bit_cast<uint32_t>(-D::kGrowStep));
        f.set(o, GameObject::kind_word, count - 1);
        return;
    }
    const uint32_t pl = player(f);
    if (pl == 0) return;
    f.set(work_of(f, pl), ObjWork::exit_pending, uint8_t{1});
    // A kind without a trigger record has no handler to run.
    const uint32_t trigger = f.get(work_of(f, o), W::trigger);
    if (trigger != 0) f.call<view_routine_dispatch>(U32(f.rd<uint8_t>(trigger + D::kTriggerHandler)));
}

// State routine while holding: the player grows back over the last frames;
// at the end he is let go with a rise, to the depth by where the block stands.
GAME_FUNC(0x8078AA64, 0xAC, map_cell_block_state_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t count = f.get(o, GameObject::kind_word);
    if (count > 0) {
        if (count < D::kGrowFrames) f.call<map_cell_block_scale_step>(o, std::bit_cast<uint32_t>(D::kGrowStep));
        f.set(o, GameObject::kind_word, count - 1);
        return;
    }
    const uint32_t pl = player(f);
    if (pl == 0) return;
    f.call<shared_state_request_release_rise>(pl);
    f.call<map_cell_block_set_sub_state>(o, uint32_t{D::kWaiting});
    const bool near = overlay_f32(f, D::kLetGoDepthLimit) > f.get(o, GameObject::world_pos[2]);
    f.set(pl, GameObject::local_pos[2], overlay_f32(f, near ? D::kLetGoNearDepth : D::kLetGoFarDepth));
}

// map_cell_block_work_set_up(block): r2 = 1 with its zeroed work, its
// linked objects, its trigger record and instance number; 0, and the block
// destroyed, without memory.
GAME_FUNC(0x8078AB10, 0x90, map_cell_block_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = kinds::make_work(f, o, W::kSize);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    f.call<stage_room_collect_for_arrival>(o, w);
    f.set(w, W::trigger, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::kind_params));
    f.set(w, W::instance, static_cast<int16_t>(f.get(o, GameObject::id_low) & ObjId::kInstanceMask));
    f.ret(1);
}

// map_cell_block_install_touch(block): its touch routine in its probe header.
GAME_FUNC(0x8078ABA0, 0x18, map_cell_block_install_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(probe_header(f, o), ProbeHeader::contact_routine_a, address_of<map_cell_block_touch>());
}

// Init of a block: the variant of its kind, the layout frame by its height,
// its place and its map cells, its box and its draw routine, waiting.
GAME_FUNC(0x8078ABB8, 0x138, map_cell_block_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (f.call<map_cell_block_work_set_up>(o) == 0) return;
    const uint32_t variant = kind >= D::kFirstNarrowKind && kind <= D::kLastNarrowKind ? 0 : 1;
    f.set(o, GameObject::entry_variant, static_cast<int32_t>(variant));
    const auto y = static_cast<int32_t>(f.get(o, GameObject::local_pos[1]));
    f.set(o, GameObject::frame_id,
          f.rd<uint16_t>(overlay_base() + D::kLayoutFrames + 2 * static_cast<uint32_t>((y >> 5) & 3)));
    f.set(o, GameObject::local_pos[0],
          f.get(o, GameObject::local_pos[0]) + overlay_f32(f, D::kVariantShift + 4 * variant));
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - D::kBlockDrop);
    f.call<map_cell_block_fill_cells>(o);
    f.set(probe_header(f, o), ProbeHeader::box_centre[0],
          f.rd<int16_t>(overlay_base() + D::kVariantBoxX + 2 * variant));
    f.set(o, GameObject::fullness, 255);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + D::kBlockGraphics);
    f.set(gfx, ObjGfx::draw_b, address_of<map_cell_block_draw>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, D::kMode);
    f.set(o, GameObject::sub_state, uint8_t{D::kWaiting});
    f.set(o, GameObject::state_routine, address_of<map_cell_block_state_start>());
    f.call<map_cell_block_install_touch>(o);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// (object, sub-state): one table word per sub-state; the mode stays.
GAME_FUNC(0x8078ACF0, 0x24, map_cell_block_set_sub_state) {
    Frame f(rdram, ctx);
    kinds::set_sub_state_from_table(f, overlay_base() + D::kSubStateTable);
}

// Init of the rider: shown, doing nothing of its own, its palette chosen by
// the frame the block gave it.
GAME_FUNC(0x8078AD14, 0x6C, map_cell_rider_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kRiderGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, D::kMode);
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, address_of<removal_routine_empty>());
    const uint32_t palettes = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    f.call<object_palette_select>(o, palettes + (U32(f.get(o, GameObject::kind_word)) << 9));
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// map_cell_block_make_rider(block): r2 = the rider made and hung on the
// block where it has no child yet, its variant and frame given; 0 when it
// has one, or none could be made.
GAME_FUNC(0x8078AD80, 0x80, map_cell_block_make_rider) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::child_count) != 0) return f.ret(0);
    const uint32_t instance = U32(f.call<kind_free_instance_number>(uint32_t{D::kRiderKind}));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = uint32_t{D::kRiderKind} << 16 | D::kRiderClass | instance;
    const uint32_t rider = U32(f.call<object_create>(id, 0u, 0u, 0u));
    if (rider == 0) return f.ret(0);
    f.call<object_child_attach>(o, rider);
    f.set(rider, GameObject::pose, f.get(o, GameObject::entry_variant));
    f.set(rider, GameObject::kind_word, static_cast<int32_t>(static_cast<int16_t>(f.get(o, GameObject::frame_id))));
    f.set(rider, GameObject::local_pos[1], 0.0f);
    f.set(rider, GameObject::local_pos[0], overlay_f32(f, D::kRiderX + 4 * variant_of(f, o)));
    f.set(rider, GameObject::local_pos[2], overlay_f32(f, D::kRiderDepth) - f.get(o, GameObject::local_pos[2]));
    f.ret(rider);
}
