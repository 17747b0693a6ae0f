// Two solid blocks of the stages: the breakable block carries what stands on
// it and breaks under the player pounding it; the switch-held block is there
// (drawn, solid, carrying) only while the stage's switch timer runs. The
// entry offers the breakable block's spawn routine to other kinds.
#define GAME_SECTION_ROM 0xCDD170u
#define GAME_SECTION_RAM 0x805A69E0u
#include <bit>

#include "game/function.h"
#include "game/records/breakable_block.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/particle_request.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = BreakableBlockOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t rider_offset() { return std::bit_cast<uint32_t>(Data::kRiderOffset); }
bool switch_on(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::timed_countdown) != 0; }

// The effect service's request at the block's world place, of the given
// depth offset and scale, unmoving; nothing while the service is not there.
void request_effect(const Frame& f, uint32_t o, float depth_offset, float scale) {
    ZadoveStackFrame locals(f.ctx, ColourParticleRequest::kSize);
    const uint32_t request = locals.addr(0);
    const uint32_t motion = ColourParticleRequest::motion.at(request);
    f.set(request, ColourParticleRequest::colour_index, 0);
    for (uint32_t i = 0; i < 3; i++)
        ParticleRequest::position.set(f.rdram, motion, i,
                                      f.get(o, GameObject::world_pos[i]) - (i == 2 ? depth_offset : 0.0f));
    for (uint32_t i = 0; i < 2; i++) {
        ParticleRequest::scale.set(f.rdram, motion, i, scale);
        ParticleRequest::speed.set(f.rdram, motion, i, 0.0f);
        ParticleRequest::steps.set(f.rdram, motion, i, 0.0f);
    }
    kinds::call_service(f, Data::kEffectSlot, request);
}

void enter(const Frame& f, uint32_t o, uint8_t sub, bool shown, uint32_t routine) {
    f.set(o, GameObject::hidden, uint8_t{shown ? uint8_t{0} : uint8_t{1}});
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, routine);
}

}  // namespace

// breakable_block_entry: both kinds' init; the breakable block's spawn
// routine offered to the stage's kinds. r2 = 0 for any other kind.
GAME_FUNC(0x805A69E0, 0x50, breakable_block_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Data::kBreakable) {
        f.set(GameGlobals::kAddress, GameGlobals::block_spawn_hook, address_of<breakable_block_spawn>());
    } else if (kind != Data::kSwitchHeld) {
        return f.ret(0);
    }
    f.ret(address_of<breakable_block_init>());
}

// breakable_block_request_switch_effect: the switch-held block's appearing
// or vanishing.
GAME_FUNC(0x805A6A30, 0x80, breakable_block_request_switch_effect) {
    Frame f(rdram, ctx);
    request_effect(f, f.arg_u32(0), overlay_f32(f, Data::kEffectDepth), Data::kSwitchEffectScale);
}

// breakable_block_state_break_test: its riders carried; the first pounding
// player among them breaks it: the effect, the player let go, the block gone.
GAME_FUNC(0x805A6AB0, 0x104, breakable_block_state_break_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carrier_riders_place_on_surface>(o, rider_offset());
    int32_t left = f.get(o, GameObject::child_count);
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren) && left > 0; i++) {
        const uint32_t child = f.get(o, GameObject::children[i]);
        if (child == 0) continue;
        left--;
        if (f.get(child, GameObject::kind_code) != ObjId::kPlayerKind) continue;
        if ((f.get(work_of(f, child), ObjWork::contact_all) & Data::kBreakingBits) == 0) continue;
        request_effect(f, o, 0.0f, 2.0f * f.get(o, GameObject::local_scale[0]));
        f.call<rider_release_by_parent_class>(child);
        f.call<object_tree_release>(o);
        f.set(ObjectRun::change_flag, 1);
        return;
    }
}

// breakable_block_state_present: its riders carried while the switch runs;
// then it vanishes, dropping them if the player rides it.
GAME_FUNC(0x805A6BB4, 0x8C, breakable_block_state_present) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carrier_riders_place_on_surface>(o, rider_offset());
    if (switch_on(f)) return;
    const uint32_t p = game::player(f);
    if (p != 0 && f.get(p, GameObject::parent) == o) f.call<carrier_riders_detach>(o);
    enter(f, o, Data::kAbsent, false, address_of<breakable_block_state_absent>());
    f.call<object_category_lists_unregister>(o);
    f.call<breakable_block_request_switch_effect>(o);
}

// breakable_block_state_absent: it appears when the switch runs.
GAME_FUNC(0x805A6C40, 0x4C, breakable_block_state_absent) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!switch_on(f)) return;
    enter(f, o, Data::kPresent, true, address_of<breakable_block_state_present>());
    f.call<object_category_lists_register>(o);
    f.call<breakable_block_request_switch_effect>(o);
}

// breakable_block_init: full, still; the breakable block whole and shown,
// the switch-held one absent and out of the contact lists.
GAME_FUNC(0x805A6C8C, 0x98, breakable_block_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kDrawFlags);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::mode, Data::kMode);
    f.set(ObjectRun::change_flag, 1);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == Data::kBreakable) {
        enter(f, o, Data::kWhole, true, address_of<breakable_block_state_break_test>());
    } else if (kind == Data::kSwitchHeld) {
        enter(f, o, Data::kAbsent, false, address_of<breakable_block_state_absent>());
        f.call<object_category_lists_unregister>(o);
    }
}

// breakable_block_spawn: (x, y, z bits): a new breakable block there, for the
// caller to list; 0 when none could be made. With every instance number of
// the kind taken there is none to give it.
GAME_FUNC(0x805A6D24, 0x4C, breakable_block_spawn) {
    Frame f(rdram, ctx);
    const uint32_t x = std::bit_cast<uint32_t>(f.arg_f(0)), y = std::bit_cast<uint32_t>(f.arg_f(1)), z = f.arg_u32(2);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(Data::kBreakable));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = static_cast<uint32_t>(Data::kBreakable) << 16 | Data::kSpawnIdLow | instance;
    f.ret(f.call<object_create>(id, x, y, z));
}
