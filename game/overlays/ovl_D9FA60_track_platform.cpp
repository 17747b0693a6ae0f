// Platforms that ride track tiles: the tile under the first probe steers
// them. A platform falls until a direction marker arms it; then the track
// codes turn, centre and split its way, the arc tiles swing it round their
// centres, and off the track it keeps its last velocity across and falls.
// The bumper squashes and stretches and bounces the player or knocks a
// thrown object away, the rotor spins, and the wheel plays its seven drawn
// parts round and carries a child platform until the child is gone, then
// falls away. All of them share the set-up, the frame and the follower.
#define GAME_SECTION_ROM 0xD9FA60u
#define GAME_SECTION_RAM 0x80679CB0u
#include "game/function.h"
#include "game/records/flock.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/step_block.h"
#include "game/records/track_platform.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = TrackPlatformOverlay;
using Work = TrackWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr int16_t kNoColumn = 10;
constexpr uint16_t kNoTile = 0, kOffMap = 0xFFFF;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t bits(float v) { return zadove_float_to_bits(v); }
int32_t data_s32(const Frame& f, uint32_t offset, uint32_t i) { return f.rd<int32_t>(data(offset) + 4 * i); }
float data_f32(const Frame& f, uint32_t offset, uint32_t i) { return f.rd<float>(data(offset) + 4 * i); }
uint32_t header_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }

// Truncation toward zero, as the console's conversion gives it (out of
// range and NaN read as the largest word).
int32_t trunc_s32(float v) {
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return INT32_MAX;
    return static_cast<int32_t>(v);
}
// The place within the 16-wide cell; the stage has no negative places, a
// negative one reads as the cell's last.
int32_t in_cell(int32_t v) { return v < 0 ? 15 : v & 15; }
// The cell's corner, read back as an unsigned word.
float cell_corner(float v) { return static_cast<float>(static_cast<uint32_t>(trunc_s32(v)) & ~15u); }

float position(const Frame& f, uint32_t o, uint32_t axis) { return f.get(o, GameObject::local_pos[axis & 1]); }
void centre_axis(const Frame& f, uint32_t o, uint32_t axis) {
    f.set(o, GameObject::local_pos[axis & 1], cell_corner(position(f, o, axis)) + 8.0f);
}
float direction(const Frame& f, uint32_t o) { return f.get(work_of(f, o), Work::direction); }
void set_direction(const Frame& f, uint32_t o, float d) { f.set(work_of(f, o), Work::direction, d); }

// A routine of a tile table with (object, tile); an empty word is skipped,
// as calling it would end the program.
void run_tile_routine(const Frame& f, uint32_t routine, uint32_t o, uint32_t tile) {
    if (routine != 0) f.call_addr(routine, o, tile);
}

uint16_t tile_class(uint16_t tile) { return static_cast<uint16_t>((tile >> 8) & 0xF8); }
constexpr uint16_t kCodeClass = 0x38, kArcClass = 0x40, kArcBit = 0x20;

// The looping sound of a table row: started in a free column when it has
// none, kept up to date while it plays; one that has ended is not started
// again.
void update_table_sound(const Frame& f, uint32_t row) {
    const uint32_t o = f.arg_u32(0);
    const int32_t param = data_s32(f, Data::kSoundParams, static_cast<uint32_t>(f.get(work_of(f, o), Work::row)));
    const auto args = [&] {
        return U32(f.call<sound_args_pan_param>(param, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    };
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == kNoColumn) {
        const auto started = static_cast<int16_t>(f.call<sound_request_table_start_free>(row, args()));
        f.set(o, GameObject::sound_column, started);
        if (started == kNoColumn) return;
        f.call<sound_request_table_start>(row, static_cast<int32_t>(started), args());
        return;
    }
    if (f.call<sound_request_table_busy>(row, static_cast<int32_t>(column)) == 0) return;
    f.call<sound_request_table_update>(row, static_cast<int32_t>(column), args());
}

void stop_table_sound(const Frame& f, uint32_t row) {
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == kNoColumn) return;
    f.call<sound_request_table_stop>(row, static_cast<int32_t>(column));
    f.set(o, GameObject::sound_column, kNoColumn);
}

void set_rumble(const Frame& f, uint8_t strength, uint8_t hold, uint8_t decay) {
    f.set(Rumble::strength[0], strength);
    f.set(Rumble::hold[0], hold);
    f.set(Rumble::decay[0], decay);
}

// Bounce path 1 from its first step.
void start_bounce(const Frame& f, uint32_t w) {
    f.set(w, Work::path, 1);
    f.set(w, Work::path_step, 0);
}

// An angle brought into [0, 360) by whole turns.
float whole_turns(float a) {
    while (a >= 360.0f && a - 360.0f != a) a -= 360.0f;
    while (a < 0.0f && a + 360.0f != a) a += 360.0f;
    return a;
}

// A junction: the direction through the half's routine, then turned to
// the exit when it came in by the entry, else kept as it came.
void junction(const Frame& f, uint32_t o, uint32_t tile, uint32_t k, uint32_t half, const uint32_t (&routines)[2],
              const uint32_t (&entries)[2], const uint32_t (&exits)[2]) {
    const float came = direction(f, o);
    run_tile_routine(f, f.rd<uint32_t>(data(routines[half]) + 4 * k), o, tile);
    set_direction(f, o, came == data_f32(f, entries[half], k) ? data_f32(f, exits[half], k) : came);
}

}  // namespace

// Entry: the bumper's, the rotor's or the wheel's init by the code's
// group; every other code is a track platform.
GAME_FUNC(0x80679CB0, 0x70, track_platform_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    const auto in_group = [&](uint16_t first) { return kind >= first && kind < first + Data::kVariants; };
    if (in_group(Data::kFirstBumperKind)) return f.ret(address_of<track_bumper_init>());
    if (in_group(Data::kFirstRotorKind)) return f.ret(address_of<track_rotor_init>());
    if (in_group(Data::kFirstWheelKind)) return f.ret(address_of<track_wheel_init>());
    f.ret(address_of<track_platform_init>());
}

GAME_FUNC(0x80679D20, 0xF0, track_platform_sound_update) {
    Frame f(rdram, ctx);
    update_table_sound(f, Data::kTrackSoundRow);
}

GAME_FUNC(0x80679E10, 0x40, track_platform_sound_stop) {
    Frame f(rdram, ctx);
    stop_table_sound(f, Data::kTrackSoundRow);
}

GAME_FUNC(0x80679E50, 0xF0, track_bumper_sound_update) {
    Frame f(rdram, ctx);
    update_table_sound(f, Data::kBumperSoundRow);
}

GAME_FUNC(0x80679F40, 0x40, track_bumper_sound_stop) {
    Frame f(rdram, ctx);
    stop_table_sound(f, Data::kBumperSoundRow);
}

GAME_FUNC(0x80679F80, 0xF0, track_rotor_sound_update) {
    Frame f(rdram, ctx);
    update_table_sound(f, Data::kRotorSoundRow);
}

GAME_FUNC(0x8067A070, 0x40, track_rotor_sound_stop) {
    Frame f(rdram, ctx);
    stop_table_sound(f, Data::kRotorSoundRow);
}

// (bumper, other, contact vector, overlap): a bouncing or thrown player is
// deflected; any other player is handed the bumper's push on the sides it
// runs into, and the bounce starts unless it plays; a knockable object is
// knocked into the shared fall and the bounce starts again.
GAME_FUNC(0x8067A0B0, 0x204, track_bumper_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), normal = f.arg_u32(2), overlap = f.arg_u32(3);
    const uint32_t w = work_of(f, o);
    const uint8_t mode = f.get(other, GameObject::mode);
    const auto pan = [&] {
        return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    };
    if (f.get(other, GameObject::kind_code) == ObjId::kPlayerKind) {
        if (mode == Data::kBouncingPlayerMode || mode == Data::kThrownMode) {
            f.call<speed_deflect_off>(other, o);
        } else {
            const float nx = f.rd<float>(normal), ny = f.rd<float>(normal + 4), k = f.rd<float>(overlap);
            const float pvx = f.get(other, GameObject::velocity[0]), pvy = f.get(other, GameObject::velocity[1]);
            const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
            const bool across = (pvx - vx) * nx >= 0.0f;
            const float new_vx = across ? vx - 1.5f * (nx / k + 1.0f) : pvx;
            if ((pvy - vy) * ny >= 0.0f) {
                const float t = data_f32(f, Data::kBounceSpeeds, ny > 0.0f ? 1 : 0);
                const float new_vy = vy >= 0.0f ? t : vy + t;
                f.call<shared_state_request_knock_away>(other, bits(new_vx), bits(new_vy), bits(0.0f));
            } else if (across) {
                f.call<shared_state_request_knock_away>(other, bits(new_vx), bits(pvy), bits(0.0f));
            }
        }
        if (f.get(w, Work::path) != 1) start_bounce(f, w);
        f.call<sound_request_effect>(Data::kBumpSound, pan());
        set_rumble(f, 80, 10, 5);
        return;
    }
    if (mode != Data::kKnockableMode && mode != Data::kThrownMode) return;
    start_bounce(f, w);
    f.call<defeat_hit_away>(other, 0u);
    f.call<sound_request_effect>(Data::kKnockSound, pan());
    set_rumble(f, 50, 10, 9);
}

// (work, tile): a marker tile met while neither armed nor latched gives the
// first direction, by the type's direction row, and arms the follower.
GAME_FUNC(0x8067A2B4, 0x8C, track_marker_direction) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const auto tile = static_cast<uint16_t>(f.arg_u32(1));
    if (f.get(w, Work::armed) != 0 || f.get(w, Work::latch) != 0 || tile_class(tile) != kCodeClass) return;
    const uint32_t code = tile & 0x3F;
    if (code < 5 || code > 8) return;
    const auto row =
        static_cast<uint32_t>(data_s32(f, Data::kDirectionRows, static_cast<uint32_t>(f.get(w, Work::type))));
    f.set(w, Work::direction, f.rd<float>(data(Data::kMarkerDirections) + 16 * row + 4 * (code - 5)));
    f.set(w, Work::armed, 1);
}

// Turn (codes 1-4): once past the cell's centre on the tested axis the
// new direction is taken; the other axis is held on the centre line.
GAME_FUNC(0x8067A340, 0x1D0, track_code_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t k = (f.arg_u32(1) & 0x3F) - 1;
    const auto tested = static_cast<uint32_t>(data_s32(f, Data::kTurnTestAxes, k));
    const int32_t d = in_cell(trunc_s32(position(f, o, tested))) - 8;
    const float turned = data_f32(f, Data::kTurnDirections, k);
    if (data_s32(f, Data::kTurnSigns, k) * d < 0 && direction(f, o) != turned) set_direction(f, o, turned);
    centre_axis(f, o, static_cast<uint32_t>(data_s32(f, Data::kTurnCentreAxes, k)));
}

// A run up or down: centred across, heading the way it had.
GAME_FUNC(0x8067A510, 0xEC, track_code_vertical_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    centre_axis(f, o, 0);
    set_direction(f, o, direction(f, o) > 0.0f ? 90.0f : -90.0f);
}

// A run across: centred on the row, right or left by the half it heads.
GAME_FUNC(0x8067A5FC, 0x114, track_code_horizontal_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    centre_axis(f, o, 1);
    float b = direction(f, o) + 90.0f;
    if (b > 180.0f) b -= 360.0f;
    set_direction(f, o, b > 0.0f ? 0.0f : 180.0f);
}

namespace {
// The place across the cell, fraction included.
float x_in_cell(const Frame& f, uint32_t o) {
    const float x = position(f, o, 0);
    const int32_t t = trunc_s32(x);
    return static_cast<float>(t & 15) + (x - static_cast<float>(t));
}
}  // namespace

// A diagonal rising to the right: held on it, heading up it or down it.
GAME_FUNC(0x8067A710, 0x1E8, track_code_diagonal_rising) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_pos[1], cell_corner(position(f, o, 1)) + 16.0f - x_in_cell(f, o));
    float d = direction(f, o) - 45.0f;
    if (d < -180.0f) d += 360.0f;
    set_direction(f, o, d > 0.0f ? 135.0f : -45.0f);
}

// A diagonal falling to the right.
GAME_FUNC(0x8067A8F8, 0x1DC, track_code_diagonal_falling) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_pos[1], cell_corner(position(f, o, 1)) + x_in_cell(f, o));
    float d = direction(f, o) + 45.0f;
    if (d > 180.0f) d -= 360.0f;
    set_direction(f, o, d > 0.0f ? 45.0f : -135.0f);
}

// Junction (codes 9-12) by the upper and lower half of the cell.
GAME_FUNC(0x8067AAD4, 0x164, track_code_junction_by_y) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), tile = f.arg_u32(1);
    const uint32_t half = in_cell(trunc_s32(position(f, o, 1))) < 8 ? 0 : 1;
    junction(f, o, tile, (tile & 0x3F) - 9, half, Data::kJunctionYRoutines, Data::kJunctionYEntries,
             Data::kJunctionYExits);
}

// Junction (codes 13-16) by the left and right half.
GAME_FUNC(0x8067AC38, 0x164, track_code_junction_by_x) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), tile = f.arg_u32(1);
    const uint32_t half = in_cell(trunc_s32(position(f, o, 0))) < 8 ? 0 : 1;
    junction(f, o, tile, (tile & 0x3F) - 13, half, Data::kJunctionXRoutines, Data::kJunctionXEntries,
             Data::kJunctionXExits);
}

// Crossing (codes 17-20): the way out by the way in and the quarter of the
// cell it is in.
GAME_FUNC(0x8067AD9C, 0x224, track_code_crossing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), tile = f.arg_u32(1);
    const uint32_t j = (tile & 0x3F) - 17;
    const float dir = direction(f, o);
    const uint32_t d = dir == 90.0f ? 1 : dir == 180.0f ? 2 : dir == -90.0f ? 3 : 0;
    const uint32_t h = (trunc_s32(position(f, o, 0)) & 15) > 7 ? 1 : 0;
    const uint32_t q = static_cast<uint32_t>(trunc_s32(position(f, o, 1)) >> 3) & 1;
    const uint32_t index = 16 * j + 4 * d + 2 * h + q;
    run_tile_routine(f, f.rd<uint32_t>(data(Data::kCrossingRoutines) + 4 * index), o, tile);
    set_direction(f, o, data_f32(f, Data::kCrossingDirections, index));
}

// (object, work, tile, code): the code's routine, its flag, and the
// velocity along the direction. Codes without a routine (0 and past 20)
// steer nothing.
GAME_FUNC(0x8067AFC0, 0xC8, track_code_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), tile = f.arg_u32(2), code = f.arg_u32(3);
    f.set(w, Work::latch, Work::kLatchCode);
    if (code >= 1 && code <= 20) run_tile_routine(f, f.rd<uint32_t>(data(Data::kCodeRoutines) + 4 * code), o, tile);
    f.set(w, Work::code_flag, data_s32(f, Data::kCodeFlags, code & 0x1F));
    const float a = f.get(w, Work::direction) * overlay_f32(f, Data::kPi) / 180.0f;
    const float speed = f.get(w, Work::speed);
    f.set(o, GameObject::velocity[0], speed * f.call_f<fcos>(a));
    f.set(o, GameObject::velocity[1], speed * f.call_f<fsin>(a));
}

// (object, work, arc number, arc index): the way round the arc from the
// angle it came in at, the angle held within the arc's start bounds.
GAME_FUNC(0x8067B088, 0x10C, track_arc_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), n = f.arg_u32(2), i = f.arg_u32(3);
    f.set(w, Work::arc, static_cast<int32_t>(n));
    const float angle = f.get(w, Work::direction);
    float h = data_f32(f, Data::kArcReference, n) - angle;
    while (h > 180.0f) h -= 360.0f;
    while (h <= -180.0f) h += 360.0f;
    // The object's +0x128 holds the sense of the turn: 1 as the angle grows.
    if (h < 0.0f) {
        f.set(o, GameObject::outcode, 1);
        f.set(w, Work::direction, std::max(angle, data_f32(f, Data::kArcLower, n)));
    } else {
        f.set(o, GameObject::outcode, 0);
        f.set(w, Work::direction, std::min(angle, data_f32(f, Data::kArcUpper, n)));
    }
    f.set(w, Work::arc_profile, data_s32(f, Data::kArcProfiles, i));
}

// (object, work, arc index): a step round the arc's centre, as the velocity
// that puts the object on the circle this frame.
GAME_FUNC(0x8067B194, 0x314, track_arc_ride) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), i = f.arg_u32(2);
    const float x = position(f, o, 0), y = position(f, o, 1);
    const float cx = cell_corner(x) + data_f32(f, Data::kArcCentreX, i);
    const float cy = cell_corner(y) + data_f32(f, Data::kArcCentreY, i);
    const auto n = static_cast<uint32_t>(data_s32(f, Data::kArcNumbers, i));
    if (f.get(w, Work::latch) != Work::kLatchArc) {
        f.set(w, Work::latch, Work::kLatchArc);
        f.call<track_arc_enter>(o, w, n, i);
    } else if (f.get(w, Work::arc) != static_cast<int32_t>(n)) {
        f.call<track_arc_enter>(o, w, n, i);
    }
    const auto p = static_cast<uint32_t>(f.get(w, Work::arc_profile));
    const float step = f.get(w, Work::speed) * data_f32(f, Data::kArcStep, p);
    const bool growing = f.get(o, GameObject::outcode) == 1;
    float angle = f.get(w, Work::direction) + (growing ? step : -step);
    if (angle > 180.0f) {
        angle -= 360.0f;
    } else if (angle <= -180.0f) {
        angle += 360.0f;
    }
    f.set(w, Work::direction, angle);
    const float phi = growing ? angle - 180.0f : angle;
    const float r = data_f32(f, Data::kArcRadius, p);
    const float s = f.call_f<angle_sine>(phi), c = f.call_f<angle_cosine>(phi);
    f.set(o, GameObject::velocity[0], cx - r * s - x);
    f.set(o, GameObject::velocity[1], cy + r * c - y);
}

// (object, work, tile): an arc tile of the code class, indexes 0-31.
GAME_FUNC(0x8067B4A8, 0x2C, track_arc_tile_low) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), tile = f.arg_u32(2);
    f.call<track_arc_ride>(o, w, (tile & 0x3F) - 32);
}

// (object, work, tile): an arc tile of its own class, indexes 23-86; the
// tables end at 83, so the last three are no track tile. r2 = 1 when it
// was ridden.
GAME_FUNC(0x8067B4D4, 0x2C, track_arc_tile_high) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), tile = f.arg_u32(2);
    const uint32_t i = (tile & 0x3F) + 23;
    if (i >= Data::kArcIndexes) return f.ret(0);
    f.call<track_arc_ride>(o, w, i);
    f.ret(1);
}

// The follower: the tile under the first probe steers an armed platform;
// off the track a latched one keeps its way across and starts to fall, an
// unlatched one falls.
GAME_FUNC(0x8067B500, 0x16C, track_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t ps = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, ps);
    const uint32_t h = f.get(ps, ObjProbeSet::header);
    // A probe set without probes stands on no tile.
    const uint16_t tile =
        f.get(h, ProbeHeader::count) == 0 ? kNoTile : f.get(f.get(h, ProbeHeader::entries), ProbeEntry::code);
    if (tile != kNoTile && tile != kOffMap) {
        f.call<track_marker_direction>(w, uint32_t{tile});
        if (f.get(w, Work::armed) != 0) {
            const uint16_t cls = tile_class(tile);
            if (cls == kCodeClass && (tile & kArcBit) == 0) {
                f.call<track_code_step>(o, w, uint32_t{tile}, uint32_t{tile & 0x3Fu});
                return;
            }
            if (cls == kCodeClass) {
                f.call<track_arc_tile_low>(o, w, uint32_t{tile});
                return;
            }
            if (cls == kArcClass && f.call<track_arc_tile_high>(o, w, uint32_t{tile}) != 0) return;
        }
    }
    if (f.get(w, Work::latch) != Work::kLatchNone) {
        const float speed = f.get(w, Work::speed), d = f.get(w, Work::direction);
        f.set(o, GameObject::velocity[0], speed * f.call_f<angle_cosine>(d));
        f.set(o, GameObject::velocity[1], speed * f.call_f<angle_sine>(d));
        f.set(w, Work::latch, Work::kLatchNone);
        f.set(w, Work::armed, 0);
        return;
    }
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     f.get(o, GameObject::target_velocity[1])));
}

// (list holder, work, part, float matrix, part record): the part's matrix
// placed, scaled and turned by its record, into the buffer drawn this frame.
GAME_FUNC(0x8067B66C, 0x16C, wheel_part_matrix) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), w = f.arg_u32(1), part = f.arg_u32(2), m = f.arg_u32(3);
    const uint32_t record = f.arg_u32(4);
    f.call<matrix_load_constant_b>(m);
    f.call<matrix_translate_2d_pre>(m, bits(static_cast<float>(f.get(record, WheelPartRecord::x))),
                                    bits(static_cast<float>(f.get(record, WheelPartRecord::y))));
    f.call<matrix_scale_2d_pre>(m, bits(f.get(record, WheelPartRecord::scale_x)),
                                bits(f.get(record, WheelPartRecord::scale_y)));
    f.call<matrix_rows_rotate>(m, f.get(record, WheelPartRecord::angle), 0u, 1u);
    const uint32_t matrix = w + Work::kMatrices + Work::kBufferSize * static_cast<uint32_t>(f.get(w, Work::buffer)) +
                            Work::kMatrixSize * part;
    f.call<MtxConv_F2L>(matrix, m);
    gfx::DisplayList l(f.rdram, holder);
    l.put(0x01040040u, matrix);
    l.put(0x0400207Fu, data(Data::kPartQuad));
    l.put(0xB1000204u, 0x00060004u);
    l.put(0xBD000000u, 0u);
    l.store();
}

// (list holder): the wheel's render modes.
GAME_FUNC(0x8067B7D8, 0xEC, wheel_render_state) {
    Frame f(rdram, ctx);
    gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.put(0xB6000000u, 0x001F3205u);
    l.put(0xFCFFFFFFu, 0xFFFCF279u);
    l.put(0xBA000018u, 0x0008AC80u);
    l.put(0xB9000003u, 0x00553048u);
    l.put(0xB900031Du, 0x00553048u);
    l.put(0xB7000000u, 0x00002204u);
    l.put(gfx::gbi::texture(0x8000, 0x8000, 0, 0, 1));
    l.store();
}

// (list holder, wheel, image number): the part's 32 x 32 texture of the
// kind's images.
GAME_FUNC(0x8067B8C4, 0xDC, wheel_part_texture) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1), number = f.arg_u32(2);
    const uint32_t images = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images);
    gfx::DisplayList l(f.rdram, holder);
    l.put(0xFD500000u, images + (number << 6));
    l.put(0xF5500000u, 0x07000000u);
    l.put(0xE6000000u, 0u);
    l.put(0xF3000000u, 0x0701F800u);
    l.put(0xE7000000u, 0u);
    l.put(0xF5480200u, 0u);
    l.put(0xF2000000u, 0x0001C01Cu);
    l.store();
}

// Draw routine (draw context, wheel): the seven parts of the animation
// record, their matrices in the buffer not drawn last frame.
GAME_FUNC(0x8067B9A0, 0x158, wheel_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, o);
    ZadoveStackFrame locals(f.ctx, 8 + 64);
    const uint32_t holder = locals.addr(0), m = locals.addr(8);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    f.set(w, Work::buffer, f.get(w, Work::buffer) ^ 1);
    gfx::append(f.rdram, holder, 0xE7000000u, 0u);
    f.call<wheel_render_state>(holder);
    f.call<palette_load_for_ci>(holder, gfx::gbi::kFmtCi, 1u,
                                f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    const auto record = static_cast<uint32_t>(f.get(GameObject::step_block.at(o), ObjStepBlock::step));
    for (uint32_t p = 0; p < Data::kWheelParts; p++) {
        gfx::append(f.rdram, holder, 0xE7000000u, 0u);
        f.call<wheel_part_texture>(holder, o, uint32_t{f.rd<uint8_t>(data(Data::kPartImages) + p)});
        f.call<wheel_part_matrix>(holder, w, p, m,
                                  data(Data::kPartRecords) + WheelPartRecord::kSize * (Data::kWheelParts * record + p));
    }
    f.set(context, GfxBuffer::cursor, f.rd<uint32_t>(holder));
}

// A track platform's own frame: riders carried, its six frames played, and
// its sound while it moves fast enough either way.
GAME_FUNC(0x8067BAF8, 0x9C, track_platform_routine) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carrier_riders_place_on_surface>(o, bits(2.0f));
    const uint32_t block = GameObject::step_block.at(o);
    const auto counter = static_cast<int32_t>(f.get(block, ObjStepBlock::tick)) + 1;
    if (counter > Data::kFrameTicks) {
        f.set(block, ObjStepBlock::tick, 0u);
        f.set(o, GameObject::frame_id,
              static_cast<uint16_t>((static_cast<int16_t>(f.get(o, GameObject::frame_id)) + 1) %
                                    static_cast<int32_t>(Data::kAnimationFrames)));
    } else {
        f.set(block, ObjStepBlock::tick, static_cast<uint32_t>(counter));
    }
    const float speed = f.get(work_of(f, o), Work::speed);
    if (speed > overlay_f32(f, Data::kSoundAbove) || speed < overlay_f32(f, Data::kSoundBelow))
        f.call<track_platform_sound_update>(o);
}

// The bumper's squash: the path's next scale pair; the bounce played to its
// end gives way to the idle loop.
GAME_FUNC(0x8067BB94, 0x9C, track_bumper_routine) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    int32_t step = f.get(w, Work::path_step) + 1;
    auto path = static_cast<uint32_t>(f.get(w, Work::path));
    if (step >= data_s32(f, Data::kBumperPathSteps, path)) {
        step = 0;
        path = 0;
    }
    f.set(w, Work::path_step, step);
    f.set(w, Work::path, static_cast<int32_t>(path));
    const uint32_t pair = f.rd<uint32_t>(data(Data::kBumperPaths) + 4 * path) + 8 * static_cast<uint32_t>(step);
    const float scale = overlay_f32(f, Data::kBumperScale);
    f.set(o, GameObject::local_scale[0], f.rd<float>(pair) * scale);
    f.set(o, GameObject::local_scale[1], f.rd<float>(pair + 4) * scale);
    f.call<track_bumper_sound_update>(o);
}

// The rotor's spin; on a track code flagged 1 the step turns back every
// frame.
GAME_FUNC(0x8067BC30, 0x9C, track_rotor_routine) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float s = f.get(w, Work::spin_step);
    float angle = f.get(o, GameObject::local_rot[2]);
    if (f.get(w, Work::code_flag) == 1) {
        angle -= s;
        f.set(w, Work::spin_step, -s);
    } else {
        angle += s;
        f.set(w, Work::spin_step, s);
    }
    f.set(o, GameObject::local_rot[2], whole_turns(angle));
    f.call<track_rotor_sound_update>(o);
}

// The wheel's animation, run backwards through its 24 held steps, and its
// child.
GAME_FUNC(0x8067BCCC, 0x70, track_wheel_routine) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = GameObject::step_block.at(o);
    const uint8_t hold = f.get(block, ObjStepBlock::counter);
    if (hold != 0) {
        f.set(block, ObjStepBlock::counter, static_cast<uint8_t>(hold - 1));
    } else {
        const auto was = static_cast<int32_t>(f.get(block, ObjStepBlock::tick));
        const int32_t step = was == 0 ? static_cast<int32_t>(Data::kWheelSteps) - 1 : was - 1;
        f.set(block, ObjStepBlock::tick, static_cast<uint32_t>(step));
        f.set(block, ObjStepBlock::step, data_s32(f, Data::kWheelRecords, static_cast<uint32_t>(step)));
        f.set(block, ObjStepBlock::counter, f.rd<uint8_t>(data(Data::kWheelHolds) + static_cast<uint32_t>(step)));
    }
    f.call<track_wheel_child>(o);
}

// Every kind's frame: the follower, the kind's own routine, and the riding
// speed while the player stands on it (kept after it steps off).
GAME_FUNC(0x8067BD3C, 0x84, track_kind_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    f.call<track_step>(o);
    const uint32_t w = work_of(f, o);
    f.call_addr(f.get(w, Work::kind_routine), o);
    if (p == 0) return;
    const uint32_t ps = f.get(p, GameObject::probe_set);
    if (ps == 0 || f.get(ps, ObjProbeSet::carrier) != o) return;
    f.set(w, Work::speed, data_f32(f, Data::kRidingSpeeds, static_cast<uint32_t>(f.get(w, Work::row))));
}

// The wheel falling away, turning as it goes.
GAME_FUNC(0x8067BDC0, 0x78, track_wheel_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float angle = f.get(o, GameObject::local_rot[2]) + 4.0f;
    if (angle >= 360.0f) angle -= 360.0f;
    f.set(o, GameObject::local_rot[2], angle);
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     f.get(o, GameObject::target_velocity[1])));
}

// (object, kind routine, group, type, work size): the zeroed work with the
// type's row and speed, the shared frame, falling under the overlay's
// gravity. r2 = 0 when there was no work, the object destroyed.
GAME_FUNC(0x8067BE38, 0xA4, track_kind_set_up_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), routine = f.arg_u32(1), group = f.arg_u32(2), type = f.arg_u32(3);
    const uint32_t size = f.arg_u32(4);
    const uint32_t w = U32(f.call<object_work_alloc>(o, size));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(o, GameObject::work, w);
    f.call<memory_fill_halves>(w, size, 0u);
    f.set(w, Work::row, data_s32(f, Data::kRows, type));
    f.set(w, Work::speed, data_f32(f, Data::kSpeeds, type));
    f.set(w, Work::kind_routine, routine);
    f.set(w, Work::group, static_cast<int32_t>(group));
    f.set(w, Work::type, static_cast<int32_t>(type));
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data::kGfx));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::mode, uint8_t{0});
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, address_of<track_kind_frame>());
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kGravity));
    f.set(o, GameObject::target_velocity[1], 2.0f);
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.ret(1);
}

GAME_FUNC(0x8067BEDC, 0x18, track_bumper_set_contact) {
    Frame f(rdram, ctx);
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine_a, address_of<track_bumper_contact>());
}

// Thrown objects touching a rotor do nothing to it.
GAME_FUNC(0x8067BEF4, 0x18, track_rotor_set_contact) {
    Frame f(rdram, ctx);
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<removal_routine_empty>());
}

// Removal: the moving sound stopped first.
GAME_FUNC(0x8067BF0C, 0x28, track_platform_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<track_platform_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

GAME_FUNC(0x8067BF34, 0x28, track_bumper_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<track_bumper_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

GAME_FUNC(0x8067BF5C, 0x28, track_rotor_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<track_rotor_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// (object, kind routine, group, type, work size): r2 = 1 when set up.
GAME_FUNC(0x8067BF84, 0x9C, track_kind_set_up) {
    Frame f(rdram, ctx);
    f.ret(f.call<track_kind_set_up_work>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4)));
}

// Track platform init: its type by its code; a code outside the twelve
// types has no rows to read, and the object is destroyed.
GAME_FUNC(0x8067C020, 0x54, track_platform_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t type = static_cast<uint32_t>(f.get(o, GameObject::kind_code)) - Data::kFirstTrackKind;
    if (type >= Data::kTypes) {
        f.call<object_destroy>(o);
        return;
    }
    if (f.call<track_kind_set_up>(o, address_of<track_platform_routine>(), uint32_t{Data::kGroupTrack}, type,
                                  Data::kTrackWorkSize) == 0)
        return;
    f.set(o, GameObject::removal_routine, address_of<track_platform_release>());
    f.set(o, GameObject::sound_column, kNoColumn);
}

namespace {
uint32_t group_type(const Frame& f, uint32_t o, uint16_t first) {
    return static_cast<uint32_t>(
        data_s32(f, Data::kGroupTypes, static_cast<uint32_t>(f.get(o, GameObject::kind_code) - first)));
}
}  // namespace

GAME_FUNC(0x8067C074, 0x70, track_bumper_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<track_kind_set_up>(o, address_of<track_bumper_routine>(), uint32_t{Data::kGroupBumper},
                                  group_type(f, o, Data::kFirstBumperKind), Data::kBumperWorkSize) == 0)
        return;
    f.call<track_bumper_set_contact>(o);
    f.set(o, GameObject::removal_routine, address_of<track_bumper_release>());
    f.set(o, GameObject::sound_column, kNoColumn);
}

GAME_FUNC(0x8067C0E4, 0x90, track_rotor_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t type = group_type(f, o, Data::kFirstRotorKind);
    if (f.call<track_kind_set_up>(o, address_of<track_rotor_routine>(), uint32_t{Data::kGroupRotor}, type,
                                  Data::kRotorWorkSize) == 0)
        return;
    f.call<track_rotor_set_contact>(o);
    f.set(work_of(f, o), Work::spin_step, data_f32(f, Data::kRotorSteps, type >> 1));
    f.set(o, GameObject::removal_routine, address_of<track_rotor_release>());
    f.set(o, GameObject::sound_column, kNoColumn);
}

GAME_FUNC(0x8067C174, 0x60, track_wheel_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<track_kind_set_up>(o, address_of<track_wheel_routine>(), uint32_t{Data::kGroupWheel},
                                  group_type(f, o, Data::kFirstWheelKind), Data::kWheelWorkSize) == 0)
        return;
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<wheel_draw>());
}

// The wheel's child platform: asked of the spawn service until one comes
// (none while the service is not offered), then carried at the record's
// place; once it is gone the wheel falls away.
GAME_FUNC(0x8067C1D4, 0x12C, track_wheel_child) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(o, GameObject::entry_variant) == 0) {
        ZadoveStackFrame locals(f.ctx, FlockExtraRequest::kSize);
        const uint32_t request = locals.addr(0);
        f.set(request, FlockExtraRequest::owner, o);
        f.set(request, FlockExtraRequest::kind, Data::kChildKind);
        f.set(request, FlockExtraRequest::values[0], 0.0f);
        f.set(request, FlockExtraRequest::values[1], 0.0f);
        f.set(request, FlockExtraRequest::values[2], overlay_f32(f, Data::kChildDepth));
        f.set(request, FlockExtraRequest::values[3], 0.0f);
        f.set(request, FlockExtraRequest::values[4], 0.0f);
        f.set(request, FlockExtraRequest::mode, 2);
        const uint32_t child = kinds::call_service(f, Data::kChildSlot, request);
        if (child == 0) return;
        f.set(o, GameObject::entry_variant, 1);
        f.set(w, Work::child, child);
        return;
    }
    if (f.get(o, GameObject::child_count) != 0) {
        const uint32_t child = f.get(w, Work::child);
        const auto record = static_cast<uint32_t>(f.get(GameObject::step_block.at(o), ObjStepBlock::step));
        const uint32_t place = data(Data::kChildPlaces) + 8 * record;
        f.set(child, GameObject::local_pos[0], f.rd<float>(place));
        f.set(child, GameObject::local_pos[1], f.rd<float>(place + 4));
        f.set(child, GameObject::run_level, uint8_t{0});
        return;
    }
    f.set(o, GameObject::mode, Data::kFallingMode);
    f.set(o, GameObject::state_routine, address_of<track_wheel_fall>());
    f.set(o, GameObject::velocity[1], -2.0f);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kFallGravity));
    f.set(o, GameObject::offscreen_routine, address_of<object_offscreen_release>());
    f.set(o, GameObject::target_velocity[1], 6.0f);
}
