// The outline creature's sub-states and its pull: it emerges, rests, twitches
// or rears, gathers and pulls the player toward its mouth part twice, then
// recovers; once hurt it shrinks, pulls the other way while it dies and
// leaves a burst where it was. Every sub-state runs the body's frame first.
#define GAME_SECTION_ROM 0xDE7EA0u
#define GAME_SECTION_RAM 0x806CB720u
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/outline_creature.h"
#include "game/records/rumble.h"
#include "overlays/kind_routines.h"

GAME_OVERLAY_ADDRESSES();

using game::GameObject;
using game::work_of;
using Data = game::OutlineCreatureOverlay;
using Work = game::OutlineCreatureWork;

namespace {

constexpr uint32_t kMouthPart = 2, kTailPart = 1;
constexpr float kReach = 320.0f, kAimCone = 30.0f;
constexpr float kPullLimitX = 7.0f, kPullLimitY = 3.5f;
constexpr float kBurstScale = 4.0f;
constexpr uint32_t kPlayerHeldBits = 0x700;  // of the player's work word: it pulls against the creature

void set_state(const Frame& f, uint32_t o, uint32_t sub) {
    f.call<outline_creature_set_state>(o, uint32_t{Data::kMode}, sub);
}
void set_state_blending(const Frame& f, uint32_t o, uint32_t sub) {
    set_state(f, o, sub);
    f.call<outline_creature_blend_start>(o);
}
void set_state_placing(const Frame& f, uint32_t o, uint32_t sub) {
    set_state_blending(f, o, sub);
    f.call<outline_creature_parts_place>(o);
}

int32_t timer(const Frame& f, uint32_t o) { return f.get(o, GameObject::kind_word); }
void set_timer(const Frame& f, uint32_t o, int32_t t) { f.set(o, GameObject::kind_word, t); }
// The timer counted down while above 0; true once it has run out.
bool count_down(const Frame& f, uint32_t o) {
    if (timer(f, o) > 0) set_timer(f, o, timer(f, o) - 1);
    return timer(f, o) <= 0;
}
uint32_t random(const Frame& f) { return U32(f.call<random_next>()); }
bool blended(const Frame& f, uint32_t o) { return f.call<outline_creature_blend_advance>(o) != 0; }

// The body's frame and the size spring of a sub-state.
template <auto SizeStep>
void body_frame(const Frame& f, uint32_t o) {
    f.call<outline_creature_body_step>(o);
    f.call<SizeStep>(o);
}

void pull_toward_mouth(const Frame& f, uint32_t o) {
    f.call<outline_creature_sound_keep>(o, Data::kPullRow);
    f.call<outline_creature_pull>(o, 0.001f, kMouthPart, 12.0f, 0.0f, 0.0f);
}

float clamp(float v, float limit) { return v < -limit ? -limit : (v > limit ? limit : v); }

}  // namespace

// outline_creature_pull(creature, effect depth, part, strength, effect x,
// effect y): every fourth frame an effect leaves the part along its aim;
// a player in front of the part within reach is drawn toward it, harder
// the nearer, and rumbles when the pull is strong.
GAME_FUNC(0x806CCF4C, 0x438, outline_creature_pull) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float depth = f.arg_word_f(1);
    const uint32_t slot = f.arg_u32(2);
    const float strength = f.arg_word_f(3), effect_x = f.arg_word_f(4), effect_y = f.arg_word_f(5);
    const uint32_t player = game::player(f);
    const bool mirrored = f.call<object_mirror_flag>(o) != 0;
    const uint32_t part = f.get(work_of(f, o), Work::parts[slot]);
    const auto r = static_cast<float>(random(f) & 7);
    const float part_angle = f.get(part, GameObject::local_rot[2]);
    const float aim = mirrored ? -(r * overlay_f32(f, Data::kMirroredAimStep) + (part_angle - 115.0f) - 15.0f)
                               : 2.0f * r + (-115.0f - part_angle) - 7.0f;
    const float sign = mirrored ? -1.0f : 1.0f;
    if ((f.get(game::GameGlobals::kAddress, game::GameGlobals::frame_counter) & 3) == 0) {
        const uint32_t word = f.rd<uint32_t>(overlay_base() + Data::kPullEffectWords + 4 * (random(f) & 3));
        const uint32_t e = game::kinds::call_service(f, Data::kPullEffectSlot, part, aim, word);
        if (e != 0) {
            f.set(e, GameObject::local_pos[2], f.get(o, GameObject::world_pos[2]) + depth);
            f.set(e, GameObject::local_pos[0], f.get(e, GameObject::local_pos[0]) + effect_x * sign);
            f.set(e, GameObject::local_pos[1], f.get(e, GameObject::local_pos[1]) + effect_y);
        }
    }
    if (player == 0) return;
    const float dx = f.get(player, GameObject::world_pos[0]) - f.get(part, GameObject::world_pos[0]);
    const float dy = f.get(player, GameObject::world_pos[1]) - f.get(part, GameObject::world_pos[1]);
    const float c = f.call_f<angle_cosine>(aim), s = f.call_f<angle_sine>(aim);
    const float rx = dx * c - dy * s, ry = dx * s + dy * c;
    const float distance2 = dx * dx + dy * dy;
    if (ry >= 0.0f || distance2 > kReach * kReach) return;
    if (f.call_f<float_absolute>(f.call_f<vector_angle_degrees>(-ry, rx)) > kAimCone) return;
    const float k = strength / kReach;
    const float py = (kReach - std::fabs(dy)) * k;
    const uint32_t held = f.get(work_of(f, player), game::ObjWork::contact_pending) & kPlayerHeldBits;
    const float px = py > 0.0f && held != 0 ? (strength - std::sqrt(distance2)) * k : (kReach - std::fabs(dx)) * k;
    f.set(player, GameObject::displacement[0],
          clamp(f.get(player, GameObject::displacement[0]) - px * sign, kPullLimitX));
    f.set(player, GameObject::displacement[1], clamp(f.get(player, GameObject::displacement[1]), kPullLimitY));
    if (std::fabs(px) > 1.0f) {
        f.set(game::Rumble::strength[0], uint8_t{50});
        f.set(game::Rumble::hold[0], uint8_t{30});
        f.set(game::Rumble::decay[0], uint8_t{5});
    }
}

// outline_creature_state_emerge(creature): parts shown from its third frame;
// it rests after 120.
GAME_FUNC(0x806CD3FC, 0x74, outline_creature_state_emerge) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    body_frame<outline_creature_size_settle>(f, o);
    set_timer(f, o, timer(f, o) + 1);
    if (timer(f, o) == 3) f.set(o, GameObject::hidden, uint8_t{0});
    if (timer(f, o) < 120) return;
    set_state_blending(f, o, Data::kRest);
    set_timer(f, o, 0);
}

// outline_creature_state_rest(creature): when its wait is out, half the
// time it waits 10 more; otherwise mostly a twitch of 8 or 16 frames, now
// and then it rears with a cry.
GAME_FUNC(0x806CD4FC, 0xD0, outline_creature_state_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    body_frame<outline_creature_size_wobble>(f, o);
    if (!count_down(f, o)) return;
    if ((random(f) & 1) != 0) return set_timer(f, o, 10);
    if ((random(f) & 3) != 0) {
        set_timer(f, o, static_cast<int32_t>(random(f) & 1) * 8 + 8);
        return set_state(f, o, Data::kTwitch);
    }
    set_timer(f, o, 0);
    set_state_placing(f, o, Data::kRear);
    f.call<outline_creature_sound_at>(o, Data::kRearSound);
}

// outline_creature_state_twitch(creature): its back parts pulse; then it
// rests again, or now and then rears.
GAME_FUNC(0x806CD60C, 0xA8, outline_creature_state_twitch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    body_frame<outline_creature_size_wobble>(f, o);
    if (timer(f, o) > 0) {
        set_timer(f, o, timer(f, o) - 1);
        f.call<outline_creature_parts_pulse>(o);
    }
    if (timer(f, o) > 0) return;
    if ((random(f) & 3) != 0) {
        set_state(f, o, Data::kRest);
    } else {
        set_state_placing(f, o, Data::kRear);
    }
    set_timer(f, o, 10);
}

// outline_creature_state_gather(creature): a pause before the first pull.
GAME_FUNC(0x806CD6B4, 0x64, outline_creature_state_gather) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    body_frame<outline_creature_size_wobble>(f, o);
    if (count_down(f, o)) set_state_placing(f, o, Data::kPullIn);
}

// outline_creature_state_pull_out(creature): the second pull, until its
// pose is reached; then it recovers.
GAME_FUNC(0x806CD718, 0x98, outline_creature_state_pull_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    body_frame<outline_creature_size_wobble>(f, o);
    pull_toward_mouth(f, o);
    if (!blended(f, o)) return;
    f.call<outline_creature_sound_stop>(o, Data::kPullRow);
    set_state_placing(f, o, Data::kRecover);
}

// outline_creature_state_rear(creature): it waits out its timer, then
// blends to its rearing pose and gathers.
GAME_FUNC(0x806CD7B0, 0x70, outline_creature_state_rear) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    body_frame<outline_creature_size_wobble>(f, o);
    if (timer(f, o) > 0) return set_timer(f, o, timer(f, o) - 1);
    if (!blended(f, o)) return;
    set_state_blending(f, o, Data::kGather);
    set_timer(f, o, 30);
}

// outline_creature_state_pull_in(creature): the first pull.
GAME_FUNC(0x806CD820, 0x84, outline_creature_state_pull_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    body_frame<outline_creature_size_wobble>(f, o);
    pull_toward_mouth(f, o);
    if (blended(f, o)) set_state_blending(f, o, Data::kPullOut);
}

// outline_creature_state_recover(creature): back to its resting pose.
GAME_FUNC(0x806CD8A4, 0x5C, outline_creature_state_recover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    body_frame<outline_creature_size_wobble>(f, o);
    if (!blended(f, o)) return;
    set_state_blending(f, o, Data::kRest);
    set_timer(f, o, 20);
}

// outline_creature_state_hurt(creature): defeated, it shrinks into its
// dying pose.
GAME_FUNC(0x806CD900, 0x58, outline_creature_state_hurt) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    body_frame<outline_creature_size_shrink>(f, o);
    if (!blended(f, o)) return;
    set_state_blending(f, o, Data::kDying);
    set_timer(f, o, 0);
}

// outline_creature_state_dying(creature): it pushes the player away from
// its tail ever more weakly, with a fading cry; at the end its block is
// told, it goes, and a burst is left where it was.
GAME_FUNC(0x806CD958, 0x128, outline_creature_state_dying) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_timer(f, o, timer(f, o) + 1);
    body_frame<outline_creature_size_shrink>(f, o);
    f.call<outline_creature_sound_keep>(o, Data::kDyingRow);
    const float strength = static_cast<float>(Data::kDyingTime - timer(f, o)) * overlay_f32(f, Data::kDyingPull) *
                           overlay_f32(f, Data::kDyingPullScale);
    f.call<outline_creature_pull>(o, -0.005f, kTailPart, strength, -10.0f, 5.0f);
    if (!blended(f, o)) return;
    f.call<outline_creature_sound_stop>(o, Data::kDyingRow);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent != 0) {
        f.set(parent, GameObject::kind_word, Data::kBlockCreatureGone);
        f.call<object_unparent>(o);
    }
    f.call<object_tree_release>(o);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t scale = locals.addr(0);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(scale + 4 * i, kBurstScale);
    game::kinds::call_service(f, Data::kEffectSlot, GameObject::world_pos.at(o), scale, uint32_t{Data::kBurstKind});
}
