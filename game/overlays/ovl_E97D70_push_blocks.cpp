// The push blocks and what is built around them. A block stands on the map,
// falls, slides with a looping hum, is pushed by the player or bounces him
// off, and breaks into six shards when it is crushed, giving out what its
// kind holds. The block slot turns a block that reaches it into an item
// dropped from above the view and carries two parts; the block counter
// swallows blocks and pays one item for each.
#define GAME_SECTION_ROM 0xE97D70u
#define GAME_SECTION_RAM 0x80798B20u
#include <algorithm>
#include <bit>
#include <cmath>

#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/camera.h"
#include "game/records/content_container.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/push_blocks.h"
#include "game/records/rumble.h"
#include "game/records/shared_states.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeEntry;
using game::ProbeHeader;
using Data = game::PushBlocksOverlay;
using BlockWork = game::PushBlockWork;
using ShardWork = game::BlockShardWork;
using CounterWork = game::BlockCounterWork;
using Placement = game::SlotPartPlacement;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
uint32_t header_of(const Frame& f, uint32_t o) {
    return game::collision::header_of(f.rdram, f.get(o, GameObject::probe_set));
}
// Probe i's tile code; a probe the header does not have reads as no tile.
uint16_t probe_code(const Frame& f, uint32_t o, uint32_t i) {
    const uint32_t header = header_of(f, o);
    if (i >= f.get(header, ProbeHeader::count)) return game::TileCode::kNone;
    return f.get(game::collision::entry_at(f.rdram, header, i), ProbeEntry::code);
}
bool probe_valid(const Frame& f, uint32_t o, uint32_t i) {
    const uint32_t header = header_of(f, o);
    if (i >= f.get(header, ProbeHeader::count)) return false;
    return f.get(game::collision::entry_at(f.rdram, header, i), ProbeEntry::valid) != 0;
}
uint32_t pan_of(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}
uint32_t column_of(const Frame& f, uint32_t o) {
    return static_cast<uint32_t>(static_cast<int32_t>(f.get(o, GameObject::sound_column)));
}
void release_sound(const Frame& f, uint32_t level) {
    f.call<sound_request_effect>(uint32_t{Data::kReleaseSound}, U32(f.call<sound_args_level_set>(level)));
}
bool is_push_block(uint16_t kind) {
    switch (kind) {
        case Data::kPlainBlock:
        case Data::kItemBlock:
        case Data::kHookBlock:
        case Data::kBonusBlock:
        case Data::kBadgeBlock:
        case Data::kCapacityBlock:
        case Data::kTriggerBlock:
        case Data::kBadgeBlockB:
        case Data::kBadgeBlockC:
        case Data::kBadgeBlockD:
            return true;
        default:
            return false;
    }
}
// A routine word of GameGlobals called when set; 0 otherwise.
template <class... Args>
uint32_t call_hook(const Frame& f, game::Field<uint32_t> hook, Args... args) {
    const uint32_t routine = f.get(GameGlobals::kAddress, hook);
    if (routine == 0) return 0;
    return U32(f.call_addr(routine, args...));
}
// The item-spawn record filled and its routine called at `position`; the
// new object or 0 (also when no spawner has published its record).
uint32_t spawn_item(const Frame& f, uint16_t kind, float speed_x, float speed_y, uint32_t position) {
    const uint32_t record = f.get(GameGlobals::kAddress, GameGlobals::bonus_spawn);
    if (record == 0) return 0;
    f.set(record, game::BonusSpawnRecord::kind, kind);
    f.set(record, game::BonusSpawnRecord::offset_x, speed_x);
    f.set(record, game::BonusSpawnRecord::offset_y, speed_y);
    const uint32_t routine = f.get(record, game::BonusSpawnRecord::routine);
    if (routine == 0) return 0;
    return U32(f.call_addr(routine, position));
}
// A dust cloud of the effect service at (x, y, z) with its two scales.
void dust(const Frame& f, float x, float y, float z, float scale_x, float scale_y) {
    ZadoveStackFrame locals(f.ctx, game::EffectArgs::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, game::EffectArgs::flags, 0u);
    f.set(r, game::EffectArgs::x, x);
    f.set(r, game::EffectArgs::y, y);
    f.set(r, game::EffectArgs::z, z);
    f.set(r, game::EffectArgs::scale_x, scale_x);
    f.set(r, game::EffectArgs::scale_y, scale_y);
    f.set(r, game::EffectArgs::vel_x, 0.0f);
    f.set(r, game::EffectArgs::vel_y, 0.0f);
    f.set(r, game::EffectArgs::param1, 0.0f);
    f.set(r, game::EffectArgs::param2, 0.0f);
    game::kinds::call_service(f, game::ServiceRegistry::kEffectSlot, r);
}
// A child of `kind` at the slot's world position, its depth raised by
// `lift`, attached to it; 0 when no instance number or record was free.
uint32_t make_slot_child(const Frame& f, uint32_t slot, uint16_t kind, float lift) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (instance == ObjId::kNoInstance) return 0;
    const uint32_t child = U32(f.call<object_create>(
        uint32_t{kind} << 16 | Data::kListedClass | instance, bits(f.get(slot, GameObject::world_pos[0])),
        bits(f.get(slot, GameObject::world_pos[1])), bits(f.get(slot, GameObject::world_pos[2]) + lift)));
    if (child == 0) return 0;
    f.set(child, GameObject::id_low,
          static_cast<uint16_t>((f.get(child, GameObject::id_low) & ObjId::kClassMask) |
                                (instance & ObjId::kInstanceMask)));
    f.call<object_child_attach>(slot, child);
    f.set(child, GameObject::attach_mode, GameObject::kAttachFree);
    return child;
}
// The steps every block state begins with: its probes, ground and walls,
// the objects standing on it.
void block_step(const Frame& f, uint32_t o) {
    f.call<push_block_probe_step>(o);
    f.call<push_block_ground_and_walls>(o);
    f.call<carrier_riders_place_on_surface>(o, bits(1.0f));
}
void scale_y_by(const Frame& f, uint32_t o, uint32_t factor) {
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::local_scale[1]) * overlay_f32(f, factor));
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry and random numbers
// ---------------------------------------------------------------------------

// Entry: the init of each kind the overlay has, 0 for any other.
GAME_FUNC(0x80798B20, 0xDC, push_blocks_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (is_push_block(kind)) return f.ret(game::address_of<push_block_init>());
    switch (kind) {
        case Data::kShard:
            return f.ret(game::address_of<push_block_shard_init>());
        case Data::kSlot:
        case Data::kCounter:
            return f.ret(game::address_of<push_block_slot_init>());
        case Data::kPart:
            return f.ret(game::address_of<push_block_slot_part_init>());
        case Data::kMarker:
            return f.ret(game::address_of<push_block_slot_marker_init>());
        default:
            return f.ret(0);
    }
}

// (low, high): a whole number from low to high; 0 for an empty range.
GAME_FUNC(0x80798BFC, 0x84, push_block_random_between) {
    Frame f(rdram, ctx);
    const int32_t low = f.arg_s32(0), high = f.arg_s32(1);
    if (high < low) return f.ret(0);
    if (high == low) return f.ret(high);
    const auto r = static_cast<int32_t>(f.call<random_next>());
    f.ret(low + r % (high - low + 1));
}

// (centre, spread): a float within the spread either side of the centre;
// no spread gives the centre and draws nothing.
GAME_FUNC(0x80798C80, 0x5C, push_block_random_around) {
    Frame f(rdram, ctx);
    const float centre = f.arg_f(0), spread = f.arg_f(1);
    if (!(spread > 0.0f)) return f.ret_f(centre);
    const auto u = static_cast<float>(f.call_d<random_unit_next>());
    f.ret_f(centre + (2.0f * u - 1.0f) * spread);
}

// ---------------------------------------------------------------------------
// Shards
// ---------------------------------------------------------------------------

// A shard's frame: it falls toward its limit and spins.
GAME_FUNC(0x80798CDC, 0x50, push_block_shard_fly) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     bits(f.get(o, GameObject::target_velocity[1]))));
    f.set(o, GameObject::local_rot[2],
          f.call_f<angle_wrap>(f.get(o, GameObject::local_rot[2]) + f.get(game::work_of(f, o), ShardWork::spin)));
}

GAME_FUNC(0x80798D2C, 0x10, push_block_shard_work_clear) {
    Frame f(rdram, ctx);
    f.set(game::work_of(f, f.arg_u32(0)), ShardWork::spin, 0.0f);
}

// r2 = 1 with the shard's work record, 0 when there is none.
GAME_FUNC(0x80798D3C, 0x44, push_block_shard_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (game::kinds::make_work<push_block_shard_work_clear>(f, o, ShardWork::kSize) == 0) return f.ret(0);
    f.ret(1);
}

// The shard's display data and the default motion, shown from its first pose.
GAME_FUNC(0x80798D80, 0x30, push_block_shard_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kShardGraphics);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
}

// Init: without work memory the shard goes; else it flies in mode 1.
GAME_FUNC(0x80798DB0, 0x50, push_block_shard_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<push_block_shard_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<push_block_shard_set_up>(o);
    f.call<push_block_shard_set_state>(o, uint32_t{Data::kMode}, 0u);
}

// (object, mode, sub-state): one table word per mode + sub-state.
GAME_FUNC(0x80798E00, 0x38, push_block_shard_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kShardStates);
}

// (shard, index 0-5): thrown out along its index's angle (give or take a
// little), at a speed, spin and size drawn at random.
GAME_FUNC(0x80798E38, 0x194, push_block_shard_launch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    const float speed = f.call_f<push_block_random_around>(Data::kShardSpeed, Data::kShardSpeedSpread);
    const float angle =
        f.call_f<push_block_random_around>(overlay_f32(f, Data::kShardAngles + 4 * i), Data::kShardAngleSpread);
    f.set(o, GameObject::velocity[0], speed * f.call_f<angle_cosine>(angle + 90.0f));
    f.set(o, GameObject::velocity[1], -speed * f.call_f<angle_sine>(angle + 90.0f));
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[1], Data::kShardFallLimit);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kShardFall));
    const uint32_t w = game::work_of(f, o);
    if (w != 0) {
        const auto n = U32(f.call<push_block_random_between>(0u, Data::kShards - 1));
        f.set(w, ShardWork::spin, overlay_f32(f, Data::kShardSpins + 4 * n));
    }
    const float size = f.call_f<push_block_random_around>(Data::kShardSize, Data::kShardSizeSpread);
    f.set(o, GameObject::local_scale[0], size);
    f.set(o, GameObject::local_scale[1], size);
}

// (three-float position, index): one shard made there, listed, set up and
// thrown; nothing when it cannot be made.
GAME_FUNC(0x80798FCC, 0x6C, push_block_shard_spawn) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0), i = f.arg_u32(1);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kShard}));
    if (instance == ObjId::kNoInstance) return;
    const uint32_t o = U32(f.call<object_create>(uint32_t{Data::kShard} << 16 | Data::kListedClass | instance,
                                                 f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o == 0) return;
    f.call<object_pending_add>(o);
    f.call<push_block_shard_init>(o);
    f.call<push_block_shard_launch>(o, i);
}

// ---------------------------------------------------------------------------
// The block slot and the block counter
// ---------------------------------------------------------------------------

// (slot): its part, 1 when made.
GAME_FUNC(0x80799038, 0xB4, push_block_slot_make_part) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(make_slot_child(f, o, Data::kPart, overlay_f32(f, Data::kPartLift)) != 0 ? 1 : 0);
}

// (slot): its marker, 1 when made.
GAME_FUNC(0x807990EC, 0xA0, push_block_slot_make_marker) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(make_slot_child(f, o, Data::kMarker, 0.0f) != 0 ? 1 : 0);
}

// (slot): 1 when both its part and its marker were made.
GAME_FUNC(0x8079918C, 0x4C, push_block_slot_make_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<push_block_slot_make_part>(o) == 0) return f.ret(0);
    f.ret(f.call<push_block_slot_make_marker>(o) != 0 ? 1 : 0);
}

// Waiting: the counter starts paying once it holds a block.
GAME_FUNC(0x807991D8, 0x44, push_block_slot_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(game::work_of(f, o), CounterWork::owed) > 0 && f.get(o, GameObject::kind_code) == Data::kCounter)
        f.call<push_block_slot_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kPaying});
}

// Paying: one item every 16 frames, thrown toward the player's side, until
// the blocks swallowed are paid.
GAME_FUNC(0x8079921C, 0x148, push_block_counter_pay) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t countdown = f.get(o, GameObject::kind_word);
    if (countdown > 0) {
        f.set(o, GameObject::kind_word, countdown - 1);
        return;
    }
    const uint32_t w = game::work_of(f, o);
    const int32_t owed = f.get(w, CounterWork::owed);
    if (owed <= 0) {
        f.call<push_block_slot_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kWaiting});
        return;
    }
    f.set(w, CounterWork::owed, owed - 1);
    const uint32_t p = game::player(f);
    const uint32_t centre = p == 0                                                                    ? Data::kPayAlone
                            : f.get(p, GameObject::world_pos[0]) > f.get(o, GameObject::world_pos[0]) ? Data::kPayRight
                                                                                                      : Data::kPayLeft;
    const float speed_x = f.call_f<push_block_random_around>(overlay_f32(f, centre), overlay_f32(f, Data::kPaySpread));
    const uint32_t item =
        spawn_item(f, Data::kItem, speed_x, overlay_f32(f, Data::kPaySpeedY), GameObject::world_pos.at(o));
    if (item != 0) {
        f.set(item, GameObject::velocity_step[1], overlay_f32(f, Data::kPayStepY));
        f.set(item, GameObject::velocity_step[0], overlay_f32(f, Data::kPayStepX));
        release_sound(f, Data::kItemLevel);
    }
    f.set(o, GameObject::kind_word, Data::kPayFrames);
}

// (slot, block): a block lined up with the slot becomes an item dropping
// from above the view.
GAME_FUNC(0x80799364, 0xCC, push_block_slot_catch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = f.arg_u32(1);
    if (!(std::fabs(f.get(o, GameObject::world_pos[0]) - f.get(block, GameObject::world_pos[0])) < Data::kCatchRange))
        return;
    ZadoveStackFrame locals(f.ctx, 12);
    const uint32_t at = locals.addr(0);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.wr<float>(at, f.get(o, GameObject::world_pos[0]));
    f.wr<float>(at + 4, f.get(camera, game::CameraRecord::top_left[1]) - Data::kDropAboveView);
    f.wr<float>(at + 8, f.get(o, GameObject::world_pos[2]));
    spawn_item(f, Data::kItem, 0.0f, 0.0f, at);
    f.call<push_block_remove>(block);
    release_sound(f, Data::kItemLevel);
}

// (counter, block): the block swallowed, paid out after a while.
GAME_FUNC(0x80799430, 0x48, push_block_counter_swallow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = f.arg_u32(1);
    f.call<object_tree_release>(block);
    f.set(o, GameObject::kind_word, Data::kSwallowFrames);
    const uint32_t w = game::work_of(f, o);
    f.set(w, CounterWork::owed, f.get(w, CounterWork::owed) + 1);
}

// Contact of the slot and the counter: only push blocks count.
GAME_FUNC(0x80799478, 0xDC, push_block_slot_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (!is_push_block(f.get(other, GameObject::kind_code))) return;
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == Data::kSlot) f.call<push_block_slot_catch>(o, other);
    if (kind == Data::kCounter) f.call<push_block_counter_swallow>(o, other);
}

GAME_FUNC(0x80799554, 0xC, push_block_slot_work_clear) {
    Frame f(rdram, ctx);
    f.set(game::work_of(f, f.arg_u32(0)), CounterWork::owed, 0);
}

// r2 = 1 with the work record, 0 when there is none.
GAME_FUNC(0x80799560, 0x44, push_block_slot_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (game::kinds::make_work<push_block_slot_work_clear>(f, o, CounterWork::kSize) == 0) return f.ret(0);
    f.ret(1);
}

GAME_FUNC(0x807995A4, 0x18, push_block_slot_install_contact) {
    Frame f(rdram, ctx);
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine_a, game::address_of<push_block_slot_contact>());
}

// Init of the slot and the counter: hidden, waiting; the slot makes its two
// parts. Without work memory, or without its parts, it goes.
GAME_FUNC(0x807995BC, 0x98, push_block_slot_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<push_block_slot_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<push_block_slot_install_contact>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<push_block_slot_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kWaiting});
    if (f.get(o, GameObject::kind_code) == Data::kSlot && f.call<push_block_slot_make_children>(o) == 0)
        f.call<object_destroy>(o);
}

// (object, mode, sub-state): two table words a mode.
GAME_FUNC(0x80799654, 0x38, push_block_slot_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_paired_table_state(f, overlay_base() + Data::kSwallowerStates);
}

// ---------------------------------------------------------------------------
// The slot's part and marker
// ---------------------------------------------------------------------------

// The step routine of the playing entry, then its pose.
GAME_FUNC(0x8079968C, 0x5C, push_block_slot_part_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// A part placed from its parent's world position by the row of its pose.
GAME_FUNC(0x807996E8, 0x70, push_block_slot_part_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) return;
    const uint32_t row = overlay_base() + Data::kPartPlacements +
                         Placement::kSize * static_cast<uint32_t>(static_cast<int16_t>(f.get(o, GameObject::frame_id)));
    f.set(o, GameObject::local_pos[0], f.get(row, Placement::dx) + f.get(parent, GameObject::world_pos[0]));
    f.set(o, GameObject::local_pos[1],
          f.get(row, Placement::dy) + f.get(parent, GameObject::world_pos[1]) + Data::kFollowY);
    f.set(o, GameObject::local_scale[0], f.get(row, Placement::scale_x));
    f.set(o, GameObject::local_scale[1], f.get(row, Placement::scale_y));
    f.set(o, GameObject::local_rot[2], f.get(row, Placement::angle));
}

// The part's frame: its step, then its place.
GAME_FUNC(0x80799758, 0x28, push_block_slot_part_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<push_block_slot_part_step>(o);
    f.call<push_block_slot_part_follow>(o);
}

// The part's entry of its one list, by its descriptor word.
GAME_FUNC(0x80799780, 0x70, push_block_slot_part_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Data::kPartEntries);
}

// Init of the slot's part: shown, no motion, mode 1, its entry started.
GAME_FUNC(0x807997F0, 0x50, push_block_slot_part_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kPartGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<push_block_slot_part_set_state>(o, uint32_t{Data::kMode}, 0u);
    f.call<push_block_slot_part_start_entry>(o);
}

// (object, mode, sub-state): one table word per mode + sub-state.
GAME_FUNC(0x80799840, 0x38, push_block_slot_part_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kPartStates);
}

// Does nothing.
GAME_FUNC(0x80799878, 0x8, push_block_slot_idle) {}

// Init of the slot's marker: shown at its place beside the slot, at its
// size and tilt.
GAME_FUNC(0x80799880, 0xC4, push_block_slot_marker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kMarkerGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<push_block_slot_marker_set_state>(o, uint32_t{Data::kMode}, 0u);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) return;
    f.set(o, GameObject::local_pos[0], f.get(parent, GameObject::world_pos[0]) + Data::kMarkerX);
    f.set(o, GameObject::local_pos[1], f.get(parent, GameObject::world_pos[1]) + Data::kMarkerY + Data::kFollowY);
    f.set(o, GameObject::local_pos[2], f.get(parent, GameObject::world_pos[2]));
    f.set(o, GameObject::local_scale[0], overlay_f32(f, Data::kMarkerScaleX));
    f.set(o, GameObject::local_scale[1], overlay_f32(f, Data::kMarkerScaleY));
    f.set(o, GameObject::local_rot[2], Data::kMarkerAngle);
}

// (object, mode, sub-state): one table word per mode + sub-state.
GAME_FUNC(0x80799944, 0x38, push_block_slot_marker_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + Data::kMarkerStates);
}

// ---------------------------------------------------------------------------
// Push blocks
// ---------------------------------------------------------------------------

// The large dust of a block taken away.
GAME_FUNC(0x8079997C, 0x7C, push_block_dust_large) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    dust(f, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]), f.get(o, GameObject::world_pos[2]),
         Data::kLargeDustX, Data::kLargeDustY);
}

// The small dust of a landing, at the block's foot.
GAME_FUNC(0x807999F8, 0x88, push_block_dust_small) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    dust(f, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]) + Data::kSmallDustDrop,
         f.get(o, GameObject::world_pos[2]), Data::kSmallDustX, Data::kSmallDustY);
}

// The hum stops; the column stays the block's, to be started there again.
GAME_FUNC(0x80799A80, 0x48, push_block_slide_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::sound_column) == Data::kNoColumn) return;
    if (static_cast<int32_t>(f.call<sound_request_table_busy>(Data::kSlideRow, column_of(f, o))) != 1) return;
    f.call<sound_request_table_stop>(Data::kSlideRow, column_of(f, o));
}

// The hum: started in a free column the first time, then kept following
// the block, or started again in its column once it has ended.
GAME_FUNC(0x80799AC8, 0xA0, push_block_slide_sound_keep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto pan = [&] { return U32(f.call<sound_args_pan_x>(f.get(o, GameObject::screen_x))); };
    if (f.get(o, GameObject::sound_column) == Data::kNoColumn) {
        const auto column = static_cast<int32_t>(f.call<sound_request_table_start_free>(Data::kSlideRow, pan()));
        f.set(o, GameObject::sound_column, static_cast<int16_t>(column));
        return;
    }
    const auto busy = static_cast<int32_t>(f.call<sound_request_table_busy>(Data::kSlideRow, column_of(f, o)));
    if (busy == 1) {
        f.call<sound_request_table_update>(Data::kSlideRow, column_of(f, o), pan());
    } else if (busy == 0) {
        f.call<sound_request_table_start>(Data::kSlideRow, column_of(f, o), pan());
    }
}

// The probes moved with the block and their tiles read.
GAME_FUNC(0x80799B68, 0x2C, push_block_probe_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_probe_tables_refill>(o);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
}

// r2 = 1 while a floor probe is in a tile of the medium class, which the
// block cannot rest in.
GAME_FUNC(0x80799B94, 0x4C, push_block_on_crushing_tile) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    for (uint32_t i = 0; i < 2; i++) {
        if (game::collision::kind_class(probe_code(f, o, i)) == game::TileCode::kMediumClass) return f.ret(1);
    }
    f.ret(0);
}

// Ground through the floor probes (the first that is pushed out counts,
// with the small dust on landing), walls through probe 2, or probe 3 when
// probe 2 meets none; a slope is no wall.
GAME_FUNC(0x80799BE0, 0x1C4, push_block_ground_and_walls) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    int32_t ground = 0;
    for (uint32_t i = 0; i < 2 && ground == 0; i++) {
        f.call<probe_solid_callback>(o, i, game::address_of<probe_entry_push_layered_biased>(), bits(2.0f));
        if (probe_valid(f, o, i)) {
            f.call<probe_solid_callback_push>(o, i, game::address_of<removal_routine_empty>());
            ground = 1;
        }
    }
    const uint32_t w = game::work_of(f, o);
    if (f.get(w, BlockWork::on_ground) == 0 && ground == 1) f.call<push_block_dust_small>(o);
    f.set(w, BlockWork::on_ground, ground);
    if (ground == 1) f.set(o, GameObject::velocity[1], overlay_f32(f, Data::kGroundSpeedY));
    const auto wall = [&](uint32_t i) {
        const uint16_t code = probe_code(f, o, i);
        if (game::collision::no_tile(code)) return false;
        return !game::collision::is_slope(code);
    };
    const float vx = f.get(o, GameObject::velocity[0]);
    if (wall(2)) {
        if (vx < 0.0f) f.set(o, GameObject::velocity[0], 0.0f);
    } else if (wall(3)) {
        if (vx > 0.0f) f.set(o, GameObject::velocity[0], 0.0f);
    }
}

// (object, motion set n): descriptor n of the sub-state's list.
GAME_FUNC(0x80799DA4, 0x4C, push_block_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kBlockMotions, o) +
                                             game::MotionDescriptor::kSize * n);
}

// (block, item kind): the item dropped from the block's place by the
// item spawner, with the sound of its kind.
GAME_FUNC(0x80799DF0, 0xCC, push_block_release_item) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto kind = static_cast<uint16_t>(f.arg_u32(1));
    spawn_item(f, kind, 0.0f, Data::kReleaseSpeedY, GameObject::world_pos.at(o));
    if (kind == Data::kItem) release_sound(f, Data::kItemLevel);
    if (kind == Data::kBonusItem) release_sound(f, Data::kBonusLevel);
}

// (block, kind): a badge through its spawn hook, holding the block's
// back-reference.
GAME_FUNC(0x80799EBC, 0x64, push_block_release_badge) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), kind = f.arg_u32(1) & 0xFFFF;
    const uint32_t made = call_hook(f, GameGlobals::activator_spawn_hook, GameObject::local_pos.at(o), kind);
    if (made == 0) return;
    f.call<object_holder_set_value>(made, f.get(o, GameObject::holder), f.get(made, GameObject::id));
    release_sound(f, Data::kBadgeLevel);
}

// The capacity block's content: only while another item fits.
GAME_FUNC(0x80799F20, 0x54, push_block_release_capacity) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<item_capacity_check>() == 0) return;
    call_hook(f, GameGlobals::pooled_spawn_hook, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]),
              bits(f.get(o, GameObject::world_pos[2])));
    release_sound(f, Data::kCapacityLevel);
}

// The hook block's content at its place.
GAME_FUNC(0x80799F74, 0x3C, push_block_release_hooked) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    call_hook(f, GameGlobals::content_spawn_hook_a, GameObject::world_pos.at(o));
    release_sound(f, Data::kHookLevel);
}

// The trigger block's content: the kind the stage's trigger selects, made
// a little above the block.
GAME_FUNC(0x80799FB0, 0x88, push_block_release_triggered) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = GameGlobals::kAddress;
    const uint16_t kind =
        f.rd<uint16_t>(game::ContentContainerOverlay::kTriggeredKinds + 8u * f.get(g, GameGlobals::stage_slot) +
                       2u * f.get(g, GameGlobals::stage_sub_slot));
    ZadoveStackFrame locals(f.ctx, 12);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, f.get(o, GameObject::world_pos[0]));
    f.wr<float>(at + 4, f.get(o, GameObject::world_pos[1]) - Data::kTriggerLift);
    f.wr<float>(at + 8, f.get(o, GameObject::world_pos[2]));
    call_hook(f, GameGlobals::kind_create_hook, uint32_t{kind}, at);
    release_sound(f, Data::kTriggerLevel);
}

// What a broken block gives out, by its kind; the plain block holds nothing.
GAME_FUNC(0x8079A038, 0x124, push_block_release_content) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(o, GameObject::kind_code)) {
        case Data::kItemBlock:
            f.call<push_block_release_item>(o, uint32_t{Data::kItem});
            break;
        case Data::kHookBlock:
            f.call<push_block_release_hooked>(o);
            break;
        case Data::kBonusBlock:
            f.call<push_block_release_item>(o, uint32_t{Data::kBonusItem});
            break;
        case Data::kBadgeBlock:
            f.call<push_block_release_badge>(o, uint32_t{Data::kBadges[0]});
            break;
        case Data::kCapacityBlock:
            f.call<push_block_release_capacity>(o);
            break;
        case Data::kTriggerBlock:
            f.call<push_block_release_triggered>(o);
            break;
        case Data::kBadgeBlockB:
            f.call<push_block_release_badge>(o, uint32_t{Data::kBadges[1]});
            break;
        case Data::kBadgeBlockC:
            f.call<push_block_release_badge>(o, uint32_t{Data::kBadges[2]});
            break;
        case Data::kBadgeBlockD:
            f.call<push_block_release_badge>(o, uint32_t{Data::kBadges[3]});
            break;
        default:
            break;
    }
}

// Falling, friction and the hum while it slides on the ground (with a
// rumble of the controller).
GAME_FUNC(0x8079A15C, 0xFC, push_block_slide) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1],
          std::min(f.get(o, GameObject::velocity[1]) + f.get(o, GameObject::velocity_step[1]),
                   f.get(o, GameObject::target_velocity[1])));
    float v = f.get(o, GameObject::velocity[0]);
    if (v > overlay_f32(f, Data::kFrictionHigh)) {
        v += overlay_f32(f, Data::kFrictionStep);
    } else if (v < overlay_f32(f, Data::kFrictionLow)) {
        v -= overlay_f32(f, Data::kFrictionLow);
    } else {
        v = 0.0f;
    }
    f.set(o, GameObject::velocity[0], v);
    if (f.get(game::work_of(f, o), BlockWork::on_ground) != 0 &&
        std::fabs(v) > overlay_f32(f, Data::kSlideSoundSpeed)) {
        f.call<push_block_slide_sound_keep>(o);
        f.set(game::Rumble::strength[0], Data::kSlideRumble);
        f.set(game::Rumble::hold[0], Data::kSlideRumbleHold);
        f.set(game::Rumble::decay[0], Data::kSlideRumbleDecay);
    } else {
        f.call<push_block_slide_sound_stop>(o);
    }
}

// r2 = 1 while the player rides the block in his pushing-down state.
GAME_FUNC(0x8079A258, 0x5C, push_block_ridden_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    f.ret(p != 0 && f.get(p, GameObject::parent) == o && f.get(p, GameObject::mode) == 1 &&
                  f.get(p, GameObject::sub_state) == Data::kPlayerRideSubState
              ? 1
              : 0);
}

// Idle: a medium tile under it breaks it; else it stands, slides and is
// squashed once the player rides it down.
GAME_FUNC(0x8079A2B4, 0x90, push_block_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<push_block_probe_step>(o);
    if (f.call<push_block_on_crushing_tile>(o) != 0) {
        f.set(o, GameObject::kind_word, 0);
        f.call<push_block_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kBreak}, 0u);
        return;
    }
    f.call<push_block_ground_and_walls>(o);
    f.call<carrier_riders_place_on_surface>(o, bits(1.0f));
    f.call<push_block_slide>(o);
    if (f.call<push_block_ridden_down>(o) != 0)
        f.call<push_block_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kSquash}, 0u);
}

// Squash: flattening each frame; below its mark it breaks.
GAME_FUNC(0x8079A344, 0x98, push_block_squash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    block_step(f, o);
    f.call<push_block_slide>(o);
    scale_y_by(f, o, Data::kSquashFactor);
    if (overlay_f32(f, Data::kSquashBreak) * f.get(o, GameObject::base_scale[1]) >
        f.get(o, GameObject::local_scale[1])) {
        f.call<push_block_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kBreak}, 0u);
        f.set(o, GameObject::kind_word, Data::kBreakFrames);
    }
}

// Break: flattening on; when its count runs out, the six shards, its
// content and the sound.
GAME_FUNC(0x8079A3DC, 0xD8, push_block_break) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    block_step(f, o);
    f.call<push_block_slide>(o);
    scale_y_by(f, o, Data::kBreakFactor);
    const int32_t countdown = f.get(o, GameObject::kind_word);
    if (countdown > 0) {
        f.set(o, GameObject::kind_word, countdown - 1);
        return;
    }
    for (uint32_t i = 0; i < Data::kShards; i++) f.call<push_block_shard_spawn>(GameObject::world_pos.at(o), i);
    f.call<push_block_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kDone}, 0u);
    f.call<push_block_release_content>(o);
    f.call<sound_request_effect>(uint32_t{Data::kBreakSound}, pan_of(f, o));
}

// Held after another block ran into it: still for its count, then an item.
GAME_FUNC(0x8079A4B4, 0x9C, push_block_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    block_step(f, o);
    const int32_t countdown = f.get(o, GameObject::kind_word);
    if (countdown > 0) {
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::velocity[1], 0.0f);
        f.set(o, GameObject::kind_word, countdown - 1);
        return;
    }
    f.call<push_block_release_item>(o, uint32_t{Data::kItem});
    f.call<push_block_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kDone}, 0u);
}

// (block): taken away with its riders let go, out of the category lists,
// in a cloud of dust.
GAME_FUNC(0x8079A550, 0x38, push_block_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carrier_riders_detach>(o);
    f.call<object_category_lists_unregister>(o);
    f.call<push_block_dust_large>(o);
    f.call<object_tree_release>(o);
}

// Contact with another object: a push block running into this one holds it,
// unless it is already held or done.
GAME_FUNC(0x8079A588, 0xD4, push_block_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (sub == Data::kHeld || sub == Data::kDone) return;
    if (!is_push_block(f.get(other, GameObject::kind_code))) return;
    f.set(o, GameObject::kind_word, Data::kHeldFrames);
    f.call<push_block_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kHeld}, 0u);
}

// (block; f12 = delta): its x speed changed by delta, kept within its push
// limit. The delta comes in f12 although the block is in a0.
GAME_FUNC(0x8079A65C, 0x70, push_block_push_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float delta = f.arg_f(0);
    float v = f.get(o, GameObject::velocity[0]) + delta;
    if (delta > 0.0f) {
        if (v > overlay_f32(f, Data::kPushSpeedMax)) v = overlay_f32(f, Data::kPushSpeedMax);
    } else if (v < overlay_f32(f, Data::kPushSpeedMin)) {
        v = overlay_f32(f, Data::kPushSpeedMin);
    }
    f.set(o, GameObject::velocity[0], v);
}

// (player, offset, half-size): a player running into a side fast enough
// bounces back off it.
GAME_FUNC(0x8079A6CC, 0x12C, push_block_bounce) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), offset = f.arg_u32(1), half = f.arg_u32(2);
    const auto side = U32(f.call<box_nearest_side>(offset, half));
    if (side < 1 || side > 4) return;
    const float limit = overlay_f32(f, Data::kBounceSpeeds + 4 * (side - 1));
    const uint32_t axis = side <= 2 ? 0 : 1;
    const float v = f.get(p, GameObject::velocity[axis]);
    if (side == 1 || side == 3 ? v > limit : v < limit) f.set(p, GameObject::velocity[axis], -v);
}

// (partner object): it caught the block's attention; it goes.
GAME_FUNC(0x8079A7F8, 0x68, push_block_meet_mover) {
    Frame f(rdram, ctx);
    const uint32_t mover = f.arg_u32(0);
    const uint32_t routine = f.get(GameGlobals::kAddress, GameGlobals::arrival_hook);
    if (routine != 0) {
        const uint32_t w = game::work_of(f, mover);
        const uint32_t mark = w != 0 ? f.get(w, ObjWork::hit_mark) : 0u;
        f.call_addr(routine, mover, mark);
        f.call<sound_request_effect>(uint32_t{Data::kCatchSound},
                                     U32(f.call<sound_args_pan_param>(mark, f.get(mover, GameObject::screen_x),
                                                                      f.get(mover, GameObject::screen_y))));
    }
    f.call<object_tree_release>(mover);
}

// (offset): 1 for the side of positive x, 2 for the other.
GAME_FUNC(0x8079A860, 0x30, push_block_push_side) {
    Frame f(rdram, ctx);
    f.ret(f.rd<float>(f.arg_u32(0)) >= 0.0f ? 1 : 2);
}

// (block, player, offset, half-size): a player walking into the block fast
// enough pushes it along (and takes up his pushing), else is stopped by it;
// the block keeps out of his box by at most a pixel a frame.
GAME_FUNC(0x8079A890, 0x28C, push_block_push) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const auto side = U32(f.call<push_block_push_side>(offset));
    const uint32_t pw = game::work_of(f, p);
    const bool plus = side == 1;
    const float speed = f.get(p, GameObject::velocity[0]);
    const uint32_t stop_bits = plus ? ObjWork::kContactPlusX : ObjWork::kContactMinusX;
    const auto stopped = [&] { f.set(pw, ObjWork::contact_pending, f.get(pw, ObjWork::contact_pending) | stop_bits); };
    if (plus ? speed > overlay_f32(f, Data::kPushRight) : speed < overlay_f32(f, Data::kPushLeft)) {
        zadove_freg(f.ctx, 12).fl = plus ? Data::kPushStep : -Data::kPushStep;
        f.call<push_block_push_speed>(o);
        if ((f.get(pw, ObjWork::contact_all) & ObjWork::kStanding) != 0 && f.get(pw, ObjWork::camera_flag) == 0) {
            f.call<shared_state_request_push>(p);
        } else {
            f.set(p, GameObject::velocity[0], 0.0f);
            stopped();
        }
    } else {
        stopped();
    }
    if ((f.get(pw, ObjWork::contact_probe) & (ObjWork::kContactPlusX | ObjWork::kContactMinusX)) != 0) return;
    const float ox = f.rd<float>(offset), hx = f.rd<float>(half);
    const float u = std::clamp(plus ? ox - hx + 2.0f : ox + hx - 2.0f, -1.0f, 1.0f);
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + u);
}

// (block, player, offset): the player is stopped at the block on the side
// he meets it, front or back by his facing; the block stops too.
GAME_FUNC(0x8079AB1C, 0xC8, push_block_stop_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1), offset = f.arg_u32(2);
    const uint32_t pw = game::work_of(f, p);
    const bool minus = f.rd<float>(offset) < 0.0f;
    const bool facing = f.get(p, GameObject::pose) != 0;
    uint32_t marks = minus ? ObjWork::kContactMinusX : ObjWork::kContactPlusX;
    marks |= minus != facing ? ObjWork::kContactFront : ObjWork::kContactBack;
    f.set(pw, ObjWork::contact_pending, f.get(pw, ObjWork::contact_pending) | marks);
    f.set(o, GameObject::velocity[0], 0.0f);
}

// (block, mover, offset, half-size): the partner kind is met; the player
// bounces off in his bouncing modes, is stopped while busy, pushes otherwise.
GAME_FUNC(0x8079ABE4, 0xB8, push_block_touched) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == ObjId::kPartnerKind) {
        f.call<push_block_meet_mover>(other);
        return;
    }
    if (kind != ObjId::kPlayerKind) return;
    const uint8_t mode = f.get(other, GameObject::mode);
    if (mode == Data::kBounceModeA || mode == Data::kBounceModeB) {
        f.call<push_block_bounce>(other, offset, half);
    } else if (f.get(game::work_of(f, other), ObjWork::sub_state_flag) != 0) {
        f.call<push_block_stop_player>(o, other, offset);
    } else {
        f.call<push_block_push>(o, other, offset, half);
    }
}

// The class byte of the block's id: the content class for the blocks that
// give something (the capacity block only while an item fits), else plain.
GAME_FUNC(0x8079AC9C, 0xF8, push_block_set_class) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    bool content = is_push_block(kind) && kind != Data::kPlainBlock && kind != Data::kCapacityBlock;
    if (kind == Data::kCapacityBlock) content = f.call<item_capacity_check>() != 0;
    const uint8_t byte = f.get(o, GameObject::id_class_byte);
    f.set(o, GameObject::id_class_byte,
          static_cast<uint8_t>((byte & 3) | (content ? Data::kContentClass : Data::kPlainClass)));
}

GAME_FUNC(0x8079AD94, 0xC, push_block_work_clear) {
    Frame f(rdram, ctx);
    f.set(game::work_of(f, f.arg_u32(0)), BlockWork::on_ground, 0);
}

// r2 = 1 with the block's work record, 0 when there is none.
GAME_FUNC(0x8079ADA0, 0x44, push_block_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (game::kinds::make_work<push_block_work_clear>(f, o, BlockWork::kSize) == 0) return f.ret(0);
    f.ret(1);
}

GAME_FUNC(0x8079ADE4, 0x2C, push_block_install_contacts) {
    Frame f(rdram, ctx);
    const uint32_t header = header_of(f, f.arg_u32(0));
    f.set(header, ProbeHeader::contact_routine_a, game::address_of<push_block_contact>());
    f.set(header, ProbeHeader::contact_routine, game::address_of<push_block_touched>());
}

// Removal: the hum stops first.
GAME_FUNC(0x8079AE10, 0x28, push_block_removal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<push_block_slide_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// Init: without work memory the block goes; else its contacts, no hum yet,
// its class, the default motion, shown, idle in mode 1.
GAME_FUNC(0x8079AE38, 0xA4, push_block_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<push_block_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<push_block_install_contacts>(o);
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    f.set(o, GameObject::removal_routine, game::address_of<push_block_removal>());
    f.call<push_block_set_class>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kBlockGraphics);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<push_block_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kIdle}, 0u);
}

// (object, mode, sub-state, motion set): five table words a mode, then the
// motion descriptor.
GAME_FUNC(0x8079AEDC, 0x84, push_block_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(3);
    game::kinds::set_table_mode(f, overlay_base() + Data::kBlockStates, Data::kBlockStateRow);
    f.call<push_block_set_motion>(o, n);
}
