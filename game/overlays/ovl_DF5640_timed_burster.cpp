// The timed burster, made for other kinds through a service slot: it waits
// while a parent holds it, falls and bounces when let go, and on the ground
// pulses its scale with a looping sound and a companion beside it; 192
// frames after landing, or at once when the player touches it, it bursts
// into a puff of its size with a sound and is gone. Its states are stored
// straight into the state routine; there is no state table.
#define GAME_SECTION_ROM 0xDF5640u
#define GAME_SECTION_RAM 0x806D8EC0u

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/timed_burster.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = TimedBursterOverlay;
using W = TimedBursterWork;

GAME_OVERLAY_SECTION(TimedBursterOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }

uint32_t probe_set_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::probe_set); }
uint32_t probe_header_of(const Frame& f, uint32_t o) { return f.get(probe_set_of(f, o), ObjProbeSet::header); }

void set_state(const Frame& f, uint32_t o, uint8_t sub, uint32_t routine) {
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, routine);
}

void speed_steps(const Frame& f, uint32_t o) {
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}

uint32_t pan_of(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

}  // namespace

// Entry: the service in slot 34 (asked again at every call), and r2 = the
// one init, whatever the kind code.
GAME_FUNC(0x806D8EC0, 0x38, timed_burster_entry) {
    Frame f(rdram, ctx);
    f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry), D::kServiceSlot,
                             address_of<timed_burster_make>());
    f.ret(address_of<timed_burster_init>());
}

// timed_burster_sound_keep(object): the looping sound started in a free
// column (and once more there), or its pan followed while it plays. With
// every column busy it is tried again next frame.
GAME_FUNC(0x806D8EF8, 0xD8, timed_burster_sound_keep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pan = pan_of(f, o);
    const int16_t held = f.get(o, GameObject::sound_column);
    if (held == D::kNoColumn) {
        const auto column = static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kSoundRow, pan));
        if (column == D::kNoColumn) return;
        f.set(o, GameObject::sound_column, column);
        f.call<sound_request_table_start>(D::kSoundRow, static_cast<uint32_t>(static_cast<int32_t>(column)), pan);
        return;
    }
    const auto column = static_cast<uint32_t>(static_cast<int32_t>(held));
    if (f.call<sound_request_table_busy>(D::kSoundRow, column) != 0)
        f.call<sound_request_table_update>(D::kSoundRow, column, pan);
}

// timed_burster_sound_stop(object).
GAME_FUNC(0x806D8FD0, 0x40, timed_burster_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t held = f.get(o, GameObject::sound_column);
    if (held == D::kNoColumn) return;
    f.call<sound_request_table_stop>(D::kSoundRow, static_cast<uint32_t>(static_cast<int32_t>(held)));
    f.set(o, GameObject::sound_column, D::kNoColumn);
}

// timed_burster_contact(object, toucher, side): the player's touch hurts
// it (accepted or not) and bursts the burster at once.
GAME_FUNC(0x806D9010, 0x54, timed_burster_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), toucher = f.arg_u32(1), side = f.arg_u32(2);
    if (f.get(toucher, GameObject::kind_code) != ObjId::kPlayerKind) return;
    f.call<shared_state_request_contact>(toucher, o, side, 0u);
    set_state(f, o, D::kBursting, address_of<timed_burster_state_burst>());
}

// timed_burster_pulse(object): the next of its six scales.
GAME_FUNC(0x806D9064, 0x40, timed_burster_pulse) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = GameObject::step_block.at(o);
    int32_t index = f.get(block, ObjStepBlock::step) + 1;
    if (index > D::kLastPulse) index = 0;
    f.set(block, ObjStepBlock::step, index);
    const uint32_t pair = data(D::kScales) + 8 * static_cast<uint32_t>(index);
    f.set(o, GameObject::local_scale[0], f.rd<float>(pair));
    f.set(o, GameObject::local_scale[1], f.rd<float>(pair + 4));
}

// timed_burster_companion_keep(object): a companion asked of slot 31 while
// it has none, then its looping sound.
GAME_FUNC(0x806D90A4, 0x5C, timed_burster_companion_keep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (f.get(w, W::companion) == 0) f.set(w, W::companion, kinds::call_service(f, D::kCompanionSlot, o));
    f.call<timed_burster_sound_keep>(o);
}

// timed_burster_fall_start(object): the default motion, falling to 4.
GAME_FUNC(0x806D9100, 0x3C, timed_burster_fall_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_state(f, o, D::kFalling, address_of<timed_burster_state_fall>());
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::velocity_step[1], data_f32(f, D::kFallStep));
    f.set(o, GameObject::target_velocity[1], D::kFallTarget);
}

// timed_burster_state_held (1, 0): until its parent lets it go.
GAME_FUNC(0x806D913C, 0x2C, timed_burster_state_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::parent) == 0) f.call<timed_burster_fall_start>(o);
}

// timed_burster_land(object): still across, its time on the ground starts.
GAME_FUNC(0x806D9168, 0x28, timed_burster_land) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_state(f, o, D::kGrounded, address_of<timed_burster_state_grounded>());
    f.set(o, GameObject::kind_word, D::kGroundFrames);
    f.set(o, GameObject::velocity[0], 0.0f);
}

// timed_burster_state_fall (1, 1): it bounces off what it meets below while
// it comes down fast, and lands when it is slow, has bounced enough or
// stands on something.
GAME_FUNC(0x806D9190, 0xC8, timed_burster_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t set = probe_set_of(f, o);
    if ((f.get(set, ObjProbeSet::contact) & D::kVerticalContact) != 0) {
        if (f.get(set, ObjProbeSet::landings) > D::kBounceLandings || f.get(o, GameObject::velocity[1]) < 1.0f) {
            f.call<timed_burster_land>(o);
        } else {
            f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) * data_f32(f, D::kBounceX));
            f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) * data_f32(f, D::kBounceY));
        }
    } else if (f.get(set, ObjProbeSet::carrier) != 0) {
        f.call<timed_burster_land>(o);
    }
    speed_steps(f, o);
}

// timed_burster_state_grounded (1, 2): its 192nd run bursts it, its box
// four times the size; meanwhile it pulses with its companion and sound.
GAME_FUNC(0x806D9258, 0x98, timed_burster_state_grounded) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left == 1) {
        f.set(o, GameObject::kind_word, 0);
        set_state(f, o, D::kBursting, address_of<timed_burster_state_burst>());
        const uint32_t h = probe_header_of(f, o);
        for (uint32_t i = 0; i < 2; i++)
            f.set(h, ProbeHeader::box_half[i],
                  static_cast<int16_t>(f.get(h, ProbeHeader::box_half[i]) * D::kBurstBoxFactor));
    } else {
        f.set(o, GameObject::kind_word, left - 1);
    }
    speed_steps(f, o);
    f.call<timed_burster_companion_keep>(o);
    f.call<timed_burster_pulse>(o);
}

// timed_burster_state_burst (1, 3): a puff of its size through slot 4,
// its sound, and it is gone.
GAME_FUNC(0x806D92F0, 0xC0, timed_burster_state_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    {
        ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
        const uint32_t puff = locals.addr(0);
        f.set(puff, EffectArgs::flags, zadove_float_to_bits(0.0f));
        f.set(puff, EffectArgs::x, f.get(o, GameObject::world_pos[0]));
        f.set(puff, EffectArgs::y, f.get(o, GameObject::world_pos[1]));
        f.set(puff, EffectArgs::z, f.get(o, GameObject::world_pos[2]));
        f.set(puff, EffectArgs::scale_x, f.get(o, GameObject::local_scale[0]) * D::kBurstScale);
        f.set(puff, EffectArgs::scale_y, f.get(o, GameObject::local_scale[1]) * D::kBurstScale);
        f.set(puff, EffectArgs::vel_x, 0.0f);
        f.set(puff, EffectArgs::vel_y, 0.0f);
        f.set(puff, EffectArgs::param1, 0.0f);
        f.set(puff, EffectArgs::param2, 0.0f);
        kinds::call_service(f, D::kBurstSlot, puff);
    }
    f.call<sound_request_effect>(D::kBurstSound, pan_of(f, o));
    f.call<timed_burster_sound_stop>(o);
    f.call<object_tree_release>(o);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// timed_burster_message(object, code): 103 sends it into the shared
// fall-away without its companion; 106 drops it again.
GAME_FUNC(0x806D93B0, 0x9C, timed_burster_message) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), code = f.arg_u32(1) & 0xFF;
    if (code == D::kMessageFallAway) {
        const uint32_t w = work_of(f, o);
        const uint32_t companion = w != 0 ? f.get(w, W::companion) : 0;
        if (companion != 0) {
            f.call<object_tree_release>(companion);
            f.set(w, W::companion, 0u);
        }
        f.call<spit_launch>(o);
        f.set(o, GameObject::frame_id, uint16_t{0});
        f.call<timed_burster_pulse>(o);
        f.set(o, GameObject::hidden, uint8_t{0});
    } else if (code == D::kMessageDrop) {
        f.set(o, GameObject::mode, D::kMode);
        f.call<timed_burster_fall_start>(o);
        f.call<probe_handlers_default_set>(probe_set_of(f, o));
        f.set(o, GameObject::hidden, uint8_t{0});
    }
}

// timed_burster_contacts_set(object): its touch routine, and no routine
// for what it touches.
GAME_FUNC(0x806D944C, 0x2C, timed_burster_contacts_set) {
    Frame f(rdram, ctx);
    const uint32_t h = probe_header_of(f, f.arg_u32(0));
    f.set(h, ProbeHeader::contact_routine_a, address_of<timed_burster_contact>());
    f.set(h, ProbeHeader::contact_routine, address_of<removal_routine_empty>());
}

// timed_burster_work_make(object): r2 = 1 with its cleared work record, 0
// without memory for it.
GAME_FUNC(0x806D9478, 0x54, timed_burster_work_make) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    f.ret(1);
}

// timed_burster_remove(object): its sound stopped, then the default
// release.
GAME_FUNC(0x806D94CC, 0x28, timed_burster_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<timed_burster_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// timed_burster_init: held until let go; without work memory it is
// destroyed.
GAME_FUNC(0x806D94F4, 0x9C, timed_burster_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<timed_burster_work_make>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kGraphics));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::removal_routine, address_of<timed_burster_remove>());
    f.set(o, GameObject::sound_column, D::kNoColumn);
    f.set(o, GameObject::mode, D::kMode);
    set_state(f, o, D::kHeld, address_of<timed_burster_state_held>());
    f.set(GameObject::step_block.at(o), ObjStepBlock::step, 0);
    f.call<timed_burster_contacts_set>(o);
    f.set(o, GameObject::message_routine, address_of<timed_burster_message>());
    f.call<timed_burster_pulse>(o);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// timed_burster_make (slot 34): r2 = a new burster (its init runs on its
// first frame), or 0 when none can be made; with no instance number free
// (1023 is none) it is not made.
GAME_FUNC(0x806D9590, 0x60, timed_burster_make) {
    Frame f(rdram, ctx);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kKind}));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    f.ret(f.call<object_create>(uint32_t{D::kKind} << 16 | D::kIdLow | instance, 0u, 0u, 0u));
}
