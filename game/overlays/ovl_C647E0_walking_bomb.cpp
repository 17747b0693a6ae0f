// The walking bomb: fired by the volley turret from the background, it flies
// on an arc to the play plane fading into its own colours, lands, bounces
// and walks toward the player until its fuse runs down; then it shifts and
// flashes its colours and explodes into debris. The player can carry it in
// the chain that trails behind, or send it off.
#define GAME_SECTION_ROM 0xC647E0u
#define GAME_SECTION_RAM 0x80517C70u

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_request.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/stage.h"
#include "game/records/step_block.h"
#include "game/records/walking_bomb.h"
#include "overlays/kind_routines.h"

using namespace game;
using B = WalkingBombOverlay;

GAME_OVERLAY_SECTION(WalkingBombOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t data_word(const Frame& f, uint32_t table, uint32_t i) { return f.rd<uint32_t>(data(table) + 4u * i); }

uint32_t palettes(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
}
uint32_t palette(const Frame& f, uint32_t o, uint32_t n) { return palettes(f, o) + B::kPaletteSize * n; }
uint32_t header(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
uint32_t step_block(uint32_t o) { return GameObject::step_block.at(o); }

void play_sound(const Frame& f, uint32_t o, uint32_t sound) {
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, pan);
}

// Speed y eased toward its limit by the fall step.
void fall(const Frame& f, uint32_t o) {
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     f.rd<uint32_t>(GameObject::target_velocity.at(o, 1))));
}

bool on_ground(const Frame& f, uint32_t o) {
    return (f.get(f.get(o, GameObject::probe_set), ObjProbeSet::contact) & B::kGroundContacts) != 0;
}

void set_facing(const Frame& f, uint32_t o, int32_t facing) {
    f.set(o, GameObject::pose, facing);
    f.set(o, GameObject::entry_variant, facing);
    f.set(o, GameObject::motion_index, facing);
}

// The 40-byte request of the coloured effect service at (x, y, z), of size
// s, unmoving; nothing while the service is not offered.
void request_effect(const Frame& f, int32_t type, float x, float y, float z, float s) {
    ZadoveStackFrame locals(f.ctx, ColourParticleRequest::kSize);
    const uint32_t request = locals.addr(0);
    const uint32_t motion = ColourParticleRequest::motion.at(request);
    f.set(request, ColourParticleRequest::colour_index, type);
    ParticleRequest::position.set(f.rdram, motion, 0, x);
    ParticleRequest::position.set(f.rdram, motion, 1, y);
    ParticleRequest::position.set(f.rdram, motion, 2, z);
    ParticleRequest::scale.set(f.rdram, motion, 0, s);
    ParticleRequest::scale.set(f.rdram, motion, 1, s);
    for (uint32_t i = 0; i < 2; i++) {
        ParticleRequest::speed.set(f.rdram, motion, i, 0.0f);
        ParticleRequest::steps.set(f.rdram, motion, i, 0.0f);
    }
    kinds::call_service(f, B::kPuffService, request);
}

// A pace from a float: at least what fits an unsigned word.
uint32_t pace_of(float v) {
    if (!(v >= 0.0f)) return 0;
    if (v >= 4294967040.0f) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}

}  // namespace

// Entry: the spawner in its service slot, whatever the slot held; r2 = the
// init, whatever kind it is asked for.
GAME_FUNC(0x80517C70, 0x38, walking_bomb_entry) {
    Frame f(rdram, ctx);
    f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry), B::kService,
                             address_of<walking_bomb_spawner>());
    f.ret(address_of<walking_bomb_init>());
}

// The fuse sound: started in the first free column the first time, its pan
// followed while it plays. Once a column is had it is kept, so a stopped
// fuse stays stopped.
GAME_FUNC(0x80517CA8, 0xD8, walking_bomb_fuse_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto pan = [&] {
        return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    };
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == B::kNoColumn) {
        const auto c = static_cast<int16_t>(f.call<sound_request_table_start_free>(B::kFuseRow, pan()));
        if (c == B::kNoColumn) return;
        f.set(o, GameObject::sound_column, c);
        f.call<sound_request_table_start>(B::kFuseRow, static_cast<int32_t>(c), pan());
        return;
    }
    if (f.call<sound_request_table_busy>(B::kFuseRow, static_cast<int32_t>(column)) == 0) return;
    f.call<sound_request_table_update>(B::kFuseRow, static_cast<int32_t>(column), pan());
}

// walking_bomb_stop_fuse_sound: the fuse sound stopped; the column stays recorded.
GAME_FUNC(0x80517D80, 0x30, walking_bomb_stop_fuse_sound) {
    Frame f(rdram, ctx);
    const int16_t column = f.get(f.arg_u32(0), GameObject::sound_column);
    if (column != B::kNoColumn) f.call<sound_request_table_stop>(B::kFuseRow, static_cast<int32_t>(column));
}

// walking_bomb_ease_speed: speed y falls toward its limit; speed x steps toward its target without
// passing it.
GAME_FUNC(0x80517DB0, 0xC8, walking_bomb_ease_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    fall(f, o);
    const float vx = f.get(o, GameObject::velocity[0]);
    const float target = f.get(o, GameObject::target_velocity[0]);
    const float step = f.get(o, GameObject::velocity_step[0]);
    const float g = vx - target;
    if (g < 0.0f)
        f.set(o, GameObject::velocity[0], -step < g ? target : vx + step);
    else if (g > 0.0f)
        f.set(o, GameObject::velocity[0], g < step ? target : vx - step);
}

// Launch: the speed's negative zeros made positive, the fall step and limit.
GAME_FUNC(0x80517E78, 0x44, walking_bomb_launch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, B::kFallStep));
    f.set(o, GameObject::target_velocity[1], B::kFallLimit);
}

// walking_bomb_set_probe_offsets: (bomb, table): the probe offsets of table 0 (free) or 1 (sent off).
GAME_FUNC(0x80517EBC, 0x2FC, walking_bomb_set_probe_offsets) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    if (f.get(o, GameObject::probe_set) == 0) return;
    const uint32_t h = header(f, o);
    const uint32_t table = data_word(f, B::kProbeTables, i);
    f.set(h, ProbeHeader::kind_data, table);
    const uint32_t count = f.get(h, ProbeHeader::count);
    const uint32_t xs = f.get(h, ProbeHeader::x_offsets), ys = f.get(h, ProbeHeader::y_offsets),
                   thirds = f.get(h, ProbeHeader::thirds);
    for (uint32_t k = 0; k < count; k++) {
        const uint32_t p = table + 6u * k;
        f.wr<float>(xs + 4u * k, static_cast<float>(f.rd<int16_t>(p)));
        f.wr<float>(ys + 4u * k, static_cast<float>(f.rd<int16_t>(p + 2)));
        f.wr<float>(thirds + 4u * k, static_cast<float>(f.rd<int16_t>(p + 4)));
    }
}

// walking_bomb_touch_player: (bomb, player, offset pair): a free bomb hurts the player unless it is
// still flying in or has been let go; a sent-off one once its grace time is
// over.
GAME_FUNC(0x805181B8, 0xC4, walking_bomb_touch_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), pair = f.arg_u32(2);
    const uint8_t mode = f.get(o, GameObject::mode), sub = f.get(o, GameObject::sub_state);
    bool hurts = false;
    if (mode == B::kModeFree) {
        if (sub == 0) return;
        if (sub == B::kSubReleased) {
            if (f.get(player, GameObject::mode) < 8) {
                f.call<collect_touched_by_kind>(o, player);
                f.call<walking_bomb_stop_fuse_sound>(o);
            }
            return;
        }
        hurts = true;
    } else if (mode == B::kModeSent) {
        hurts = f.get(f.get(o, GameObject::work), WalkingBombWork::grace) == 0;
    }
    if (hurts) f.call<shared_state_request_contact>(player, o, pair, 0u);
}

// Contact handler: the player's contact only.
GAME_FUNC(0x8051827C, 0x30, walking_bomb_player_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) == ObjId::kPlayerKind)
        f.call<walking_bomb_touch_player>(o, other, f.arg_u32(2));
}

// Contact handler: a knocking object, unless the bomb is exploding.
GAME_FUNC(0x805182AC, 0x60, walking_bomb_knock_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != B::kKnockerKind) return;
    if (f.get(o, GameObject::mode) == B::kModeSent && f.get(o, GameObject::sub_state) == B::kSubExploding) return;
    f.call<walking_bomb_knocked_up>(o, other);
    f.set(f.get(o, GameObject::probe_set), ObjProbeSet::contact_cooldown, 1);
}

// walking_bomb_blend_palettes: (destination, palette A, palette B, t): each colour t of the way from B to
// A; the alpha bit is A's.
GAME_FUNC(0x8051830C, 0x938, walking_bomb_blend_palettes) {
    Frame f(rdram, ctx);
    const uint32_t dst = f.arg_u32(0), pa = f.arg_u32(1), pb = f.arg_u32(2);
    const float t = f.arg_word_f(3), u = 1.0f - t;
    for (uint32_t k = 0; k < 256; k++) {
        const uint16_t a = f.rd<uint16_t>(pa + 2 * k), b = f.rd<uint16_t>(pb + 2 * k);
        const auto mix = [&](uint32_t shift) {
            const float ca = static_cast<float>((a >> shift) & 0x1F), cb = static_cast<float>((b >> shift) & 0x1F);
            return static_cast<uint32_t>(static_cast<int32_t>(ca * t + cb * u)) & 0x1F;
        };
        f.wr<uint16_t>(dst + 2 * k, static_cast<uint16_t>(mix(11) << 11 | mix(6) << 6 | mix(1) << 1 | (a & 1)));
    }
}

// walking_bomb_fade_in_colours: the fade from the background colours into the bomb's own, one step a
// frame until it is whole.
GAME_FUNC(0x80518C44, 0x84, walking_bomb_fade_in_colours) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    float fade = f.get(w, WalkingBombWork::fade);
    if (fade == 1.0f) return;
    fade += overlay_f32(f, B::kFadeStep);
    if (fade > 1.0f) fade = 1.0f;
    f.set(w, WalkingBombWork::fade, fade);
    f.call<walking_bomb_blend_palettes>(WalkingBombWork::palette.at(w), palette(f, o, 1), palette(f, o, 0),
                                        zadove_float_to_bits(fade));
    f.call<object_palette_select>(o, WalkingBombWork::palette.at(w));
}

// The burning fuse: the bomb's colours shift toward the warning colours,
// then flash between the two every four frames.
GAME_FUNC(0x80518CC8, 0xA0, walking_bomb_fuse_colours) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t c = f.get(o, GameObject::kind_word);
    if (c < B::kFlashBelow) {
        f.call<object_palette_select>(o, palette(f, o, (c & 4) == 0 ? 1 : 2));
        return;
    }
    const uint32_t w = f.get(o, GameObject::work);
    const float t = static_cast<float>(c - B::kFlashBelow) / B::kShiftSpan;
    f.call<walking_bomb_blend_palettes>(WalkingBombWork::palette.at(w), palette(f, o, 1), palette(f, o, 2),
                                        zadove_float_to_bits(t));
    f.call<object_palette_select>(o, WalkingBombWork::palette.at(w));
}

// walking_bomb_advance_step_timer: (bomb, amount): the step timer on by the amount; past the step's duration
// the timer keeps the rest and the animation takes one step. A record with
// no duration is paced as if it lasted one.
GAME_FUNC(0x80518D68, 0x70, walking_bomb_advance_step_timer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = step_block(o);
    const uint32_t record = f.get(block, ObjStepBlock::chain);
    const uint32_t timer = f.get(block, ObjStepBlock::tick) + f.arg_u32(1);
    f.set(block, ObjStepBlock::tick, timer);
    uint32_t duration = f.get(record, StepChain::ticks_per_step);
    if (timer <= duration) return;
    if (duration == 0) duration = 1;
    f.set(block, ObjStepBlock::tick, timer % duration);
    const auto step = static_cast<uint32_t>(f.get(block, ObjStepBlock::step));
    f.set(block, ObjStepBlock::step, step >= f.get(record, StepChain::step_count) ? 0 : static_cast<int32_t>(step + 1));
}

// walking_bomb_trail_pace: (bomb, ring index, player's work): paced by how far the player moved
// along its trail since the record before, at least the least pace.
GAME_FUNC(0x80518DD8, 0x104, walking_bomb_trail_pace) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1), w = f.arg_u32(2);
    const uint32_t j = i == 0 ? PlayerTrail::kRingEntries - 1 : i - 1;
    const float v = f.rd<float>(w + PlayerTrail::kRing + PlayerTrail::kRingEntrySize * i);
    const float u = f.rd<float>(w + PlayerTrail::kRing + PlayerTrail::kRingEntrySize * j);
    uint32_t amount = pace_of(f.call_f<float_absolute>(v - u) * B::kTrailPaceScale);
    if (amount < B::kLeastTrailPace) amount = B::kLeastTrailPace;
    f.call<walking_bomb_advance_step_timer>(o, amount);
}

// walking_bomb_chain_pace: (bomb, player's work): the walking pace, or the standing step.
GAME_FUNC(0x80518EDC, 0x38, walking_bomb_chain_pace) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.get(w, PlayerTrail::walking) == 0)
        f.set(step_block(o), ObjStepBlock::step, 0);
    else
        f.call<walking_bomb_advance_step_timer>(o, B::kWalkPace);
}

// walking_bomb_chain_step: step routine of a bomb in the player's chain: it steps as fast as the
// player moved where the chain entry trails it.
GAME_FUNC(0x80518F14, 0xDC, walking_bomb_chain_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return f.ret(0);
    const uint32_t w = f.get(player, GameObject::work);
    const uint32_t k = f.get(f.get(o, GameObject::work), WalkingBombWork::chain_entry);
    const uint32_t entry = w + PlayerTrail::kChain + PlayerTrail::kChainEntrySize * k;
    const uint16_t delay = f.rd<uint16_t>(entry + PlayerTrail::kChainDelay);
    const uint8_t state = f.rd<uint8_t>(entry + PlayerTrail::kChainState);
    const uint32_t i = (static_cast<uint32_t>(f.get(w, PlayerTrail::ring_index)) + delay) & 0xFF;
    if (state >= 2) {
        const uint8_t flags =
            f.rd<uint8_t>(w + PlayerTrail::kRing + PlayerTrail::kRingEntrySize * i + PlayerTrail::kRingFlags);
        if ((flags >> 4) == 0)
            f.call<walking_bomb_chain_pace>(o, w);
        else if (f.get(w, PlayerTrail::moving_b) != 0 || f.get(w, PlayerTrail::moving_a) != 0)
            f.call<walking_bomb_trail_pace>(o, i, w);
        else
            f.set(step_block(o), ObjStepBlock::step, B::kTrailStandStep);
    } else {
        f.call<walking_bomb_advance_step_timer>(o, B::kWalkPace);
    }
    f.ret(0);
}

// walking_bomb_carried_start: start routine of the carried animation: its own step routine.
GAME_FUNC(0x80518FF0, 0x20, walking_bomb_carried_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(step_block(o), ObjStepBlock::step, 0);
    f.set(o, GameObject::frame_id, B::kCarriedPose);
    f.set(step_block(o), ObjStepBlock::routine, address_of<walking_bomb_chain_step>());
    f.ret(1);
}

// walking_bomb_start_free_entry: (bomb, sub-state): the mode-1 animation record and its pose.
GAME_FUNC(0x80519010, 0x68, walking_bomb_start_free_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::start_entry_and_pose(f, o, data_word(f, B::kFreeEntries, f.arg_u32(1)));
}

// walking_bomb_start_carried_entry: (bomb, sub-state): the carried animation record; its start routine sets
// the pose.
GAME_FUNC(0x80519078, 0x44, walking_bomb_start_carried_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t record = data_word(f, B::kCarriedEntries, f.arg_u32(1));
    f.set(step_block(o), ObjStepBlock::chain, record);
    const uint32_t start = f.get(record, ObjStateEntry::start_routine);
    if (start != 0) f.call_addr(start, o);
}

// walking_bomb_start_sent_entry: (bomb, sub-state): the sent-off animation record and its pose.
GAME_FUNC(0x805190BC, 0x68, walking_bomb_start_sent_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::start_entry_and_pose(f, o, data_word(f, B::kSentEntries, f.arg_u32(1)));
}

// The animation: its step routine, then the pose it reached.
GAME_FUNC(0x80519124, 0x4C, walking_bomb_run_step) {
    Frame f(rdram, ctx);
    kinds::run_table_step(f);
}

// walking_bomb_debris: debris of the explosion around the bomb from one random number a frame:
// the small kind on odd counts, the other on three counts of four.
GAME_FUNC(0x80519170, 0x1D0, walking_bomb_debris) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto r = static_cast<uint32_t>(f.call<random_next>());
    const int32_t c = f.get(o, GameObject::kind_word);
    const auto throw_debris = [&](int32_t type, uint32_t angle, uint32_t distance, uint32_t size) {
        const float a = f.rd<float>(data(B::kDebrisAngles) + 4u * angle);
        const float d = f.rd<float>(data(B::kDebrisDistances) + 4u * distance);
        const float x = f.get(o, GameObject::world_pos[0]) + f.call_f<angle_cosine>(a) * d;
        const float y = f.get(o, GameObject::world_pos[1]) + f.call_f<angle_sine>(a) * d;
        request_effect(f, type, x, y, f.get(o, GameObject::world_pos[2]), f.rd<float>(data(size)));
    };
    if ((c & 1) != 0) throw_debris(2, r & 7, (r >> 3) & 3, B::kDebrisSizesA + 4u * ((r >> 5) & 1));
    if ((c & 3) != 0) throw_debris(0, (r >> 8) & 7, (r >> 11) & 3, B::kDebrisSizesB + 4u * ((r >> 13) & 1));
}

// walking_bomb_count_down: the countdown toward 0; r2 = it before.
GAME_FUNC(0x80519340, 0x18, walking_bomb_count_down) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t c = f.get(o, GameObject::kind_word);
    if (c != 0) f.set(o, GameObject::kind_word, c - 1);
    f.ret(c);
}

// walking_bomb_face_player: facing the player, when there is one.
GAME_FUNC(0x80519358, 0x5C, walking_bomb_face_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const uint32_t toward = f.get(o, GameObject::world_pos[0]) < f.get(player, GameObject::world_pos[0]) ? 1 : 0;
    f.set(o, GameObject::pose, static_cast<int32_t>(data_word(f, B::kFacingToPlayer, toward)));
}

// walking_bomb_walk_toward: (bomb, target or 0): walking toward the target, or on the way it faces.
GAME_FUNC(0x805193B4, 0xA0, walking_bomb_walk_toward) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), target = f.arg_u32(1);
    const uint32_t d = target == 0
                           ? (f.get(o, GameObject::pose) == 1 ? 1 : 0)
                           : (f.get(target, GameObject::world_pos[0]) > f.get(o, GameObject::world_pos[0]) ? 1 : 0);
    f.call<walking_bomb_set_free_state>(o, uint32_t{B::kSubWalk}, data_word(f, B::kWalkFacing, d));
    f.set(o, GameObject::target_velocity[0], f.rd<float>(data(B::kWalkSpeed) + 4u * d));
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::local_rot[2], 0.0f);
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, B::kWalkStep));
}

// walking_bomb_state_flight: per frame in flight: fading in on the arc to the play plane in front of
// the player, held at its depth there, bouncing until it lands for good.
GAME_FUNC(0x80519454, 0x140, walking_bomb_state_flight) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float before = f.get(o, GameObject::velocity[1]);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const float depth = f.get(player, GameObject::world_pos[2]) - overlay_f32(f, B::kPlayDepth);
    f.call<walking_bomb_fade_in_colours>(o);
    f.call<walking_bomb_run_step>(o);
    f.call<walking_bomb_ease_speed>(o);
    const uint32_t probes = f.get(o, GameObject::probe_set);
    if (f.get(probes, ObjProbeSet::landings) == 0 && f.get(o, GameObject::velocity[1]) >= 0.0f && before <= 0.0f)
        play_sound(f, o, B::kArcTopSound);
    if (f.get(o, GameObject::world_pos[2]) > depth) return;
    f.set(o, GameObject::velocity_step[2], 0.0f);
    f.set(o, GameObject::velocity[2], 0.0f);
    f.set(o, GameObject::local_pos[2], depth);
    if (!on_ground(f, o)) return;
    if (f.get(probes, ObjProbeSet::landings) >= 2) {
        f.call<walking_bomb_walk_toward>(o, player);
        return;
    }
    f.set(o, GameObject::velocity[1], B::kBounceSpeed);
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) * 0.5f);
}

// walking_bomb_footstep: the footstep sound on the steps that touch the ground.
GAME_FUNC(0x80519594, 0x58, walking_bomb_footstep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = step_block(o);
    const int32_t step = f.get(block, ObjStepBlock::step);
    if (f.get(block, ObjStepBlock::tick) == 0 && (step == 0 || step == 6)) play_sound(f, o, B::kFootstepSound);
}

// Per frame walking: until the fuse is short, then it brakes to a stop.
GAME_FUNC(0x805195EC, 0x7C, walking_bomb_state_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_bomb_run_step>(o);
    f.call<walking_bomb_ease_speed>(o);
    f.call<walking_bomb_count_down>(o);
    if (f.get(o, GameObject::kind_word) >= B::kStopBelow) {
        f.call<walking_bomb_footstep>(o);
        return;
    }
    f.call<walking_bomb_set_free_state>(o, uint32_t{B::kSubStopped}, f.get(o, GameObject::pose));
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, B::kBrakeStep));
}

// walking_bomb_explosion_effects: the explosion's sound, the fuse silenced and the shared rumble bytes.
GAME_FUNC(0x80519668, 0x60, walking_bomb_explosion_effects) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    play_sound(f, o, B::kExplosionSound);
    f.call<walking_bomb_stop_fuse_sound>(o);
    f.set(Rumble::strength[0], uint8_t{60});
    f.set(Rumble::hold[0], uint8_t{10});
    f.set(Rumble::decay[0], uint8_t{5});
}

// Explode: hidden, a four times larger contact box that hurts, unmoving,
// ten frames of debris.
GAME_FUNC(0x805196C8, 0x84, walking_bomb_explode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_word, B::kDebrisFrames);
    f.call<walking_bomb_set_sent_state>(o, uint32_t{B::kSubExploding});
    const uint32_t h = header(f, o);
    for (uint32_t i = 0; i < 2; i++)
        ProbeHeader::box_half.set(rdram, h, i, static_cast<int16_t>(ProbeHeader::box_half.get(rdram, h, i) * 4));
    f.set(h, ProbeHeader::contact_flags, B::kExplosionContact);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.call<walking_bomb_explosion_effects>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::run_level, uint8_t{1});
}

// walking_bomb_state_fuse: per frame with the fuse burning: colours shift, then it explodes.
GAME_FUNC(0x8051974C, 0x58, walking_bomb_state_fuse) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_bomb_fuse_sound>(o);
    f.call<walking_bomb_run_step>(o);
    f.call<walking_bomb_count_down>(o);
    f.call<walking_bomb_fuse_colours>(o);
    if (f.get(o, GameObject::kind_word) < B::kExplodeBelow) f.call<walking_bomb_explode>(o);
}

// walking_bomb_state_explosion: per frame of the explosion: debris, then the bomb is gone.
GAME_FUNC(0x805197A4, 0x4C, walking_bomb_state_explosion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_bomb_debris>(o);
    f.call<walking_bomb_count_down>(o);
    if (f.get(o, GameObject::kind_word) != 0) return;
    f.call<object_tree_release>(o);
    f.set(ObjectRun::change_flag, 1);
}

// Per frame: the explosion's effects and the bomb gone at once.
GAME_FUNC(0x805197F0, 0x28, walking_bomb_state_end_now) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_bomb_explosion_effects>(o);
    f.call<object_tree_release>(o);
}

// walking_bomb_state_knocked: per frame after a knock: falling, walking again once down.
GAME_FUNC(0x80519818, 0x88, walking_bomb_state_knocked) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_bomb_stop_fuse_sound>(o);
    if (f.get(o, GameObject::velocity[1]) >= 0.0f && on_ground(f, o))
        f.call<walking_bomb_walk_toward>(o, U32(f.call<player_find>()));
    fall(f, o);
    f.call<walking_bomb_run_step>(o);
}

// walking_bomb_state_held: per frame while held: walking again once let go.
GAME_FUNC(0x805198A0, 0x58, walking_bomb_state_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) == 0) f.call<walking_bomb_walk_toward>(o, U32(f.call<player_find>()));
    fall(f, o);
}

// walking_bomb_burn_fuse: the fuse of a carried or sent-off bomb. A carried bomb at the end of its
// fuse leaves the player's chain first; one whose parent is already gone
// has no chain to leave.
GAME_FUNC(0x805198F8, 0xF8, walking_bomb_burn_fuse) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_bomb_run_step>(o);
    f.call<walking_bomb_count_down>(o);
    const int32_t c = f.get(o, GameObject::kind_word);
    if (c >= B::kStopBelow) return;
    f.call<walking_bomb_fuse_sound>(o);
    f.call<walking_bomb_fuse_colours>(o);
    if (c >= B::kExplodeBelow) return;
    if (f.get(o, GameObject::mode) != B::kModeCarried) {
        f.call<walking_bomb_explode>(o);
        return;
    }
    if (f.get(o, GameObject::sub_state) != 0) return;
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent != 0) {
        // The chain is kept in the player's work record, which the removal takes.
        const uint32_t player_work = f.get(parent, GameObject::work);
        int32_t n = static_cast<int32_t>(f.get(f.get(o, GameObject::work), WalkingBombWork::chain_entry)) -
                    static_cast<int32_t>(f.get(player_work, PlayerTrail::chain_head));
        if (n < 0) n += 8;
        f.call<follow_ring_remove_at>(player_work, n);
        f.call<object_detach>(o);
    }
    const uint32_t h = header(f, o);
    const uint32_t box = f.get(h, ProbeHeader::box_record);
    f.set(h, ProbeHeader::want_list0, f.get(box, ProbeBoxRecord::want_list0));
    f.set(h, ProbeHeader::want_list1, f.get(box, ProbeBoxRecord::want_list1));
    f.call<object_category_lists_register>(o);
    f.call<walking_bomb_explode>(o);
}

// Per frame falling: footsteps, the fuse and facing the player.
GAME_FUNC(0x805199F0, 0x58, walking_bomb_state_falling) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    fall(f, o);
    f.call<walking_bomb_run_step>(o);
    f.call<walking_bomb_footstep>(o);
    f.call<walking_bomb_burn_fuse>(o);
    f.call<walking_bomb_face_player>(o);
}

// Per frame: the fuse and facing the player.
GAME_FUNC(0x80519A48, 0x28, walking_bomb_state_fuse_facing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_bomb_burn_fuse>(o);
    f.call<walking_bomb_face_player>(o);
}

// walking_bomb_state_sent_off: per frame sent off: the grace time runs out, the fuse burns, it faces the
// way it moves and knocks audibly against what it touches.
GAME_FUNC(0x80519A70, 0x8C, walking_bomb_state_sent_off) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    const int32_t grace = f.get(w, WalkingBombWork::grace);
    if (grace != 0) f.set(w, WalkingBombWork::grace, grace - 1);
    f.call<walking_bomb_burn_fuse>(o);
    f.set(o, GameObject::pose, f.get(o, GameObject::velocity[0]) > 0.0f ? 1 : 0);
    if (f.get(f.get(o, GameObject::probe_set), ObjProbeSet::contact) != 0) play_sound(f, o, B::kContactSound);
}

// walking_bomb_set_free_state: (bomb, sub-state, facing): a mode-1 sub-state, the mode byte as it is.
GAME_FUNC(0x80519AFC, 0x58, walking_bomb_set_free_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto sub = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::sub_state, sub);
    set_facing(f, o, f.arg_s32(2));
    f.set(o, GameObject::state_routine, data_word(f, B::kFreeRoutines, sub));
    f.call<walking_bomb_start_free_entry>(o, uint32_t{sub});
    f.call<walking_bomb_set_probe_offsets>(o, 0u);
}

// walking_bomb_set_carried_state: (bomb, sub-state, facing): carried in the player's chain; a fresh carry
// sets the fuse and shows the bomb's own colours.
GAME_FUNC(0x80519B54, 0x90, walking_bomb_set_carried_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto sub = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::mode, B::kModeCarried);
    f.set(o, GameObject::sub_state, sub);
    set_facing(f, o, f.arg_s32(2));
    f.set(o, GameObject::state_routine, data_word(f, B::kCarriedRoutines, sub));
    f.call<walking_bomb_start_carried_entry>(o, uint32_t{sub});
    if (sub == 0) {
        f.set(o, GameObject::kind_word, B::kCarriedCountdown);
        f.call<object_palette_select>(o, palette(f, o, 1));
    }
    f.call<walking_bomb_set_probe_offsets>(o, 0u);
}

// walking_bomb_set_sent_state: (bomb, sub-state): sent off (0) or exploding (1), with its grace time.
GAME_FUNC(0x80519BE4, 0x78, walking_bomb_set_sent_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto sub = static_cast<uint8_t>(f.arg_u32(1));
    const int32_t facing = f.get(o, GameObject::motion_index);
    f.set(o, GameObject::mode, B::kModeSent);
    f.set(o, GameObject::sub_state, sub);
    set_facing(f, o, facing);
    f.set(o, GameObject::state_routine, data_word(f, B::kSentRoutines, sub));
    f.set(f.get(o, GameObject::work), WalkingBombWork::grace, f.rd<int32_t>(data(B::kGraceTimes) + 4u * sub));
    f.call<walking_bomb_start_sent_entry>(o, uint32_t{sub});
    f.call<walking_bomb_set_probe_offsets>(o, 1u);
}

// Let go: free again in the sub-state that does not hurt, off its parent.
GAME_FUNC(0x80519C5C, 0x7C, walking_bomb_let_go) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::mode, B::kModeFree);
    f.call<walking_bomb_set_free_state>(o, uint32_t{B::kSubReleased}, f.get(o, GameObject::motion_index));
    const uint32_t h = header(f, o);
    f.set(h, ProbeHeader::kind_bits, B::kReleasedKindBits);
    f.set(h, ProbeHeader::primary, address_of<probe_and_standard_step>());
    if (f.get(o, GameObject::parent) != 0) f.call<object_detach>(o);
    f.call<walking_bomb_set_probe_offsets>(o, 0u);
}

// walking_bomb_knocked_up: (bomb, knocker): let go and thrown up toward the player; the knocker
// leaves the category lists.
GAME_FUNC(0x80519CD8, 0x48, walking_bomb_knocked_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    f.call<walking_bomb_let_go>(o);
    f.call<carried_throw_toward_player>(o);
    f.call<object_category_lists_unregister>(other);
    f.set(header(f, o), ProbeHeader::contact_flags, B::kKnockedContact);
}

// walking_bomb_message: message routine (bomb, code).
GAME_FUNC(0x80519D20, 0xC8, walking_bomb_message) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), code = f.arg_u32(1);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    switch (code) {
        case B::kMessageFree:
            if (sub == B::kSubExplodeOnFree)
                f.call<walking_bomb_explode>(o);
            else if (sub == B::kSubReleased)
                f.call<walking_bomb_let_go>(o);
            else
                f.call<walking_bomb_set_free_state>(o, uint32_t{sub}, f.get(o, GameObject::motion_index));
            break;
        case B::kMessageSent:
            f.call<walking_bomb_set_sent_state>(o, 0u);
            break;
        case B::kMessageCarried:
            f.call<walking_bomb_set_carried_state>(o, uint32_t{sub}, f.get(o, GameObject::motion_index));
            break;
        case B::kMessageQuiet:
            f.call<walking_bomb_stop_fuse_sound>(o);
            break;
        default:
            break;
    }
}

// walking_bomb_work_alloc: the work record, cleared; without one the bomb is destroyed. r2 = 1 when
// it has one.
GAME_FUNC(0x80519DE8, 0x54, walking_bomb_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, B::kWorkSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(o, GameObject::work, w);
    f.call<memory_fill_halves>(w, B::kWorkSize, 0u);
    f.ret(1);
}

// walking_bomb_set_contacts: the two contact handlers into the probe header.
GAME_FUNC(0x80519E3C, 0x2C, walking_bomb_set_contacts) {
    Frame f(rdram, ctx);
    const uint32_t h = header(f, f.arg_u32(0));
    f.set(h, ProbeHeader::contact_routine_a, address_of<walking_bomb_player_contact>());
    f.set(h, ProbeHeader::contact_routine, address_of<walking_bomb_knock_contact>());
}

// Removal: the fuse silenced, then the usual removal.
GAME_FUNC(0x80519E68, 0x28, walking_bomb_removal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<walking_bomb_stop_fuse_sound>(o);
    f.call<object_release_hook_default>(o);
}

// Init: the work record, the fuse's countdown, the sub-state the spawner
// chose; a bomb that does not fly in shows its own colours at once.
GAME_FUNC(0x80519E90, 0xF8, walking_bomb_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t own = palette(f, o, 1);
    if (f.call<walking_bomb_work_alloc>(o) == 0) return;
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(B::kGfx));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, B::kCountdown);
    f.set(o, GameObject::removal_routine, address_of<walking_bomb_removal>());
    f.set(o, GameObject::sound_column, B::kNoColumn);
    f.set(o, GameObject::mode, B::kModeFree);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    f.call<walking_bomb_set_free_state>(o, uint32_t{sub}, 0u);
    if (sub != 0) f.call<object_palette_select>(o, own);
    f.call<walking_bomb_set_contacts>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::message_routine, address_of<walking_bomb_message>());
    const uint32_t codes = StageDescSet::codes.at(GameGlobals::stage_descs.at(GameGlobals::kAddress));
    if (f.rd<uint8_t>(codes + static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::play_index))) ==
        B::kWideStage) {
        f.set(o, GameObject::view_half_w, B::kWideView);
        f.set(o, GameObject::view_half_h, B::kWideView);
    }
    f.set(ObjectRun::change_flag, 1);
}

// walking_bomb_spawner: spawner (x, y, z, creator, variant): r2 = the new bomb or 0. The
// turret's bombs (variant 0) are launched with a puff and a sound on the
// top-level list; the others start on their creator.
GAME_FUNC(0x80519F88, 0x138, walking_bomb_spawner) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1), z = f.arg_word_f(2);
    const uint32_t creator = f.arg_u32(3), variant = f.arg_u32(4);
    const auto instance = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{B::kKind}));
    const uint32_t o = U32(f.call<object_create>(uint32_t{B::kKind} << 16 | instance, zadove_float_to_bits(x),
                                                 zadove_float_to_bits(y), zadove_float_to_bits(z)));
    if (o == 0) return f.ret(0);
    f.set(o, GameObject::offscreen_routine, address_of<object_offscreen_restore_release>());
    f.call<walking_bomb_launch>(o);
    f.set(o, GameObject::sub_state, f.rd<uint8_t>(data(B::kSpawnSubStates) + variant));
    if (variant == 0) {
        request_effect(f, 0, x, y, z + overlay_f32(f, B::kPuffDepth), B::kPuffScale);
        const uint32_t pan =
            U32(f.call<sound_args_pan>(f.get(creator, GameObject::screen_x), f.get(creator, GameObject::screen_y)));
        f.call<sound_request_effect>(B::kLaunchSound, pan);
        f.call<object_pending_add>(o);
    } else {
        f.call<object_child_attach>(creator, o);
        f.call<object_join_contact_lists>(o);
    }
    f.ret(o);
}
