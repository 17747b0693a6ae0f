// The bouncing trigger: it waits for the player to stand close in the
// player's waiting pose, then marks the shared record active, bounces seven
// times (each bounce a flyer, a burst, a sound and a shake) while seven
// objects drop from above, settles with a last burst, and once the drops
// are made and a while has passed hands the player on and goes. Every
// trigger past waiting goes as soon as another has ended the record.
#define GAME_SECTION_ROM 0xD082D0u
#define GAME_SECTION_RAM 0x805DA040u
#include "game/function.h"
#include "game/records/bouncing_trigger.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/particle_request.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "overlays/kind_routines.h"

#include <bit>
#include <cmath>

using namespace game;
using Data = BouncingTriggerOverlay;
using Work = BouncingTriggerWork;
using Shared = SignalRecord;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t shared() { return data(Data::kShared); }
bool active(const Frame& f) { return f.get(shared(), Shared::active) != 0; }

void set_sub_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<bouncing_trigger_set_mode>(o, uint32_t{Data::kMode}, uint32_t{sub},
                                      static_cast<uint32_t>(f.get(o, GameObject::pose)));
}

// A child of the kind at (x, y, z) with a free instance number, put on the
// main list; none when no number is free or no record could be had.
uint32_t make_child(const Frame& f, uint16_t kind, float x, float y, float z) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (instance == ObjId::kNoInstance) return 0;
    const uint32_t child = U32(f.call<object_create>(uint32_t{kind} << 16 | instance, std::bit_cast<uint32_t>(x),
                                                     std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z)));
    if (child != 0) f.call<object_pending_add>(child);
    return child;
}

// A burst at the object through the stage's effect service (skipped while
// no overlay offers it).
void burst(const Frame& f, uint32_t o, float dy, uint32_t depth, float sx, float sy, float vy) {
    ZadoveStackFrame locals(f.ctx, ColourParticleRequest::kSize);
    const uint32_t request = locals.addr(0);
    const uint32_t motion = ColourParticleRequest::motion.at(request);
    f.set(request, ColourParticleRequest::colour_index, 0);
    ParticleRequest::position.set(f.rdram, motion, 0, f.get(o, GameObject::local_pos[0]));
    ParticleRequest::position.set(f.rdram, motion, 1, f.get(o, GameObject::local_pos[1]) + dy);
    ParticleRequest::position.set(f.rdram, motion, 2, f.get(o, GameObject::local_pos[2]) - overlay_f32(f, depth));
    ParticleRequest::scale.set(f.rdram, motion, 0, f.get(o, GameObject::local_scale[0]) * sx);
    ParticleRequest::scale.set(f.rdram, motion, 1, f.get(o, GameObject::local_scale[1]) * sy);
    ParticleRequest::speed.set(f.rdram, motion, 0, 0.0f);
    ParticleRequest::speed.set(f.rdram, motion, 1, vy);
    for (uint32_t i = 0; i < 2; i++) ParticleRequest::steps.set(f.rdram, motion, i, 0.0f);
    kinds::call_service(f, Data::kBurstSlot, request);
}

void bounce_sound(const Frame& f, uint32_t o) {
    f.call<sound_request_effect>(
        uint32_t{Data::kBounceSound},
        U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

}  // namespace

// Entry: the set-up of the three kinds, 0 for any other. Two of them start
// the shared record afresh; the third finds it as it is.
GAME_FUNC(0x805DA040, 0x5C, bouncing_trigger_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Data::kFastKind || kind == Data::kLateKind) f.call<bouncing_trigger_publish>();
    const bool served = kind == Data::kFastKind || kind == Data::kSlowKind || kind == Data::kLateKind;
    f.ret(served ? address_of<bouncing_trigger_init>() : 0u);
}

// The shared record published for the other kinds, and cleared.
GAME_FUNC(0x805DA09C, 0x24, bouncing_trigger_publish) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::signal_record, shared());
    f.set(shared(), Shared::signal, 0);
    f.set(shared(), Shared::active, 0);
}

// The burst of a bounce: rising from under the object.
GAME_FUNC(0x805DA0C0, 0xA4, bouncing_trigger_burst_bounce) {
    Frame f(rdram, ctx);
    burst(f, f.arg_u32(0), -20.0f, Data::kBurstDepthA, 4.0f, 2.0f, -2.0f);
}

// The burst of the settling: wider, where the object stands.
GAME_FUNC(0x805DA164, 0x98, bouncing_trigger_burst_settle) {
    Frame f(rdram, ctx);
    burst(f, f.arg_u32(0), 0.0f, Data::kBurstDepthB, 5.0f, 4.0f, 0.0f);
}

// f0 = the object's local x.
GAME_FUNC(0x805DA1FC, 0x8, bouncing_trigger_local_x) {
    Frame f(rdram, ctx);
    f.ret_f(f.get(f.arg_u32(0), GameObject::local_pos[0]));
}

// One drop, 250 above the rest height.
GAME_FUNC(0x805DA204, 0x94, bouncing_trigger_make_drop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float x = f.call_f<bouncing_trigger_local_x>(o);
    make_child(f, Data::kDropKind, x, f.get(work_of(f, o), Work::rest_y) - 250.0f,
               f.get(o, GameObject::world_pos[2]) - overlay_f32(f, Data::kDropDepth));
}

// One flyer, sent upward from above the object.
GAME_FUNC(0x805DA298, 0x94, bouncing_trigger_make_flyer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t flyer =
        make_child(f, Data::kFlyerKind, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]) - 30.0f,
                   f.get(o, GameObject::world_pos[2]) - overlay_f32(f, Data::kFlyerDepth));
    if (flyer != 0) f.set(flyer, GameObject::velocity[1], -6.0f);
}

// The marker beside the object, made when it is set off.
GAME_FUNC(0x805DA32C, 0x84, bouncing_trigger_make_marker) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    make_child(f, Data::kMarkerKind, f.get(o, GameObject::world_pos[0]) + 100.0f,
               f.get(work_of(f, o), Work::rest_y) - 13.0f, f.get(o, GameObject::world_pos[2]));
}

// A frame of the bounce: each step held its frames, then the next step's
// pose (its lift above the rest height and its scale); fourteen steps make
// a bounce.
GAME_FUNC(0x805DA3B0, 0xB4, bouncing_trigger_bounce_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    int32_t i = f.get(w, Work::step), n = f.get(w, Work::step_frames);
    const auto step = [](int32_t k) { return data(Data::kSteps) + BounceStep::kSize * static_cast<uint32_t>(k); };
    if (n >= f.get(step(i), BounceStep::frames)) {
        n = 0;
        if (++i == static_cast<int32_t>(Data::kBounceSteps)) {
            i = 0;
            f.set(w, Work::bounces, f.get(w, Work::bounces) + 1);
        }
        const uint32_t pose =
            data(Data::kPoseRows) + BouncePose::kSize * static_cast<uint32_t>(f.get(step(i), BounceStep::pose_row));
        f.set(o, GameObject::local_pos[1], f.get(w, Work::rest_y) - static_cast<float>(f.get(pose, BouncePose::lift)));
        f.set(o, GameObject::local_scale[0], f.get(pose, BouncePose::scale_x));
        f.set(o, GameObject::local_scale[1], f.get(pose, BouncePose::scale_y));
    }
    f.set(w, Work::step, i);
    f.set(w, Work::step_frames, n + 1);
}

// A frame of the drops: while armed, one each time the countdown runs out;
// the seventh disarms them.
GAME_FUNC(0x805DA464, 0x7C, bouncing_trigger_drop_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (f.get(w, Work::dropping) == 0) return;
    const int32_t countdown = f.get(o, GameObject::kind_word);
    if (countdown > 0) return f.set(o, GameObject::kind_word, countdown - 1);
    f.set(o, GameObject::kind_word,
          f.get(o, GameObject::kind_code) == Data::kFastKind ? Data::kFastDropDelay : Data::kSlowDropDelay);
    const int32_t drops = f.get(w, Work::drops) + 1;
    f.set(w, Work::drops, drops);
    if (drops >= static_cast<int32_t>(Data::kDrops)) f.set(w, Work::dropping, 0);
    f.call<bouncing_trigger_make_drop>(o);
}

// r2 = 1, the object and its children released, once the shared record is
// no longer active; else 0.
GAME_FUNC(0x805DA4E0, 0x40, bouncing_trigger_release_if_ended) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (active(f)) return f.ret(0);
    f.call<object_tree_release>(o);
    f.ret(1);
}

// Waiting: set off by the player standing within reach in its waiting
// pose.
GAME_FUNC(0x805DA520, 0xF0, bouncing_trigger_state_waiting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = player(f);
    if (p == 0) return;
    f.call<bouncing_trigger_drop_frame>(o);
    if (f.get(work_of(f, o), Work::dropping) != 0) return;
    if (f.get(p, GameObject::mode) != Data::kPlayerMode || f.get(p, GameObject::sub_state) != Data::kPlayerSubState)
        return;
    if (!(std::abs(f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0])) < Data::kReach)) return;
    if ((f.get(f.get(p, GameObject::probe_set), ObjProbeSet::contact) & Data::kStandingContacts) == 0) return;
    set_sub_state(f, o, Data::kBouncing);
    f.call<sound_request_event>(uint32_t{Data::kTriggerEvent});
    f.set(shared(), Shared::active, 1);
    f.set(shared(), Shared::signal, 1);
    f.call<bouncing_trigger_make_marker>(o);
}

// Bouncing: seven bounces; at each landing a flyer, a burst, a sound and a
// shake, and the first landing starts the drops.
GAME_FUNC(0x805DA610, 0x114, bouncing_trigger_state_bouncing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<bouncing_trigger_release_if_ended>(o) != 0) return;
    f.call<bouncing_trigger_drop_frame>(o);
    const uint32_t w = work_of(f, o);
    if (f.get(w, Work::bounces) >= static_cast<int32_t>(Data::kBounces)) {
        f.set(w, Work::bounces, 0);
        f.set(w, Work::settle, Data::kSettleFrames);
        return set_sub_state(f, o, Data::kSettling);
    }
    f.call<bouncing_trigger_bounce_frame>(o);
    if (f.get(w, Work::step) != static_cast<int32_t>(Data::kLandingStep) || f.get(w, Work::step_frames) != 1) return;
    if (f.get(w, Work::bounces) == 0) {
        f.set(w, Work::dropping, 1);
        f.set(w, Work::drops, 0);
        f.set(o, GameObject::kind_word, Data::kFirstDropDelay);
    }
    f.call<bouncing_trigger_make_flyer>(o);
    f.call<bouncing_trigger_burst_bounce>(o);
    bounce_sound(f, o);
    f.set(Rumble::strength[0], Data::kShakeStrength);
    f.set(Rumble::hold[0], Data::kShakeHold);
    f.set(Rumble::decay[0], Data::kShakeDecay);
}

// Settling: a last burst and sound after its frames, and it is hidden.
GAME_FUNC(0x805DA724, 0x94, bouncing_trigger_state_settling) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<bouncing_trigger_release_if_ended>(o) != 0) return;
    f.call<bouncing_trigger_drop_frame>(o);
    const uint32_t w = work_of(f, o);
    const int32_t left = f.get(w, Work::settle);
    if (left > 0) return f.set(w, Work::settle, left - 1);
    f.call<bouncing_trigger_burst_settle>(o);
    bounce_sound(f, o);
    f.set(o, GameObject::hidden, uint8_t{1});
    set_sub_state(f, o, Data::kDropping);
}

// Dropping: until the last drop is made.
GAME_FUNC(0x805DA7B8, 0x6C, bouncing_trigger_state_dropping) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<bouncing_trigger_release_if_ended>(o) != 0) return;
    f.call<bouncing_trigger_drop_frame>(o);
    if (f.get(work_of(f, o), Work::dropping) != 0) return;
    set_sub_state(f, o, Data::kEnding);
    f.set(o, GameObject::kind_word, Data::kEndFrames);
}

// Ending: after its frames, and once the player carries nothing, the
// record ends, the player is handed on and the object goes. The stage's
// count record is marked only when one is there: it belongs to an overlay
// that may not be loaded.
GAME_FUNC(0x805DA824, 0xB0, bouncing_trigger_state_ending) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left > 0) return f.set(o, GameObject::kind_word, left - 1);
    if (!active(f)) return void(f.call<object_tree_release>(o));
    const uint32_t p = player(f);
    if (p == 0) return;
    if (f.get(work_of(f, p), ObjWork::carried_piece) != 0) return;
    f.call<sound_request_event>(uint32_t{Data::kEndEvent});
    f.set(shared(), Shared::active, 0);
    f.call<shared_state_request_mode_7>(p);
    const uint32_t record = f.get(GameGlobals::kAddress, GameGlobals::count_record);
    if (record != 0) f.set(record, CountRecord::state, Data::kCountRecordDone);
    f.call<object_tree_release>(o);
}

// Motion (object, index): descriptor `index` of the sub-state's list.
GAME_FUNC(0x805DA8D4, 0x4C, bouncing_trigger_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), index = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(index));
    f.call<object_motion_params_load>(
        o, kinds::word_for_sub_state(f, data(Data::kMotions), o) + MotionDescriptor::kSize * index);
}

// The work cleared, the rest height where the object stands now.
GAME_FUNC(0x805DA920, 0x28, bouncing_trigger_work_clear) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    for (uint32_t i = 0; i < Work::kSize; i += 4) f.wr<uint32_t>(w + i, 0u);
    f.set(w, Work::rest_y, f.get(o, GameObject::local_pos[1]));
}

// r2 = 1 with the work record made and cleared, 0 when none was had.
GAME_FUNC(0x805DA948, 0x44, bouncing_trigger_work_make) {
    Frame f(rdram, ctx);
    f.ret(kinds::make_work<bouncing_trigger_work_clear>(f, f.arg_u32(0), Work::kSize) != 0 ? 1 : 0);
}

// Set-up: lifted a little, its work (or it goes), the default motion, the
// display data, waiting.
GAME_FUNC(0x805DA98C, 0x94, bouncing_trigger_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - 6.0f);
    if (f.call<bouncing_trigger_work_make>(o) == 0) return void(f.call<object_destroy>(o));
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data::kGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    set_sub_state(f, o, Data::kWaiting);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(o, GameObject::offscreen_routine, 0u);
}

// Set mode (object, mode, sub-state, descriptor index).
GAME_FUNC(0x805DAA20, 0x60, bouncing_trigger_set_mode) {
    Frame f(rdram, ctx);
    kinds::set_mode_variant_and_motion<bouncing_trigger_set_motion>(f, data(Data::kStateTable), Data::kStateRow);
}
