// The outline creature's spawn block and the contacts of all its kinds: the
// block claims its 2 x 2 cells, spawns the creature when something thrown
// touches it and, once the creature is gone, gives the cells back, leaves a
// reward and goes. The creature's body pushes the player and the partner
// out of its outline; its weak part counts the hits that defeat it.
#define GAME_SECTION_ROM 0xDE7EA0u
#define GAME_SECTION_RAM 0x806CB720u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/looping_flyer.h"
#include "game/records/object_kinds.h"
#include "game/records/outline_creature.h"
#include "game/records/rumble.h"
#include "overlays/kind_routines.h"

GAME_OVERLAY_ADDRESSES();

using game::address_of;
using game::GameObject;
using game::work_of;
using Data = game::OutlineCreatureOverlay;
using Work = game::OutlineCreatureWork;

namespace {

constexpr uint8_t kModeThrown = GameObject::kModeLayered;
constexpr float kPlayerRange = 32.0f, kPartnerRange = 16.0f, kSearchWidth = 160.0f;
constexpr float kOutlineUnit = 50.0f;
constexpr float kBlockOffset = 8.0f, kCellRowAbove = 16.0f;
constexpr int32_t kCells = 2;

bool thrown(const Frame& f, uint32_t o) { return f.get(o, GameObject::mode) == kModeThrown; }

// The block's 2 x 2 cells from the cell at (x, y - 16), each that holds a
// tile rewritten by `rewrite`.
template <class Rewrite>
void rewrite_cells(const Frame& f, float x, float y, Rewrite&& rewrite) {
    const auto cx = static_cast<int32_t>(f.call<tile_cell_of>(static_cast<int32_t>(x)));
    const auto cy = static_cast<int32_t>(f.call<tile_cell_of>(static_cast<int32_t>(y - kCellRowAbove)));
    ZadoveStackFrame locals(f.ctx, 2 * kCells * kCells);
    const uint32_t tiles = locals.addr(0);
    for (int32_t i = 0; i < kCells * kCells; i++) f.wr<uint16_t>(tiles + 2 * i, Data::kNoTile);
    f.call<stage_tiles_read_rect>(tiles, cx, cy, kCells, kCells);
    for (int32_t r = 0; r < kCells; r++) {
        for (int32_t c = 0; c < kCells; c++) {
            const uint16_t tile = f.rd<uint16_t>(tiles + 2 * (kCells * r + c));
            if (tile != Data::kNoTile) f.call<stage_tile_write>(cx + c, cy + r, uint32_t{rewrite(tile)});
        }
    }
}

void block_sound(const Frame& f, uint32_t o, uint32_t level) {
    f.call<sound_args_level_set>(level);
    f.call<sound_request_effect>(
        Data::kBlockSound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// The other object's answer to a hit: its message routine with 1, when it
// has one (0 is no routine to call).
uint32_t message(const Frame& f, uint32_t other) {
    const uint32_t routine = f.get(other, GameObject::message_routine);
    return routine == 0 ? 0 : U32(f.call_addr(routine, other, 1u));
}

}  // namespace

// outline_creature_state_idle(object): the parts' state: the creature
// moves them.
GAME_FUNC(0x806CDA80, 0x8, outline_creature_state_idle) {}

// outline_creature_block_claim(block): its cells claimed as the arena's
// (their class kept), then it moves to their middle and waits for a touch.
GAME_FUNC(0x806CDA88, 0x180, outline_creature_block_claim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    rewrite_cells(f, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]),
                  [](uint16_t tile) { return static_cast<uint16_t>((tile & Data::kTileKeep) | Data::kClaimedTile); });
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + kBlockOffset);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - kBlockOffset);
    f.call<outline_creature_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kWaitTouch});
}

// outline_creature_block_wait_death(block): once its creature is gone, the
// reward through the object service, the cells it claimed given back, the
// block gone with a sound. The cells are found again from its place before
// the move of its claim, in y as in x, so that the cells claimed are the
// ones given back.
GAME_FUNC(0x806CDC08, 0x1FC, outline_creature_block_wait_death) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::kind_word) != Data::kBlockCreatureGone) return;
    {
        using Request = game::FlyerSquadReward;
        ZadoveStackFrame locals(f.ctx, Request::kSize);
        const uint32_t r = locals.addr(0);
        f.set(r, Request::squad, o);
        f.set(r, Request::kind, Data::kRewardKind);
        f.set(r, Request::x, f.get(o, GameObject::world_pos[0]));
        f.set(r, Request::y, f.get(o, GameObject::world_pos[1]));
        f.set(r, Request::z, f.get(o, GameObject::world_pos[2]));
        f.set(r, Request::extra_a, 0.0f);
        f.set(r, Request::extra_b, -3.0f);
        f.set(r, Request::count, 1u);
        const uint32_t reward = game::kinds::call_service(f, Data::kRewardSlot, r);
        if (reward != 0)
            f.call<object_holder_set_value>(reward, f.get(o, GameObject::holder), f.get(o, GameObject::holder_value));
    }
    rewrite_cells(f, f.get(o, GameObject::world_pos[0]) - kBlockOffset,
                  f.get(o, GameObject::world_pos[1]) + kBlockOffset,
                  [](uint16_t tile) { return static_cast<uint16_t>(tile & Data::kTileKeep); });
    f.call<object_tree_release>(o);
    block_sound(f, o, Data::kBlockGoneLevel);
}

// outline_creature_block_wait_touch(block): once touched, a creature made,
// attached and listed every frame until one can be had; a failed creation
// waits for the next touch. With a player the creature is set up at once,
// facing the player; without one its init runs on its first frame.
GAME_FUNC(0x806CDE04, 0x130, outline_creature_block_wait_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::kind_word) != Data::kBlockTouched) return;
    block_sound(f, o, Data::kBlockSpawnLevel);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kCreatureKind}));
    if (instance == game::ObjId::kNoInstance) return;
    const uint32_t c =
        U32(f.call<object_create>(uint32_t{Data::kCreatureKind} << 16 | Data::kPartClass, -4.0f, -12.0f,
                                  overlay_f32(f, Data::kSpawnDepth) - f.get(o, GameObject::world_pos[2])));
    if (c == 0) {
        f.set(o, GameObject::kind_word, Data::kBlockIdle);
        return;
    }
    f.set(c, GameObject::id_low,
          static_cast<uint16_t>((f.get(c, GameObject::id_low) & game::ObjId::kClassMask) |
                                (instance & game::ObjId::kInstanceMask)));
    f.call<object_child_attach>(o, c);
    f.set(c, GameObject::attach_mode, GameObject::kAttachOffset);
    f.call<object_category_lists_register>(c);
    f.set(o, GameObject::state_routine, address_of<outline_creature_block_wait_death>());
    const uint32_t player = game::player(f);
    if (player == 0) return;
    f.call<outline_creature_init>(c);
    // An init that could not finish released the creature already.
    if (f.get(c, GameObject::mode) == GameObject::kModeReleased) return;
    f.set(c, GameObject::pose, f.get(o, GameObject::world_pos[0]) < f.get(player, GameObject::world_pos[0]) ? 1 : 0);
}

// outline_creature_push_player(player, push): moved out of the body, with
// the push kept up by its displacement.
GAME_FUNC(0x806CDF34, 0x2C, outline_creature_push_player) {
    Frame f(rdram, ctx);
    const uint32_t other = f.arg_u32(0);
    const float push = f.arg_word_f(1);
    f.set(other, GameObject::local_pos[0], f.get(other, GameObject::local_pos[0]) + push);
    f.set(other, GameObject::displacement[0], f.get(other, GameObject::displacement[0]) + 5.0f * push);
}

// outline_creature_push_partner(partner, push, knock threshold; f12 = the
// push, f14 = the push it was cut from): moved out; a push that had to be cut (it was
// deep inside) knocks it back with a rumble, and knocks it away when it
// still moves fast enough.
GAME_FUNC(0x806CDF60, 0x124, outline_creature_push_partner) {
    Frame f(rdram, ctx);
    const uint32_t other = f.arg_u32(0);
    const float threshold = f.arg_word_f(2), push = f.arg_f(0), full = f.arg_f(1);
    f.set(other, GameObject::local_pos[0], f.get(other, GameObject::local_pos[0]) + push);
    if (push == full) return;
    f.set(game::Rumble::strength[0], uint8_t{50});
    f.set(game::Rumble::hold[0], uint8_t{10});
    f.set(game::Rumble::decay[0], uint8_t{9});
    const float vx = f.get(other, GameObject::velocity[0]) * overlay_f32(f, Data::kKnockSpeedFactor);
    f.set(other, GameObject::velocity[0], vx);
    f.set(other, GameObject::velocity[1], overlay_f32(f, Data::kKnockRise));
    if (std::fabs(vx) < threshold) return;
    f.set(other, GameObject::sub_state, uint8_t{1});
    message(f, other);
    f.set(other, GameObject::velocity[1], -2.0f);
    f.set(other, GameObject::velocity[0], std::fabs(vx) * 1.5f * (push < 0.0f ? -1.0f : 1.0f));
}

// outline_creature_push_vector(out, unused, push, range): the push out of
// the body in world units, and the same cut to the range's share; then the
// knock threshold.
GAME_FUNC(0x806CE084, 0xB4, outline_creature_push_vector) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0);
    const float push = f.arg_word_f(2), range = f.arg_word_f(3);
    const float full = push * overlay_f32(f, Data::kPushScale);
    const float limit = range * overlay_f32(f, Data::kPushRise);
    f.wr<float>(out, std::clamp(full, -limit, limit));
    f.wr<float>(out + 4, full);
    f.wr<float>(out + 8, overlay_f32(f, Data::kKnockThreshold));
}

// outline_creature_body_push(creature, other, along, -across, callback,
// contact word, range): the other object, taken as a circle of the range,
// against the outline: the point of the body level with it (none off
// either end), the widest edges within the search width along the body,
// and a push out through the edge on its side of the centre line when it
// reaches inside. The callback gets (other, push) in both the argument word
// and f12, its cut share in f14 and the threshold in the word after.
GAME_FUNC(0x806CE138, 0x624, outline_creature_body_push) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const float along = f.arg_word_f(2), across_negated = f.arg_word_f(3);
    const uint32_t callback = f.arg_u32(4);
    const float range = f.arg_word_f(6);
    const uint32_t w = work_of(f, o);
    const float s = f.call<object_mirror_flag>(o) != 0 ? -1.0f : 1.0f;
    const float across = -across_negated * s;
    const float scale_x = f.get(o, GameObject::local_scale[0]) * kOutlineUnit;
    const float scale_y = f.get(o, GameObject::local_scale[1]) * kOutlineUnit;
    const float start = f.get(w, Work::along_start), step = f.get(w, Work::along_step);
    if (scale_y == 0.0f || step == 0.0f) return;
    const float at = std::round((along / scale_y - start) / step);
    if (!(at >= 0.0f && at <= static_cast<float>(Work::kPoints - 1))) return;
    const auto n = static_cast<uint32_t>(at);
    const auto edge_up = [&](uint32_t i) { return (f.get(w, Work::centre[i]) + f.get(w, Work::upper[i])) * scale_x; };
    const auto edge_down = [&](uint32_t i) { return (f.get(w, Work::centre[i]) - f.get(w, Work::lower[i])) * scale_x; };
    float up = edge_up(n), down = edge_down(n);
    for (uint32_t i = 0; i < Work::kPoints; i++) {
        const float point_along = (start + static_cast<float>(i) * step) * scale_y;
        if (std::fabs(point_along - along) > kSearchWidth) continue;
        up = std::max(up, edge_up(i));
        down = std::min(down, edge_down(i));
    }
    const float centre = f.get(w, Work::centre[n]) * scale_x;
    float push = 0.0f;
    if (across >= centre && across < up + range)
        push = up + range - across;
    else if (across < centre && across > down - range)
        push = down - range - across;
    else
        return;
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t v = locals.addr(0);
    f.call<outline_creature_push_vector>(v, 0u, push * s, range);
    const float cut = f.rd<float>(v), full = f.rd<float>(v + 4);
    zadove_freg(f.ctx, 12).fl = cut;
    zadove_freg(f.ctx, 14).fl = full;
    f.call_addr(callback, other, cut, f.rd<uint32_t>(v + 8));
}

// outline_creature_contact(creature, other, contact vector, contact word):
// the player is pushed out of the body, the partner too while thrown.
GAME_FUNC(0x806CE75C, 0xCC, outline_creature_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), v = f.arg_u32(2), word = f.arg_u32(3);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    uint32_t callback = 0;
    float range = 0.0f;
    if (kind == game::ObjId::kPlayerKind) {
        callback = address_of<outline_creature_push_player>();
        range = kPlayerRange;
    } else if (kind == game::ObjId::kPartnerKind && thrown(f, other)) {
        callback = address_of<outline_creature_push_partner>();
        range = kPartnerRange;
    } else {
        return;
    }
    f.call<outline_creature_body_push>(o, other, f.rd<float>(v + 4), -f.rd<float>(v), callback, word, range);
}

// outline_creature_hit_back(object, other): a thrown object that hits it
// is told (message 1) and bounced back up and away; r2 = its answer, 0 for
// anything not thrown.
GAME_FUNC(0x806CE828, 0xA8, outline_creature_hit_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (!thrown(f, other)) return f.ret(0);
    f.set(other, GameObject::sub_state, uint8_t{1});
    const uint32_t answer = message(f, other);
    f.set(other, GameObject::velocity[0],
          f.get(other, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]) ? -1.0f : 1.0f);
    f.set(other, GameObject::velocity[1], -1.0f);
    f.ret(answer);
}

// outline_creature_block_contact(block, other): a thrown object wakes the
// idle block; the partner only when it takes the hit.
GAME_FUNC(0x806CE8D0, 0x68, outline_creature_block_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(o, GameObject::kind_word) != Data::kBlockIdle || !thrown(f, other)) return;
    if (f.get(other, GameObject::kind_code) == game::ObjId::kPartnerKind &&
        f.call<outline_creature_hit_back>(o, other) == 0)
        return;
    f.set(o, GameObject::kind_word, Data::kBlockTouched);
}

// outline_creature_weak_part_hit(part, other): the pull stops; a hit on the
// weak part outside the flash counts and flashes the creature, and the
// second knocks the part off and defeats it.
GAME_FUNC(0x806CE938, 0x120, outline_creature_weak_part_hit) {
    Frame f(rdram, ctx);
    const uint32_t part = f.arg_u32(0), other = f.arg_u32(1);
    const uint32_t creature = f.get(part, GameObject::parent), w = work_of(f, creature);
    f.call<outline_creature_sound_stop>(creature, Data::kPullRow);
    if (f.get(w, Work::parts[0]) != part || f.get(w, Work::flash) != 0) return;
    f.call<outline_creature_sound_at>(creature, Data::kHitSound);
    f.set(w, Work::flash, Data::kFlashFrames);
    f.set(part, GameObject::hit_points, f.get(part, GameObject::hit_points) + 1);
    if (f.get(part, GameObject::hit_points) <= 1) return;
    f.set(w, Work::parts[0], 0u);
    f.call<object_unparent>(part);
    f.call<object_current_enter>(part);
    f.call<defeat_hit_away_sound>(part, other);
    f.call<outline_creature_set_state>(creature, uint32_t{Data::kMode}, uint32_t{Data::kHurt});
    f.call<outline_creature_blend_start>(creature);
    f.set(part, GameObject::velocity[0], f.call<object_mirror_flag>(creature) != 0 ? -1.0f : 1.0f);
    f.set(part, GameObject::velocity[1], -2.0f);
    f.set(part, GameObject::local_pos[2], f.get(creature, GameObject::world_pos[2]) - overlay_f32(f, Data::kFallDepth));
}

// outline_creature_weak_part_contact(part, other): hits count once the
// creature has emerged: the partner's when it takes the hit, any thrown
// object's.
GAME_FUNC(0x806CEA58, 0x8C, outline_creature_weak_part_contact) {
    Frame f(rdram, ctx);
    const uint32_t part = f.arg_u32(0), other = f.arg_u32(1);
    const uint32_t creature = f.get(part, GameObject::parent);
    if (creature == 0 || f.get(creature, GameObject::sub_state) == Data::kEmerge) return;
    if (f.get(other, GameObject::kind_code) == game::ObjId::kPartnerKind) {
        if (f.call<outline_creature_hit_back>(part, other) != 0) f.call<outline_creature_weak_part_hit>(part, other);
    } else if (thrown(f, other)) {
        f.call<outline_creature_weak_part_hit>(part, other);
    }
}
