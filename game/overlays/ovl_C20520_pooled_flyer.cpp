// A pooled flyer made through a service slot: it flies along its angle,
// easing its speed toward the targets that angle gives, and hands a value
// of its current pose to the light child it spawned.
#define GAME_SECTION_ROM 0xC20520u
#define GAME_SECTION_RAM 0x804C0A60u
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pooled_flyer.h"
#include "game/records/step_block.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjStepBlock;
using game::PooledFlyerOverlay;

GAME_OVERLAY_SECTION(PooledFlyerOverlay::kCodeSize);

namespace {

// The child's address is the first word of the work record, where pooled_flyer_init stores it, so
// this holds once init has run.
uint32_t child_of(const game::Frame& f, uint32_t o) { return f.rd<uint32_t>(f.get(o, GameObject::work)); }

}  // namespace

// Entry: the pool, the service, and the one kind's init.
GAME_FUNC(0x804C0A60, 0x50, pooled_flyer_entry) {
    Frame f(rdram, ctx);
    // The pool is set up before the service is registered, because pooled_flyer_service_make draws
    // its objects from it.
    f.call<pool_init>(overlay_base() + PooledFlyerOverlay::kPool, overlay_base() + PooledFlyerOverlay::kPoolStorage,
                      PooledFlyerOverlay::kPoolElements);
    f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry),
                             PooledFlyerOverlay::kServiceSlot, game::address_of<pooled_flyer_service_make>());
    f.ret(game::address_of<pooled_flyer_init>());
}

// pooled_flyer_init: Init.
GAME_FUNC(0x804C0AB0, 0xAC, pooled_flyer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + PooledFlyerOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    // The pose doubles as the number of the motion descriptor, and pooled_flyer_set_motion also
    // takes the flight direction from it. Pose and angle must therefore be in place before init
    // runs.
    f.call<pooled_flyer_set_mode>(o, 1, 0, f.get(o, GameObject::pose));
    f.set(ObjectRun::change_flag, 1);
    // An object that already has a work record keeps it, so running init on it again does not
    // allocate a second one.
    if (f.get(o, GameObject::work) == 0) {
        f.set(o, GameObject::work, static_cast<uint32_t>(f.call<object_work_alloc>(o, PooledFlyerOverlay::kWorkSize)));
    }
    const uint32_t work = f.get(o, GameObject::work);
    const auto child = static_cast<uint32_t>(f.call<overlay_child_create>(o, PooledFlyerOverlay::kChildMode));
    f.wr<uint32_t>(work, child);
    // This is the child's starting value; the fly state replaces it through the same call on every
    // frame.
    f.call<object_work_word_set>(child, 0x40000000u);  // 2.0
}

// pooled_flyer_state_fly: Per-frame (mode 1): ease the speed, step the pose, feed the child.
GAME_FUNC(0x804C0B5C, 0x64, pooled_flyer_state_fly) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Components 0 and 1, x and y, are eased separately. The targets and step sizes were left on
    // the object by pooled_flyer_set_motion.
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
    // The pose has to be stepped first, since this is what writes the frame_id read below;
    // otherwise the child would get the value of the previous pose.
    f.call<pooled_flyer_step_pose>(o);
    const auto frame = static_cast<int16_t>(f.get(o, GameObject::frame_id));
    // The child's values are a table of words indexed by the frame number: frame 3 reads byte
    // offset 12. The number is signed, so a negative one would reach in front of the table.
    const uint32_t value =
        f.rd<uint32_t>(overlay_base() + PooledFlyerOverlay::kChildValues + 4 * static_cast<int32_t>(frame));
    f.call<object_work_word_set>(child_of(f, o), value);
}

// pooled_flyer_start_entry: start the pose entry GameObject +0x134 names.
GAME_FUNC(0x804C0BC0, 0x6C, pooled_flyer_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The entry is picked by entry_variant in steps of 20 bytes: variant 3 is 60 bytes into the
    // table.
    const uint32_t entry = overlay_base() + PooledFlyerOverlay::kPoseEntries +
                           20u * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    // pooled_flyer_step_pose reads its pose numbers through this chain, so an entry must be
    // started before the first pose step.
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t routine = f.rd<uint32_t>(entry + 8);
    // The start routine is optional and gets the object as its argument. It runs last, with the
    // chain already pointing at the new entry.
    if (routine != 0) f.call_addr(routine, o);
}

// pooled_flyer_step_pose: the pose step, then the pose of the new step index.
GAME_FUNC(0x804C0C2C, 0x48, pooled_flyer_step_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t steps = GameObject::step_block.at(o);
    // The step routine is called through the step block and may move the step index on, so the
    // index is read after it returns. The block must hold a routine by then, as the address is
    // called untested.
    f.call_addr(f.get(steps, ObjStepBlock::routine), o);
    // The chain points to a list of 16-bit pose numbers: step 3 reads byte offset 6, and the
    // number found there becomes the frame_id.
    const uint32_t poses = f.get(f.get(steps, ObjStepBlock::chain), game::StepChain::pose_numbers);
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(poses + 2 * static_cast<uint32_t>(f.get(steps, ObjStepBlock::step))));
}

// pooled_flyer_set_motion: motion descriptor n, then the speed targets along the angle.
GAME_FUNC(0x804C0C74, 0xFC, pooled_flyer_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.arg_s32(1);
    f.set(o, GameObject::motion_index, n);
    // The descriptor is loaded first, so the targets and steps written below from the angle
    // replace whatever the load put in those fields.
    f.call<object_motion_params_load>(
        o, overlay_base() + PooledFlyerOverlay::kMotions + PooledFlyerOverlay::kMotionSize * static_cast<uint32_t>(n));
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const float angle = GameObject::local_rot.get(rdram, o, 2);
    const float c = f.call_f<angle_cosine>(angle) * f.rd<float>(overlay_base() + PooledFlyerOverlay::kCosFactor);
    // Pose 0 flies toward negative x and any other pose toward positive x when the cosine product
    // is positive. A product of 3 gives a target of -3 for pose 0 and 3 otherwise, with a step of
    // 3 in both cases.
    GameObject::target_velocity.set(rdram, o, 0, f.get(o, GameObject::pose) == 0 ? -c : c);
    GameObject::velocity_step.set(rdram, o, 0, c);
    const float s = f.call_f<angle_sine>(angle) * f.rd<float>(overlay_base() + PooledFlyerOverlay::kSinFactor);
    // With no vertical part, the y target and step stay as the descriptor load left them.
    // Otherwise the target keeps its sign and the step is its size: -0.5 gives a target of -0.5
    // and a step of 0.5. The pose does not flip y.
    if (s != 0.0f) {
        GameObject::target_velocity.set(rdram, o, 1, s);
        GameObject::velocity_step.set(rdram, o, 1, std::fabs(s));
    }
}

// Set mode: r5 = mode, r6 = variant, r7 = motion descriptor.
GAME_FUNC(0x804C0D70, 0x64, pooled_flyer_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t mode = static_cast<uint8_t>(f.arg_u32(1));
    const uint8_t variant = static_cast<uint8_t>(f.arg_u32(2));
    const int32_t n = f.arg_s32(3);
    f.set(o, GameObject::sub_state, variant);
    f.set(o, GameObject::mode, mode);
    // The routine's cell is found by the sum of mode and variant, so the mode 1, variant 0 that
    // init asks for is the second word of the table.
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + PooledFlyerOverlay::kStateTable + 4u * (mode + variant)));
    // The motion is loaded before the pose entry starts, so a start routine sees the speed targets
    // of the new mode.
    f.call<pooled_flyer_set_motion>(o, n);
    f.call<pooled_flyer_start_entry>(o);
}

// pooled_flyer_service_make: service (slot 14): r4 = x, y, z words; r2 = the new object, or 0.
GAME_FUNC(0x804C0DD4, 0x8C, pooled_flyer_service_make) {
    Frame f(rdram, ctx);
    const uint32_t pos = f.arg_u32(0);
    // The id word has the kind in its upper half and kIdLow in its lower. The three position words
    // are passed on as raw bits, with no conversion.
    const auto o = static_cast<uint32_t>(f.call<pool_object_create>(
        overlay_base() + PooledFlyerOverlay::kPool,
        (static_cast<uint32_t>(PooledFlyerOverlay::kKind) << 16) | PooledFlyerOverlay::kIdLow, f.rd<uint32_t>(pos),
        f.rd<uint32_t>(pos + 4), f.rd<uint32_t>(pos + 8)));
    // A 0 from the pool means no object was made; the setup is skipped and the caller gets that 0
    // back.
    if (o != 0) {
        const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(PooledFlyerOverlay::kKind));
        // The low ten bits take the instance number and the upper six are kept: 0xFC05 with
        // instance 0x12 becomes 0xFC12.
        f.set(o, GameObject::id_low,
              static_cast<uint16_t>((f.get(o, GameObject::id_low) & 0xFC00u) | (instance & 0x3FFu)));
        // The object is queued after its id is final, so it is not added under the provisional
        // number it was created with.
        f.call<object_pending_add>(o);
        f.call<probe_header_rebind>(o);
    }
    f.ret(o);
}
