// The shadow an object casts on the ground below it: it finds the surface
// under its parent and shows there, smaller and fainter the higher the
// parent stands, tilted with the slope.
#define GAME_SECTION_ROM 0xC1FF80u
#define GAME_SECTION_RAM 0x804C04C0u
#include <bit>

#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/drop_shadow.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/tile_grid.h"

using game::DropShadowOverlay;
using game::GameObject;
using game::KindCode;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeEntry;
using game::ProbeHeader;
using game::TileCode;
using game::WorldPosition;
namespace collision = game::collision;

GAME_OVERLAY_SECTION(DropShadowOverlay::kCodeSize);

namespace {

// Opacity is byte 3 of prim_colour. The value is cut to its low byte, not clamped: 256 would be
// stored as 0 and -1 as 255, so it has to arrive within 0 to 255.
void set_opacity(const game::Frame& f, uint32_t o, int32_t opacity) {
    ObjGfx::prim_colour.set(f.rdram, f.get(o, GameObject::gfx), 3, static_cast<uint8_t>(opacity));
}

// Reads the y offset of probe 4 from the header of o's own probe set, so o must have one. The
// follow state passes the parent here, not the shadow, to get from the parent's origin to the
// height the shadow starts at.
float probe4_offset(const game::Frame& f, uint32_t o) {
    const uint32_t header = collision::header_of(f.rdram, f.get(o, GameObject::probe_set));
    return f.rd<float>(collision::probe_value_at(f.rdram, header, ProbeHeader::y_offsets, 4));
}

// A cell the shadow falls through: not solid (kind bit 1) and of a class
// the parent's layer passes.
bool open_cell(uint16_t tile, uint8_t layer) {
    // The kind is the high byte of the cell: 0x0200 gives kind 2, which is solid and closes the
    // cell on every layer.
    const uint8_t kind = static_cast<uint8_t>(tile >> 8);
    if ((kind & 2) != 0) return false;
    const bool second = (kind & TileCode::kClassMask) == TileCode::kSecondLayerClass;
    // Layer 0 passes both classes, layer 1 refuses the second-layer class and layer 2 passes
    // nothing else. Any other layer number closes every cell, which leaves the follow state with n
    // = 0.
    switch (layer) {
        case 0:
            return true;
        case 1:
            return !second;
        case 2:
            return second;
        default:
            return false;
    }
}

}  // namespace

// Entry: the one kind's init, whatever the kind code.
GAME_FUNC(0x804C04C0, 0x10, drop_shadow_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<drop_shadow_init>());
}

// drop_shadow_state_follow: Per-frame (mode 1).
GAME_FUNC(0x804C04D0, 0x394, drop_shadow_state_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = f.get(o, GameObject::parent);
    // Everything below reads the parent, so an orphaned shadow is released and the routine must
    // stop here without touching it again.
    if (parent == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    if (f.get(parent, GameObject::hidden) == 1) {
        f.set(o, GameObject::hidden, 1);
        return;
    }
    // One stack block holds both results: the world position at offset 0 and, right after it, the
    // column of cells at two bytes each.
    ZadoveStackFrame frame(ctx, WorldPosition::kSize + 2 * DropShadowOverlay::kColumnCells);
    const uint32_t world = frame.addr(0);
    const uint32_t column = frame.addr(WorldPosition::kSize);
    f.call<object_world_position>(world, parent);
    const float px = f.get(world, WorldPosition::x);
    float py = f.get(world, WorldPosition::y);
    // The parent's world x and z go straight into the shadow's local position, z moved by a small
    // overlay constant. This happens before the branches, so a shadow under a standing player gets
    // them too.
    GameObject::local_pos.set(rdram, o, 0, px);
    GameObject::local_pos.set(rdram, o, 2,
                              f.get(world, WorldPosition::z) + overlay_f32(f, DropShadowOverlay::kDepthOffset));

    const bool player = f.get(parent, GameObject::kind_code) == KindCode::kPlayer;
    if (player) {
        const uint32_t w = f.get(parent, GameObject::work);
        if (f.get(w, ObjWork::created) == 0) {  // the player's shadow is off
            f.set(o, GameObject::hidden, 1);
            return;
        }
        // A standing player needs no search for the ground: the shadow sits at the probe 4 height
        // with its base scale and full opacity, and takes the negated ground angle at once instead
        // of easing into it.
        if ((f.get(w, ObjWork::contact_all) & ObjWork::kStanding) != 0) {
            for (uint32_t i = 0; i < 2; i++)
                GameObject::local_scale.set(rdram, o, i, GameObject::base_scale.get(rdram, o, i));
            GameObject::local_pos.set(rdram, o, 1, py + probe4_offset(f, parent));
            GameObject::local_rot.set(rdram, o, 2, -f.get(parent, GameObject::ground_angle));
            set_opacity(f, o, DropShadowOverlay::kFullOpacity);
            return;
        }
    }

    const uint32_t parent_probes = f.get(parent, GameObject::probe_set);
    // A parent without a probe set counts as layer 0, for which any cell that is not solid is
    // open. The layer is also copied into the shadow's own probe set before that set is stepped
    // below.
    const uint8_t layer = parent_probes == 0 ? 0 : f.get(parent_probes, ObjProbeSet::layer);
    f.set(f.get(o, GameObject::probe_set), ObjProbeSet::layer, layer);
    if (player) {
        py += probe4_offset(f, parent);
    } else {
        // The kind value is taken as signed, then scaled by the overlay factor and the parent's y
        // scale, so a stretched parent casts its shadow from a matching height.
        const auto height = static_cast<int32_t>(f.call<object_kind_value>(parent, 1));
        py += static_cast<float>(height) * overlay_f32(f, DropShadowOverlay::kHeightFactor) *
              GameObject::local_scale.get(rdram, parent, 1);
    }

    f.call<tile_map_read_column>(px, py, column, DropShadowOverlay::kColumnCells);
    const auto cell = [&](uint32_t i) { return f.rd<uint16_t>(column + 2 * i); };
    // n counts the open cells from the top of the column, and size shrinks once for each. With
    // cells 0 and 1 open and cell 2 closed, n ends at 2 and size at the base x scale times
    // kCellShrink squared. A closed first cell leaves n at 0 and the size unshrunk.
    int32_t n = 0;
    float size = GameObject::base_scale.get(rdram, o, 0);
    if (open_cell(cell(0), layer)) {
        for (uint32_t i = 1;; i++) {
            size *= overlay_f32(f, DropShadowOverlay::kCellShrink);
            // The count is tested first so that cell(i) is not read past the end of the column
            // when every cell is open.
            if (i == DropShadowOverlay::kColumnCells || !open_cell(cell(i), layer)) {
                n = static_cast<int32_t>(i);
                break;
            }
        }
    }

    GameObject::local_pos.set(rdram, o, 1, py);
    // Hidden until proven otherwise: the flag is cleared again when a probe hits, so a search that
    // finds no ground leaves the shadow invisible.
    f.set(o, GameObject::hidden, 1);
    const uint32_t probes = f.get(o, GameObject::probe_set);
    // The fine search goes down in half cells of 8 units, starting half a cell above the first
    // closed one. For n = 2 it tries s = 1.5, 2.0 and so on to 4.5, the first at py + 24. For n =
    // 0 it starts at -0.5, which truncates to 0 and so passes the test.
    for (float s = static_cast<float>(n) - 0.5f; static_cast<int32_t>(s) < 5; s += 0.5f) {
        GameObject::local_pos.set(rdram, o, 1, py + s * 16.0f);
        // The local y for this try has to be written before the step, since the probes are stepped
        // for the object as it now stands.
        f.call<probe_set_step>(o, probes);
        // The bias travels as an integer argument, so 2.0 is passed as its bit pattern, not
        // converted to the number 2.
        f.call<probe_solid_callback>(o, 0, game::address_of<probe_entry_push_layered_biased>(),
                                     std::bit_cast<uint32_t>(2.0f));
        const uint32_t e = collision::entry_of(rdram, o, 0);
        if (f.get(e, ProbeEntry::valid) != 0) {
            f.set(o, GameObject::hidden, 0);
            f.call<probe_solid_callback_push>(o, 0, game::address_of<removal_routine_empty>());
            const float angle =
                f.call_f<tile_angle_by_code>(f.get(collision::entry_of(rdram, o, 0), ProbeEntry::code), 0);
            GameObject::local_scale.set(rdram, o, 0, size);
            GameObject::local_scale.set(rdram, o, 1, size);
            // Averaging the old rotation with the tile's angle halves the gap on each frame with a
            // hit: from 0 toward 20 it goes 10, 15, 17.5. The shadow leans into a new slope
            // instead of snapping.
            GameObject::local_rot.set(rdram, o, 2, (GameObject::local_rot.get(rdram, o, 2) + angle) * 0.5f);
            // Fading follows the whole cells in n, not the half steps of s: three open cells take
            // 84 off the full opacity.
            set_opacity(f, o, DropShadowOverlay::kFullOpacity - 28 * n);
            // Ends the search at the first hit: the loop's own increment makes this 5.5, which
            // fails the test. The shrink below still runs once, but the scale is already stored.
            s = 5.0f;
        }
        // Each miss costs a further shrink, so ground found lower within the fine search also
        // gives a smaller shadow.
        size *= overlay_f32(f, DropShadowOverlay::kStepShrink);
    }
}

// drop_shadow_init: Init.
GAME_FUNC(0x804C0864, 0x84, drop_shadow_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + DropShadowOverlay::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 0);
    f.wr<float>(GameObject::kind_word.at(o), 0.0f);
    // Selects mode 1, variant 0, which is word 1 of the state table, and starts the pose entry as
    // part of the same call.
    f.call<drop_shadow_set_mode>(o, 1, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
    // A starting size. The follow state works from base_scale, not from this value, and overwrites
    // it when it places the shadow.
    GameObject::local_scale.set(rdram, o, 1, 0.5f);
    GameObject::local_scale.set(rdram, o, 0, 0.5f);
    // The work record is never used; a failed allocation leaves 0 there.
    f.set(o, GameObject::work, static_cast<uint32_t>(f.call<object_work_alloc>(o, DropShadowOverlay::kWorkSize)));
}

// Set mode: r5 = mode, r6 = variant.
GAME_FUNC(0x804C08E8, 0x50, drop_shadow_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t mode = static_cast<uint8_t>(f.arg_u32(1));
    const uint8_t variant = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, variant);
    // Mode and variant are added to index one flat table of words: mode 1 with variant 0 reads
    // byte offset 4, the same cell as mode 0 with variant 1.
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + DropShadowOverlay::kStateTable + 4u * (mode + variant)));
    f.call<drop_shadow_start_entry>(o);
}

// drop_shadow_start_entry: start the pose entry GameObject +0x134 names.
GAME_FUNC(0x804C0938, 0x78, drop_shadow_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Pose entries are 20 bytes long, so entry 2 starts 40 bytes into the table.
    const uint32_t entry = overlay_base() + DropShadowOverlay::kPoseEntries +
                           20u * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    // The chain is stored before the entry's start routine runs, so that routine can already find
    // its entry through the step block.
    f.set(GameObject::step_block.at(o), game::ObjStepBlock::chain, entry);
    // The word at +8 of an entry is its start routine; 0 means the entry has none and nothing is
    // called.
    const uint32_t routine = f.rd<uint32_t>(entry + 8);
    if (routine != 0) f.call_addr(routine, o);
}
