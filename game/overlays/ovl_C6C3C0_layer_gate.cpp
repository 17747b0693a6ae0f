// The layer gates: as the player passes one, it rewrites the two map tiles
// of its opening and puts the player on the collision layer of the way the
// gate stands, opened or closed by the stick at its edges; objects that walk
// into it are turned back. Two of the four gates carry a side platform that
// lifts with the player's speed and leaves the collision lists while the
// player passes behind it.
#define GAME_SECTION_ROM 0xC6C3C0u
#define GAME_SECTION_RAM 0x80525510u

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/layer_gate.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using namespace game;
using L = LayerGateOverlay;

GAME_OVERLAY_SECTION(LayerGateOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t header(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
uint32_t variant(const Frame& f, uint32_t gate) { return U32(f.get(work_of(f, gate), LayerGateWork::variant)); }
float variant_f32(const Frame& f, uint32_t table, uint32_t n) { return overlay_f32(f, table + 4 * n); }

int16_t stick_y(const Frame& f) { return f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y); }

void set_player_layer(const Frame& f, uint32_t player, uint8_t layer) {
    f.set(f.get(player, GameObject::probe_set), ObjProbeSet::layer, layer);
}

// The variant and the code its set-up hands on, by kind.
struct GateKind {
    uint16_t kind;
    int32_t variant;
    uint32_t code;
};
constexpr GateKind kGateKinds[] = {{0x41E7, 2, 0x4735}, {0x41E8, 0, 0x4736}, {0x41E9, 3, 0x4737}, {0x41EA, 1, 0x4738}};

// Calls the routine a GameGlobals hook word holds; a hook nothing has filled
// (0) is skipped, as calling its word would end the program.
template <class... Args>
void call_hook(const Frame& f, Field<uint32_t> hook, Args... args) {
    const uint32_t routine = f.get(GameGlobals::kAddress, hook);
    if (routine != 0) f.call_addr(routine, args...);
}

// The platform's latch: set while something stood on it, in the word the
// kinds that draw frames use for their frame.
int16_t latch(const Frame& f, uint32_t o) { return static_cast<int16_t>(f.get(o, GameObject::frame_id)); }
void set_latch(const Frame& f, uint32_t o, int16_t v) { f.set(o, GameObject::frame_id, static_cast<uint16_t>(v)); }

}  // namespace

// Entry: the gates' init; for the platform its spawner in its hook and its
// init; 0 for other kinds.
GAME_FUNC(0x80525510, 0x64, layer_gate_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind >= L::kFirstGateKind && kind <= L::kLastGateKind) return f.ret(address_of<layer_gate_init>());
    if (kind != L::kPlatformKind) return f.ret(0);
    f.set(GameGlobals::kAddress, GameGlobals::platform_spawn_hook, address_of<layer_gate_platform_spawn>());
    f.ret(address_of<layer_gate_platform_init>());
}

// Contact: (gate, object, contact value): an object on the ground of the
// plain classes walking into the gate turns back; the player and attackers
// pass.
GAME_FUNC(0x80525574, 0xBC, layer_gate_contact) {
    Frame f(rdram, ctx);
    const uint32_t other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) == ObjId::kPlayerKind) return;
    if (f.get(other, GameObject::mode) == L::kModeAttacker) return;
    if ((f.get(f.get(other, GameObject::probe_set), ObjProbeSet::contact) & L::kGroundContacts) == 0) return;
    const uint32_t cls = (f.get(other, GameObject::id_low) >> ObjId::kClassShift) & 0xF;
    if (cls != 0 && cls != 9 && cls != 10 && cls != 11) return;
    const float vx = f.get(other, GameObject::velocity[0]);
    if (!(f.rd<float>(f.arg_u32(2)) * vx > 0.0f)) return;
    f.set(other, GameObject::velocity[0], -vx);
    f.set(other, GameObject::target_velocity[0], -f.get(other, GameObject::target_velocity[0]));
    const auto facing = static_cast<uint32_t>(f.get(other, GameObject::pose));
    f.set(other, GameObject::pose, f.rd<int32_t>(data(L::kTurnedFacing) + 4 * facing));
}

// Exit: (gate, player): the player back on every layer; an open gate closes
// (the far gates stay open while the stick is held down), a closed one opens
// with the stick up.
GAME_FUNC(0x80525630, 0x68, layer_gate_exit) {
    Frame f(rdram, ctx);
    const uint32_t gate = f.arg_u32(0), w = work_of(f, gate);
    f.set(w, LayerGateWork::exited, 1);
    set_player_layer(f, f.arg_u32(1), ObjProbeSet::kEveryLayer);
    if (f.get(w, LayerGateWork::open) != 0) {
        if (!(variant(f, gate) >= 2 && stick_y(f) < L::kStickHold)) f.set(w, LayerGateWork::open, 0);
    } else if (stick_y(f) < L::kStickUp) {
        f.set(w, LayerGateWork::open, 1);
    }
}

// Zone latch: the near gates open with the stick up.
GAME_FUNC(0x80525698, 0x44, layer_gate_zone_latch) {
    Frame f(rdram, ctx);
    const uint32_t gate = f.arg_u32(0), w = work_of(f, gate);
    if (variant(f, gate) <= 1 && f.get(w, LayerGateWork::open) == 0 && stick_y(f) < L::kStickUp)
        f.set(w, LayerGateWork::open, 1);
}

// Zone tiles: (gate, player, gate's world position): the player's layer and
// the two tiles of the way the gate stands.
GAME_FUNC(0x805256DC, 0xA8, layer_gate_zone_tiles) {
    Frame f(rdram, ctx);
    const uint32_t gate = f.arg_u32(0), at = f.arg_u32(2);
    const uint32_t open = f.get(work_of(f, gate), LayerGateWork::open) == 1 ? 1u : 0u, n = variant(f, gate);
    set_player_layer(f, f.arg_u32(1), f.rd<uint8_t>(data(L::kLayers) + open));
    const uint32_t tiles = data(L::kTiles) + 8 * n + 4 * open;
    const float x = f.get(at, WorldPosition::x), y = f.get(at, WorldPosition::y);
    f.call<tile_map_write_point>(x, y, uint32_t{f.rd<uint16_t>(tiles)});
    f.call<tile_map_write_point>(x + variant_f32(f, L::kSecondTileX, n), y, uint32_t{f.rd<uint16_t>(tiles + 2)});
}

// Layer follow: (gate, player): the gate opens or closes with the layer the
// player is on.
GAME_FUNC(0x80525784, 0x38, layer_gate_follow_layer) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint8_t layer = f.get(f.get(f.arg_u32(1), GameObject::probe_set), ObjProbeSet::layer);
    if (layer == L::kFollowOpen) f.set(w, LayerGateWork::open, 1);
    if (layer == L::kFollowClose) f.set(w, LayerGateWork::open, 0);
}

// State: by the player's distance from the gate, the zone's routines inside
// it and the exit or the layer follow beyond its edges, which lie on the
// sides the variant gives.
GAME_FUNC(0x805257BC, 0x1D0, layer_gate_state) {
    Frame f(rdram, ctx);
    const uint32_t gate = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return;
    ZadoveStackFrame locals(f.ctx, 2 * WorldPosition::kSize);
    const uint32_t pp = locals.addr(0), gp = locals.addr(WorldPosition::kSize);
    f.call<object_world_position>(pp, p);
    f.call<object_world_position>(gp, gate);
    const uint32_t w = work_of(f, gate), n = variant(f, gate);
    f.set(w, LayerGateWork::exited, 0);
    const float dx = f.get(pp, WorldPosition::x) - f.get(gp, WorldPosition::x);
    const float z1 = variant_f32(f, L::kZone1, n), z2 = variant_f32(f, L::kZone2, n);
    const float z3 = variant_f32(f, L::kZone3, n), z4 = variant_f32(f, L::kZone4, n);
    const bool odd = (n & 1) != 0;
    if (z1 <= dx && dx <= z2) {
        f.call<layer_gate_zone_latch>(gate);
        f.call<layer_gate_zone_tiles>(gate, p, gp);
    } else if (dx > z2) {
        if (odd && dx <= z4)
            f.call<layer_gate_exit>(gate, p);
        else if (odd && n >= 2)
            f.set(w, LayerGateWork::open, 1);
        else if (!odd && dx <= z3)
            f.call<layer_gate_follow_layer>(gate, p);
    } else {
        if (odd && dx >= z3)
            f.call<layer_gate_follow_layer>(gate, p);
        else if (!odd && dx >= z4)
            f.call<layer_gate_exit>(gate, p);
        else if (!odd && n >= 2)
            f.set(w, LayerGateWork::open, 1);
    }
}

// layer_gate_work_alloc: (gate, variant): the work record, closed; without
// one the gate is destroyed, r2 = 0.
GAME_FUNC(0x8052598C, 0x58, layer_gate_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t gate = f.arg_u32(0);
    const int32_t n = f.arg_s32(1);
    const uint32_t w = U32(f.call<object_work_alloc>(gate, L::kWorkSize));
    if (w == 0) {
        f.set(gate, GameObject::work, 0u);
        f.call<object_destroy>(gate);
        return f.ret(0);
    }
    f.set(gate, GameObject::work, w);
    f.set(w, LayerGateWork::variant, n);
    f.set(w, LayerGateWork::open, 0);
    f.ret(w);
}

// layer_gate_set_contacts: the contact routine into the probe header.
GAME_FUNC(0x805259E4, 0x18, layer_gate_set_contacts) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine_a, address_of<layer_gate_contact>());
}

// Init: the gate's state, its work, the platform of the near gates, its
// contact and box word, and the stage's hook told of it.
GAME_FUNC(0x805259FC, 0x150, layer_gate_init) {
    Frame f(rdram, ctx);
    const uint32_t gate = f.arg_u32(0);
    f.set(gate, GameObject::mode, L::kMode);
    f.set(gate, GameObject::sub_state, uint8_t{0});
    f.set(gate, GameObject::state_routine, address_of<layer_gate_state>());
    const uint16_t kind = f.get(gate, GameObject::kind_code);
    int32_t n = 0;
    uint32_t code = 0;
    for (const GateKind& k : kGateKinds) {
        if (k.kind == kind) n = k.variant, code = k.code;
    }
    if (f.call<layer_gate_work_alloc>(gate, n) == 0) return;
    // The platform's overlay may not be loaded: then there is no spawner.
    if (n == 0 || n == 1) call_hook(f, GameGlobals::platform_spawn_hook, gate, static_cast<uint32_t>(n));
    f.call<layer_gate_set_contacts>(gate);
    f.set(header(f, gate), ProbeHeader::box_centre_word, uint32_t{f.rd<uint16_t>(data(L::kBoxWords) + 2 * n)});
    call_hook(f, GameGlobals::gate_hook, gate, code);
}

// Platform state: its riders placed on it; it lifts with the player's speed
// while something stands on it; once left it joins the collision lists
// again when its gate's exit ran, and leaves them while the player passes
// behind it.
GAME_FUNC(0x80525B4C, 0x110, layer_gate_platform_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carrier_riders_place_on_surface>(o, zadove_float_to_bits(L::kRiderLift));
    f.set(o, GameObject::velocity[1], 0.0f);
    const uint32_t h = header(f, o);
    const uint32_t p = player(f);
    if (f.get(o, GameObject::child_count) != 0) {
        set_latch(f, o, 1);
        if (p == 0) return;
        const uint32_t side = f.get(o, GameObject::sub_state);
        const float k = overlay_f32(f, L::kPlatformDrag + 4 * side) * f.get(p, GameObject::velocity[0]);
        if (k > 0.0f) f.set(o, GameObject::velocity[1], k);
    } else if (latch(f, o) != 0) {
        if (f.get(work_of(f, f.get(o, GameObject::parent)), LayerGateWork::exited) != 0) {
            f.set(o, GameObject::local_pos[1], 0.0f);
            f.set(h, ProbeHeader::want_list2, uint8_t{1});
            f.call<object_category_lists_register>(o);
            set_latch(f, o, 0);
        } else if (f.get(h, ProbeHeader::want_list2) != 0) {
            f.call<object_category_lists_unregister>(o);
            f.set(h, ProbeHeader::want_list2, uint8_t{0});
        }
    } else if (p != 0 && f.get(f.get(p, GameObject::probe_set), ObjProbeSet::layer) == ObjProbeSet::kFirstLayer &&
               f.get(work_of(f, p), ObjWork::camera_flag) != 0) {
        set_latch(f, o, 1);
        f.call<object_category_lists_unregister>(o);
        f.set(h, ProbeHeader::want_list2, uint8_t{0});
    }
}

// Platform init: its state, the collision lists and the default motion.
GAME_FUNC(0x80525C98, 0x54, layer_gate_platform_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::mode, L::kMode);
    f.set(o, GameObject::state_routine, address_of<layer_gate_platform_state>());
    f.call<object_category_lists_register>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
}

// Platform spawner: (gate, side): the platform on the gate at the side's
// offset. With every instance number taken none is made.
GAME_FUNC(0x80525CEC, 0x94, layer_gate_platform_spawn) {
    Frame f(rdram, ctx);
    const uint32_t gate = f.arg_u32(0), side = f.arg_u32(1);
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{L::kPlatformKind}));
    if (n == ObjId::kNoInstance) return;
    const uint32_t o = U32(f.call<object_create>(uint32_t{L::kPlatformKind} << 16 | L::kPlatformIdLow | n, 0u, 0u, 0u));
    if (o == 0) return;
    f.call<object_child_attach>(gate, o);
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(side));
    f.set(o, GameObject::local_pos[0], overlay_f32(f, L::kPlatformX + 4 * side));
    f.set(o, GameObject::local_pos[1], 0.0f);
    f.set(o, GameObject::local_pos[2], 0.0f);
}
