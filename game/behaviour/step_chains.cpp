// Step chains: an object plays the chain in its step block; starting a
// chain runs the chain's entry routine, which installs the step routine
// that paces the poses every frame. After every start and run the pose
// number of the current step is copied into the object. The animation set
// loads the pose page, patched while the object holds something.
#include "behaviour/behaviour.h"
#include "game/records/animation_slot.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"

using namespace game;
using namespace game::behaviour;

namespace {

uint32_t own_block(uint32_t o) { return GameObject::step_block.at(o); }

uint32_t pose_address(const Frame& f, uint32_t chain, int32_t step) {
    return f.get(chain, StepChain::pose_numbers) + 2 * static_cast<uint32_t>(step);
}

// The alternate chain while either condition holds, else the normal one.
void select_chain(const Frame& f, uint32_t o, uint32_t w) {
    const bool alternate = f.get(w, ObjWork::alternate_flag) != 0 || f.get(w, ObjWork::turn_in_place) != 0;
    f.set(own_block(o), ObjStepBlock::chain, f.get(w, alternate ? ObjWork::alternate_chain : ObjWork::normal_chain));
}

void set_pair(const Frame& f, uint32_t o, uint32_t w, uint32_t normal, uint32_t alternate) {
    f.set(w, ObjWork::normal_chain, normal);
    f.set(w, ObjWork::alternate_chain, alternate);
    select_chain(f, o, w);
}

void set_pair_of_sub_state(const Frame& f, uint32_t o, uint32_t w) {
    const uint8_t sub = f.get(o, GameObject::sub_state);
    set_pair(f, o, w, ChainPairs::normal.get(f.rdram, sub), ChainPairs::alternate.get(f.rdram, sub));
}

// The pose page of a pose number for the object, from its kind's bank of
// the current slot.
void set_animation(const Frame& f, uint32_t o, int16_t pose) {
    const uint32_t kind = f.get(o, GameObject::kind_desc);
    const uint32_t bank =
        f.get(f.get(kind, ObjKindDesc::descriptor), KindDescriptor::animation_bank) +
        KindDescriptor::kSlotBankSize * static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::current_slot));
    f.call<pose_page_load>(o, f.get(f.get(o, GameObject::gfx), ObjGfx::draw_a), f.get(kind, ObjKindDesc::animation),
                           static_cast<int32_t>(pose), bank);
}

}  // namespace

// step_chain_start(object, block, W): start the block's chain.
GAME_FUNC(0x80027F00, 0xBC, step_chain_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = f.arg_u32(1), w = f.arg_u32(2);
    const uint32_t chain = f.get(block, ObjStepBlock::chain);
    const uint32_t entry = f.get(chain, StepChain::entry_routine);
    if (entry == 0) return;
    f.call_addr(entry, o, block, w);
    const int32_t step = f.get(block, ObjStepBlock::step);
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(pose_address(f, f.get(block, ObjStepBlock::chain), step)));
    // The animation takes the pose from the chain as it was before the
    // entry routine ran.
    set_animation(f, o, f.rd<int16_t>(pose_address(f, chain, step)));
    const int32_t now = f.get(block, ObjStepBlock::step);
    f.set(block, ObjStepBlock::prev_step, now);
    f.set(w, ObjWork::step_copy, now);
}

// step_chain_start_on_block(object, block, chain): start a chain on the given block.
GAME_FUNC(0x800280F4, 0x24, step_chain_start_on_block) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = f.arg_u32(1);
    f.set(block, ObjStepBlock::chain, f.arg_u32(2));
    f.call<step_chain_start>(o, block, work_of(f, o));
}

// step_chain_pair_start(object, normal chain, alternate chain): start a pair.
GAME_FUNC(0x80028118, 0x58, step_chain_pair_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    set_pair(f, o, w, f.arg_u32(1), f.arg_u32(2));
    f.call<step_chain_start>(o, own_block(o), w);
}

// step_chain_sub_state_start(object): start the sub-state's pair.
GAME_FUNC(0x80027FBC, 0x7C, step_chain_sub_state_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    set_pair_of_sub_state(f, o, w);
    f.call<step_chain_start>(o, own_block(o), w);
}

// step_chain_sub_state_start_unanimated(object): the sub-state's pair, started without the
// animation.
GAME_FUNC(0x80028038, 0xBC, step_chain_sub_state_start_unanimated) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), block = own_block(o);
    set_pair_of_sub_state(f, o, w);
    const uint32_t entry = f.get(f.get(block, ObjStepBlock::chain), StepChain::entry_routine);
    if (entry == 0) return;
    f.call_addr(entry, o, entry);
    const int32_t step = f.get(block, ObjStepBlock::step);
    f.set(block, ObjStepBlock::prev_step, step);
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(pose_address(f, f.get(block, ObjStepBlock::chain), step)));
    f.set(w, ObjWork::step_copy, step);
}

// step_block_rerun: step_block_rerun(object, block, W) -> v0: re-enter the current step; the
// routine must be set.
GAME_FUNC(0x80028170, 0xB0, step_block_rerun) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = f.arg_u32(1), w = f.arg_u32(2);
    f.set(w, ObjWork::step_copy, f.get(block, ObjStepBlock::step));
    const uint32_t result = U32(f.call_addr(f.get(block, ObjStepBlock::routine), o, block, w));
    const uint32_t chain = f.get(block, ObjStepBlock::chain);
    const int32_t step = f.get(block, ObjStepBlock::step);
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(pose_address(f, chain, step)));
    set_animation(f, o, f.rd<int16_t>(pose_address(f, chain, step)));
    f.set(block, ObjStepBlock::prev_step, f.get(block, ObjStepBlock::step));
    f.ret(result);
}

// step_chain_rerun: step_chain_rerun(object) -> v0: re-enter the object's chain, 0 without a
// step routine.
GAME_FUNC(0x80028220, 0x68, step_chain_rerun) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(own_block(o), ObjStepBlock::routine) == 0) return f.ret(0);
    select_chain(f, o, w);
    f.ret(U32(f.call<step_block_rerun>(o, own_block(o), w)));
}

// step_chain_run: step_chain_run(object) -> v0: this frame's step run; the chain is
// selected anew, so a change of the alternate conditions switches chains
// at the same step.
GAME_FUNC(0x80028288, 0x98, step_chain_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), block = own_block(o);
    const uint32_t routine = f.get(block, ObjStepBlock::routine);
    if (routine == 0) return f.ret(0);
    f.set(w, ObjWork::step_copy, f.get(block, ObjStepBlock::step));
    select_chain(f, o, w);
    const uint32_t result = U32(f.call_addr(routine, o));
    const int32_t step = f.get(block, ObjStepBlock::step);
    f.set(block, ObjStepBlock::prev_step, step);
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(pose_address(f, f.get(block, ObjStepBlock::chain), step)));
    f.ret(result);
}

// ---------------------------------------------------------------------------
// The animation set
// ---------------------------------------------------------------------------

// pose_page_load(object, slot, page table, page, bank base): load the page
// unless the slot shows it from that bank already.
GAME_FUNC(0x800245A0, 0xC8, pose_page_load) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), slot = f.arg_u32(1), table = f.arg_u32(2), bank = f.arg_u32(4);
    const int16_t page = static_cast<int16_t>(f.arg_u32(3));
    const uint32_t buffer = f.get(slot, AnimationSlot::buffer);
    if (f.get(slot, AnimationSlot::page) == page &&
        f.rd<uint32_t>(AnimationSlot::bank_bases.at(slot, buffer)) == bank) {
        return;
    }
    const uint8_t mode = f.get(o, GameObject::mode);
    const uint32_t p = static_cast<uint32_t>(static_cast<int32_t>(page));
    if (mode != 2 && f.get(work_of(f, o), ObjWork::holding) != 0 && mode != 8 && mode != 10) {
        f.call<pose_page_load_patched>(slot, table, p, bank);
    } else {
        f.call<stream_page_in>(slot, table, p, bank);
    }
}

// pose_page_load_patched(slot, page table, page, bank base): the patched page,
// loaded as the one page of its own table and recorded under its number.
GAME_FUNC(0x80024550, 0x50, pose_page_load_patched) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), table = f.arg_u32(1), page = f.arg_u32(2), bank = f.arg_u32(3);
    ZadoveStackFrame frame(ctx, PosePage::kSize);
    const uint32_t copy = frame.addr();
    f.call<pose_page_copy_patched>(copy, table, page);
    f.call<stream_page_in>(slot, copy, 0u, bank);
    f.set(slot, AnimationSlot::page, static_cast<int16_t>(page));
}

// pose_page_copy_patched(destination, page table, page): the page with its patch.
GAME_FUNC(0x800244DC, 0x74, pose_page_copy_patched) {
    Frame f(rdram, ctx);
    const uint32_t dest = f.arg_u32(0), table = f.arg_u32(1), page = f.arg_u32(2);
    f.call<memory_copy_bytes>(dest, table + PosePage::kSize * page, PosePage::kSize);
    const uint32_t patch = PosePatch::kTable + PosePatch::kSize * page;
    f.wr<uint32_t>(dest + PosePage::kPieces + PosePage::kPieceStride * f.get(patch, PosePatch::piece),
                   f.get(patch, PosePatch::word));
}
