// A creature drawn as a textured ribbon along the path it has flown: it
// waits at its start point sending out small effects, swoops down and up
// again with a steady sideways speed, and comes to rest once its whole
// ribbon has risen above the start height, where its kind's phase table
// sends it next. Its body pushes the player into the shared hit state.
#define GAME_SECTION_ROM 0xCB42D0u
#define GAME_SECTION_RAM 0x8057DB40u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/particle_request.h"
#include "game/records/probes.h"
#include "game/records/trailing_ribbon.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using Work = game::TrailingRibbonWork;
using Data = game::TrailingRibbonOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr float kSwoopSpeedY = 4.0f;
constexpr float kSwoopSpeedX = 1.5f;
constexpr float kTouchReach = 16.0f;  // times the body scale: the most a segment's touch radius grows
constexpr float kTouchShare = 0.25f;  // of a segment's length
constexpr float kEffectFall = -2.0f;  // vertical speed of every effect
constexpr float kWaitEffectSize = 4.0f, kSwoopEffectSize = 8.0f;
constexpr int32_t kEffectGap = 8;  // frames between waiting effects, 8..11
constexpr uint32_t kEffectStyle = 1;
constexpr float kEffectSpread = 16.0f;  // waiting effects lie up to this far to either side

bool served(uint16_t kind) { return kind == Data::kKindA || kind == Data::kKindB; }

uint32_t pan_at(const game::Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

void start_sound(const game::Frame& f, uint32_t o) {
    f.set(o, GameObject::sound_column,
          static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, pan_at(f, o))));
}

// The effect of slot 4 at (x, y) with the three words at `fields` (z and
// the speed steps) and the size.
void effect_at(const game::Frame& f, float x, float y, uint32_t fields, float size) {
    using game::ColourParticleRequest;
    using game::ParticleRequest;
    ZadoveStackFrame locals(f.ctx, ColourParticleRequest::kSize);
    const uint32_t r = locals.addr(0), m = ColourParticleRequest::motion.at(r);
    f.set(r, ColourParticleRequest::colour_index, static_cast<int32_t>(kEffectStyle));
    f.set(m, ParticleRequest::position[0], x);
    f.set(m, ParticleRequest::position[1], y);
    f.set(m, ParticleRequest::position[2], overlay_f32(f, fields));
    f.set(m, ParticleRequest::scale[0], size);
    f.set(m, ParticleRequest::scale[1], size);
    f.set(m, ParticleRequest::speed[0], 0.0f);
    f.set(m, ParticleRequest::speed[1], kEffectFall);
    f.set(m, ParticleRequest::steps[0], overlay_f32(f, fields + 4));
    f.set(m, ParticleRequest::steps[1], overlay_f32(f, fields + 8));
    game::kinds::call_service(f, Data::kEffectSlot, r);
}

float sample(const game::Frame& f, uint32_t w, uint32_t j, uint32_t axis) {
    return f.get(w, Work::samples[2 * j + axis]);
}

// At rest at (x, start height) once the ribbon has risen above it, while
// still rising: the path starts again there. False while it goes on.
bool come_to_rest(const game::Frame& f, uint32_t o, uint32_t w, bool at_start) {
    if (!(f.get(o, GameObject::velocity[1]) > 0.0f)) return false;
    if (!(sample(f, w, Work::kSamples - 1, 1) > f.get(w, Work::start_y))) return false;
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::target_velocity[1], 0.0f);
    f.set(o, GameObject::velocity_step[1], 0.0f);
    f.set(o, GameObject::local_pos[0], at_start ? f.get(w, Work::start_x) : sample(f, w, Work::kSamples - 1, 0));
    f.set(o, GameObject::local_pos[1], f.get(w, Work::start_y));
    f.call<trailing_ribbon_path_reset>(w, GameObject::local_pos.at(o));
    f.set(w, Work::head, 0);
    f.set(w, Work::wait, Data::kWaitFrames);
    f.set(o, GameObject::kind_word, 0);
    return true;
}

void next_phase(const game::Frame& f, uint32_t w) { f.set(w, Work::phase, f.get(w, Work::phase) + 1); }

}  // namespace

// Entry: every kind id gets the one init.
GAME_FUNC(0x8057DB40, 0x10, trailing_ribbon_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<trailing_ribbon_init>());
}

// Sound upkeep: started in the first free column while it has none, else
// its pan moved to the creature.
GAME_FUNC(0x8057DB50, 0x70, trailing_ribbon_sound_upkeep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) return start_sound(f, o);
    f.call<sound_request_table_update>(Data::kSoundRow, static_cast<int32_t>(column), pan_at(f, o));
}

// Sound stop: the sound stopped and its column given up.
GAME_FUNC(0x8057DBC0, 0x40, trailing_ribbon_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) return;
    f.call<sound_request_table_stop>(Data::kSoundRow, static_cast<int32_t>(column));
    f.set(o, GameObject::sound_column, Data::kNoColumn);
}

// Removal: the sound stopped, then the default release.
GAME_FUNC(0x8057DC00, 0x28, trailing_ribbon_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<trailing_ribbon_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// Init: the two kinds are set up (one without work memory is gone and
// goes no further); every kind gets the removal routine and its sound.
// The other kinds keep the init as their state routine: once it has given
// them their removal routine it does nothing more, or each frame would
// start another sound that no removal stops.
GAME_FUNC(0x8057DC28, 0x6C, trailing_ribbon_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (served(f.get(o, GameObject::kind_code))) {
        f.call<trailing_ribbon_set_up>(o);
        if (game::work_of(f, o) == 0) return;
    } else if (f.get(o, GameObject::removal_routine) == game::address_of<trailing_ribbon_remove>()) {
        return;
    }
    f.set(o, GameObject::removal_routine, game::address_of<trailing_ribbon_remove>());
    start_sound(f, o);
}

// Set-up: the work record (destroyed without it), the default motion, the
// display data and the draw routine, mode 1 and the companion of mode 1.
GAME_FUNC(0x8057DC94, 0xA0, trailing_ribbon_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<trailing_ribbon_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<trailing_ribbon_work_init>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, game::ObjGfx::frame_flags, overlay_base() + Data::kDrawFlags);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<trailing_ribbon_set_state>(o, Data::kMode, Data::kSubState);
    f.set(gfx, game::ObjGfx::draw_b, game::address_of<trailing_ribbon_draw>());
    f.call<overlay_child_create>(o, Data::kCompanionMode);
}

// Work: r2 = 1 with the record, 0 without.
GAME_FUNC(0x8057DD34, 0x38, trailing_ribbon_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<object_work_alloc>(f.arg_u32(0), Work::kSize) != 0 ? 1 : 0);
}

// Path reset: r5 = point (x, y); the ring climbs from it a unit an entry.
GAME_FUNC(0x8057DD6C, 0x98, trailing_ribbon_path_reset) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), at = f.arg_u32(1);
    const float x = f.rd<float>(at), y = f.rd<float>(at + 4);
    for (uint32_t k = 0; k < Work::kPathLength; k++) {
        f.set(w, Work::path[2 * k], x);
        f.set(w, Work::path[2 * k + 1], y + static_cast<float>(k));
    }
}

// Work init: cleared, the vertices from the template, the start point
// where it stands, the first swoop leftward after 120 frames, the path at
// the start point and the kind's phase table.
GAME_FUNC(0x8057DE04, 0x194, trailing_ribbon_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<memory_fill_halves>(w, Work::kSize, 0u);
    for (uint32_t v = 0; v < Work::kVertexCount; v++)
        for (uint32_t i = 0; i < Work::kVertexSize; i += 4)
            f.wr<uint32_t>(w + Work::kVertices + Work::kVertexSize * v + i,
                           f.rd<uint32_t>(overlay_base() + Data::kVertexTemplate + i));
    f.set(w, Work::start_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, Work::start_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, Work::swoop_speed_x, -kSwoopSpeedX);
    f.set(w, Work::wait, Data::kWaitFrames);
    f.call<trailing_ribbon_path_reset>(w, Work::start_x.at(w));
    f.set(w, Work::phases,
          overlay_base() + (f.get(o, GameObject::kind_code) == Data::kKindA ? Data::kPhases41C7 : Data::kPhases41D0));
}

// Vertices: r5 = ribbon width, r6 = origin (x, y). Six samples ten path
// entries apart; each segment's pair lies across its far end, half the
// width to either side, y turned to the screen's downward sense.
GAME_FUNC(0x8057DF98, 0x20C, trailing_ribbon_build_vertices) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), origin = f.arg_u32(2);
    const auto width = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t head = static_cast<uint32_t>(f.get(w, Work::head));
    for (uint32_t j = 0; j < Work::kSamples; j++) {
        const uint32_t e = (head + Work::kSampleStride * j) % Work::kPathLength;
        for (uint32_t axis = 0; axis < 2; axis++)
            f.set(w, Work::samples[2 * j + axis], f.get(w, Work::path[2 * e + axis]));
    }
    const float ox = f.rd<float>(origin), oy = f.rd<float>(origin + 4);
    const auto half = static_cast<float>(width >> 1);
    for (uint32_t k = 0; k < Work::kSegments; k++) {
        const float px = sample(f, w, k, 0), py = sample(f, w, k, 1);
        const float dx = sample(f, w, k + 1, 0) - px, dy = sample(f, w, k + 1, 1) - py;
        const float length = std::sqrt(dx * dx + dy * dy);
        const float a = f.call_f<vector_angle_degrees>(dx, dy);
        const float s = f.call_f<angle_sine>(-a), c = f.call_f<angle_cosine>(-a);
        const float rx = px - ox, ry = py - oy;
        const auto s_coord = f.rd<int16_t>(overlay_base() + Data::kSegmentS + 2 * k);
        const float side[2] = {-1.0f, 1.0f};
        for (uint32_t n = 0; n < 2; n++) {
            const uint32_t v = w + Work::kVertices + Work::kVertexSize * (2 * k + n);
            f.wr<int16_t>(v + Work::kVertexX,
                          static_cast<int16_t>(static_cast<int32_t>(length * c + side[n] * half * s + rx)));
            f.wr<int16_t>(v + Work::kVertexY,
                          static_cast<int16_t>(static_cast<int32_t>(length * s - side[n] * half * c - ry)));
            f.wr<int16_t>(v + Work::kVertexS, s_coord);
            f.wr<int16_t>(v + Work::kVertexT, static_cast<int16_t>(n == 0 ? (width - 1) * 64 : 0));
        }
    }
}

// Draw: the frame's palette-coloured texture loaded whole, the ten
// vertices and the overlay's triangles over them.
GAME_FUNC(0x8057E1A4, 0x2DC, trailing_ribbon_draw) {
    Frame f(rdram, ctx);
    const uint32_t pass = f.arg_u32(0), o = f.arg_u32(1), w = game::work_of(f, o);
    const uint32_t tw = U32(f.call<object_kind_value>(o, 0u)), th = U32(f.call<object_kind_value>(o, 1u));
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t bank = f.get(o, GameObject::frame_id) & 0xFFu;
    const uint32_t frame = static_cast<uint32_t>(f.get(w, Work::frame));
    const uint32_t texture = f.get(desc, game::ObjKindDesc::images) + bank * ((tw & 0xFF) * (th & 0xFF)) +
                             f.rd<uint32_t>(overlay_base() + Data::kFrameOffsets + 4 * frame);
    f.call<trailing_ribbon_build_vertices>(w, th, GameObject::world_pos.at(o));
    const uint32_t holder = game::GfxBuffer::cursor.at(pass);
    f.call<render_state_entry_second_half>(holder, 0x8000u, 0u);
    f.call<palette_load_for_ci>(holder, 2u, 1u, f.get(desc, game::ObjKindDesc::image_data));
    const auto width = static_cast<int32_t>(tw), height = static_cast<int32_t>(th);
    const int32_t texels = ((width * height + 1) >> 1) - 1;
    const int32_t words = width >> 3;
    const uint32_t dxt = words < 1 ? 0x800u : static_cast<uint32_t>((0x7FF + words) / words) & 0xFFFu;
    game::gfx::DisplayList dl(rdram, holder);
    dl.put(0x0400289Fu, w + Work::kVertices);
    dl.put(0xFD500000u, texture);
    dl.put(0xF5500000u, 0x07000000u);
    dl.load_sync();
    dl.put(0xF3000000u, 0x07000000u | static_cast<uint32_t>(texels < 0x7FF ? texels : 0x7FF) << 12 | dxt);
    dl.pipe_sync();
    dl.put(0xF5480000u | (static_cast<uint32_t>((width + 7) >> 3) & 0x1FFu) << 9, 0u);
    dl.put(0xF2000000u,
           (static_cast<uint32_t>(width - 1) << 14 & 0xFFF000u) | (static_cast<uint32_t>(height - 1) << 2 & 0xFFCu));
    dl.call(overlay_base() + Data::kTriangles);
    dl.store();
}

// Touch: the body (samples 1 to 3, each with a radius of a quarter of the
// segment to it, at most 16 times the scale) against the player's scaled
// box; the first touch asks the player's shared hit state.
GAME_FUNC(0x8057E480, 0x1A0, trailing_ribbon_touch_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    const uint32_t w = game::work_of(f, o);
    const uint32_t box = f.get(f.get(p, GameObject::probe_set), game::ObjProbeSet::header);
    const uint32_t scale = f.get(box, game::ProbeHeader::scale);
    const float half_w = static_cast<float>(f.get(box, game::ProbeHeader::box_half[0])) * f.rd<float>(scale);
    const float half_h = static_cast<float>(f.get(box, game::ProbeHeader::box_half[1])) * f.rd<float>(scale + 4);
    const float limit = kTouchReach * f.get(o, GameObject::local_scale[0]);
    for (uint32_t j = 0; j < 3; j++) {
        const float sx = sample(f, w, j + 1, 0) - sample(f, w, j, 0), sy = sample(f, w, j + 1, 1) - sample(f, w, j, 1);
        const float share = kTouchShare * std::sqrt(sx * sx + sy * sy);
        const float r = share < limit ? share : limit;
        const float dx = sample(f, w, j + 1, 0) - f.get(p, GameObject::world_pos[0]);
        const float dy = sample(f, w, j + 1, 1) - f.get(p, GameObject::world_pos[1]);
        if (!(f.call_f<float_absolute>(dx) < half_w + r) || !(f.call_f<float_absolute>(dy) < half_h + r)) continue;
        ZadoveStackFrame locals(f.ctx, 8);
        const uint32_t offset = locals.addr(0);
        f.wr<float>(offset, dx);
        f.wr<float>(offset + 4, dy);
        f.call<shared_state_request_contact>(p, o, offset, 0u);
        return;
    }
}

// Phase: wait with small effects round it now and then, then swoop: down
// at 4, the vertical speed swinging to 4 upward, sideways at the next
// swoop's speed, with one larger effect.
GAME_FUNC(0x8057E620, 0x1B4, trailing_ribbon_phase_wait_and_swoop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float x = f.get(o, GameObject::world_pos[0]), y = f.get(o, GameObject::world_pos[1]);
    const int32_t wait = f.get(w, Work::wait);
    if (wait != 0) {
        f.set(w, Work::wait, wait - 1);
        const int32_t gap = f.get(o, GameObject::kind_word);
        if (gap != 0) {
            f.set(o, GameObject::kind_word, gap - 1);
            return;
        }
        f.set(o, GameObject::kind_word, static_cast<int32_t>(U32(f.call<random_next>()) & 3) | kEffectGap);
        const auto spread = static_cast<float>(U32(f.call<random_next>()) & 31);
        effect_at(f, x + spread - kEffectSpread, y, Data::kWaitEffect, kWaitEffectSize);
        return;
    }
    f.set(o, GameObject::target_velocity[1], kSwoopSpeedY);
    f.set(o, GameObject::velocity[1], -kSwoopSpeedY);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kSwoopStep));
    f.set(o, GameObject::velocity[0], f.get(w, Work::swoop_speed_x));
    next_phase(f, w);
    effect_at(f, x, y, Data::kSwoopEffect, kSwoopEffectSize);
}

// Phase: rest where the tail ended; the next swoop rightward.
GAME_FUNC(0x8057E7D4, 0xB4, trailing_ribbon_phase_rest_turn_right) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (!come_to_rest(f, o, w, false)) return;
    f.set(w, Work::swoop_speed_x, kSwoopSpeedX);
    next_phase(f, w);
}

// Phase: rest at the first start point; the next swoop leftward, from
// phase 0.
GAME_FUNC(0x8057E888, 0xAC, trailing_ribbon_phase_rest_at_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (!come_to_rest(f, o, w, true)) return;
    f.set(w, Work::swoop_speed_x, -kSwoopSpeedX);
    f.set(w, Work::phase, 0);
}

// Phase: rest where the tail ended; the next swoop the same way.
GAME_FUNC(0x8057E934, 0xA8, trailing_ribbon_phase_rest_on) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (come_to_rest(f, o, w, false)) next_phase(f, w);
}

// Per frame: the touch, the animation (four frames, five game frames
// each), the path and the sound while moving (the sound stopped at rest),
// the vertical speed's swing and the phase's routine.
GAME_FUNC(0x8057E9DC, 0x110, trailing_ribbon_state_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<trailing_ribbon_touch_test>(o);
    const int32_t countdown = f.get(w, Work::countdown);
    if (countdown != 0) {
        f.set(w, Work::countdown, countdown - 1);
    } else {
        const int32_t frame = f.get(w, Work::frame) + 1;
        f.set(w, Work::frame, frame >= Data::kFrames ? 0 : frame);
        f.set(w, Work::countdown, Data::kFrameTicks);
    }
    if (f.get(o, GameObject::velocity[0]) != 0.0f || f.get(o, GameObject::velocity[1]) != 0.0f) {
        int32_t head = f.get(w, Work::head) - 1;
        if (head < 0) head += static_cast<int32_t>(Work::kPathLength);
        f.set(w, Work::head, head);
        const auto e = static_cast<uint32_t>(head);
        f.set(w, Work::path[2 * e], f.get(o, GameObject::local_pos[0]));
        f.set(w, Work::path[2 * e + 1], f.get(o, GameObject::local_pos[1]));
        f.call<trailing_ribbon_sound_upkeep>(o);
    } else {
        f.call<trailing_ribbon_sound_stop>(o);
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call_addr(f.rd<uint32_t>(f.get(w, Work::phases) + 4u * static_cast<uint32_t>(f.get(w, Work::phase))), o, w);
}

// State setter: r5 = mode, r6 = sub-state (bytes); the routine of the pair.
GAME_FUNC(0x8057EAEC, 0x44, trailing_ribbon_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
}
