// The diving mesh creature (two kinds): it rests at its home height, dives
// when the player comes close and comes back up past it. One kind hovers
// there a while and then sinks home; the other swims to and fro facing the
// player. Its textured mesh is animated by frame records and by three tracks
// that swap parts of its texture.
#define GAME_SECTION_ROM 0xC410A0u
#define GAME_SECTION_RAM 0x804F4290u
#include <cmath>
#include <initializer_list>

#include "game/function.h"
#include "game/records/diving_creature.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/screen_draw_state.h"
#include "game/records/surface_strip.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::OffsetTrack;
using game::SpriteMesh;
using Data = game::DivingCreatureOverlay;
using Work = game::DivingCreatureWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t bits(float v) { return zadove_float_to_bits(v); }

float y_of(const game::Frame& f, uint32_t o) { return GameObject::local_pos.get(f.rdram, o, 1); }
void set_y(const game::Frame& f, uint32_t o, float y) { GameObject::local_pos.set(f.rdram, o, 1, y); }
void set_speed(const game::Frame& f, uint32_t o, int axis, float v) { GameObject::velocity.set(f.rdram, o, axis, v); }
uint16_t kind_of(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::kind_code); }

// Texture-offset tracks: a value picks a u16 offset for one or two slots.
uint32_t element(const game::Frame& f, uint32_t track, int32_t index) {
    return f.rd<uint32_t>(f.get(track, OffsetTrack::sequence) + 4u * static_cast<uint32_t>(index));
}
void put_slot(const game::Frame& f, uint32_t w, uint32_t slot, uint32_t table, uint32_t value) {
    f.wr<uint16_t>(f.get(w, SpriteMesh::band_offsets) + 2 * slot, f.rd<uint16_t>(data(table) + 2 * value));
}
// Track a value: slot 3; b: slots 6 and 0; c: slots 1 and 4.
void show_a(const game::Frame& f, uint32_t w, uint32_t value) { put_slot(f, w, 3, Data::kTrackAOffsets, value); }
void show_b(const game::Frame& f, uint32_t w, uint32_t value) {
    put_slot(f, w, 6, Data::kTrackBOffsets6, value);
    put_slot(f, w, 0, Data::kTrackBOffsets0, value);
}
void show_c(const game::Frame& f, uint32_t w, uint32_t value) {
    put_slot(f, w, 1, Data::kTrackCOffsets1, value);
    put_slot(f, w, 4, Data::kTrackCOffsets4, value);
}
// The value at the track's next index shown, held for `hold` frames.
template <auto Show>
void show_next(const game::Frame& f, uint32_t w, uint32_t track, int32_t hold) {
    const uint32_t value = element(f, track, f.get(track, OffsetTrack::next));
    f.set(track, OffsetTrack::value, value);
    Show(f, w, value);
    f.set(track, OffsetTrack::hold, hold);
}
int32_t random_repeats(const game::Frame& f) { return static_cast<int32_t>(f.call<random_next>() & 7); }

// Track b once it ended: its usual sequence, or the other one (and a fresh
// random count) when the count runs out.
void renew_b(const game::Frame& f, uint32_t w, bool hovering) {
    const uint32_t b = w + Work::kTrackB;
    int32_t repeat = f.get(b, OffsetTrack::repeat) - 1;
    if (hovering) repeat = 0;
    if (repeat <= 0) {
        f.call<diving_creature_set_track>(b, data(Data::kSeqBEnd), Data::kSeqBLength);
        repeat = random_repeats(f);
    } else {
        f.call<diving_creature_set_track>(b, data(Data::kSeqB), Data::kSeqBLength);
    }
    f.set(b, OffsetTrack::repeat, repeat);
    show_next<show_b>(f, w, b, 1);
}

void start_animation(const game::Frame& f, uint32_t w, uint32_t frames) {
    f.set(w, Work::counter, 0);
    f.set(w, Work::first_frame, data(frames));
    f.set(w, SpriteMesh::key, data(frames));
}
void show_frame(const game::Frame& f, uint32_t w, int32_t n) {
    f.set(w, SpriteMesh::key, f.get(w, Work::first_frame) + Data::kFrameSize * static_cast<uint32_t>(n));
}
int32_t count_frame(const game::Frame& f, uint32_t w) {
    const int32_t n = f.get(w, Work::counter) + 1;
    f.set(w, Work::counter, n);
    return n;
}
// A looping animation of `last` + 1 frames.
void loop_animation(const game::Frame& f, uint32_t w, int32_t last) {
    const int32_t n = count_frame(f, w);
    if (n > last)
        f.set(w, Work::counter, 0);
    else
        show_frame(f, w, n);
}

// The stage's water surface offers two effects at an x: waves, and the
// launch of its two wakes. A stage without one has nothing to call.
uint32_t surface_work(const game::Frame& f) {
    const uint32_t state = f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state);
    if (state == 0) return 0;
    const uint32_t service = f.get(state, game::ScreenDrawState::surface_service);
    if (service == 0) return 0;
    const uint32_t surface = f.get(service, game::SurfaceService::surface);
    return surface == 0 ? 0 : work_of(f, surface);
}
void make_waves(const game::Frame& f, uint32_t o) {
    const uint32_t w = surface_work(f);
    if (w == 0) return;
    const uint32_t routine = f.get(w, game::ObjWork::splash_routine);
    if (routine == 0) return;
    f.call_addr(routine, f.get(w, game::ObjWork::splash_argument), bits(GameObject::local_pos.get(f.rdram, o, 0)),
                bits(2.0f), bits(20.0f));
}
void launch_wakes(const game::Frame& f, uint32_t o) {
    const uint32_t w = surface_work(f);
    if (w == 0) return;
    const uint32_t routine = f.get(w, game::ObjWork::wake_routine);
    if (routine == 0) return;
    f.call_addr(routine, w + game::ObjWork::kSurfaceService, bits(GameObject::local_pos.get(f.rdram, o, 0)), bits(2.0f),
                bits(1.0f));
}

void set_state(const game::Frame& f, uint32_t o, uint32_t state) {
    f.call<diving_creature_set_state>(o, uint32_t{Data::kMode}, state);
}

}  // namespace

// diving_creature_entry: entry (offset 0): the one init routine, whatever the kind.
GAME_FUNC(0x804F4290, 0x10, diving_creature_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<diving_creature_init>());
}

// diving_creature_set_contact: the contact handler in the probe header.
GAME_FUNC(0x804F42A0, 0x18, diving_creature_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), game::ObjProbeSet::header);
    f.set(header, game::ProbeHeader::contact_routine, game::address_of<diving_creature_contact>());
}

// Init: the work and its mesh blocks (without them the object goes), the
// kind record, the mesh drawn by its own routine, the light child, resting.
GAME_FUNC(0x804F42B8, 0xBC, diving_creature_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<diving_creature_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<diving_creature_work_init>(o);
    f.set(o, GameObject::kind_desc, static_cast<uint32_t>(f.call<resource_set_kind_desc>(uint32_t{kind_of(f, o)})));
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, data(Data::kGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(gfx, ObjGfx::draw_b, game::address_of<diving_creature_draw>());
    f.call<diving_creature_set_contact>(o);
    f.set(work_of(f, o), Work::child, static_cast<uint32_t>(f.call<overlay_child_create>(o, 1u)));
    set_state(f, o, Data::kRest);
}

// diving_creature_offset_from_player: r2 = the object's world x less the player's, truncated; 0 without a player.
GAME_FUNC(0x804F4374, 0x44, diving_creature_offset_from_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto player = static_cast<uint32_t>(f.call<player_find>());
    if (player == 0) return f.ret(0);
    f.ret(static_cast<int32_t>(GameObject::world_pos.get(rdram, o, 0) - GameObject::world_pos.get(rdram, player, 0)));
}

// diving_creature_work_release: work release (r4 = work): the two mesh blocks.
GAME_FUNC(0x804F43B8, 0x30, diving_creature_work_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.call<heap_release>(f.get(w, SpriteMesh::vertices));
    f.call<heap_release>(f.get(w, SpriteMesh::band_offsets));
}

// diving_creature_work_alloc: the work record, its vertex buffer and its offset block; r2 = 1 with all
// three.
GAME_FUNC(0x804F43E8, 0x9C, diving_creature_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    if (w == 0) return f.ret(0);
    f.set(o, GameObject::work_release, game::address_of<diving_creature_work_release>());
    f.set(w, SpriteMesh::triangles, Data::kTriangles);
    const auto vertices = static_cast<uint32_t>(f.call<heap_alloc>(Data::kVertexBytes));
    f.set(w, SpriteMesh::vertices, vertices);
    if (vertices == 0) {
        f.set(w, SpriteMesh::band_offsets, 0u);
        return f.ret(0);
    }
    f.set(w, Work::offset_count, Data::kOffsetCount);
    const auto offsets = static_cast<uint32_t>(f.call<heap_alloc>(Data::kOffsetBytes));
    f.set(w, SpriteMesh::band_offsets, offsets);
    f.ret(offsets != 0 ? 1 : 0);
}

// diving_creature_work_init: the marks around the home height and the swim limits, the first texture
// offsets, the resting animation and the three tracks at their start.
GAME_FUNC(0x804F4484, 0x260, diving_creature_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float x = GameObject::local_pos.get(rdram, o, 0), y = y_of(f, o),
                sy = GameObject::local_scale.get(rdram, o, 1);
    f.set(w, Work::rest, 0);
    f.set(w, Work::home_y, y);
    f.set(w, Work::upper, y - 20.0f * sy);
    f.set(w, Work::lowest, y + 50.0f * sy);
    f.set(w, Work::effect_line, y - 5.0f * sy);
    f.set(w, Work::left, x - Data::kSwimRange);
    f.set(w, Work::right, x + Data::kSwimRange);
    f.set(w, SpriteMesh::band_w, Data::kTextureWidth);
    f.set(w, SpriteMesh::band_h, Data::kTextureRows);
    const uint32_t offsets = f.get(w, SpriteMesh::band_offsets);
    for (uint32_t i = 0; i < Data::kOffsetCount; i++)
        f.wr<uint16_t>(offsets + 2 * i, f.rd<uint16_t>(data(Data::kTextureOffsets) + 2 * i));
    f.call<diving_creature_start_rest_animation>(w);
    f.set(w, Work::hit_factor, overlay_f32(f, Data::kHitFactorStart));
    for (const uint32_t t : {Work::kTrackA, Work::kTrackB, Work::kTrackC}) {
        f.set(w + t, OffsetTrack::next, 0);
        f.set(w + t, OffsetTrack::hold, 0);
        f.set(w + t, OffsetTrack::repeat, 0);
    }
    const uint32_t a = w + Work::kTrackA, b = w + Work::kTrackB, c = w + Work::kTrackC;
    f.call<diving_creature_set_track>(a, data(Data::kSeqANear), Data::kSeqANearLength);
    f.set(a, OffsetTrack::value, element(f, a, 0));
    show_a(f, w, f.get(a, OffsetTrack::value));
    f.call<diving_creature_set_track>(b, data(Data::kSeqB), Data::kSeqBLength);
    f.set(b, OffsetTrack::value, element(f, b, 0));
    show_b(f, w, f.get(b, OffsetTrack::value));
    f.call<diving_creature_set_track>(c, data(Data::kSeqC), Data::kSeqCLength);
    f.set(c, OffsetTrack::value, element(f, c, 0));
    show_c(f, w, f.get(c, OffsetTrack::value));
}

// diving_creature_contact: contact handler (this, other): the first of the three boxes the other's
// box overlaps decides. The player gets the hit reaction; a thrown object
// is removed and makes this one flinch.
GAME_FUNC(0x804F46E4, 0x500, diving_creature_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const float sx = GameObject::local_scale.get(rdram, o, 0), sz = GameObject::local_scale.get(rdram, o, 2);
    const float sy = GameObject::local_scale.get(rdram, o, 1) * f.get(work_of(f, o), Work::hit_factor);
    const float mirror = f.get(o, GameObject::pose) == 0 ? 1.0f : -1.0f;
    const uint32_t header = f.get(f.get(other, GameObject::probe_set), game::ObjProbeSet::header);
    const uint32_t scale = f.get(header, game::ProbeHeader::scale);
    float half[3];
    for (uint32_t i = 0; i < 3; i++)
        half[i] = static_cast<float>(game::ProbeHeader::box_half.get(rdram, header, i)) * f.rd<float>(scale + 4 * i);
    ZadoveStackFrame locals(f.ctx, 40);
    const uint32_t mine = locals.addr(0), theirs = locals.addr(12), d = locals.addr(24);
    f.call<object_world_position>(mine, o);
    f.call<object_world_position>(theirs, other);
    const float box_scale[3] = {sx, sy, sz};
    bool hit = false;
    for (uint32_t b = 0; b < Data::kHitBoxCount && !hit; b++) {
        const uint32_t box = data(Data::kHitBoxes) + Data::kHitBoxSize * b;
        hit = true;
        for (uint32_t i = 0; i < 3; i++) {
            const float offset = box_scale[i] * f.rd<float>(box + 4 * i) * (i == 0 ? mirror : 1.0f);
            const float di = offset + f.rd<float>(mine + 4 * i) - f.rd<float>(theirs + 4 * i);
            f.wr<float>(d + 4 * i, di);
            if (std::fabs(di) > box_scale[i] * f.rd<float>(box + 12 + 4 * i) + half[i]) hit = false;
        }
    }
    if (!hit) return;
    if (kind_of(f, other) == game::ObjId::kPlayerKind) {
        f.call<shared_state_request_contact>(other, o, d, 0u);
        return;
    }
    if (f.get(other, GameObject::mode) != Data::kThrownMode) return;
    game::kinds::call_service(f, Data::kRemoveSlot, theirs, 0u, Data::kRemovedKind);
    f.call<object_tree_release>(other);
    f.call<diving_creature_flinch>(o);
    f.call<sound_request_effect>(Data::kHitSound, static_cast<uint32_t>(f.call<sound_args_pan>(
                                                      f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
    f.set(game::Rumble::strength[0], 80);
    f.set(game::Rumble::hold[0], 30);
    f.set(game::Rumble::decay[0], 9);
}

// diving_creature_draw: draw routine (draw context, object): the mesh with the texture frame of
// its pose.
GAME_FUNC(0x804F4BE4, 0xA4, diving_creature_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1);
    const auto width = static_cast<uint32_t>(f.call<object_kind_value>(o, 0u));
    const auto height = static_cast<uint32_t>(f.call<object_kind_value>(o, 1u));
    const uint32_t kind = f.get(o, GameObject::kind_desc);
    const uint32_t frame = static_cast<uint8_t>(f.get(o, GameObject::frame_id));
    const uint32_t texture = f.get(kind, game::ObjKindDesc::images) + frame * ((width & 0xFF) * height);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, game::GfxBuffer::cursor));
    f.call<sprite_mesh_draw_ci8>(holder, texture, f.get(kind, game::ObjKindDesc::image_data), work_of(f, o));
    f.set(context, game::GfxBuffer::cursor, f.rd<uint32_t>(holder));
}

// diving_creature_set_track: (track, sequence, length).
GAME_FUNC(0x804F4C88, 0xC, diving_creature_set_track) {
    Frame f(rdram, ctx);
    const uint32_t track = f.arg_u32(0);
    f.set(track, OffsetTrack::sequence, f.arg_u32(1));
    f.set(track, OffsetTrack::length, f.arg_s32(2));
}

// diving_creature_facing_to_player: r2 = the facing towards the player; kept without one or level with it.
GAME_FUNC(0x804F4C94, 0x64, diving_creature_facing_to_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t facing = f.get(o, GameObject::pose);
    const auto player = static_cast<uint32_t>(f.call<player_find>());
    if (player == 0) return f.ret(facing);
    const float px = GameObject::world_pos.get(rdram, player, 0), x = GameObject::world_pos.get(rdram, o, 0);
    f.ret(px > x ? 1 : (px < x ? 0 : facing));
}

namespace {

// One frame of a track that ends (r4 = work): its hold counted down, else
// its next entry shown with `Hold` until the sequence ends; r2 = 0 at the
// end, the track back at its start.
template <uint32_t Track, auto Show, int32_t Hold>
void step_track(const Frame& f) {
    const uint32_t w = f.arg_u32(0), t = w + Track;
    const int32_t hold = f.get(t, OffsetTrack::hold);
    if (hold > 0) {
        f.set(t, OffsetTrack::hold, hold - 1);
        return f.ret(1);
    }
    const int32_t next = f.get(t, OffsetTrack::next);
    if (next >= f.get(t, OffsetTrack::length)) {
        f.set(t, OffsetTrack::next, 0);
        return f.ret(0);
    }
    show_next<Show>(f, w, t, Hold);
    f.set(t, OffsetTrack::next, next + 1);
    f.ret(1);
}

}  // namespace

// diving_creature_track_a_step: track a, one frame (r4 = work); r2 = 0 when its sequence has ended.
GAME_FUNC(0x804F4CF8, 0x90, diving_creature_track_a_step) { step_track<Work::kTrackA, show_a, 3>(Frame(rdram, ctx)); }

// diving_creature_track_b_step: track b, one frame; r2 = 0 when its sequence has ended.
GAME_FUNC(0x804F4D88, 0xA8, diving_creature_track_b_step) { step_track<Work::kTrackB, show_b, 1>(Frame(rdram, ctx)); }

// diving_creature_track_c_step: track c, one frame; it starts over by itself.
GAME_FUNC(0x804F4E30, 0x120, diving_creature_track_c_step) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), c = w + Work::kTrackC;
    const int32_t hold = f.get(c, OffsetTrack::hold);
    if (hold > 0) {
        f.set(c, OffsetTrack::hold, hold - 1);
        return;
    }
    const int32_t next = f.get(c, OffsetTrack::next);
    if (next < f.get(c, OffsetTrack::length)) {
        show_next<show_c>(f, w, c, 1);
        f.set(c, OffsetTrack::next, next + 1);
        return;
    }
    f.call<diving_creature_set_track>(c, data(Data::kSeqC), Data::kSeqCLength);
    f.set(c, OffsetTrack::next, 0);
    show_next<show_c>(f, w, c, 1);
}

// diving_creature_run_tracks: the tracks of every state but the rest; while hovering track a keeps its
// usual sequence and track b its other one.
GAME_FUNC(0x804F4F50, 0x1E4, diving_creature_run_tracks) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const bool hovering = f.get(o, GameObject::sub_state) == Data::kHover;
    const uint32_t a = w + Work::kTrackA;
    if (f.call<diving_creature_track_a_step>(w) == 0) {
        int32_t repeat = f.get(a, OffsetTrack::repeat) - 1;
        if (!hovering) repeat = 1;
        if (repeat <= 0) {
            f.call<diving_creature_set_track>(a, data(Data::kSeqAEnd), Data::kSeqALength);
            repeat = random_repeats(f);
        } else {
            f.call<diving_creature_set_track>(a, data(Data::kSeqA), Data::kSeqALength);
        }
        f.set(a, OffsetTrack::repeat, repeat);
        show_next<show_a>(f, w, a, 3);
    }
    if (f.call<diving_creature_track_b_step>(w) == 0) renew_b(f, w, hovering);
    f.call<diving_creature_track_c_step>(w);
}

// diving_creature_rest_tracks: the tracks at rest (r5, r6 = horizontal and vertical distance to the
// player, f32): with the player near track a winds down and holds.
GAME_FUNC(0x804F5134, 0x238, diving_creature_rest_tracks) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), a = w + Work::kTrackA;
    const float dx = f.arg_word_f(1), dy = f.arg_word_f(2);
    if (dy < Data::kNearY && dx < Data::kNearX) {
        uint32_t value = f.get(a, OffsetTrack::value);
        if (value != 0) {
            value--;
            f.set(a, OffsetTrack::value, value);
            f.call<diving_creature_set_track>(a, data(Data::kSeqANear), Data::kSeqANearLength);
            f.set(a, OffsetTrack::next, 0);
        }
        show_a(f, w, value);
    } else if (f.call<diving_creature_track_a_step>(w) == 0) {
        int32_t repeat = f.get(a, OffsetTrack::repeat) - 1;
        if (repeat <= 0) {
            f.call<diving_creature_set_track>(a, data(Data::kSeqAWatchEnd), Data::kSeqAWatchEndLength);
            repeat = random_repeats(f);
        } else {
            f.call<diving_creature_set_track>(a, data(Data::kSeqANear), Data::kSeqANearLength);
        }
        f.set(a, OffsetTrack::repeat, repeat);
        show_next<show_a>(f, w, a, 3);
    }
    if (f.call<diving_creature_track_b_step>(w) == 0) renew_b(f, w, false);
    f.call<diving_creature_track_c_step>(w);
}

// diving_creature_start_rest_animation: the resting animation from its first frame (r4 = work).
GAME_FUNC(0x804F536C, 0x18, diving_creature_start_rest_animation) {
    Frame f(rdram, ctx);
    start_animation(f, f.arg_u32(0), Data::kAnimRest);
}

// diving_creature_state_home: state 1, at home: it watches the player and dives once its wait is over
// and the player is close.
GAME_FUNC(0x804F5384, 0x170, diving_creature_state_home) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    float dx = Data::kNearX, dy = Data::kNearY;
    const auto player = static_cast<uint32_t>(f.call<player_find>());
    if (player != 0) {
        ZadoveStackFrame locals(f.ctx, 16);
        const uint32_t at = locals.addr(0);
        f.call<object_world_position>(at, player);
        dx = f.call_f<float_absolute>(f.rd<float>(at) - GameObject::local_pos.get(rdram, o, 0));
        dy = f.call_f<float_absolute>(f.rd<float>(at + 4) - y_of(f, o));
    }
    f.call<diving_creature_rest_tracks>(o, bits(dx), bits(dy));
    const int32_t rest = f.get(w, Work::rest);
    if (rest >= 1) f.set(w, Work::rest, rest - 1);
    loop_animation(f, w, 50);
    if (f.get(w, Work::rest) == 0 && dy < Data::kNearY && dx < Data::kDiveX) {
        set_speed(f, o, 1, 3.0f);
        make_waves(f, o);
        set_state(f, o, Data::kDive);
    }
}

// diving_creature_state_dive: state 3, the dive: at the lowest point it turns to rise.
GAME_FUNC(0x804F54F4, 0xA4, diving_creature_state_dive) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<diving_creature_run_tracks>(o);
    const float lowest = f.get(w, Work::lowest);
    if (y_of(f, o) > lowest) {
        f.call<diving_creature_start_rise>(o);
        set_speed(f, o, 1, -2.0f);
        launch_wakes(f, o);
        set_y(f, o, lowest);
    }
}

// The rise begins: its sound and animation.
GAME_FUNC(0x804F5598, 0x70, diving_creature_start_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_effect>(
        Data::kDiveSound,
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
    start_animation(f, work_of(f, o), Data::kAnimRise);
    set_state(f, o, Data::kRise);
}

// diving_creature_state_rise: state 4, rising above home: the light child and the hit boxes grow with
// the animation, which waits on its last frame for the upper mark.
GAME_FUNC(0x804F5608, 0x114, diving_creature_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<diving_creature_run_tracks>(o);
    const float upper = f.get(w, Work::upper);
    if (y_of(f, o) < upper) {
        set_y(f, o, upper);
        set_speed(f, o, 1, 0.0f);
    }
    const int32_t n = count_frame(f, w);
    if (n < 30) {
        show_frame(f, w, n);
        const uint32_t child = f.get(w, Work::child);
        if (child != 0)
            GameObject::local_pos.set(rdram, child, 1, static_cast<float>(n) * overlay_f32(f, Data::kRiseChildStep));
        f.set(w, Work::hit_factor,
              static_cast<float>(n) * overlay_f32(f, Data::kRiseFactorStep) + overlay_f32(f, Data::kRiseFactorBase));
    } else if (y_of(f, o) != upper) {
        f.set(w, Work::counter, 29);
    } else {
        f.call<diving_creature_above_home>(o);
        set_speed(f, o, 1, 0.0f);
        f.set(w, Work::rest, Data::kHoverLoops);
    }
}

// diving_creature_state_return: state 7, back home slowly; there it waits before it can dive again.
GAME_FUNC(0x804F571C, 0xC8, diving_creature_state_return) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<diving_creature_run_tracks>(o);
    loop_animation(f, w, 50);
    const float home = f.get(w, Work::home_y);
    if (y_of(f, o) < home) {
        set_speed(f, o, 1, 0.0f);
        f.set(w, Work::rest, kind_of(f, o) == Data::kRester ? Data::kRestWait : 0);
        set_state(f, o, Data::kRest);
        set_y(f, o, home);
    }
}

// diving_creature_flinch: the flinch, only while hovering.
GAME_FUNC(0x804F57E4, 0x4C, diving_creature_flinch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::sub_state) != Data::kHover) return;
    start_animation(f, work_of(f, o), Data::kAnimHit);
    set_state(f, o, Data::kHit);
}

// diving_creature_state_flinch: state 2, the flinch; then it sinks.
GAME_FUNC(0x804F5830, 0x6C, diving_creature_state_flinch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<diving_creature_run_tracks>(o);
    const int32_t n = count_frame(f, w);
    if (n > 40)
        f.call<diving_creature_start_sink>(o);
    else
        show_frame(f, w, n);
}

// Above home: one kind hovers, the other swims off the way it faces.
GAME_FUNC(0x804F589C, 0x8C, diving_creature_above_home) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    start_animation(f, work_of(f, o), Data::kAnimHover);
    const uint16_t kind = kind_of(f, o);
    if (kind == Data::kRester) {
        set_state(f, o, Data::kHover);
    } else if (kind == Data::kSwimmer) {
        set_speed(f, o, 0,
                  f.rd<float>(data(Data::kSwimSpeeds) + 4 * static_cast<uint32_t>(f.get(o, GameObject::pose))));
        set_state(f, o, Data::kSwim);
    }
}

// diving_creature_state_hover: state 5, hovering for its loops of the animation; then it sinks.
GAME_FUNC(0x804F5928, 0x8C, diving_creature_state_hover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<diving_creature_run_tracks>(o);
    if (f.get(w, Work::rest) != 0) {
        const int32_t n = count_frame(f, w);
        if (n >= 50) {
            f.set(w, Work::counter, 0);
            const int32_t loops = f.get(w, Work::rest);
            if (loops > 0) f.set(w, Work::rest, loops - 1);
        } else {
            show_frame(f, w, n);
        }
    }
    if (f.get(w, Work::rest) == 0) f.call<diving_creature_start_sink>(o);
}

// diving_creature_start_sink: sinking begins.
GAME_FUNC(0x804F59B4, 0x4C, diving_creature_start_sink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_speed(f, o, 1, 1.0f);
    start_animation(f, work_of(f, o), Data::kAnimSink);
    set_state(f, o, Data::kSink);
}

// diving_creature_state_sink: state 6, sinking to the lowest point: waves as it passes the line near
// home, the child and hit boxes shrink; at the bottom it turns to the
// player, then rises home slowly (one kind) or straight up again (the
// other).
GAME_FUNC(0x804F5A00, 0x1F8, diving_creature_state_sink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<diving_creature_run_tracks>(o);
    const float lowest = f.get(w, Work::lowest);
    if (y_of(f, o) > lowest) {
        set_speed(f, o, 1, 0.0f);
        set_y(f, o, lowest);
    }
    const float line = f.get(w, Work::effect_line), y = y_of(f, o);
    if (line - 0.5f < y && y < line + 0.5f) make_waves(f, o);
    const int32_t n = count_frame(f, w);
    if (n < 30) {
        show_frame(f, w, n);
        const uint32_t child = f.get(w, Work::child);
        if (child != 0)
            GameObject::local_pos.set(rdram, child, 1,
                                      -128.0f - static_cast<float>(n) * overlay_f32(f, Data::kSinkChildStep));
        f.set(w, Work::hit_factor, 1.0f - static_cast<float>(n) * overlay_f32(f, Data::kSinkFactorStep));
        return;
    }
    if (y_of(f, o) != lowest) {
        f.set(w, Work::counter, 29);
        return;
    }
    f.set(o, GameObject::pose, static_cast<int32_t>(f.call<diving_creature_facing_to_player>(o)));
    const uint16_t kind = kind_of(f, o);
    if (kind == Data::kRester) {
        f.set(w, Work::rest, Data::kRestWait);
        f.call<diving_creature_start_rest_animation>(w);
        set_speed(f, o, 1, -1.0f);
        set_state(f, o, Data::kReturn);
    } else if (kind == Data::kSwimmer) {
        f.call<diving_creature_start_rise>(o);
        set_speed(f, o, 1, -2.0f);
    }
}

// diving_creature_state_swim: state 8, swimming within its limits while the player stays ahead; once
// the player is behind it, it sinks.
GAME_FUNC(0x804F5BF8, 0xF0, diving_creature_state_swim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(o, GameObject::pose) != static_cast<int32_t>(f.call<diving_creature_facing_to_player>(o))) {
        set_speed(f, o, 0, 0.0f);
        f.call<diving_creature_start_sink>(o);
        return;
    }
    const float x = GameObject::local_pos.get(rdram, o, 0);
    if (x < f.get(w, Work::left)) {
        set_speed(f, o, 0, 0.0f);
        GameObject::local_pos.set(rdram, o, 0, f.get(w, Work::left));
    } else if (x > f.get(w, Work::right)) {
        set_speed(f, o, 0, 0.0f);
        GameObject::local_pos.set(rdram, o, 0, f.get(w, Work::right));
    }
    f.call<diving_creature_run_tracks>(o);
    const int32_t n = count_frame(f, w);
    if (n >= 50)
        f.set(w, Work::counter, 0);
    else
        show_frame(f, w, n);
}

// diving_creature_set_state: (object, mode, state): the state routine of the table.
GAME_FUNC(0x804F5CE8, 0x48, diving_creature_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), state = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, state);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(Data::kStateTable) + Data::kStateRow * mode + 4u * state));
}
