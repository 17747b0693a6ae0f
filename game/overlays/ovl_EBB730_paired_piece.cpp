// The paired-piece creature: a body that walks with the default motion and
// poses its two pieces every frame from a frame table, mirrored by its
// facing and turned by its heading; now and then it turns round in five
// steps and walks or runs on. Off the screen it is released.
#define GAME_SECTION_ROM 0xEBB730u
#define GAME_SECTION_RAM 0x807C49C0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/paired_piece.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = PairedPieceOverlay;
using W = PairedPieceWork;
using P = PairedPiecePlacement;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

void set_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<paired_piece_set_state>(o, uint32_t{D::kMode}, uint32_t{sub});
}

// A piece made and hung on the body; 0 when none could be made.
uint32_t make_piece(const Frame& f, uint32_t o, uint16_t kind, float z) {
    const uint32_t n = U32(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (n == ObjId::kNoInstance) return 0;
    const uint32_t piece =
        U32(f.call<object_create>(uint32_t{kind} << 16 | D::kPieceClass | n, 0u, 0u, zadove_float_to_bits(z)));
    if (piece != 0) f.call<object_child_attach>(o, piece);
    return piece;
}

// The height the stage's slot and sub-slot give the body.
float height_offset(const Frame& f) {
    const uint8_t slot = f.get(GameGlobals::kAddress, GameGlobals::stage_slot);
    const uint8_t sub = f.get(GameGlobals::kAddress, GameGlobals::stage_sub_slot);
    if ((slot == 0 && sub == 3) || (slot == 2 && sub == 2) || (slot == 4 && sub == 1)) return D::kLowOffset;
    if (slot == 5) return D::kSlotFiveOffset;
    return D::kDefaultOffset;
}

// The walk and the run share this: the speed stepped, and, once the hold
// after a turn is over, a turn now and then with its sound; the pieces
// posed.
void wander(const Frame& f, uint32_t o) {
    const uint32_t w = work_of(f, o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    const int32_t hold = f.get(w, W::hold);
    if (hold > 0) {
        f.set(w, W::hold, hold - 1);
    } else if ((U32(f.call<random_next>()) & D::kTurnChance) == 0) {
        f.call<sound_request_effect>(
            D::kTurnSound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
        f.set(w, W::run_after, static_cast<int32_t>(U32(f.call<random_next>()) & 1));
        f.set(o, GameObject::target_velocity[0], 0.0f);
        f.set(w, W::step, 0);
        f.set(w, W::step_left, 0);
        set_state(f, o, D::kTurn);
    }
    f.call<paired_piece_place>(o);
}

}  // namespace

// Entry: the one init.
GAME_FUNC(0x807C49C0, 0x10, paired_piece_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<paired_piece_init>());
}

// The two pieces posed from the frame's placements: mirrored by the
// facing, turned with the heading; off the screen the body is released.
GAME_FUNC(0x807C49D0, 0x300, paired_piece_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto frame = static_cast<uint32_t>(f.get(w, W::frame));
    const float mirror = f.get(o, GameObject::pose) == 1 ? -1.0f : 1.0f;
    const float heading = f.get(o, GameObject::local_rot[2]);
    const float s = f.call_f<angle_sine>(heading), c = f.call_f<angle_cosine>(heading);
    const uint32_t pieces[2] = {f.get(w, W::piece_a), f.get(w, W::piece_b)};
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t piece = pieces[i];
        if (piece == 0) continue;
        const uint32_t at = overlay_base() + D::kPlacements + D::kPlacementBytes * frame + P::kSize * i;
        const float x = mirror * f.get(at, P::x), y = f.get(at, P::y);
        f.set(piece, GameObject::local_pos[0], x * c - y * s);
        f.set(piece, GameObject::local_pos[1], x * s + y * c);
        f.set(piece, GameObject::local_rot[2], heading + mirror * f.get(at, P::angle));
        f.set(piece, GameObject::local_scale[0], f.get(at, P::scale_x));
        f.set(piece, GameObject::local_scale[1], f.get(at, P::scale_y));
        f.set(piece, GameObject::frame_id, static_cast<uint16_t>(f.get(at, P::pose)));
    }
    // The edge tests take the address of an offset pair: none here.
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t no_offset = locals.addr(0);
    f.wr<float>(no_offset, 0.0f);
    f.wr<float>(no_offset + 4, 0.0f);
    if (f.call<object_right_edge_test>(o, no_offset, static_cast<uint32_t>(D::kRightMargin)) == 1 ||
        f.call<object_left_edge_test>(o, no_offset, static_cast<uint32_t>(D::kLeftMargin)) == 1)
        f.call<object_tree_release>(o);
}

// The walk (sub-state 0).
GAME_FUNC(0x807C4CD0, 0x3B0, paired_piece_walk) {
    Frame f(rdram, ctx);
    wander(f, f.arg_u32(0));
}

// The turn-around: five steps of the turn table, the facing flipped as the
// third begins; then the run or the walk.
GAME_FUNC(0x807C5080, 0x108, paired_piece_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    int32_t left = f.get(w, W::step_left);
    if (left != 0) f.set(w, W::step_left, --left);
    if (left == 0) {
        const auto step = static_cast<uint32_t>(f.get(w, W::step));
        f.set(w, W::step_left, f.rd<int32_t>(overlay_base() + D::kTurnLengths + 4 * step));
        f.set(w, W::frame, f.rd<int32_t>(overlay_base() + D::kTurnFrames + 4 * step));
        const int32_t next = static_cast<int32_t>(step) + 1;
        f.set(w, W::step, next);
        if (next == D::kFlipStep) f.set(o, GameObject::pose, 1 - f.get(o, GameObject::pose));
        if (next > D::kLastStep) {
            f.set(w, W::step, 0);
            f.set(w, W::step_left, 0);
            if (f.get(w, W::run_after) == 0) {
                f.set(w, W::hold, 0);
                f.set(o, GameObject::target_velocity[0], D::kRunSpeed);
                f.set(o, GameObject::velocity_step[0], overlay_f32(f, D::kTurnStep));
                set_state(f, o, D::kRun);
            } else {
                f.set(w, W::hold, D::kWalkHold);
                set_state(f, o, D::kWalk);
            }
        }
    }
    f.call<paired_piece_place>(o);
}

// The run (sub-state 2).
GAME_FUNC(0x807C5188, 0xEC, paired_piece_run) {
    Frame f(rdram, ctx);
    wander(f, f.arg_u32(0));
}

// Init: the work, shown with the default motion and its display data, its
// two pieces (without either it goes), its scale and its height by the
// stage's slot; then the walk.
GAME_FUNC(0x807C5274, 0x1F0, paired_piece_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, D::kWorkSize));
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::fullness, 0xFF);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{1});
    for (const auto field : {W::step_left, W::step, W::frame, W::spare, W::run_after, W::spare_b}) f.set(w, field, 0);
    f.set(w, W::start_x, f.get(o, GameObject::local_pos[0]));
    const uint32_t a = make_piece(f, o, D::kPieceA, D::kPieceAZ);
    f.set(w, W::piece_a, a);
    const uint32_t b = a == 0 ? 0 : make_piece(f, o, D::kPieceB, D::kPieceBZ);
    f.set(w, W::piece_b, b);
    if (b == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const float scale = overlay_f32(f, D::kScale);
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + height_offset(f));
    f.set(w, W::start_y, f.get(o, GameObject::local_pos[1]));
    set_state(f, o, D::kWalk);
}

// State setter (body, mode, sub-state): the routine of the state table.
GAME_FUNC(0x807C5464, 0x4C, paired_piece_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mode = f.arg_u32(1) & 0xFF, sub = f.arg_u32(2) & 0xFF;
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + D::kStateTable + D::kStateRow * mode + 4 * sub));
}
