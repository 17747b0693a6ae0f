// Waves of flyers sent across the screen. Hidden generators placed in the
// stage watch the player cross their line and start or stop an emitter of
// their kind (one of a kind at a time); an emitter stays centred on the view
// and launches a flyer at its period from outside the screen, on the side
// away from the player. The flyers: one that bobs across with a looping
// sound, one that swings up and down about its start height and is carried
// off when a thrown object hits it, and a swooper that waits for the player
// and swings along an arc, dropping the rider it carries. Two more emitters
// launch the flyers other overlays offer through their services.
#define GAME_SECTION_ROM 0xD03180u
#define GAME_SECTION_RAM 0x805D1A30u

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/flying_wave.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = FlyingWaveOverlay;
using W = FlyingWaveFlyerWork;
using G = FlyingWaveGeneratorWork;

GAME_OVERLAY_SECTION(FlyingWaveOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }

// The pool and, where the kind has one, its service, once per load.
void set_up_pool_once(const Frame& f, uint32_t ready, uint32_t pool, uint32_t storage, uint32_t elements, uint32_t slot,
                      uint32_t service) {
    if (f.rd<uint32_t>(data(ready)) != 0) return;
    f.call<pool_init>(data(pool), data(storage), elements);
    if (service != 0)
        f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry), slot, service);
    f.wr<uint32_t>(data(ready), 1u);
}

// A flyer of the kind from its pool at the three f32 of `position`, listed
// and with its probe header bound; 0 when no instance or element is free.
uint32_t spawn_flyer(const Frame& f, uint32_t pool, uint16_t kind, uint16_t id_low, uint32_t position) {
    const uint32_t o = kinds::make_pooled(f, data(pool), kind, id_low, position);
    if (o == 0) return 0;
    f.call<probe_header_rebind>(o);
    f.call<object_pending_add>(o);
    return o;
}

uint32_t probe_header_of(const Frame& f, uint32_t o) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    return set == 0 ? 0 : f.get(set, ObjProbeSet::header);
}

// Which side an emitter launches from: 1 while the player is on the left
// half of the screen, else 0; without a player, at random.
uint32_t launch_side(const Frame& f, uint32_t player) {
    if (player != 0) return f.get(player, GameObject::screen_x) < 160 ? 1u : 0u;
    return U32(f.call<random_next>()) & 1;
}

// The emitter's period count; true on the frame it reaches the period
// (the count stands at the period then, for the caller to reset).
bool period_reached(const Frame& f, uint32_t o, int32_t period) {
    const int32_t count = f.get(o, GameObject::kind_word);
    if (count != period - 1) {
        f.set(o, GameObject::kind_word, count + 1);
        return false;
    }
    f.set(o, GameObject::kind_word, period);
    return true;
}

// A launched flyer's place: `dx` beside the emitter, up to 40 above or 35
// below it at random, at its depth.
void place_beside(const Frame& f, uint32_t flyer, uint32_t emitter, float dx) {
    const int32_t r = f.call<random_next>();
    f.set(flyer, GameObject::local_pos[0], f.get(emitter, GameObject::local_pos[0]) + dx);
    f.set(flyer, GameObject::local_pos[1],
          f.get(emitter, GameObject::local_pos[1]) + static_cast<float>(5 * (r & 15) - D::kEmitterY));
    f.set(flyer, GameObject::local_pos[2], f.get(emitter, GameObject::local_pos[2]));
}

// An emitter of a pooled flyer of ours: launched at the emitter's place,
// moved beside it away from the player and set up there again (its start
// height is where it was put), its descriptor by the side.
template <auto Spawn, auto SetUp>
void emit_pooled_flyer(const Frame& f, uint32_t o, uint32_t side) {
    const uint32_t flyer = U32(f.call<Spawn>(GameObject::world_pos.at(o)));
    if (flyer == 0) return;
    place_beside(f, flyer, o, side == 1 ? D::kLaunchDistance : -D::kLaunchDistance);
    f.call<SetUp>(flyer);
    if (work_of(f, flyer) == 0) return;  // destroyed for want of work memory
    f.call<flying_wave_motion_apply>(flyer, side == 1 ? 0u : 1u);
}

// An emitter of a flyer another overlay offers in `slot`: (position, side);
// the flyer is then put beside the emitter on the player's side of it.
void emit_service_flyer(const Frame& f, uint32_t o, uint32_t slot, uint32_t side) {
    const uint32_t flyer = kinds::call_service(f, slot, GameObject::local_pos.at(o), side);
    if (flyer == 0) return;
    place_beside(f, flyer, o, side == 1 ? -D::kLaunchDistance : D::kLaunchDistance);
}

// The emitters' frame: centred on the view, counting to the period.
template <class Launch>
void run_emitter(const Frame& f, int32_t period, bool needs_player, Launch&& launch) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    f.call<object_centre_on_view>(o);
    if (!period_reached(f, o, period)) return;
    if (needs_player && p == 0) return;
    f.set(o, GameObject::kind_word, 0);
    launch(o, launch_side(f, p));
}

// The swinging flyer's frame of either half of its swing: `rising` while
// it climbs above its start height, falling back past it after.
void swing_frame(const Frame& f, bool rising) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t v = GameObject::velocity.at(o);
    f.call<flying_wave_speed_step>(v, 0u);
    f.call<flying_wave_speed_step>(v, 1u);
    if (rising || f.get(o, GameObject::frame_id) != 2) f.call<flying_wave_picture_cycle>(o);
    if (f.get(o, GameObject::kind_code) == D::kSwinger) {
        const int32_t t = f.get(o, GameObject::kind_timer) + 1;
        f.set(o, GameObject::kind_timer, t);
        if (t == D::kSwingSoundFrames) {
            f.call<flying_wave_sound_play>(o, D::kSwingSound);
            f.set(o, GameObject::kind_timer, 0);
        }
    }
    const float tilt = f.get(o, GameObject::local_rot[2]);
    const bool one = f.get(o, GameObject::motion_index) == 1;
    // Descriptor 1 tilts up while it rises and back while it falls; the
    // other the opposite way, each up to 20 degrees.
    const bool room = rising == one ? tilt < D::kTiltLimit : tilt > -D::kTiltLimit;
    const uint32_t step =
        one ? (rising ? D::kTiltRiseOne : D::kTiltFallOne) : (rising ? D::kTiltRiseOther : D::kTiltFallOther);
    if (room) f.set(o, GameObject::local_rot[2], tilt + data_f32(f, step));
    const float y = f.get(o, GameObject::world_pos[1]), start = f.get(work_of(f, o), W::start_y);
    if (rising ? y < start : y > start) {
        f.call<flying_wave_set_mode>(o, uint32_t{D::kMode}, uint32_t{rising ? D::kSwingFall : D::kSwingRise},
                                     U32(f.get(o, GameObject::motion_index)));
        f.call<flying_wave_picture_cycle>(o);
    }
}

// The swooper's swing with its radius changed by `change` a frame.
void swing_and_change_radius(const Frame& f, uint32_t o, float change) {
    f.call<flying_wave_swing_step>(o);
    const uint32_t w = work_of(f, o);
    f.set(w, W::radius, f.get(w, W::radius) + change);
}

// The other axis than the one a generator watches (x or y of a world
// position) and the watched one.
uint32_t watched_axis(const Frame& f, uint32_t w) { return f.get(w, G::axis) == 0 ? 0u : 1u; }

// The generator's place on the axis it watches.
float line_at(const Frame& f, uint32_t o, uint32_t w) { return f.get(o, GameObject::world_pos[watched_axis(f, w)]); }

// A side of the line (-1 below, 1 above, 0 on it) as the generator's flag
// turns it.
int as_flagged(const Frame& f, uint32_t w, int side) { return (f.get(w, G::flags) & G::kReversed) != 0 ? -side : side; }

// The player's coordinate on the watched axis when it is within range on
// the other one; false without a player or out of range.
bool player_near_line(const Frame& f, uint32_t o, uint32_t w, float& player_at) {
    const uint32_t p = player(f);
    if (p == 0) return false;
    const uint32_t axis = watched_axis(f, w), other = 1 - axis;
    const float gap =
        f.call_f<float_absolute>(f.get(p, GameObject::world_pos[other]) - f.get(o, GameObject::world_pos[other]));
    if (!(gap < D::kWatchRange)) return false;
    player_at = f.get(p, GameObject::world_pos[axis]);
    return true;
}

void set_flags(const Frame& f, uint32_t w, uint16_t flags) { f.set(w, G::flags, flags); }

// Generator kinds in groups of four by the emitter they start: flag words
// and axes by the kind's place in its group.
struct GeneratorGroup {
    uint16_t first, emitter;
    uint16_t flags[4];
};
constexpr GeneratorGroup kGeneratorGroups[] = {
    {0x4569, D::kEmitter1, {0, 1, 0, 1}}, {0x456D, D::kEmitter0, {0, 1, 0, 1}}, {0x45AF, D::kEmitter2, {0, 1, 0, 1}},
    {0x45CC, D::kEmitter4, {0, 1, 0, 1}}, {0x45D2, D::kEmitter3, {1, 0, 0, 1}},
};

}  // namespace

// Entry: r4 = the kind code's address; r2 = the kind's set-up. The flyers'
// pools and services are set up on the first load of their kind.
GAME_FUNC(0x805D1A30, 0x290, flying_wave_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    switch (kind) {
        case D::kSwooper:
            set_up_pool_once(f, D::kSwooperPoolReady, D::kSwooperPool, D::kSwooperStorage, D::kSwooperElements,
                             D::kSwooperSlot, address_of<flying_wave_spawn_swooper>());
            return f.ret(address_of<flying_wave_swooper_init>());
        case D::kBobber:
            set_up_pool_once(f, D::kBobberPoolReady, D::kBobberPool, D::kBobberStorage, D::kBobberElements,
                             D::kBobberSlot, address_of<flying_wave_spawn_bobber>());
            return f.ret(address_of<flying_wave_bobber_init>());
        case D::kSwinger:
            set_up_pool_once(f, D::kSwingerPoolReady, D::kSwingerPool, D::kSwingerStorage, D::kSwingerElements,
                             D::kSwingerSlot, address_of<flying_wave_spawn_swinger>());
            return f.ret(address_of<flying_wave_swinger_init>());
        case D::kCarrier:
            set_up_pool_once(f, D::kCarrierPoolReady, D::kCarrierPool, D::kCarrierStorage, D::kCarrierElements, 0, 0);
            return f.ret(address_of<flying_wave_carrier_init>());
        case D::kEmitter1:
            return f.ret(address_of<flying_wave_emitter_init_1>());
        case D::kEmitter0:
            return f.ret(address_of<flying_wave_emitter_init_0>());
        case D::kEmitter2:
            return f.ret(address_of<flying_wave_emitter_init_2>());
        case D::kEmitter3:
            return f.ret(address_of<flying_wave_emitter_init_3>());
        case D::kEmitter4:
            return f.ret(address_of<flying_wave_emitter_init_4>());
        default:
            break;
    }
    for (const GeneratorGroup& g : kGeneratorGroups)
        if (kind >= g.first && kind < g.first + 4) return f.ret(address_of<flying_wave_generator_init>());
    f.ret(address_of<flying_wave_bobber_init>());
}

// flying_wave_motion_apply(object, n): descriptor n of the sub-state's array.
GAME_FUNC(0x805D1CC0, 0x4C, flying_wave_motion_apply) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(o,
                                      kinds::word_for_sub_state(f, data(D::kMotions), o) + MotionDescriptor::kSize * n);
}

// flying_wave_speed_step(speed block, i): component i moved on by its step
// while it has not passed its target; the step's sign gives the way, and
// nothing clamps it.
GAME_FUNC(0x805D1D0C, 0x70, flying_wave_speed_step) {
    Frame f(rdram, ctx);
    const uint32_t block = f.arg_u32(0), i = f.arg_u32(1);
    // The block is a speed: its targets and steps lie beyond it as in the
    // object.
    const uint32_t at = block + 4 * i;
    const float current = f.rd<float>(at);
    const float target = f.rd<float>(at + (GameObject::target_velocity.offset - GameObject::velocity.offset));
    const float step = f.rd<float>(at + (GameObject::velocity_step.offset - GameObject::velocity.offset));
    if ((target < 0.0f && target < current) || (target >= 0.0f && target > current)) f.wr<float>(at, current + step);
}

// flying_wave_entry_start(object): the sub-state's step entry the
// descriptor names, its start routine and the pose it starts from.
GAME_FUNC(0x805D1D7C, 0x7C, flying_wave_entry_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = kinds::word_for_sub_state(f, data(D::kEntries), o) +
                           ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    kinds::start_entry_from_pose(f, o, entry);
}

// flying_wave_picture_step(object): the step routine and the pose it
// reached; r2 = 0 without a step routine.
GAME_FUNC(0x805D1DF8, 0x5C, flying_wave_picture_step) {
    Frame f(rdram, ctx);
    kinds::run_table_step(f);
}

// flying_wave_spawn_swinger (slot 24): r4 = position; r2 = the flyer or 0.
GAME_FUNC(0x805D1E54, 0x88, flying_wave_spawn_swinger) {
    Frame f(rdram, ctx);
    f.ret(spawn_flyer(f, D::kSwingerPool, D::kSwinger, 0, f.arg_u32(0)));
}

// flying_wave_spawn_carrier: r4 = position; r2 = the carrier or 0.
GAME_FUNC(0x805D1EDC, 0x88, flying_wave_spawn_carrier) {
    Frame f(rdram, ctx);
    f.ret(spawn_flyer(f, D::kCarrierPool, D::kCarrier, 0, f.arg_u32(0)));
}

// flying_wave_spawn_bobber (slot 25): r4 = position; r2 = the flyer or 0;
// it also takes part in the contact lists.
GAME_FUNC(0x805D1F64, 0xA0, flying_wave_spawn_bobber) {
    Frame f(rdram, ctx);
    const uint32_t o = spawn_flyer(f, D::kBobberPool, D::kBobber, 0, f.arg_u32(0));
    if (o != 0) f.call<object_category_lists_register>(o);
    f.ret(o);
}

// flying_wave_spawn_swooper (slot 35): r4 = position; r2 = the flyer or 0.
GAME_FUNC(0x805D2004, 0x8C, flying_wave_spawn_swooper) {
    Frame f(rdram, ctx);
    f.ret(spawn_flyer(f, D::kSwooperPool, D::kSwooper, D::kSwooperClass, f.arg_u32(0)));
}

// flying_wave_emitter_create(generator, kind code): r2 = a listed emitter at
// the generator's place, or 0 when no instance number is free (1023 is no
// number to give it) or no record.
GAME_FUNC(0x805D2090, 0x80, flying_wave_emitter_create) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0);
    const auto kind = static_cast<uint16_t>(f.arg_u32(1));
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t o =
        U32(f.call<object_create>((uint32_t{kind} << 16) + D::kEmitterClass, f.get(g, GameObject::world_pos[0]),
                                  f.get(g, GameObject::world_pos[1]), f.get(g, GameObject::world_pos[2])));
    if (o == 0) return f.ret(0);
    f.set(
        o, GameObject::id_low,
        static_cast<uint16_t>((f.get(o, GameObject::id_low) & ObjId::kClassMask) | (instance & ObjId::kInstanceMask)));
    f.call<object_pending_add>(o);
    f.ret(o);
}

// flying_wave_sound_stop(object, row): the held column stopped while it
// plays.
GAME_FUNC(0x805D2110, 0x60, flying_wave_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    const int16_t c = f.get(o, GameObject::sound_column);
    if (c == D::kNoColumn) return;
    const auto column = static_cast<uint32_t>(static_cast<int32_t>(c));
    if (f.call<sound_request_table_busy>(row, column) != 1) return;
    f.call<sound_request_table_stop>(row, column);
    f.set(o, GameObject::sound_column, D::kNoColumn);
}

// flying_wave_sound_keep(object, row): the looping sound started in the
// row's first free column, or the pan of the one held followed.
GAME_FUNC(0x805D2170, 0x90, flying_wave_sound_keep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t c = f.get(o, GameObject::sound_column);
    if (c == D::kNoColumn) {
        f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<sound_request_table_start_free>(row, pan)));
        return;
    }
    const auto column = static_cast<uint32_t>(static_cast<int32_t>(c));
    f.call<sound_request_table_busy>(row, column);
    f.call<sound_request_table_update>(row, column, pan);
}

// flying_wave_sound_play(object, sound): the sound panned at the object.
GAME_FUNC(0x805D2200, 0x38, flying_wave_sound_play) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sound = f.arg_u32(1);
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, pan);
}

// flying_wave_picture_cycle(object): the next of the swing's ten frames, its
// picture and that picture's height scale.
GAME_FUNC(0x805D2238, 0x7C, flying_wave_picture_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    int32_t frame = f.get(o, GameObject::kind_word) + 1;
    if (frame > D::kSwingPictureFrames - 1) frame = 0;
    f.set(o, GameObject::kind_word, frame);
    const uint16_t picture = f.rd<uint16_t>(data(D::kSwingPictures) + 2 * static_cast<uint32_t>(frame));
    f.set(o, GameObject::frame_id, picture);
    f.set(o, GameObject::local_scale[1], f.rd<float>(data(D::kSwingValues) + 4u * picture));
}

// flying_wave_state_swing_fall (sub-state 6): down past its start height.
GAME_FUNC(0x805D22B4, 0x138, flying_wave_state_swing_fall) {
    Frame f(rdram, ctx);
    swing_frame(f, false);
}

// flying_wave_state_swing_rise (sub-state 5): up above its start height.
GAME_FUNC(0x805D23EC, 0x128, flying_wave_state_swing_rise) {
    Frame f(rdram, ctx);
    swing_frame(f, true);
}

// flying_wave_state_carry (sub-state 7): the carrier falls, spinning.
GAME_FUNC(0x805D2514, 0x44, flying_wave_state_carry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<flying_wave_speed_step>(GameObject::velocity.at(o), 1u);
    f.set(o, GameObject::local_rot[2], f.get(o, GameObject::local_rot[2]) + 6.0f);
}

// flying_wave_bob_cycle(object): the next of the bob's 18 frames: its height
// over the start, its picture and that picture's height scale.
GAME_FUNC(0x805D2558, 0xB8, flying_wave_bob_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    int32_t frame = f.get(o, GameObject::kind_word) + 1;
    if (frame > D::kBobFrames - 1) frame = 0;
    f.set(o, GameObject::kind_word, frame);
    const auto i = static_cast<uint32_t>(frame);
    const float height = static_cast<float>(f.rd<uint8_t>(data(D::kBobHeights) + i));
    f.set(o, GameObject::local_pos[1], f.get(work_of(f, o), W::start_y) + height - 3.0f);
    const uint16_t picture = f.rd<uint16_t>(data(D::kBobPictures) + 2 * i);
    f.set(o, GameObject::frame_id, picture);
    f.set(o, GameObject::local_scale[1], f.rd<float>(data(D::kBobValues) + 4u * picture));
}

// flying_wave_state_bob (sub-state 8): across, bobbing, with its sound.
GAME_FUNC(0x805D2610, 0x3C, flying_wave_state_bob) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<flying_wave_speed_step>(GameObject::velocity.at(o), 0u);
    f.call<flying_wave_bob_cycle>(o);
    f.call<flying_wave_sound_keep>(o, D::kBobberSoundRow);
}

// flying_wave_swing_step(object): the swooper's speed along its arc, 30
// degrees on and a degree a frame, tilted along it; mirrored by its
// descriptor.
GAME_FUNC(0x805D264C, 0xF8, flying_wave_swing_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float angle = static_cast<float>(f.get(o, GameObject::kind_word)) + 30.0f;
    const float r = f.get(work_of(f, o), W::radius);
    const float s = f.call_f<angle_sine>(angle);
    if (f.get(o, GameObject::motion_index) == 1) {
        f.set(o, GameObject::velocity[0], r * s);
        f.set(o, GameObject::local_rot[2], angle - 90.0f);
    } else {
        f.set(o, GameObject::velocity[0], -s * r);
        f.set(o, GameObject::local_rot[2], 90.0f - angle);
    }
    f.set(o, GameObject::velocity[1], r * f.call_f<angle_cosine>(angle));
    f.set(o, GameObject::kind_word, f.get(o, GameObject::kind_word) + 1);
    f.call<flying_wave_picture_step>(o);
}

// flying_wave_swoop_coast: the last phase, on the speed it had.
GAME_FUNC(0x805D2744, 0x20, flying_wave_swoop_coast) {
    Frame f(rdram, ctx);
    f.call<flying_wave_picture_step>(f.arg_u32(0));
}

// flying_wave_swoop_widen: the second phase, its radius growing until the
// 120th frame.
GAME_FUNC(0x805D2764, 0x60, flying_wave_swoop_widen) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    swing_and_change_radius(f, o, data_f32(f, D::kRadiusGrowth));
    if (f.get(o, GameObject::kind_word) == D::kGrowFrames)
        f.set(o, GameObject::state_routine, address_of<flying_wave_swoop_coast>());
}

// flying_wave_swoop_narrow: the first phase, its radius shrinking; on the
// 60th frame the rider it still holds is dropped and goes its own way.
GAME_FUNC(0x805D27C4, 0x90, flying_wave_swoop_narrow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    swing_and_change_radius(f, o, -data_f32(f, D::kRadiusShrink));
    if (f.get(o, GameObject::kind_word) != D::kShrinkFrames) return;
    f.set(o, GameObject::state_routine, address_of<flying_wave_swoop_widen>());
    const uint32_t rider = f.get(work_of(f, o), W::rider);
    if (rider == 0 || f.call<object_has_child>(o, rider) == 0) return;
    f.call<object_detach>(rider);
    f.call<probe_handlers_default_set>(f.get(rider, GameObject::probe_set));
}

// flying_wave_state_swoop_wait (sub-state 9): a carried swooper swoops at
// once; a free one when the player comes within 320 across, toward it.
GAME_FUNC(0x805D2854, 0xD0, flying_wave_state_swoop_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) == 0) {
        const uint32_t p = player(f);
        if (p == 0) return;
        const float dx = f.get(o, GameObject::world_pos[0]) - f.get(p, GameObject::world_pos[0]);
        if (dx >= -D::kSwoopRange && dx < 0.0f) {
            f.call<flying_wave_motion_apply>(o, 1u);
        } else if (dx >= 0.0f && dx <= D::kSwoopRange) {
            f.call<flying_wave_motion_apply>(o, 0u);
        } else {
            return;
        }
    }
    f.set(o, GameObject::state_routine, address_of<flying_wave_swoop_narrow>());
}

// flying_wave_emit_bobbers: every 30 frames.
GAME_FUNC(0x805D2924, 0x15C, flying_wave_emit_bobbers) {
    Frame f(rdram, ctx);
    run_emitter(f, 30, false, [&](uint32_t o, uint32_t side) {
        emit_pooled_flyer<flying_wave_spawn_bobber, flying_wave_bobber_init>(f, o, side);
    });
}

// flying_wave_emit_swingers: every 120 frames while there is a player; one
// missing at its time ends the launches.
GAME_FUNC(0x805D2A80, 0x164, flying_wave_emit_swingers) {
    Frame f(rdram, ctx);
    run_emitter(f, 120, true, [&](uint32_t o, uint32_t side) {
        emit_pooled_flyer<flying_wave_spawn_swinger, flying_wave_swinger_init>(f, o, side);
    });
}

// flying_wave_emit_swimmers: every 180 frames, through slot 36.
GAME_FUNC(0x805D2BE4, 0x13C, flying_wave_emit_swimmers) {
    Frame f(rdram, ctx);
    run_emitter(f, 180, false, [&](uint32_t o, uint32_t side) { emit_service_flyer(f, o, D::kSwimmerSlot, side); });
}

// flying_wave_emit_strips: every 120 frames, through slot 37.
GAME_FUNC(0x805D2D20, 0x13C, flying_wave_emit_strips) {
    Frame f(rdram, ctx);
    run_emitter(f, 120, false, [&](uint32_t o, uint32_t side) { emit_service_flyer(f, o, D::kStripSlot, side); });
}

// flying_wave_emit_swoopers: every 180 frames, from above the emitter and up
// to 255 to the player's far side; the rider faces the way it flies.
GAME_FUNC(0x805D2E5C, 0x12C, flying_wave_emit_swoopers) {
    Frame f(rdram, ctx);
    run_emitter(f, 180, false, [&](uint32_t o, uint32_t side) {
        const uint32_t flyer = U32(f.call<flying_wave_spawn_swooper>(GameObject::world_pos.at(o)));
        if (flyer == 0) return;
        f.set(flyer, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]));
        f.set(flyer, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - D::kSwooperRise);
        f.set(flyer, GameObject::local_pos[2], f.get(o, GameObject::local_pos[2]));
        f.call<flying_wave_swooper_init>(flyer);
        const uint32_t w = work_of(f, flyer);
        if (w == 0) return;  // destroyed for want of work memory
        const auto r = static_cast<float>(U32(f.call<random_next>()) & 0xFF);
        const float x = f.get(flyer, GameObject::local_pos[0]);
        if (side == 1) {
            f.set(flyer, GameObject::local_pos[0], x + r);
            f.call<flying_wave_motion_apply>(flyer, 0u);
            return;
        }
        f.set(flyer, GameObject::local_pos[0], x - r);
        f.call<flying_wave_motion_apply>(flyer, 1u);
        const uint32_t rider = f.get(w, W::rider);
        if (rider != 0) f.set(rider, GameObject::local_pos[0], -f.get(rider, GameObject::local_pos[0]));
    });
}

// flying_wave_emitter_start(generator, kind code): an emitter of the kind
// unless one runs; registered under its kind, or released again when there
// is no room to register it.
GAME_FUNC(0x805D2F88, 0x60, flying_wave_emitter_start) {
    Frame f(rdram, ctx);
    const uint32_t g = f.arg_u32(0), kind = f.arg_u32(1) & 0xFFFF;
    if (f.call<screen_slot_find>(kind) != 0) return;
    const uint32_t e = U32(f.call<flying_wave_emitter_create>(g, kind));
    if (e == 0) return;
    if (f.call<screen_slot_register>(e) == 0) f.call<object_tree_release>(e);
}

// flying_wave_emitter_stop(kind code): the registered emitter of the kind
// unregistered and released with its children.
GAME_FUNC(0x805D2FE8, 0x4C, flying_wave_emitter_stop) {
    Frame f(rdram, ctx);
    const uint32_t kind = f.arg_u32(0) & 0xFFFF;
    const uint32_t e = U32(f.call<screen_slot_find>(kind));
    if (e == 0) return;
    if (f.call<screen_slot_unregister>(kind) != 0) f.call<object_tree_release>(e);
}

// flying_wave_state_generator_watch (sub-state 11): crossing the line by
// more than 10 starts the emitter one way and stops it the other.
GAME_FUNC(0x805D3034, 0x154, flying_wave_state_generator_watch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    float at = 0.0f;
    if (!player_near_line(f, o, w, at)) return;
    const float line = line_at(f, o, w);
    const int side = as_flagged(f, w, at < line - D::kWatchBand ? -1 : at > line + D::kWatchBand ? 1 : 0);
    const uint16_t flags = f.get(w, G::flags);
    if (side < 0 && (flags & G::kStarted) == 0) {
        f.call<flying_wave_emitter_start>(o, uint32_t{f.get(w, G::emitter)});
        set_flags(f, w, static_cast<uint16_t>(flags | G::kStarted));
    } else if (side > 0 && (flags & G::kStarted) != 0) {
        f.call<flying_wave_emitter_stop>(uint32_t{f.get(w, G::emitter)});
        set_flags(f, w, static_cast<uint16_t>(flags & ~G::kStarted));
    }
}

// flying_wave_state_generator_first (sub-state 10): once the player is in
// range, the side it stands on; on the starting side, and near, the emitter
// starts at once.
GAME_FUNC(0x805D3188, 0x140, flying_wave_state_generator_first) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    float at = 0.0f;
    if (!player_near_line(f, o, w, at)) return;
    const uint16_t flags = f.get(w, G::flags);
    const float line = line_at(f, o, w);
    if (as_flagged(f, w, at < line ? -1 : 1) < 0) {
        set_flags(f, w, static_cast<uint16_t>(flags | G::kStarted));
        const float gap = f.call_f<float_absolute>(at - line);
        if (gap < D::kWatchRange) f.call<flying_wave_emitter_start>(o, uint32_t{f.get(w, G::emitter)});
    } else {
        set_flags(f, w, static_cast<uint16_t>(flags & ~G::kStarted));
    }
    f.call<flying_wave_set_mode>(o, uint32_t{D::kMode}, uint32_t{D::kGeneratorWatch}, D::kStartMotion);
}

// flying_wave_hide(object): left out of the drawing.
GAME_FUNC(0x805D32C8, 0xC, flying_wave_hide) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::hidden, uint8_t{1});
}

// flying_wave_visible_set_up(object): what the visible kinds share: shown,
// the default motion, the work record kept over a second set-up, and the
// place it starts from. r2 = the work record, 0 when there was no memory
// for it (nothing is written then).
GAME_FUNC(0x805D32D4, 0x84, flying_wave_visible_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, uint8_t{1});
    if (work_of(f, o) == 0) f.set(o, GameObject::work, U32(f.call<object_work_alloc>(o, W::kSize)));
    const uint32_t w = work_of(f, o);
    if (w != 0) {
        f.set(w, W::start_x, f.get(o, GameObject::local_pos[0]));
        f.set(w, W::start_y, f.get(o, GameObject::local_pos[1]));
    }
    f.ret(w);
}

// flying_wave_hidden_set_up(object): what the emitters share: hidden, no
// motion, two bytes of work.
GAME_FUNC(0x805D3358, 0x54, flying_wave_hidden_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, G::kEmitterSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return;
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// flying_wave_bobber_remove(object): its sound stopped, then the default
// release.
GAME_FUNC(0x805D33AC, 0x2C, flying_wave_bobber_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<flying_wave_sound_stop>(o, D::kBobberSoundRow);
    f.call<object_release_hook_default>(o);
}

namespace {

// The visible set-up, or the object destroyed when it had no memory for
// its work record (the routines of every visible kind read it).
bool visible_set_up(const Frame& f, uint32_t o) {
    if (f.call<flying_wave_visible_set_up>(o) != 0) return true;
    f.call<object_destroy>(o);
    return false;
}

void set_start_mode(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<flying_wave_set_mode>(o, uint32_t{D::kMode}, uint32_t{sub}, D::kStartMotion);
}

void zero_speed(const Frame& f, uint32_t o) {
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::velocity[i], 0.0f);
}

// The emitters' set-up: hidden, then their sub-state.
void emitter_set_up(const Frame& f, uint8_t sub) {
    const uint32_t o = f.arg_u32(0);
    f.call<flying_wave_hidden_set_up>(o);
    set_start_mode(f, o, sub);
}

}  // namespace

// flying_wave_bobber_init: across at its bob, its sound held in a column.
GAME_FUNC(0x805D33D8, 0x60, flying_wave_bobber_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!visible_set_up(f, o)) return;
    set_start_mode(f, o, D::kBob);
    zero_speed(f, o);
    f.set(o, GameObject::sound_column, D::kNoColumn);
    f.set(o, GameObject::removal_routine, address_of<flying_wave_bobber_remove>());
}

// flying_wave_state_carried: a carried swinger does nothing of its own.
GAME_FUNC(0x805D3438, 0xC, flying_wave_state_carried) {}

// flying_wave_swinger_contact(object, toucher): a thrown object's hit: the
// hit's sound and effect, and the swinger is carried off, hidden, by a
// carrier; without a carrier it is simply gone.
GAME_FUNC(0x805D3444, 0x108, flying_wave_swinger_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), toucher = f.arg_u32(1);
    if (f.get(toucher, GameObject::mode) != D::kThrownMode) return;
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(D::kHitSound, pan);
    {
        ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
        const uint32_t hit = locals.addr(0);
        f.set(hit, EffectArgs::flags, 2u);
        f.set(hit, EffectArgs::x, f.get(o, GameObject::world_pos[0]));
        f.set(hit, EffectArgs::y, f.get(o, GameObject::world_pos[1]));
        f.set(hit, EffectArgs::z, data_f32(f, D::kHitDepth));
        f.set(hit, EffectArgs::scale_x, 6.0f);
        f.set(hit, EffectArgs::scale_y, 6.0f);
        f.set(hit, EffectArgs::vel_x, 0.0f);
        f.set(hit, EffectArgs::vel_y, 0.0f);
        f.set(hit, EffectArgs::param1, 0.0f);
        f.set(hit, EffectArgs::param2, 0.0f);
        kinds::call_service(f, D::kEffectSlot, hit);
    }
    const uint32_t carrier = U32(f.call<flying_wave_spawn_carrier>(GameObject::world_pos.at(o)));
    if (carrier == 0) {
        f.call<object_release>(o);
        return;
    }
    f.call<object_category_lists_unregister>(o);
    f.call<object_current_leave>(o);
    f.call<object_child_attach>(carrier, o);
    f.set(o, GameObject::attach_mode, GameObject::kAttachOffset);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::state_routine, address_of<flying_wave_state_carried>());
}

// flying_wave_swinger_init: swings from its start height, falling first;
// open to hits.
GAME_FUNC(0x805D354C, 0x68, flying_wave_swinger_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!visible_set_up(f, o)) return;
    set_start_mode(f, o, D::kSwingRise);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[2], 0.0f);
    f.set(o, GameObject::velocity[1], 1.0f);
    const uint32_t h = probe_header_of(f, o);
    if (h != 0) f.set(h, ProbeHeader::contact_routine, address_of<flying_wave_swinger_contact>());
}

// flying_wave_carrier_init: thrown up, then falls at its step.
GAME_FUNC(0x805D35B4, 0x68, flying_wave_carrier_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!visible_set_up(f, o)) return;
    set_start_mode(f, o, D::kCarried);
    f.set(o, GameObject::velocity[1], -3.0f);
    f.set(o, GameObject::target_velocity[1], 4.0f);
    f.set(o, GameObject::velocity_step[1], data_f32(f, D::kCarrierFall));
    f.set(o, GameObject::frame_id, uint16_t{4});
}

// flying_wave_emitter_init_1: an emitter of sub-state 1.
GAME_FUNC(0x805D361C, 0x34, flying_wave_emitter_init_1) {
    Frame f(rdram, ctx);
    emitter_set_up(f, 1);
}

// flying_wave_swooper_init: waits still for the player, with the rider
// slot 34 gives it hanging below; its look and probe layout.
GAME_FUNC(0x805D3650, 0x110, flying_wave_swooper_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!visible_set_up(f, o)) return;
    set_start_mode(f, o, D::kSwoopWait);
    zero_speed(f, o);
    const uint32_t w = work_of(f, o);
    f.set(w, W::radius, data_f32(f, D::kSwingRadius));
    const uint32_t rider = kinds::call_service(f, D::kRiderSlot);
    f.set(w, W::rider, rider);
    if (rider != 0) {
        f.call<object_child_attach>(o, rider);
        f.set(rider, GameObject::attach_mode, GameObject::kAttachRotateNoMirror);
        f.set(rider, GameObject::local_pos[0], -10.0f);
        f.set(rider, GameObject::local_pos[1], 30.0f);
        const uint32_t h = probe_header_of(f, rider);
        if (h != 0) f.set(h, ProbeHeader::primary, 0u);
    }
    f.call<object_palette_select>(o, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data) + 2560u);
    const uint32_t h = probe_header_of(f, o);
    if (h != 0) {
        f.set(h, ProbeHeader::edge_a, int16_t{0});
        f.set(h, ProbeHeader::edge_b, int16_t{85});
    }
    f.set(o, GameObject::variant, 7);
}

// flying_wave_emitter_init_0: an emitter of sub-state 0.
GAME_FUNC(0x805D3760, 0x34, flying_wave_emitter_init_0) {
    Frame f(rdram, ctx);
    emitter_set_up(f, 0);
}

// flying_wave_emitter_init_2: an emitter of sub-state 2.
GAME_FUNC(0x805D3794, 0x34, flying_wave_emitter_init_2) {
    Frame f(rdram, ctx);
    emitter_set_up(f, 2);
}

// flying_wave_emitter_init_3: an emitter of sub-state 3.
GAME_FUNC(0x805D37C8, 0x34, flying_wave_emitter_init_3) {
    Frame f(rdram, ctx);
    emitter_set_up(f, 3);
}

// flying_wave_emitter_init_4: an emitter of sub-state 4.
GAME_FUNC(0x805D37FC, 0x34, flying_wave_emitter_init_4) {
    Frame f(rdram, ctx);
    emitter_set_up(f, 4);
}

// flying_wave_generator_init: hidden and still; which emitter it starts,
// its side and its axis by its kind. Without its work it tries again next
// frame.
GAME_FUNC(0x805D3830, 0x2E8, flying_wave_generator_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<flying_wave_hide>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::kind_timer, 0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, G::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return;
    const uint16_t kind = f.get(o, GameObject::kind_code);
    for (const GeneratorGroup& g : kGeneratorGroups) {
        if (kind < g.first || kind >= g.first + 4) continue;
        const uint32_t i = kind - g.first;
        f.set(w, G::emitter, g.emitter);
        f.set(w, G::flags, g.flags[i]);
        f.set(w, G::axis, static_cast<uint16_t>(i >> 1));
    }
    f.call<flying_wave_set_mode>(o, uint32_t{D::kMode}, uint32_t{D::kGeneratorFirst}, D::kStartMotion);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// flying_wave_set_mode(object, mode, sub-state, descriptor): the state
// table's routine, the descriptor of the sub-state's array and its entry.
GAME_FUNC(0x805D3B18, 0x78, flying_wave_set_mode) {
    Frame f(rdram, ctx);
    kinds::set_table_state<flying_wave_motion_apply, flying_wave_entry_start>(f, data(D::kStateTable), D::kStateRow);
}
