// The outline creature's overlay: its entry, the inits of the creature, its
// two part kinds and the spawn block, the state setter all four share, the
// contact routines' setters, the creature's removal and its sounds.
#define GAME_SECTION_ROM 0xDE7EA0u
#define GAME_SECTION_RAM 0x806CB720u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/outline_creature.h"
#include "game/records/probes.h"
#include "overlays/object_helpers.h"

using game::address_of;
using game::GameObject;
using game::ObjGfx;
using Data = game::OutlineCreatureOverlay;
using Work = game::OutlineCreatureWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

void set_contact(const Frame& f, uint32_t o, uint32_t routine) {
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header);
    f.set(header, game::ProbeHeader::contact_routine, routine);
}

void set_state(const Frame& f, uint32_t o, uint32_t sub) {
    f.call<outline_creature_set_state>(o, uint32_t{Data::kMode}, sub);
}

}  // namespace

// outline_creature_entry: the init of the kind code at r4; a code of none
// of the four gets the creature's.
GAME_FUNC(0x806CB720, 0x6C, outline_creature_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kPartKind:
            return f.ret(address_of<outline_creature_part_init>());
        case Data::kBlockKind:
            return f.ret(address_of<outline_creature_block_init>());
        case Data::kWeakPartKind:
            return f.ret(address_of<outline_creature_weak_part_init>());
        default:
            return f.ret(address_of<outline_creature_init>());
    }
}

// outline_creature_sound_stop(object, row): its table sound stopped and the
// column given up while it plays; a column whose sound has ended stays.
GAME_FUNC(0x806CB78C, 0x60, outline_creature_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) return;
    const auto c = static_cast<uint32_t>(static_cast<int32_t>(column));
    if (f.call<sound_request_table_busy>(row, c) != 1) return;
    f.call<sound_request_table_stop>(row, c);
    f.set(o, GameObject::sound_column, Data::kNoColumn);
}

// outline_creature_sound_keep(object, row): the table sound started in a
// free column, or kept panned while it plays; the dying row's level falls
// with the time left.
GAME_FUNC(0x806CB7EC, 0xD0, outline_creature_sound_keep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = f.arg_u32(1);
    int32_t level = 0;
    if (row == Data::kDyingRow)
        level = static_cast<int32_t>(static_cast<float>(Data::kDyingTime - f.get(o, GameObject::kind_word)) *
                                     overlay_f32(f, Data::kVolumeScale));
    const auto args =
        U32(f.call<sound_args_pan_param>(level, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) {
        f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<sound_request_table_start_free>(row, args)));
        return;
    }
    const auto c = static_cast<uint32_t>(static_cast<int32_t>(column));
    if (f.call<sound_request_table_busy>(row, c) == 1) f.call<sound_request_table_update>(row, c, args);
}

// outline_creature_sound_at(object, sound): a sound effect panned at it.
GAME_FUNC(0x806CB8BC, 0x38, outline_creature_sound_at) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sound = f.arg_u32(1);
    f.call<sound_request_effect>(
        sound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// outline_creature_contact_set(creature): the body's push-out.
GAME_FUNC(0x806CEAE4, 0x18, outline_creature_contact_set) {
    Frame f(rdram, ctx);
    set_contact(f, f.arg_u32(0), address_of<outline_creature_contact>());
}

// outline_creature_block_contact_set(block): the touch that wakes it.
GAME_FUNC(0x806CEAFC, 0x18, outline_creature_block_contact_set) {
    Frame f(rdram, ctx);
    set_contact(f, f.arg_u32(0), address_of<outline_creature_block_contact>());
}

// outline_creature_weak_part_contact_set(part): the hits it counts.
GAME_FUNC(0x806CEB14, 0x18, outline_creature_weak_part_contact_set) {
    Frame f(rdram, ctx);
    set_contact(f, f.arg_u32(0), address_of<outline_creature_weak_part_contact>());
}

// outline_creature_remove(creature): removal; its two table sounds stopped
// before the default teardown.
GAME_FUNC(0x806CEB2C, 0x38, outline_creature_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<outline_creature_sound_stop>(o, Data::kPullRow);
    f.call<outline_creature_sound_stop>(o, Data::kDyingRow);
    f.call<object_release_hook_default>(o);
}

// outline_creature_init(creature): its body, hidden until it has emerged,
// and its five parts. Without work or parts it goes at once, its block told
// (signal 2) so that the block gives its cells back: nothing is written to
// the released record after that.
GAME_FUNC(0x806CEB64, 0xE0, outline_creature_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kDisplay);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    set_state(f, o, Data::kEmerge);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::pose, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<outline_creature_draw>());
    f.set(o, GameObject::hidden, uint8_t{1});
    f.call<outline_creature_contact_set>(o);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (w == 0) {
        if (parent != 0) f.set(parent, GameObject::kind_word, Data::kBlockCreatureGone);
        f.call<object_destroy>(o);
        return;
    }
    f.call<outline_creature_body_set_up>(o);
    if (f.call<outline_creature_parts_make>(o) == 0) {
        if (parent != 0) {
            f.set(parent, GameObject::kind_word, Data::kBlockCreatureGone);
            f.call<object_unparent>(o);
        }
        f.call<object_tree_release>(o);
        return;
    }
    f.call<outline_creature_blend_start>(o);
    f.call<outline_creature_parts_place>(o);
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    f.set(o, GameObject::removal_routine, address_of<outline_creature_remove>());
}

// outline_creature_part_set_up(object): what the parts and the block share:
// shown, no motion and no work of their own.
GAME_FUNC(0x806CEC44, 0x3C, outline_creature_part_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kDisplay);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::work, 0u);
    f.set(o, GameObject::motion_index, 0);
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// outline_creature_part_init(part): a passive part, placed by the creature.
GAME_FUNC(0x806CEC80, 0x38, outline_creature_part_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<outline_creature_part_set_up>(o);
    set_state(f, o, Data::kIdle);
    f.set(o, GameObject::hit_points, 0);
}

// outline_creature_weak_part_init(part): a part that counts the hits on it.
GAME_FUNC(0x806CECB8, 0x4C, outline_creature_weak_part_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<outline_creature_part_set_up>(o);
    set_state(f, o, Data::kIdle);
    f.call<outline_creature_weak_part_contact_set>(o);
    f.call<object_category_lists_register>(o);
    f.set(o, GameObject::hit_points, 0);
}

// outline_creature_block_init(block): it claims its cells on its first
// frame and waits for a touch.
GAME_FUNC(0x806CED04, 0x3C, outline_creature_block_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<outline_creature_part_set_up>(o);
    set_state(f, o, Data::kClaim);
    f.set(o, GameObject::kind_word, Data::kBlockIdle);
    f.call<outline_creature_block_contact_set>(o);
}

// outline_creature_set_state(object, mode, sub-state): both bytes and the
// state table's routine for them.
GAME_FUNC(0x806CED40, 0x70, outline_creature_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + Data::kStateTable + Data::kStateRow * mode + 4u * sub));
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}
