// A hopping creature and its spawner: the spawner, while on screen, makes
// a creature every 120 frames and watches it; the creature idles, reacts
// when the player comes near, falls, bounces along and bursts on a touch
// or its fourth landing. It is drawn as two pieces (a small screen image
// and a model) that it places at every frame of its sequences.
#define GAME_SECTION_ROM 0xCD5AF0u
#define GAME_SECTION_RAM 0x8059F360u
#include <bit>
#include <initializer_list>

#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/hopping_creature.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::HoppingCreatureWork;
using game::HoppingPiecePose;
using game::HoppingSequence;
using game::ObjId;
using Data = game::HoppingCreatureOverlay;
using Work = game::HoppingCreatureWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr float kBurstSize = 3.0f;
constexpr float kNearReach = 60.0f;
constexpr float kRiseStep = 25.0f;  // times the y scale: where the rise leaves it
constexpr float kSpawnerShiftX = -8.0f, kSpawnerShiftY = 8.0f;
constexpr int32_t kScreenWidth = 320, kScreenHeight = 240;
constexpr uint32_t kFloorProbeA = 1, kFloorProbeB = 2, kFeetProbe = 0, kFrontProbe = 3, kBackProbe = 4;

uint32_t work(const game::Frame& f, uint32_t o) { return game::work_of(f, o); }
uint16_t flags(const game::Frame& f, uint32_t o) { return f.get(work(f, o), Work::flags); }
void set_flags(const game::Frame& f, uint32_t o, uint16_t v) { f.set(work(f, o), Work::flags, v); }
void raise(const game::Frame& f, uint32_t o, uint16_t bit) {
    set_flags(f, o, static_cast<uint16_t>(flags(f, o) | bit));
}
void lower(const game::Frame& f, uint32_t o, uint16_t bit) {
    set_flags(f, o, static_cast<uint16_t>(flags(f, o) & ~bit));
}
bool has(const game::Frame& f, uint32_t o, uint16_t bit) { return (flags(f, o) & bit) != 0; }

void set_state(const game::Frame& f, uint32_t o, uint8_t sub) {
    f.call<hopping_creature_set_state>(o, Data::kMode, sub, 0u);
}

int32_t tick(const game::Frame& f, uint32_t o) {
    return static_cast<int32_t>(f.call<hopping_creature_sequence_tick>(o));
}
void place(const game::Frame& f, uint32_t o) { f.call<hopping_creature_place_pieces>(o); }
uint32_t random_of_8(const game::Frame& f) { return U32(f.call<random_next>()) & 7; }

bool pushed_out(const game::Frame& f, uint32_t o, uint32_t probe) {
    return f.get(game::collision::entry_of(f.rdram, o, probe), game::ProbeEntry::valid) != 0;
}

// Floor or wall test of one probe with the game's push-out callback.
bool probe_touches(const game::Frame& f, uint32_t o, uint32_t probe, uint32_t callback) {
    f.call<probe_solid_callback>(o, probe, callback, 0u);
    return pushed_out(f, o, probe);
}

// The stage's burst at the creature (slot 19: position, size, 0).
void burst_effect(const game::Frame& f, uint32_t o) {
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t size = locals.addr(0);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(size + 4 * i, kBurstSize);
    game::kinds::call_service(f, Data::kBurstSlot, GameObject::world_pos.at(o), size, 0u);
}

void burst(const game::Frame& f, uint32_t o) {
    burst_effect(f, o);
    f.call<hopping_creature_sound_at>(o, Data::kBurstSound);
    f.call<object_tree_release>(o);
}

// A piece at its pose: place, scale (times `share`), angle and frame code.
void pose_piece(const game::Frame& f, uint32_t o, uint32_t piece, uint32_t pose, float share) {
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    f.set(piece, GameObject::local_pos[0], static_cast<float>(f.get(pose, HoppingPiecePose::x)) * sx);
    f.set(piece, GameObject::local_pos[1], static_cast<float>(f.get(pose, HoppingPiecePose::y)) * sy);
    f.set(piece, GameObject::local_scale[0], f.get(pose, HoppingPiecePose::scale_x) * share * sx);
    f.set(piece, GameObject::local_scale[1], f.get(pose, HoppingPiecePose::scale_y) * share * sy);
    f.set(piece, GameObject::local_rot[2], f.get(pose, HoppingPiecePose::angle));
    f.set(piece, GameObject::frame_id, static_cast<uint16_t>(f.get(pose, HoppingPiecePose::frame_code)));
}

uint32_t sequence_of(const game::Frame& f, uint32_t o) {
    return overlay_base() + Data::kSequences + HoppingSequence::kSize * f.get(o, GameObject::sub_state);
}

// A new object of the kind at `o`'s place is given a free instance number.
void number(const game::Frame& f, uint32_t made, uint32_t n) {
    f.set(made, GameObject::id_low,
          static_cast<uint16_t>((f.get(made, GameObject::id_low) & ObjId::kClassMask) | (n & ObjId::kInstanceMask)));
}

// A piece of the kind made, numbered and attached to follow the creature,
// then set up by its init; 0 when none could be had.
template <auto Init>
uint32_t make_piece(const game::Frame& f, uint32_t o, uint16_t kind, uint32_t z) {
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (n == ObjId::kNoInstance) return 0;
    const uint32_t piece = U32(f.call<object_create>(uint32_t{kind} << 16, 0u, 0u, z));
    if (piece == 0) return 0;
    number(f, piece, n);
    f.call<object_child_attach>(o, piece);
    f.set(piece, GameObject::attach_mode, GameObject::kAttachOffset);
    f.call<Init>(piece);
    return piece;
}

}  // namespace

// Entry: r4 = address of the kind id; the creature, its image piece and
// the spawner have their inits, every other id the model piece's.
GAME_FUNC(0x8059F360, 0x6C, hopping_creature_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kCreatureKind:
            return f.ret(game::address_of<hopping_creature_init>());
        case Data::kImageKind:
            return f.ret(game::address_of<hopping_creature_image_init>());
        case Data::kSpawnerKind:
            return f.ret(game::address_of<hopping_creature_spawner_init>());
        default:
            return f.ret(game::address_of<hopping_creature_model_init>());
    }
}

// Pieces: both at their poses of the current frame, scaled with the
// creature (the image piece at half its pose's scale).
GAME_FUNC(0x8059F3CC, 0x23C, hopping_creature_place_pieces) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o), seq = sequence_of(f, o);
    const auto frame = static_cast<uint32_t>(f.get(w, Work::frame));
    const auto image = static_cast<uint32_t>(f.rd<int16_t>(f.get(seq, HoppingSequence::image_poses) + 2 * frame));
    pose_piece(f, o, f.get(w, Work::image_piece), overlay_base() + Data::kImagePoses + HoppingPiecePose::kSize * image,
               0.5f);
    const auto model = static_cast<uint32_t>(f.rd<int16_t>(f.get(seq, HoppingSequence::model_poses) + 2 * frame));
    pose_piece(f, o, f.get(w, Work::model_piece), overlay_base() + Data::kModelPoses + HoppingPiecePose::kSize * model,
               1.0f);
}

// Sequencer: r2 = 0 within a frame, 1 at a new frame, 2 when the sequence
// ended and starts again.
GAME_FUNC(0x8059F608, 0xBC, hopping_creature_sequence_tick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o), seq = sequence_of(f, o);
    const int32_t frame = f.get(w, Work::frame);
    const uint32_t ticks = static_cast<uint32_t>(f.get(w, Work::ticks)) + 1;
    f.set(w, Work::ticks, static_cast<int32_t>(ticks));
    if (ticks < f.rd<uint8_t>(f.get(seq, HoppingSequence::durations) + static_cast<uint32_t>(frame))) return f.ret(0);
    f.set(w, Work::ticks, 0);
    if (frame + 1 < f.get(seq, HoppingSequence::frames)) {
        f.set(w, Work::frame, frame + 1);
        return f.ret(1);
    }
    f.set(w, Work::frame, 0);
    f.ret(2);
}

// Near: r2 = 1 with the player not below the creature and within 60
// across (or with no player), else 0.
GAME_FUNC(0x8059F6C4, 0x8C, hopping_creature_player_near) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = game::player(f);
    if (p == 0) return f.ret(1);
    if (f.get(o, GameObject::world_pos[1]) > f.get(p, GameObject::world_pos[1])) return f.ret(0);
    const float x = f.get(o, GameObject::world_pos[0]), px = f.get(p, GameObject::world_pos[0]);
    f.ret(x - kNearReach <= px && px <= x + kNearReach ? 1 : 0);
}

// Facing: the sideways target toward the player (rightward without one).
GAME_FUNC(0x8059F750, 0x70, hopping_creature_face_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = game::player(f);
    const bool left = p != 0 && f.get(p, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]);
    f.set(o, GameObject::target_velocity[0], left ? -1.0f : 1.0f);
}

// Idle, waiting: at the end of its sequence (touchable from the first
// one) it reacts when the player came near meanwhile, else idles on at
// random.
GAME_FUNC(0x8059F7C0, 0x13C, hopping_creature_state_idle_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<hopping_creature_player_near>(o) != 0) raise(f, o, Work::kPlayerNear);
    const int32_t r = tick(f, o);
    if (r == 1) place(f, o);
    if (r == 2) {
        if (f.get(o, GameObject::sub_state) == 0) f.call<object_category_lists_register>(o);
        if (has(f, o, Work::kPlayerNear)) {
            set_state(f, o, Data::kReact);
            lower(f, o, Work::kPlayerNear);
        } else {
            const uint32_t v = random_of_8(f);
            if (v < 2) {
                set_state(f, o, Data::kIdle3);
                f.set(o, GameObject::kind_word, 0);
            } else {
                set_state(f, o, v < 5 ? Data::kIdle1 : Data::kIdle2);
            }
        }
    }
    lower(f, o, Work::kMissedFrame);
}

// Idle, reacting: the player near sends it at once; at the end of its
// sequence it picks its next idling, the third the more likely the fewer
// times it has idled.
GAME_FUNC(0x8059F8FC, 0x104, hopping_creature_state_idle_react) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<hopping_creature_player_near>(o) != 0) set_state(f, o, Data::kReact);
    const int32_t r = tick(f, o);
    if (r == 1) place(f, o);
    if (r == 2) {
        const auto v = static_cast<int32_t>(random_of_8(f));
        const int32_t n = f.get(o, GameObject::kind_word) + 1;
        f.set(o, GameObject::kind_word, n);
        if (2 * n < 6 - v)
            set_state(f, o, Data::kIdle3);
        else
            set_state(f, o, (v & 1) != 0 ? Data::kIdle1 : Data::kIdle2);
    }
    lower(f, o, Work::kMissedFrame);
}

// Rise: at the end of its sequence, sub-state 7 a step higher.
GAME_FUNC(0x8059FA00, 0xA0, hopping_creature_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t r = tick(f, o);
    if (r == 1) place(f, o);
    if (r == 2) {
        set_state(f, o, Data::kRise);
        f.set(o, GameObject::local_pos[1],
              f.get(o, GameObject::local_pos[1]) + f.get(o, GameObject::local_scale[1]) * kRiseStep);
        lower(f, o, Work::kLanded);
    }
    lower(f, o, Work::kMissedFrame);
}

// Sound: r5 = the effect, panned at the object.
GAME_FUNC(0x8059FAA0, 0x38, hopping_creature_sound_at) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sound = f.arg_u32(1);
    f.call<sound_request_effect>(
        sound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// Hold: nothing but the frame marked as run.
GAME_FUNC(0x8059FAD8, 0x14, hopping_creature_state_hold) {
    Frame f(rdram, ctx);
    lower(f, f.arg_u32(0), Work::kMissedFrame);
}

// Bounce: airborne it falls until its feet land (a burst at the fourth
// landing), turns at walls ahead of its way; landed, it plays its landing
// sequence and at its fifth frame leaps again, the faster the harder it
// landed.
GAME_FUNC(0x8059FAEC, 0x2E4, hopping_creature_state_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o);
    const uint32_t velocity = GameObject::velocity.at(o);
    if (has(f, o, Work::kLanded)) {
        if (has(f, o, Work::kRelaunched)) f.call<velocity_component_approach>(velocity, 1u);
        const int32_t r = tick(f, o);
        if (r == 1) {
            place(f, o);
            if (f.get(w, Work::frame) == Data::kRelaunchFrame) {
                f.set(o, GameObject::velocity[0], f.get(o, GameObject::target_velocity[0]));
                f.set(o, GameObject::velocity[1],
                      -f.get(o, GameObject::target_velocity[2]) * overlay_f32(f, Data::kRelaunch));
                raise(f, o, Work::kRelaunched);
            }
        }
        if (r == 2) {
            place(f, o);
            lower(f, o, Work::kLanded);
        }
    } else {
        f.call<velocity_component_approach>(velocity, 1u);
        f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
        if (probe_touches(f, o, kFeetProbe, game::address_of<probe_entry_push_layered_biased>())) {
            f.call<hopping_creature_sound_at>(o, Data::kLandSound);
            burst_effect(f, o);
            const auto landings = static_cast<uint16_t>(f.get(w, Work::landings) + 1);
            f.set(w, Work::landings, landings);
            if (landings >= Data::kMaxLandings) {
                f.call<hopping_creature_sound_at>(o, Data::kBurstSound);
                f.call<object_tree_release>(o);
                return;
            }
            raise(f, o, Work::kLanded);
            lower(f, o, Work::kRelaunched);
            f.set(o, GameObject::target_velocity[2], f.get(o, GameObject::velocity[1]));
            f.set(o, GameObject::velocity[0], 0.0f);
            f.set(o, GameObject::velocity[1], 0.0f);
            f.call<probe_solid_callback_push>(o, kFeetProbe, game::address_of<removal_routine_empty>());
            if (landings == 1) f.call<hopping_creature_face_player>(o);
        }
        const uint32_t wall = game::address_of<probe_entry_push_right_biased>();
        for (const uint32_t probe : {kFrontProbe, kBackProbe}) {
            if (!probe_touches(f, o, probe, wall)) continue;
            const float vx = f.get(o, GameObject::velocity[0]);
            if (probe == kFrontProbe ? vx > 0.0f : vx < 0.0f) {
                f.set(o, GameObject::velocity[0], -vx);
                f.set(o, GameObject::target_velocity[0], -vx);
            }
        }
    }
    lower(f, o, Work::kMissedFrame);
}

// Fall: down until probe 1 or 2 meets the floor, then the landing
// sequence and sub-state 6.
GAME_FUNC(0x8059FDD0, 0x140, hopping_creature_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (has(f, o, Work::kLanded)) {
        const int32_t r = tick(f, o);
        if (r == 1) place(f, o);
        if (r == 2) {
            set_state(f, o, Data::kAfterFall);
            lower(f, o, Work::kLanded);
        }
    } else {
        f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
        const uint32_t floor = game::address_of<probe_entry_push_layered_biased>();
        if (probe_touches(f, o, kFloorProbeA, floor)) raise(f, o, Work::kLanded);
        if (probe_touches(f, o, kFloorProbeB, floor)) raise(f, o, Work::kLanded);
    }
    lower(f, o, Work::kMissedFrame);
}

// Pieces' state: the image piece places the pieces when the creature's own
// routine did not run since its last frame; the model piece does nothing.
GAME_FUNC(0x8059FF10, 0x64, hopping_creature_piece_state) {
    Frame f(rdram, ctx);
    const uint32_t piece = f.arg_u32(0);
    if (f.get(piece, GameObject::kind_code) != Data::kImageKind) return;
    const uint32_t parent = f.get(piece, GameObject::parent);
    if (parent == 0) return;
    if (has(f, parent, Work::kMissedFrame)) place(f, parent);
    raise(f, parent, Work::kMissedFrame);
}

// An object of the kind (r5) at the object's place with a free instance
// number; r2 = it, or 0 when no number or record was free.
GAME_FUNC(0x8059FF74, 0x6C, hopping_creature_make_at) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto kind = static_cast<uint16_t>(f.arg_u32(1));
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (n == ObjId::kNoInstance) return f.ret(0);
    const uint32_t made =
        U32(f.call<object_create>(uint32_t{kind} << 16, std::bit_cast<uint32_t>(f.get(o, GameObject::world_pos[0])),
                                  std::bit_cast<uint32_t>(f.get(o, GameObject::world_pos[1])),
                                  std::bit_cast<uint32_t>(f.get(o, GameObject::world_pos[2]))));
    if (made != 0) number(f, made, n);
    f.ret(made);
}

// Spawner: watches its creature until it has fallen far below, then, on
// screen, makes a new one every 120 frames (60 after a fall). A creature
// it has forgotten may still be its child: with all twenty child slots
// held it makes none.
GAME_FUNC(0x8059FFE0, 0x1C8, hopping_creature_spawner_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o);
    const uint32_t tracked = f.get(w, game::HoppingSpawnerWork::tracked);
    if (tracked != 0) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren); i++) {
            if (f.get(o, GameObject::children[i]) != tracked) continue;
            if (f.get(tracked, GameObject::screen_y) < Data::kLostScreenY) return;
            if (f.get(o, GameObject::world_pos[1]) + Data::kLostDepth > f.get(tracked, GameObject::world_pos[1]))
                return;
            f.set(o, GameObject::kind_word, Data::kSpawnFrames - Data::kRetryAfterFall);
        }
        f.set(w, game::HoppingSpawnerWork::tracked, 0u);
    }
    const int32_t count = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, count);
    if (count < Data::kSpawnFrames) return;
    const int32_t sx = f.get(o, GameObject::screen_x), sy = f.get(o, GameObject::screen_y);
    const bool on_screen = 0 < sx && sx < kScreenWidth && 0 < sy && sy < kScreenHeight;
    if (on_screen && f.get(o, GameObject::child_count) < GameObject::kMaxChildren) {
        const uint32_t made = U32(f.call<hopping_creature_make_at>(o, uint32_t{Data::kCreatureKind}));
        if (made != 0) {
            f.call<object_child_attach>(o, made);
            f.set(made, GameObject::attach_mode, GameObject::kAttachFree);
            f.set(w, game::HoppingSpawnerWork::tracked, made);
        }
    }
    f.set(o, GameObject::kind_word, 0);
}

// Image piece's work release: its screen-image block freed.
GAME_FUNC(0x805A01A8, 0x2C, hopping_creature_image_release) {
    Frame f(rdram, ctx);
    const uint32_t block = f.get(f.arg_u32(0), game::HoppingImageWork::block);
    if (block != 0) f.call<quad_grid_block_free>(block);
}

// Image piece's draw: the render state, then the image's quads.
GAME_FUNC(0x805A01D4, 0x64, hopping_creature_image_draw) {
    Frame f(rdram, ctx);
    const uint32_t pass = f.arg_u32(0), piece = f.arg_u32(1);
    const uint32_t holder = game::GfxBuffer::cursor.at(pass);
    f.call<blend_state_block_write>(piece, 0u, holder);
    f.call<masked_screen_quads_draw>(piece, f.get(work(f, piece), game::HoppingImageWork::block), holder);
}

// Contact: the player is hit (unless it came from above, side 3), and the
// creature bursts; so does it for the partner and for a thrown object
// (mode 104). Others pass.
GAME_FUNC(0x805A0238, 0x150, hopping_creature_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    const auto side = static_cast<int32_t>(f.call<box_nearest_side>(offset, half));
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == ObjId::kPlayerKind) {
        constexpr int32_t kFromAbove = 3;
        if (side != kFromAbove) f.call<shared_state_request_contact>(other, o, offset, 0u);
    } else if (kind != ObjId::kPartnerKind && f.get(other, GameObject::mode) != GameObject::kModeLayered) {
        return;
    }
    burst(f, o);
}

// Pieces: the image piece, then the model piece just in front; r2 = 1, or
// 0 when one could not be made (or the image piece has no image).
GAME_FUNC(0x805A0388, 0x14C, hopping_creature_make_pieces) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o);
    const uint32_t image = make_piece<hopping_creature_image_init>(f, o, Data::kImageKind, 0u);
    if (image == 0 || f.get(image, GameObject::kind_word) == 1) return f.ret(0);
    f.set(w, Work::image_piece, image);
    const uint32_t model = make_piece<hopping_creature_model_init>(f, o, Data::kModelKind, Data::kModelZ);
    if (model == 0) return f.ret(0);
    f.set(w, Work::model_piece, model);
    f.ret(1);
}

// Contact routine of the creature's probe header.
GAME_FUNC(0x805A04D4, 0x18, hopping_creature_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t set = f.get(f.arg_u32(0), GameObject::probe_set);
    f.set(f.get(set, game::ObjProbeSet::header), game::ProbeHeader::contact_routine,
          game::address_of<hopping_creature_contact>());
}

// Creature init: its work and pieces (released whole when they cannot be
// had), sub-state 0, the default motion and its contact routine.
GAME_FUNC(0x805A04EC, 0xA0, hopping_creature_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(w, Work::landings, uint16_t{0});
    f.set(w, Work::flags, uint16_t{0});
    if (f.call<hopping_creature_make_pieces>(o) == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    set_state(f, o, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
    f.call<hopping_creature_set_contact>(o);
}

// Image piece init: its screen image (drawn by its own routine, or marked
// failed when it cannot be had).
GAME_FUNC(0x805A058C, 0xCC, hopping_creature_image_init) {
    Frame f(rdram, ctx);
    const uint32_t piece = f.arg_u32(0), gfx = f.get(piece, GameObject::gfx);
    f.set(gfx, game::ObjGfx::frame_flags, overlay_base() + Data::kDrawFlags);
    f.set(piece, GameObject::hidden, uint8_t{0});
    f.set(piece, GameObject::kind_word, 0);
    f.set(piece, GameObject::state_routine, game::address_of<hopping_creature_piece_state>());
    f.set(piece, GameObject::motion_routine, 0u);
    f.set(game::ObjectRun::change_flag, 1);
    const uint32_t w = U32(f.call<object_work_alloc>(piece, game::HoppingImageWork::kSize));
    f.set(piece, GameObject::work_release, game::address_of<hopping_creature_image_release>());
    const uint32_t block =
        U32(f.call<quad_grid_block_create>(Data::kImageWidth, Data::kImageColumns, Data::kImageCell, Data::kImageRows,
                                           game::ObjGfx::prim_colour.at(gfx), overlay_base() + Data::kImage));
    f.set(w, game::HoppingImageWork::block, block);
    if (block != 0)
        f.set(gfx, game::ObjGfx::draw_b, game::address_of<hopping_creature_image_draw>());
    else
        f.set(piece, GameObject::kind_word, 1);
}

// Model piece init (and of any other kind): shown, no behaviour.
GAME_FUNC(0x805A0658, 0x38, hopping_creature_model_init) {
    Frame f(rdram, ctx);
    const uint32_t piece = f.arg_u32(0);
    f.set(f.get(piece, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kDrawFlags);
    f.set(piece, GameObject::hidden, uint8_t{0});
    f.set(piece, GameObject::kind_word, 0);
    f.set(piece, GameObject::state_routine, game::address_of<hopping_creature_piece_state>());
    f.set(piece, GameObject::motion_routine, 0u);
    f.set(game::ObjectRun::change_flag, 1);
}

// Spawner init: not drawn, a little left and up of where it was placed,
// its first try at once.
GAME_FUNC(0x805A0690, 0x8C, hopping_creature_spawner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, Data::kSpawnFrames);
    const uint32_t w = U32(f.call<object_work_alloc>(o, game::HoppingSpawnerWork::kSize));
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + kSpawnerShiftX);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + kSpawnerShiftY);
    f.set(w, game::HoppingSpawnerWork::tracked, 0u);
    f.set(w, game::HoppingSpawnerWork::unused, uint16_t{0});
    f.set(o, GameObject::state_routine, game::address_of<hopping_creature_spawner_state>());
    f.set(o, GameObject::motion_routine, 0u);
    f.set(game::ObjectRun::change_flag, 1);
}

// Motion: r5 = index; descriptor r5 of the sub-state's list.
GAME_FUNC(0x805A071C, 0x4C, hopping_creature_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(
        o, game::kinds::word_for_sub_state(f, overlay_base() + Data::kMotions, o) + game::MotionDescriptor::kSize * n);
}

// Sequence restart: from its first frame, the pieces placed.
GAME_FUNC(0x805A0768, 0x28, hopping_creature_restart_sequence) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work(f, o);
    f.set(w, Work::frame, 0);
    f.set(w, Work::ticks, 0);
    place(f, o);
}

// State setter: r5 = mode, r6 = sub-state, r7 = motion index.
GAME_FUNC(0x805A0790, 0x70, hopping_creature_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::set_mode_variant_and_motion<hopping_creature_set_motion>(f, overlay_base() + Data::kStateTable,
                                                                          Data::kStateRow);
    f.call<hopping_creature_restart_sequence>(o);
}
