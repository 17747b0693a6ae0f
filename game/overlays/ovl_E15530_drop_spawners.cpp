// Spawners that, once the player has passed them, drop creatures of other
// overlays' kinds into the view every 255 frames, until the player passes
// their line's stop marker. Each line keeps its creatures in a pool of four
// in the zero-filled area behind the overlay.
#define GAME_SECTION_ROM 0xE15530u
#define GAME_SECTION_RAM 0x807071A0u
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/drop_spawners.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using Data = game::DropSpawnersOverlay;
using Work = game::DropSpawnerWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// The line of a spawner or marker kind: 0 for the first pair, 1 for the
// second.
uint32_t line_of(uint16_t kind) { return kind == Data::kSecondSpawner || kind == Data::kSecondMarker ? 1 : 0; }

uint32_t stop_flag(uint32_t line) { return overlay_base() + Data::kStops + 4 * line; }

uint32_t pool_of(uint32_t line) { return overlay_base() + Data::kPools + Data::kPoolStride * line; }

void publish_stops(const game::Frame& f) {
    f.set(GameGlobals::kAddress, GameGlobals::spawn_stops, overlay_base() + Data::kStops);
}

void set_state(const game::Frame& f, uint32_t o, uint8_t sub) {
    f.call<drop_spawner_set_state>(o, uint32_t{Data::kMode}, uint32_t{sub});
}

uint32_t random_bits(const game::Frame& f) { return U32(f.call<random_next>()) & 7; }

}  // namespace

// Entry: the line's pool once per load of the overlay, the stop record
// published and both lines running again; r2 = the one init.
GAME_FUNC(0x807071A0, 0xC4, drop_spawner_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Data::kFirstSpawner || kind == Data::kSecondSpawner) {
        const uint32_t line = line_of(kind), made = overlay_base() + Data::kPoolMade + 4 * line;
        if (f.rd<uint32_t>(made) == 0) {
            f.call<pool_init>(pool_of(line), overlay_base() + Data::kStorage + Data::kStorageStride * line,
                              Data::kPoolRecords);
            f.wr<uint32_t>(made, 1u);
        }
    }
    publish_stops(f);
    f.wr<uint32_t>(stop_flag(0), 0u);
    f.wr<uint32_t>(stop_flag(1), 0u);
    f.ret(game::address_of<drop_spawner_init>());
}

// (spawner, dropped object, its kind): just beyond the edge of the view the
// player is not on, at a random distance; the fourth kind falls from the
// view's centre height, the others a random step about it.
GAME_FUNC(0x80707264, 0x124, drop_spawner_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    const auto kind = static_cast<uint16_t>(f.arg_u32(2));
    const uint32_t p = game::player(f);
    if (p == 0) return;
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    const float cx = f.get(camera, CameraRecord::centre[0]), cy = f.get(camera, CameraRecord::centre[1]);
    const int32_t facing = f.get(p, GameObject::world_pos[0]) < cx ? 0 : 1;
    f.set(o, GameObject::pose, facing);
    const auto distance = static_cast<float>(5 * random_bits(f) + 5);
    f.set(o, GameObject::local_pos[0], facing == 0 ? cx + (distance + Data::kEdge) : cx - Data::kEdge - distance);
    const float spread = kind == Data::kEveryFourthDrop ? 0.0f : Data::kSpread;
    const auto steps = static_cast<float>(2 - static_cast<int32_t>(random_bits(f)));
    f.set(o, GameObject::local_pos[1], cy + steps * spread);
}

// (spawner, kind): one creature at the spawner, every fourth of the other
// kind, in the pool of its kind's line, listed and in the contact lists.
// No instance number for the kind: no drop, the count kept. A full pool,
// or no instance number left for the fourth kind, makes none after the
// count has moved on.
GAME_FUNC(0x80707388, 0x124, drop_spawner_drop) {
    Frame f(rdram, ctx);
    const uint32_t spawner = f.arg_u32(0);
    auto kind = static_cast<uint16_t>(f.arg_u32(1));
    if (static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind})) == game::ObjId::kNoInstance) return;
    const uint32_t w = game::work_of(f, spawner);
    uint32_t drops = f.get(w, Work::drops) + 1;
    if (drops == Data::kDropsPerCycle) {
        drops = 0;
        kind = Data::kEveryFourthDrop;
    }
    f.set(w, Work::drops, drops);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (instance == game::ObjId::kNoInstance) return;
    const uint32_t pool = pool_of(kind == Data::kFirstDrop || kind == Data::kFirstPoolOtherKind ? 0 : 1);
    const uint32_t id = uint32_t{kind} << 16 | Data::kIdClass | instance;
    const uint32_t at = GameObject::local_pos.at(spawner);
    const auto o =
        U32(f.call<pool_object_create>(pool, id, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o == 0) return;
    f.call<probe_header_rebind>(o);
    f.call<object_pending_add>(o);
    f.set(f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header), game::ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(o);
    f.call<drop_spawner_place>(spawner, o, uint32_t{kind});
}

// Waiting for the player to pass: a spawner starts dropping unless its line
// was stopped; a marker stops its line.
GAME_FUNC(0x807074AC, 0x178, drop_spawner_state_waiting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    publish_stops(f);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    if (!(f.get(o, GameObject::world_pos[0]) < f.get(p, GameObject::world_pos[0]))) return;
    const uint16_t kind = f.get(o, GameObject::kind_code);
    const uint32_t flag = stop_flag(line_of(kind));
    if (kind == Data::kFirstSpawner || kind == Data::kSecondSpawner) {
        if (f.rd<uint32_t>(flag) == 0) set_state(f, o, Data::kDropping);
    } else if (kind == Data::kFirstMarker || kind == Data::kSecondMarker) {
        if (f.rd<uint32_t>(flag) == 0) f.wr<uint32_t>(flag, 1u);
        set_state(f, o, Data::kIdle);
    }
}

// Dropping, on every 255th frame of the frame counter, until the line is
// stopped.
GAME_FUNC(0x80707624, 0xD8, drop_spawner_state_dropping) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    publish_stops(f);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind != Data::kFirstSpawner && kind != Data::kSecondSpawner) return;
    const uint32_t line = line_of(kind);
    if (f.rd<uint32_t>(stop_flag(line)) != 0) return set_state(f, o, Data::kIdle);
    if (f.get(GameGlobals::kAddress, GameGlobals::frame_counter) % Data::kDropPeriod == 0)
        f.call<drop_spawner_drop>(o, uint32_t{line == 0 ? Data::kFirstDrop : Data::kSecondDrop});
}

// Idle.
GAME_FUNC(0x807076FC, 0x8, drop_spawner_state_idle) {}

// Init: hidden, its work record (none: destroyed), waiting.
GAME_FUNC(0x80707704, 0x84, drop_spawner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(w, Work::drops, 0u);
    set_state(f, o, Data::kWaiting);
}

// (object, mode, sub-state): both bytes and the state table's routine.
GAME_FUNC(0x80707788, 0x48, drop_spawner_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
}
