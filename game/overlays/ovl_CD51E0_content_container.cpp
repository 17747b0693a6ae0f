// A container that holds one content object, named by its sub-kind, until it
// bursts: while it hangs on its parent it does nothing; once free it joins
// the collision lists, falls, and when its first probe meets the tile map it
// bursts, makes its content at its place and is gone.
#define GAME_SECTION_ROM 0xCD51E0u
#define GAME_SECTION_RAM 0x8059EA50u
#include <bit>

#include "game/function.h"
#include "game/records/content_container.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = ContentContainerOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t header(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
uint16_t content(const Frame& f, uint32_t o) { return f.rd<uint16_t>(work_of(f, o)); }
bool hanging(const Frame& f, uint32_t o) { return f.get(o, GameObject::parent) != 0; }

// A hook routine of GameGlobals with the arguments; an empty hook (the
// overlay that fills it is not loaded) is passed over: r2 0.
template <class... Args>
uint32_t call_hook(const Frame& f, Field<uint32_t> hook, Args... args) {
    const uint32_t routine = f.get(GameGlobals::kAddress, hook);
    if (routine == 0) return 0;
    return U32(f.call_addr(routine, args...));
}

void sound(const Frame& f) {
    f.call<sound_request_effect>(Data::kContentSound, U32(f.call<sound_args_level_set>(Data::kSoundLevel)));
}

// The burst: its effect, its content, and it is gone with what hangs on it.
void burst(const Frame& f, uint32_t o) {
    kinds::call_service(f, Data::kBurstSlot, Data::kBurstEffect, GameObject::local_pos.at(o), 0u);
    f.call<content_container_make_content>(o);
    f.call<object_tree_release>(o);
}

void enter(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<content_container_set_state>(o, static_cast<uint32_t>(Data::kMode), static_cast<uint32_t>(sub),
                                        static_cast<uint32_t>(f.get(o, GameObject::pose)));
}

}  // namespace

// content_container_entry: the one init, whatever the kind.
GAME_FUNC(0x8059EA50, 0x10, content_container_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<content_container_init>());
}

// content_container_install_probe_handler: its probe handler in its probe
// header.
GAME_FUNC(0x8059EA60, 0x18, content_container_install_probe_handler) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::primary, address_of<content_container_probe_handler>());
}

// content_container_init: its work holding its content's kind, the default
// motion, its probe handler, hanging. Without work memory its parent (or it,
// when free) is destroyed.
GAME_FUNC(0x8059EA78, 0xBC, content_container_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<content_container_make_work>(o) == 0) {
        const uint32_t parent = f.get(o, GameObject::parent);
        f.call<object_destroy>(parent != 0 ? parent : o);
        return;
    }
    f.call<content_container_choose_content>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data::kDrawFlags));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(header(f, o), ProbeHeader::primary, address_of<content_container_probe_handler>());
    f.call<content_container_install_probe_handler>(o);
    enter(f, o, Data::kHanging);
}

// content_container_make_work: r2 = 1 with its two-byte work, else 0.
GAME_FUNC(0x8059EB34, 0x38, content_container_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Data::kWorkSize));
    f.set(o, GameObject::work, w);
    f.ret(w != 0 ? 1 : 0);
}

// content_container_choose_content: the content's kind by sub-kind; above
// the table's end, by the stage's drop kind.
GAME_FUNC(0x8059EB6C, 0x50, content_container_choose_content) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    const uint32_t at = sub <= Data::kLastSubKind
                            ? data(Data::kContentBySubKind) + 2u * sub
                            : data(Data::kContentByDrop) +
                                  2u * static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::drop_kind));
    f.wr<uint16_t>(work_of(f, o), f.rd<uint16_t>(at));
}

// content_container_set_motion: (object, facing): the sub-state's motion
// descriptor for the facing; the speed's negative zeros made positive.
GAME_FUNC(0x8059EBBC, 0x5C, content_container_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), face = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(face));
    const uint32_t list = kinds::word_for_sub_state(f, data(Data::kMotionLists), o);
    f.call<object_motion_params_load>(o, list + Data::kMotionStride * face);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// content_container_create_listed: (kind, position): a class-8 object of the
// kind there, put in the main list; 0 without an instance number or a
// record.
GAME_FUNC(0x8059EC18, 0x74, content_container_create_listed) {
    Frame f(rdram, ctx);
    const auto kind = static_cast<uint16_t>(f.arg_u32(0));
    const uint32_t at = f.arg_u32(1);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = static_cast<uint32_t>(kind) << 16 | Data::kListedClass | instance;
    const uint32_t made =
        U32(f.call<object_create>(id, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (made != 0) f.call<object_pending_add>(made);
    f.ret(made);
}

// content_container_make_content: the content at the container's place,
// made by its kind's own routine; r2 = 1 when one came about. The routines
// of other overlays are passed over while their hooks are empty.
GAME_FUNC(0x8059EC8C, 0x3A8, content_container_make_content) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = content(f, o);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]),
                z = f.get(o, GameObject::local_pos[2]);
    const uint32_t zw = std::bit_cast<uint32_t>(z);
    ZadoveStackFrame locals(f.ctx, 12);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, x);
    f.wr<float>(at + 4, y);
    f.wr<float>(at + 8, z);
    const auto listed = [&](uint32_t made) {
        if (made != 0) f.call<object_pending_add>(made);
    };
    const auto referenced = [&](uint32_t made) {
        if (made != 0) f.call<object_holder_set_value>(made, f.get(o, GameObject::holder), f.get(made, GameObject::id));
    };
    uint32_t made = 0;
    switch (kind) {
        case Data::kCompanionA:
        case Data::kCompanionB:
            made = U32(kind == Data::kCompanionA ? f.call<companion_a_spawn>(x, y, zw)
                                                 : f.call<companion_b_spawn>(x, y, zw));
            if (made != 0) {
                listed(made);
                sound(f);
            }
            break;
        case Data::kPooled:
            call_hook(f, GameGlobals::pooled_spawn_hook, x, y, zw);
            sound(f);
            return f.ret(1);
        case Data::kSlotKind:
            made = kinds::call_service(f, Data::kContentSlot, at);
            break;
        case Data::kHookedA:
            made = call_hook(f, GameGlobals::content_spawn_hook_a, at);
            break;
        case Data::kBlock:
            made = call_hook(f, GameGlobals::block_spawn_hook, x, y, Data::kBlockDepth);
            listed(made);
            break;
        case Data::kHookedB:
            made = call_hook(f, GameGlobals::content_spawn_hook_b, at);
            break;
        case Data::kFaller:
            f.wr<float>(at + 8, f.rd<float>(data(Data::kContentDepth)));
            made = U32(f.call<content_container_create_listed>(static_cast<uint32_t>(kind), at));
            break;
        case Data::kTriggered: {
            const uint32_t g = GameGlobals::kAddress;
            const uint16_t which = f.rd<uint16_t>(Data::kTriggeredKinds + 8u * f.get(g, GameGlobals::stage_slot) +
                                                  2u * f.get(g, GameGlobals::stage_sub_slot));
            made = call_hook(f, GameGlobals::kind_create_hook, static_cast<uint32_t>(which), at);
            break;
        }
        case Data::kKey:
            made = call_hook(f, GameGlobals::key_spawn_hook, at);
            referenced(made);
            listed(made);
            break;
        case Data::kHookedC:
            made = call_hook(f, GameGlobals::content_spawn_hook_c, at);
            break;
        default:
            if (kind >= Data::kBadgeFirst && kind <= Data::kBadgeLast) {
                made = call_hook(f, GameGlobals::activator_spawn_hook, at, static_cast<uint32_t>(kind));
                referenced(made);
                break;
            }
            // The other kinds go through the bonus spawner's record, 16 above.
            const uint32_t record = f.get(GameGlobals::kAddress, GameGlobals::bonus_spawn);
            if (record == 0) break;
            f.set(record, BonusSpawnRecord::kind, kind);
            f.set(record, BonusSpawnRecord::offset_x, 0.0f);
            f.set(record, BonusSpawnRecord::offset_y, -4.0f);
            f.wr<float>(at + 4, y - 16.0f);
            const uint32_t routine = f.get(record, BonusSpawnRecord::routine);
            if (routine != 0) made = U32(f.call_addr(routine, at, 0u));
            break;
    }
    f.ret(made != 0 ? 1 : 0);
}

// content_container_probe_handler: a free container's probes; a push-out
// from the tile map under its first probe bursts it.
GAME_FUNC(0x8059F034, 0xA0, content_container_probe_handler) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (hanging(f, o)) return;
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    f.call<probe_solid_callback>(o, 0u, address_of<probe_entry_push_layered_biased>(), std::bit_cast<uint32_t>(2.0f));
    const uint32_t entry0 = f.get(header(f, o), ProbeHeader::entries);
    if (f.get(entry0, ProbeEntry::valid) != 0) burst(f, o);
}

// content_container_state_free: once let go, it joins the collision lists
// and falls.
GAME_FUNC(0x8059F0D4, 0x40, content_container_state_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (hanging(f, o)) return;
    f.call<object_category_lists_register>(o);
    enter(f, o, Data::kFree);
}

// content_container_state_burst: bursts at once, but for the falling
// content, which only speeds up.
GAME_FUNC(0x8059F114, 0x7C, content_container_state_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (content(f, o) == Data::kFaller) {
        f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
        return;
    }
    burst(f, o);
}

// content_container_set_state: (object, mode, sub-state, facing): the state
// table's routine and the sub-state's motion.
GAME_FUNC(0x8059F190, 0x60, content_container_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::set_table_mode(f, data(Data::kStateTable), Data::kStateRow);
    f.call<content_container_set_motion>(o, f.arg_u32(3));
}
