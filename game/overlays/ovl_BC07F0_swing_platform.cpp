// The swinging platforms: a platform on an arm from a fixed pivot, moved
// each frame toward the point of a sine law, carrying whoever stands on it
// (0x410E; 0x410F and 0x4110 let the rider pump the swing). The long one
// keeps an arm (0x4500) and an anchor (0x4501) at its pivot; the swing
// carrier (0x4503) rises while its long platform swings high, with a weight
// (0x4502) that draws itself.
#define GAME_SECTION_ROM 0xBC07F0u
#define GAME_SECTION_RAM 0x80460590u
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/swing_platform.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::SwingCarrierWork;
using game::SwingFollowerWork;
using game::SwingWeightWork;
using game::SwingWork;
using Data = game::SwingPlatformOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint16_t kPlatformKind = 0x410E, kLongKind = 0x410F, kWideKind = 0x4110;
constexpr uint16_t kArmKind = 0x4500, kAnchorKind = 0x4501, kWeightKind = 0x4502, kCarrierKind = 0x4503;
constexpr uint16_t kCarriedPlatformClass = 0x0800;
constexpr uint8_t kMode = 1, kFree = 0, kCarrying = 1;
constexpr uint8_t kWaiting = 0, kAtTop = 1, kRising = 2, kSinking = 3;
constexpr float kPlatformArm = 130.0f, kLongArm = 140.0f, kWideArm = 310.0f;
constexpr float kSpeedLimit = 8.0f, kRiderLift = 2.0f, kRise = 125.0f;
constexpr int32_t kSwingSound = 72, kCarrierSound = 17, kBoardingSound = 126;
constexpr int16_t kNoColumn = 10;
constexpr uint32_t kColumns = 10;
constexpr uint8_t kPlayerStunned = 9;
// Where the arm and the anchor are made, relative to the platform.
constexpr float kFollowerY = -140.0f;
constexpr float kArmZ = std::bit_cast<float>(0x3B03126Fu), kAnchorZ = std::bit_cast<float>(0x3A83126Fu);
constexpr float kWeightZ = kAnchorZ;
// Pumping gains: up and down above the gain switch amplitude, then below it.
constexpr float kLongGains[4] = {std::bit_cast<float>(0x3C03126Fu), std::bit_cast<float>(0x3BE56042u),
                                 std::bit_cast<float>(0x3C1374BCu), std::bit_cast<float>(0x3B449BA6u)};
constexpr float kWideGains[4] = {std::bit_cast<float>(0x3BE56042u), std::bit_cast<float>(0x3BC49BA6u),
                                 std::bit_cast<float>(0x3C03126Fu), std::bit_cast<float>(0x3B03126Fu)};

float pos(const Frame& f, uint32_t o, uint32_t i) { return f.get(o, GameObject::local_pos[i]); }
float speed(const Frame& f, uint32_t o, uint32_t i) { return f.get(o, GameObject::velocity[i]); }

// What every init here begins with.
void kind_stores(const Frame& f, uint32_t o, uint32_t display) {
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + display);
    f.set(o, GameObject::kind_word, 0);
}

// An init that cannot go on takes its object away.
void give_up(const Frame& f, uint32_t o) {
    f.call<object_destroy>(o);
    f.ret(0);
}

// (object, arm): the pivot at the arm's length from where it stands, at the
// angles a (sine) and b (cosine), the phase whose sine is `start`.
void set_up_pivot(const Frame& f, float arm, float a, float b, float start, float amplitude) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, SwingWork::pivot_x, pos(f, o, 0) - arm * f.call_f<fsin>(a));
    f.set(w, SwingWork::pivot_y, pos(f, o, 1) - arm * f.call_f<fcos>(b));
    f.set(w, SwingWork::phase, f.call_f<Math_FAsinF>(start));
    f.set(w, SwingWork::amplitude, amplitude);
    f.set(w, SwingWork::stick, 0.0f);
}

// (object): the phase on by its step and kept inside its bounds; the speed
// that takes the platform to the law's point, within the limits.
template <auto Clamp>
void swing_step(const Frame& f, const Data::Law& law, float arm) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    float phase = f.get(w, SwingWork::phase) + overlay_f32(f, law.step);
    if (phase > overlay_f32(f, law.upper)) {
        phase -= overlay_f32(f, law.take_off);
    } else if (phase < overlay_f32(f, law.lower)) {
        phase += overlay_f32(f, law.add_on);
    }
    f.set(w, SwingWork::phase, phase);
    const float t = f.get(w, SwingWork::amplitude) * f.call_f<fsin>(phase);
    const float x = f.get(w, SwingWork::pivot_x) + arm * f.call_f<fsin>(t);
    const float y = f.get(w, SwingWork::pivot_y) + arm * f.call_f<fcos>(t);
    f.set(o, GameObject::velocity[0], x - pos(f, o, 0));
    f.set(o, GameObject::velocity[1], y - pos(f, o, 1));
    f.call<Clamp>(GameObject::velocity.at(o));
}

// (object): its angle in degrees, from the pivot to where it is.
void swing_angle(const Frame& f, uint32_t divisor) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float a =
        f.call_f<fatan2>(pos(f, o, 0) - f.get(w, SwingWork::pivot_x), pos(f, o, 1) - f.get(w, SwingWork::pivot_y));
    f.set(o, GameObject::local_rot[2], a * 180.0f / overlay_f32(f, divisor));
}

// (two floats): each kept within [-8, 8].
void clamp_pair(const Frame& f) {
    const uint32_t v = f.arg_u32(0);
    for (uint32_t i = 0; i < 2; i++) {
        const float x = f.rd<float>(v + 4 * i);
        if (x > kSpeedLimit)
            f.wr<float>(v + 4 * i, kSpeedLimit);
        else if (x < -kSpeedLimit)
            f.wr<float>(v + 4 * i, -kSpeedLimit);
    }
}

float stick_value(const Frame& f) { return static_cast<float>(static_cast<int32_t>(f.call<swing_platform_stick_x>())); }

// The player's speed made relative to the platform (sign -1) or given its
// speed back (sign +1), within the limits.
template <auto Clamp>
void carry_speed(const Frame& f, uint32_t player, uint32_t o, float sign) {
    for (uint32_t i = 0; i < 2; i++)
        f.set(player, GameObject::velocity[i], speed(f, player, i) + sign * speed(f, o, i));
    f.call<Clamp>(GameObject::velocity.at(player));
}

// (object): below the threshold a free platform stops dead and a carrying
// one keeps its amplitude; above it the amplitude decays.
void decay(const Frame& f, const Data::Pumping& k) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float amplitude = f.get(w, SwingWork::amplitude);
    if (amplitude < overlay_f32(f, k.threshold)) {
        if (f.get(o, GameObject::sub_state) == kFree) f.set(w, SwingWork::amplitude, 0.0f);
    } else {
        f.set(w, SwingWork::amplitude, amplitude * overlay_f32(f, k.factor));
    }
}

// (object, up gain, down gain): the stick pushed the way the swing goes
// raises or lowers the amplitude by the drive, within [0, ceiling].
template <class Drive>
void pump(const Frame& f, const Data::Pumping& k, Drive&& drive) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float up = f.arg_word_f(1), down = f.arg_word_f(2);
    const float g = stick_value(f), phase = f.get(w, SwingWork::phase), previous = f.get(w, SwingWork::stick);
    const float h = overlay_f32(f, k.window_lower) <= phase && phase <= overlay_f32(f, k.window_upper) ? 1.0f : -1.0f;
    float amplitude = f.get(w, SwingWork::amplitude);
    if (h * g > 0.0f) {
        const float d = drive(h, g, previous);
        if (d > 0.0f)
            amplitude += std::fabs(d * f.call_f<fcos>(phase)) * up;
        else if (d < 0.0f)
            amplitude -= std::fabs(d * f.call_f<fcos>(phase)) * down;
    }
    const float ceiling = overlay_f32(f, k.ceiling);
    if (amplitude < 0.0f)
        amplitude = 0.0f;
    else if (amplitude > ceiling)
        amplitude = ceiling;
    f.set(w, SwingWork::amplitude, amplitude);
    f.set(w, SwingWork::stick, g);
}

// (object): decay, then the gains by the amplitude and the pump.
template <auto Decay, auto Pump>
void pumping_step(const Frame& f, const Data::Pumping& k, const float (&gains)[4]) {
    const uint32_t o = f.arg_u32(0);
    f.call<Decay>(o);
    const bool high = f.get(work_of(f, o), SwingWork::amplitude) > overlay_f32(f, k.gain_switch);
    f.call<Pump>(o, gains[high ? 0 : 2], gains[high ? 1 : 3]);
}

// A child of the kind with a free instance number, made at (x, y, z) and
// attached; 0 when there is no number or no object.
uint32_t make_child(const Frame& f, uint32_t parent, uint16_t kind, uint16_t id_class, float x, float y, float z) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == game::ObjId::kNoInstance) return 0;
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | id_class | instance;
    const uint32_t child = U32(f.call<object_create>(id, x, y, z));
    if (child == 0) return 0;
    f.call<object_child_attach>(parent, child);
    return child;
}

// (object, row): starts the row's sound with the argument record or keeps
// the playing one up to date.
void keep_sound(const Frame& f, uint32_t o, int32_t row, uint32_t args) {
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == kNoColumn) {
        f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<sound_request_table_start_free>(row, args)));
    } else {
        f.call<sound_request_table_update>(row, static_cast<int32_t>(column), args);
    }
}

// Stops every busy column of the row; the next start finds a free one.
void stop_row(const Frame& f, uint32_t o, int32_t row) {
    for (uint32_t c = 0; c < kColumns; c++)
        if (static_cast<int32_t>(f.call<sound_request_table_busy>(row, c)) == 1)
            f.call<sound_request_table_stop>(row, c);
    f.set(o, GameObject::sound_column, kNoColumn);
}

// (this, player, offset, half-size): the player pushed out of the x sides
// while running into them, and marked as touching them.
uint32_t push_out_sides(const Frame& f, uint32_t side1_limit, uint32_t side2_limit) {
    return game::kinds::push_out_sides(f, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), overlay_f32(f, side1_limit),
                                       overlay_f32(f, side2_limit), true);
}

void set_contact_routine(const Frame& f, uint32_t o, uint32_t routine) {
    f.set(f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header), game::ProbeHeader::contact_routine,
          routine);
}

// The follower's work: the platform's pivot copied from its parent. r2 = 0
// without a parent or a parent's work, the record kept.
void set_up_follower(const Frame& f, uint32_t size) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, size));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0 || work_of(f, parent) == 0) return f.ret(0);
    const uint32_t pw = work_of(f, parent);
    f.set(w, SwingFollowerWork::point_x, f.get(pw, SwingWork::pivot_x));
    f.set(w, SwingFollowerWork::point_y, f.get(pw, SwingWork::pivot_y));
    f.ret(1);
}

// (object): held at the pivot, relative to its parent; without a parent
// there is nothing to hold it to.
bool follow(const Frame& f, uint32_t o) {
    const uint32_t parent = f.get(o, GameObject::parent);
    if (parent == 0) return false;
    const uint32_t w = work_of(f, o);
    f.set(o, GameObject::local_pos[0], f.get(w, SwingFollowerWork::point_x) - pos(f, parent, 0));
    f.set(o, GameObject::local_pos[1], f.get(w, SwingFollowerWork::point_y) - pos(f, parent, 1));
    return true;
}

// The carrier's long platform, 0 while it has none.
uint32_t carried_platform(const Frame& f, uint32_t o) { return f.get(work_of(f, o), SwingCarrierWork::platform); }
bool carries_player(const Frame& f, uint32_t platform) { return f.get(platform, GameObject::sub_state) == kCarrying; }
float platform_phase(const Frame& f, uint32_t platform) { return f.get(work_of(f, platform), SwingWork::phase); }
void carrier_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<swing_platform_carrier_set_state>(o, kMode, sub, f.get(o, GameObject::pose));
}
bool strictly_between(float x, float low, float high) { return low < x && x < high; }

// The weight's 24 x 24 texel picture into tile 0.
void load_picture(game::gfx::DisplayList& l, uint32_t picture) {
    l.put(0xFD500000u, picture);
    l.put(0xF5500000u, 0x07000000u);
    l.load_sync();
    l.put(0xF3000000u, 0x0711F2ABu);
    l.pipe_sync();
    l.put(0xF5480600u, 0u);
    l.put(0xF2000000u, 0x0005C05Cu);
}
void quad(game::gfx::DisplayList& l, uint32_t k) {
    const uint32_t v = 4 * k;
    l.put(game::gfx::gbi::kTri2 | game::gfx::gbi::tri_indices(v, v + 1, v + 2),
          game::gfx::gbi::tri_indices(v + 1, v + 3, v + 2));
}

}  // namespace

// swing_platform_entry: entry (offset 0): the init of the kind; 0 for a kind not served here.
GAME_FUNC(0x80460590, 0xA4, swing_platform_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case kPlatformKind:
            return f.ret(game::address_of<swing_platform_init>());
        case kLongKind:
            return f.ret(game::address_of<swing_platform_long_init>());
        case kWideKind:
            return f.ret(game::address_of<swing_platform_wide_init>());
        case kArmKind:
            return f.ret(game::address_of<swing_platform_arm_init>());
        case kAnchorKind:
            return f.ret(game::address_of<swing_platform_anchor_init>());
        case kWeightKind:
            return f.ret(game::address_of<swing_platform_weight_init>());
        case kCarrierKind:
            return f.ret(game::address_of<swing_platform_carrier_init>());
        default:
            return f.ret(0);
    }
}

// swing_platform_carrier_play_sound: (carrier, row): its sound panned by its screen x.
GAME_FUNC(0x80460634, 0xA8, swing_platform_carrier_play_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    keep_sound(f, o, f.arg_s32(1), U32(f.call<sound_args_pan_x>(f.get(o, GameObject::screen_x))));
}

// swing_platform_carrier_stop_sound: (carrier, row): the row's sound stopped.
GAME_FUNC(0x804606DC, 0x54, swing_platform_carrier_stop_sound) {
    Frame f(rdram, ctx);
    stop_row(f, f.arg_u32(0), f.arg_s32(1));
}

// Carrier removal: its sound first.
GAME_FUNC(0x80460730, 0x2C, swing_platform_carrier_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swing_platform_carrier_stop_sound>(o, kCarrierSound);
    f.call<object_release_hook_default>(o);
}

// 0x410E: descriptor, state entry, step block.
GAME_FUNC(0x8046075C, 0x5C, swing_platform_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kPlatform.motions);
}
GAME_FUNC(0x804607B8, 0x78, swing_platform_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Data::kPlatform.entries);
}
GAME_FUNC(0x80460830, 0x5C, swing_platform_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// swing_platform_move_riders: riders move with it.
GAME_FUNC(0x8046088C, 0x20, swing_platform_move_riders) {
    Frame f(rdram, ctx);
    f.call<carrier_riders_place_note_angle>(f.arg_u32(0), kRiderLift);
}

// swing_platform_stick_x: r2 = the controlling pad's stick x, signed.
GAME_FUNC(0x804608AC, 0x10, swing_platform_stick_x) {
    Frame f(rdram, ctx);
    const uint32_t pad = f.get(game::GameGlobals::kAddress, game::GameGlobals::pad_state);
    f.ret(static_cast<int32_t>(f.get(pad, game::PadState::stick_x)));
}

// swing_platform_note_stick: the stick into the work record.
GAME_FUNC(0x804608BC, 0x4C, swing_platform_note_stick) {
    Frame f(rdram, ctx);
    f.set(work_of(f, f.arg_u32(0)), SwingWork::stick, stick_value(f));
}
GAME_FUNC_SAME(0x80460908, 0x4C, swing_platform_note_stick_carrying, swing_platform_note_stick);

GAME_FUNC(0x80460954, 0x60, swing_platform_clamp_speed) { clamp_pair(Frame(rdram, ctx)); }

GAME_FUNC(0x804609B4, 0x118, swing_platform_swing_step) {
    swing_step<swing_platform_clamp_speed>(Frame(rdram, ctx), Data::kPlatformLaw, kPlatformArm);
}

GAME_FUNC(0x80460ACC, 0x6C, swing_platform_swing_angle) { swing_angle(Frame(rdram, ctx), Data::kPlatformLaw.divisor); }

// 0x410E free: swings; the player landing on it has his speed made
// relative to it.
GAME_FUNC(0x80460B38, 0xA4, swing_platform_state_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    f.call<swing_platform_move_riders>(o);
    f.call<swing_platform_note_stick>(o);
    f.call<swing_platform_swing_step>(o);
    f.call<swing_platform_swing_angle>(o);
    f.call<swing_platform_run_step>(o);
    if (f.get(player, GameObject::parent) != o) return;
    carry_speed<swing_platform_clamp_speed>(f, player, o, -1.0f);
    f.call<swing_platform_set_state>(o, kMode, kCarrying, 0);
}

// 0x410E carrying: the player leaving it takes its speed along.
GAME_FUNC(0x80460BDC, 0xA4, swing_platform_state_carrying) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    f.call<swing_platform_move_riders>(o);
    f.call<swing_platform_note_stick_carrying>(o);
    f.call<swing_platform_swing_step>(o);
    f.call<swing_platform_swing_angle>(o);
    f.call<swing_platform_run_step>(o);
    if (f.get(player, GameObject::parent) == o) return;
    carry_speed<swing_platform_clamp_speed>(f, player, o, 1.0f);
    f.call<swing_platform_set_state>(o, kMode, kFree, 0);
}

// swing_platform_work_alloc: 0x410E work, in the inline area.
GAME_FUNC(0x80460C80, 0x20, swing_platform_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, SwingWork::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w);
}

GAME_FUNC(0x80460CA0, 0x9C, swing_platform_setup_pivot) {
    Frame f(rdram, ctx);
    set_up_pivot(f, kPlatformArm, overlay_f32(f, Data::kPlatformPivotSin), overlay_f32(f, Data::kPlatformPivotCos),
                 overlay_f32(f, Data::kPlatformStart), overlay_f32(f, Data::kPlatformAmplitude));
}

// swing_platform_init: init of 0x410E.
GAME_FUNC(0x80460D3C, 0x7C, swing_platform_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kind_stores(f, o, Data::kPlatform.display);
    f.call<swing_platform_set_state>(o, kMode, kFree, 0);
    // The inline area always has room for the 20 bytes.
    f.call<swing_platform_work_alloc>(o);
    f.call<swing_platform_setup_pivot>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
}

GAME_FUNC(0x80460DB8, 0x64, swing_platform_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<swing_platform_set_motion, swing_platform_start_entry>(
        f, overlay_base() + Data::kPlatform.routines, 8);
}

// 0x410F: descriptor, state entry, step block.
GAME_FUNC(0x80460E1C, 0x5C, swing_platform_long_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kLongPlatform.motions);
}
GAME_FUNC(0x80460E78, 0x78, swing_platform_long_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Data::kLongPlatform.entries);
}
GAME_FUNC_SAME(0x80460EF0, 0x5C, swing_platform_long_run_step, swing_platform_run_step);

// swing_platform_long_stop_sound: the swinging sound stopped.
GAME_FUNC(0x80460F4C, 0x48, swing_platform_long_stop_sound) {
    Frame f(rdram, ctx);
    stop_row(f, f.arg_u32(0), kSwingSound);
}

// The swinging sound: louder the further it swings out (full at 90 degrees),
// panned by its place on the screen.
GAME_FUNC(0x80460F94, 0x120, swing_platform_long_swing_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float out = std::fabs(f.get(o, GameObject::local_rot[2])) * 126.0f / 90.0f;
    const int32_t volume = out > 126.0f ? 126 : static_cast<int32_t>(out);
    keep_sound(
        f, o, kSwingSound,
        U32(f.call<sound_args_pan_param>(volume, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

GAME_FUNC_SAME(0x804610B4, 0x20, swing_platform_long_move_riders, swing_platform_move_riders);

// swing_platform_long_drive: drive of 0x410F (h, g, stick change c): how hard the stick is worked,
// with the stick's own push.
GAME_FUNC(0x804610D4, 0xB8, swing_platform_long_drive) {
    Frame f(rdram, ctx);
    const float h = f.arg_f(0), g = f.arg_f(1), c = f.arg_word_f(2);
    const float x = c * h, ax = std::fabs(x);
    float drive = 0.0f;
    if (ax > 10.0f)
        drive = overlay_f32(f, Data::kLongDriveAbove);
    else if (ax > overlay_f32(f, Data::kLongDeadZone))
        drive = (ax + 8.0f) * overlay_f32(f, Data::kLongSlope);
    const float d = overlay_f32(f, Data::kLongStickFactor) * h * g + drive;
    f.ret_f(x < 0.0f ? -d : d);
}

GAME_FUNC(0x8046118C, 0x50, swing_platform_long_decay) { decay(Frame(rdram, ctx), Data::kLongPumping); }

GAME_FUNC(0x804611DC, 0x190, swing_platform_long_pump) {
    Frame f(rdram, ctx);
    pump(f, Data::kLongPumping,
         [&](float h, float g, float previous) { return f.call_f<swing_platform_long_drive>(h, g, g - previous); });
}

// Free: decay and the stick noted.
GAME_FUNC(0x8046136C, 0x4C, swing_platform_long_free_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swing_platform_long_decay>(o);
    f.set(work_of(f, o), SwingWork::stick, stick_value(f));
}

GAME_FUNC(0x804613B8, 0x78, swing_platform_long_pumping_step) {
    pumping_step<swing_platform_long_decay, swing_platform_long_pump>(Frame(rdram, ctx), Data::kLongPumping,
                                                                      kLongGains);
}

GAME_FUNC_SAME(0x80461430, 0x60, swing_platform_long_clamp_speed, swing_platform_clamp_speed);

GAME_FUNC(0x80461490, 0x118, swing_platform_long_swing_step) {
    swing_step<swing_platform_long_clamp_speed>(Frame(rdram, ctx), Data::kLongLaw, kLongArm);
}

GAME_FUNC(0x804615A8, 0x6C, swing_platform_long_swing_angle) { swing_angle(Frame(rdram, ctx), Data::kLongLaw.divisor); }

// 0x410F free: the player boarding it hears it and rides.
GAME_FUNC(0x80461614, 0xB8, swing_platform_long_state_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    f.call<swing_platform_long_move_riders>(o);
    f.call<swing_platform_long_free_step>(o);
    f.call<swing_platform_long_swing_step>(o);
    f.call<swing_platform_long_swing_angle>(o);
    f.call<swing_platform_long_run_step>(o);
    if (f.get(player, GameObject::parent) == o) {
        const uint32_t args = U32(f.call<sound_args_pan_class>(
            U32(f.call<slot_sound_parameter>()), f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
        f.call<sound_request_effect>(kBoardingSound, args);
        f.set(work_of(f, player), game::ObjWork::rides_parent, uint8_t{1});
        f.call<swing_platform_long_set_state>(o, kMode, kCarrying, 0);
    }
    f.call<swing_platform_long_swing_sound>(o);
}

// 0x410F carrying: pumped; the player leaving it takes its speed along.
GAME_FUNC(0x804616CC, 0xAC, swing_platform_long_state_carrying) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    f.call<swing_platform_long_move_riders>(o);
    f.call<swing_platform_long_pumping_step>(o);
    f.call<swing_platform_long_swing_step>(o);
    f.call<swing_platform_long_swing_angle>(o);
    f.call<swing_platform_long_run_step>(o);
    if (f.get(player, GameObject::parent) != o) {
        carry_speed<swing_platform_long_clamp_speed>(f, player, o, 1.0f);
        f.call<swing_platform_long_set_state>(o, kMode, kFree, 0);
    }
    f.call<swing_platform_long_swing_sound>(o);
}

// swing_platform_long_make_arm: the arm and the anchor, initialised at once: r2 = 1 when made.
GAME_FUNC(0x80461778, 0xA8, swing_platform_long_make_arm) {
    Frame f(rdram, ctx);
    const uint32_t child = make_child(f, f.arg_u32(0), kArmKind, 0, 0.0f, kFollowerY, kArmZ);
    if (child == 0) return f.ret(0);
    f.call<swing_platform_arm_init>(child);
    f.ret(1);
}
GAME_FUNC(0x80461820, 0xA8, swing_platform_long_make_anchor) {
    Frame f(rdram, ctx);
    const uint32_t child = make_child(f, f.arg_u32(0), kAnchorKind, 0, 0.0f, kFollowerY, kAnchorZ);
    if (child == 0) return f.ret(0);
    f.call<swing_platform_anchor_init>(child);
    f.ret(1);
}

// swing_platform_long_make_followers: r2 = 1 when both are there.
GAME_FUNC(0x804618C8, 0x4C, swing_platform_long_make_followers) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<swing_platform_long_make_arm>(o) == 0) return f.ret(0);
    f.ret(f.call<swing_platform_long_make_anchor>(o) == 0 ? 0 : 1);
}

GAME_FUNC(0x80461914, 0x20, swing_platform_long_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(U32(f.call<heap_alloc>(SwingWork::kSize)));
}

GAME_FUNC(0x80461934, 0x90, swing_platform_long_setup_pivot) {
    Frame f(rdram, ctx);
    set_up_pivot(f, kLongArm, 0.0f, 0.0f, 0.0f, overlay_f32(f, Data::kLongAmplitude));
}

// 0x410F removal: its sound first.
GAME_FUNC(0x804619C4, 0x28, swing_platform_long_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swing_platform_long_stop_sound>(o);
    f.call<object_release_hook_default>(o);
}

// Init of 0x410F: r2 = 1 with its work, arm and anchor. A platform that
// cannot have them is taken away, whether it is a child or not: its frame
// routines would write through a work record of 0.
GAME_FUNC(0x804619EC, 0xE0, swing_platform_long_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kind_stores(f, o, Data::kLongPlatform.display);
    f.call<swing_platform_long_set_state>(o, kMode, kFree, 0);
    const uint32_t w = U32(f.call<swing_platform_long_work_alloc>(o));
    f.set(o, GameObject::work, w);
    if (w == 0) return give_up(f, o);
    f.call<swing_platform_long_setup_pivot>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    if (f.call<swing_platform_long_make_followers>(o) == 0) return give_up(f, o);
    f.set(game::ObjectRun::change_flag, 1);
    f.set(o, GameObject::sound_column, kNoColumn);
    f.set(o, GameObject::removal_routine, game::address_of<swing_platform_long_remove>());
    f.ret(1);
}

GAME_FUNC(0x80461ACC, 0x64, swing_platform_long_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<swing_platform_long_set_motion, swing_platform_long_start_entry>(
        f, overlay_base() + Data::kLongPlatform.routines, 8);
}

// 0x4110: descriptor, state entry, step block.
GAME_FUNC(0x80461B30, 0x5C, swing_platform_wide_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kWidePlatform.motions);
}
GAME_FUNC(0x80461B8C, 0x78, swing_platform_wide_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Data::kWidePlatform.entries);
}
GAME_FUNC_SAME(0x80461C04, 0x5C, swing_platform_wide_run_step, swing_platform_run_step);

GAME_FUNC_SAME(0x80461C60, 0x20, swing_platform_wide_move_riders, swing_platform_move_riders);

// swing_platform_wide_drive: drive of 0x4110 (x): 1 beyond 10, rising from the dead zone to it.
GAME_FUNC(0x80461C80, 0x90, swing_platform_wide_drive) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), ax = std::fabs(x);
    float d = 0.0f;
    if (ax > 10.0f)
        d = 1.0f;
    else if (ax > overlay_f32(f, Data::kWideDeadZone))
        d = (ax + 8.0f) / 18.0f;
    f.ret_f(x < 0.0f ? -d : d);
}

GAME_FUNC(0x80461D10, 0x50, swing_platform_wide_decay) { decay(Frame(rdram, ctx), Data::kWidePumping); }

GAME_FUNC(0x80461D60, 0x190, swing_platform_wide_pump) {
    Frame f(rdram, ctx);
    pump(f, Data::kWidePumping,
         [&](float h, float g, float previous) { return f.call_f<swing_platform_wide_drive>((g - previous) * h); });
}

GAME_FUNC(0x80461EF0, 0x4C, swing_platform_wide_free_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swing_platform_wide_decay>(o);
    f.set(work_of(f, o), SwingWork::stick, stick_value(f));
}

GAME_FUNC(0x80461F3C, 0x78, swing_platform_wide_pumping_step) {
    pumping_step<swing_platform_wide_decay, swing_platform_wide_pump>(Frame(rdram, ctx), Data::kWidePumping,
                                                                      kWideGains);
}

GAME_FUNC_SAME(0x80461FB4, 0x60, swing_platform_wide_clamp_speed, swing_platform_clamp_speed);

GAME_FUNC(0x80462014, 0x118, swing_platform_wide_swing_step) {
    swing_step<swing_platform_wide_clamp_speed>(Frame(rdram, ctx), Data::kWideLaw, kWideArm);
}

GAME_FUNC(0x8046212C, 0x6C, swing_platform_wide_swing_angle) { swing_angle(Frame(rdram, ctx), Data::kWideLaw.divisor); }

// 0x4110 free: the player boarding it rides.
GAME_FUNC(0x80462198, 0x88, swing_platform_wide_state_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    f.call<swing_platform_wide_move_riders>(o);
    f.call<swing_platform_wide_free_step>(o);
    f.call<swing_platform_wide_swing_step>(o);
    f.call<swing_platform_wide_swing_angle>(o);
    f.call<swing_platform_wide_run_step>(o);
    if (f.get(player, GameObject::parent) != o) return;
    f.set(work_of(f, player), game::ObjWork::rides_parent, uint8_t{1});
    f.call<swing_platform_wide_set_state>(o, kMode, kCarrying, 0);
}

// 0x4110 carrying: pumped; the player leaving it takes its speed along.
GAME_FUNC(0x80462220, 0xA4, swing_platform_wide_state_carrying) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = game::player(f);
    if (player == 0) return;
    f.call<swing_platform_wide_move_riders>(o);
    f.call<swing_platform_wide_pumping_step>(o);
    f.call<swing_platform_wide_swing_step>(o);
    f.call<swing_platform_wide_swing_angle>(o);
    f.call<swing_platform_wide_run_step>(o);
    if (f.get(player, GameObject::parent) == o) return;
    carry_speed<swing_platform_wide_clamp_speed>(f, player, o, 1.0f);
    f.call<swing_platform_wide_set_state>(o, kMode, kFree, 0);
}

GAME_FUNC_SAME(0x804622C4, 0x20, swing_platform_wide_work_alloc, swing_platform_long_work_alloc);

// swing_platform_wide_setup_pivot: the wide platform hangs still until it is pumped.
GAME_FUNC(0x804622E4, 0x90, swing_platform_wide_setup_pivot) {
    Frame f(rdram, ctx);
    set_up_pivot(f, kWideArm, 0.0f, 0.0f, 0.0f, 0.0f);
}

// swing_platform_wide_init: init of 0x4110; without its work it is taken away.
GAME_FUNC(0x80462374, 0x7C, swing_platform_wide_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kind_stores(f, o, Data::kWidePlatform.display);
    f.call<swing_platform_wide_set_state>(o, kMode, kFree, 0);
    const uint32_t w = U32(f.call<swing_platform_wide_work_alloc>(o));
    f.set(o, GameObject::work, w);
    if (w == 0) return give_up(f, o);
    f.call<swing_platform_wide_setup_pivot>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
    f.ret(1);
}

GAME_FUNC(0x804623F0, 0x64, swing_platform_wide_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<swing_platform_wide_set_motion, swing_platform_wide_start_entry>(
        f, overlay_base() + Data::kWidePlatform.routines, 8);
}

// swing_platform_arm_set_motion: the arm (0x4500).
GAME_FUNC(0x80462454, 0x5C, swing_platform_arm_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kArm.motions);
}
GAME_FUNC(0x804624B0, 0x70, swing_platform_arm_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Data::kArm.entries);
}
// Per frame: at the pivot, turned as its platform.
GAME_FUNC(0x80462520, 0x34, swing_platform_arm_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (follow(f, o)) f.set(o, GameObject::local_rot[2], f.get(f.get(o, GameObject::parent), GameObject::local_rot[2]));
}
GAME_FUNC(0x80462554, 0x80, swing_platform_arm_work_alloc) {
    set_up_follower(Frame(rdram, ctx), SwingFollowerWork::kArmSize);
}
GAME_FUNC(0x804625D4, 0x18, swing_platform_arm_set_pivot) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::pivot[1], -74.0f / f.get(o, GameObject::base_scale[1]));
}
// Init: r2 = 1 once it holds its platform's pivot.
GAME_FUNC(0x804625EC, 0x94, swing_platform_arm_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kind_stores(f, o, Data::kArm.display);
    f.call<swing_platform_arm_set_state>(o, kMode, 0, 0);
    if (f.call<swing_platform_arm_work_alloc>(o) == 0) return f.ret(0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
    f.call<swing_platform_arm_start_entry>(o);
    f.call<swing_platform_arm_set_pivot>(o);
    f.ret(1);
}
GAME_FUNC(0x80462680, 0x58, swing_platform_arm_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<swing_platform_arm_set_motion>(f, overlay_base() + Data::kArm.routines, 4);
}

// swing_platform_anchor_set_motion: the anchor (0x4501).
GAME_FUNC(0x804626D8, 0x5C, swing_platform_anchor_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kAnchor.motions);
}
GAME_FUNC(0x80462734, 0x70, swing_platform_anchor_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Data::kAnchor.entries);
}
GAME_FUNC(0x804627A4, 0x2C, swing_platform_anchor_frame) {
    Frame f(rdram, ctx);
    follow(f, f.arg_u32(0));
}
GAME_FUNC(0x804627D0, 0x80, swing_platform_anchor_work_alloc) {
    set_up_follower(Frame(rdram, ctx), SwingFollowerWork::kAnchorSize);
}
GAME_FUNC(0x80462850, 0x84, swing_platform_anchor_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kind_stores(f, o, Data::kAnchor.display);
    f.call<swing_platform_anchor_set_state>(o, kMode, 0, 0);
    if (f.call<swing_platform_anchor_work_alloc>(o) == 0) return f.ret(0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
    f.call<swing_platform_anchor_start_entry>(o);
    f.ret(1);
}
GAME_FUNC(0x804628D4, 0x58, swing_platform_anchor_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<swing_platform_anchor_set_motion>(
        f, overlay_base() + Data::kAnchor.routines, 4);
}

// swing_platform_carrier_set_motion: the swing carrier (0x4503).
GAME_FUNC(0x8046292C, 0x5C, swing_platform_carrier_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kCarrier.motions);
}
GAME_FUNC(0x80462988, 0x70, swing_platform_carrier_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Data::kCarrier.entries);
}

// Waiting: rises once its platform carries the player.
GAME_FUNC(0x804629F8, 0x60, swing_platform_carrier_state_waiting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), platform = carried_platform(f, o);
    if (platform == 0) return;
    f.call<carrier_riders_place_on_surface>(o, kRiderLift);
    if (carries_player(f, platform)) carrier_state(f, o, kRising);
}

// At the top: held there, then sinking.
GAME_FUNC(0x80462A58, 0x64, swing_platform_carrier_state_at_top) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), platform = carried_platform(f, o);
    if (platform == 0) return;
    f.call<carrier_riders_place_on_surface>(o, kRiderLift);
    f.set(o, GameObject::local_pos[1], f.get(work_of(f, o), SwingCarrierWork::start_y) - kRise);
    carrier_state(f, o, kSinking);
}

// swing_platform_carrier_state_rising: rising while the ridden platform swings through its window, sounding
// while it swings wide.
GAME_FUNC(0x80462ABC, 0x198, swing_platform_carrier_state_rising) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), platform = carried_platform(f, o);
    if (platform == 0) return;
    f.call<carrier_riders_place_on_surface>(o, kRiderLift);
    const float amplitude = f.get(work_of(f, platform), SwingWork::amplitude);
    if (amplitude > overlay_f32(f, Data::kCarrierSoundAmplitude))
        f.call<swing_platform_carrier_play_sound>(o, kCarrierSound);
    else
        f.call<swing_platform_carrier_stop_sound>(o, kCarrierSound);
    if (carries_player(f, platform)) {
        if (f.get(work_of(f, o), SwingCarrierWork::start_y) - pos(f, o, 1) > kRise) {
            f.call<swing_platform_carrier_stop_sound>(o, kCarrierSound);
            return carrier_state(f, o, kAtTop);
        }
        if (strictly_between(platform_phase(f, platform), overlay_f32(f, Data::kRisePhaseLow),
                             overlay_f32(f, Data::kRisePhaseHigh))) {
            f.set(o, GameObject::velocity[1], amplitude * overlay_f32(f, Data::kRiseSpeed));
            return;
        }
    }
    f.call<swing_platform_carrier_stop_sound>(o, kCarrierSound);
    carrier_state(f, o, kSinking);
}

// swing_platform_carrier_state_sinking: sinking back to where it started, unless the rider swings it up again.
GAME_FUNC(0x80462C54, 0x118, swing_platform_carrier_state_sinking) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), platform = carried_platform(f, o);
    if (platform == 0) return;
    f.call<carrier_riders_place_on_surface>(o, kRiderLift);
    if (pos(f, o, 1) >= f.get(work_of(f, o), SwingCarrierWork::start_y)) return carrier_state(f, o, kWaiting);
    if (carries_player(f, platform) &&
        strictly_between(platform_phase(f, platform), overlay_f32(f, Data::kReboardPhaseLow),
                         overlay_f32(f, Data::kReboardPhaseHigh)))
        return carrier_state(f, o, kRising);
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(speed(f, o, 1), f.get(o, GameObject::velocity_step[1]),
                                     f.get(o, GameObject::target_velocity[1])));
}

// Carrier contact: the x sides push the player out; landing on its top
// side lifts him onto it, unless he is hit from below.
GAME_FUNC(0x80462D6C, 0x1C8, swing_platform_carrier_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    if (f.get(player, GameObject::kind_code) != game::ObjId::kPlayerKind) return;
    if (push_out_sides(f, Data::kCarrierSide1, Data::kCarrierSide2) != game::kinds::kTopSide) return;
    if (f.get(player, GameObject::mode) == kPlayerStunned) return;
    if ((f.get(f.get(player, GameObject::probe_set), game::ObjProbeSet::contact) & game::ObjProbeSet::kFloorContact) !=
        0) {
        f.call<shared_state_request_contact>(player, o, offset, 0u);
        return;
    }
    if (speed(f, player, 1) < overlay_f32(f, Data::kCarrierTopSpeed)) {
        f.set(player, GameObject::local_pos[1],
              pos(f, player, 1) + (f.rd<float>(offset + 4) + f.rd<float>(half + 4) + 1.0f));
        f.set(player, GameObject::velocity[1], speed(f, player, 1) * overlay_f32(f, Data::kCarrierTopFactor));
    }
    const uint32_t pw = work_of(f, player);
    f.set(pw, game::ObjWork::contact_pending, f.get(pw, game::ObjWork::contact_pending) | game::kinds::kTopContactMark);
}

// swing_platform_carrier_make_weight: the weight, registered in its lists; it starts itself.
GAME_FUNC(0x80462F34, 0xB0, swing_platform_carrier_make_weight) {
    Frame f(rdram, ctx);
    const uint32_t child = make_child(f, f.arg_u32(0), kWeightKind, 0, 0.0f, 0.0f, kWeightZ);
    if (child == 0) return f.ret(0);
    f.call<object_category_lists_register>(child);
    f.ret(1);
}

// swing_platform_carrier_make_platform: the long platform, initialised at once and kept in the work record. One
// whose init failed has taken itself away and is not kept.
GAME_FUNC(0x80462FE4, 0xF4, swing_platform_carrier_make_platform) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t child = make_child(f, o, kLongKind, kCarriedPlatformClass, 0.0f, 0.0f, 0.0f);
    if (child == 0) return f.ret(0);
    if (f.call<swing_platform_long_init>(child) == 0) return f.ret(0);
    f.call<object_category_lists_register>(child);
    f.set(work_of(f, o), SwingCarrierWork::platform, child);
    f.ret(1);
}

GAME_FUNC(0x804630D8, 0x4C, swing_platform_carrier_make_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<swing_platform_carrier_make_weight>(o) == 0) return f.ret(0);
    f.ret(f.call<swing_platform_carrier_make_platform>(o) == 0 ? 0 : 1);
}

GAME_FUNC(0x80463124, 0x5C, swing_platform_carrier_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, SwingCarrierWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.set(w, SwingCarrierWork::start_x, pos(f, o, 0));
    f.set(w, SwingCarrierWork::start_y, pos(f, o, 1));
    f.set(w, SwingCarrierWork::unused, 0.0f);
    f.set(w, SwingCarrierWork::platform, 0u);
    f.ret(1);
}

GAME_FUNC(0x80463180, 0x18, swing_platform_carrier_set_contact) {
    Frame f(rdram, ctx);
    set_contact_routine(f, f.arg_u32(0), game::address_of<swing_platform_carrier_contact>());
}

// swing_platform_carrier_init: init of the carrier: taken away without its work, weight or platform.
GAME_FUNC(0x80463198, 0xC8, swing_platform_carrier_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kind_stores(f, o, Data::kCarrier.display);
    f.call<swing_platform_carrier_set_state>(o, kMode, kWaiting, 0);
    if (f.call<swing_platform_carrier_work_alloc>(o) == 0) return give_up(f, o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.call<swing_platform_carrier_start_entry>(o);
    f.call<swing_platform_carrier_set_contact>(o);
    if (f.call<swing_platform_carrier_make_children>(o) == 0) return give_up(f, o);
    f.set(o, GameObject::removal_routine, game::address_of<swing_platform_carrier_remove>());
    f.set(o, GameObject::sound_column, kNoColumn);
    f.ret(1);
}

GAME_FUNC(0x80463260, 0x58, swing_platform_carrier_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<swing_platform_carrier_set_motion>(
        f, overlay_base() + Data::kCarrier.routines, 16);
}

// swing_platform_weight_set_motion: the carrier weight (0x4502).
GAME_FUNC(0x804632B8, 0x5C, swing_platform_weight_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kWeight.motions);
}
GAME_FUNC(0x80463314, 0x70, swing_platform_weight_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Data::kWeight.entries);
}
// Its frame routine: it is moved by its carrier.
GAME_FUNC(0x80463384, 0x8, swing_platform_weight_frame) {}

// Weight contact: the x sides push the player out.
GAME_FUNC(0x8046338C, 0x120, swing_platform_weight_contact) {
    Frame f(rdram, ctx);
    if (f.get(f.arg_u32(1), GameObject::kind_code) != game::ObjId::kPlayerKind) return;
    push_out_sides(f, Data::kWeightSide1, Data::kWeightSide2);
}

// Draw: the frame after the current one on the top quad, the current one
// on the seven below it.
GAME_FUNC(0x804634AC, 0x3EC, swing_platform_weight_draw) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), o = f.arg_u32(1);
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(record, game::GfxBuffer::cursor));
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const int32_t d = static_cast<int16_t>(f.get(o, GameObject::frame_id));
    const uint32_t images = f.get(desc, game::ObjKindDesc::images);
    f.call<render_state_entry_second_half>(holder, 0x8000u, 0u);
    f.call<palette_load_for_ci>(holder, 2u, 1u, f.get(desc, game::ObjKindDesc::image_data));
    game::gfx::DisplayList l(rdram, holder);
    load_picture(l, images + SwingWeightWork::kImageSize * static_cast<uint32_t>(d + 1));
    l.put(0x040081FFu, work_of(f, o));
    quad(l, 0);
    load_picture(l, images + SwingWeightWork::kImageSize * static_cast<uint32_t>(d));
    for (uint32_t k = 1; k < SwingWeightWork::kVertices / 4; k++) quad(l, k);
    l.store();
    f.set(record, game::GfxBuffer::cursor, f.rd<uint32_t>(holder));
}

// swing_platform_weight_build_vertices: (vertex buffer): eight 24 x 24 quads one below the other, white.
GAME_FUNC(0x80463898, 0x184, swing_platform_weight_build_vertices) {
    Frame f(rdram, ctx);
    const uint32_t buffer = f.arg_u32(0);
    constexpr int16_t kEdge = 1472;  // 46.0 in 10.5
    for (uint32_t i = 0; i < SwingWeightWork::kVertices; i++) {
        const uint32_t v = buffer + SwingWeightWork::kVertexSize * i;
        const auto k = static_cast<int16_t>(i / 4);
        const bool right = (i & 2) != 0, low = (i & 1) != 0;
        f.wr<int16_t>(v + 0, right ? 12 : -12);
        f.wr<int16_t>(v + 2, static_cast<int16_t>(24 * k + (low ? 24 : 0)));
        f.wr<int16_t>(v + 4, 0);
        f.wr<int16_t>(v + 6, 0);
        f.wr<int16_t>(v + 8, right ? kEdge : 0);
        f.wr<int16_t>(v + 10, low ? kEdge : 0);
        f.wr<uint32_t>(v + 12, 0xFFFFFFFFu);
    }
}

GAME_FUNC(0x80463A1C, 0x48, swing_platform_weight_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, SwingWeightWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.call<swing_platform_weight_build_vertices>(w);
    f.ret(1);
}

GAME_FUNC(0x80463A64, 0x18, swing_platform_weight_set_contact) {
    Frame f(rdram, ctx);
    set_contact_routine(f, f.arg_u32(0), game::address_of<swing_platform_weight_contact>());
}

// swing_platform_weight_init: init of the weight; without its vertices there is nothing to draw from,
// so it is taken away.
GAME_FUNC(0x80463A7C, 0xA4, swing_platform_weight_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kind_stores(f, o, Data::kWeight.display);
    f.call<swing_platform_weight_set_state>(o, kMode, 0, 0);
    if (f.call<swing_platform_weight_work_alloc>(o) == 0) return give_up(f, o);
    f.call<swing_platform_weight_start_entry>(o);
    f.call<swing_platform_weight_set_contact>(o);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::draw_b, game::address_of<swing_platform_weight_draw>());
    f.ret(1);
}

GAME_FUNC(0x80463B20, 0x58, swing_platform_weight_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<swing_platform_weight_set_motion>(
        f, overlay_base() + Data::kWeight.routines, 4);
}
