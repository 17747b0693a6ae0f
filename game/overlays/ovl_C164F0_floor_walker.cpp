// The walkers: small objects that walk the floor, turn back at a wall or an
// edge marker, drop when they lose the floor and take one of four
// orientations, which the game's global toggle steps with a hop. Some start
// inside a carrier they make on their first frame and walk once let go.
#define GAME_SECTION_ROM 0xC164F0u
#define GAME_SECTION_RAM 0x804B62A0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/walker.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ProbeEntry;
using game::ProbeHeader;
using game::WalkerWork;
using Data = game::WalkerOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kMode = 1, kLetGo = 2;
constexpr uint8_t kPick = 0, kWalking = 1, kCarried = 2, kCarriedToo = 3, kDropping = 4, kTurning = 5, kTurned = 6;
constexpr int32_t kHopFrames = 20, kDropFrames = 60;
constexpr uint32_t kStepSound = 127, kOtherStepSound = 128;
constexpr float kHopVelocity = -3.0f;

uint32_t facing_of(const Frame& f, uint32_t o) { return U32(f.get(o, GameObject::motion_index)); }
uint32_t header_of(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header);
}
uint32_t probe(const Frame& f, uint32_t o, uint32_t i) {
    return f.get(header_of(f, o), ProbeHeader::entries) + ProbeEntry::kSize * i;
}
bool touches(const Frame& f, uint32_t o, uint32_t i) { return f.get(probe(f, o, i), ProbeEntry::valid) != 0; }

void enter(const Frame& f, uint32_t o, uint32_t sub, uint32_t facing) {
    f.call<floor_walker_set_state>(o, kMode, sub, facing);
}
void approach(const Frame& f, uint32_t o, uint32_t i) {
    f.call<floor_walker_velocity_approach>(GameObject::velocity.at(o), i);
}
bool toggled(const Frame& f, uint32_t o) { return f.call<floor_walker_check_toggle>(o) != 0; }

// A carried kind's init: the common part, the carrier sub-state and the
// first-frame routine that makes the carrier.
void init_carried(const Frame& f, uint32_t sub, uint32_t first_frame) {
    const uint32_t o = f.arg_u32(0);
    f.call<floor_walker_init_common>(o);
    enter(f, o, sub, 0);
    f.set(o, GameObject::state_routine, first_frame);
    f.call<above_child_create>(o);
}

void first_frame(const Frame& f, uint16_t carrier, uint32_t sub) {
    const uint32_t o = f.arg_u32(0);
    f.call<floor_walker_enter_carrier>(o, uint32_t{carrier});
    enter(f, o, sub, 0);
}

void put_instance(const Frame& f, uint32_t o, uint32_t n) {
    const uint16_t low = f.get(o, GameObject::id_low);
    f.set(o, GameObject::id_low,
          static_cast<uint16_t>((low & game::ObjId::kClassMask) | (n & game::ObjId::kInstanceMask)));
}

}  // namespace

// floor_walker_entry: entry (offset 0): the carried kinds have their own inits, every other code
// the free walker's; the first free walker also sets up the pool and offers
// the service that makes walkers on request.
GAME_FUNC(0x804B62A0, 0x128, floor_walker_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == 0x4043) return f.ret(game::address_of<floor_walker_kind_4043_init>());
    if (kind == 0x4044) return f.ret(game::address_of<floor_walker_kind_4044_init>());
    if (kind == 0x4045) return f.ret(game::address_of<floor_walker_kind_4045_init>());
    if (kind >= 0x46DB && kind <= 0x46E0) return f.ret(game::address_of<floor_walker_carried_init>());
    const uint32_t ready = overlay_base() + Data::kPoolReady;
    if (kind == Data::kWalkerKind && f.rd<uint32_t>(ready) == 0) {
        f.call<pool_init>(overlay_base() + Data::kPool, overlay_base() + Data::kPoolRecords, Data::kPoolSize);
        f.call<pointer_list_put>(f.get(game::GameGlobals::kAddress, game::GameGlobals::service_registry),
                                 Data::kServiceSlot, game::address_of<floor_walker_service_make>());
        f.wr<uint32_t>(ready, 1);
    }
    f.ret(game::address_of<floor_walker_init>());
}

// floor_walker_play_sound: (object, sound): the sound panned at its screen position.
GAME_FUNC(0x804B63C8, 0x38, floor_walker_play_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), id = f.arg_u32(1);
    f.call<sound_request_effect>(
        id, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// Edge-marker stop: both probes touch and the tile ahead marks the edge on
// its facing's side; r2 = 1 and stopped then.
GAME_FUNC(0x804B6400, 0xA4, floor_walker_stop_at_edge) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!touches(f, o, 0) || !touches(f, o, 1)) return f.ret(0);
    const auto tile = static_cast<uint8_t>(f.get(probe(f, o, 1), ProbeEntry::code));
    const uint32_t facing = facing_of(f, o);
    const bool edge =
        ((tile == 0x54 || tile == 0x55) && facing == 1) || ((tile == 0x56 || tile == 0x57) && facing == 0);
    if (!edge) return f.ret(0);
    GameObject::velocity.set(rdram, o, 0, 0.0f);
    f.ret(1);
}

// floor_walker_turn_check_left: turn check facing left: no longer carried left, it turns.
GAME_FUNC(0x804B64A4, 0x40, floor_walker_turn_check_left) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (GameObject::velocity.get(rdram, o, 0) >= 0.0f) enter(f, o, kTurning, 0);
}

// floor_walker_turn_check_right: turn check facing right.
GAME_FUNC(0x804B64E4, 0x40, floor_walker_turn_check_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (GameObject::velocity.get(rdram, o, 0) <= 0.0f) enter(f, o, kTurning, 1);
}

// floor_walker_run_step: the step routine, then the pose of the step it reached; r2 = its result,
// 0 without one.
GAME_FUNC(0x804B6524, 0x5C, floor_walker_run_step) { game::kinds::run_table_step(Frame(rdram, ctx)); }

// floor_walker_velocity_approach: (velocity, component): one step toward a target of either sign; a target
// of 0 leaves it.
GAME_FUNC(0x804B6580, 0x7C, floor_walker_velocity_approach) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0), i = f.arg_u32(1);
    const float t = f.rd<float>(v + 4u * (6 + i)), s = f.rd<float>(v + 4u * (9 + i)), x = f.rd<float>(v + 4u * i);
    if ((t < 0.0f && x > t) || (t > 0.0f && x < t)) f.wr<float>(v + 4u * i, x + s);
}

// Sub-state 0: walks away from the player.
GAME_FUNC(0x804B65FC, 0x64, floor_walker_state_pick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    enter(f, o, kWalking, GameObject::world_pos.get(rdram, player, 0) < GameObject::local_pos.get(rdram, o, 0) ? 1 : 0);
}

// The hop: for 21 frames the y velocity approaches its target; then the
// probes and the lists again, the velocity from before and the same state
// with the pose it has.
GAME_FUNC(0x804B6660, 0x98, floor_walker_state_hop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    approach(f, o, 1);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n <= kHopFrames) return;
    f.call<probe_handlers_default_set>(f.get(o, GameObject::probe_set));
    f.call<object_category_lists_register>(o);
    for (uint32_t i = 0; i < 2; i++)
        f.wr<uint32_t>(GameObject::velocity.at(o) + 4 * i, f.get(o, GameObject::motion_params[i]));
    const uint16_t pose = f.get(o, GameObject::frame_id);
    enter(f, o, f.get(o, GameObject::sub_state), facing_of(f, o));
    f.set(o, GameObject::frame_id, pose);
}

// The global toggle: when it turned this walker, the walker hops out of the
// lists with its velocity kept aside; r2 = 1 then.
GAME_FUNC(0x804B66F8, 0x98, floor_walker_check_toggle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<rotating_block_turn>(o) == 0) return f.ret(0);
    f.set(header_of(f, o), ProbeHeader::primary, 0u);
    f.call<object_category_lists_unregister>(o);
    for (uint32_t i = 0; i < 2; i++)
        f.set(o, GameObject::motion_params[i], f.rd<uint32_t>(GameObject::velocity.at(o) + 4 * i));
    GameObject::velocity.set(rdram, o, 0, 0.0f);
    GameObject::velocity.set(rdram, o, 1, kHopVelocity);
    GameObject::velocity_step.set(rdram, o, 1, overlay_f32(f, Data::kHopStep));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::state_routine, game::address_of<floor_walker_state_hop>());
    f.ret(1);
}

// Walking: stops at edge markers and turns when no longer carried on; on
// the floor it joins the lists once, walks and steps with its sounds.
GAME_FUNC(0x804B6790, 0x130, floor_walker_state_walking) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (toggled(f, o)) return;
    f.call<floor_walker_stop_at_edge>(o);
    f.call_addr(f.rd<uint32_t>(overlay_base() + Data::kTurnChecks + 4u * facing_of(f, o)), o);
    if (touches(f, o, 1)) {
        const uint32_t w = f.get(o, GameObject::work);
        if ((f.get(w, WalkerWork::flags) & WalkerWork::kOutOfLists) != 0) {
            f.call<object_join_contact_lists>(o);
            f.set(w, WalkerWork::flags, static_cast<uint16_t>(f.get(w, WalkerWork::flags) & ~WalkerWork::kOutOfLists));
        }
        approach(f, o, 0);
        const uint16_t before = f.get(o, GameObject::frame_id);
        f.call<floor_walker_run_step>(o);
        if (f.get(o, GameObject::frame_id) != before) {
            if (before == 0) f.call<floor_walker_play_sound>(o, kStepSound);
            if (before == 4) f.call<floor_walker_play_sound>(o, kOtherStepSound);
        }
    } else {
        GameObject::velocity.set(rdram, o, 0, 0.0f);
        approach(f, o, 0);
    }
    approach(f, o, 1);
}

// In the carrier: waits (the toggle still counted) until let go.
GAME_FUNC(0x804B68C0, 0x64, floor_walker_state_carried) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_word, f.call<rotating_block_turn>(o));
    if (f.get(o, GameObject::mode) != kLetGo) return;
    enter(f, o, kDropping, facing_of(f, o));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<probe_handlers_default_set>(f.get(o, GameObject::probe_set));
}

// Dropping: walks on landing, or after 61 frames without floor anyway.
GAME_FUNC(0x804B6924, 0x98, floor_walker_state_dropping) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    bool land = touches(f, o, 1);
    if (!land) {
        const int32_t n = f.get(o, GameObject::kind_word);
        f.set(o, GameObject::kind_word, n + 1);
        land = n > kDropFrames;
    }
    if (land) {
        enter(f, o, kWalking, facing_of(f, o));
        f.call<object_category_lists_register>(o);
        approach(f, o, 0);
        f.set(o, GameObject::kind_word, 0);
    }
    f.set(o, GameObject::frame_id, uint16_t{0});
    approach(f, o, 1);
}

// Turning: stands until the step routine reports 1, then faces the other way.
GAME_FUNC(0x804B69BC, 0x90, floor_walker_state_turning) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (toggled(f, o)) return;
    GameObject::velocity.set(rdram, o, 0, 0.0f);
    if (f.call<floor_walker_run_step>(o) == 1) enter(f, o, kTurned, facing_of(f, o) == 0 ? 1 : 0);
    approach(f, o, 1);
}

// Turned: stands until the step routine reports 1, then walks.
GAME_FUNC(0x804B6A4C, 0x74, floor_walker_state_turned) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (toggled(f, o)) return;
    GameObject::velocity.set(rdram, o, 0, 0.0f);
    if (f.call<floor_walker_run_step>(o) == 1) enter(f, o, kWalking, facing_of(f, o));
    approach(f, o, 0);
    approach(f, o, 1);
}

// floor_walker_set_orientation: the orientation from bits 4-5 of the whole local x: the state word, the
// selector offset from the kind's base and the two collision codes.
GAME_FUNC(0x804B6AC0, 0x138, floor_walker_set_orientation) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    struct Orientation {
        int32_t state;
        uint32_t selector;
        uint16_t code_a, code_b;
    };
    static constexpr Orientation kOrientations[4] = {
        {1, 0, 0x2422, 0x2444}, {2, 512, 0x2242, 0x2244}, {0, 1024, 0x4222, 0x2244}, {3, 1536, 0x2224, 0x4244}};
    const auto bits = static_cast<uint32_t>(static_cast<int32_t>(GameObject::local_pos.get(rdram, o, 0)) >> 4) & 3u;
    const Orientation& r = kOrientations[bits];
    f.set(o, GameObject::variant, r.state);
    if (r.selector != 0)
        f.call<object_palette_select>(
            o, f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::image_data) + r.selector);
    const uint32_t header = header_of(f, o);
    f.set(header, ProbeHeader::edge_a, static_cast<int16_t>(r.code_a));
    f.set(header, ProbeHeader::edge_b, static_cast<int16_t>(r.code_b));
}

// Common init: orientation, mirror table, full and shown, the default
// motion and the work record.
GAME_FUNC(0x804B6BF8, 0x84, floor_walker_init_common) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<floor_walker_set_orientation>(o);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kMirrorTable);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::sound_column, int16_t{10});
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
    if (f.get(o, GameObject::work) == 0)
        f.set(o, GameObject::work, U32(f.call<object_work_alloc>(o, WalkerWork::kSize)));
}

// floor_walker_init: init of the free walker: sub-state 0; one made without a keep word stays
// out of the lists until it first stands.
GAME_FUNC(0x804B6C7C, 0x68, floor_walker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<floor_walker_init_common>(o);
    enter(f, o, kPick, 0);
    if (f.get(o, GameObject::kind_timer) == 0) {
        f.call<object_leave_contact_lists>(o);
        const uint32_t w = f.get(o, GameObject::work);
        f.set(w, WalkerWork::flags, static_cast<uint16_t>(f.get(w, WalkerWork::flags) | WalkerWork::kOutOfLists));
    }
    f.call<above_child_create>(o);
}

// floor_walker_enter_carrier: (walker, carrier code): the carrier made at the walker's place with a free
// instance number, the walker moved out of the lists into it as its child,
// the carrier taking the walker's orientation; r2 = 1 made, 0 not.
GAME_FUNC(0x804B6CE4, 0x10C, floor_walker_enter_carrier) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), code = f.arg_u32(1) & 0xFFFF;
    const uint32_t n = U32(f.call<kind_free_instance_number>(code)) & 0xFFFF;
    if (n == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t pos = GameObject::local_pos.at(o);
    const uint32_t carrier = U32(f.call<object_create>(code << 16 | 0x2000u, f.rd<uint32_t>(pos),
                                                       f.rd<uint32_t>(pos + 4), f.rd<uint32_t>(pos + 8)));
    if (carrier == 0) return f.ret(0);
    put_instance(f, carrier, n);
    f.set(carrier, GameObject::work, o);
    f.call<object_pending_add>(carrier);
    f.call<object_category_lists_register>(carrier);
    f.call<object_category_lists_unregister>(o);
    const uint32_t header = header_of(f, o);
    f.set(header, ProbeHeader::primary, 0u);
    f.call<object_current_leave>(o);
    f.call<object_child_attach>(carrier, o);
    f.set(o, GameObject::attach_mode, uint8_t{0});
    const uint32_t carrier_header = header_of(f, carrier);
    f.set(carrier_header, ProbeHeader::edge_a, f.get(header, ProbeHeader::edge_a));
    f.set(carrier_header, ProbeHeader::edge_b, f.get(header, ProbeHeader::edge_b));
    f.set(carrier, GameObject::variant, f.get(o, GameObject::variant));
    f.ret(1);
}

// floor_walker_carried_first_frame: first frame of 0x46DB-0x46E0: into a 0x4041 carrier.
GAME_FUNC(0x804B6DF0, 0x38, floor_walker_carried_first_frame) { first_frame(Frame(rdram, ctx), 0x4041, kCarried); }

// floor_walker_carried_init: init of 0x46DB-0x46E0.
GAME_FUNC(0x804B6E28, 0x48, floor_walker_carried_init) {
    init_carried(Frame(rdram, ctx), kCarried, game::address_of<floor_walker_carried_first_frame>());
}

// floor_walker_kind_4043_first_frame: first frame of 0x4043: into a 0x45AA carrier.
GAME_FUNC(0x804B6E70, 0x38, floor_walker_kind_4043_first_frame) { first_frame(Frame(rdram, ctx), 0x45AA, kCarriedToo); }

// floor_walker_kind_4043_init: init of 0x4043.
GAME_FUNC(0x804B6EA8, 0x48, floor_walker_kind_4043_init) {
    init_carried(Frame(rdram, ctx), kCarriedToo, game::address_of<floor_walker_kind_4043_first_frame>());
}

// floor_walker_kind_4044_first_frame: first frame of 0x4044: into a 0x45AB carrier.
GAME_FUNC(0x804B6EF0, 0x38, floor_walker_kind_4044_first_frame) { first_frame(Frame(rdram, ctx), 0x45AB, kCarriedToo); }

// floor_walker_kind_4044_init: init of 0x4044.
GAME_FUNC(0x804B6F28, 0x48, floor_walker_kind_4044_init) {
    init_carried(Frame(rdram, ctx), kCarriedToo, game::address_of<floor_walker_kind_4044_first_frame>());
}

// floor_walker_kind_4045_first_frame: first frame of 0x4045: into a 0x45AC carrier.
GAME_FUNC(0x804B6F70, 0x38, floor_walker_kind_4045_first_frame) { first_frame(Frame(rdram, ctx), 0x45AC, kCarriedToo); }

// floor_walker_kind_4045_init: init of 0x4045.
GAME_FUNC(0x804B6FA8, 0x48, floor_walker_kind_4045_init) {
    init_carried(Frame(rdram, ctx), kCarriedToo, game::address_of<floor_walker_kind_4045_first_frame>());
}

// Enter a state: the sub-state's routine, the facing's motion, its entry.
GAME_FUNC(0x804B6FF0, 0x58, floor_walker_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, static_cast<uint8_t>(f.arg_u32(1)));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kStateTable + 4u * sub));
    f.call<floor_walker_set_motion>(o, f.arg_u32(3));
    f.call<floor_walker_start_entry>(o);
}

// floor_walker_set_motion: (object, facing): the facing's motion descriptor of the sub-state, its x
// target and step scaled with the object.
GAME_FUNC(0x804B7048, 0x78, floor_walker_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(facing));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kMotionPairs, o) +
                                             game::MotionDescriptor::kSize * facing);
    const float scale = GameObject::local_scale.get(rdram, o, 0);
    f.set(o, GameObject::target_velocity[0], f.get(o, GameObject::target_velocity[0]) * scale);
    f.set(o, GameObject::velocity_step[0], f.get(o, GameObject::velocity_step[0]) * scale);
}

// floor_walker_start_entry: the sub-state's one step entry, started with its pose.
GAME_FUNC(0x804B70C0, 0x64, floor_walker_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::start_entry_and_pose(f, o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kStepEntries, o));
}

// floor_walker_service_make: service (position, keep word): a free walker from the pool at the
// position, falling from rest; r2 = it, or 0 when the pool is full.
GAME_FUNC(0x804B7124, 0x9C, floor_walker_service_make) {
    Frame f(rdram, ctx);
    const uint32_t pos = f.arg_u32(0), keep = f.arg_u32(1);
    const uint32_t o = U32(f.call<pool_object_create>(overlay_base() + Data::kPool, 0x403A2800u, f.rd<uint32_t>(pos),
                                                      f.rd<uint32_t>(pos + 4), f.rd<uint32_t>(pos + 8)));
    if (o != 0) {
        put_instance(f, o, U32(f.call<kind_free_instance_number>(uint32_t{Data::kWalkerKind})));
        f.call<object_pending_add>(o);
        f.call<probe_header_rebind>(o);
        f.set(o, GameObject::kind_timer, static_cast<int32_t>(keep));
        GameObject::velocity.set(rdram, o, 1, 0.0f);
    }
    f.ret(o);
}
