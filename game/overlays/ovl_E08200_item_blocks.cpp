// Breakable blocks over a 3 x 3 tile area: they write their solid tiles,
// break when something in its striking mode hits them (the partner only
// while moving toward them, never the player), burst into flying pieces and
// give the content of their kind. One content is a spawner that keeps five
// objects for 600 frames.
#define GAME_SECTION_ROM 0xE08200u
#define GAME_SECTION_RAM 0x806F5360u
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_blocks.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/screen_draw_state.h"
#include "game/records/tile_grid.h"
#include "overlays/kind_routines.h"

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ItemBlockWork;
using game::ItemRequest;
using game::ItemSpawnerWork;
using game::ObjGfx;
using game::ObjId;
using game::ObjList;
using game::ObjListSet;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::ItemBlocksOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// A hook word of another overlay; 0 while that overlay is not loaded, and
// calling it then would end the program.
template <class... Args>
void call_hook(const Frame& f, game::Field<uint32_t> hook, Args... args) {
    const uint32_t routine = f.get(GameGlobals::kAddress, hook);
    if (routine != 0) f.call_addr(routine, args...);
}

// The instance number of the kind, into the object's id.
void take_instance(const Frame& f, uint32_t o, uint16_t kind) {
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    const auto low = f.get(o, GameObject::id_low);
    f.set(o, GameObject::id_low, static_cast<uint16_t>((low & ~ObjId::kInstanceMask) | (n & ObjId::kInstanceMask)));
}

// An object of the id at the three f32, numbered and listed; 0 when none.
uint32_t make_listed(const Frame& f, uint32_t id, float x, float y, uint32_t z_bits) {
    const uint32_t o = U32(f.call<object_create>(id, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), z_bits));
    if (o == 0) return 0;
    take_instance(f, o, static_cast<uint16_t>(id >> 16));
    f.call<object_pending_add>(o);
    return o;
}

uint32_t make_at_local(const Frame& f, uint32_t id, uint32_t o) {
    return make_listed(f, id, f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]),
                       std::bit_cast<uint32_t>(f.get(o, GameObject::local_pos[2])));
}

// The first cell of the block's 3 x 3 area.
std::pair<uint32_t, uint32_t> first_cell(const Frame& f, uint32_t o) {
    const auto at = [&](float v) {
        return U32(f.call<tile_cell_of>(static_cast<uint32_t>(static_cast<int32_t>(v - Data::kAreaReach))));
    };
    return {at(f.get(o, GameObject::world_pos[0])), at(f.get(o, GameObject::world_pos[1]))};
}

// Each tile of the area (none where there is no tile) rewritten by `change`.
template <class Change>
void rewrite_area(const Frame& f, uint32_t o, Change change) {
    const auto [cx, cy] = first_cell(f, o);
    ZadoveStackFrame locals(f.ctx, 24);
    const uint32_t buffer = locals.addr(0);
    f.call<stage_tiles_read_rect>(buffer, cx, cy, Data::kArea, Data::kArea);
    for (uint32_t j = 0; j < Data::kArea; j++) {
        for (uint32_t i = 0; i < Data::kArea; i++) {
            const auto t = static_cast<uint16_t>(f.call<stage_tile_read>(cx + i, cy + j));
            if (t == game::TileCode::kNone) continue;
            f.call<stage_tile_write>(cx + i, cy + j, uint32_t{change(t)});
        }
    }
}

void rumble(const Frame& f) {
    f.set(game::Rumble::strength[0], Data::kRumbleStrength);
    f.set(game::Rumble::hold[0], Data::kRumbleHold);
    f.set(game::Rumble::decay[0], Data::kRumbleDecay);
}

// The fields every block and piece starts from.
void clear_counters(const Frame& f, uint32_t o) {
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_index, 0);
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// A block's set-up, with or without its contact routine.
void set_up_block(const Frame& f, uint32_t o, bool touchable) {
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    clear_counters(f, o);
    f.set(o, GameObject::mode, uint8_t{1});
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, game::address_of<item_block_state_write_tiles>());
    if (touchable) f.call<item_block_install_contact>(o);
    const uint32_t w = U32(f.call<object_work_alloc>(o, ItemBlockWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, ItemBlockWork::mesh, 0u);
    f.set(o, GameObject::work_release, game::address_of<item_block_work_release>());
    if (!game::kinds::meshes_enabled(f)) return;
    const uint32_t mesh = U32(f.call<grid_mesh_alloc>());
    if (mesh == 0) return;
    f.set(w, ItemBlockWork::mesh, mesh);
    f.call<object_draw_type_change>(o, 2u);
    f.call<grid_mesh_setup>(mesh, Data::kMeshColumns, Data::kMeshRows, Data::kMeshCell, Data::kMeshTexture,
                            Data::kMeshLayers);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<grid_mesh_draw_hook>());
}

}  // namespace

// Entry: r4 = the kind code's address. The spawner's entry also offers its
// spawn to other kinds.
GAME_FUNC(0x806F5360, 0xC0, item_blocks_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kPieceKind:
            return f.ret(game::address_of<item_piece_init>());
        case Data::kWithClassKind:
            return f.ret(game::address_of<item_block_init_with_class>());
        case Data::kUntouchableKind:
            return f.ret(game::address_of<item_block_init_untouchable>());
        case Data::kSpawnerKind:
            f.set(GameGlobals::kAddress, GameGlobals::content_spawn_hook_a, game::address_of<item_spawner_spawn>());
            return f.ret(game::address_of<item_spawner_init>());
        default:
            return f.ret(game::address_of<item_block_init>());
    }
}

// (object, sound id): panned at the object.
GAME_FUNC(0x806F5420, 0x38, item_blocks_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), id = f.arg_u32(1);
    f.call<sound_request_effect>(
        id, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

GAME_FUNC(0x806F5458, 0x20, item_block_state_remove) {
    Frame f(rdram, ctx);
    f.call<object_tree_release>(f.arg_u32(0));
}

// The spawner goes after its 600 frames.
GAME_FUNC(0x806F5478, 0x3C, item_spawner_state_lifetime) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n < Data::kSpawnerFrames) {
        f.set(o, GameObject::kind_word, n + 1);
        return;
    }
    f.call<object_release>(o);
}

// The spawner's five objects, numbered 0-4, riding it free.
GAME_FUNC(0x806F54B4, 0xC4, item_spawner_state_make) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    for (uint32_t k = 0; k < Data::kSpawnerChildren; k++) {
        const uint32_t child = U32(f.call<object_create>(Data::kSpawnerChildId,
                                                         std::bit_cast<uint32_t>(f.get(o, GameObject::world_pos[0])),
                                                         std::bit_cast<uint32_t>(f.get(o, GameObject::world_pos[1])),
                                                         std::bit_cast<uint32_t>(f.get(o, GameObject::world_pos[2]))));
        if (child == 0) continue;
        take_instance(f, child, Data::kSpawnerChild);
        f.set(child, GameObject::kind_word, static_cast<int32_t>(k));
        f.call<object_child_attach>(o, child);
        f.set(child, GameObject::attach_mode, GameObject::kAttachFree);
    }
    f.set(o, GameObject::state_routine, game::address_of<item_spawner_state_lifetime>());
    f.set(o, GameObject::kind_word, 0);
}

// The spawn other kinds call: (address of x, y, z); r2 = the listed
// spawner or 0.
GAME_FUNC(0x806F5578, 0x70, item_spawner_spawn) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const uint32_t o = U32(
        f.call<object_create>(Data::kSpawnerId, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o != 0) {
        take_instance(f, o, Data::kSpawnerKind);
        f.call<object_pending_add>(o);
    }
    f.ret(o);
}

// The broken block's pieces, as many as the free object records allow, and
// its kind's content with the content sound.
GAME_FUNC(0x806F55E8, 0x36C, item_block_state_content) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t records = ObjListSet::free_records.at(ObjListSet::kAddress);
    const int32_t free = f.get(records, ObjList::count) - f.rd<int16_t>(f.get(records, ObjList::counter));
    const uint32_t pieces = free >= 10 ? Data::kPieces : free >= 6 ? static_cast<uint32_t>(free - 5) : 0;
    for (uint32_t k = 0; k < pieces; k++) {
        const float x = f.get(o, GameObject::world_pos[0]) + f.rd<float>(overlay_base() + Data::kPieceOffsetsX + 4 * k);
        const float y = f.get(o, GameObject::world_pos[1]) + f.rd<float>(overlay_base() + Data::kPieceOffsetsY + 4 * k);
        const uint32_t piece = make_listed(f, Data::kPieceId, x, y, Data::kPieceDepth);
        if (piece != 0) f.call<item_piece_init>(piece);
    }
    f.set(o, GameObject::state_routine, game::address_of<item_block_state_remove>());

    int32_t word = -1;  // no content, no sound
    const uint32_t place = GameObject::world_pos.at(o);
    switch (f.get(o, GameObject::kind_code)) {
        case Data::kRequestKind: {
            ZadoveStackFrame locals(f.ctx, ItemRequest::kSize);
            const uint32_t r = locals.addr(0);
            f.set(r, ItemRequest::requester, o);
            f.set(r, ItemRequest::kind, Data::kRequestedKind);
            f.set(r, ItemRequest::x, f.get(o, GameObject::world_pos[0]));
            f.set(r, ItemRequest::y, f.get(o, GameObject::world_pos[1]));
            f.set(r, ItemRequest::z, f.get(o, GameObject::world_pos[2]));
            f.set(r, ItemRequest::speed_x, 0.0f);
            f.set(r, ItemRequest::speed_y, -3.0f);
            f.set(r, ItemRequest::count, 1u);
            game::kinds::call_service(f, Data::kRequestSlot, r);
            word = Data::kRequestSoundWord;
            break;
        }
        case Data::kObjectKind:
            make_at_local(f, Data::kObjectId, o);
            word = Data::kObjectSoundWord;
            break;
        case Data::kDropKind:
            call_hook(f, GameGlobals::content_spawn_hook_b, place);
            word = Data::kDropSoundWord;
            break;
        case Data::kWithClassKind:
            if (f.call<item_capacity_check>() == 0) break;
            call_hook(f, GameGlobals::pooled_spawn_hook, f.get(o, GameObject::world_pos[0]),
                      f.get(o, GameObject::world_pos[1]), std::bit_cast<uint32_t>(f.get(o, GameObject::world_pos[2])));
            word = Data::kWithClassSoundWord;
            break;
        case Data::kSwitchKind:
            make_at_local(f, Data::kSwitchId, o);
            word = Data::kSwitchSoundWord;
            break;
        case Data::kSpawnerContentKind:
            call_hook(f, GameGlobals::content_spawn_hook_a, place);
            word = Data::kSpawnerSoundWord;
            break;
        default:
            break;
    }
    if (word >= 0) {
        const uint32_t args =
            U32(f.call<sound_args_pan_class>(word, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
        f.call<sound_request_effect>(Data::kContentSound, args);
    }
    rumble(f);
}

// Break: hidden, its tiles cleared back, four bursts about it and the
// break sound.
GAME_FUNC(0x806F5954, 0x26C, item_block_state_break) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::state_routine, game::address_of<item_block_state_content>());
    rewrite_area(f, o, [](uint16_t t) {
        const auto c = static_cast<uint16_t>(t & Data::kClassMask);
        return c == Data::kEmptyClass ? uint16_t{0} : c;
    });
    for (uint32_t k = 0; k < Data::kBursts; k++) {
        ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
        const uint32_t e = locals.addr(0);
        f.set(e, EffectArgs::flags, 0u);
        f.set(e, EffectArgs::x,
              f.get(o, GameObject::world_pos[0]) + f.rd<float>(overlay_base() + Data::kBurstOffsetsX + 4 * k));
        f.set(e, EffectArgs::y,
              f.get(o, GameObject::world_pos[1]) + f.rd<float>(overlay_base() + Data::kBurstOffsetsY + 4 * k));
        f.set(e, EffectArgs::z, overlay_f32(f, Data::kBurstDepth));
        f.set(e, EffectArgs::scale_x, 6.0f);
        f.set(e, EffectArgs::scale_y, 6.0f);
        f.set(e, EffectArgs::vel_x, 0.0f);
        f.set(e, EffectArgs::vel_y, 0.0f);
        f.set(e, EffectArgs::param1, 0.0f);
        f.set(e, EffectArgs::param2, 0.0f);
        game::kinds::call_service(f, Data::kBurstSlot, e);
    }
    f.call<item_blocks_sound>(o, Data::kBreakSound);
}

GAME_FUNC(0x806F5BC0, 0x20, item_block_mesh_flip) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_update_held>(game::work_of(f, f.arg_u32(0)));
}

// Standing until hit; then out of the contact lists to break.
GAME_FUNC(0x806F5BE0, 0x40, item_block_state_stand) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<item_block_mesh_flip>(o);
    if (f.get(o, GameObject::kind_word) == 0) return;
    f.set(o, GameObject::state_routine, game::address_of<item_block_state_break>());
    f.call<object_category_lists_unregister>(o);
}

// Its solid tiles over the 3 x 3 area (an empty cell as the empty class);
// then standing.
GAME_FUNC(0x806F5C20, 0x1DC, item_block_state_write_tiles) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    rewrite_area(f, o, [](uint16_t t) {
        const uint16_t c = t < Data::kEmptyBelow ? Data::kEmptyClass : static_cast<uint16_t>(t & Data::kClassMask);
        return static_cast<uint16_t>(c + Data::kSolid);
    });
    f.set(o, GameObject::state_routine, game::address_of<item_block_state_stand>());
}

// (block, other in its striking mode): r2 = 1 when the other moves toward
// the block, which bounces it up and away; 0 when it moves away.
GAME_FUNC(0x806F5DFC, 0x148, item_block_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const float dx = f.get(other, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    const float dy = f.get(other, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]);
    const float approach = std::fabs(dx) > std::fabs(dy) ? f.get(other, GameObject::velocity[0]) * dx
                                                         : f.get(other, GameObject::velocity[1]) * dy;
    if (approach > 0.0f) return f.ret(0);
    f.set(other, GameObject::sub_state, uint8_t{1});
    // An object without a message routine has nothing to be told.
    const uint32_t message = f.get(other, GameObject::message_routine);
    if (message != 0) f.call_addr(message, other, 1u);
    const bool left = f.get(other, GameObject::world_pos[0]) < f.get(o, GameObject::world_pos[0]);
    f.set(other, GameObject::velocity[0], left ? -1.0f : 1.0f);
    f.set(other, GameObject::velocity[1], -1.0f);
    f.ret(1);
}

// A piece: falling to its limit, spinning, shrinking.
GAME_FUNC(0x806F5F44, 0x64, item_piece_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1],
          std::min(f.get(o, GameObject::velocity[1]) + f.get(o, GameObject::velocity_step[1]),
                   f.get(o, GameObject::target_velocity[1])));
    f.set(o, GameObject::local_rot[2], f.get(o, GameObject::local_rot[2]) + f.get(o, GameObject::velocity_step[0]));
    const float s = overlay_f32(f, Data::kPieceShrink) * f.get(o, GameObject::local_scale[0]);
    f.set(o, GameObject::local_scale[0], s);
    f.set(o, GameObject::local_scale[1], s);
}

// Contact: a strike (the other in mode 104) breaks it; the partner only
// when it moves toward the block, the player never.
GAME_FUNC(0x806F5FA8, 0x64, item_block_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::mode) != Data::kStrikeMode) return;
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == ObjId::kPlayerKind) return;
    if (kind == Data::kHunterKind && f.call<item_block_bounce>(o, other) == 0) return;
    f.set(o, GameObject::kind_word, 1);
}

GAME_FUNC(0x806F600C, 0x18, item_block_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          game::address_of<item_block_contact>());
}

// The spawner's work record holds nothing to free.
GAME_FUNC(0x806F6024, 0x8, item_spawner_work_release) {}

// A block's work record: its mesh record goes with it.
GAME_FUNC(0x806F602C, 0x2C, item_block_work_release) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.get(f.arg_u32(0), ItemBlockWork::mesh);
    if (mesh != 0) f.call<grid_mesh_free_if_set>(mesh);
}

GAME_FUNC(0x806F6058, 0x114, item_block_init) {
    Frame f(rdram, ctx);
    set_up_block(f, f.arg_u32(0), true);
}

// The block whose class says whether its content can be had now: class 6
// while it can, else class 8.
GAME_FUNC(0x806F616C, 0x54, item_block_init_with_class) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<item_block_init>(o);
    const uint8_t cls = f.call<item_capacity_check>() != 0 ? Data::kClassWaiting : Data::kClassReleased;
    f.set(o, GameObject::id_class_byte, static_cast<uint8_t>((f.get(o, GameObject::id_class_byte) & 3) | cls));
}

// A block that its own contact never breaks.
GAME_FUNC(0x806F61C0, 0x10C, item_block_init_untouchable) {
    Frame f(rdram, ctx);
    set_up_block(f, f.arg_u32(0), false);
}

// A piece: thrown up and out at random, at a random scale and spin; under
// faded display colours it takes the screen's level.
GAME_FUNC(0x806F62CC, 0x190, item_piece_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    uint32_t r[4];
    for (uint32_t& v : r) v = U32(f.call<random_next>()) & 0xFF;
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    clear_counters(f, o);
    f.set(o, GameObject::velocity[0], static_cast<float>(r[0]) * 0.01953125f - 2.5f);
    f.set(o, GameObject::velocity[2], 0.0f);
    f.set(o, GameObject::velocity[1], static_cast<float>(r[1]) * -0.01953125f - 3.0f);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kPieceFall));
    f.set(o, GameObject::target_velocity[1], 4.0f);
    const float scale =
        static_cast<float>(r[2]) * overlay_f32(f, Data::kPieceScaleFactor) + overlay_f32(f, Data::kPieceScaleBase);
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    f.set(o, GameObject::velocity_step[0], static_cast<float>(r[3]) * 0.078125f - 10.0f);
    f.set(o, GameObject::state_routine, game::address_of<item_piece_state>());
    if (!game::kinds::meshes_enabled(f)) return;
    const uint8_t level =
        f.get(f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state), game::ScreenDrawState::overlay_level);
    for (uint32_t c = 0; c < 3; c++) f.set(f.get(o, GameObject::gfx), ObjGfx::prim_colour[c], level);
}

// The spawner: hidden, its work record (removed without one), then its
// five objects on the first frame.
GAME_FUNC(0x806F645C, 0x94, item_spawner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::motion_routine, 0u);
    clear_counters(f, o);
    f.set(o, GameObject::mode, uint8_t{1});
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, game::address_of<item_spawner_state_make>());
    const uint32_t w = U32(f.call<object_work_alloc>(o, ItemSpawnerWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.set(w, ItemSpawnerWork::spare, 0u);
    f.set(o, GameObject::work_release, game::address_of<item_spawner_work_release>());
}
