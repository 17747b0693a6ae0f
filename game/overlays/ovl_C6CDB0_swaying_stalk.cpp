// The swaying stalk: a textured mesh that bends through pose loops and the
// transitions between them, with a platform kept at its tip. Where the
// player stands on the platform turns the two frame tracks of its texture,
// and for the riding kind decides when the stalk swings back; whatever
// touches its line is pushed aside.
#define GAME_SECTION_ROM 0xC6CDB0u
#define GAME_SECTION_RAM 0x80525F00u

#include <initializer_list>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/swaying_stalk.h"
#include "overlays/kind_routines.h"

using namespace game;
using S = SwayingStalkOverlay;

GAME_OVERLAY_SECTION(SwayingStalkOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t header(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }

void play_sound(const Frame& f, uint32_t o, uint32_t sound) {
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, pan);
}

uint32_t track_routine(const Frame& f, int32_t mode) {
    return f.rd<uint32_t>(data(S::kTrackRoutines) + 4u * static_cast<uint32_t>(mode));
}
void set_track_mode(const Frame& f, uint32_t track, int32_t mode) {
    f.set(track, StalkTrack::mode, mode);
    f.set(track, StalkTrack::routine, track_routine(f, mode));
}

// The entry `index` of the running frame table.
void show_entry(const Frame& f, uint32_t w, int32_t index) {
    f.set(w, SpriteMesh::key, f.get(w, StalkWork::table) + MeshKey::kSize * static_cast<uint32_t>(index));
}

// The pose loops: a three-frame table played round, a frame every period.
struct Loop {
    uint32_t table, bend;
    float period;
};
constexpr Loop kLoops[4] = {
    {0x303C, 0x6154, 10.0f}, {0x40C8, 0x6168, 10.0f}, {0x5154, 0x617C, 20.0f}, {0x60B4, 0x6184, 5.0f}};

void start_loop(const Frame& f, uint32_t w, const Loop& l, uint32_t step) {
    f.set(w, SpriteMesh::segment, 0);
    f.set(w, SpriteMesh::segments, S::kLoopFrames);
    f.set(w, StalkWork::table, data(l.table));
    f.set(w, SpriteMesh::key, data(l.table));
    f.set(w, StalkWork::repeats, S::kLoopRepeats);
    f.set(w, StalkWork::sequence, step);
    f.set(w, SpriteMesh::factor_a, overlay_f32(f, l.bend));
    f.set(w, SpriteMesh::factor_b, 0.0f);
}

// One frame of a loop; true when it has run out (its repeats used up) and
// the next sequence is to be chosen.
bool loop_step(const Frame& f, uint32_t w, const Loop& l) {
    const float counter = f.get(w, SpriteMesh::factor_b);
    if (counter < l.period) {
        f.set(w, SpriteMesh::factor_b, counter + 1.0f);
        return false;
    }
    f.set(w, SpriteMesh::factor_b, 0.0f);
    const int32_t index = f.get(w, SpriteMesh::segment) + 1;
    f.set(w, SpriteMesh::segment, index);
    if (index < S::kLoopFrames) {
        show_entry(f, w, index);
        return false;
    }
    return true;
}

void restart_loop(const Frame& f, uint32_t w) {
    f.set(w, SpriteMesh::segment, 0);
    f.set(w, SpriteMesh::key, f.get(w, StalkWork::table));
}

// True when the repeats were used up; else one was spent on a restart.
bool repeats_done(const Frame& f, uint32_t w) {
    const int32_t repeats = f.get(w, StalkWork::repeats);
    if (repeats <= 0) return true;
    f.set(w, StalkWork::repeats, repeats - 1);
    restart_loop(f, w);
    return false;
}

// The transitions between the loops: a table played forwards or backwards
// from a start entry, with a sound at the start.
struct Transition {
    uint32_t sound, table;
    int32_t count, start;
    uint32_t bend;
    float counter;
};
constexpr Transition kTransitions[12] = {
    {154, 0x2AE4, 8, 0, 0x6144, 0.0f},  {156, 0x2AE4, 8, 7, 0x6148, 9.0f},  {154, 0x3B70, 8, 7, 0x6158, 9.0f},
    {156, 0x3B70, 8, 0, 0x6164, 0.0f},  {152, 0x4BFC, 8, 0, 0x616C, 0.0f},  {152, 0x4BFC, 8, 7, 0x6170, 9.0f},
    {153, 0x5670, 3, 0, 0x6180, 0.0f},  {155, 0x5670, 3, 2, 0x6188, 19.0f}, {152, 0x591C, 1, 0, 0x6194, 0.0f},
    {151, 0x591C, 1, 0, 0x6198, 29.0f}, {152, 0x5BB0, 1, 0, 0x61A4, 0.0f},  {151, 0x5BB0, 1, 0, 0x61A8, 29.0f},
};

// Transition `t` (1-12) on (stalk, work), stepped by `step`.
void start_transition(const Frame& f, int t, uint32_t step) {
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const Transition& k = kTransitions[t - 1];
    play_sound(f, o, k.sound);
    f.set(w, StalkWork::table, data(k.table));
    show_entry(f, w, k.start);
    f.set(w, SpriteMesh::segment, k.start);
    f.set(w, SpriteMesh::segments, k.count);
    f.set(w, StalkWork::sequence, step);
    f.set(w, SpriteMesh::factor_a, overlay_f32(f, k.bend));
    f.set(w, SpriteMesh::factor_b, k.counter);
    if (t >= 7) f.set(w, StalkWork::repeats, 0);
}

// A forward step: a frame every period; true once past entry `last` (or,
// with `last` below 0, at the count word).
bool forward_step(const Frame& f, uint32_t w, float period, int32_t last) {
    const float counter = f.get(w, SpriteMesh::factor_b);
    if (counter < period) {
        f.set(w, SpriteMesh::factor_b, counter + 1.0f);
        return false;
    }
    f.set(w, SpriteMesh::factor_b, 0.0f);
    const int32_t index = f.get(w, SpriteMesh::segment) + 1;
    f.set(w, SpriteMesh::segment, index);
    const bool past = last < 0 ? index >= f.get(w, SpriteMesh::segments) : index > last;
    if (!past) show_entry(f, w, index);
    return past;
}

// A backward step: while the bend lies outside the window (upper, lower at
// `bounds`) the counter winds back; inside it the table steps back one
// entry with the counter at `reload`. True once past entry 0.
bool backward_step(const Frame& f, uint32_t w, uint32_t bounds, float reload) {
    const float counter = f.get(w, SpriteMesh::factor_b);
    const float b = f.get(w, SpriteMesh::factor_a) * counter;
    if (b > overlay_f32(f, bounds) || b < overlay_f32(f, bounds + 4)) {
        f.set(w, SpriteMesh::factor_b, counter - 1.0f);
        return false;
    }
    const int32_t index = f.get(w, SpriteMesh::segment) - 1;
    f.set(w, SpriteMesh::segment, index);
    f.set(w, SpriteMesh::factor_b, reload);
    if (index >= 0) show_entry(f, w, index);
    return index < 0;
}

// A frame track: a hold counts down; then the next step's value, or true
// once the last step is reached.
bool track_step(const Frame& f, uint32_t track, int32_t by) {
    const int32_t hold = f.get(track, StalkTrack::hold);
    if (hold > 0) {
        f.set(track, StalkTrack::hold, hold - 1);
        return false;
    }
    const int32_t step = f.get(track, StalkTrack::step);
    if (by > 0 ? step > 2 : step <= 0) return true;
    const int32_t next = step + by;
    f.set(track, StalkTrack::step, next);
    const int32_t vi = f.rd<int32_t>(data(S::kTrackSteps) + 4u * static_cast<uint32_t>(next));
    f.set(track, StalkTrack::value_index, vi);
    f.wr<int16_t>(f.get(track, StalkTrack::target),
                  f.rd<int16_t>(f.get(track, StalkTrack::values) + 2u * static_cast<uint32_t>(vi)));
    f.set(track, StalkTrack::hold, S::kTrackHold);
    return false;
}

bool is_stalk_kind(uint16_t kind) {
    return kind == S::kPlainKind || kind == S::kSwingKind || kind == S::kFlickKind || kind == S::kRideKind;
}

}  // namespace

// Entry: one init for every kind.
GAME_FUNC(0x80525F00, 0x10, swaying_stalk_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<swaying_stalk_init>());
}

// Init: the stalks stand a little higher and set up; the platform its own.
GAME_FUNC(0x80525F10, 0x6C, swaying_stalk_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (is_stalk_kind(kind)) {
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + S::kRaise);
        f.call<swaying_stalk_set_up>(o);
    } else if (kind == S::kPlatformKind) {
        f.call<swaying_stalk_platform_init>(o);
    }
}

// swaying_stalk_set_contacts: the contact routine into the probe header.
GAME_FUNC(0x80525F7C, 0x18, swaying_stalk_set_contacts) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<swaying_stalk_contact>());
}

// Set-up: the work and its mesh, the state, the drawing and the contact,
// and the platform at the tip; without any of them the stalk is destroyed.
GAME_FUNC(0x80525F94, 0x148, swaying_stalk_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<swaying_stalk_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<swaying_stalk_mesh_set_up>(o);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, data(S::kGfx));
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::sound_column, S::kNoColumn);
    f.call<swaying_stalk_set_state>(o, 1u, 1u);
    f.set(gfx, ObjGfx::draw_b, address_of<swaying_stalk_draw>());
    f.call<swaying_stalk_set_contacts>(o);
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{S::kPlatformKind}));
    if (n == ObjId::kNoInstance) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t platform =
        U32(f.call<object_create>(uint32_t{S::kPlatformKind} << 16 | S::kPlatformIdLow | n, 0u, 0u, 0u));
    if (platform == 0) {
        f.call<object_destroy>(o);
        return;
    }
    for (uint32_t i = 0; i < 3; i++) f.set(platform, GameObject::local_scale[i], f.get(o, GameObject::local_scale[i]));
    f.call<object_child_attach>(o, platform);
    f.call<swaying_stalk_platform_init>(platform);
    f.call<object_category_lists_register>(platform);
    f.set(work_of(f, o), StalkWork::platform, platform);
    f.call<swaying_stalk_place_platform>(o);
}

// Platform init: no motion, shown, state 1/1.
GAME_FUNC(0x805260DC, 0x38, swaying_stalk_platform_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<swaying_stalk_platform_set_state>(o, 1u, 1u);
}

// Platform state: its riders placed on it, and whether and where the player
// stands on it for the stalk's tracks.
GAME_FUNC(0x80526114, 0x104, swaying_stalk_platform_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    const uint32_t w = work_of(f, f.get(o, GameObject::parent));
    f.call<carrier_riders_place_note_angle>(o, zadove_float_to_bits(S::kRiderLift));
    f.set(w, StalkWork::was_on_platform, f.get(w, StalkWork::on_platform));
    const uint32_t a = StalkWork::track_a.at(w), b = StalkWork::track_b.at(w);
    if (p != 0 && f.get(p, GameObject::parent) == o) {
        const uint32_t h = header(f, p);
        const float half =
            static_cast<float>(f.get(h, ProbeHeader::box_half[0])) * f.get(f.get(h, ProbeHeader::scale), ProbeScale::x);
        const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
        f.set(w, StalkWork::on_platform, f.get(camera, CameraRecord::shake_left) != 0 ? 2 : 1);
        const float x = f.get(p, GameObject::local_pos[0]);
        f.set(a, StalkTrack::side, x - half < 0.0f ? 1 : 0);
        f.set(b, StalkTrack::side, x + half >= 0.0f ? 1 : 0);
    } else {
        f.set(w, StalkWork::on_platform, 0);
        f.set(a, StalkTrack::side, 0);
        f.set(b, StalkTrack::side, 0);
    }
}

// Platform state setter: (object, state, sub-state).
GAME_FUNC(0x80526218, 0x3C, swaying_stalk_platform_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(S::kPlatformStates), 8);
}

// Work release: (work): its three heap blocks.
GAME_FUNC(0x80526254, 0x3C, swaying_stalk_work_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.call<heap_release>(f.get(w, SpriteMesh::vertices));
    f.call<heap_release>(f.get(w, SpriteMesh::work));
    f.call<heap_release>(f.get(w, SpriteMesh::band_offsets));
}

// swaying_stalk_work_alloc: the work record and its three blocks; r2 = 0
// at the first that could not be had (its word left 0).
GAME_FUNC(0x80526290, 0xBC, swaying_stalk_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, S::kWorkSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.set(o, GameObject::work_release, address_of<swaying_stalk_work_release>());
    f.set(w, SpriteMesh::triangles, S::kTriangles);
    const uint32_t vertices = U32(f.call<heap_alloc>(S::kVertexBytes));
    f.set(w, SpriteMesh::vertices, vertices);
    if (vertices == 0) return f.ret(0);
    const uint32_t pairs =
        U32(f.call<heap_alloc>(static_cast<uint32_t>(f.get(w, SpriteMesh::triangles)) * S::kWorkPairBytes));
    f.set(w, SpriteMesh::work, pairs);
    if (pairs == 0) return f.ret(0);
    f.set(w, StalkWork::texture_count, S::kTextureCount);
    const uint32_t textures = U32(f.call<heap_alloc>(2u * S::kTextureCount));
    f.set(w, SpriteMesh::band_offsets, textures);
    f.ret(textures != 0 ? 1 : 0);
}

// Mesh set-up: the mesh's sizes and texture words, the first pose loop (the
// quick one for the kinds that flick and ride), the vertices, and both
// tracks at rest, stepping down.
GAME_FUNC(0x8052634C, 0x168, swaying_stalk_mesh_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, StalkWork::rest, 0);
    f.set(w, StalkWork::on_platform, 0);
    f.set(w, StalkWork::was_on_platform, 0);
    f.set(w, StalkWork::ridden, 0);
    f.set(w, SpriteMesh::band_w, S::kBandW);
    f.set(w, SpriteMesh::band_h, S::kBandH);
    f.set(w, SpriteMesh::factor_b, 0.0f);
    f.set(w, SpriteMesh::factor_a, overlay_f32(f, S::kFirstBend));
    const uint32_t textures = f.get(w, SpriteMesh::band_offsets);
    for (uint32_t i = 0; i < S::kTextureCount; i++)
        f.wr<int16_t>(textures + 2 * i, f.rd<int16_t>(data(S::kTextureWords) + 2 * i));
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == S::kFlickKind || kind == S::kRideKind)
        f.call<swaying_stalk_loop_4_start>(w);
    else
        f.call<swaying_stalk_loop_3_start>(o, w);
    f.call<sprite_mesh_vertices_build>(w);
    const uint32_t tracks[2] = {StalkWork::track_a.at(w), StalkWork::track_b.at(w)};
    const uint32_t values[2] = {S::kTrackValuesA, S::kTrackValuesB};
    for (uint32_t i = 0; i < 2; i++) {
        f.set(tracks[i], StalkTrack::hold, 0);
        f.set(tracks[i], StalkTrack::step, 0);
        f.set(tracks[i], StalkTrack::value_index, 0);
        f.set(tracks[i], StalkTrack::side, 0);
        f.set(tracks[i], StalkTrack::values, data(values[i]));
        f.set(tracks[i], StalkTrack::target, textures + 2 * i);
        set_track_mode(f, tracks[i], 1);
    }
}

// Draw: the mesh with the kind's texture of the object's frame; the tip
// read back from the vertices built.
GAME_FUNC(0x805264B4, 0xC0, swaying_stalk_draw) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, o);
    const uint32_t k0 = U32(f.call<object_kind_value>(o, 0u)) & 0xFF, k1 = U32(f.call<object_kind_value>(o, 1u)) & 0xFF;
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t texture = f.get(desc, ObjKindDesc::images) + k1 * k0 * (f.get(o, GameObject::frame_id) & 0xFFu);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(dc, GfxBuffer::cursor));
    f.call<sprite_mesh_draw_ci8_interpolated>(holder, texture, f.get(desc, ObjKindDesc::image_data), w);
    const uint32_t tip = f.get(w, SpriteMesh::vertices) + Vtx::kSize * S::kTipVertex;
    f.set(w, StalkWork::tip_x, f.get(tip, Vtx::x));
    f.set(w, StalkWork::tip_y, f.get(tip, Vtx::y));
    f.set(dc, GfxBuffer::cursor, f.rd<uint32_t>(holder));
}

// Contact: (stalk, object, contact vector): what touches the stalk's line,
// from its foot to its tip, is pushed away from it: the player knocked
// aside, the partner sent off when it attacks.
GAME_FUNC(0x80526574, 0x1E8, swaying_stalk_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), v = f.arg_u32(2);
    const uint32_t w = work_of(f, o);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const float g = (static_cast<float>(f.get(w, StalkWork::tip_y)) - S::kTipBase) * sy;
    const float x = f.rd<float>(v), y = f.rd<float>(v + 4);
    if (!(0.0f < y && y < g)) return;
    const float r = -static_cast<float>(f.get(w, StalkWork::tip_x)) * sx / g * y;
    const float half = S::kLineHalf * sx;
    if (!(r - half < x && x < r + half)) return;
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == ObjId::kPlayerKind) {
        f.call<shared_state_request_knock_away>(other, zadove_float_to_bits(x < r ? S::kPushX : -S::kPushX),
                                                zadove_float_to_bits(S::kPushY), 0u);
        play_sound(f, other, S::kPlayerSound);
    } else if (kind == ObjId::kPartnerKind && f.get(other, GameObject::mode) == S::kPartnerMode) {
        play_sound(f, other, S::kPartnerSound);
        f.set(other, GameObject::sub_state, uint8_t{1});
        f.call_addr(f.get(other, GameObject::message_routine), other, 1u);
        f.set(other, GameObject::velocity[0], r > x ? S::kPartnerPush : -S::kPartnerPush);
        f.set(other, GameObject::velocity[1], -S::kPartnerPush);
    }
}

// Platform placement: at the tip, in the stalk's scale.
GAME_FUNC(0x8052675C, 0x48, swaying_stalk_place_platform) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t platform = f.get(w, StalkWork::platform);
    f.set(platform, GameObject::local_pos[0],
          static_cast<float>(f.get(w, StalkWork::tip_x)) * f.get(o, GameObject::local_scale[0]));
    f.set(platform, GameObject::local_pos[1],
          (S::kTipBase - static_cast<float>(f.get(w, StalkWork::tip_y))) * f.get(o, GameObject::local_scale[1]));
}

// Track routine: (track): one step up every hold; r2 = 1 at the top.
GAME_FUNC(0x805267A4, 0x70, swaying_stalk_track_up) {
    Frame f(rdram, ctx);
    f.ret(track_step(f, f.arg_u32(0), 1) ? 1 : 0);
}

// Track routine: (track): one step down every hold; r2 = 1 at the bottom.
GAME_FUNC(0x80526814, 0x6C, swaying_stalk_track_down) {
    Frame f(rdram, ctx);
    f.ret(track_step(f, f.arg_u32(0), -1) ? 1 : 0);
}

// State: the platform at the tip, the running sequence and both tracks.
// With the player on the platform the tracks turn toward the side the
// player stands on; left alone, once both have finished, they rest a
// random while and then step the other way together.
GAME_FUNC(0x80526880, 0x178, swaying_stalk_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<swaying_stalk_place_platform>(o);
    f.call_addr(f.get(w, StalkWork::sequence), o);
    const uint32_t a = StalkWork::track_a.at(w), b = StalkWork::track_b.at(w);
    const bool done_a = f.call_addr(f.get(a, StalkTrack::routine), a) != 0;
    const bool done_b = f.call_addr(f.get(b, StalkTrack::routine), b) != 0;
    if (f.get(w, StalkWork::on_platform) != 0) {
        for (uint32_t t : {a, b}) set_track_mode(f, t, f.get(t, StalkTrack::side) != 0 ? 0 : 1);
        return;
    }
    if (!done_a || !done_b) return;
    if (f.get(a, StalkTrack::mode) == 1 && f.get(b, StalkTrack::mode) == 1) {
        const int32_t rest = f.get(w, StalkWork::rest);
        if (rest != 0) {
            f.set(w, StalkWork::rest, rest - 1);
            return;
        }
        set_track_mode(f, a, 0);
        set_track_mode(f, b, 0);
        return;
    }
    set_track_mode(f, a, 1);
    set_track_mode(f, b, 1);
    f.set(w, StalkWork::rest, static_cast<int32_t>(U32(f.call<random_next>()) & S::kRestMask));
}
// Transition 1: (stalk, work): its sound and its table, stepped forwards.
GAME_FUNC(0x805269F8, 0x7C, swaying_stalk_transition_1_start) {
    Frame f(rdram, ctx);
    start_transition(f, 1, address_of<swaying_stalk_transition_1_step>());
}

// Transition 1, per frame: a frame every 10 until the count word; then loop 1.
GAME_FUNC(0x80526A74, 0x98, swaying_stalk_transition_1_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (forward_step(f, w, 10.0f, -1)) f.call<swaying_stalk_loop_1_start>(w);
}

// Transition 2: (stalk, work): its sound and its table, stepped backwards.
GAME_FUNC(0x80526B0C, 0x8C, swaying_stalk_transition_2_start) {
    Frame f(rdram, ctx);
    start_transition(f, 2, address_of<swaying_stalk_transition_2_step>());
}

// Transition 2, per frame: back a frame each time the bend is inside its window; then loop 3.
GAME_FUNC(0x80526B98, 0xB4, swaying_stalk_transition_2_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (backward_step(f, w, 0x614C, 9.0f)) f.call<swaying_stalk_loop_3_start>(o, w);
}

// Loop 1: (work): its three frames from the first, three repeats.
GAME_FUNC(0x80526C4C, 0x44, swaying_stalk_loop_1_start) {
    Frame f(rdram, ctx);
    start_loop(f, f.arg_u32(0), kLoops[0], address_of<swaying_stalk_loop_1_step>());
}

// After loop 1: (stalk, work): transition 2 or 5 by a random bit.
GAME_FUNC(0x80526C90, 0x4C, swaying_stalk_loop_1_pick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if ((U32(f.call<random_next>()) & 1) == 0)
        f.call<swaying_stalk_transition_2_start>(o, w);
    else
        f.call<swaying_stalk_transition_5_start>(o, w);
}

// After loop 1: (stalk, work): transition 10.
GAME_FUNC(0x80526CDC, 0x20, swaying_stalk_loop_1_leave) {
    Frame f(rdram, ctx);
    f.call<swaying_stalk_transition_10_start>(f.arg_u32(0), f.arg_u32(1));
}

// Loop 1, per frame: run out, the flicking kind goes on with transition
// 10, the others by chance.
GAME_FUNC(0x80526CFC, 0xEC, swaying_stalk_loop_1_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!loop_step(f, w, kLoops[0]) || !repeats_done(f, w)) return;
    if (f.get(o, GameObject::kind_code) == S::kFlickKind)
        f.call<swaying_stalk_loop_1_leave>(o, w);
    else
        f.call<swaying_stalk_loop_1_pick>(o, w);
}

// Transition 3: (stalk, work): its sound and its table, stepped backwards.
GAME_FUNC(0x80526DE8, 0x8C, swaying_stalk_transition_3_start) {
    Frame f(rdram, ctx);
    start_transition(f, 3, address_of<swaying_stalk_transition_3_step>());
}

// Transition 3, per frame: back a frame each time the bend is inside its window; then loop 2.
GAME_FUNC(0x80526E74, 0xB4, swaying_stalk_transition_3_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (backward_step(f, w, 0x615C, 9.0f)) f.call<swaying_stalk_loop_2_start>(w);
}

// Transition 4: (stalk, work): its sound and its table, stepped forwards.
GAME_FUNC(0x80526F28, 0x7C, swaying_stalk_transition_4_start) {
    Frame f(rdram, ctx);
    start_transition(f, 4, address_of<swaying_stalk_transition_4_step>());
}

// Transition 4, per frame: a frame every 10 past entry 7; then loop 3.
GAME_FUNC(0x80526FA4, 0x94, swaying_stalk_transition_4_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (forward_step(f, w, 10.0f, 7)) f.call<swaying_stalk_loop_3_start>(o, w);
}

// Loop 2: (work): its three frames from the first, three repeats.
GAME_FUNC(0x80527038, 0x44, swaying_stalk_loop_2_start) {
    Frame f(rdram, ctx);
    start_loop(f, f.arg_u32(0), kLoops[1], address_of<swaying_stalk_loop_2_step>());
}

// After loop 2: (stalk, work): transition 4 or 6 by a random bit.
GAME_FUNC(0x8052707C, 0x4C, swaying_stalk_loop_2_pick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if ((U32(f.call<random_next>()) & 1) == 0)
        f.call<swaying_stalk_transition_4_start>(o, w);
    else
        f.call<swaying_stalk_transition_6_start>(o, w);
}

// After loop 2: (stalk, work): transition 12.
GAME_FUNC(0x805270C8, 0x20, swaying_stalk_loop_2_leave) {
    Frame f(rdram, ctx);
    f.call<swaying_stalk_transition_12_start>(f.arg_u32(0), f.arg_u32(1));
}

// Loop 2, per frame: run out, the flicking kind goes on with transition
// 12, the others by chance.
GAME_FUNC(0x805270E8, 0xEC, swaying_stalk_loop_2_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!loop_step(f, w, kLoops[1]) || !repeats_done(f, w)) return;
    if (f.get(o, GameObject::kind_code) == S::kFlickKind)
        f.call<swaying_stalk_loop_2_leave>(o, w);
    else
        f.call<swaying_stalk_loop_2_pick>(o, w);
}

// Transition 5: (stalk, work): its sound and its table, stepped forwards.
GAME_FUNC(0x805271D4, 0x7C, swaying_stalk_transition_5_start) {
    Frame f(rdram, ctx);
    start_transition(f, 5, address_of<swaying_stalk_transition_5_step>());
}

// Transition 5, per frame: a frame every 10 past entry 7; then loop 2.
GAME_FUNC(0x80527250, 0x94, swaying_stalk_transition_5_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (forward_step(f, w, 10.0f, 7)) f.call<swaying_stalk_loop_2_start>(w);
}

// Transition 6: (stalk, work): its sound and its table, stepped backwards.
GAME_FUNC(0x805272E4, 0x8C, swaying_stalk_transition_6_start) {
    Frame f(rdram, ctx);
    start_transition(f, 6, address_of<swaying_stalk_transition_6_step>());
}

// Transition 6, per frame: back a frame each time the bend is inside its window; then loop 1.
GAME_FUNC(0x80527370, 0xB4, swaying_stalk_transition_6_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (backward_step(f, w, 0x6174, 9.0f)) f.call<swaying_stalk_loop_1_start>(w);
}

// Loop 3: (stalk, work): its three frames from the first, three repeats.
GAME_FUNC(0x80527424, 0x48, swaying_stalk_loop_3_start) {
    Frame f(rdram, ctx);
    start_loop(f, f.arg_u32(1), kLoops[2], address_of<swaying_stalk_loop_3_step>());
}

// After loop 3: (stalk, work): transition 3 or 1 by a random bit.
GAME_FUNC(0x8052746C, 0x4C, swaying_stalk_loop_3_pick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if ((U32(f.call<random_next>()) & 1) == 0)
        f.call<swaying_stalk_transition_3_start>(o, w);
    else
        f.call<swaying_stalk_transition_1_start>(o, w);
}

// After loop 3: (stalk, work): transition 7.
GAME_FUNC(0x805274B8, 0x20, swaying_stalk_loop_3_leave) {
    Frame f(rdram, ctx);
    f.call<swaying_stalk_transition_7_start>(f.arg_u32(0), f.arg_u32(1));
}

// Loop 3, per frame: run out, the swinging and riding kinds go on with
// transition 7, the others by chance.
GAME_FUNC(0x805274D8, 0xF4, swaying_stalk_loop_3_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!loop_step(f, w, kLoops[2]) || !repeats_done(f, w)) return;
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == S::kSwingKind || kind == S::kRideKind)
        f.call<swaying_stalk_loop_3_leave>(o, w);
    else
        f.call<swaying_stalk_loop_3_pick>(o, w);
}

// Transition 7: (stalk, work): its sound and its table, stepped forwards.
GAME_FUNC(0x805275CC, 0x80, swaying_stalk_transition_7_start) {
    Frame f(rdram, ctx);
    start_transition(f, 7, address_of<swaying_stalk_transition_7_step>());
}

// Transition 7, per frame: a frame every 20 past entry 2; then loop 4.
GAME_FUNC(0x8052764C, 0x94, swaying_stalk_transition_7_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (forward_step(f, w, 20.0f, 2)) f.call<swaying_stalk_loop_4_start>(w);
}

// Loop 4: (work): its three frames from the first, three repeats.
GAME_FUNC(0x805276E0, 0x44, swaying_stalk_loop_4_start) {
    Frame f(rdram, ctx);
    start_loop(f, f.arg_u32(0), kLoops[3], address_of<swaying_stalk_loop_4_step>());
}

// After loop 4: (stalk, work): transition 8.
GAME_FUNC(0x80527724, 0x20, swaying_stalk_loop_4_leave) {
    Frame f(rdram, ctx);
    f.call<swaying_stalk_transition_8_start>(f.arg_u32(0), f.arg_u32(1));
}

// After loop 4: (stalk, work): transition 11 or 9 by a random bit.
GAME_FUNC(0x80527744, 0x4C, swaying_stalk_loop_4_pick) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if ((U32(f.call<random_next>()) & 1) == 0)
        f.call<swaying_stalk_transition_11_start>(o, w);
    else
        f.call<swaying_stalk_transition_9_start>(o, w);
}

// Loop 4, per frame: the riding kind's is left for transition 8 once the
// player has stood on it; run out, the flicking kind goes on by chance,
// the others with transition 8.
GAME_FUNC(0x80527790, 0x13C, swaying_stalk_loop_4_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, StalkWork::on_platform) == 2) f.set(w, StalkWork::ridden, 1);
    if (!loop_step(f, w, kLoops[3])) return;
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == S::kRideKind) {
        // The riding kind swings back only once the player has stood on it
        // held by the camera.
        if (f.get(w, StalkWork::ridden) == 0) return restart_loop(f, w);
        f.set(w, StalkWork::ridden, 0);
        f.call<swaying_stalk_loop_4_leave>(o, w);
        return;
    }
    if (!repeats_done(f, w)) return;
    if (kind == S::kFlickKind)
        f.call<swaying_stalk_loop_4_pick>(o, w);
    else
        f.call<swaying_stalk_loop_4_leave>(o, w);
}

// Transition 8: (stalk, work): its sound and its table, stepped backwards.
GAME_FUNC(0x805278CC, 0x90, swaying_stalk_transition_8_start) {
    Frame f(rdram, ctx);
    start_transition(f, 8, address_of<swaying_stalk_transition_8_step>());
}

// Transition 8, per frame: back a frame each time the bend is inside its window; then loop 3.
GAME_FUNC(0x8052795C, 0xB4, swaying_stalk_transition_8_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (backward_step(f, w, 0x618C, 20.0f)) f.call<swaying_stalk_loop_3_start>(o, w);
}

// Transition 9: (stalk, work): its sound and its table, stepped forwards.
GAME_FUNC(0x80527A10, 0x80, swaying_stalk_transition_9_start) {
    Frame f(rdram, ctx);
    start_transition(f, 9, address_of<swaying_stalk_transition_9_step>());
}

// Transition 9, per frame: a frame every 30 past entry 0; then loop 1.
GAME_FUNC(0x80527A90, 0x90, swaying_stalk_transition_9_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (forward_step(f, w, 30.0f, 0)) f.call<swaying_stalk_loop_1_start>(w);
}

// Transition 10: (stalk, work): its sound and its table, stepped backwards.
GAME_FUNC(0x80527B20, 0x84, swaying_stalk_transition_10_start) {
    Frame f(rdram, ctx);
    start_transition(f, 10, address_of<swaying_stalk_transition_10_step>());
}

// Transition 10, per frame: back a frame each time the bend is inside its window; then loop 4.
GAME_FUNC(0x80527BA4, 0xB4, swaying_stalk_transition_10_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (backward_step(f, w, 0x619C, 29.0f)) f.call<swaying_stalk_loop_4_start>(w);
}

// Transition 11: (stalk, work): its sound and its table, stepped forwards.
GAME_FUNC(0x80527C58, 0x80, swaying_stalk_transition_11_start) {
    Frame f(rdram, ctx);
    start_transition(f, 11, address_of<swaying_stalk_transition_11_step>());
}

// Transition 11, per frame: a frame every 30 past entry 0; then loop 2.
GAME_FUNC(0x80527CD8, 0x90, swaying_stalk_transition_11_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (forward_step(f, w, 30.0f, 0)) f.call<swaying_stalk_loop_2_start>(w);
}

// Transition 12: (stalk, work): its sound and its table, stepped backwards.
GAME_FUNC(0x80527D68, 0x84, swaying_stalk_transition_12_start) {
    Frame f(rdram, ctx);
    start_transition(f, 12, address_of<swaying_stalk_transition_12_step>());
}

// Transition 12, per frame: back a frame each time the bend is inside its window; then loop 4.
GAME_FUNC(0x80527DEC, 0xB4, swaying_stalk_transition_12_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (backward_step(f, w, 0x61AC, 29.0f)) f.call<swaying_stalk_loop_4_start>(w);
}

// State setter: (object, state, sub-state).
GAME_FUNC(0x80527EA0, 0x40, swaying_stalk_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(S::kStalkStates), 8);
}
