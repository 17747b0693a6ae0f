// The leaper: it waits at its home level, leaps out along the curve of its
// descriptor turning along its path, leaves a trail while above home, makes
// one splash coming back down and waits again once below. Its follower
// rides on it, scaled and its light coloured by its step; the trail effects
// come from a pool and live 40 frames.
#define GAME_SECTION_ROM 0xC3EDB0u
// This load address is also the address of the entry function, so the entry stands first in the
// section.
#define GAME_SECTION_RAM 0x804EED90u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/leaper.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::LeaperFollowerWork;
using game::LeaperTrailWork;
using game::LeaperWork;
using game::ObjGfx;
using game::ObjId;
using game::ObjList;
using game::ObjListSet;
using game::ObjListSlots;
using game::ObjectRun;
using game::address_of;
using Overlay = game::LeaperOverlay;

GAME_OVERLAY_SECTION(Overlay::kCodeSize);

namespace {

constexpr uint8_t kMode = 1;
// The first wait starts its counter at 100 and so counts 50 frames; later waits start at 0 and
// count 150.
constexpr uint32_t kFirstWait = 100, kWaitEnd = 149;
constexpr uint32_t kTrailEvery = 5;
// The trail's counter is raised before it is tested against this, so 40 is the first value past it
// and the effect goes on its 40th call.
constexpr uint32_t kTrailLife = 39;
// The turn is in degrees. Since y grows downward, a point 17 above home is home_y less this
// height.
constexpr float kFacingTurn = 180.0f, kTopSpeed = 3.0f, kSplashHeight = 17.0f;
constexpr uint32_t kLeapSound = 32, kSplashSound = 2, kSplashSoundArg = 4;
constexpr uint32_t kSplashService = 5;
constexpr uint16_t kSplashKind = 0x4008;
constexpr uint32_t kTrailIdLow = 0x2000;
constexpr float kSplashX = 10.0f, kSplashY = 10.0f;
// Kept as raw float bits because the splash takes its offsets as argument words and reads them
// back as floats.
constexpr uint32_t kSplashZBits = 0xBBA3D70Au;

// The second argument is an offset into the overlay's data, so constants handed to it are places
// and not values.
float data_float(const game::Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
uint32_t work_of(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::work); }

// A work record of `size`, zeroed; one the pool element kept is reused.
uint32_t zeroed_work(const game::Frame& f, uint32_t o, uint32_t size, bool reuse) {
    // Without reuse, whatever the work field holds is ignored and a record is asked for; with
    // reuse that happens only when the field is 0.
    uint32_t w = reuse ? f.get(o, GameObject::work) : 0;
    if (w == 0) {
        w = U32(f.call<func_80045A34>(o, size));
        f.set(o, GameObject::work, w);
    }
    // Clears word by word, so size must be a multiple of 4: a size of 8 writes at 0 and 4. A
    // failed allocation skips the loop and 0 is returned. Reused records are cleared too, or a
    // trail would start with its old count.
    for (uint32_t i = 0; w != 0 && i < size; i += 4) f.wr<uint32_t>(w + i, 0u);
    return w;
}

// The sub-kind picks the state: the waits ask for 0 or 1, the leaps for 3 or 2 when they land, and
// init for 2.
void set_leaper(const game::Frame& f, uint32_t o, uint8_t sub) { f.call<func_804EF5A0>(o, kMode, sub, 0u); }

// A wait of 150 frames, then the leap of sub-kind `next`.
void wait_then_leap(const game::Frame& f, uint8_t next) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t counter = f.get(w, LeaperWork::counter);
    // Starting from 0, calls 1 to 150 take this return and call 151 finds 150 and leaps.
    if (counter <= kWaitEnd) return f.set(w, LeaperWork::counter, counter + 1);
    // The state is set before the launch routine, which then has the last word on velocity,
    // counter, height and angle.
    set_leaper(f, o, next);
    f.call<func_804EEF8C>(o);
    f.call<func_80067818>(kLeapSound, U32(f.call<func_80067E78>(f.get(o, GameObject::screen_x))));
}

// A leap while at or above home: speed and angle along the curve, a trail
// every sixth frame, and the splash on the way down; below home, the wait
// of sub-kind `next`.
void leap(const game::Frame& f, float splash_x, uint32_t trail_z, uint8_t next, bool back_home) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The step runs before the height test, so it also runs on the call that ends the leap.
    f.call<func_804EEEDC>(o);
    // Smaller y is higher, so this holds above home and exactly at it. The equality matters: a
    // leap starts with y set to home_y, and a strict test could end it at once.
    if (f.get(w, LeaperWork::home_y) >= f.get(o, GameObject::local_pos[1])) {
        // Gravity changes the velocity first, so the turn that follows aims along the new
        // direction.
        f.call<func_804EF078>(o);
        f.call<func_804EEF38>(o);
        const uint32_t counter = f.get(w, LeaperWork::counter);
        // Counter values 0 to 4 count up and try the splash; at 5 a trail is made and the count
        // restarts. The splash is not tried on the trail call, so it can come one call after its
        // conditions are first met.
        if (counter < kTrailEvery) {
            f.set(w, LeaperWork::counter, counter + 1);
            f.call<func_804EF0EC>(o, zadove_float_to_bits(splash_x), zadove_float_to_bits(kSplashY), kSplashZBits);
        } else {
            // x and y go as floats and z as bits, which matches how the callee reads its
            // arguments.
            f.call<func_804EFBB4>(f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]),
                                  zadove_float_to_bits(f.get(o, GameObject::local_pos[2]) + data_float(f, trail_z)));
            f.set(w, LeaperWork::counter, 0u);
        }
        return;
    }
    set_leaper(f, o, next);
    f.call<func_804EF050>(o);
    // Puts x exactly on home_x after the leap back, so differences between the way out and the way
    // back cannot add up over many rounds.
    if (back_home) f.set(o, GameObject::local_pos[0], f.get(w, LeaperWork::home_x));
}

// Takes the vertical speed first and the horizontal second. The launch and the frame by frame turn
// both use this, so they agree on what lying along the path means.
float travel_angle(const game::Frame& f, uint32_t o) {
    return kFacingTurn + f.call_f<func_80067114>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity[0]));
}

}  // namespace

// Entry: the init of the kind asked for; the trail's pool first.
GAME_FUNC(0x804EED90, 0x78) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Overlay::kLeaperKind) return f.ret(address_of<func_804EF4E4>());
    if (kind == Overlay::kFollowerKind) return f.ret(address_of<func_804EF878>());
    // A kind that is none of the three gets 0 in place of an init address.
    if (kind != Overlay::kTrailKind) return f.ret(0);
    // The pool must be ready before func_804EFBB4 draws from it. Each request for the trail kind
    // runs this again.
    f.call<func_8004667C>(overlay_base() + Overlay::kTrailPool, overlay_base() + Overlay::kTrailPoolStorage,
                          Overlay::kTrailPoolElements);
    f.ret(address_of<func_804EFC38>());
}

// The leaper's step machinery.
GAME_FUNC(0x804EEE08, 0x5C) {
    Frame f(rdram, ctx);
    // func_804EF5A0 names this routine and func_804EEE64 as the pair its state helper works with.
    game::kinds::set_table_motion(f, overlay_base() + Overlay::kLeaperMotions);
}

GAME_FUNC(0x804EEE64, 0x78) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Overlay::kLeaperEntries);
}

// The follower's and the trail's step routines use this same body, so a change here must suit all
// three kinds.
GAME_FUNC(0x804EEEDC, 0x5C) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// Turns toward the way it travels, a share of the difference a frame.
GAME_FUNC(0x804EEF38, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float angle = f.get(o, GameObject::local_rot[2]);
    // Moves by a share of what is left, so the turn slows as it nears the path. If the share were
    // 0.25, an angle of 200 and a path of 240 would give 210, then 217.5.
    f.set(o, GameObject::local_rot[2], angle + (travel_angle(f, o) - angle) * data_float(f, Overlay::kAngleEasing));
}

// A leap from home: shown, half as high or by the odd factor, turned along
// its path.
GAME_FUNC(0x804EEF8C, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::hidden, uint8_t{0});
    // The lowest bit of the number decides: odd takes the factor from the overlay's data, even
    // takes 0.5.
    const float factor = (U32(f.call<func_800653D8>()) & 1) != 0 ? data_float(f, Overlay::kOddLeapFactor) : 0.5f;
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::target_velocity[0]));
    // Only the vertical speed is scaled. A target of -8 with the factor 0.5 starts the leap at -4,
    // while x keeps its full speed.
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::target_velocity[1]) * factor);
    f.set(w, LeaperWork::counter, 0u);
    // The last leap ended below home, so without this the next height test could end the new leap
    // at once.
    f.set(o, GameObject::local_pos[1], f.get(w, LeaperWork::home_y));
    // Set outright and not eased, and only after both velocity parts are in place, since the angle
    // is worked out from them.
    f.set(o, GameObject::local_rot[2], travel_angle(f, o));
}

// Ends a leap: the velocities return to their unscaled targets, and the counter and splash mark
// are cleared for the next wait and leap. The position is left alone; the caller settles x, and y
// is reset when the next leap starts.
GAME_FUNC(0x804EF050, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::velocity[0], f.get(o, GameObject::target_velocity[0]));
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::target_velocity[1]));
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(w, LeaperWork::counter, 0u);
    f.set(w, LeaperWork::splashed, 0u);
}

// Gravity, gentler near the top of the leap.
GAME_FUNC(0x804EF078, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vy = f.get(o, GameObject::velocity[1]), accel = f.get(o, GameObject::velocity_step[1]);
    // The comparison is strict, so a result of exactly 3 still gets the reduced acceleration.
    const bool fast = f.call_f<func_80065954>(vy) > kTopSpeed;
    f.set(o, GameObject::velocity[1], vy + (fast ? accel : accel * data_float(f, Overlay::kTopFactor)));
}

// One splash a leap, coming down within 17 of home.
GAME_FUNC(0x804EF0EC, 0xF8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // Positive vertical speed means coming down, so rising through the same band makes no splash.
    // With home at 200, a y of 184 on the way down passes and 183 does not.
    if (f.get(w, LeaperWork::splashed) != 0 || !(f.get(o, GameObject::local_pos[1]) > f.get(w, LeaperWork::home_y) - kSplashHeight) ||
        !(f.get(o, GameObject::velocity[1]) > 0.0f))
        return;
    // The service is given the position by address, so it is built in stack memory; the three
    // floats fill the first 12 of the 16 bytes.
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(at + 4 * i, f.get(o, GameObject::local_pos[i]) + f.arg_word_f(1 + static_cast<int>(i)));
    game::kinds::call_service(f, kSplashService, uint32_t{kSplashKind}, at, overlay_base() + Overlay::kSplashParameters);
    // Stays set for the rest of the leap, until func_804EF050 clears it.
    f.set(w, LeaperWork::splashed, 1u);
    f.call<func_80067818>(kSplashSound, U32(f.call<func_80067EB8>(kSplashSoundArg, f.get(o, GameObject::screen_x))));
}

GAME_FUNC(0x804EF1E4, 0xD8) {
    Frame f(rdram, ctx);
    // Leaves x where the leap ended, so the leap back sets out from there.
    leap(f, kSplashX, Overlay::kTrailZRight, 3, false);
}

GAME_FUNC(0x804EF2BC, 0x6C) {
    Frame f(rdram, ctx);
    wait_then_leap(f, 0);
}

GAME_FUNC(0x804EF328, 0xD8) {
    Frame f(rdram, ctx);
    // The mirror of func_804EF1E4: the splash offset has the other sign, the trail has its own
    // depth offset, and x returns to home at the end.
    leap(f, -kSplashX, Overlay::kTrailZLeft, 2, true);
}

GAME_FUNC(0x804EF400, 0x6C) {
    Frame f(rdram, ctx);
    wait_then_leap(f, 1);
}

// r2 = the leaper's work record, or 0.
GAME_FUNC(0x804EF46C, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = zeroed_work(f, o, LeaperWork::kSize, false);
    if (w != 0) {
        f.set(w, LeaperWork::counter, kFirstWait);
        // The place where the object stands now becomes home, so this must run before anything
        // moves it.
        f.set(w, LeaperWork::home_x, f.get(o, GameObject::local_pos[0]));
        f.set(w, LeaperWork::home_y, f.get(o, GameObject::local_pos[1]));
        f.set(w, LeaperWork::splashed, 0u);
    }
    f.ret(w);
}

// Init of the leaper: hidden at home, waiting, with its follower.
GAME_FUNC(0x804EF4E4, 0xBC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Overlay::kLeaperGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::local_rot[2], kFacingTurn);
    // The record must exist before the state is set, because the waits and leaps work on it.
    if (U32(f.call<func_804EF46C>(o)) == 0) {
        f.call<func_800445A4>(o);
        return;
    }
    set_leaper(f, o, 2);
    f.set(o, GameObject::motion_routine, address_of<func_800483B8>());
    // The result is not looked at: the leaper goes on whether or not a follower could be made.
    f.call<func_804EF7F8>(o, zadove_float_to_bits(f.get(o, GameObject::local_pos[0])),
                          zadove_float_to_bits(f.get(o, GameObject::local_pos[1])),
                          zadove_float_to_bits(f.get(o, GameObject::local_pos[2]) - data_float(f, Overlay::kFollowerZ)));
    f.set(ObjectRun::change_flag, 1);
}

GAME_FUNC(0x804EF5A0, 0x64) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<func_804EEE08, func_804EEE64>(f, overlay_base() + Overlay::kLeaperStates, Overlay::kLeaperStateRow);
}

// The follower's step machinery.
GAME_FUNC(0x804EF604, 0x78) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Overlay::kFollowerEntries);
}

GAME_FUNC_SAME(0x804EF67C, 0x5C, func_804EEEDC);

// Copies x and y but not z, so the follower keeps the depth it was created at. With no parent it
// stays where it is; init calls this too, while the attaching is done only after creation returns.
GAME_FUNC(0x804EF6D8, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    if (parent == 0) return;
    f.set(o, GameObject::local_pos[0], f.get(parent, GameObject::local_pos[0]));
    f.set(o, GameObject::local_pos[1], f.get(parent, GameObject::local_pos[1]));
}

GAME_FUNC(0x804EF6FC, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t companion = f.get(work_of(f, o), LeaperFollowerWork::companion);
    if (companion == 0) return;
    // Three bytes a step, so step 2 reads offsets 6, 7 and 8. The fourth colour component is left
    // as it is.
    const uint32_t colours = overlay_base() + Overlay::kCompanionColours +
                             3u * static_cast<uint32_t>(f.get(GameObject::step_block.at(o), game::ObjStepBlock::step));
    const uint32_t gfx = f.get(companion, GameObject::gfx);
    for (uint32_t i = 0; i < 3; i++) f.set(gfx, ObjGfx::prim_colour[i], f.rd<uint8_t>(colours + i));
}

// The follower rides on the leaper, shown when it is.
GAME_FUNC(0x804EF754, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804EF6D8>(o);
    f.call<func_804EF67C>(o);
    // Read after the step routine has run, so scale and colour go with the step it left. Entries
    // are 4 bytes, so step 3 reads at offset 12.
    const uint32_t scale = f.rd<uint32_t>(overlay_base() + Overlay::kFollowerScales +
                                          4u * static_cast<uint32_t>(f.get(GameObject::step_block.at(o), game::ObjStepBlock::step)));
    f.wr<uint32_t>(GameObject::local_scale.at(o) + 4, scale);
    f.wr<uint32_t>(GameObject::local_scale.at(o), scale);
    f.set(o, GameObject::hidden, f.get(f.get(o, GameObject::parent), GameObject::hidden));
    f.call<func_804EF6FC>(o);
}

GAME_FUNC(0x804EF7AC, 0x4C) {
    Frame f(rdram, ctx);
    f.ret(zeroed_work(f, f.arg_u32(0), LeaperFollowerWork::kSize, false));
}

// (leaper, x, y, z): r2 = its follower, attached, or 0.
GAME_FUNC(0x804EF7F8, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto instance = static_cast<uint16_t>(f.call<func_80047090>(Overlay::kFollowerKind));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    // The kind fills the upper half of the id and the instance the lower, which is why the
    // instance is cut to 16 bits first.
    const uint32_t id = static_cast<uint32_t>(Overlay::kFollowerKind) << 16 | instance;
    const uint32_t follower = U32(f.call<func_8004613C>(id, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)));
    if (follower != 0) {
        f.call<func_80047F9C>(o, follower);
        f.set(follower, GameObject::attach_mode, GameObject::kAttachFree);
    }
    f.ret(follower);
}

// Init of the follower, with its light.
GAME_FUNC(0x804EF878, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804EF6D8>(o);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Overlay::kFollowerGraphics);
    f.set(o, GameObject::kind_word, 0);
    if (U32(f.call<func_804EF7AC>(o)) == 0) {
        f.call<func_800445A4>(o);
        return;
    }
    f.call<func_804EF908>(o, kMode, 0u);
    f.set(o, GameObject::motion_routine, 0u);
    // Stores into the work record, so it has to come after the allocation.
    f.call<func_804EF95C>(o);
    f.set(ObjectRun::change_flag, 1);
}

GAME_FUNC(0x804EF908, 0x54) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state_and_entry<func_804EF604>(f, overlay_base() + Overlay::kFollowerStates, 4);
}

GAME_FUNC(0x804EF95C, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // A result of 0 is stored as it is, and func_804EF6FC then leaves the colouring out.
    f.set(work_of(f, o), LeaperFollowerWork::companion, U32(f.call<func_80057640>(o, 0u)));
}

// The trail effect's step machinery.
GAME_FUNC(0x804EF98C, 0x5C) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Overlay::kTrailMotions);
}

GAME_FUNC(0x804EF9E8, 0x78) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + Overlay::kTrailEntries);
}

GAME_FUNC_SAME(0x804EFA60, 0x5C, func_804EEEDC);

// A trail effect fades and grows by its step, and goes after 40 frames.
GAME_FUNC(0x804EFABC, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Taken before the step routine runs, so opacity and scale belong to the step the effect had
    // on entering this call.
    const auto step = static_cast<uint32_t>(f.get(GameObject::step_block.at(o), game::ObjStepBlock::step));
    f.set(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3], f.rd<uint8_t>(overlay_base() + Overlay::kTrailOpacity + step));
    const float factor = data_float(f, Overlay::kTrailScales + 4 * step);
    // Multiplies the present scale and so builds up: a factor of 1.1 held for two frames gives
    // 1.21 times the size.
    f.set(o, GameObject::local_scale[0], f.get(o, GameObject::local_scale[0]) * factor);
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::local_scale[1]) * factor);
    f.call<func_804EFA60>(o);
    const uint32_t w = work_of(f, o);
    const uint32_t counter = f.get(w, LeaperTrailWork::counter) + 1;
    f.set(w, LeaperTrailWork::counter, counter);
    if (counter > kTrailLife) f.call<func_800447C8>(o);
}

GAME_FUNC(0x804EFB58, 0x5C) {
    Frame f(rdram, ctx);
    f.ret(zeroed_work(f, f.arg_u32(0), LeaperTrailWork::kSize, true));
}

// (x, y in f12/f14, z bits): a trail effect from the pool, unless the
// instances, the list or the pool are full.
GAME_FUNC(0x804EFBB4, 0x84) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t z = f.arg_u32(2);
    const auto instance = static_cast<uint16_t>(f.call<func_80047090>(Overlay::kTrailKind));
    if (instance == ObjId::kNoInstance) return;
    const uint32_t list = f.get(ObjListSet::kAddress, ObjListSet::current);
    // Tested before the pool is touched, so no element is taken for an object the list has no room
    // for.
    if (f.get(list, ObjList::count) >= ObjListSlots::kCapacity) return;
    // The low half carries a fixed bit beside the instance: instance 5 gives 0x2005.
    const uint32_t id = static_cast<uint32_t>(Overlay::kTrailKind) << 16 | kTrailIdLow | instance;
    const uint32_t o = U32(f.call<func_80046804>(overlay_base() + Overlay::kTrailPool, id, zadove_float_to_bits(x),
                                                 zadove_float_to_bits(y), z));
    if (o != 0) f.call<func_80044194>(o);
}

// Init of a trail effect.
GAME_FUNC(0x804EFC38, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Overlay::kTrailGraphics);
    f.set(o, GameObject::kind_word, 0);
    if (U32(f.call<func_804EFB58>(o)) == 0) {
        f.call<func_800445A4>(o);
        return;
    }
    f.call<func_804EFCB8>(o, kMode, 0u, 0u);
    // No motion routine is set, and the trail's own code changes only its look, not its place.
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, 1);
}

GAME_FUNC(0x804EFCB8, 0x68) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<func_804EF98C, func_804EF9E8>(f, overlay_base() + Overlay::kTrailStates, 4);
}
