// The leaper: it waits at its home level, leaps out along the curve of its
// descriptor turning along its path, leaves a trail while above home, makes
// one splash coming back down and waits again once below. Its follower
// rides on it, scaled and its light coloured by its step; the trail effects
// come from a pool and live 40 frames.
#define GAME_SECTION_ROM 0xC3EDB0u
// The section's load address equals that of leaper_entry, which therefore comes first in it.
#define GAME_SECTION_RAM 0x804EED90u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/leaper.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::address_of;
using game::GameObject;
using game::LeaperFollowerWork;
using game::LeaperTrailWork;
using game::LeaperWork;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjId;
using game::ObjList;
using game::ObjListSet;
using game::ObjListSlots;
using Overlay = game::LeaperOverlay;

GAME_OVERLAY_SECTION(Overlay::kCodeSize);

namespace {

constexpr uint8_t kMode = 1;
// Waits count up to 150. The first begins at 100 and so lasts 50 frames, while those after a leap
// begin at 0.
constexpr uint32_t kFirstWait = 100, kWaitEnd = 149;
constexpr uint32_t kTrailEvery = 5;
// leaper_trail_state_fade adds one before it compares, so the 40th call is the first to find a
// count above 39.
constexpr uint32_t kTrailLife = 39;
// The facing turn is in degrees; the top speed and the splash height are compared with the
// object's own velocity and position.
constexpr float kFacingTurn = 180.0f, kTopSpeed = 3.0f, kSplashHeight = 17.0f;
constexpr uint32_t kLeapSound = 32, kSplashSound = 2, kSplashSoundArg = 4;
constexpr uint32_t kSplashService = 5;
constexpr uint16_t kSplashKind = 0x4008;
constexpr uint32_t kTrailIdLow = 0x2000;
constexpr float kSplashX = 10.0f, kSplashY = 10.0f;
// These are the bits of a float, in the form leaper_splash reads its offsets: argument words taken
// back as floats.
constexpr uint32_t kSplashZBits = 0xBBA3D70Au;

// A work record of `size`, zeroed; one the pool element kept is reused.
uint32_t zeroed_work(const game::Frame& f, uint32_t o, uint32_t size, bool reuse) {
    // With reuse, a record already in the work field is kept and nothing is allocated; without it
    // the field's content is not looked at.
    uint32_t w = reuse ? f.get(o, GameObject::work) : 0;
    if (w == 0) {
        w = U32(f.call<object_work_alloc>(o, size));
        f.set(o, GameObject::work, w);
    }
    // Writes whole words, so a size that is not a multiple of 4 would be overrun: 10 would clear
    // 12 bytes. Nothing is written when the allocation gave 0. Clearing also covers reused
    // records, whose old counter would otherwise end a new trail early.
    for (uint32_t i = 0; w != 0 && i < size; i += 4) f.wr<uint32_t>(w + i, 0u);
    return w;
}

// The sub-kinds form a round: init asks for 2, the waits ask for leaps 0 and 1, and the leaps ask
// for waits 3 and 2.
void set_leaper(const game::Frame& f, uint32_t o, uint8_t sub) { f.call<leaper_set_state>(o, kMode, sub, 0u); }

// A wait of 150 frames, then the leap of sub-kind `next`.
void wait_then_leap(const game::Frame& f, uint8_t next) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t counter = f.get(w, LeaperWork::counter);
    // A counter of 149 is raised to 150 and still waits; the call after that finds 150 and goes on
    // to the leap.
    if (counter <= kWaitEnd) return f.set(w, LeaperWork::counter, counter + 1);
    // The state comes first, so what leaper_start_leap writes to velocity, counter, height and
    // angle is not touched by the state change.
    set_leaper(f, o, next);
    f.call<leaper_start_leap>(o);
    // The effect is panned by the object's place across the screen.
    f.call<sound_request_effect>(kLeapSound, U32(f.call<sound_args_pan_x>(f.get(o, GameObject::screen_x))));
}

// A leap while at or above home: speed and angle along the curve, a trail
// every sixth frame, and the splash on the way down; below home, the wait
// of sub-kind `next`.
void leap(const game::Frame& f, float splash_x, uint32_t trail_z, uint8_t next, bool back_home) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The step is run whichever branch follows, so the landing call runs it as well.
    f.call<leaper_run_step>(o);
    // y grows downward, so home_y being the larger means the leaper is above home. Being level
    // counts as leaping, since leaper_start_leap puts y exactly on home_y.
    if (f.get(w, LeaperWork::home_y) >= f.get(o, GameObject::local_pos[1])) {
        // The order matters: the turn reads the velocity that gravity has just changed.
        f.call<leaper_gravity>(o);
        f.call<leaper_turn_along_path>(o);
        const uint32_t counter = f.get(w, LeaperWork::counter);
        // Five calls count and try the splash, and the sixth makes a trail instead. If the leaper
        // enters the splash band on that sixth call, the splash waits for the next one.
        if (counter < kTrailEvery) {
            f.set(w, LeaperWork::counter, counter + 1);
            f.call<leaper_splash>(o, zadove_float_to_bits(splash_x), zadove_float_to_bits(kSplashY), kSplashZBits);
        } else {
            // The first two arguments travel as floats and the depth as bits, the form in which
            // leaper_make_trail fetches them. trail_z is an offset into the overlay's data, not a
            // depth itself.
            f.call<leaper_make_trail>(
                f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]),
                zadove_float_to_bits(f.get(o, GameObject::local_pos[2]) + overlay_f32(f, trail_z)));
            f.set(w, LeaperWork::counter, 0u);
        }
        return;
    }
    set_leaper(f, o, next);
    // Clears the counter, so the wait just chosen runs its full 150 frames.
    f.call<leaper_end_leap>(o);
    // The return leap ends on home_x itself and not merely near it, which keeps the leaper from
    // drifting round after round.
    if (back_home) f.set(o, GameObject::local_pos[0], f.get(w, LeaperWork::home_x));
}

// The half turn is added to the direction of the velocity. Moving straight right, with an angle of
// 0, gives 180, the same rotation leaper_init starts with.
float travel_angle(const game::Frame& f, uint32_t o) {
    return kFacingTurn +
           f.call_f<vector_angle_degrees>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity[0]));
}

}  // namespace

// Entry: the init of the kind asked for; the trail's pool first.
GAME_FUNC(0x804EED90, 0x78, leaper_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Overlay::kLeaperKind) return f.ret(address_of<leaper_init>());
    if (kind == Overlay::kFollowerKind) return f.ret(address_of<leaper_follower_init>());
    // Returning 0 here keeps the pool set-up below for the trail kind alone.
    if (kind != Overlay::kTrailKind) return f.ret(0);
    // leaper_make_trail takes its objects from this pool, so it depends on the trail kind having
    // been asked for first.
    f.call<pool_init>(overlay_base() + Overlay::kTrailPool, overlay_base() + Overlay::kTrailPoolStorage,
                      Overlay::kTrailPoolElements);
    f.ret(address_of<leaper_trail_init>());
}

// leaper_set_motion: the leaper's step machinery.
GAME_FUNC(0x804EEE08, 0x5C, leaper_set_motion) {
    Frame f(rdram, ctx);
    // Handed to the state helper by leaper_set_state, together with leaper_start_entry; here it is
    // only bound to the leaper's own table.
    game::kinds::set_table_motion(f, overlay_base() + Overlay::kLeaperMotions);
}

GAME_FUNC(0x804EEE64, 0x78, leaper_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Overlay::kLeaperEntries);
}

// One body serves the leaper, the follower and the trail under three names, so what changes here
// changes for all of them.
GAME_FUNC(0x804EEEDC, 0x5C, leaper_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// leaper_turn_along_path: turns toward the way it travels, a share of the difference a frame.
GAME_FUNC(0x804EEF38, 0x54, leaper_turn_along_path) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float angle = f.get(o, GameObject::local_rot[2]);
    // The step shrinks with the distance left. With a share of 0.5, for example, a gap of 40
    // degrees would become 20, then 10, if the path held still.
    f.set(o, GameObject::local_rot[2], angle + (travel_angle(f, o) - angle) * overlay_f32(f, Overlay::kAngleEasing));
}

// leaper_start_leap: A leap from home: shown, half as high or by the odd factor, turned along
// its path.
GAME_FUNC(0x804EEF8C, 0xC4, leaper_start_leap) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::hidden, uint8_t{0});
    // An even random number halves the leap's vertical speed, and an odd one uses the factor in
    // the overlay's data. The draw is made once a leap.
    const float factor = (U32(f.call<random_next>()) & 1) != 0 ? overlay_f32(f, Overlay::kOddLeapFactor) : 0.5f;
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::target_velocity[0]));
    // The factor is applied to the target and not to the current velocity, so it does not build up
    // from leap to leap.
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::target_velocity[1]) * factor);
    f.set(w, LeaperWork::counter, 0u);
    // The leap before ended with y past home. Starting from there, leap could take the new leap as
    // already over.
    f.set(o, GameObject::local_pos[1], f.get(w, LeaperWork::home_y));
    // Must follow the two velocity writes, as the angle comes from them. It is set in one go, so
    // the leaper does not appear still turned for its last landing.
    f.set(o, GameObject::local_rot[2], travel_angle(f, o));
}

// Called after the waiting state is set. It hides the leaper, undoes the scaling of the vertical
// speed and allows a new splash, but leaves the position to leap and leaper_start_leap.
GAME_FUNC(0x804EF050, 0x28, leaper_end_leap) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::target_velocity[0]));
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::target_velocity[1]));
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(w, LeaperWork::counter, 0u);
    f.set(w, LeaperWork::splashed, 0u);
}

// leaper_gravity: Gravity, gentler near the top of the leap.
GAME_FUNC(0x804EF078, 0x74, leaper_gravity) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vy = f.get(o, GameObject::velocity[1]), accel = f.get(o, GameObject::velocity_step[1]);
    // The size of the speed counts and not its direction, so the pull is reduced both just before
    // and just after the top. At exactly 3 it is still reduced.
    const bool fast = f.call_f<float_absolute>(vy) > kTopSpeed;
    // With an acceleration of 0.4, a speed of -5 becomes -4.6; at -2 the 0.4 is first multiplied
    // by the factor from the data.
    f.set(o, GameObject::velocity[1], vy + (fast ? accel : accel * overlay_f32(f, Overlay::kTopFactor)));
}

// leaper_splash: one splash a leap, coming down within 17 of home.
GAME_FUNC(0x804EF0EC, 0xF8, leaper_splash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The tests are for no splash yet, a place less than 17 above home, and downward movement. For
    // a home_y of 100, y must be above 83, so 90 while falling splashes and 90 while rising does
    // not.
    if (f.get(w, LeaperWork::splashed) != 0 ||
        !(f.get(o, GameObject::local_pos[1]) > f.get(w, LeaperWork::home_y) - kSplashHeight) ||
        !(f.get(o, GameObject::velocity[1]) > 0.0f))
        return;
    // call_service receives an address, so the three coordinates are laid out in stack memory
    // first.
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    // Argument word 0 is the object, so the offset for coordinate i is in word i + 1.
    for (uint32_t i = 0; i < 3; i++)
        f.wr<float>(at + 4 * i, f.get(o, GameObject::local_pos[i]) + f.arg_word_f(1 + static_cast<int>(i)));
    game::kinds::call_service(f, kSplashService, uint32_t{kSplashKind}, at,
                              overlay_base() + Overlay::kSplashParameters);
    // From here the first test above turns later calls away until leaper_end_leap resets the mark.
    f.set(w, LeaperWork::splashed, 1u);
    f.call<sound_request_effect>(
        kSplashSound, U32(f.call<sound_args_pan_x_variant>(kSplashSoundArg, f.get(o, GameObject::screen_x))));
}

GAME_FUNC(0x804EF1E4, 0xD8, leaper_state_leap_right) {
    Frame f(rdram, ctx);
    // The false leaves x at the landing point, from which the leap to the left goes back.
    leap(f, kSplashX, Overlay::kTrailZRight, 3, false);
}

GAME_FUNC(0x804EF2BC, 0x6C, leaper_state_wait_right) {
    Frame f(rdram, ctx);
    wait_then_leap(f, 0);
}

GAME_FUNC(0x804EF328, 0xD8, leaper_state_leap_left) {
    Frame f(rdram, ctx);
    // Differs from the leap to the right in the sign of the splash offset, the trail's depth
    // offset, the wait that follows and the return of x to home.
    leap(f, -kSplashX, Overlay::kTrailZLeft, 2, true);
}

GAME_FUNC(0x804EF400, 0x6C, leaper_state_wait_left) {
    Frame f(rdram, ctx);
    wait_then_leap(f, 1);
}

// leaper_work_alloc: r2 = the leaper's work record, or 0.
GAME_FUNC(0x804EF46C, 0x78, leaper_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = zeroed_work(f, o, LeaperWork::kSize, false);
    if (w != 0) {
        f.set(w, LeaperWork::counter, kFirstWait);
        // Home is taken from the object's position at this moment, so the allocation has to come
        // before any movement.
        f.set(w, LeaperWork::home_x, f.get(o, GameObject::local_pos[0]));
        f.set(w, LeaperWork::home_y, f.get(o, GameObject::local_pos[1]));
        f.set(w, LeaperWork::splashed, 0u);
    }
    f.ret(w);
}

// leaper_init: init of the leaper: hidden at home, waiting, with its follower.
GAME_FUNC(0x804EF4E4, 0xBC, leaper_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Overlay::kLeaperGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::local_rot[2], kFacingTurn);
    // The states keep their counter and home in this record, so without one the object is
    // destroyed before a state is set.
    if (U32(f.call<leaper_work_alloc>(o)) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    set_leaper(f, o, 2);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    // The object comes first as an integer, so the coordinates follow as bits in integer argument
    // words. A result of 0 is ignored and the leaper runs without a follower.
    f.call<leaper_make_follower>(
        o, zadove_float_to_bits(f.get(o, GameObject::local_pos[0])),
        zadove_float_to_bits(f.get(o, GameObject::local_pos[1])),
        zadove_float_to_bits(f.get(o, GameObject::local_pos[2]) - overlay_f32(f, Overlay::kFollowerZ)));
    f.set(ObjectRun::change_flag, 1);
}

GAME_FUNC(0x804EF5A0, 0x64, leaper_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<leaper_set_motion, leaper_start_entry>(f, overlay_base() + Overlay::kLeaperStates,
                                                                        Overlay::kLeaperStateRow);
}

// leaper_follower_start_entry: the follower's step machinery.
GAME_FUNC(0x804EF604, 0x78, leaper_follower_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Overlay::kFollowerEntries);
}

GAME_FUNC_SAME(0x804EF67C, 0x5C, leaper_follower_run_step, leaper_run_step);

// Only x and y follow the parent; z stays as given at creation. The parent test lets
// leaper_follower_init call this on an object not yet attached.
GAME_FUNC(0x804EF6D8, 0x24, leaper_follower_ride) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    if (parent == 0) return;
    f.set(o, GameObject::local_pos[0], f.get(parent, GameObject::local_pos[0]));
    f.set(o, GameObject::local_pos[1], f.get(parent, GameObject::local_pos[1]));
}

GAME_FUNC(0x804EF6FC, 0x58, leaper_follower_colour_light) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t companion = f.get(work_of(f, o), LeaperFollowerWork::companion);
    // leaper_follower_make_light stores whatever the creation gave, so 0 here means there is no
    // light to colour.
    if (companion == 0) return;
    const uint32_t colours = overlay_base() + Overlay::kCompanionColours +
                             3u * static_cast<uint32_t>(f.get(GameObject::step_block.at(o), game::ObjStepBlock::step));
    const uint32_t gfx = f.get(companion, GameObject::gfx);
    // Copies the three colour bytes of the current step and leaves the fourth component alone.
    for (uint32_t i = 0; i < 3; i++) f.set(gfx, ObjGfx::prim_colour[i], f.rd<uint8_t>(colours + i));
}

// leaper_follower_state_ride: the follower rides on the leaper, shown when it is.
GAME_FUNC(0x804EF754, 0x58, leaper_follower_state_ride) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<leaper_follower_ride>(o);
    f.call<leaper_follower_run_step>(o);
    // The step is read after leaper_follower_run_step, so scale and colour match the step it left.
    // Each entry is one word: step 2 is at offset 8.
    const uint32_t scale =
        f.rd<uint32_t>(overlay_base() + Overlay::kFollowerScales +
                       4u * static_cast<uint32_t>(f.get(GameObject::step_block.at(o), game::ObjStepBlock::step)));
    // The float is moved as a plain word, and x and y get the same one.
    f.wr<uint32_t>(GameObject::local_scale.at(o) + 4, scale);
    f.wr<uint32_t>(GameObject::local_scale.at(o), scale);
    // Runs each call, so the follower vanishes and returns with the leaper, whatever
    // leaper_follower_init set.
    f.set(o, GameObject::hidden, f.get(f.get(o, GameObject::parent), GameObject::hidden));
    f.call<leaper_follower_colour_light>(o);
}

GAME_FUNC(0x804EF7AC, 0x4C, leaper_follower_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(zeroed_work(f, f.arg_u32(0), LeaperFollowerWork::kSize, false));
}

// leaper_make_follower: (leaper, x, y, z): r2 = its follower, attached, or 0.
GAME_FUNC(0x804EF7F8, 0x80, leaper_make_follower) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(Overlay::kFollowerKind));
    // With no instance number free, nothing is created and the caller gets 0.
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = static_cast<uint32_t>(Overlay::kFollowerKind) << 16 | instance;
    const uint32_t follower = U32(f.call<object_create>(id, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)));
    if (follower != 0) {
        f.call<object_child_attach>(o, follower);
        f.set(follower, GameObject::attach_mode, GameObject::kAttachFree);
    }
    f.ret(follower);
}

// leaper_follower_init: init of the follower, with its light.
GAME_FUNC(0x804EF878, 0x90, leaper_follower_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<leaper_follower_ride>(o);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Overlay::kFollowerGraphics);
    f.set(o, GameObject::kind_word, 0);
    // The light's address is kept in this record, so it must be there before
    // leaper_follower_make_light runs.
    if (U32(f.call<leaper_follower_work_alloc>(o)) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<leaper_follower_set_state>(o, kMode, 0u);
    // The follower has no motion routine; its place comes from leaper_follower_ride.
    f.set(o, GameObject::motion_routine, 0u);
    f.call<leaper_follower_make_light>(o);
    f.set(ObjectRun::change_flag, 1);
}

GAME_FUNC(0x804EF908, 0x54, leaper_follower_set_state) {
    Frame f(rdram, ctx);
    // Unlike the setters of the leaper and the trail, this one is given an entry routine only and
    // no motion routine.
    game::kinds::set_table_state_and_entry<leaper_follower_start_entry>(f, overlay_base() + Overlay::kFollowerStates,
                                                                        4);
}

GAME_FUNC(0x804EF95C, 0x30, leaper_follower_make_light) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(work_of(f, o), LeaperFollowerWork::companion, U32(f.call<overlay_child_create>(o, 0u)));
}

// leaper_trail_set_motion: the trail effect's step machinery.
GAME_FUNC(0x804EF98C, 0x5C, leaper_trail_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Overlay::kTrailMotions);
}

GAME_FUNC(0x804EF9E8, 0x78, leaper_trail_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Overlay::kTrailEntries);
}

GAME_FUNC_SAME(0x804EFA60, 0x5C, leaper_trail_run_step, leaper_run_step);

// leaper_trail_state_fade: A trail effect fades and grows by its step, and goes after 40 frames.
GAME_FUNC(0x804EFABC, 0x9C, leaper_trail_state_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Read ahead of leaper_trail_run_step, unlike in the follower, so the look follows the step
    // held when the call began.
    const auto step = static_cast<uint32_t>(f.get(GameObject::step_block.at(o), game::ObjStepBlock::step));
    f.set(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3],
          f.rd<uint8_t>(overlay_base() + Overlay::kTrailOpacity + step));
    // Scale entries are 4 bytes and opacity entries 1, hence the different indexing: step 3 is at
    // 12 here and at 3 there.
    const float factor = overlay_f32(f, Overlay::kTrailScales + 4 * step);
    // The factor acts on the scale left by the call before, so growth compounds from frame to
    // frame.
    f.set(o, GameObject::local_scale[0], f.get(o, GameObject::local_scale[0]) * factor);
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::local_scale[1]) * factor);
    f.call<leaper_trail_run_step>(o);
    const uint32_t w = work_of(f, o);
    const uint32_t counter = f.get(w, LeaperTrailWork::counter) + 1;
    f.set(w, LeaperTrailWork::counter, counter);
    // Comes last, so nothing here touches the object after it is released.
    if (counter > kTrailLife) f.call<object_tree_release>(o);
}

GAME_FUNC(0x804EFB58, 0x5C, leaper_trail_work_alloc) {
    Frame f(rdram, ctx);
    // Passes true, so a pool element that still has a record is given it again, cleared, and no
    // new one is allocated.
    f.ret(zeroed_work(f, f.arg_u32(0), LeaperTrailWork::kSize, true));
}

// leaper_make_trail: (x, y in f12/f14, z bits): a trail effect from the pool, unless the
// instances, the list or the pool are full.
GAME_FUNC(0x804EFBB4, 0x84, leaper_make_trail) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t z = f.arg_u32(2);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(Overlay::kTrailKind));
    if (instance == ObjId::kNoInstance) return;
    const uint32_t list = f.get(ObjListSet::kAddress, ObjListSet::current);
    // A full list ends the call before an element is taken from the pool.
    if (f.get(list, ObjList::count) >= ObjListSlots::kCapacity) return;
    // The instance shares the low half with a fixed bit, so instance 3 of the trail kind ends in
    // 0x2003.
    const uint32_t id = static_cast<uint32_t>(Overlay::kTrailKind) << 16 | kTrailIdLow | instance;
    const uint32_t o = U32(f.call<pool_object_create>(overlay_base() + Overlay::kTrailPool, id, zadove_float_to_bits(x),
                                                      zadove_float_to_bits(y), z));
    // An empty pool gives 0, and that trail is simply left out; the leaper carries on.
    if (o != 0) f.call<object_pending_add>(o);
}

// leaper_trail_init: init of a trail effect.
GAME_FUNC(0x804EFC38, 0x80, leaper_trail_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Overlay::kTrailGraphics);
    f.set(o, GameObject::kind_word, 0);
    // Gives the fade its counter at 0, so it must succeed before the state is set.
    if (U32(f.call<leaper_trail_work_alloc>(o)) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<leaper_trail_set_state>(o, kMode, 0u, 0u);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, 1);
}

GAME_FUNC(0x804EFCB8, 0x68, leaper_trail_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<leaper_trail_set_motion, leaper_trail_start_entry>(
        f, overlay_base() + Overlay::kTrailStates, 4);
}
