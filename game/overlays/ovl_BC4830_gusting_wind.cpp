// The gusting wind over the whole view: a source that runs the gust cycle
// and its looping sound, and a second, wider layer of drifting particles
// that takes its wind from the source.
#define GAME_SECTION_ROM 0xBC4830u
#define GAME_SECTION_RAM 0x804645D0u
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/wind_particles.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::Vtx;
using game::WindLayerLayout;
using game::WindOverlay;
using game::WindQuad;
using game::WindWork;

GAME_OVERLAY_SECTION(WindOverlay::kCodeSize);

namespace {

// Each kind has its own copy of every routine; the copies share one body
// here, over the kind's layout and the names of its copies.
struct WindSource {
    static constexpr const WindLayerLayout& layout = game::kWindLayer;
    static constexpr auto work_set_up = gusting_wind_work_alloc, counters = gusting_wind_reset_counters,
                          vertices = gusting_wind_setup_vertices, buffers = gusting_wind_setup_buffers,
                          close = gusting_wind_close_buffers, draw = gusting_wind_draw;
    static constexpr auto setter = gusting_wind_set_state, motion = gusting_wind_set_motion,
                          enter = gusting_wind_start_entry;
    static constexpr auto move = gusting_wind_move_particles, emit = gusting_wind_emit_quad,
                          build = gusting_wind_build_list, spawn = gusting_wind_spawn_particle,
                          wind = gusting_wind_gust_cycle;
    static constexpr bool kGusts = true;
};
struct DriftLayer {
    static constexpr const WindLayerLayout& layout = game::kDriftLayer;
    static constexpr auto work_set_up = gusting_wind_drift_work_alloc, counters = gusting_wind_drift_reset_counters,
                          vertices = gusting_wind_drift_setup_vertices, buffers = gusting_wind_drift_setup_buffers,
                          close = gusting_wind_drift_close_buffers, draw = gusting_wind_drift_draw;
    static constexpr auto setter = gusting_wind_drift_set_state, motion = gusting_wind_drift_set_motion,
                          enter = gusting_wind_drift_start_entry;
    static constexpr auto move = gusting_wind_drift_move_particles, emit = gusting_wind_drift_emit_quad,
                          build = gusting_wind_drift_build_list, spawn = gusting_wind_drift_spawn_particle,
                          wind = gusting_wind_drift_take_wind;
    static constexpr bool kGusts = false;
};

uint32_t random(const Frame& f) { return U32(f.call<random_next>()); }

// The particles that exist; the count is never let past the positions.
template <class K>
uint32_t spawned(const Frame& f, uint32_t w) {
    const int32_t n = f.rd<int32_t>(w + K::layout.spawned);
    return n < 0 ? 0 : std::min(static_cast<uint32_t>(n), K::layout.count);
}

// The layer stays over the middle of the view.
void pin_to_camera(const Frame& f, uint32_t o) {
    const uint32_t cam = f.get(game::GameGlobals::kAddress, game::GameGlobals::camera);
    f.set(o, GameObject::local_pos[0], f.get(cam, game::CameraRecord::centre[0]));
    f.set(o, GameObject::local_pos[1], f.get(cam, game::CameraRecord::centre[1]));
}

// Pinned to the camera, its work record made, shown and spawning; without
// work memory the object goes. The wind source then makes its drift layer
// behind it and takes its sound and removal.
template <class K>
void init(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_desc, U32(f.call<resource_set_kind_desc>(f.get(o, GameObject::kind_code))));
    pin_to_camera(f, o);
    f.call<K::work_set_up>(o);
    if (work_of(f, o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + K::layout.gfx);
    f.set(o, GameObject::kind_word, 0);
    f.call<K::setter>(o, WindOverlay::kMode, WindOverlay::kSubSpawning, 0);
    f.set(game::ObjectRun::change_flag, 1);
    if constexpr (K::kGusts) {
        const float z = f.get(o, GameObject::local_pos[2]) + WindOverlay::kChildDepth;
        f.call<gusting_wind_make_drift>(o, zadove_float_to_bits(f.get(o, GameObject::local_pos[0])),
                                        zadove_float_to_bits(f.get(o, GameObject::local_pos[1])),
                                        zadove_float_to_bits(z));
        f.set(o, GameObject::sound_column, WindOverlay::kNoSound);
        f.set(o, GameObject::removal_routine, game::address_of<gusting_wind_remove>());
    }
}

template <class K>
void work_set_up(const Frame& f) {
    game::kinds::make_work<K::counters, K::buffers>(f, f.arg_u32(0), K::layout.work_size);
}

// No particles yet, the spawn count and the gusts from their start, and the
// vertices' constant parts.
template <class K>
void counters(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.wr<int32_t>(w + K::layout.spawned, 0);
    f.wr<int32_t>(w + K::layout.spawn_counter, 0);
    if constexpr (K::kGusts) f.set(w, WindWork::gust_timer, 0);
    f.call<K::vertices>(o);
}

// Texture coordinates and colour of every vertex in both frames, written
// once; the lists only move the positions afterwards.
template <class K>
void vertices(const Frame& f) {
    const uint32_t w = work_of(f, f.arg_u32(0));
    constexpr int16_t kFar = WindQuad::kPictureTexels << 5;
    constexpr int16_t kCornerS[WindQuad::kCorners] = {0, kFar, kFar, 0},
                      kCornerT[WindQuad::kCorners] = {0, 0, kFar, kFar};
    const uint32_t quads = 2 * K::layout.count;
    for (uint32_t q = 0; q < quads; q++) {
        for (uint32_t c = 0; c < WindQuad::kCorners; c++) {
            const uint32_t v = w + K::layout.vertices + Vtx::kSize * (WindQuad::kCorners * q + c);
            f.set(v, Vtx::x, int16_t{0});
            f.set(v, Vtx::y, int16_t{0});
            f.set(v, Vtx::z, int16_t{0});
            f.set(v, Vtx::flag, uint16_t{0});
            f.set(v, Vtx::s, kCornerS[c]);
            f.set(v, Vtx::t, kCornerT[c]);
            f.set(v, Vtx::rgba, WindQuad::kColour);
        }
    }
}

// Both buffers closed through the kind's closer, buffer 1 as the one drawn
// until the first list is built, and the draw callback.
template <class K>
void buffers(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    ZadoveStackFrame locals(f.ctx, 8);
    f.wr<uint32_t>(locals.addr(0), w);
    f.wr<uint32_t>(locals.addr(4), w + K::layout.buffer_size);
    f.call<K::close>(locals.addr(0), locals.addr(4));
    f.wr<int32_t>(w + K::layout.buffer_index, 1);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::draw_b, game::address_of<K::draw>());
}

// (cursor holder, cursor holder): the end of the list at each.
void close_buffers(const Frame& f) {
    for (const uint32_t holder : {f.arg_u32(0), f.arg_u32(1)})
        game::gfx::DisplayList::at(f.rdram, f.rd<uint32_t>(holder)).end_list();
}

// (draw context, object): the render state, then the buffer drawn.
template <class K>
void draw(const Frame& f) {
    const uint32_t w = work_of(f, f.arg_u32(1));
    game::gfx::DisplayList l(f.rdram, game::GfxBuffer::cursor.at(f.arg_u32(0)));
    l.call(overlay_base() + WindOverlay::kRenderList);
    l.call(w + static_cast<uint32_t>(f.rd<int32_t>(w + K::layout.buffer_index)) * K::layout.buffer_size);
    l.store();
}

// (object, mode, sub-state, motion descriptor).
template <class K>
void setter(const Frame& f) {
    game::kinds::set_table_state<K::motion, K::enter>(f, overlay_base() + K::layout.states, WindOverlay::kRoutineRow);
}

// Every particle goes with the wind and comes back in at the far side of
// the box.
template <class K>
void move(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const WindLayerLayout& l = K::layout;
    const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
    const auto wrap = [](float v, float half) { return v > half ? v - 2 * half : (v < -half ? v + 2 * half : v); };
    for (uint32_t i = 0, n = spawned<K>(f, w); i < n; i++) {
        const uint32_t p = w + l.positions + 8 * i;
        f.wr<float>(p, wrap(f.rd<float>(p) + vx, l.half_width));
        f.wr<float>(p + 4, wrap(f.rd<float>(p + 4) + vy, l.half_height));
    }
}

// (cursor holder, quad): its four vertices loaded, then its two triangles.
void emit_quad(const Frame& f) {
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.put(game::gfx::gbi::vtx(WindQuad::kCorners, 0, f.arg_u32(1)));
    l.put(game::gfx::gbi::tri2(0, 1, 2, 0, 2, 3));
    l.store();
}

// The other buffer and its vertex frame: a quad about each particle, turned
// to the way the wind blows, each corner as far out as its scale says.
template <class K>
void build(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const WindLayerLayout& l = K::layout;
    const int32_t b = 1 - f.rd<int32_t>(w + l.buffer_index);
    f.wr<int32_t>(w + l.buffer_index, b);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, w + static_cast<uint32_t>(b) * l.buffer_size);
    const float angle =
        f.call_f<vector_angle_degrees>(f.get(o, GameObject::velocity[0]), f.get(o, GameObject::velocity[1]));
    const float sine = f.call_f<angle_sine>(angle), cosine = f.call_f<angle_cosine>(angle);
    constexpr float kCornerX[WindQuad::kCorners] = {-WindQuad::kHalfSize, WindQuad::kHalfSize, WindQuad::kHalfSize,
                                                    -WindQuad::kHalfSize};
    constexpr float kCornerY[WindQuad::kCorners] = {-WindQuad::kHalfSize, -WindQuad::kHalfSize, WindQuad::kHalfSize,
                                                    WindQuad::kHalfSize};
    const uint32_t frame = w + l.vertices + static_cast<uint32_t>(b) * l.count * WindQuad::kSize;
    for (uint32_t i = 0, n = spawned<K>(f, w); i < n; i++) {
        const uint32_t p = w + l.positions + 8 * i, quad = frame + WindQuad::kSize * i;
        const float px = f.rd<float>(p), py = f.rd<float>(p + 4);
        for (uint32_t c = 0; c < WindQuad::kCorners; c++) {
            const float scale = f.rd<float>(overlay_base() + WindOverlay::kCornerScales + 4 * c);
            const float rx = (kCornerX[c] * cosine - kCornerY[c] * sine) * scale;
            const float ry = (kCornerX[c] * sine + kCornerY[c] * cosine) * scale;
            const uint32_t v = quad + Vtx::kSize * c;
            f.set(v, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(px + rx)));
            f.set(v, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(py + ry)));
        }
        f.call<K::emit>(holder, quad);
    }
    game::gfx::DisplayList::at(f.rdram, f.rd<uint32_t>(holder)).end_list();
}

// A new particle somewhere across the box, low enough to have fallen in
// since the last one; a full layer takes none.
template <class K>
void spawn(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const WindLayerLayout& l = K::layout;
    const uint32_t n = spawned<K>(f, w);
    if (n >= l.count) return;
    const uint32_t p = w + l.positions + 8 * n;
    f.wr<float>(p, static_cast<float>(random(f) % l.width) - l.half_width);
    // A band under one unit would divide by zero: it is one unit then.
    const auto band = static_cast<int32_t>(f.get(o, GameObject::velocity[1]) * WindOverlay::kSpawnBand);
    f.wr<float>(p + 4, static_cast<float>(random(f) % static_cast<uint32_t>(band < 1 ? 1 : band)) - l.half_height);
    f.wr<int32_t>(w + l.spawned, static_cast<int32_t>(n + 1));
}

// A particle every sixth frame until the layer is full, then steady, the
// fall at least its target.
template <class K>
void spawning(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    pin_to_camera(f, o);
    const uint32_t w = work_of(f, o), counter = w + K::layout.spawn_counter;
    const int32_t c = f.rd<int32_t>(counter);
    if (c >= WindOverlay::kSpawnPeriod) {
        f.wr<int32_t>(counter, 0);
        f.call<K::spawn>(o);
    } else {
        f.wr<int32_t>(counter, c + 1);
    }
    f.call<K::move>(o);
    f.call<K::build>(o);
    if (spawned<K>(f, w) < K::layout.count) return;
    f.call<K::setter>(o, WindOverlay::kMode, WindOverlay::kSubSteady, 0);
    if (f.get(o, GameObject::velocity[1]) < f.get(o, GameObject::target_velocity[1]))
        f.set(o, GameObject::velocity[1], f.get(o, GameObject::target_velocity[1]));
}

template <class K>
void steady(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    pin_to_camera(f, o);
    f.call<K::wind>(o);
    f.call<K::move>(o);
    f.call<K::build>(o);
}

}  // namespace

// Entry: the wind source's init, the particle layer's, 0 for other codes.
GAME_FUNC(0x804645D0, 0x40, gusting_wind_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    uint32_t init = 0;
    if (kind == WindOverlay::kWindKind) init = overlay_base() + WindOverlay::kWindInit;
    if (kind == WindOverlay::kDriftKind) init = overlay_base() + WindOverlay::kDriftInit;
    f.ret(init);
}

// gusting_wind_stop_sound: stops the wind sound; its column is free again.
GAME_FUNC(0x80464610, 0x40, gusting_wind_stop_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(WindOverlay::kWindSound,
                                     static_cast<uint32_t>(f.get(o, GameObject::sound_column)));
    f.set(o, GameObject::sound_column, WindOverlay::kNoSound);
}

// gusting_wind_update_sound: the wind sound, loud as the wind is strong against its target; a target
// of 0 is a calm that stays silent rather than a division by zero.
GAME_FUNC(0x80464650, 0x94, gusting_wind_update_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float target = f.get(o, GameObject::target_velocity[0]);
    const int32_t volume =
        target == 0.0f ? 0 : static_cast<int32_t>(std::fabs(f.get(o, GameObject::velocity[0]) * 127.0f / target));
    const uint32_t args =
        U32(f.call<sound_args_pan_param>(volume, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == WindOverlay::kNoSound) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(WindOverlay::kWindSound, args)));
    } else {
        f.call<sound_request_table_update>(WindOverlay::kWindSound, static_cast<uint32_t>(column), args);
    }
}

// Gust cycle: rise toward the target, die away, calm, then start again,
// turned round on an odd random number; the sound follows.
GAME_FUNC(0x80464DAC, 0xF8, gusting_wind_gust_cycle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    const int32_t t = f.get(w, WindWork::gust_timer) + 1;
    f.set(w, WindWork::gust_timer, t);
    const float speed = f.get(o, GameObject::velocity[0]);
    if (t < WindOverlay::kRiseEnd) {
        const float target = f.get(o, GameObject::target_velocity[0]);
        f.set(o, GameObject::velocity[0],
              speed + (target - speed) * f.rd<float>(overlay_base() + WindOverlay::kRiseFactor));
    } else if (t < WindOverlay::kFallEnd) {
        f.set(o, GameObject::velocity[0],
              speed + (0.0f - speed) * f.rd<float>(overlay_base() + WindOverlay::kFallFactor));
    } else if (t < WindOverlay::kCalmEnd) {
        f.set(o, GameObject::velocity[0], 0.0f);
    } else {
        f.set(w, WindWork::gust_timer, 0);
        if ((f.call<random_next>() & 1) != 0) {
            f.set(o, GameObject::target_velocity[0], -f.get(o, GameObject::target_velocity[0]));
        }
    }
    f.call<gusting_wind_update_sound>(o);
}

// Removal: the sound stops before the standard release.
GAME_FUNC(0x804652A8, 0x28, gusting_wind_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<gusting_wind_stop_sound>(o);
    f.ret(f.call<object_release_hook_default>(o));
}

// gusting_wind_make_drift(parent, x, y, z): the drift object at (x, y, z), attached
// to the parent and following it; none when no instance or record is free.
GAME_FUNC(0x80466010, 0x1E8, gusting_wind_make_drift) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), x = f.arg_u32(1), y = f.arg_u32(2), z = f.arg_u32(3);
    const auto n = static_cast<uint32_t>(f.call<kind_free_instance_number>(game::WindOverlay::kDriftKind));
    if (n == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = uint32_t{game::WindOverlay::kDriftKind} << 16 | game::WindOverlay::kDriftClass | n;
    const uint32_t c = U32(f.call<object_create>(id, x, y, z));
    // A record that could not be made is not attached.
    if (c == 0) return f.ret(0);
    f.call<object_child_attach>(parent, c);
    f.set(c, game::GameObject::attach_mode, uint8_t{1});
    f.ret(c);
}

// gusting_wind_start_entry: the wind source (0x4096).
GAME_FUNC(0x804646E4, 0x78, gusting_wind_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + WindSource::layout.steps);
}
GAME_FUNC(0x8046475C, 0x5C, gusting_wind_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + WindSource::layout.motions);
}
GAME_FUNC(0x804647B8, 0x134, gusting_wind_move_particles) {
    Frame f(rdram, ctx);
    move<WindSource>(f);
}
GAME_FUNC(0x804648EC, 0xDC, gusting_wind_emit_quad) {
    Frame f(rdram, ctx);
    emit_quad(f);
}
GAME_FUNC(0x804649C8, 0x298, gusting_wind_build_list) {
    Frame f(rdram, ctx);
    build<WindSource>(f);
}
// gusting_wind_run_step: Sub-state 1 of the state table: the playing step entry's routine and its
// pose, nothing of the layer's own.
GAME_FUNC(0x80464C60, 0x74, gusting_wind_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}
GAME_FUNC(0x80464CD4, 0xD8, gusting_wind_spawn_particle) {
    Frame f(rdram, ctx);
    spawn<WindSource>(f);
}
GAME_FUNC(0x80464EA4, 0xF4, gusting_wind_state_spawning) {
    Frame f(rdram, ctx);
    spawning<WindSource>(f);
}
GAME_FUNC(0x80464F98, 0x48, gusting_wind_state_steady) {
    Frame f(rdram, ctx);
    steady<WindSource>(f);
}
GAME_FUNC(0x80464FE0, 0x58, gusting_wind_draw) {
    Frame f(rdram, ctx);
    draw<WindSource>(f);
}
GAME_FUNC(0x80465038, 0x20, gusting_wind_close_buffers) {
    Frame f(rdram, ctx);
    close_buffers(f);
}
GAME_FUNC(0x80465058, 0x5C, gusting_wind_setup_buffers) {
    Frame f(rdram, ctx);
    buffers<WindSource>(f);
}
GAME_FUNC(0x804650B4, 0x188, gusting_wind_setup_vertices) {
    Frame f(rdram, ctx);
    vertices<WindSource>(f);
}
GAME_FUNC(0x8046523C, 0x2C, gusting_wind_reset_counters) {
    Frame f(rdram, ctx);
    counters<WindSource>(f);
}
GAME_FUNC(0x80465268, 0x40, gusting_wind_work_alloc) {
    Frame f(rdram, ctx);
    work_set_up<WindSource>(f);
}
GAME_FUNC(0x804652D0, 0xE8, gusting_wind_init) {
    Frame f(rdram, ctx);
    init<WindSource>(f);
}
GAME_FUNC(0x804653B8, 0x6C, gusting_wind_set_state) {
    Frame f(rdram, ctx);
    setter<WindSource>(f);
}

// gusting_wind_drift_start_entry: the drift layer (0x4097).
GAME_FUNC(0x80465424, 0x78, gusting_wind_drift_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + DriftLayer::layout.steps);
}
GAME_FUNC(0x8046549C, 0x5C, gusting_wind_drift_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + DriftLayer::layout.motions);
}
GAME_FUNC(0x804654F8, 0x134, gusting_wind_drift_move_particles) {
    Frame f(rdram, ctx);
    move<DriftLayer>(f);
}
GAME_FUNC_SAME(0x8046562C, 0xDC, gusting_wind_drift_emit_quad, gusting_wind_emit_quad);
GAME_FUNC(0x80465708, 0x298, gusting_wind_drift_build_list) {
    Frame f(rdram, ctx);
    build<DriftLayer>(f);
}
GAME_FUNC(0x804659A0, 0x70, gusting_wind_drift_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}
GAME_FUNC(0x80465A10, 0xD8, gusting_wind_drift_spawn_particle) {
    Frame f(rdram, ctx);
    spawn<DriftLayer>(f);
}

// gusting_wind_drift_take_wind: the wind of the source it belongs to; alone, it keeps its own.
GAME_FUNC(0x80465AE8, 0x1C, gusting_wind_drift_take_wind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    if (parent != 0) f.set(o, GameObject::velocity[0], f.get(parent, GameObject::velocity[0]));
}

GAME_FUNC(0x80465B04, 0xE0, gusting_wind_drift_state_spawning) {
    Frame f(rdram, ctx);
    spawning<DriftLayer>(f);
}
GAME_FUNC(0x80465BE4, 0x48, gusting_wind_drift_state_steady) {
    Frame f(rdram, ctx);
    steady<DriftLayer>(f);
}
GAME_FUNC(0x80465C2C, 0x60, gusting_wind_drift_draw) {
    Frame f(rdram, ctx);
    draw<DriftLayer>(f);
}
GAME_FUNC_SAME(0x80465C8C, 0x20, gusting_wind_drift_close_buffers, gusting_wind_close_buffers);
GAME_FUNC(0x80465CAC, 0x5C, gusting_wind_drift_setup_buffers) {
    Frame f(rdram, ctx);
    buffers<DriftLayer>(f);
}
GAME_FUNC(0x80465D08, 0x188, gusting_wind_drift_setup_vertices) {
    Frame f(rdram, ctx);
    vertices<DriftLayer>(f);
}
GAME_FUNC(0x80465E90, 0x28, gusting_wind_drift_reset_counters) {
    Frame f(rdram, ctx);
    counters<DriftLayer>(f);
}
GAME_FUNC(0x80465EB8, 0x40, gusting_wind_drift_work_alloc) {
    Frame f(rdram, ctx);
    work_set_up<DriftLayer>(f);
}
GAME_FUNC(0x80465EF8, 0xAC, gusting_wind_drift_init) {
    Frame f(rdram, ctx);
    init<DriftLayer>(f);
}
GAME_FUNC(0x80465FA4, 0x6C, gusting_wind_drift_set_state) {
    Frame f(rdram, ctx);
    setter<DriftLayer>(f);
}
