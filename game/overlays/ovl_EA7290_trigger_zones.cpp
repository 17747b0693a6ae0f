// The trigger zones: still, unseen objects that only answer the player's
// touch, by asking the scenery layer (the object in the first slot of the
// current list, known by its work's marker) for one of its two requests:
// always the same one, or one by the side of the zone he touched.
#define GAME_SECTION_ROM 0xEA7290u
#define GAME_SECTION_RAM 0x807AF5F0u
#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/trigger_zones.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = TriggerZoneOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

// The request to the scenery layer, for a touch by the player only; a
// first slot that is empty (or vacated) or holds another object is left
// alone.
void request(const Frame& f, uint32_t toucher, int32_t code) {
    if (f.get(toucher, GameObject::kind_code) != D::kPlayerKind) return;
    const uint32_t list = f.get(ObjListSet::kAddress, ObjListSet::current);
    const uint32_t first = f.rd<uint32_t>(f.get(list, ObjList::slots));
    if (first == ObjList::kEmpty || first == ObjList::kVacated) return;
    const uint32_t w = work_of(f, first);
    if (w == 0 || f.get(w, SceneryLayer::marker) != SceneryLayer::kWorkMarker) return;
    f.set(w, SceneryLayer::state, code);
}

// A sided zone's request: `below` for a touch past the margin on the low
// side, `above` past it on the high side, none between.
void sided_request(const Frame& f, int32_t below, int32_t above) {
    const uint32_t toucher = f.arg_u32(1);
    const float along = f.rd<float>(f.arg_u32(2));
    if (along < -D::kSideMargin) request(f, toucher, below);
    if (along > D::kSideMargin) request(f, toucher, above);
}

void set_contact(const Frame& f, uint32_t routine) {
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine, routine);
}

// What every zone's init sets: unseen, no fill, no motion.
void init_zone(const Frame& f, uint32_t o) {
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
}

void finish_zone(const Frame& f, uint32_t o) {
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// The state written in place, without the table.
void set_idle(const Frame& f, uint32_t o) {
    f.set(o, GameObject::mode, uint8_t{1});
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, address_of<trigger_zone_idle>());
}

}  // namespace

// Entry: the init of each kind; any other code gets the first kind's.
GAME_FUNC(0x807AF5F0, 0x6C, trigger_zone_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case D::kSecondKind:
            return f.ret(address_of<trigger_zone_second_init>());
        case D::kLeftFirstKind:
            return f.ret(address_of<trigger_zone_left_first_init>());
        case D::kRightFirstKind:
            return f.ret(address_of<trigger_zone_right_first_init>());
        default:
            return f.ret(address_of<trigger_zone_first_init>());
    }
}

// Contact (zone, toucher): the first request.
GAME_FUNC(0x807AF65C, 0x5C, trigger_zone_first_contact) {
    Frame f(rdram, ctx);
    request(f, f.arg_u32(1), D::kFirstRequest);
}

// Contact (zone, toucher): the second request.
GAME_FUNC(0x807AF6B8, 0x5C, trigger_zone_second_contact) {
    Frame f(rdram, ctx);
    request(f, f.arg_u32(1), D::kSecondRequest);
}

// Contact (zone, toucher, offset along the zone): the first request on the
// low side, the second on the high side.
GAME_FUNC(0x807AF714, 0xC4, trigger_zone_left_first_contact) {
    Frame f(rdram, ctx);
    sided_request(f, D::kFirstRequest, D::kSecondRequest);
}

// Contact (zone, toucher, offset along the zone): the second request on the
// low side, the first on the high side.
GAME_FUNC(0x807AF7D8, 0xC4, trigger_zone_right_first_contact) {
    Frame f(rdram, ctx);
    sided_request(f, D::kSecondRequest, D::kFirstRequest);
}

// The zones' one state: nothing; only touches act.
GAME_FUNC(0x807AF89C, 0x8, trigger_zone_idle) {}

GAME_FUNC(0x807AF8A4, 0x18, trigger_zone_first_set_contact) {
    Frame f(rdram, ctx);
    set_contact(f, address_of<trigger_zone_first_contact>());
}

GAME_FUNC(0x807AF8BC, 0x18, trigger_zone_second_set_contact) {
    Frame f(rdram, ctx);
    set_contact(f, address_of<trigger_zone_second_contact>());
}

GAME_FUNC(0x807AF8D4, 0x18, trigger_zone_left_first_set_contact) {
    Frame f(rdram, ctx);
    set_contact(f, address_of<trigger_zone_left_first_contact>());
}

GAME_FUNC(0x807AF8EC, 0x18, trigger_zone_right_first_set_contact) {
    Frame f(rdram, ctx);
    set_contact(f, address_of<trigger_zone_right_first_contact>());
}

// Init of the first-request zone: state (1, 0) from the table.
GAME_FUNC(0x807AF904, 0x50, trigger_zone_first_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_zone(f, o);
    f.call<trigger_zone_set_state>(o, 1u, 0u);
    finish_zone(f, o);
    f.call<trigger_zone_first_set_contact>(o);
}

// Init of the second-request zone: state (1, 1) from the table.
GAME_FUNC(0x807AF954, 0x50, trigger_zone_second_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_zone(f, o);
    f.call<trigger_zone_set_state>(o, 1u, 1u);
    finish_zone(f, o);
    f.call<trigger_zone_second_set_contact>(o);
}

// Init of the sided zone whose low side asks first.
GAME_FUNC(0x807AF9A4, 0x4C, trigger_zone_left_first_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_zone(f, o);
    set_idle(f, o);
    finish_zone(f, o);
    f.call<trigger_zone_left_first_set_contact>(o);
}

// Init of the sided zone whose high side asks first.
GAME_FUNC(0x807AF9F0, 0x4C, trigger_zone_right_first_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_zone(f, o);
    set_idle(f, o);
    finish_zone(f, o);
    f.call<trigger_zone_right_first_set_contact>(o);
}

// (zone, state, sub-state): two table words per state.
GAME_FUNC(0x807AFA3C, 0x44, trigger_zone_set_state) {
    Frame f(rdram, ctx);
    kinds::set_paired_table_state(f, overlay_base() + D::kStateTable);
}
