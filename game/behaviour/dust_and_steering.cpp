// Dust puffs around the feet of an object on the ground, and the stick
// steering of an aimed object: a heading that turns toward the stick with
// a turn rate that builds up, snaps onto the target and mirrors when the
// player turns around.
#include "behaviour/moves.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

float degree_sin(const Frame& f, float a) { return f.call_f<angle_sine>(a); }
float degree_cos(const Frame& f, float a) { return f.call_f<angle_cosine>(a); }
float wrap(const Frame& f, float a) { return f.call_f<angle_wrap>(a); }

// The rate approach takes the wanted rate in f12 after an address.
void approach_rate(const Frame& f, uint32_t rate, float wanted) {
    f.ctx->f12.fl = wanted;
    f.call<steer_rate_approach>(rate);
}

bool between_sides(float a) { return a > -135.0f && a < -45.0f; }

}  // namespace
}  // namespace game::behaviour

// dust_puffs_raise(work, count, emitter): raises an emitter's pending puffs.
GAME_FUNC(0x80036900, 0x24, dust_puffs_raise) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), e = f.arg_u32(2);
    const int32_t n = f.arg_s32(1);
    if (f.get(w, ObjWork::dust_counts[e]) >= n) return f.ret(0);
    f.set(w, ObjWork::dust_counts[e], n);
    f.ret(1);
}

// dust_puffs_emit(object): one puff of every emitter with puffs pending, on
// even frames and only on the ground; a standing object puffs in bursts.
GAME_FUNC(0x80036924, 0x22C, dust_puffs_emit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t spawn = objects::service_routine(f, DustData::kSpawnSlot);
    if (spawn == 0 || (f.get(GameGlobals::kAddress, GameGlobals::frame_counter) & 1) != 0 ||
        f.get(probes_of(f, o), ObjProbeSet::in_medium) == 0) {
        return;
    }
    const float angle = f.get(o, kTurnAngle);
    const float s = degree_sin(f, angle), c = degree_cos(f, angle);
    const uint32_t k = random_u32(f) & 7;
    const float z = f.get(o, GameObject::world_pos[2]) - f.get(DustData::height);
    for (uint32_t e = 0; e < DustData::kEmitters; e++) {
        const int32_t n = f.get(w, ObjWork::dust_counts[e]);
        if (n == 0) continue;
        const uint32_t at = 4 * (DustData::kOffsets * e + k);
        const float a = f.rd<float>(DustData::kOffsetsA + at), b = f.rd<float>(DustData::kOffsetsB + at);
        const float x = (a * c + b * s) * f.get(w, ObjWork::facing_factor_other) + f.get(o, GameObject::world_pos[0]);
        const float y = (-a * s + b * c) + f.get(o, GameObject::world_pos[1]);
        f.call_addr(spawn, x, y, z, 0u, f.get(DustData::routines[e]), o);
        f.set(w, ObjWork::dust_counts[e], n - 1);
    }
    if (f.get(w, ObjWork::dust_counts[2]) != 0) {
        f.set(w, ObjWork::dust_idle, DustData::kIdleFrames);
    } else if (const int32_t idle = f.get(w, ObjWork::dust_idle); idle != 0) {
        f.set(w, ObjWork::dust_idle, idle - 1);
    } else {
        f.call<dust_puffs_raise>(w, DustData::kBurst, 2u);
    }
}

// steer_rate_approach(rate, f12 wanted): set at once when the rate already goes
// past the wanted one in its direction, else a sixteenth of it added.
GAME_FUNC(0x80039368, 0x60, steer_rate_approach) {
    Frame f(rdram, ctx);
    const uint32_t rate = f.arg_u32(0);
    const float s = f.arg_f(0), c = f.rd<float>(rate);
    f.wr<float>(rate, c * s >= 0.0f && (s - c) * s <= 0.0f ? s : c + s * 0.0625f);
}

// steer_heading_step(heading, rate, horizontal): one steering step.
GAME_FUNC(0x8003943C, 0x3EC, steer_heading_step) {
    Frame f(rdram, ctx);
    const uint32_t heading = f.arg_u32(0), rate = f.arg_u32(1);
    const int16_t h = static_cast<int16_t>(f.arg_u32(2));
    const float a = f.rd<float>(heading);
    const float t = f.call_f<fatan2>(static_cast<float>(stick_y(f)), static_cast<float>(h)) * 180.0f /
                    f.get(SteeringData::half_turn);
    float d = t - a;
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d < -180.0f) {
        d += 360.0f;
    }
    if (h == 0 && f.get(previous_stick_record(), StickInput::y) == 0) {
        f.wr<float>(rate, 0.0f);
        return;
    }
    float a2 = a - 90.0f, t2 = t - 90.0f;
    if (a2 < -180.0f) a2 += 360.0f;
    if (t2 < -180.0f) t2 += 360.0f;
    const float strength = f.get(previous_stick_record(), StickInput::magnitude);
    float r = 8.0f * degree_sin(f, strength * f.get(SteeringData::strength_scale));
    if (r < f.get(SteeringData::least_rate)) r = f.get(SteeringData::low_rate);
    float wanted;
    if (a2 * t2 >= 0.0f || between_sides(a) || between_sides(t)) {
        wanted = d < 0.0f ? -r : r;
    } else {
        wanted = a2 > 0.0f ? -r : r;  // over the top of the circle
    }
    approach_rate(f, rate, wanted);
    const float now = f.rd<float>(rate);
    if (now * d >= 0.0f && std::fabs(now) > std::fabs(d)) {
        f.wr<float>(heading, t);
        f.wr<float>(rate, 0.0f);
    } else {
        f.wr<float>(heading, a + now);
    }
}

// steer_mirror_on_turn(heading, rate, record): mirrors heading and rate when the
// player has turned around since the record last saw it.
GAME_FUNC(0x800393C8, 0x74, steer_mirror_on_turn) {
    Frame f(rdram, ctx);
    const uint32_t heading = f.arg_u32(0), rate = f.arg_u32(1), record = f.arg_u32(2);
    const int32_t facing = f.get(U32(f.call<player_find>()), GameObject::pose);
    if (facing == f.get(record, AimMarkerWork::facing)) return;
    f.set(record, AimMarkerWork::facing, facing);
    f.wr<float>(heading, wrap(f, 180.0f - f.rd<float>(heading)));
    f.wr<float>(rate, -f.rd<float>(rate));
}

// aim_marker_place_opposite(object): placed opposite the stick at the player's swing
// radius, in the player's scale.
GAME_FUNC(0x80039030, 0xC0, aim_marker_place_opposite) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = U32(f.call<player_find>());
    const float radius = 40.0f * degree_sin(f, f.get(work_of(f, player), ObjWork::swing_angle));
    const float a = wrap(f, stick_angle(f) + 180.0f);
    const uint32_t scale = f.get(probe_header_of(f, player), ProbeHeader::scale);
    const float sx = f.rd<float>(scale), sy = f.rd<float>(scale + 4);
    f.set(o, GameObject::local_pos[0], degree_cos(f, a) * radius * sx);
    f.set(o, GameObject::local_pos[1], sy * (-radius * degree_sin(f, a)));
}
