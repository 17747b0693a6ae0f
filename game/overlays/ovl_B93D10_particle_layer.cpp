// The screen particle layers: one-pixel, two-pixel and sprite particles that
// fall into view, drift at random, wrap at the screen edges and move against
// the camera, each layer writing its own double-buffered list of screen
// rectangles. Each kind has its own copy of every routine; the copies share
// one body here, over the kind's layout and the names of its copies.
#define GAME_SECTION_ROM 0xB93D10u
#define GAME_SECTION_RAM 0x80433AB0u
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/particle_layers.h"
#include "game/records/save_data.h"
#include "game/records/view.h"
#include "gfx/display_list.h"
#include "gfx/mesh_writing.h"
#include "overlays/kind_routines.h"

#include <initializer_list>

using game::GameObject;
using game::ParticleLayerLayout;
using Data = game::ParticleLayerOverlay;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// The copies of one kind.
struct OnePixel {
    // The templates below reach a layer's sizes and offsets through this reference and its
    // routines through the aliases that follow. An alias must therefore keep the same name in the
    // three structs, or the template that uses it no longer compiles for that layer.
    static constexpr const ParticleLayerLayout& layout = game::kOnePixelLayer;
    static constexpr auto work_set_up = particle_layer_one_pixel_work_init,
                          clear = particle_layer_one_pixel_clear_drift, heads = particle_layer_one_pixel_set_up_buffers,
                          head_writer = particle_layer_one_pixel_list_heads, hook = particle_layer_one_pixel_draw;
    static constexpr auto setter = particle_layer_one_pixel_set_state, motion = particle_layer_one_pixel_set_motion,
                          enter = particle_layer_one_pixel_start_entry;
    static constexpr auto scatter = particle_layer_one_pixel_scatter, accelerate = particle_layer_one_pixel_accelerate,
                          phase = particle_layer_one_pixel_advance_phase, drift = particle_layer_one_pixel_drift,
                          move = particle_layer_one_pixel_move, full_wrap = particle_layer_one_pixel_wrap,
                          falling_wrap = particle_layer_one_pixel_wrap_below, all_in = particle_layer_one_pixel_all_in,
                          build = particle_layer_one_pixel_build_list;
    // With false, moving_frame drops its animate call at compile time, which is why this struct
    // can do without an animate alias.
    static constexpr bool kAnimated = false;
};
struct TwoPixel {
    static constexpr const ParticleLayerLayout& layout = game::kTwoPixelLayer;
    static constexpr auto work_set_up = particle_layer_two_pixel_work_init,
                          clear = particle_layer_two_pixel_clear_drift, heads = particle_layer_two_pixel_set_up_buffers,
                          head_writer = particle_layer_two_pixel_list_heads, hook = particle_layer_two_pixel_draw;
    static constexpr auto setter = particle_layer_two_pixel_set_state, motion = particle_layer_two_pixel_set_motion,
                          enter = particle_layer_two_pixel_start_entry;
    static constexpr auto scatter = particle_layer_two_pixel_scatter, accelerate = particle_layer_two_pixel_accelerate,
                          phase = particle_layer_two_pixel_advance_phase, drift = particle_layer_two_pixel_drift,
                          move = particle_layer_two_pixel_move, full_wrap = particle_layer_two_pixel_wrap,
                          falling_wrap = particle_layer_two_pixel_wrap_below, all_in = particle_layer_two_pixel_all_in,
                          build = particle_layer_two_pixel_build_list;
    static constexpr bool kAnimated = false;
};
struct Sprite {
    static constexpr const ParticleLayerLayout& layout = game::kSpriteLayer;
    // Here clear names a routine that does more than reset the drift: it also sets the frame
    // counters and deals the particles into frame groups.
    static constexpr auto work_set_up = particle_layer_sprite_work_init, clear = particle_layer_sprite_clear_work,
                          heads = particle_layer_sprite_set_up_buffers, head_writer = particle_layer_sprite_list_heads;
    static constexpr auto setter = particle_layer_sprite_set_state, motion = particle_layer_sprite_set_motion,
                          enter = particle_layer_sprite_start_entry;
    static constexpr auto scatter = particle_layer_sprite_scatter, accelerate = particle_layer_sprite_accelerate,
                          phase = particle_layer_sprite_advance_phase, drift = particle_layer_sprite_drift,
                          move = particle_layer_sprite_move, full_wrap = particle_layer_sprite_wrap,
                          falling_wrap = particle_layer_sprite_wrap_below, all_in = particle_layer_sprite_all_in,
                          build = particle_layer_sprite_build_list;
    static constexpr auto animate = particle_layer_sprite_animate;
    // Adds the animate step between the wrap and the list build, so a list shows the frames as
    // they stand after this frame's step.
    static constexpr bool kAnimated = true;
};

uint32_t camera(const Frame& f) { return f.get(game::GameGlobals::kAddress, game::GameGlobals::camera); }
// Tuning values are read from the loaded overlay's data at run time, so offset counts from the
// overlay's base and not from the work memory.
float image_f(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
// A particle takes 8 bytes here, x at +0 and y at +4: particle 3 has its x 24 bytes into the array
// and its y at 28. The drift array below is laid out the same way.
uint32_t position(const ParticleLayerLayout& l, uint32_t w, uint32_t i) { return w + l.positions + 8 * i; }
uint32_t drift_of(const ParticleLayerLayout& l, uint32_t w, uint32_t i) { return w + l.drift + 8 * i; }
// A visible coordinate as a pixel: truncated toward zero, -1 for a negative one.
int32_t pixel(float v) {
    // 12.9 gives 12, -0.5 gives 0 and -7.3 gives -1. The list builders pass in coordinates that
    // build has already found to be 0 or more.
    const auto i = static_cast<int32_t>(v);
    return i < 0 ? -1 : i;
}
// Taken as unsigned, so the remainders formed from it with % cannot come out negative.
uint32_t random(const Frame& f) { return U32(f.call<random_next>()); }

// Work memory comes first because the state machine and the draw hook depend on it. The set-up
// reports failure through the object's work field: when that is still 0 the layer is destroyed and
// nothing further is written to it. A layer that gets its memory starts in the waiting sub-state,
// with its particles not yet placed.
template <class K>
void init(const Frame& f) {
    const uint32_t o = f.arg_u32(0), cam = camera(f);
    f.set(o, GameObject::local_pos[0], f.get(cam, game::CameraRecord::centre[0]));
    f.set(o, GameObject::local_pos[1], f.get(cam, game::CameraRecord::centre[1]));
    f.call<K::work_set_up>(o);
    if (work_of(f, o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    // The layer's speed is applied to its particles in move, while the layer itself is put on the
    // camera centre, so it gets no motion routine of its own.
    f.set(o, GameObject::motion_routine, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + K::layout.gfx);
    f.set(o, GameObject::kind_word, 0);
    f.call<K::setter>(o, Data::kMode, Data::kSubWaiting, 0);
    f.set(game::ObjectRun::change_flag, 1);
}

template <class K>
void work_set_up(const Frame& f) {
    game::kinds::make_work<K::clear, K::heads>(f, f.arg_u32(0), K::layout.work_size);
}

// Zeroes two floats per particle and the phase. With 100 particles the last float written is
// number 199, at byte 796, which is the y drift of particle 99. Positions are left alone here:
// scatter gives them their first values when the layer is sent out.
template <class K>
void clear_drift(const Frame& f) {
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < 2 * K::layout.count; i++) f.wr<float>(w + K::layout.drift + 4 * i, 0.0f);
    f.wr<int32_t>(w + K::layout.phase, 0);
}

// Both buffer heads through the head writer, buffer 1 as the one built
// last, and the draw hook.
template <class K>
void buffer_heads(const Frame& f, uint32_t hook) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The head writer takes addresses of cursors, not the cursors themselves, so the two buffer
    // starts are put in a temporary stack block. Whatever the writer does to these cursors is
    // dropped with the block.
    ZadoveStackFrame locals(f.ctx, 8);
    f.wr<uint32_t>(locals.addr(0), w);
    // The two buffers lie back to back at the very start of the work memory. Drawing calls a
    // buffer from its start while build fills it from list_start, so the bytes between the two
    // must be exactly the commands the head writer leaves there.
    f.wr<uint32_t>(locals.addr(4), w + K::layout.buffer_size);
    f.call<K::head_writer>(locals.addr(0), locals.addr(4));
    // Until the first build the draw hook calls buffer 1, which holds its head and an end command
    // and so draws no particle. The first build then fills buffer 0, since 1 - 1 = 0.
    f.wr<int32_t>(w + K::layout.buffer_index, 1);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::draw_b, hook);
}

// (cursor holder, cursor holder): white fill colour, each holder past it,
// and the end of the list behind.
void fill_heads(const Frame& f) {
    for (const uint32_t holder : {f.arg_u32(0), f.arg_u32(1)}) {
        game::gfx::DisplayList l(f.rdram, holder);
        // The fill colour register is 32 bits wide and holds two pixels of a 16-bit frame buffer,
        // so all ones makes both of them white.
        l.put(game::gfx::gbi::kSetFillColor, 0xFFFFFFFF);
        l.store();
        // The end command is written through a second list object, so the cursor stored in the
        // holder stays on it instead of moving past it.
        game::gfx::DisplayList::at(f.rdram, l.here()).end_list();
    }
}

// No object or state is passed on here: set_table_state takes them from the routine's own
// arguments in the frame. The two template arguments make it go on to this layer's own motion and
// entry routines.
template <class K>
void setter(const Frame& f) {
    game::kinds::set_table_state<K::motion, K::enter>(f, overlay_base() + K::layout.states, Data::kRoutineRow);
}

// Polls a flag in the save area and does nothing while it is 0. No list is built meanwhile, so the
// layer keeps drawing its empty buffer.
template <class K>
void waiting(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (f.get(game::SaveArea::kAddress, game::SaveArea::particles_start) == 0) return;
    f.call<K::setter>(o, Data::kMode, Data::kSubFallingIn, f.arg_u32(3));
    // The positions hold nothing meaningful before this call, so it has to come before the first
    // falling-in frame moves and draws them.
    f.call<K::scatter>(o);
}

// The frame of a moving layer, up to its list; the falling-in frame wraps
// only the bottom edge.
template <class K>
void moving_frame(const Frame& f, bool falling_in) {
    // The order matters. The phase picks which particles get a new push, the speed and the drift
    // are brought up to date before move adds them to the positions, the wrap then corrects those
    // positions, and the list is built last so that it shows the corrected ones.
    const uint32_t o = f.arg_u32(0);
    f.call<K::phase>(o);
    f.call<K::accelerate>(o);
    f.call<K::drift>(o);
    f.call<K::move>(o);
    if (falling_in)
        f.call<K::falling_wrap>(o);
    else
        f.call<K::full_wrap>(o);
    if constexpr (K::kAnimated) f.call<K::animate>(o);
    f.call<K::build>(o);
}

// The test comes after the frame's wrap and list, so the change of sub-state rests on the final
// positions. Leaving early would show: the steady frame wraps at the top as well, and a particle
// still waiting at y = -100 would jump to the lower part of the screen instead of falling in.
template <class K>
void falling_in(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    moving_frame<K>(f, true);
    if (f.call<K::all_in>(o) != 0) f.call<K::setter>(o, Data::kMode, Data::kSubSteady, 0);
}

// Spreads the particles over a screen-sized area directly above the visible one. x is a whole
// number from 0 to 319; y is drawn from 0 to 239 and lifted by the screen height, so with a height
// of 240 it lies between -240 and -1 and the layer starts out of sight.
template <class K>
void scatter(const Frame& f) {
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < K::layout.count; i++) {
        const uint32_t p = position(K::layout, w, i);
        f.wr<float>(p, static_cast<float>(random(f) % 320));
        f.wr<float>(p + 4, static_cast<float>(random(f) % 240) - Data::kScreenHeight);
    }
}

// The speed is compared before the step is added and is not cut back afterwards, so it can end up
// to one step above the target: 1.9 with a target of 2 and a step of 0.25 becomes 2.15 and then
// stays. A speed already at or above the target is left as it is.
void accelerate(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy < f.get(o, GameObject::target_velocity[1]))
        f.set(o, GameObject::velocity[1], vy + f.get(o, GameObject::velocity_step[1]));
}

// Runs from 0 to kDriftPeriod - 1 and starts over. Testing for equality is enough because the
// phase is cleared to 0 and grows by one a frame. As the phase advances before the drift uses it,
// the first moving frame works with phase 1, not 0.
template <class K>
void advance_phase(const Frame& f) {
    const uint32_t at = work_of(f, f.arg_u32(0)) + K::layout.phase;
    const int32_t phase = f.rd<int32_t>(at) + 1;
    f.wr<int32_t>(at, phase == static_cast<int32_t>(Data::kDriftPeriod) ? 0 : phase);
}

// Gives a random push to one particle in kDriftPeriod a frame, which spreads the cost over the
// period. With a period of 8 and a phase of 3 these are particles 3, 11, 19 and so on, and a given
// particle has its turn once in 8 frames. The push changes the stored drift speed, not the
// position, so successive pushes add up to a smooth wandering path.
template <class K>
void drift(const Frame& f) {
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float impulse = image_f(f, K::layout.impulse), lower = image_f(f, K::layout.lower),
                upper = image_f(f, K::layout.upper);
    // x and y are limited separately. Without the limits the sum of random pushes could carry a
    // particle's drift further and further from zero.
    const auto clamp = [&](float v) { return v > upper ? upper : (v < lower ? lower : v); };
    for (uint32_t i = static_cast<uint32_t>(f.rd<int32_t>(w + K::layout.phase)); i < K::layout.count;
         i += Data::kDriftPeriod) {
        // One angle serves both axes, so the push has the same strength in whatever direction it
        // points.
        const float a = static_cast<float>(random(f) % 360);
        const uint32_t d = drift_of(K::layout, w, i);
        f.wr<float>(d, clamp(f.rd<float>(d) + impulse * f.call_f<angle_cosine>(a)));
        f.wr<float>(d + 4, clamp(f.rd<float>(d + 4) + impulse * f.call_f<angle_sine>(a)));
    }
}

// Every particle by its drift and the layer's speed, less the camera's
// motion at the layer's parallax.
template <class K>
void move(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), cam = camera(f);
    const uint32_t view = f.get(game::GameGlobals::kAddress, game::GameGlobals::view);
    // The layer is treated as if it lay on a plane at this depth, which is rounded down to a whole
    // number before the scale is worked out.
    const float depth =
        f.call_f<Math_FFloorF>(Data::kParallaxPlane - f.get(cam, game::CameraRecord::centre[2]) + Data::kParallaxBack);
    // The distance from the eye at which one world unit covers one pixel. With a half height of
    // 120 and a tangent of 0.5 it is 240.
    const float d = Data::kHalfScreenHeight / f.get(view, game::ViewRecord::tan_half_fov);
    // Perspective scale of the layer's plane: 1 when depth equals the eye's z, and smaller as the
    // plane lies further off. With d = 240 and a plane 240 beyond that point, k is 240 / 480 =
    // 0.5, so a camera speed of 4 shifts the particles by 2 pixels.
    const float k = d / (depth - f.get(view, game::ViewRecord::eye[2]) + d);
    const float px = k * f.get(cam, game::CameraRecord::speed[0]), py = k * f.get(cam, game::CameraRecord::speed[1]);
    f.set(o, GameObject::local_pos[0], f.get(cam, game::CameraRecord::centre[0]));
    f.set(o, GameObject::local_pos[1], f.get(cam, game::CameraRecord::centre[1]));
    const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
    for (uint32_t i = 0; i < K::layout.count; i++) {
        const uint32_t p = position(K::layout, w, i), dr = drift_of(K::layout, w, i);
        // The camera's share is subtracted, so the particles slide against its motion. A drift of
        // 0.5 and a layer speed of 2 with a camera share of 1 move a particle by 1.5.
        f.wr<float>(p, f.rd<float>(p) + (f.rd<float>(dr) + vx - px));
        f.wr<float>(p + 4, f.rd<float>(p + 4) + (f.rd<float>(dr + 4) + vy - py));
    }
}

// Back by a screen past either edge; above the top only when `top` (a
// falling-in layer keeps the particles still above the screen).
template <class K>
void wrap(const Frame& f, bool top) {
    // With a width of 320, x = 323.5 becomes 3.5 and x = -2 becomes 318, while exactly 320 stays.
    // The shift is one screen a frame, so a particle that went further out is still outside
    // afterwards; build leaves it out of the list until later wraps bring it in.
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < K::layout.count; i++) {
        const uint32_t p = position(K::layout, w, i);
        const float x = f.rd<float>(p), y = f.rd<float>(p + 4);
        if (x > Data::kScreenWidth)
            f.wr<float>(p, x - Data::kScreenWidth);
        else if (x < 0.0f)
            f.wr<float>(p, x + Data::kScreenWidth);
        if (y > Data::kScreenHeight)
            f.wr<float>(p + 4, y - Data::kScreenHeight);
        else if (top && y < 0.0f)
            f.wr<float>(p + 4, y + Data::kScreenHeight);
    }
}

// Looks at y alone and stops at the first particle still above the screen. The answer describes
// this frame's positions, so a particle that drifts back over the top edge delays the change to
// the steady state.
template <class K>
void all_in(const Frame& f) {
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t i = 0; i < K::layout.count; i++)
        if (f.rd<float>(position(K::layout, w, i) + 4) < 0.0f) return f.ret(0);
    f.ret(1);
}

// The other buffer filled by `Command`(list, x, y, i) for each particle
// inside the bounds, closed, and made the one built last.
template <class K, class Command>
void build(const Frame& f, float right, float bottom, Command&& command) {
    const uint32_t w = work_of(f, f.arg_u32(0));
    // The buffer that the draw hook currently calls is left untouched, and the new one is filled
    // beside it.
    const int32_t b = 1 - f.rd<int32_t>(w + K::layout.buffer_index);
    auto l = game::gfx::DisplayList::at(f.rdram,
                                        w + static_cast<uint32_t>(b) * K::layout.buffer_size + K::layout.list_start);
    // In the worst case the whole layer is on screen, so buffer_size must have room for the head,
    // count times the commands that `command` puts, and the end command. Raising the count or
    // adding commands means enlarging the buffers and moving the fields behind them.
    for (uint32_t i = 0; i < K::layout.count; i++) {
        const uint32_t p = position(K::layout, w, i);
        const float x = f.rd<float>(p), y = f.rd<float>(p + 4);
        // Both limits are inclusive. A particle outside them is skipped for this list but keeps
        // moving, and it shows again once it is back inside.
        if (x >= 0.0f && x <= right && y >= 0.0f && y <= bottom) command(l, pixel(x), pixel(y), i);
    }
    l.end_list();
    // The index changes after the list has its end command, so link_lists does not pick up a
    // half-written buffer.
    f.wr<int32_t>(w + K::layout.buffer_index, b);
}

// The shared list, then the layer's buffer built last, at the cursor held
// in `holder`.
template <class K>
void link_lists(const Frame& f, uint32_t holder, uint32_t o) {
    // The cursor is loaded from the holder, moved past two calls and stored back, so commands a
    // caller wants in front must already be stored in the holder. The buffer is chosen at this
    // point, from the index that the latest build left.
    const uint32_t w = work_of(f, o);
    game::gfx::DisplayList l(f.rdram, holder);
    l.call(overlay_base() + Data::kSharedList);
    l.call(w + static_cast<uint32_t>(f.rd<int32_t>(w + K::layout.buffer_index)) * K::layout.buffer_size);
    l.store();
}

// (display-list record, layer).
template <class K>
void draw_hook(const Frame& f) {
    link_lists<K>(f, game::GfxBuffer::cursor.at(f.arg_u32(0)), f.arg_u32(1));
}

// Lets signed pixel values go into masks and shifts as unsigned bits.
constexpr uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }

}  // namespace

// particle_layer_entry: entry (offset 0): the init of each of the three kinds, 0 for any other.
GAME_FUNC(0x80433AB0, 0x54, particle_layer_entry) {
    Frame f(rdram, ctx);
    // The kind code is the first halfword of the object. The routine's address is returned, not
    // run here.
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kOnePixelKind:
            return f.ret(game::address_of<particle_layer_one_pixel_init>());
        case Data::kTwoPixelKind:
            return f.ret(game::address_of<particle_layer_two_pixel_init>());
        case Data::kSpriteKind:
            return f.ret(game::address_of<particle_layer_sprite_init>());
        default:
            return f.ret(0);
    }
}

// particle_layer_one_pixel_start_entry: the one-pixel layer (0x4093).
GAME_FUNC(0x80433B04, 0x78, particle_layer_one_pixel_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + OnePixel::layout.steps);
}
GAME_FUNC(0x80433B7C, 0x5C, particle_layer_one_pixel_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + OnePixel::layout.motions);
}
GAME_FUNC(0x80433BD8, 0x34, particle_layer_one_pixel_accelerate) {
    Frame f(rdram, ctx);
    accelerate(f);
}
GAME_FUNC(0x80433C0C, 0x24, particle_layer_one_pixel_advance_phase) {
    Frame f(rdram, ctx);
    advance_phase<OnePixel>(f);
}
GAME_FUNC(0x80433C30, 0xF0, particle_layer_one_pixel_scatter) {
    Frame f(rdram, ctx);
    scatter<OnePixel>(f);
}
GAME_FUNC(0x80433D20, 0x16C, particle_layer_one_pixel_drift) {
    Frame f(rdram, ctx);
    drift<OnePixel>(f);
}
GAME_FUNC(0x80433E8C, 0x174, particle_layer_one_pixel_move) {
    Frame f(rdram, ctx);
    move<OnePixel>(f);
}
GAME_FUNC(0x80434000, 0x9C, particle_layer_one_pixel_wrap) {
    Frame f(rdram, ctx);
    wrap<OnePixel>(f, true);
}
GAME_FUNC(0x8043409C, 0x84, particle_layer_one_pixel_wrap_below) {
    Frame f(rdram, ctx);
    wrap<OnePixel>(f, false);
}
GAME_FUNC(0x80434120, 0x44, particle_layer_one_pixel_all_in) {
    Frame f(rdram, ctx);
    all_in<OnePixel>(f);
}

// One-pixel list: a fill rectangle whose corners are the particle's pixel.
GAME_FUNC(0x80434164, 0x1DC, particle_layer_one_pixel_build_list) {
    Frame f(rdram, ctx);
    build<OnePixel>(f, Data::kScreenWidth, Data::kScreenHeight,
                    [](game::gfx::DisplayList& l, int32_t x, int32_t y, uint32_t) {
                        // Rectangle corners are fixed point with two fraction bits, x from bit 14
                        // and y from bit 2. Pixel (5, 3) gives 0x14000 | 0xC = 0x1400C. Fill mode
                        // includes the lower right corner, so the same corner in both words paints
                        // exactly one pixel.
                        const uint32_t corner = (u(x) & 0x3FF) << 14 | (u(y) * 4 & 0xFFC);
                        l.put(gbi::kFillRect | corner, corner);
                    });
}

// The wait, fall-in and move routines are the layer's three sub-states. The setter chooses between
// them through the table at layout.states, so the order of that table has to agree with the kSub
// values.
GAME_FUNC(0x80434340, 0x40, particle_layer_one_pixel_state_wait) {
    Frame f(rdram, ctx);
    waiting<OnePixel>(f);
}
GAME_FUNC(0x80434380, 0x70, particle_layer_one_pixel_state_fall_in) {
    Frame f(rdram, ctx);
    falling_in<OnePixel>(f);
}
GAME_FUNC(0x804343F0, 0x50, particle_layer_one_pixel_state_move) {
    Frame f(rdram, ctx);
    moving_frame<OnePixel>(f, false);
}
GAME_FUNC(0x80434440, 0x50, particle_layer_one_pixel_draw) {
    Frame f(rdram, ctx);
    draw_hook<OnePixel>(f);
}
GAME_FUNC(0x80434490, 0x50, particle_layer_one_pixel_list_heads) {
    Frame f(rdram, ctx);
    fill_heads(f);
}
GAME_FUNC(0x804344E0, 0x5C, particle_layer_one_pixel_set_up_buffers) {
    Frame f(rdram, ctx);
    buffer_heads<OnePixel>(f, game::address_of<particle_layer_one_pixel_draw>());
}
GAME_FUNC(0x8043453C, 0x2C, particle_layer_one_pixel_clear_drift) {
    Frame f(rdram, ctx);
    clear_drift<OnePixel>(f);
}
GAME_FUNC(0x80434568, 0x40, particle_layer_one_pixel_work_init) {
    Frame f(rdram, ctx);
    work_set_up<OnePixel>(f);
}
GAME_FUNC(0x804345A8, 0x8C, particle_layer_one_pixel_init) {
    Frame f(rdram, ctx);
    init<OnePixel>(f);
}
GAME_FUNC(0x80434634, 0x6C, particle_layer_one_pixel_set_state) {
    Frame f(rdram, ctx);
    setter<OnePixel>(f);
}

// particle_layer_two_pixel_start_entry: the two-pixel layer (0x4094).
GAME_FUNC(0x804346A0, 0x78, particle_layer_two_pixel_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + TwoPixel::layout.steps);
}
GAME_FUNC(0x80434718, 0x5C, particle_layer_two_pixel_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + TwoPixel::layout.motions);
}
// One body can serve the three layers because accelerate touches nothing but the object's speed
// fields. Routines that use layout offsets need an instantiation per layer.
GAME_FUNC_SAME(0x80434774, 0x34, particle_layer_two_pixel_accelerate, particle_layer_one_pixel_accelerate);
GAME_FUNC(0x804347A8, 0x24, particle_layer_two_pixel_advance_phase) {
    Frame f(rdram, ctx);
    advance_phase<TwoPixel>(f);
}
GAME_FUNC(0x804347CC, 0xF0, particle_layer_two_pixel_scatter) {
    Frame f(rdram, ctx);
    scatter<TwoPixel>(f);
}
GAME_FUNC(0x804348BC, 0x16C, particle_layer_two_pixel_drift) {
    Frame f(rdram, ctx);
    drift<TwoPixel>(f);
}
GAME_FUNC(0x80434A28, 0x174, particle_layer_two_pixel_move) {
    Frame f(rdram, ctx);
    move<TwoPixel>(f);
}
GAME_FUNC(0x80434B9C, 0x9C, particle_layer_two_pixel_wrap) {
    Frame f(rdram, ctx);
    wrap<TwoPixel>(f, true);
}
GAME_FUNC(0x80434C38, 0x84, particle_layer_two_pixel_wrap_below) {
    Frame f(rdram, ctx);
    wrap<TwoPixel>(f, false);
}
GAME_FUNC(0x80434CBC, 0x44, particle_layer_two_pixel_all_in) {
    Frame f(rdram, ctx);
    all_in<TwoPixel>(f);
}

// Two-pixel list: a 2 x 2 fill rectangle from the particle's pixel.
GAME_FUNC(0x80434D00, 0x1F4, particle_layer_two_pixel_build_list) {
    Frame f(rdram, ctx);
    // The limits are the layer's own because a particle reaches one pixel to the right of and
    // below its position.
    build<TwoPixel>(f, image_f(f, game::ParticleLayerData::kTwoPixelRight), game::ParticleLayerData::kTwoPixelBottom,
                    [](game::gfx::DisplayList& l, int32_t x, int32_t y, uint32_t) {
                        const uint32_t y1 = y + 1 < 0 ? 0 : u(y + 1);
                        // The first word carries the lower right corner, the second the upper
                        // left, and fill mode includes both. Pixel (10, 20) gives corners (11, 21)
                        // and (10, 20), or 0x2C054 and 0x28050.
                        l.put(gbi::kFillRect | (u(x + 1) & 0x3FF) << 14 | (y1 & 0x3FF) << 2,
                              (u(x) & 0x3FF) << 14 | (u(y) & 0x3FF) << 2);
                    });
}

GAME_FUNC(0x80434EF4, 0x40, particle_layer_two_pixel_state_wait) {
    Frame f(rdram, ctx);
    waiting<TwoPixel>(f);
}
GAME_FUNC(0x80434F34, 0x70, particle_layer_two_pixel_state_fall_in) {
    Frame f(rdram, ctx);
    falling_in<TwoPixel>(f);
}
GAME_FUNC(0x80434FA4, 0x50, particle_layer_two_pixel_state_move) {
    Frame f(rdram, ctx);
    moving_frame<TwoPixel>(f, false);
}
GAME_FUNC(0x80434FF4, 0x50, particle_layer_two_pixel_draw) {
    Frame f(rdram, ctx);
    draw_hook<TwoPixel>(f);
}
// The head writer works purely through the two cursors it is given and knows no layout, so the
// one-pixel body fits here too.
GAME_FUNC_SAME(0x80435044, 0x50, particle_layer_two_pixel_list_heads, particle_layer_one_pixel_list_heads);
GAME_FUNC(0x80435094, 0x5C, particle_layer_two_pixel_set_up_buffers) {
    Frame f(rdram, ctx);
    buffer_heads<TwoPixel>(f, game::address_of<particle_layer_two_pixel_draw>());
}
GAME_FUNC(0x804350F0, 0x2C, particle_layer_two_pixel_clear_drift) {
    Frame f(rdram, ctx);
    clear_drift<TwoPixel>(f);
}
GAME_FUNC(0x8043511C, 0x40, particle_layer_two_pixel_work_init) {
    Frame f(rdram, ctx);
    work_set_up<TwoPixel>(f);
}
GAME_FUNC(0x8043515C, 0x8C, particle_layer_two_pixel_init) {
    Frame f(rdram, ctx);
    init<TwoPixel>(f);
}
GAME_FUNC(0x804351E8, 0x6C, particle_layer_two_pixel_set_state) {
    Frame f(rdram, ctx);
    setter<TwoPixel>(f);
}

// particle_layer_sprite_start_entry: the sprite layer (0x4095).
GAME_FUNC(0x80435254, 0x78, particle_layer_sprite_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Sprite::layout.steps);
}
GAME_FUNC(0x804352CC, 0x5C, particle_layer_sprite_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Sprite::layout.motions);
}
GAME_FUNC_SAME(0x80435328, 0x34, particle_layer_sprite_accelerate, particle_layer_one_pixel_accelerate);
GAME_FUNC(0x8043535C, 0x24, particle_layer_sprite_advance_phase) {
    Frame f(rdram, ctx);
    advance_phase<Sprite>(f);
}
GAME_FUNC(0x80435380, 0xF0, particle_layer_sprite_scatter) {
    Frame f(rdram, ctx);
    scatter<Sprite>(f);
}
GAME_FUNC(0x80435470, 0x16C, particle_layer_sprite_drift) {
    Frame f(rdram, ctx);
    drift<Sprite>(f);
}
GAME_FUNC(0x804355DC, 0x16C, particle_layer_sprite_move) {
    Frame f(rdram, ctx);
    move<Sprite>(f);
}
GAME_FUNC(0x80435748, 0x9C, particle_layer_sprite_wrap) {
    Frame f(rdram, ctx);
    wrap<Sprite>(f, true);
}
GAME_FUNC(0x804357E4, 0x84, particle_layer_sprite_wrap_below) {
    Frame f(rdram, ctx);
    wrap<Sprite>(f, false);
}
GAME_FUNC(0x80435868, 0x44, particle_layer_sprite_all_in) {
    Frame f(rdram, ctx);
    all_in<Sprite>(f);
}

// Sprite list: an 8 x 8 textured rectangle at the frame of the particle's
// group, copied at 4 texels a pixel across the sheet.
GAME_FUNC(0x804358AC, 0x264, particle_layer_sprite_build_list) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    build<Sprite>(f, game::ParticleLayerData::kSpriteRight, game::ParticleLayerData::kSpriteBottom,
                  [&](game::gfx::DisplayList& l, int32_t x, int32_t y, uint32_t i) {
                      // The frame belongs to the group, not to the particle: sprites of one group
                      // show the same picture and change together.
                      const uint32_t group = f.get(w, game::SpriteLayerWork::groups[i]);
                      const uint32_t frame = f.rd<uint32_t>(game::SpriteLayerWork::counters.at(w, group));
                      // Copy mode includes the lower right corner, so + 7 makes 8 pixels. A sprite
                      // at (16, 8) ends at (23, 15), giving 0x5C03C for the first corner and
                      // 0x40020 for the second.
                      l.put(gbi::kTexRect | (u(x + 7) * 4 & 0xFFF) << 12 | (u(y + 7) * 4 & 0xFFF),
                            (u(x) * 4 & 0xFFC) << 12 | (u(y) * 4 & 0xFFC));
                      // Texture coordinates have 5 fraction bits, so frame << 8 is 8 texels down
                      // the sheet per frame: frame 3 gives 0x300, which is 24 texels. The two half
                      // words complete the rectangle command and must follow it directly.
                      l.put(gbi::rdp_half_1(frame << 8 & 0xFF00));
                      // The steps have 10 fraction bits: 0x1000 is 4.0 across and 0x0400 is 1.0
                      // down. Copy mode handles four pixels at a time, so a step of 4 across comes
                      // to one texel a pixel.
                      l.put(gbi::rdp_half_2(0x10000400));
                  });
}

GAME_FUNC(0x80435B10, 0x40, particle_layer_sprite_state_wait) {
    Frame f(rdram, ctx);
    waiting<Sprite>(f);
}

// Sprite animation: the frame group of this frame steps through its four
// frames, so each group shows a frame for four frames.
GAME_FUNC(0x80435B50, 0x68, particle_layer_sprite_animate) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    // The mask yields 0 to 3 and has to match the number of groups, or a group would not advance.
    // Group 2 steps when the counter is 2, 6, 10 and so on, which keeps the groups from changing
    // picture in the same frame.
    const auto g = static_cast<uint32_t>(f.get(game::GameGlobals::kAddress, game::GameGlobals::frame_counter)) & 3;
    const uint32_t at = game::SpriteLayerWork::counters.at(w, g);
    const uint32_t next = f.rd<uint32_t>(at) + 1;
    f.wr<uint32_t>(at, next > game::SpriteLayerWork::kFrames - 1 ? 0 : next);
}

GAME_FUNC(0x80435BB8, 0x78, particle_layer_sprite_state_fall_in) {
    Frame f(rdram, ctx);
    falling_in<Sprite>(f);
}
GAME_FUNC(0x80435C30, 0x58, particle_layer_sprite_state_move) {
    Frame f(rdram, ctx);
    moving_frame<Sprite>(f, false);
}

// particle_layer_sprite_draw: (display-list record, layer): the sprite sheet of the layer's frame as the
// render tile, with its palette, then the shared list and the buffer built
// last, as the other layers link theirs.
GAME_FUNC(0x80435C88, 0x39C, particle_layer_sprite_draw) {
    Frame f(rdram, ctx);
    const uint32_t holder = game::GfxBuffer::cursor.at(f.arg_u32(0)), o = f.arg_u32(1);
    const game::gfx::FrameImage sheet = game::gfx::object_frame_image(f.rdram, f.ctx, o);
    const uint32_t palette = f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::image_data);
    // The sync lets earlier drawing finish before the palette and the texture it may still be
    // using are replaced.
    game::gfx::append(f.rdram, holder, gbi::pipe_sync());
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u, palette);
    game::gfx::DisplayList l(f.rdram, holder);  // past the palette load
    game::gfx::load_block_texture(l, gbi::kFmtCi, sheet.image, sheet.width, sheet.width * sheet.height);
    // Tile limits name the last texel in fixed point with two fraction bits: a width of 8 gives 7
    // << 2 = 28.
    l.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, u(sheet.width - 1) << 2, u(sheet.height - 1) << 2));
    // link_lists loads the cursor from the holder again. Without this store its two calls would be
    // written over the texture commands just added.
    l.store();
    link_lists<Sprite>(f, holder, o);
}

// particle_layer_sprite_list_heads: (cursor holder, cursor holder): the end of the list at each buffer start.
GAME_FUNC(0x80436024, 0x20, particle_layer_sprite_list_heads) {
    Frame f(rdram, ctx);
    // Sprites take their colour from the texture, so no fill colour goes in front. The end command
    // lets a buffer be drawn before anything has been built into it.
    for (const uint32_t holder : {f.arg_u32(0), f.arg_u32(1)})
        game::gfx::DisplayList::at(f.rdram, f.rd<uint32_t>(holder)).end_list();
}

GAME_FUNC(0x80436044, 0x5C, particle_layer_sprite_set_up_buffers) {
    Frame f(rdram, ctx);
    buffer_heads<Sprite>(f, game::address_of<particle_layer_sprite_draw>());
}

// Sprite work: no drift, the frames at 0 and each particle in a random
// frame group.
GAME_FUNC(0x804360A0, 0xA8, particle_layer_sprite_clear_work) {
    Frame f(rdram, ctx);
    clear_drift<Sprite>(f);
    const uint32_t w = work_of(f, f.arg_u32(0));
    // The groups begin on the same frame and drift apart because animate advances one of them at a
    // time.
    for (uint32_t g = 0; g < game::SpriteLayerWork::kGroups; g++) f.set(w, game::SpriteLayerWork::counters[g], 0u);
    // The group is drawn once and kept, also when a particle wraps. The remainder keeps it below
    // kGroups, so it is a valid index for the counters the list builder reads.
    for (uint32_t i = 0; i < Sprite::layout.count; i++)
        f.set(w, game::SpriteLayerWork::groups[i], random(f) % game::SpriteLayerWork::kGroups);
}

GAME_FUNC(0x80436148, 0x40, particle_layer_sprite_work_init) {
    Frame f(rdram, ctx);
    work_set_up<Sprite>(f);
}
GAME_FUNC(0x80436188, 0xAC, particle_layer_sprite_init) {
    Frame f(rdram, ctx);
    init<Sprite>(f);
}
GAME_FUNC(0x80436234, 0x6C, particle_layer_sprite_set_state) {
    Frame f(rdram, ctx);
    setter<Sprite>(f);
}
