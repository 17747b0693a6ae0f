// The frames of an object in its own behaviour: the restored-mode frame of
// the player and the objects that share its machinery, the aiming and
// alternative frames, the carrier's own frame, the shared-state runners
// that let a pending state take the frame first, the mode restores, and
// the player's probe and carried-object set-up helpers.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint8_t kModeOwn = 1, kModeAiming = 3;
constexpr int32_t kKeptPriority = 2;

// The routine hooks of the sub-state's block.
enum Hook : uint32_t { kFirst = 0, kSecond = 1, kThirdRestored = 2, kThird = 3, kFourth = 4, kFifth = 5 };

gpr hook(const Frame& f, uint32_t o, uint32_t w, Hook h) {
    return f.call_addr(f.get(w, ObjWork::sub_state_block[h]), o);
}

// The first two hooks; the rest run when the second lets them.
void run_hooks(const Frame& f, uint32_t o, uint32_t w, Hook third) {
    hook(f, o, w, kFirst);
    if (hook(f, o, w, kSecond) == 0) return;
    hook(f, o, w, third);
    hook(f, o, w, kFourth);
    hook(f, o, w, kFifth);
}

// The one-shot slot: cleared after the run, a priority below 2 with it.
void consume_state(const Frame& f, uint32_t w) {
    f.set(w, ObjWork::shared_state, 0u);
    if (f.get(w, ObjWork::shared_state_priority) < kKeptPriority) f.set(w, ObjWork::shared_state_priority, 0);
}

void restore_mode(const Frame& f, uint32_t o, uint32_t w, uint8_t held_return) {
    f.set(o, GameObject::mode, f.get(w, ObjWork::saved_mode));
    f.set(o, GameObject::state_routine, function_address<func_80043450>);
    f.set(w, ObjWork::alternate_flag, held_return);
}

// The pose code of entry `step` of a chain.
int16_t pose_code(const Frame& f, uint32_t chain, int32_t step) {
    return f.rd<int16_t>(f.get(chain, StepChain::pose_numbers) + 2 * U32(step));
}

}  // namespace
}  // namespace game::behaviour

// func_8003BF08(object, work): back to the saved mode in the restored-mode
// frame, still holding what it held.
GAME_FUNC(0x8003BF08, 0x20) {
    Frame f(rdram, ctx);
    restore_mode(f, f.arg_u32(0), f.arg_u32(1), 1);
}

// func_8003C044(object): the same, letting go of the hold.
GAME_FUNC(0x8003C044, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    restore_mode(f, o, work_of(f, o), 0);
}

// func_8003C064(object): the restore once the second step block finished.
GAME_FUNC(0x8003C064, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), ObjWork::second_step_result) != 0) f.call<func_8003C044>(o);
}

// func_80042148(object, work): a pending shared state takes the frame,
// whatever its priority; v0 = 0 then, else 1.
GAME_FUNC(0x80042148, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t handler = f.get(w, ObjWork::shared_state);
    if (handler == 0) return f.ret(1);
    f.call<func_80021A44>(o);
    f.call_addr(handler, o);
    consume_state(f, w);
    f.ret(0);
}

// func_800420B8(object, work): the same with the contact update after the
// step; a state stored meanwhile above priority 2 is the one that runs.
GAME_FUNC(0x800420B8, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    uint32_t handler = f.get(w, ObjWork::shared_state);
    if (handler == 0) return f.ret(1);
    f.call<func_80021A44>(o);
    f.call<func_80032CA0>(o, w);
    if (f.get(w, ObjWork::shared_state_priority) > kKeptPriority) handler = f.get(w, ObjWork::shared_state);
    f.call_addr(handler, o);
    consume_state(f, w);
    f.ret(0);
}

// func_800421B4(object, work): v0 = 1 when the object's own behaviour may
// run this frame; 0 when a shared state or a hit reaction took it.
GAME_FUNC(0x800421B4, 0xDC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if (f.call<func_80042148>(o, w) == 0) return f.ret(0);
    if (f.get(w, ObjWork::sounding) != 1 || f.get(o, GameObject::mode) != kModeOwn) return f.ret(1);
    const int32_t v = f.get(w, ObjWork::last_gain);
    if (v == 0) return f.ret(1);
    f.set(w, ObjWork::last_gain, 0);
    if (v == 1) return f.ret(1);
    f.call<func_80021A44>(o);
    if (v > 7) f.call<func_8002F364>(o);
    else if (v >= 2) f.call<func_8002F318>(o);
    else f.call<func_8002F3B0>(o);
    f.ret(0);
}

// func_80043450(object): the restored-mode frame.
GAME_FUNC(0x80043450, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<func_800421B4>(o, w) == 0) return;
    f.call<func_800433D0>(o);
    run_hooks(f, o, w, kThirdRestored);
}

// func_8003C094(object): the frame services, then a turn by the speed.
GAME_FUNC(0x8003C094, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_800433D0>(o);
    f.call<func_80041214>(o, 1.5f * f.call_f<func_80065954>(f.get(o, GameObject::velocity[0])));
}

// func_8003C0DC(object): the alternative frame, back in the restored mode
// once its pose finished.
GAME_FUNC(0x8003C0DC, 0xB4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<func_80042148>(o, w) == 0) return;
    f.call<func_80042880>(o, w);
    f.call<func_80032D78>(o);
    f.call<func_8003C094>(o);
    run_hooks(f, o, w, kThird);
    f.call<func_8003C064>(o);
}

// func_8003BF28(object): v0 = 1 while the aiming pose lasts; when it
// finished the object returns to its mode holding what it aimed.
GAME_FUNC(0x8003BF28, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, ObjWork::second_step_result) == 0) return f.ret(1);
    f.call<func_80021A44>(o);
    hook(f, o, w, kFirst);
    f.call<func_8002EFD0>(o);
    f.ret(0);
}

// func_8003BF88(object): the aiming frame.
GAME_FUNC(0x8003BF88, 0xBC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<func_80042148>(o, w) == 0) return;
    f.call<func_800433D0>(o);
    if (f.call<func_8003BF28>(o) == 0) return;
    f.call<func_80032D78>(o);
    f.call<func_8003635C>(o);
    run_hooks(f, o, w, kThird);
}

// func_800434EC(object): the carrier's own frame. Outside the special
// movements it runs the service list and the plain step, standing still
// when no check made a transition; in them, the sub-state's hooks.
GAME_FUNC(0x800434EC, 0x124) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<func_800420B8>(o, w) == 0) return;
    f.call<func_800433D0>(o);
    if (f.call<func_80032D1C>(o) == 0) {
        f.call<func_80021A44>(o);
        return;
    }
    f.call<func_80032D78>(o);
    f.call<func_80032DA4>(o);
    if (f.get(w, ObjWork::camera_flag) == 0 && f.get(w, ObjWork::sub_state_flag) == 0) {
        f.call<func_80042060>(o);
        if (f.call<func_80021958>(o) != 0 && f.call<func_800415FC>(o) == 0) {
            f.call<func_80022FE4>(o);
            f.call<func_80023EA0>(o);
        }
        return;
    }
    run_hooks(f, o, w, kThird);
}

// func_800436A0(object): the player's contact routines, which read the
// scale copy of its work.
GAME_FUNC(0x800436A0, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::scale, ObjWork::scale_copy.at(work_of(f, o)));
    f.set(header, ProbeHeader::contact_routine_a, function_address<func_8001E094>);
    f.set(header, ProbeHeader::contact_routine, function_address<func_8001E20C>);
}

// func_80041F58(object): the held object placed by the current pose: of
// the second step block while aiming, of the own block with an aim marker.
GAME_FUNC(0x80041F58, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint8_t mode = f.get(o, GameObject::mode);
    if (mode == kModeAiming) {
        const uint32_t block = ObjWork::second_steps.at(w);
        const int16_t code = pose_code(f, f.get(block, ObjStepBlock::chain), f.get(block, ObjStepBlock::step));
        f.call<func_80041EC0>(o, w, code);
        return;
    }
    const uint32_t marker = f.get(w, ObjWork::aim_marker);
    if (mode != kModeOwn || marker == 0) return;
    const uint32_t block = step_block_of(o);
    const int16_t code = pose_code(f, f.get(block, ObjStepBlock::chain), f.get(block, ObjStepBlock::step));
    f.call<func_80041EC0>(o, w, code);
    f.call<func_80039338>(marker);
}
