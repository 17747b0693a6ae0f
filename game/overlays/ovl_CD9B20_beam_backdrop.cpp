// The beam backdrop: a controller that keeps to the middle of the view and
// draws a translucent white band, six light beams swaying around it that
// jump to its other side when they drift too far, a screen wave that
// redraws a band of the picture line by line shifted by a sine, and a band
// mesh textured with the picture behind it and tinted from one colour of
// its display record to the other.
#define GAME_SECTION_ROM 0xCD9B20u
#define GAME_SECTION_RAM 0x805A3390u
#include "game/function.h"
#include "game/records/beam_backdrop.h"
#include "game/records/camera.h"
#include "game/records/draw_records.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"

#include <algorithm>
#include <bit>

using namespace game;
using Data = BeamBackdropOverlay;
namespace gbi = game::gfx::gbi;
using game::gfx::DisplayList;
using game::gfx::trunc_s32;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr int32_t kLastColumn = 319, kLastLine = 239;
constexpr int32_t kBandHalfWidth = 160, kBandHeight = 48;
constexpr int32_t kBandTop[4] = {255, 255, 255, 60}, kBandBottom[4] = {255, 255, 255, 0};
constexpr int32_t kBeamTop[4] = {255, 255, 255, 100}, kBeamBottom[4] = {255, 255, 255, 0};
constexpr int32_t kBeamSpacing = 100, kBeamWrap = 600;
constexpr float kBeamReach = 240.0f;
constexpr int16_t kBeamTopY = -10, kBeamLeftFootY = -2000, kBeamRightFootY = -2200;
constexpr float kBeamSlant = -64.0f;
constexpr float kAlphaTarget = 30.0f, kAlphaStart = 60.0f;
constexpr float kWaveLineStep = 0.5f, kWaveAmplitude = 5.0f;
constexpr float kSubpixels = 32.0f;  // texture coordinates are in 1/32 pixel
constexpr uint32_t kTmemBytes = 4096;
constexpr int32_t kTintCellWidth = 320, kTintColumns = 1, kTintRowHeight = 4, kTintRows = 12;
constexpr float kControllerDrop = 8.0f;
constexpr uint32_t kCellCommandBytes = 11 * 8;  // the commands of one band cell

uint32_t data(uint32_t offset) { return overlay_base() + offset; }

// Vertex i of the quad at `quad`: position, no texture, the low byte of
// each colour word.
void put_vertex(const Frame& f, uint32_t quad, uint32_t i, int32_t x, int32_t y, uint32_t colours) {
    const uint32_t v = quad + Vtx::kSize * i;
    f.set(v, Vtx::x, static_cast<int16_t>(x));
    f.set(v, Vtx::y, static_cast<int16_t>(y));
    f.set(v, Vtx::z, int16_t{0});
    f.set(v, Vtx::flag, uint16_t{0});
    f.set(v, Vtx::s, int16_t{0});
    f.set(v, Vtx::t, int16_t{0});
    for (uint32_t c = 0; c < 4; c++) f.set(v, Vtx::colour[c], static_cast<uint8_t>(f.rd<int32_t>(colours + 4 * c)));
}

void set_colours(const Frame& f, uint32_t at, const int32_t (&rgba)[4]) {
    for (uint32_t c = 0; c < 4; c++) f.wr<int32_t>(at + 4 * c, rgba[c]);
}

// The quad's four vertices into slots 0-3 and its two triangles.
void quad_commands(const Frame& f, uint32_t holder, uint32_t quad) {
    DisplayList l(f.rdram, holder);
    l.put(gbi::vtx(4, 0, quad));
    l.put(gbi::tri1(0, 1, 2));
    l.put(gbi::tri1(1, 3, 2));
    l.store();
}

// A gain from the pair at `pair`: (random 0..3) x the first + the second.
float gain(const Frame& f, uint32_t pair, uint32_t r) {
    return static_cast<float>(r & 3) * f.rd<float>(data(pair)) + f.rd<float>(data(pair) + 4);
}

// One spring step: the value moves by the velocity, the velocity by the
// pull toward the target.
void swing(const Frame& f, uint32_t osc) {
    const float value = f.get(osc, BeamOscillator::value) + f.get(osc, BeamOscillator::velocity);
    f.set(osc, BeamOscillator::value, value);
    f.set(osc, BeamOscillator::velocity,
          f.get(osc, BeamOscillator::velocity) +
              (f.get(osc, BeamOscillator::target) - value) * f.get(osc, BeamOscillator::gain));
}

void start_oscillator(const Frame& f, uint32_t osc, float gain_value, float target, float value) {
    f.set(osc, BeamOscillator::velocity, 0.0f);
    f.set(osc, BeamOscillator::target, target);
    f.set(osc, BeamOscillator::value, value);
    f.set(osc, BeamOscillator::gain, gain_value);
}

// What every init of the overlay begins with, up to the state.
void init_common(const Frame& f, uint32_t o) {
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data::kDrawFlags));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, 1);
}

// The rest of an init: the kind's sub-state and draw routine, shown, its
// work and then its own set-up. An object that cannot have its work is
// destroyed rather than run without it.
template <auto SetUp>
void init_rest(const Frame& f, uint32_t o, uint8_t sub, uint32_t draw, uint32_t size) {
    f.call<beam_backdrop_set_state>(o, uint32_t{Data::kMode}, uint32_t{sub});
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, draw);
    f.set(o, GameObject::hidden, uint8_t{0});
    if (kinds::make_work<SetUp>(f, o, size) == 0) f.call<object_destroy>(o);
}

// True while the current frame buffer has room between the list being
// written and its frame memory for one more band cell: its vertex copy and
// its commands.
bool room_for_cell(const Frame& f, uint32_t list_cursor) {
    const uint32_t end = f.get(f.get(FrameBuild::current_buffer), GfxBuffer::end);
    return end >= list_cursor && end - list_cursor >= BandMesh::kCellSize + kCellCommandBytes;
}

// A child made, set up by its own init, and attached in `mode`; 0 when it
// could not be made or its init gave it up. The init runs before the
// attach, so that a child given up is released as a loose object and no
// child slot of the controller is left pointing at it.
template <auto Init>
uint32_t make_child(const Frame& f, uint32_t controller, uint16_t kind, uint8_t mode) {
    const uint32_t child = U32(f.call<beam_backdrop_child_create>(controller, uint32_t{kind}));
    if (child == 0) return 0;
    f.call<Init>(child);
    if (work_of(f, child) == 0) return 0;
    f.call<object_child_attach>(controller, child);
    f.set(child, GameObject::attach_mode, mode);
    return child;
}

}  // namespace

// Entry: the init of the kind asked for; an id it does not serve gets the
// controller's.
GAME_FUNC(0x805A3390, 0x6C, beam_backdrop_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kWaveKind:
            return f.ret(address_of<beam_backdrop_wave_init>());
        case Data::kBeamKind:
            return f.ret(address_of<beam_backdrop_beam_init>());
        case Data::kTintKind:
            return f.ret(address_of<beam_backdrop_tint_init>());
        default:
            return f.ret(address_of<beam_backdrop_controller_init>());
    }
}

// Shade modes: untextured, smooth-shaded, translucent without depth.
GAME_FUNC(0x805A33FC, 0xFC, beam_backdrop_shade_modes) {
    Frame f(rdram, ctx);
    DisplayList l(rdram, f.arg_u32(0));
    l.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    l.pipe_sync();
    l.put(0xBA000018u, 0x00002C00u);
    l.other_mode_l(0x00504340u);
    l.put(0xFCFFFFFFu, 0xFFFE793Cu);
    l.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    l.put(gbi::texture(0x8000, 0x8000, 0, 0, 0));
    l.store();
}

// The controller's band quad.
GAME_FUNC(0x805A34F8, 0x60, beam_backdrop_band_quad) {
    Frame f(rdram, ctx);
    quad_commands(f, f.arg_u32(0), BeamBackdropWork::quad.at(work_of(f, f.arg_u32(1))));
}

// A beam's quad.
GAME_FUNC(0x805A3558, 0x5C, beam_backdrop_beam_quad) {
    Frame f(rdram, ctx);
    quad_commands(f, f.arg_u32(0), LightBeamWork::quad.at(work_of(f, f.arg_u32(1))));
}

// The band: 320 wide from the controller down by its height, fading from
// the top colour to the bottom one.
GAME_FUNC(0x805A35B4, 0xDC, beam_backdrop_band_vertices) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t quad = BeamBackdropWork::quad.at(w);
    const int32_t h = f.get(w, BeamBackdropWork::height);
    const uint32_t top = BeamBackdropWork::top_colour.at(w), bottom = BeamBackdropWork::bottom_colour.at(w);
    put_vertex(f, quad, 0, -kBandHalfWidth, 0, top);
    put_vertex(f, quad, 1, kBandHalfWidth, 0, top);
    put_vertex(f, quad, 2, -kBandHalfWidth, -h, bottom);
    put_vertex(f, quad, 3, kBandHalfWidth, -h, bottom);
}

// A beam from its springs: swayed sideways, its half-width a hundred times
// the width spring, its lower end slanted and uneven.
GAME_FUNC(0x805A3690, 0x140, beam_backdrop_beam_vertices) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t quad = LightBeamWork::quad.at(w);
    const int32_t x = trunc_s32(f.get(LightBeamWork::sway.at(w), BeamOscillator::value) * 10.0f);
    const int32_t h = trunc_s32(f.get(LightBeamWork::width.at(w), BeamOscillator::value) * 100.0f);
    const int32_t s = trunc_s32(f.get(w, LightBeamWork::slant) * 10.0f);
    const uint32_t top = LightBeamWork::top_colour.at(w), bottom = LightBeamWork::bottom_colour.at(w);
    put_vertex(f, quad, 0, x - h, kBeamTopY, top);
    put_vertex(f, quad, 1, x + h, kBeamTopY, top);
    put_vertex(f, quad, 2, x + s - h, kBeamLeftFootY, bottom);
    put_vertex(f, quad, 3, x + s + h, kBeamRightFootY, bottom);
}

// Draw routine of the controller: its band.
GAME_FUNC(0x805A37D0, 0x60, beam_backdrop_band_draw) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        f.call<beam_backdrop_shade_modes>(holder);
        f.call<beam_backdrop_band_quad>(holder, o);
    });
}

// Draw routine of the tint band: its mesh, when it has one.
GAME_FUNC(0x805A3830, 0x44, beam_backdrop_tint_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    const uint32_t mesh = w == 0 ? 0 : f.get(w, TintBandWork::mesh);
    if (mesh == 0) return;
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    f.call<beam_backdrop_tint_commands>(o, mesh, holder);
    f.set(context, GfxBuffer::cursor, f.rd<uint32_t>(holder));
}

// The wave's lines (window record, list holder): the window of the picture
// loaded a few lines at a time, each line drawn again from its own pixels
// shifted sideways by amplitude x sin(phase), the amplitude shrinking from
// line to line. A shift within a thirty-second of a pixel is not drawn.
GAME_FUNC(0x805A3874, 0x448, beam_backdrop_wave_lines) {
    Frame f(rdram, ctx);
    using R = RowShiftRecord;
    const uint32_t v = f.arg_u32(0);
    DisplayList l(rdram, f.arg_u32(1));
    const int32_t left = f.get(v, R::left), top = f.get(v, R::top), right = f.get(v, R::right),
                  bottom = f.get(v, R::bottom);
    const uint32_t image = f.get(v, R::texture), format = f.get(v, R::format) << 21;
    const int32_t width = f.get(v, R::width);
    const float line_step = f.get(v, R::step), amplitude = f.get(v, R::amplitude);
    const float falloff = overlay_f32(f, Data::kWaveFalloff);

    l.put(0xFCFFFFFFu, 0xFFFCFC7Eu);
    l.pipe_sync();
    l.put(0xBA000018u, 0x00002CF0u);
    l.other_mode_l(0x005041C8u);

    const int32_t line_bytes = ((right - left) * 16 + 79) & ~63;
    // A window that leaves no whole line per load (it cannot come from the
    // draw routine) draws no lines rather than dividing by zero.
    const int32_t per_load = line_bytes / 8 > 0 ? static_cast<int32_t>(kTmemBytes) / (line_bytes / 8) : 0;
    const uint32_t tile_line = static_cast<uint32_t>((2 * (right - left) + 9) << 6) & 0x3FE00u;
    const uint32_t l12 = (static_cast<uint32_t>(left & 0x3FF) * 4) << 12;
    const uint32_t r12 = (static_cast<uint32_t>(right * 4) & 0xFFC) << 12;
    int32_t remaining = bottom - top + 1;
    float a = 1.0f, p = f.get(v, R::phase);
    int32_t y = top;
    while (remaining > 0 && per_load > 0) {
        const int32_t k = std::min(per_load, remaining), y0 = y;
        const uint32_t first = static_cast<uint32_t>(y0 * 4) & 0xFFC;
        const uint32_t last = static_cast<uint32_t>((y0 + k - 1) & 0x3FF) * 4;
        l.put(0xFD100000u | format | (static_cast<uint32_t>(width - 1) & 0xFFF), image);
        l.put(0xF5100000u | format | tile_line, 0x07080200u);
        l.load_sync();
        l.put(gbi::kLoadTile | l12 | first, 0x07000000u | r12 | last);
        l.pipe_sync();
        l.put(0xF5100000u | format | tile_line, 0x00080200u);
        l.put(gbi::kSetTileSize | l12 | first, r12 | last);
        for (int32_t i = 0; i < k; i++) {
            const int32_t o = trunc_s32(amplitude * f.call_f<fsin>(p) * kSubpixels * a);
            a *= falloff;
            if (o < -1 || o > 1) {
                l.put(gbi::kTexRect | (static_cast<uint32_t>((right + 1) * 4) & 0xFFC) << 12 |
                          (static_cast<uint32_t>((y + 1) * 4) & 0xFFC),
                      (static_cast<uint32_t>(left * 4) & 0xFFC) << 12 | (static_cast<uint32_t>(y * 4) & 0xFFF));
                l.put(gbi::kRdpHalf1,
                      static_cast<uint32_t>(left * 32 + o) << 16 | (static_cast<uint32_t>(y * 32) & 0xFFE0));
                l.put(gbi::kRdpHalf2, 0x04000400u);
            }
            p += line_step;
            y++;
        }
        remaining -= k;
    }
    l.pipe_sync();
    l.store();
}

// Draw routine of the wave: a band 32 x its depth scale lines tall below
// its screen position, kept inside the picture's lines 0..239 at both ends.
GAME_FUNC(0x805A3CBC, 0x144, beam_backdrop_wave_draw) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    if (w == 0) return;
    const int32_t sy = f.get(o, GameObject::screen_y);
    const int32_t left = 0, right = kLastColumn;
    int32_t top = sy + 1, bottom = sy + trunc_s32(f.get(o, GameObject::proj_scale) * kSubpixels);
    // A band starting above the picture could otherwise reach below it:
    // both ends are kept to the lines there are.
    top = std::max(top, 0);
    bottom = std::min(bottom, kLastLine);
    f.set(w, ScreenWaveWork::left, left);
    f.set(w, ScreenWaveWork::top, top);
    f.set(w, ScreenWaveWork::right, right);
    f.set(w, ScreenWaveWork::bottom, bottom);
    if (!(left < right && top < bottom)) return;
    kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        ZadoveStackFrame locals(ctx, RowShiftRecord::kSize);
        const uint32_t record = locals.addr(0);
        f.call<row_shift_record_defaults>(record);
        f.call<row_shift_wave_set>(record, std::bit_cast<uint32_t>(f.get(w, ScreenWaveWork::phase)),
                                   std::bit_cast<uint32_t>(f.get(w, ScreenWaveWork::line_step)),
                                   std::bit_cast<uint32_t>(f.get(w, ScreenWaveWork::amplitude)));
        f.call<row_shift_window_set>(record, left, top, right, bottom);
        f.call<row_shift_frame_image_set>(record);
        f.call<beam_backdrop_wave_lines>(record, holder);
        f.call<row_shift_record_ignore>(record);
    });
}

// Draw routine of a beam: its quad from its springs as they stand.
GAME_FUNC(0x805A3E00, 0x68, beam_backdrop_beam_draw) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        f.call<beam_backdrop_beam_vertices>(o);
        f.call<beam_backdrop_shade_modes>(holder);
        f.call<beam_backdrop_beam_quad>(holder, o);
    });
}

// A beam's frame: its springs swing, the top alpha follows the alpha
// spring, and a beam more than 240 from its controller jumps 600 to the
// other side and starts again. A beam without a controller (placed alone)
// has nothing to keep to and stays where it is.
GAME_FUNC(0x805A3E68, 0x120, beam_backdrop_beam_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t width = LightBeamWork::width.at(w), alpha = LightBeamWork::alpha.at(w),
                   sway = LightBeamWork::sway.at(w);
    swing(f, width);
    swing(f, alpha);
    const float sway_value = f.get(sway, BeamOscillator::value) + f.get(sway, BeamOscillator::velocity);
    f.set(sway, BeamOscillator::value, sway_value);
    f.set(w, LightBeamWork::top_colour[3], trunc_s32(f.get(alpha, BeamOscillator::value)));
    f.set(sway, BeamOscillator::velocity,
          f.get(sway, BeamOscillator::velocity) +
              (f.get(sway, BeamOscillator::target) - sway_value) * f.get(sway, BeamOscillator::gain));
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) return;
    const float px = f.get(parent, GameObject::local_pos[0]), x = f.get(o, GameObject::local_pos[0]);
    if (px > x + kBeamReach) {
        f.set(o, GameObject::local_pos[0], x + static_cast<float>(kBeamWrap));
        f.call<beam_backdrop_beam_restart>(o);
    } else if (x - kBeamReach > px) {
        f.set(o, GameObject::local_pos[0], x - static_cast<float>(kBeamWrap));
        f.call<beam_backdrop_beam_restart>(o);
    }
}

// beam_backdrop_idle: nothing.
GAME_FUNC(0x805A3F88, 0x8, beam_backdrop_idle) {}

// The controller's frame: to the middle of the view.
GAME_FUNC(0x805A3F90, 0x40, beam_backdrop_controller_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.set(o, GameObject::local_pos[0],
          (f.get(camera, CameraRecord::top_left[0]) + f.get(camera, CameraRecord::top_right[0])) * 0.5f);
    f.call<beam_backdrop_idle>(o);
}

// The tint band's frame: as wide on screen whatever its depth.
GAME_FUNC(0x805A3FD0, 0x18, beam_backdrop_tint_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_scale[0], 1.0f / f.get(o, GameObject::proj_scale));
}

// The wave's frame: the phase runs on, one period back once past it.
GAME_FUNC(0x805A3FE8, 0x40, beam_backdrop_wave_frame) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    float phase = f.get(w, ScreenWaveWork::phase) + f.get(w, ScreenWaveWork::speed);
    const float period = overlay_f32(f, Data::kWavePeriod);
    if (phase > period) phase -= period;
    f.set(w, ScreenWaveWork::phase, phase);
}

// The tint band's work release: its mesh's vertices, then the mesh.
GAME_FUNC(0x805A4028, 0x40, beam_backdrop_tint_release) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.get(f.arg_u32(0), TintBandWork::mesh);
    if (mesh == 0) return;
    f.call<heap_release>(f.get(mesh, BandMesh::vertices));
    f.call<heap_release>(mesh);
}

// A child of the kind at the parent's world position, with a free
// instance number; 0 when none could be made.
GAME_FUNC(0x805A4068, 0x60, beam_backdrop_child_create) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0);
    const auto kind = static_cast<uint16_t>(f.arg_u32(1));
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    const uint32_t child = U32(f.call<object_create>(
        uint32_t{kind} << 16, f.rd<uint32_t>(GameObject::world_pos.at(parent, 0)),
        f.rd<uint32_t>(GameObject::world_pos.at(parent, 1)), f.rd<uint32_t>(GameObject::world_pos.at(parent, 2))));
    if (child != 0)
        f.set(child, GameObject::id_low,
              static_cast<uint16_t>((f.get(child, GameObject::id_low) & ObjId::kClassMask) |
                                    (instance & ObjId::kInstanceMask)));
    f.ret(child);
}

// The controller's set-up: its band, six beams spread round it behind it,
// the tint band and the wave. A child that cannot be had is passed over.
GAME_FUNC(0x805A40C8, 0x1D0, beam_backdrop_controller_set_up) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const uint32_t w = work_of(f, c);
    set_colours(f, BeamBackdropWork::top_colour.at(w), kBandTop);
    set_colours(f, BeamBackdropWork::bottom_colour.at(w), kBandBottom);
    f.set(w, BeamBackdropWork::height, kBandHeight);
    f.call<beam_backdrop_band_vertices>(c);
    const float depth = overlay_f32(f, Data::kDepthOffset);
    for (uint32_t i = 0; i < Data::kBeams; i++) {
        const auto r = static_cast<int32_t>(f.call<random_next>());
        const float x = f.get(c, GameObject::local_pos[0]) +
                        static_cast<float>(static_cast<int32_t>(i) * kBeamSpacing + (r & 63) - 31);
        const uint32_t beam = make_child<beam_backdrop_beam_init>(f, c, Data::kBeamKind, GameObject::kAttachFree);
        if (beam == 0) continue;
        f.set(w, BeamBackdropWork::beams[i], beam);
        f.set(beam, GameObject::local_pos[0], x);
        f.set(beam, GameObject::local_pos[2], f.get(c, GameObject::local_pos[2]) - depth);
    }
    const uint32_t tint = make_child<beam_backdrop_tint_init>(f, c, Data::kTintKind, GameObject::kAttachOffset);
    if (tint != 0) {
        f.set(tint, GameObject::local_pos[2], depth);
        f.set(tint, GameObject::local_pos[0], 0.0f);
        f.set(tint, GameObject::local_pos[1], 0.0f);
    }
    const uint32_t wave = make_child<beam_backdrop_wave_init>(f, c, Data::kWaveChildKind, GameObject::kAttachOffset);
    if (wave != 0) {
        f.set(wave, GameObject::local_pos[0], 0.0f);
        f.set(wave, GameObject::local_pos[1], 0.0f);
        f.set(wave, GameObject::local_pos[2], overlay_f32(f, Data::kWaveDepth));
    }
}

// The tint band's set-up: twelve rows of 4 under a 320-wide band, from the
// display record's second colour at the top toward its first.
GAME_FUNC(0x805A4298, 0x48, beam_backdrop_tint_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<beam_backdrop_tint_mesh_build>(work_of(f, o), kTintCellWidth, kTintColumns, kTintRowHeight, kTintRows,
                                          ObjGfx::prim_colour.at(f.get(o, GameObject::gfx)));
}

// The wave's set-up.
GAME_FUNC(0x805A42E0, 0x3C, beam_backdrop_wave_set_up) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, ScreenWaveWork::phase, 0.0f);
    f.set(w, ScreenWaveWork::line_step, kWaveLineStep);
    f.set(w, ScreenWaveWork::amplitude, kWaveAmplitude);
    f.set(w, ScreenWaveWork::speed, overlay_f32(f, Data::kWaveSpeed));
    f.set(w, ScreenWaveWork::flag, uint16_t{1});
}

// A beam's start, and its start again after each jump: colours, and the
// three springs with new random gains and sway.
GAME_FUNC(0x805A431C, 0x150, beam_backdrop_beam_restart) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    set_colours(f, LightBeamWork::top_colour.at(w), kBeamTop);
    set_colours(f, LightBeamWork::bottom_colour.at(w), kBeamBottom);
    const uint32_t r1 = U32(f.call<random_next>());
    start_oscillator(f, LightBeamWork::width.at(w), gain(f, Data::kWidthGain, r1), 1.0f,
                     overlay_f32(f, Data::kWidthStart));
    const uint32_t r2 = U32(f.call<random_next>());
    start_oscillator(f, LightBeamWork::alpha.at(w), gain(f, Data::kAlphaGain, r2), kAlphaTarget, kAlphaStart);
    const uint32_t r3 = U32(f.call<random_next>());
    const uint32_t r4 = U32(f.call<random_next>());
    start_oscillator(f, LightBeamWork::sway.at(w), gain(f, Data::kSwayGain, r4), 0.0f,
                     f.rd<float>(data(Data::kSwayAmplitudes) + 4 * (r3 & 3)));
    f.set(w, LightBeamWork::slant, kBeamSlant);
    f.call<beam_backdrop_beam_vertices>(o);
}

// Init of the controller (and of any kind the entry does not know): set a
// little lower, then its band and children.
GAME_FUNC(0x805A446C, 0x98, beam_backdrop_controller_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(f, o);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - kControllerDrop);
    f.set(o, GameObject::world_pos[1], f.get(o, GameObject::world_pos[1]) - kControllerDrop);
    init_rest<beam_backdrop_controller_set_up>(f, o, Data::kSubController, address_of<beam_backdrop_band_draw>(),
                                               BeamBackdropWork::kSize);
}

// Init of the tint band; its mesh goes back with its work.
GAME_FUNC(0x805A4504, 0x84, beam_backdrop_tint_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(f, o);
    f.call<beam_backdrop_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kSubTint});
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<beam_backdrop_tint_draw>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::work_release, address_of<beam_backdrop_tint_release>());
    if (kinds::make_work<beam_backdrop_tint_set_up>(f, o, TintBandWork::kSize) == 0) f.call<object_destroy>(o);
}

// Init of the wave, placed alone or as the controller's child.
GAME_FUNC(0x805A4588, 0x78, beam_backdrop_wave_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(f, o);
    init_rest<beam_backdrop_wave_set_up>(f, o, Data::kSubWave, address_of<beam_backdrop_wave_draw>(),
                                         ScreenWaveWork::kSize);
}

// Init of a beam.
GAME_FUNC(0x805A4600, 0x78, beam_backdrop_beam_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(f, o);
    init_rest<beam_backdrop_beam_restart>(f, o, Data::kSubBeam, address_of<beam_backdrop_beam_draw>(),
                                          LightBeamWork::kSize);
}

// State setter (object, mode, sub-state): the routine of the table's row
// and column; speeds without a target stop.
GAME_FUNC(0x805A4678, 0x54, beam_backdrop_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(Data::kStateTable), Data::kStateRow);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(f.arg_u32(0)));
}

// The band mesh (work, cell width, columns, row height, rows, colours):
// rows of cells stacked upward from y 0, each textured with the picture
// lines behind it, the colour stepping from the second colour at the top
// toward the first by whole steps. Without memory for the mesh or its
// vertices the work keeps no mesh (and the band draws nothing).
GAME_FUNC(0x805A46CC, 0x42C, beam_backdrop_tint_mesh_build) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const int32_t cell_w = f.arg_s32(1), columns = f.arg_s32(2), h = f.arg_s32(3), rows = f.arg_s32(4);
    const uint32_t colours = f.arg_u32(5);
    f.set(w, TintBandWork::mesh, 0u);
    const uint32_t mesh = U32(f.call<heap_alloc>(BandMesh::kSize));
    if (mesh == 0) return;
    const int32_t cells = columns * rows;
    f.set(mesh, BandMesh::cells, cells);
    const uint32_t vertices = U32(f.call<heap_alloc>(static_cast<uint32_t>(cells) * BandMesh::kCellSize));
    if (vertices == 0) {
        f.call<heap_release>(mesh);
        return;
    }
    f.set(mesh, BandMesh::vertices, vertices);
    f.set(w, TintBandWork::mesh, mesh);
    int32_t current[4], step[4];
    for (uint32_t c = 0; c < 4; c++) {
        const int32_t a = f.rd<uint8_t>(colours + c), b = f.rd<uint8_t>(colours + 4 + c);
        current[c] = b;
        step[c] = (a - b) / (rows + 1);
    }
    int32_t y = -(rows - 1) * h, t_sum = 0;
    const int32_t row_x = -(cell_w * columns) / 2;
    uint32_t v = vertices;
    for (int32_t row = 0; row < rows; row++) {
        int32_t x = row_x, u = 0;
        const int32_t tt = t_sum * 64, tb = (t_sum + h) * 64;
        for (int32_t col = 0; col < columns; col++) {
            const int32_t xs[4] = {x, x + cell_w, x, x + cell_w}, ys[4] = {y - h, y - h, y, y};
            const int32_t ss[4] = {u * 64, (u + cell_w - 1) * 64, u * 64, (u + cell_w - 1) * 64};
            const int32_t ts[4] = {tt, tt, tb, tb};
            for (uint32_t i = 0; i < 4; i++) {
                const uint32_t at = v + Vtx::kSize * i;
                f.set(at, Vtx::x, static_cast<int16_t>(xs[i]));
                f.set(at, Vtx::y, static_cast<int16_t>(ys[i]));
                f.set(at, Vtx::z, int16_t{0});
                f.set(at, Vtx::flag, uint16_t{0});
                f.set(at, Vtx::s, static_cast<int16_t>(ss[i]));
                f.set(at, Vtx::t, static_cast<int16_t>(ts[i]));
                for (uint32_t c = 0; c < 4; c++)
                    f.set(at, Vtx::colour[c], static_cast<uint8_t>(i < 2 ? current[c] : current[c] + step[c]));
            }
            u += cell_w;
            x += cell_w;
            v += BandMesh::kCellSize;
        }
        t_sum += h;
        for (uint32_t c = 0; c < 4; c++) current[c] += step[c];
        y += h;
    }
}

// The band's commands (object, mesh, list holder): the picture behind each
// cell loaded as its texture and drawn through the cell's vertex colours.
// Each cell's vertices are copied into frame memory with texture rows of
// its own share of the band's lines; when frame memory runs short (it
// would reach down into the list) the cells left are not drawn.
GAME_FUNC(0x805A4AF8, 0x5B8, beam_backdrop_tint_commands) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mesh = f.arg_u32(1);
    DisplayList l(rdram, f.arg_u32(2));
    const uint32_t gfx = f.get(o, GameObject::gfx);
    l.pipe_sync();
    l.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    l.pipe_sync();
    l.put(0xBA000018u, 0x00082C80u);
    l.other_mode_l(0x00504240u);
    l.pipe_sync();
    l.put(gbi::set_prim_color(gbi::rgba(f.get(gfx, ObjGfx::prim_colour[0]), f.get(gfx, ObjGfx::prim_colour[1]),
                                        f.get(gfx, ObjGfx::prim_colour[2]), f.get(gfx, ObjGfx::prim_colour[3]))));
    l.put(0xFC127E24u, 0xFFFFF9FCu);
    l.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    l.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
    const int32_t cells = f.get(mesh, BandMesh::cells);
    const uint32_t vertices = f.get(mesh, BandMesh::vertices);
    if (cells <= 0) return l.store();
    const int32_t sx = f.get(o, GameObject::screen_x), sy = f.get(o, GameObject::screen_y);
    const auto clamp_line = [](float v) { return std::clamp(v, 0.0f, static_cast<float>(kLastLine)); };
    const uint32_t last_cell = vertices + BandMesh::kCellSize * static_cast<uint32_t>(cells - 1);
    const float top = clamp_line(static_cast<float>(sy + f.get(vertices, Vtx::y)));
    const float bottom = clamp_line(static_cast<float>(sy + f.get(last_cell + 3 * Vtx::kSize, Vtx::y)));
    const float step = (bottom - top) / static_cast<float>(cells);
    float ya = top;
    for (int32_t i = 0; i < cells; i++) {
        const uint32_t cell = vertices + BandMesh::kCellSize * static_cast<uint32_t>(i);
        const float yb = ya + step;
        if (!room_for_cell(f, l.here())) break;
        const uint32_t copy = gfx::take_scratch_checked(rdram, BandMesh::kCellSize);
        if (copy == 0) break;
        f.call<memory_copy_halves>(copy, cell, BandMesh::kCellSize);
        const auto t_top = static_cast<int16_t>(trunc_s32((ya - top) * 64.0f));
        const auto t_bottom = static_cast<int16_t>(trunc_s32((yb - top) * 64.0f));
        for (uint32_t k = 0; k < 4; k++) f.set(copy + Vtx::kSize * k, Vtx::t, k < 2 ? t_top : t_bottom);
        l.put(gbi::vtx(4, 0, copy));
        const int32_t x0 = std::clamp(sx + f.get(cell, Vtx::x), 0, kLastColumn);
        const int32_t x1 = std::clamp(sx + f.get(cell + 3 * Vtx::kSize, Vtx::x), 0, kLastColumn);
        const int32_t ia = trunc_s32(ya), ib = trunc_s32(yb);
        const int32_t y0 = std::min(ia, ib), y1 = std::max(ia, ib);
        const uint32_t line = static_cast<uint32_t>((2 * (x1 - x0) + 9) >> 3) & 0x1FF;
        const uint32_t upper = (static_cast<uint32_t>(x0 * 4) & 0xFFF) << 12 | (static_cast<uint32_t>(y0 * 4) & 0xFFC);
        const uint32_t lower_x = (static_cast<uint32_t>(x1 * 4) & 0xFFC) << 12;
        l.put(0xFD10013Fu, RowShiftRecord::kFrameImage);
        l.put(0xF5100000u | line << 9, 0x07080200u);
        l.load_sync();
        l.put(gbi::kLoadTile | upper, 0x07000000u | lower_x | (static_cast<uint32_t>((y1 + 1) * 4) & 0xFFF));
        l.pipe_sync();
        l.put(0xF5100000u | line << 9, 0x00080200u);
        l.put(gbi::kSetTileSize | upper, lower_x | (static_cast<uint32_t>((y1 + 1) * 4) & 0xFFC));
        const int32_t s0 = f.get(copy, Vtx::s), t0 = f.get(copy, Vtx::t);
        const int32_t s3 = f.get(copy + 3 * Vtx::kSize, Vtx::s), t3 = f.get(copy + 3 * Vtx::kSize, Vtx::t);
        l.put(gbi::kSetTileSize | (static_cast<uint32_t>((s0 >> 6) * 4) & 0xFFC) << 12 |
                  (static_cast<uint32_t>((t0 >> 6) * 4) & 0xFFC),
              (static_cast<uint32_t>((s3 >> 6) * 4) & 0xFFF) << 12 | (static_cast<uint32_t>((t3 >> 6) * 4) & 0xFFF));
        l.put(gbi::tri1(0, 1, 2));
        l.put(gbi::tri1(1, 3, 2));
        ya = yb;
    }
    l.store();
}

// beam_backdrop_tint_commands_relay: the band's commands, as they are.
GAME_FUNC(0x805A50B0, 0x20, beam_backdrop_tint_commands_relay) {
    Frame f(rdram, ctx);
    f.call<beam_backdrop_tint_commands>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2));
}
