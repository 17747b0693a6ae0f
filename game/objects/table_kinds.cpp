// Five object kinds of the main section driven by the state tables: the
// spawned pick-up 0x4070, the pick-up tile's object 0x406F and the kinds
// 0x466B, 0x473C, 0x473D that appear and disappear with a switch word.
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

constexpr uint32_t kGlobals = GameGlobals::kAddress;
// The id of a new kind 0x4070 object before its instance number: class 8.
constexpr uint32_t kSpawnIdBase = 0x40702000;
constexpr uint32_t kCollectSound = 40;
constexpr float kFallStartSpeed = -4.0f;

void set_state_a(const Frame& f, uint32_t o, uint32_t mode, uint32_t sub) {
    f.call<table_kind_state_set_a>(o, mode, sub, 0);
}
void set_state_b(const Frame& f, uint32_t o, uint32_t mode, uint32_t sub) {
    f.call<table_kind_state_set_b>(o, mode, sub, 0);
}
void speed_y_toward_target(const Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
}
void step(const Frame& f, uint32_t o) { f.call<table_kind_state_step>(o); }
uint32_t probe_and_land(const Frame& f, uint32_t o) { return U32(f.call<table_kind_probe_landing>(o)); }
void effect(const Frame& f, uint32_t o) { f.call<table_kind_effect_request>(o); }
void release(const Frame& f, uint32_t o) { f.call<object_tree_release>(o); }
uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}
uint16_t kind_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::kind_code); }
float speed_y(const Frame& f, uint32_t o) { return f.get(o, GameObject::velocity[1]); }

// The stage's placement service for a kind code at a position.
void place(const Frame& f, uint32_t position) {
    f.call_addr(service_routine(f, ServiceRegistry::kPlaceSlot), static_cast<uint32_t>(KindCode::kPlace), position, 0);
}
void sound_panned(const Frame& f, uint32_t args) { f.call<sound_request_effect>(kCollectSound, args); }

// The switch word a switch kind watches (the globals' timed countdown or
// the word at +0xAA4), or none for any other kind.
bool watched_switch(const Frame& f, uint16_t kind, int32_t& value) {
    switch (kind) {
        case KindCode::kTimedSwitch:
            value = f.get(kGlobals, GameGlobals::timed_countdown);
            return true;
        case KindCode::kSwitchFalls:
        case KindCode::kSwitchStill:
            value = f.get(kGlobals, GameGlobals::boost_timer);
            return true;
        default:
            return false;
    }
}

// Common to the inits: motion routine, hiding flag, the kinds' display data.
void init_common(const Frame& f, uint32_t o, uint32_t motion, uint8_t hidden) {
    f.set(o, GameObject::motion_routine, motion);
    f.set(o, GameObject::hidden, hidden);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, BuiltInKindData::kGfxRecord);
}

}  // namespace
}  // namespace game::objects

// table_kinds_entry(address of the kind code): entry of the five kinds; kind
// 0x4070 also installs its spawner.
GAME_FUNC(0x8006E7C8, 0x28, table_kinds_entry) {
    Frame f(rdram, ctx);
    if (f.rd<uint16_t>(f.arg_u32(0)) == KindCode::kSpawned) {
        f.set(kGlobals, GameGlobals::burst_spawn_hook, function_address<spawned_pickup_spawn>);
    }
    f.ret(function_address<table_kinds_init>);
}

// table_kinds_init(object): the init of the object's kind.
GAME_FUNC(0x8006F178, 0x78, table_kinds_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (kind_of(f, o)) {
        case KindCode::kPickupTile:
            f.call<pickup_tile_object_init>(o);
            break;
        case KindCode::kSpawned:
            f.call<spawned_pickup_init>(o);
            break;
        case KindCode::kTimedSwitch:
        case KindCode::kSwitchFalls:
        case KindCode::kSwitchStill:
            f.call<switch_kind_init>(o);
            break;
        default:
            break;
    }
}

GAME_FUNC(0x8006E9EC, 0x74, spawned_pickup_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(f, o, function_address<object_motion_default>, 0);
    f.set(o, GameObject::kind_word, 0);
    set_state_a(f, o, 1, 2);
    f.call<table_kind_contact_install>(o);
    f.call<object_leave_contact_lists>(o);
    f.set(probe_header(f, o), ProbeHeader::want_list1, 0);
}

GAME_FUNC(0x8006EA60, 0x5C, switch_kind_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(f, o, 0, 1);
    f.set(o, GameObject::kind_word, 0);
    set_state_a(f, o, 1, 1);
    f.call<table_kind_contact_install>(o);
    f.call<object_category_lists_unregister>(o);
}

GAME_FUNC(0x8006F1F0, 0x60, pickup_tile_object_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(f, o, function_address<object_motion_default>, 0);
    set_state_b(f, o, 1, 1);
    f.set(o, GameObject::state_routine, function_address<pickup_tile_state_mark>);
    f.set(o, GameObject::kind_word, 0);
}

// spawned_pickup_spawn(position, speed): a new kind 0x4070 object, or 0.
GAME_FUNC(0x8006F0DC, 0x9C, spawned_pickup_spawn) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), speed = f.arg_u32(1);
    const uint32_t n = U32(f.call<kind_free_instance_number>(KindCode::kSpawned));
    if (n == ObjId::kNoInstance) return f.ret(0);
    const uint32_t o = U32(f.call<object_create>(kSpawnIdBase | n, f.rd<uint32_t>(position),
                                                 f.rd<uint32_t>(position + 4), f.rd<uint32_t>(position + 8)));
    if (o == 0) return f.ret(0);
    f.call<object_pending_add>(o);
    f.call<spawned_pickup_init>(o);
    for (uint32_t i = 0; i < GameObject::velocity.count; i++) {
        f.wr<uint32_t>(GameObject::velocity.at(o, i), f.rd<uint32_t>(speed + 4 * i));
    }
    f.ret(o);
}

// table_kinds_contact(object, other): the player, or a holder in its holding
// mode, knocks the object loose.
GAME_FUNC(0x8006EDF4, 0x80, table_kinds_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    switch (kind_of(f, other)) {
        case KindCode::kHolder:
            if (f.get(other, GameObject::mode) == BuiltInKindData::kHolderContactMode) set_state_a(f, o, 1, 6);
            break;
        case KindCode::kPlayer:
            set_state_a(f, o, 1, 6);
            f.call<table_kind_carrier_drop>(o);
            break;
        default:
            break;
    }
}

GAME_FUNC(0x8006EF34, 0x38, table_kinds_state_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    speed_y_toward_target(f, o);
    step(f, o);
    probe_and_land(f, o);
}

// table_kinds_state_land(object): falls until it lands, then joins the lists its
// probe header asks for.
GAME_FUNC(0x8006EE74, 0xC0, table_kinds_state_land) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    speed_y_toward_target(f, o);
    step(f, o);
    if (probe_and_land(f, o) != 1) return;
    const uint32_t header = probe_header(f, o);
    f.set(header, ProbeHeader::want_list1, 1);
    if (f.get(f.get(o, GameObject::probe_set), ObjProbeSet::carrier) != 0) {
        if (f.get(header, ProbeHeader::want_list0) != 0) f.call<object_join_seekers>(o);
        f.call<object_join_targets>(o);
    } else {
        f.call<object_join_contact_lists>(o);
    }
    set_state_a(f, o, 1, 3);
}

GAME_FUNC(0x8006ECF8, 0x50, table_kinds_state_drop_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step(f, o);
    f.set(o, GameObject::motion_routine, function_address<object_motion_default>);
    set_state_a(f, o, 1, 6);
    f.set(o, GameObject::velocity[1], kFallStartSpeed);
}

// table_kinds_state_collect(object): rises until the collect speed, then is collected.
GAME_FUNC(0x8006ED48, 0xAC, table_kinds_state_collect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    speed_y_toward_target(f, o);
    step(f, o);
    if (!(speed_y(f, o) > f.get(BuiltInKindData::collect_speed))) return;
    place(f, GameObject::world_pos.at(o));
    release(f, o);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    sound_panned(f, args);
    const auto collected = GameGlobals::tallies[GameGlobals::kTallyPickups];
    f.set(kGlobals, collected, f.get(kGlobals, collected) + 1);
}

// switch_kind_show(object): shows a hidden switch kind.
GAME_FUNC(0x8006EC10, 0x4C, switch_kind_show) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, function_address<object_motion_default>);
    f.set(o, GameObject::hidden, 0);
    f.call<object_category_lists_register>(o);
    effect(f, o);
    set_state_a(f, o, 1, 4);
}

// switch_kind_state_wait(object): a hidden switch kind waits for its switch word.
GAME_FUNC(0x8006EC5C, 0x9C, switch_kind_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = kind_of(f, o);
    int32_t value = 0;
    if (!watched_switch(f, kind, value) || value == 0) return;
    f.call<switch_kind_show>(o);
    if (kind == KindCode::kSwitchStill) f.set(o, GameObject::motion_routine, 0);
}

// switch_kind_state_shown(object): a shown switch kind hides again (0x466B) or goes
// (0x473C, 0x473D) when its switch word returns to 0.
GAME_FUNC(0x8006EF6C, 0x104, switch_kind_state_shown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step(f, o);
    const uint16_t kind = kind_of(f, o);
    switch (kind) {
        case KindCode::kTimedSwitch:
            probe_and_land(f, o);
            speed_y_toward_target(f, o);
            if (f.get(kGlobals, GameGlobals::timed_countdown) != 0) return;
            f.set(o, GameObject::hidden, 1);
            f.call<object_category_lists_unregister>(o);
            effect(f, o);
            f.set(o, GameObject::motion_routine, 0);
            set_state_a(f, o, 1, 1);
            break;
        case KindCode::kSwitchFalls:
            probe_and_land(f, o);
            speed_y_toward_target(f, o);
            [[fallthrough]];
        case KindCode::kSwitchStill:
            if (f.get(kGlobals, GameGlobals::boost_timer) != 0) return;
            effect(f, o);
            release(f, o);
            break;
        default:
            break;
    }
}

// pickup_tile_state_mark(object): marks the map tile under it with its number, then
// takes the table's routine for state (1, 1).
GAME_FUNC(0x8006F36C, 0x50, pickup_tile_state_mark) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::kind_word) != 0) {
        set_state_b(f, o, 1, 1);
        return;
    }
    const uint32_t written = U32(f.call<tile_map_pickup_mark>(0, o, 1));
    f.set(o, GameObject::kind_word, static_cast<int32_t>(written));
}

GAME_FUNC(0x8006F324, 0x28, pickup_tile_object_collect) {
    Frame f(rdram, ctx);
    set_state_b(f, f.arg_u32(0), 1, 3);
}
GAME_FUNC(0x8006F34C, 0x20, pickup_tile_state_step) {
    Frame f(rdram, ctx);
    step(f, f.arg_u32(0));
}

GAME_FUNC(0x8006F3BC, 0x4C, pickup_tile_state_fall_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    step(f, o);
    f.set(o, GameObject::motion_routine, function_address<object_motion_default>);
    f.set(o, GameObject::velocity[1], kFallStartSpeed);
    set_state_b(f, o, 1, 3);
}

// pickup_tile_state_rise(object): sounds every frame while it rises; placed and
// released at the fall speed.
GAME_FUNC(0x8006F408, 0x94, pickup_tile_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t args = U32(f.call<sound_args_pan_x>(f.get(o, GameObject::screen_x)));
    sound_panned(f, args);
    speed_y_toward_target(f, o);
    step(f, o);
    if (!(speed_y(f, o) > f.get(BuiltInKindData::fall_speed))) return;
    place(f, GameObject::local_pos.at(o));
    release(f, o);
}
