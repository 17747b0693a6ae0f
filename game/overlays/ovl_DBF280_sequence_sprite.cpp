// The sequence sprite: a 256-colour textured pair of quads drawn by its own
// routine, its display frame stepping through a timed sequence of twenty
// steps, and an attached turret child that takes the same frame. Ten kinds
// differ only in their start sub-state and facing.
#define GAME_SECTION_ROM 0xDBF280u
#define GAME_SECTION_RAM 0x806994D0u
#include <bit>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/sequence_sprite.h"
#include "game/records/sprite_turret.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::SequenceSpriteFrame;
using game::Vtx;
using Data = game::SequenceSpriteOverlay;
using Work = game::SequenceSpriteWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

// One step of a sequence when the countdown has run out: its duration and
// frame, the frame handed to the child; after the last step it goes on at
// step 1, step 0 being the start only. Then the y speed eases.
void run_sequence(const Frame& f, uint32_t o, uint32_t frames, uint32_t durations) {
    const uint32_t w = game::work_of(f, o);
    int32_t countdown = f.get(w, Work::countdown);
    if (countdown != 0) {
        countdown--;
        f.set(w, Work::countdown, countdown);
    }
    if (countdown == 0) {
        const auto i = static_cast<uint32_t>(f.get(w, Work::step));
        const int32_t frame = f.rd<int32_t>(overlay_base() + frames + 4 * i);
        f.set(w, Work::countdown, f.rd<int32_t>(overlay_base() + durations + 4 * i));
        f.set(w, Work::frame, frame);
        // A turret that could not have its work takes no frame (its work
        // word 0 is no place to write).
        const uint32_t child_work = game::work_of(f, f.get(w, Work::child));
        if (child_work != 0) f.set(child_work, game::SpriteTurretWork::frame, frame);
        f.set(w, Work::step, i + 1 == Data::kSteps ? 1 : static_cast<int32_t>(i + 1));
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
}

// A per-kind init: the common set-up, then (unless it gave up) the facing
// and the start state.
void init_kind(const Frame& f, bool facing, uint32_t sub) {
    const uint32_t o = f.arg_u32(0);
    if (f.call<sequence_sprite_set_up>(o) == 0) return;
    if (facing) f.set(o, GameObject::pose, 1);
    f.call<sequence_sprite_set_state>(o, Data::kMode, sub);
}

}  // namespace

// Entry: the one init, which dispatches on the kind code itself.
GAME_FUNC(0x806994D0, 0x10, sequence_sprite_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<sequence_sprite_init>());
}

// Init: the kind's own init; a code outside the family does nothing.
GAME_FUNC(0x806994E0, 0xD8, sequence_sprite_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(o, GameObject::kind_code)) {
        case 0x4584:
            f.call<sequence_sprite_init_4584>(o);
            break;
        case 0x4585:
            f.call<sequence_sprite_init_4585>(o);
            break;
        case 0x4586:
            f.call<sequence_sprite_init_4586>(o);
            break;
        case 0x4587:
            f.call<sequence_sprite_init_4587>(o);
            break;
        case 0x4588:
            f.call<sequence_sprite_init_4588>(o);
            break;
        case 0x4589:
            f.call<sequence_sprite_init_4589>(o);
            break;
        case 0x458A:
            f.call<sequence_sprite_init_458a>(o);
            break;
        case 0x458B:
            f.call<sequence_sprite_init_458b>(o);
            break;
        case 0x458C:
            f.call<sequence_sprite_init_458c>(o);
            break;
        case 0x458D:
            f.call<sequence_sprite_init_458d>(o);
            break;
        default:
            break;
    }
}

// (draw record, object): the frame's two quads placed from the corner table,
// the texture of the kind's image loaded as 256 colours, the vertices and the
// overlay's tail list.
GAME_FUNC(0x806995B8, 0x4B8, sequence_sprite_draw) {
    Frame f(rdram, ctx);
    namespace gbi = game::gfx::gbi;
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1), w = game::work_of(f, o);
    const uint32_t record =
        overlay_base() + Data::kFrames + SequenceSpriteFrame::kSize * static_cast<uint32_t>(f.get(w, Work::frame));
    const auto width = static_cast<uint32_t>(f.call<object_kind_value>(o, 0u));
    const auto height = static_cast<uint32_t>(f.call<object_kind_value>(o, 1u));
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t texture = f.get(desc, game::ObjKindDesc::images),
                   palette = f.get(desc, game::ObjKindDesc::image_data);
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, game::GfxBuffer::cursor));
    f.call<render_state_entry_second_half>(holder, gbi::kTlutRgba16, 0u);
    game::gfx::DisplayList l(rdram, holder);
    l.put(gbi::kSetOtherModeH | 0x18, 0x0008ACB0u);
    l.put(gbi::kSetOtherModeL | 0x03, 0x00553048u);
    l.put(gbi::kSetOtherModeL | 0x31D, 0x00553048u);
    l.hand_over([&] { f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u, palette); });
    for (uint32_t k = 0; k < Data::kCornerCount; k++) {
        const float cx = f.rd<float>(overlay_base() + Data::kCorners + 8 * k);
        const float cy = f.rd<float>(overlay_base() + Data::kCorners + 8 * k + 4);
        for (uint32_t half = 0; half < 2; half++) {
            const uint32_t h = record + SequenceSpriteFrame::kHalfSize * half;
            const uint32_t v = w + Work::kVertices + Vtx::kSize * (k + 4 * half);
            const float vx = cx * f.get(h, SequenceSpriteFrame::x_scale) +
                             static_cast<float>(f.get(h, SequenceSpriteFrame::x_origin));
            const float vy = cy * f.get(h, SequenceSpriteFrame::y_scale) -
                             static_cast<float>(f.get(h, SequenceSpriteFrame::y_origin));
            f.set(v, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(vx)));
            f.set(v, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(vy)));
        }
    }
    l.put(gbi::vtx(Work::kVertexCount, 0, w + Work::kVertices));
    l.put(gbi::kSetTImg | gbi::image_bits(gbi::kFmtCi, gbi::kSiz16b), texture);
    l.put(gbi::kSetTile | gbi::image_bits(gbi::kFmtCi, gbi::kSiz16b), 0x07000000u);
    l.load_sync();
    l.put(gbi::kLoadBlock, game::kinds::ribbon_load_block_word(width, height));
    l.pipe_sync();
    l.put(gbi::kSetTile | gbi::image_bits(gbi::kFmtCi, gbi::kSiz8b) | (((width + 7) >> 3) & 0x1FF) << 9, 0u);
    l.put(gbi::kSetTileSize, (((width - 1) << 14) & 0xFFC000) | ((height * 4 - 4) & 0xFFF));
    l.call(overlay_base() + Data::kTailList);
    f.set(context, game::GfxBuffer::cursor, l.here());
}

// The y speed only.
GAME_FUNC(0x80699A70, 0x24, sequence_sprite_state_drift) {
    Frame f(rdram, ctx);
    f.call<velocity_component_approach>(GameObject::velocity.at(f.arg_u32(0)), 1u);
}

GAME_FUNC(0x80699A94, 0x98, sequence_sprite_state_sequence_a) {
    Frame f(rdram, ctx);
    run_sequence(f, f.arg_u32(0), Data::kSequenceAFrames, Data::kSequenceADurations);
}

GAME_FUNC(0x80699B2C, 0x98, sequence_sprite_state_sequence_b) {
    Frame f(rdram, ctx);
    run_sequence(f, f.arg_u32(0), Data::kSequenceBFrames, Data::kSequenceBDurations);
}

GAME_FUNC(0x80699BC4, 0x20, sequence_sprite_state_sequence_a_again) {
    Frame f(rdram, ctx);
    f.call<sequence_sprite_state_sequence_a>(f.arg_u32(0));
}
GAME_FUNC_SAME(0x80699BE4, 0x20, sequence_sprite_state_sequence_a_third, sequence_sprite_state_sequence_a_again);

// (object, facing): the sub-state's motion descriptor for the facing.
GAME_FUNC(0x80699C04, 0x5C, sequence_sprite_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), facing = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(facing));
    const uint32_t list = f.rd<uint32_t>(overlay_base() + Data::kMotionTables + 4u * f.get(o, GameObject::sub_state));
    f.call<object_motion_params_load>(o, list + game::MotionDescriptor::kSize * facing);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// The set-up every kind shares; r2 = 0 when it gave up (no work or no
// child), the sprite destroyed then.
GAME_FUNC(0x80699C60, 0x298, sequence_sprite_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(0u);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0u);
    }
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(w, Work::countdown, 0);
    f.set(w, Work::step, 0);
    f.set(w, Work::frame, 0);
    f.call<bcopy_zadove>(overlay_base() + Data::kVertices, w + Work::kVertices, Work::kVertexBytes);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<sequence_sprite_draw>());
    // The child: no free instance number or no object, and the sprite gives up.
    const uint16_t kind = f.get(o, GameObject::kind_code);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(Data::kChildKind));
    uint32_t child = 0;
    if (instance != game::ObjId::kNoInstance) {
        const float y = kind == Data::kLowKindA || kind == Data::kLowKindB ? Data::kLowChildY : 0.0f;
        child = static_cast<uint32_t>(f.call<object_create>(uint32_t{Data::kChildKind} << 16 | instance, 0u,
                                                            std::bit_cast<uint32_t>(y),
                                                            std::bit_cast<uint32_t>(Data::kChildZ)));
    }
    f.set(w, Work::child, child);
    if (child == 0) {
        f.call<object_destroy>(o);
        return f.ret(0u);
    }
    f.call<object_child_attach>(o, child);
    f.set(child, GameObject::attach_mode, GameObject::kAttachRotate);
    if (f.get(GameGlobals::kAddress, GameGlobals::stage_slot) == Data::kShiftedSlot &&
        f.get(GameGlobals::kAddress, GameGlobals::stage_sub_slot) == Data::kShiftedSubSlot) {
        float shift = 0.0f;
        if (kind == Data::kShiftKindA || kind == Data::kShiftKindB) shift = Data::kShiftAB;
        if (kind == Data::kShiftKindC) shift = Data::kShiftC;
        if (shift != 0.0f) f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + shift);
    }
    f.ret(1u);
}

GAME_FUNC(0x80699EF8, 0x38, sequence_sprite_init_4584) { init_kind(Frame(rdram, ctx), true, 1); }
GAME_FUNC(0x80699F30, 0x30, sequence_sprite_init_4585) { init_kind(Frame(rdram, ctx), false, 1); }
GAME_FUNC(0x80699F60, 0x30, sequence_sprite_init_4586) { init_kind(Frame(rdram, ctx), false, 2); }
GAME_FUNC(0x80699F90, 0x38, sequence_sprite_init_4587) { init_kind(Frame(rdram, ctx), true, 2); }
GAME_FUNC_SAME(0x80699FC8, 0x30, sequence_sprite_init_4588, sequence_sprite_init_4585);
GAME_FUNC_SAME(0x80699FF8, 0x30, sequence_sprite_init_4589, sequence_sprite_init_4585);
GAME_FUNC_SAME(0x8069A028, 0x30, sequence_sprite_init_458a, sequence_sprite_init_4585);
GAME_FUNC_SAME(0x8069A058, 0x30, sequence_sprite_init_458b, sequence_sprite_init_4585);
GAME_FUNC(0x8069A088, 0x30, sequence_sprite_init_458c) { init_kind(Frame(rdram, ctx), false, 3); }
GAME_FUNC(0x8069A0B8, 0x38, sequence_sprite_init_458d) { init_kind(Frame(rdram, ctx), true, 4); }

// (object, mode, sub-state): the state table's routine, then the motion of
// the sub-state for the facing.
GAME_FUNC(0x8069A0F0, 0x60, sequence_sprite_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStateTable, Data::kStateRow);
    f.call<sequence_sprite_set_motion>(o, static_cast<uint32_t>(f.get(o, GameObject::pose)));
}
