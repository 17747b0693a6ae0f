// The hazard jet: pointed along its angle, it is harmless for its first 30
// frames, then joins the contact lists, puffs an effect every eighth frame,
// keeps a looping sound following it and hurts the player who touches it.
#define GAME_SECTION_ROM 0xDC2550u
#define GAME_SECTION_RAM 0x8069C7A0u
#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hazard_jet.h"
#include "game/records/obj_gfx.h"
#include "game/records/particle_request.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ProbeHeader;
using Data = game::HazardJetOverlay;
using Work = game::HazardJetWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// The header is looked up through the object's probe set on each call, so the contact installer,
// the arming step and the init all reach the same record without storing its address.
uint32_t header_of(const Frame& f, uint32_t o) {
    return game::collision::header_of(f.rdram, f.get(o, GameObject::probe_set));
}
uint32_t pan_of(const Frame& f, uint32_t o) {
    return static_cast<uint32_t>(
        f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}
// The column is kept as a 16-bit signed value and widened with its sign, so a stored -1 would be
// passed on as 0xFFFFFFFF, not 0x0000FFFF.
uint32_t column_of(const Frame& f, uint32_t o) {
    return static_cast<uint32_t>(static_cast<int32_t>(f.get(o, GameObject::sound_column)));
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x8069C7A0, 0x10, hazard_jet_entry) {
    Frame f(rdram, ctx);
    // Only the address of the init is returned here; the init itself is not run.
    f.ret(game::address_of<hazard_jet_init>());
}

// The puff effect 20 along its angle, through the effect slot.
GAME_FUNC(0x8069C7B0, 0xB4, hazard_jet_puff) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    using Request = game::ColourParticleRequest;
    using Motion = game::ParticleRequest;
    ZadoveStackFrame locals(ctx, Request::kSize);
    const uint32_t block = locals.addr(0), m = Request::motion.at(block);
    const float angle = f.get(o, GameObject::local_rot[2]);
    const float c = f.call_f<angle_cosine>(angle), s = f.call_f<angle_sine>(angle);
    f.set(block, Request::colour_index, Data::kPuffKind);
    // Y grows downward, hence the minus on the sine: with a reach of 20, angle 0 puts the puff at
    // x + 20, and angle 90 puts it at y - 20.
    f.set(m, Motion::position[0], f.get(o, GameObject::world_pos[0]) + Data::kPuffReach * c);
    f.set(m, Motion::position[1], f.get(o, GameObject::world_pos[1]) - Data::kPuffReach * s);
    f.set(m, Motion::position[2], f.get(o, GameObject::world_pos[2]));
    f.set(m, Motion::scale[0], Data::kPuffSize);
    f.set(m, Motion::scale[1], Data::kPuffSize);
    for (uint32_t i = 0; i < 2; i++) {
        f.set(m, Motion::speed[i], 0.0f);
        f.set(m, Motion::steps[i], 0.0f);
    }
    game::kinds::call_service(f, Data::kEffectSlot, block);
}

// The looping sound: a column asked for until one is free, then kept at the
// jet's place.
GAME_FUNC(0x8069C864, 0x70, hazard_jet_keep_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pan = pan_of(f, o);
    if (f.get(o, GameObject::sound_column) == Data::kNoColumn) {
        // The result is stored unchecked: when no column is free the field still reads as none,
        // and the next call asks again.
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, pan)));
    } else {
        f.call<sound_request_table_update>(Data::kSoundRow, column_of(f, o), pan);
    }
}

// Init installs this only once the work exists. The loop is stopped first, while the object still
// holds its column, and the default release follows.
GAME_FUNC(0x8069C8D4, 0x34, hazard_jet_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(Data::kSoundRow, column_of(f, o));
    f.call<object_release_hook_default>(o);
}

// (jet, other, side): once armed, the player's touch rumbles and hurts.
GAME_FUNC(0x8069C908, 0x74, hazard_jet_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), side = f.arg_u32(2);
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPlayerKind) return;
    // The jet joins the contact lists with the delay at 1, so this test holds off the harm until
    // the delay has reached 0.
    if (f.get(game::work_of(f, o), Work::delay) != 0) return;
    // The rumble values sit at fixed addresses, not in the jet, so each harmful touch overwrites
    // what was there.
    f.set(game::Rumble::strength[0], Data::kRumbleStrength);
    f.set(game::Rumble::hold[0], Data::kRumbleHold);
    f.set(game::Rumble::decay[0], Data::kRumbleDecay);
    f.call<shared_state_request_contact>(other, o, side, 0u);
}

GAME_FUNC(0x8069C97C, 0x18, hazard_jet_install_contact) {
    Frame f(rdram, ctx);
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<hazard_jet_contact>());
}

// While this state runs, the delay, the pose and the sound's pan all stay as they were.
GAME_FUNC(0x8069C994, 0x8, hazard_jet_state_idle) {}

// The jet: the delay, arming as it leaves 2, then the puffs; the pose cycle,
// the speeds and the sound.
GAME_FUNC(0x8069C99C, 0x104, hazard_jet_state_jet) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const int32_t delay = f.get(w, Work::delay);
    // Tested before the plain countdown so that arming happens exactly once. From a delay of 30,
    // 28 frames bring it to 2, the 29th arms and leaves 1, the 30th leaves 0, and puffs can start
    // on the 31st.
    if (delay == Data::kArming) {
        f.set(w, Work::delay, 1);
        // Reverses what init did when it left the lists and cleared this flag.
        f.set(header_of(f, o), ProbeHeader::want_list1, int16_t{1});
        f.call<object_join_contact_lists>(o);
        f.set(o, GameObject::local_pos[2],
              f.get(o, GameObject::local_pos[2]) - f.rd<float>(overlay_base() + Data::kArmDepth));
    } else if (delay != 0) {
        f.set(w, Work::delay, delay - 1);
    } else if ((static_cast<uint32_t>(f.get(game::GameGlobals::kAddress, game::GameGlobals::frame_counter)) &
                (Data::kPuffEvery - 1)) == 0) {
        // The mask in the test above works only while the interval is a power of two: 8 gives mask
        // 7, so counter values 16 and 24 pass. The counter is the game's own, so all armed jets
        // puff on the same frames.
        f.call<hazard_jet_puff>(o);
    }
    int32_t countdown = f.get(w, Work::pose_countdown);
    // The guard keeps a countdown of 0 from going negative; init leaves it at 0, so the first
    // frame already steps the pose.
    if (countdown != 0) f.set(w, Work::pose_countdown, --countdown);
    if (countdown == 0) {
        const int32_t index = f.get(w, Work::pose_index);
        // The duration belongs to the index held before the step. A duration of 4 gives the next
        // step four frames later; 0 and 1 both step on the next frame.
        f.set(w, Work::pose_countdown,
              f.rd<int32_t>(overlay_base() + Data::kPoseDurations + 4 * static_cast<uint32_t>(index)));
        const int32_t next = index + 1;
        if (next <= Data::kLastPose) {
            f.set(w, Work::pose_index, next);
            f.set(o, GameObject::frame_id, static_cast<uint16_t>(next));
        } else {
            // The index wraps but the frame number is left alone. If the last pose were 2, the
            // frames would run 1, 2, 2, 1, timed by durations 0, 1, 2, 0.
            f.set(w, Work::pose_index, 0);
        }
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    // Called during the delay too, so the sound follows the jet before it can hurt.
    f.call<hazard_jet_keep_sound>(o);
}

// Only the x and y speeds move toward their targets here; an unfinished delay stays frozen and no
// puffs are made.
GAME_FUNC(0x8069CAA0, 0x34, hazard_jet_state_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}

// Init: the work (or the jet destroyed), its removal and looping sound, its
// facing by its angle, out of the contact lists until it arms.
GAME_FUNC(0x8069CAD4, 0x110, hazard_jet_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    // Every later step writes through the work or relies on it, so the init must stop here.
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(w, Work::delay, Data::kStartDelay);
    f.set(w, Work::pose_countdown, 0);
    f.set(w, Work::pose_index, 0);
    f.set(o, GameObject::removal_routine, game::address_of<hazard_jet_remove>());
    const float angle = f.get(o, GameObject::local_rot[2]);
    // The lower bound is excluded and the upper one included; outside the range the pose keeps the
    // value it had.
    if (angle > Data::kFacingFrom && angle <= Data::kFacingTo) f.set(o, GameObject::pose, 1);
    f.set(o, GameObject::sound_column,
          static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, pan_of(f, o))));
    // The contact routine stays installed while the jet is out of the lists, so arming only has to
    // raise the flag and join.
    f.call<hazard_jet_install_contact>(o);
    f.call<object_leave_contact_lists>(o);
    f.set(header_of(f, o), ProbeHeader::want_list1, int16_t{0});
    f.call<hazard_jet_set_state>(o, Data::kMode, Data::kSubState);
}

// (object, mode, sub-state): the state table's routine.
GAME_FUNC(0x8069CBE4, 0x4C, hazard_jet_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
}
