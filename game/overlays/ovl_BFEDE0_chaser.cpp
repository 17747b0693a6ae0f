// The chasers: a textured grid mesh that hovers after the player inside a
// band about its home, steering its height to the player's (or its home's),
// and stops and waits (0x4054, 0x4056) or stops and fades (0x4057) once the
// player is past it. Three hits from other objects burst it.
#define GAME_SECTION_ROM 0xBFEDE0u
#define GAME_SECTION_RAM 0x8049EB80u
#include "game/function.h"
#include "game/records/chaser.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/sound_args.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

#include <cstdlib>

using game::ChaserWork;
using game::GameObject;
using game::ObjGfx;
using Data = game::ChaserOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kMode = 1;
constexpr uint8_t kHitReaction = 0, kFadingMover = 1, kStoppingMover = 2, kStopping = 3, kWaiting = 4, kStarting = 5;
constexpr uint32_t kMeshColumns = 2, kMeshRows = 2, kMeshCell = 48, kMeshTexture = 41, kMeshLayers = 1;
constexpr int32_t kHitFrames = 120;
constexpr uint32_t kStopSound = 39, kStartSound = 174, kHitSound = 30;
constexpr float kRiderGap = 32.0f, kHeightAbovePlayer = 30.0f;

uint16_t flags_of(const Frame& f, uint32_t w) { return f.get(w, ChaserWork::flags); }
void set_flags(const Frame& f, uint32_t w, uint32_t v) { f.set(w, ChaserWork::flags, static_cast<uint16_t>(v)); }
uint32_t facing_of(const Frame& f, uint32_t o) { return U32(f.get(o, GameObject::motion_index)); }
float world_x(const Frame& f, uint32_t o) { return GameObject::world_pos.get(f.rdram, o, 0); }
float world_y(const Frame& f, uint32_t o) { return GameObject::world_pos.get(f.rdram, o, 1); }
bool mirrored(const Frame& f, uint32_t o) { return f.call<object_mirror_flag>(o) != 0; }

void enter(const Frame& f, uint32_t o, uint32_t sub, uint32_t facing) {
    f.call<chaser_set_state>(o, kMode, sub, facing);
}

void play_at(const Frame& f, uint32_t sound, uint32_t o) {
    f.call<sound_request_effect>(
        sound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

void stop_moving(const Frame& f, uint32_t o, uint32_t w) {
    f.set(w, ChaserWork::kept_y_velocity, GameObject::velocity.get(f.rdram, o, 1));
    GameObject::velocity.set(f.rdram, o, 0, 0.0f);
    GameObject::velocity.set(f.rdram, o, 1, 0.0f);
}

// The part every mover shares: flipped mesh, the stop flag of this frame
// found by the movement routine of the facing, and the height steered.
void move_and_steer(const Frame& f, uint32_t o, uint32_t w) {
    f.call<chaser_mesh_flip>(o);
    set_flags(f, w, flags_of(f, w) & ~ChaserWork::kStop);
    f.call_addr(f.rd<uint32_t>(overlay_base() + Data::kMoveRoutines + 4u * facing_of(f, o)), o);
    f.call<chaser_steer_height>(o);
}

void accelerate(const Frame& f, uint32_t o) {
    f.call<chaser_velocity_step_toward>(GameObject::velocity.at(o), 1);
    f.call<chaser_velocity_step_toward>(GameObject::velocity.at(o), 0);
}

// The band bits folded into the beyond-band flag: bit `side` of them counts.
void note_band(const Frame& f, uint32_t o, uint32_t w, uint32_t side) {
    const uint32_t bits = U32(f.call<chaser_band_side>(o));
    if ((bits & (1u << side)) != 0)
        set_flags(f, w, flags_of(f, w) | ChaserWork::kStop | ChaserWork::kBeyondBand);
    else
        set_flags(f, w, flags_of(f, w) & ~ChaserWork::kBeyondBand);
}

void set_x_step(const Frame& f, uint32_t o, uint32_t offset) {
    GameObject::velocity_step.set(f.rdram, o, 0, overlay_f32(f, offset));
}

// A hit that costs one of the three: the hit reaction starts afresh.
void take_hit(const Frame& f, uint32_t o, uint32_t w) {
    enter(f, o, kHitReaction, facing_of(f, o));
    f.set(w, ChaserWork::hits_left, f.get(w, ChaserWork::hits_left) - 1);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.set(o, GameObject::kind_word, 0);
}

void start_again(const Frame& f, uint32_t o) {
    f.call<shape_morph_create>(o, 0);
    enter(f, o, kStarting, facing_of(f, o));
    f.set(o, GameObject::frame_id, uint16_t{1});
}

// What both inits share before their state: the mirror table, full, shown,
// the hit counter cleared.
void init_start(const Frame& f, uint32_t o) {
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kMirrorTable);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::kind_word, 0);
}

// What follows the state: the default motion, the contact routine, the work
// record with its release and, where meshes are drawn and memory allows,
// the grid mesh with its draw routine.
uint32_t init_rest(const Frame& f, uint32_t o, uint32_t release) {
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.set(f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header), game::ProbeHeader::contact_routine,
          game::address_of<chaser_contact>());
    const uint32_t w = U32(f.call<object_work_alloc>(o, ChaserWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::work_release, release);
    uint32_t mesh = 0;
    if (game::kinds::meshes_enabled(f)) mesh = U32(f.call<grid_mesh_alloc>());
    f.set(w, ChaserWork::mesh, mesh);
    if (mesh != 0) {
        f.call<object_draw_type_change>(o, 2);
        f.call<grid_mesh_setup>(mesh, kMeshColumns, kMeshRows, kMeshCell, kMeshTexture, kMeshLayers);
        f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<chaser_draw>());
    }
    f.set(w, ChaserWork::hits_left, 3);
    f.set(w, ChaserWork::flags, uint16_t{0});
    return w;
}

void set_band(const Frame& f, uint32_t o, uint32_t w, uint16_t flags, float left, float right) {
    f.set(w, ChaserWork::flags, flags);
    f.set(w, ChaserWork::home_x, GameObject::local_pos.get(f.rdram, o, 0));
    f.set(w, ChaserWork::home_y, GameObject::local_pos.get(f.rdram, o, 1));
    f.set(w, ChaserWork::band_left, left);
    f.set(w, ChaserWork::band_right, right);
}

}  // namespace

// chaser_entry: entry (offset 0): the fader has its own init; every other code the
// stopper's.
GAME_FUNC(0x8049EB80, 0x58, chaser_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    f.ret(kind == Data::kFader ? game::address_of<chaser_fader_init>() : game::address_of<chaser_stopper_init>());
}

// chaser_band_side: r2 = the band bits: 2 right of the band, 1 left of it, 0 inside or with
// no band.
GAME_FUNC(0x8049EBD8, 0x64, chaser_band_side) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if ((flags_of(f, w) & ChaserWork::kBand) == 0) return f.ret(0);
    const float x = world_x(f, o), home = f.get(w, ChaserWork::home_x);
    uint32_t bits = 0;
    if (x > home + f.get(w, ChaserWork::band_right)) bits |= 2;
    if (x < home + f.get(w, ChaserWork::band_left)) bits |= 1;
    f.ret(bits);
}

// Height steering: the y step toward the player's height (or home), in
// proportion to the distance and clamped.
GAME_FUNC(0x8049EC3C, 0xB0, chaser_steer_height) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const uint32_t w = work_of(f, o);
    const float target = (flags_of(f, w) & ChaserWork::kFollowHeight) != 0 ? world_y(f, player) - kHeightAbovePlayer
                                                                           : f.get(w, ChaserWork::home_y);
    float step = (target - world_y(f, o)) * overlay_f32(f, Data::kClimbGain);
    if (step < overlay_f32(f, Data::kClimbLow)) step = overlay_f32(f, Data::kClimbLow);
    if (step > overlay_f32(f, Data::kClimbHigh)) step = overlay_f32(f, Data::kClimbHigh);
    GameObject::velocity_step.set(rdram, o, 1, step);
}

// Movement facing left: a player on the right turns it; otherwise it steps
// left, or stops when mirrored.
GAME_FUNC(0x8049ECEC, 0xDC, chaser_move_left) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const uint32_t w = work_of(f, o);
    if (world_x(f, player) - world_x(f, o) > 0.0f) {
        enter(f, o, f.get(o, GameObject::sub_state), 1);
    } else if (mirrored(f, o)) {
        set_flags(f, w, flags_of(f, w) | ChaserWork::kStop);
    } else {
        set_x_step(f, o, Data::kStepLeft);
    }
    note_band(f, o, w, 0);
}

// chaser_move_right: movement facing right, the mirror image.
GAME_FUNC(0x8049EDC8, 0xDC, chaser_move_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const uint32_t w = work_of(f, o);
    if (world_x(f, player) - world_x(f, o) < 0.0f) {
        enter(f, o, f.get(o, GameObject::sub_state), 0);
    } else if (mirrored(f, o)) {
        set_x_step(f, o, Data::kStepRight);
    } else {
        set_flags(f, w, flags_of(f, w) | ChaserWork::kStop);
    }
    note_band(f, o, w, 1);
}

// chaser_velocity_step_toward: (velocity, component): one step toward the limit in the step's
// direction; the last may pass it.
GAME_FUNC(0x8049EEA4, 0x74, chaser_velocity_step_toward) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0), i = f.arg_u32(1);
    const float s = f.rd<float>(v + 4u * (9 + i)), limit = f.rd<float>(v + 4u * (6 + i));
    const float x = f.rd<float>(v + 4u * i);
    if (s < 0.0f ? x > -limit : x < limit) f.wr<float>(v + 4u * i, x + s);
}

// chaser_mesh_flip: the mesh's vertex buffers flipped for this frame.
GAME_FUNC(0x8049EF18, 0x24, chaser_mesh_flip) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_update>(f.get(work_of(f, f.arg_u32(0)), ChaserWork::mesh));
}

// chaser_state_fading_mover: the mover that fades: stopped it fades out (to 64 inside the band, to
// nothing beyond it); moving it shows again.
GAME_FUNC(0x8049EF3C, 0x124, chaser_state_fading_mover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    move_and_steer(f, o, w);
    const uint32_t alpha = ObjGfx::prim_colour[3].at(f.get(o, GameObject::gfx));
    const uint8_t a = f.rd<uint8_t>(alpha);
    if ((flags_of(f, w) & ChaserWork::kStop) != 0) {
        stop_moving(f, o, w);
        set_flags(f, w, flags_of(f, w) | ChaserWork::kFading);
        const bool fade = (flags_of(f, w) & ChaserWork::kBeyondBand) != 0 ? a >= 3 : a > 64;
        if (fade) f.wr<uint8_t>(alpha, static_cast<uint8_t>(a - 2));
    } else {
        accelerate(f, o);
        if (a < 250) {
            f.wr<uint8_t>(alpha, static_cast<uint8_t>(a + 5));
        } else {
            f.wr<uint8_t>(alpha, 255);
            set_flags(f, w, flags_of(f, w) & ~ChaserWork::kFading);
        }
    }
}

// chaser_state_stopping_mover: the mover that stops: a stop asks for the stopping pose and waits for it.
GAME_FUNC(0x8049F060, 0xD0, chaser_state_stopping_mover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    move_and_steer(f, o, w);
    if ((flags_of(f, w) & ChaserWork::kStop) != 0) {
        f.call<shape_morph_create>(o, 1);
        enter(f, o, kStopping, facing_of(f, o));
        stop_moving(f, o, w);
    } else {
        accelerate(f, o);
    }
}

// chaser_state_face_player: first state of the stopper and the home keeper: the mover, facing the
// player.
GAME_FUNC(0x8049F130, 0x7C, chaser_state_face_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    const bool right = player != 0 && GameObject::local_pos.get(rdram, o, 0) < world_x(f, player);
    enter(f, o, kStoppingMover, right ? 1 : 0);
}

// The hit reaction: a damped wobble of the scale and a red flash for 120
// frames, then the kind's mover again; with no hits left, the burst.
GAME_FUNC(0x8049F1AC, 0x20C, chaser_state_hit_reaction) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<chaser_mesh_flip>(o);
    if (f.get(w, ChaserWork::hits_left) != 0) {
        const uint32_t spring_x = overlay_base() + Data::kSpringDisplacement,
                       spring_v = overlay_base() + Data::kSpringVelocity;
        const int32_t n = f.get(o, GameObject::kind_word);
        if (n == 0) {
            for (uint32_t i = 0; i < 2; i++)
                GameObject::base_scale.set(rdram, o, i, GameObject::local_scale.get(rdram, o, i));
            f.wr<float>(spring_x, 0.0f);
            f.wr<float>(spring_v, overlay_f32(f, Data::kWobbleStart));
        }
        const float d = f.rd<float>(spring_x);
        for (uint32_t i = 0; i < 2; i++)
            GameObject::local_scale.set(rdram, o, i, GameObject::base_scale.get(rdram, o, i) * (1.0f + d));
        const uint32_t g = f.get(o, GameObject::gfx);
        const auto shade = static_cast<uint8_t>(std::abs(240 - 60 * (n & 7)) + 15);
        f.wr<uint8_t>(ObjGfx::prim_colour[1].at(g), shade);
        f.wr<uint8_t>(ObjGfx::prim_colour[2].at(g), shade);
        f.set(o, GameObject::kind_word, n + 1);
        const float moved = d + f.rd<float>(spring_v);
        f.wr<float>(spring_x, moved);
        f.wr<float>(spring_v, (f.rd<float>(spring_v) - overlay_f32(f, Data::kWobbleStiffness) * moved) *
                                  overlay_f32(f, Data::kWobbleDamping));
        if (n + 1 <= kHitFrames) return;
        const uint16_t kind = f.get(o, GameObject::kind_code);
        if (kind == Data::kStopper || kind == Data::kHomeKeeper) enter(f, o, kStoppingMover, facing_of(f, o));
        if (kind == Data::kFader) enter(f, o, kFadingMover, facing_of(f, o));
        f.wr<uint8_t>(ObjGfx::prim_colour[1].at(g), 255);
        f.wr<uint8_t>(ObjGfx::prim_colour[2].at(g), 255);
        for (uint32_t i = 0; i < 2; i++)
            GameObject::local_scale.set(rdram, o, i, GameObject::base_scale.get(rdram, o, i));
        return;
    }
    f.set(o, GameObject::hidden, 1);
    ZadoveStackFrame locals(ctx, 16);
    const float size = 2.0f * GameObject::local_scale.get(rdram, o, 0);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(locals.addr(4 * i), size);
    game::kinds::call_service(f, Data::kBurstSlot, GameObject::world_pos.at(o), locals.addr(0),
                              uint32_t{Data::kBurstKind});
    f.call<object_tree_release>(o);
}

// Stopping: waits for pose 1, then waits with riders.
GAME_FUNC(0x8049F3B8, 0x80, chaser_state_stopping) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<chaser_mesh_flip>(o);
    if (f.get(o, GameObject::frame_id) == 1) {
        enter(f, o, kWaiting, facing_of(f, o));
        f.set(o, GameObject::frame_id, uint16_t{1});
        f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    } else {
        play_at(f, kStopSound, o);
    }
}

// Starting again: waits for pose 0, then moves with the y velocity it had.
GAME_FUNC(0x8049F438, 0x88, chaser_state_starting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<chaser_mesh_flip>(o);
    if (f.get(o, GameObject::frame_id) != 0) return play_at(f, kStartSound, o);
    enter(f, o, kStoppingMover, facing_of(f, o));
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    GameObject::velocity.set(rdram, o, 1, f.get(work_of(f, o), ChaserWork::kept_y_velocity));
}

// Waiting: carries its riders; starts again once the player is well past
// on the side it can follow and the band allows.
GAME_FUNC(0x8049F4C0, 0x138, chaser_state_waiting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<chaser_mesh_flip>(o);
    f.call<carrier_riders_place_on_surface>(o, zadove_float_to_bits(2.0f * GameObject::base_scale.get(rdram, o, 1)));
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const float dx = world_x(f, player) - world_x(f, o);
    const bool mirror = mirrored(f, o);
    const uint32_t bits = U32(f.call<chaser_band_side>(o));
    if (dx < -kRiderGap && !mirror && (bits & 1) == 0) return start_again(f, o);
    if (dx > kRiderGap && mirror && (bits & 2) == 0) start_again(f, o);
}

// Contact: the player takes the shared object state from a moving chaser
// that is not fading; the partner in its layered mode, coming against the
// chaser's facing, is thrown back and costs a hit; any other kind costs a
// hit without more.
GAME_FUNC(0x8049F5F8, 0x1E0, chaser_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), contact = f.arg_u32(2);
    const uint32_t w = work_of(f, o);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    const bool moving = sub == kFadingMover || sub == kStoppingMover;
    const uint16_t flags = flags_of(f, w);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == game::ObjId::kPlayerKind) {
        if (moving && (flags & ChaserWork::kFading) == 0) f.call<shared_state_request_contact>(other, o, contact, 0u);
        return;
    }
    if (!moving || (flags & ChaserWork::kStop) != 0) return;
    if (kind != game::ObjId::kPartnerKind) return take_hit(f, o, w);
    if (f.get(other, GameObject::mode) != GameObject::kModeLayered) return;
    const float vx = GameObject::velocity.get(rdram, other, 0);
    const uint32_t facing = facing_of(f, o);
    if ((facing == 1 && vx > 0.0f) || (facing == 0 && vx < 0.0f)) return;
    f.set(other, GameObject::sub_state, 1);
    f.call_addr(f.get(other, GameObject::message_routine), other, 1u);
    take_hit(f, o, w);
    const uint32_t args =
        U32(f.call<sound_args_pan>(f.get(other, GameObject::screen_x), f.get(other, GameObject::screen_y)));
    f.set(args, game::SoundArgs::param, 1);
    f.call<sound_request_effect>(kHitSound, args);
}

// Draw routine: the grid mesh through the context's list pointer.
GAME_FUNC(0x8049F7D8, 0x44, chaser_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1);
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, game::GfxBuffer::cursor));
    f.call<grid_mesh_draw_object>(f.get(work_of(f, o), ChaserWork::mesh), holder, o);
    f.set(context, game::GfxBuffer::cursor, f.rd<uint32_t>(holder));
}

// Work release: the mesh record goes with the work.
GAME_FUNC(0x8049F81C, 0x2C, chaser_work_release) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.get(f.arg_u32(0), ChaserWork::mesh);
    if (mesh != 0) f.call<grid_mesh_free_if_set>(mesh);
}

// Work release of the fader, the same.
GAME_FUNC_SAME(0x8049F848, 0x2C, chaser_fader_work_release, chaser_work_release);

// chaser_fader_init: init of the fader: the mover that fades, facing left, band and height
// as the stopper's.
GAME_FUNC(0x8049F874, 0x168, chaser_fader_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_start(f, o);
    enter(f, o, kFadingMover, 0);
    const uint32_t w = init_rest(f, o, game::address_of<chaser_fader_work_release>());
    set_band(f, o, w, ChaserWork::kBand | ChaserWork::kFollowHeight, 0.0f, 480.0f);
}

// chaser_stopper_init: init of the stopper and the home keeper (and of any other code, which
// gets no band and no home).
GAME_FUNC(0x8049F9DC, 0x1D0, chaser_stopper_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_start(f, o);
    f.call<chaser_state_face_player>(o);
    const uint32_t w = init_rest(f, o, game::address_of<chaser_work_release>());
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == Data::kStopper) {
        set_band(f, o, w, ChaserWork::kBand | ChaserWork::kFollowHeight, 0.0f, 480.0f);
    } else if (kind == Data::kHomeKeeper) {
        set_band(f, o, w, ChaserWork::kBand, -128.0f, 128.0f);
        GameObject::velocity.set(rdram, o, 1, 1.5f);
    }
}

// Enter a state: mode row and sub-state column of the table, the facing's
// motion, then the step entry.
GAME_FUNC(0x8049FBAC, 0x6C, chaser_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + Data::kStateRow * mode + 4u * sub));
    f.call<chaser_set_motion>(o, f.arg_u32(3));
    f.call<chaser_start_entry>(o);
}

// chaser_set_motion: (object, facing): the facing and its motion descriptor of the sub-state's
// pair.
GAME_FUNC(0x8049FC18, 0x4C, chaser_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(facing));
    f.call<object_motion_params_load>(o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kMotionPairs, o) +
                                             game::MotionDescriptor::kSize * facing);
}

// chaser_start_entry: the sub-state's step entry of the descriptor's entry index; its start
// routine's pose number becomes the step, mapped to the shown pose.
GAME_FUNC(0x8049FC64, 0x7C, chaser_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::start_entry_from_pose(f, o,
                                       game::kinds::word_for_sub_state(f, overlay_base() + Data::kStepEntries, o) +
                                           game::ObjStateEntry::kSize * U32(f.get(o, GameObject::entry_variant)));
}
