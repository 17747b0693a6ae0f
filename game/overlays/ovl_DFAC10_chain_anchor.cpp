// The chain anchor: it stands on one floor probe holding a chain of ten
// links with the chained creature at its end, keeps the links in line and
// pulls the creature back within reach. Two stomps of the player each throw
// effects and push it up; after the second it breaks apart, frees the links
// and the creature and raises the release flag it publishes.
#define GAME_SECTION_ROM 0xDFAC10u
#define GAME_SECTION_RAM 0x806E5CC0u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/chain_anchor.h"
#include "game/records/chained_creature.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::ChainedCreatureWork;
using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using Data = game::ChainAnchorOverlay;
using Work = game::ChainAnchorWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// Follows the object's probe set to its header without checking either pointer, so the object must
// have a probe set before any helper here is used on it.
uint32_t probe_header(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// The index counts from 0 and is not compared with the header's count, so a caller must pass an
// entry that exists; index 2 lies two entry sizes past the start of the array.
uint32_t probe_entry(const game::Frame& f, uint32_t o, uint32_t index) {
    return f.get(probe_header(f, o), ProbeHeader::entries) + ProbeEntry::kSize * index;
}

// Merges the bits into the contact word, so bits set earlier in the same probe pass stay; a plain
// store would lose them.
void or_blocking(const game::Frame& f, uint32_t o, uint32_t bits) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.set(set, ObjProbeSet::contact, f.get(set, ObjProbeSet::contact) | bits);
}

// A child of the kind attached to the anchor; 0 when no instance number
// was free or it could not be made.
uint32_t make_child(const game::Frame& f, uint32_t anchor, uint16_t kind, uint32_t y, uint32_t z) {
    const auto instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(kind));
    // Instance 1023 is "none": the child would share it with another.
    if (instance == game::ObjId::kNoInstance) return 0;
    // The kind fills the upper half of the id, and the class bits and instance number share the
    // lower half: kind 0x0012 gives 0x00120000 before those are added. The x passed on is 0, and y
    // and z arrive as the bit patterns of floats, not as integers.
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | Data::kChildClass | instance;
    const uint32_t child = U32(f.call<object_create>(id, 0u, y, z));
    if (child != 0) f.call<object_child_attach>(anchor, child);
    return child;
}

}  // namespace

// Entry: the release flag published and cleared, and the anchor's init.
GAME_FUNC(0x806E5CC0, 0x28, chain_anchor_entry) {
    Frame f(rdram, ctx);
    // What is published is the address of a word inside this overlay. The break state later finds
    // the flag through that global and writes 1 to it.
    f.set(GameGlobals::kAddress, GameGlobals::chain_release_flag, overlay_base() + Data::kReleaseFlag);
    f.wr<uint32_t>(overlay_base() + Data::kReleaseFlag, 0u);
    f.ret(game::address_of<chain_anchor_init>());
}

// (object, probe): on the floor it lands and stays: no more fall.
GAME_FUNC(0x806E5CE8, 0xC0, chain_anchor_floor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), index = f.arg_u32(1);
    f.call<probe_solid_callback>(o, index, game::address_of<probe_entry_push_layered_biased>(),
                                 std::bit_cast<uint32_t>(2.0f));
    // The field is read after the first callback has run. Zero means no floor was taken, so landed
    // stays 0 and the holding state probes again on its next call.
    if (f.get(probe_entry(f, o, index), ProbeEntry::valid) == 0) return;
    f.call<probe_solid_callback_push>(o, index, game::address_of<removal_routine_empty>());
    const uint32_t w = game::work_of(f, o);
    // Once this is set, the holding state no longer calls chain_anchor_probe. The resting height
    // becomes the target, so nothing rises until a stomp lifts the target above it.
    f.set(w, Work::landed, 1);
    f.set(w, Work::target_y, f.get(o, GameObject::local_pos[1]));
    or_blocking(f, o, 0x0F00);
    // Step, speed and target all have to go. The holding state keeps easing this axis after
    // landing, so clearing the speed alone would let it build up again toward the 5.0 target given
    // by init.
    f.set(o, GameObject::velocity_step[1], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::target_velocity[1], 0.0f);
}

// The probes read, and the handler of the last one for a tile that holds.
GAME_FUNC(0x806E5DA8, 0xAC, chain_anchor_probe) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    // Cleared after the probes have stepped and before a handler runs, so bits added by the
    // handler belong to this pass alone.
    f.set(f.get(o, GameObject::probe_set), ObjProbeSet::contact, 0u);
    const uint32_t count = f.get(probe_header(f, o), ProbeHeader::count);
    // With no probes, count - 1 would wrap round to 0xFFFFFFFF and index far outside the entries
    // and the handler table.
    if (count == 0) return;
    const uint32_t last = count - 1;
    const uint16_t tile = f.get(probe_entry(f, o, last), ProbeEntry::code);
    const uint32_t high = tile >> 8;
    // Tiles that do not hold are 0, 0xFFFF and those whose high byte is 0x38 to 0x47, tested as
    // two ranges of eight. Tile 0x3A12 has high byte 0x3A, which masks to 0x38 and returns; tile
    // 0x4805 goes on to the handler.
    if (tile == 0 || tile == 0xFFFF || (high & 0xF8) == 0x38 || (high >= 0x40 && high <= 0x47)) return;
    // The handler table runs parallel to the probe entries, one address of four bytes for each, so
    // a probe set with more entries needs a longer table.
    f.call_addr(f.rd<uint32_t>(overlay_base() + Data::kProbeHandlers + 4 * last), o, last);
}

// Four effects around the player, through the effect service.
GAME_FUNC(0x806E5E54, 0x15C, chain_anchor_stomp_effects) {
    Frame f(rdram, ctx);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    // One argument record on the stack serves all four passes; its fields are filled again before
    // each service call.
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
    const uint32_t r = locals.addr(0);
    for (uint32_t i = 0; i < 4; i++) {
        f.set(r, EffectArgs::flags, 0u);
        f.set(r, EffectArgs::x, f.get(p, GameObject::world_pos[0]) + overlay_f32(f, Data::kEffectX + 4 * i));
        // The table offset is taken from a point 24 above the player's position: a player at 100
        // with an offset of 4 puts the effect at 128.
        f.set(r, EffectArgs::y, f.get(p, GameObject::world_pos[1]) + overlay_f32(f, Data::kEffectY + 4 * i) + 24.0f);
        f.set(r, EffectArgs::z, f.get(p, GameObject::world_pos[2]));
        f.set(r, EffectArgs::scale_x, overlay_f32(f, Data::kEffectSize + 4 * i));
        f.set(r, EffectArgs::scale_y, overlay_f32(f, Data::kEffectSize + 4 * i));
        f.set(r, EffectArgs::vel_x, overlay_f32(f, Data::kEffectSpeedX + 4 * i));
        f.set(r, EffectArgs::vel_y, overlay_f32(f, Data::kEffectSpeedY + 4 * i));
        // These two parameters are copied as raw words, the same pair for all four effects, so
        // their bits reach the service unchanged.
        f.wr<uint32_t>(EffectArgs::param1.at(r), f.rd<uint32_t>(overlay_base() + Data::kEffectNextToLast));
        f.wr<uint32_t>(EffectArgs::param2.at(r), f.rd<uint32_t>(overlay_base() + Data::kEffectLast));
        game::kinds::call_service(f, Data::kEffectSlot, r);
    }
}

// The links follow their neighbours a step at a time; the creature is
// pulled back within reach while it walks, and turned after long pulling.
GAME_FUNC(0x806E5FB0, 0x2A4, chain_anchor_chain_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t c = f.get(w, Work::creature);
    const uint32_t cw = game::work_of(f, c);
    const auto wx = [&](uint32_t x) { return f.get(x, GameObject::world_pos[0]); };
    const auto wy = [&](uint32_t x) { return f.get(x, GameObject::world_pos[1]); };
    const auto nudge = [&](uint32_t x, uint32_t axis, float by) {
        f.set(x, GameObject::local_pos[axis], f.get(x, GameObject::local_pos[axis]) + by);
    };
    // Starts at 1 because link 0 is the fixed end: it is not nudged here and serves as the
    // previous neighbour of link 1.
    for (uint32_t i = 1; i < Data::kLinks; i++) {
        const uint32_t link = f.get(w, Work::links[i]), prev = f.get(w, Work::links[i - 1]);
        float tx, ty;
        if (i + 1 < Data::kLinks) {
            const uint32_t next = f.get(w, Work::links[i + 1]);
            tx = wx(next);
            ty = wy(next);
        } else {
            // The last link has no next link, so it aims at a point on the creature. The pose
            // picks the horizontal offset and must therefore be a valid index into that table.
            const auto facing = static_cast<uint32_t>(f.get(c, GameObject::pose));
            tx = wx(c) + overlay_f32(f, Data::kChainEndX + 4 * facing);
            ty = wy(c) + 6.0f;
        }
        const float lx = wx(link), px = wx(prev);
        // Within one step of the target the link is left alone; moving it then would carry it past
        // and make it swing back and forth. Beyond that it moves only while it is inside the slack
        // around the previous link, which keeps the chain from being drawn apart.
        if (std::fabs(lx - tx) > Data::kLinkStep) {
            if (lx < tx && lx < px + Data::kLinkSlack) nudge(link, 0, Data::kLinkStep);
            if (lx >= tx && px - Data::kLinkSlack < lx) nudge(link, 0, -Data::kLinkStep);
        }
        // A creature whose init could not have its work has none to pull by.
        const float anchor_x = f.get(o, GameObject::local_pos[0]);
        // This test sits inside the link loop, so one call can pull and count several times, up to
        // kLinks - 1. The turn threshold therefore counts passes of this loop, not calls.
        if (cw != 0 && std::fabs(wx(c) - anchor_x) > Data::kCreatureReach &&
            f.get(cw, ChainedCreatureWork::turn_cooldown) == 0 &&
            f.get(cw, ChainedCreatureWork::chained_mode) == ChainedCreatureWork::kModeWalk) {
            // Link 0 and the creature are both children of the anchor, so the link's local x can
            // be used directly to place the creature at full reach on the side where it already
            // is.
            const float first_x = f.get(f.get(w, Work::links[0]), GameObject::local_pos[0]);
            f.set(c, GameObject::local_pos[0],
                  wx(c) <= anchor_x ? first_x - Data::kCreatureReach : first_x + Data::kCreatureReach);
            const int32_t pulls = f.get(w, Work::pulls) + 1;
            f.set(w, Work::pulls, pulls);
            // Pulls add up across separate tugs, since walking back within reach does not clear
            // them. Past the threshold the creature is stopped and put in turn mode, which also
            // fails the walk test above and ends the pulling for now.
            if (pulls > Data::kPullsBeforeTurn) {
                f.set(c, GameObject::target_velocity[0], 0.0f);
                f.set(c, GameObject::velocity[0], 0.0f);
                f.set(w, Work::pulls, 0);
                f.set(cw, ChainedCreatureWork::frame, 0);
                f.set(cw, ChainedCreatureWork::chained_mode, ChainedCreatureWork::kModeTurn);
                f.set(cw, ChainedCreatureWork::pose_timer, 20);
                f.set(cw, ChainedCreatureWork::pose_index, 0);
            }
        }
        const float ly = wy(link), py = wy(prev);
        if (std::fabs(ly - ty) > Data::kLinkStep) {
            if (ly < ty) {
                if (ly < py + Data::kLinkSlack) nudge(link, 1, Data::kLinkStep);
                // A second nudge in the same pass: a link more than 1 below its upper limit climbs
                // by the link step plus 1, while a descent uses the link step alone.
                if (wy(link) + 1.0f < py + Data::kLinkSlack) nudge(link, 1, 1.0f);
            } else if (py - Data::kLinkSlack < ly) {
                nudge(link, 1, -Data::kLinkStep);
            }
        }
    }
}

// Contact (anchor, other): a stomp of the player, one per cooldown; the
// last breaks it.
GAME_FUNC(0x806E6254, 0xB8, chain_anchor_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint32_t w = game::work_of(f, o);
    if (f.get(other, GameObject::kind_code) != game::KindCode::kPlayer ||
        f.get(other, GameObject::mode) != Data::kStompMode ||
        f.get(other, GameObject::sub_state) != Data::kStompSubState)
        return;
    // The cooldown keeps one landing, which may touch over several calls, from counting twice. The
    // zero test keeps a broken anchor from counting below zero or entering the break again.
    if (f.get(w, Work::stomps_left) == 0 || f.get(w, Work::stomp_cooldown) != 0) return;
    f.set(w, Work::stomps_left, f.get(w, Work::stomps_left) - 1);
    f.call<chain_anchor_stomp_effects>(o);
    // Only the target moves here; the holding state then lifts the anchor by small steps.
    f.set(w, Work::target_y, f.get(w, Work::target_y) + Data::kStompRise);
    f.set(w, Work::stomp_cooldown, Data::kStompCooldown);
    if (f.get(w, Work::stomps_left) == 0) f.call<chain_anchor_set_state>(o, Data::kMode, Data::kBreaking);
}

// The routine goes into the probe header, so the probe set has to exist when init calls this.
GAME_FUNC(0x806E630C, 0x18, chain_anchor_install_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<chain_anchor_contact>());
}

// Draw (context, anchor): its eight vertices, the lower four stretched,
// and its two textured pieces.
GAME_FUNC(0x806E6324, 0x398, chain_anchor_draw) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = game::work_of(f, o);
    const uint32_t width = U32(f.call<object_kind_value>(o, 0u)), height = U32(f.call<object_kind_value>(o, 1u));
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t images = f.get(desc, game::ObjKindDesc::images),
                   palette = f.get(desc, game::ObjKindDesc::image_data);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    // The helpers below advance the command cursor through this local copy. It goes back to the
    // draw context at the end; without that, later drawing would overwrite these commands.
    f.wr<uint32_t>(holder, f.get(dc, game::GfxBuffer::cursor));
    f.call<render_state_entry_second_half>(holder, 0x8000u, 0u);
    {
        // This list is stored and closed before the palette load, which writes through the same
        // holder. The second list is opened afterwards so that it continues behind the palette's
        // commands.
        game::gfx::DisplayList l(f.rdram, holder);
        l.put(0xBA000018, 0x0008ACB0);
        l.put(0xB9000003, 0x00553048);
        l.put(0xB900031D, 0x00553048);
        l.store();
    }
    f.call<palette_load_for_ci>(holder, 2u, 1u, palette);
    const uint32_t vertices = w + Work::kVertices;
    for (uint32_t i = 0; i < 4; i++) {
        // The height is rebuilt from the table on each draw, so the stretch does not accumulate.
        // The cast cuts toward zero: -10 with a stretch of 2.5 gives -7.5, stored as -7.
        const float y = overlay_f32(f, Data::kStretchBaseY + 4 * i) + f.get(w, Work::stretch);
        f.wr<int16_t>(vertices + Work::kVertexSize * (4 + i) + 2, static_cast<int16_t>(static_cast<int32_t>(y)));
    }
    game::gfx::DisplayList l(f.rdram, holder);
    l.put(0x0400207F, vertices);
    for (uint32_t k = 0; k < 2; k++) {
        const int32_t frame = f.get(w, Work::piece_frames[k]);
        l.put(0xFD500000, images + static_cast<uint32_t>(frame) * Data::kFrameBytes);
        l.put(0xF5500000, 0x07000000);
        l.put(0xE6000000, 0);
        l.put(0xF3000000, game::kinds::ribbon_load_block_word(width, height));
        l.put(0xE7000000, 0);
        // The row length is rounded up to whole units of eight: width 32 gives 4, width 20 gives
        // 3.
        l.put(0xF5480000 | (((width + 7) / 8 & 0x1FF) << 9), 0);
        // Holds the last column and row, not the counts, each times four: 32 by 32 gives 0x7C in
        // both fields, or 0x07C07C.
        l.put(0xF2000000, ((width - 1) << 14 & 0xFFF000) | ((height - 1) << 2 & 0xFFF));
        l.put(0x06000000, overlay_base() + Data::kPieceLists + Data::kPieceListSize * k);
    }
    f.set(dc, game::GfxBuffer::cursor, l.here());
}

// Holding: it rises toward its target (the chain kept where it was), the
// lower part stretches before the last stomp, the chain follows, and it
// falls until it lands.
GAME_FUNC(0x806E66BC, 0x1C4, chain_anchor_state_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    if (f.get(w, Work::stomp_cooldown) > 0) f.set(w, Work::stomp_cooldown, f.get(w, Work::stomp_cooldown) - 1);
    f.call<carrier_riders_place_note_angle>(o, std::bit_cast<uint32_t>(2.0f));
    if (f.get(o, GameObject::local_pos[1]) < f.get(w, Work::target_y)) {
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + Data::kRiseStep);
        // The extra pass, i equal to kLinks, takes the creature. Child positions are relative to
        // the anchor, so lowering each by the same step cancels the rise.
        for (uint32_t i = 0; i <= Data::kLinks; i++) {
            const uint32_t child = i < Data::kLinks ? f.get(w, Work::links[i]) : f.get(w, Work::creature);
            f.set(child, GameObject::local_pos[1], f.get(child, GameObject::local_pos[1]) - Data::kRiseStep);
        }
    }
    // One stomp left means the first has landed. The stretch grows a step per call, and at its
    // limit it is clamped and the second piece switches from frame 1 to frame 0.
    if (f.get(w, Work::stomps_left) == 1) {
        if (f.get(w, Work::stretch) < Data::kStretchMax) {
            f.set(w, Work::stretch, f.get(w, Work::stretch) + Data::kRiseStep);
        } else {
            f.set(w, Work::piece_frames[1], int16_t{0});
            f.set(w, Work::stretch, Data::kStretchMax);
        }
    }
    f.call<chain_anchor_chain_step>(o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (f.get(w, Work::landed) == 0) f.call<chain_anchor_probe>(o);
}

// Breaking apart: the links and the creature go free, the release flag is
// raised, and the anchor goes with its sound.
GAME_FUNC(0x806E6880, 0xF4, chain_anchor_state_break) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<carrier_riders_detach_keep_angle>(o);
    for (uint32_t i = 0; i < Data::kLinks; i++) {
        const uint32_t link = f.get(w, Work::links[i]);
        // A link may already have left the anchor, so the stored address is not enough; one that
        // is no longer a child is skipped.
        if (f.call<object_has_child>(o, link) != 1) continue;
        f.call<object_detach>(link);
        // Its place in the chain, for a link that has work memory to hold it.
        const uint32_t lw = game::work_of(f, link);
        if (lw != 0) f.wr<uint32_t>(lw, i + 1);
    }
    const uint32_t c = f.get(w, Work::creature);
    if (f.call<object_has_child>(o, c) == 1) {
        f.call<object_detach>(c);
        const uint32_t cw = game::work_of(f, c);
        if (cw != 0) f.set(cw, ChainedCreatureWork::released, 1);
        // The flag is raised only if the creature was still attached at the break, and only if an
        // address is published.
        const uint32_t flag = f.get(GameGlobals::kAddress, GameGlobals::chain_release_flag);
        if (flag != 0) f.wr<uint32_t>(flag, 1u);
    }
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kBreakSound, args);
    // Links and creature must be detached before this, or they would still belong to the tree
    // being released. The sound also needs the anchor's screen position first.
    f.call<object_tree_release>(o);
    f.call<chain_anchor_set_state>(o, Data::kMode, Data::kBroken);
}

GAME_FUNC(0x806E6974, 0x34, chain_anchor_state_shrink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float y = f.get(o, GameObject::local_scale[1]);
    // The floor is tested before the subtraction, so the last step may end below it: with a floor
    // of 0.10 and a step of 0.05, 0.12 becomes 0.07 and then stays.
    if (overlay_f32(f, Data::kShrinkFloor) < y)
        f.set(o, GameObject::local_scale[1], y - overlay_f32(f, Data::kShrinkStep));
}

// Init: its work, its drawing, the ten links and the creature; it is
// destroyed when any of them cannot be had.
GAME_FUNC(0x806E69A8, 0x220, chain_anchor_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(w, Work::stomps_left, Data::kStomps);
    f.set(w, Work::piece_frames[0], int16_t{0});
    f.set(w, Work::piece_frames[1], int16_t{1});
    f.set(w, Work::landed, 0);
    f.set(w, Work::pulls, 0);
    f.set(w, Work::stomp_cooldown, 0);
    f.set(w, Work::stretch, 0.0f);
    f.set(w, Work::target_y, 0.0f);
    // Each anchor gets its own vertices, because drawing rewrites the heights of four of them; the
    // overlay's table stays unchanged for the next anchor.
    for (uint32_t i = 0; i < Work::kVertexSize * Work::kVertexCount; i += 4)
        f.wr<uint32_t>(w + Work::kVertices + i, f.rd<uint32_t>(overlay_base() + Data::kVertices + i));
    f.set(gfx, ObjGfx::draw_b, game::address_of<chain_anchor_draw>());
    f.call<chain_anchor_install_contact>(o);
    const uint32_t link_depth = f.rd<uint32_t>(overlay_base() + Data::kLinkDepth);
    for (uint32_t i = 0; i < Data::kLinks; i++) {
        // All links start at one spot, 20 above the anchor; chain_anchor_chain_step spreads them
        // out later.
        const uint32_t link = make_child(f, o, Data::kLinkKind, std::bit_cast<uint32_t>(20.0f), link_depth);
        f.set(w, Work::links[i], link);
        if (link == 0) {
            f.call<object_destroy>(o);
            return;
        }
    }
    const uint32_t c =
        make_child(f, o, Data::kCreatureKind, std::bit_cast<uint32_t>(-20.0f), std::bit_cast<uint32_t>(-0.1f));
    f.set(w, Work::creature, c);
    if (c == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.wr<uint32_t>(GameObject::velocity_step.at(o, 1), f.rd<uint32_t>(overlay_base() + Data::kStepY));
    f.set(o, GameObject::target_velocity[1], 5.0f);
    // Entered last, because the holding state uses the links and the creature without null checks
    // and relies on init having given up if one was missing.
    f.call<chain_anchor_set_state>(o, Data::kMode, Data::kHolding);
}

// (object, mode, sub-state).
GAME_FUNC(0x806E6BC8, 0x48, chain_anchor_set_state) {
    Frame f(rdram, ctx);
    // The object, mode and sub-state are not read here; the shared helper gets them through the
    // frame, so the argument order must stay as it is.
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
}
