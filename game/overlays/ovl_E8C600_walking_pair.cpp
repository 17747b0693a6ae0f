// The walking pair: a controller holds two pieces, each with a display
// child, until the player touches it; then the pieces walk sideways on
// their own, keeping to each other, pausing now and then and when the
// player is held, until the right one is blocked and both stop for good.
// They share one state word in the overlay's storage, published through a
// hook word of the play record.
#define GAME_SECTION_ROM 0xE8C600u
#define GAME_SECTION_RAM 0x8078D110u
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/walking_pair.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = WalkingPairOverlay;
using W = WalkingPairWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

constexpr uint32_t G = GameGlobals::kAddress;

uint32_t pair_state_word(const Frame& f) { return f.get(G, GameGlobals::pair_state); }
uint32_t pair_state(const Frame& f) { return f.rd<uint32_t>(pair_state_word(f)); }

uint32_t pan(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

void stop_sound(const Frame& f, uint32_t o) {
    f.call<sound_request_table_stop>(D::kSoundRow,
                                     static_cast<uint32_t>(static_cast<int32_t>(f.get(o, GameObject::sound_column))));
}

uint32_t random(const Frame& f) { return U32(f.call<random_next>()); }

// A pause begins: the first pause frame, standing still, its sound off.
void begin_pause(const Frame& f, uint32_t o, uint32_t w, bool clear_target) {
    f.set(w, W::frame, D::kFirstPauseFrame);
    f.set(o, GameObject::velocity[0], 0.0f);
    if (clear_target) f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(w, W::phase, D::kPause);
}

void step_x(const Frame& f, uint32_t o) { f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u); }
void step_y(const Frame& f, uint32_t o) { f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u); }

float partner_distance(const Frame& f, uint32_t o, uint32_t w) {
    const uint32_t partner = f.get(w, W::partner);
    if (partner == 0) return 0.0f;
    return std::fabs(f.get(partner, GameObject::local_pos[0]) - f.get(o, GameObject::local_pos[0]));
}

void set_state(const Frame& f, uint32_t o, uint32_t mode, uint32_t sub) {
    f.call<walking_pair_set_state>(o, mode, sub);
}

// A child made at a place and attached, following its parent; 0 when the
// kind has no free instance or the object could not be made.
uint32_t make_child(const Frame& f, uint32_t o, uint16_t kind, float x, float z) {
    const uint32_t n = U32(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (n == ObjId::kNoInstance) return 0;
    const uint32_t child =
        U32(f.call<object_create>(uint32_t{kind} << 16 | n, zadove_float_to_bits(x), 0u, zadove_float_to_bits(z)));
    if (child == 0) return 0;
    f.call<object_child_attach>(o, child);
    f.set(child, GameObject::attach_mode, D::kAttachFollow);
    return child;
}

}  // namespace

// Entry: the shared state word published and cleared; one init for all.
GAME_FUNC(0x8078D110, 0x28, walking_pair_entry) {
    Frame f(rdram, ctx);
    const uint32_t word = overlay_base() + D::kPairState;
    f.set(G, GameGlobals::pair_state, word);
    f.wr<uint32_t>(word, D::kHeld);
    f.ret(address_of<walking_pair_init>());
}

// A piece's looping sound: started in a free column (tried again next
// frame when all are busy), panned after the piece while it plays, and
// started again in its column when it has ended.
GAME_FUNC(0x8078D138, 0xAC, walking_pair_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) {
        const uint32_t p = pan(f, o);
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kSoundRow, p)));
        return;
    }
    const auto c = static_cast<uint32_t>(static_cast<int32_t>(column));
    const auto busy = static_cast<int32_t>(f.call<sound_request_table_busy>(D::kSoundRow, c));
    if (busy == 1) {
        const uint32_t p = pan(f, o);
        f.call<sound_request_table_update>(D::kSoundRow, c, p);
    } else if (busy == 0) {
        const uint32_t p = pan(f, o);
        f.call<sound_request_table_start>(D::kSoundRow, c, p);
    }
}

// Removal: the sound off, then the default release.
GAME_FUNC(0x8078D1E4, 0x34, walking_pair_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stop_sound(f, o);
    f.call<object_release_hook_default>(o);
}

// The player touches the controller: the pieces go free as partners and
// the controller is released. Once free, a touch does nothing.
GAME_FUNC(0x8078D218, 0xA4, walking_pair_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (pair_state(f) != D::kHeld) return;
    f.wr<uint32_t>(pair_state_word(f), D::kFree);
    const uint32_t w = work_of(f, o);
    const uint32_t right = f.get(w, W::right), left = f.get(w, W::left);
    f.call<object_detach>(right);
    f.call<object_detach>(left);
    f.set(work_of(f, left), W::partner, right);
    f.set(work_of(f, right), W::partner, left);
    f.set(work_of(f, left), W::phase, D::kWalk);
    f.set(work_of(f, right), W::phase, D::kWalk);
    f.call<object_release>(o);
}

// Installs the touch routine in the controller's probe header.
GAME_FUNC(0x8078D2BC, 0x18, walking_pair_touch_install) {
    Frame f(rdram, ctx);
    f.set(f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<walking_pair_touch>());
}

// Display frame of a piece: the display child placed by the frame, and,
// once free, the piece's layout frame.
GAME_FUNC(0x8078D2D4, 0x6C, walking_pair_show_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto frame = static_cast<uint32_t>(f.get(w, W::frame));
    const uint32_t display = f.get(w, W::display);
    if (display != 0)
        f.set(display, GameObject::local_pos[0],
              static_cast<float>(f.rd<int32_t>(overlay_base() + D::kFrames + D::kFrameBytes * frame)));
    if (pair_state(f) != D::kHeld)
        f.set(o, GameObject::frame_id,
              static_cast<uint16_t>(f.rd<int32_t>(overlay_base() + D::kLayoutFrames + 4 * frame)));
}

// One frame of a piece's walk: walking, fast walking and pausing by chance,
// pausing while the player is held and to keep near its partner.
GAME_FUNC(0x8078D340, 0x410, walking_pair_move) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t p = player(f);
    if (p == 0) return;
    const bool right = f.get(o, GameObject::pose) != 0;
    const int32_t phase = f.get(w, W::phase);
    if (phase == D::kWalk || phase == D::kFastWalk) {
        f.call<walking_pair_sound>(o);
        if (f.get(work_of(f, p), ObjWork::block_timer) != 0) {
            begin_pause(f, o, w, true);
            f.set(w, W::pause_loops, 1);
            stop_sound(f, o);
            return;
        }
        for (const auto field : {W::frame_left, W::fast_left})
            if (f.get(w, field) != 0) f.set(w, field, f.get(w, field) - 1);
        if (f.get(w, W::frame_left) == 0) {
            f.set(w, W::frame_left, f.get(w, W::phase) == D::kFastWalk ? D::kFastFrames : D::kWalkFrames);
            f.set(w, W::frame, f.get(w, W::frame) + 1);
            if (f.get(w, W::frame) > D::kLastWalkFrame) {
                f.set(w, W::frame, 0);
                if ((random(f) & 1) != 0) {
                    if (f.get(w, W::fast_left) == 0) f.set(w, W::phase, D::kWalk);
                } else {
                    const uint32_t r2 = random(f);
                    const uint32_t choice = right ? (random(f) & 1) : (r2 & 3);
                    if (choice != 0) {
                        f.set(w, W::phase, D::kFastWalk);
                        f.set(w, W::fast_left, static_cast<int32_t>((random(f) & 3) * 30 + 30));
                    } else {
                        begin_pause(f, o, w, false);
                        f.set(w, W::pause_loops, static_cast<int32_t>(random(f) & 1));
                        stop_sound(f, o);
                    }
                }
            }
        }
        f.set(o, GameObject::target_velocity[0],
              overlay_f32(f, D::kPhaseSpeeds + 4 * static_cast<uint32_t>(f.get(w, W::phase))));
        const float d = partner_distance(f, o, w);
        if (f.get(w, W::partner) != 0 && (right ? d > D::kFarApart : d < D::kClose)) {
            begin_pause(f, o, w, true);
            stop_sound(f, o);
        }
        step_x(f, o);
        step_y(f, o);
        return;
    }
    if (phase == D::kPause) {
        int32_t left = f.get(w, W::frame_left);
        if (left != 0) {
            f.set(w, W::frame_left, --left);
            if (left != 0) {
                step_y(f, o);
                return;
            }
        }
        const int32_t frame = f.get(w, W::frame);
        f.set(w, W::frame_left, f.rd<int32_t>(overlay_base() + D::kPauseHolds + 4 * static_cast<uint32_t>(frame)));
        f.set(w, W::frame, frame + 1);
        if (frame + 1 > D::kLastPauseFrame) {
            f.set(w, W::frame, D::kFirstPauseFrame);
            f.set(w, W::pause_loops, f.get(w, W::pause_loops) + 1);
        }
        if (f.get(w, W::pause_loops) > 1) {
            f.set(w, W::pause_loops, 0);
            f.set(w, W::frame_left, 0);
            f.set(w, W::phase, D::kWalk);
        }
        if (!right && f.get(w, W::partner) != 0 && partner_distance(f, o, w) > D::kFarApart) {
            f.set(o, GameObject::target_velocity[0], 0.0f);
            f.set(o, GameObject::velocity[0], 0.0f);
            f.set(w, W::phase, D::kFastWalk);
            f.set(w, W::fast_left, D::kDriftFastFrames);
        }
        step_y(f, o);
        return;
    }
    step_y(f, o);
}

// A routine that does nothing.
GAME_FUNC(0x8078D750, 0x8, walking_pair_idle) {}

// A piece, every frame: the right one blocked ahead stops the pair; shown
// and moved; once the pair is stopped it stands still, silent.
GAME_FUNC(0x8078D758, 0xA8, walking_pair_piece) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t set = f.get(o, GameObject::probe_set);
    if (set != 0 && (f.get(set, ObjProbeSet::contact) & D::kBlockedBits) != 0 && f.get(o, GameObject::pose) != 0)
        f.wr<uint32_t>(pair_state_word(f), D::kStopped);
    f.call<walking_pair_show_frame>(o);
    f.call<walking_pair_move>(o);
    if (pair_state(f) != D::kStopped) return;
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::velocity[0], 0.0f);
    stop_sound(f, o);
    set_state(f, o, 1, 2);
}

// A stopped piece: its display frame only.
GAME_FUNC(0x8078D800, 0x20, walking_pair_stopped) {
    Frame f(rdram, ctx);
    f.call<walking_pair_show_frame>(f.arg_u32(0));
}

// Init: the work, the removal routine and the display data; a piece makes
// its display child, a controller its two pieces. Without any of them the
// object goes.
GAME_FUNC(0x8078D820, 0x214, walking_pair_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_word, 0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, D::kWorkSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::removal_routine, address_of<walking_pair_remove>());
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    for (const auto field : {W::frame, W::frame_left, W::unused, W::pause_loops, W::fast_left}) f.set(w, field, 0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == D::kPiece) {
        f.set(o, GameObject::hidden, uint8_t{0});
        const uint32_t display = make_child(f, o, D::kDisplay, 0.0f, D::kDisplayZ);
        f.set(w, W::display, display);
        if (display == 0) {
            f.call<object_destroy>(o);
            return;
        }
        const float step = overlay_f32(f, D::kSpeedStep);
        f.set(o, GameObject::velocity_step[0], step);
        f.set(o, GameObject::velocity_step[1], step);
        f.set(o, GameObject::target_velocity[1], D::kFallTarget);
        set_state(f, o, 1, 1);
    } else if (kind == D::kController) {
        f.set(o, GameObject::hidden, uint8_t{1});
        const uint32_t left = make_child(f, o, D::kPiece, -D::kPieceX, 0.0f);
        f.set(w, W::left, left);
        if (left != 0) f.set(left, GameObject::pose, 0);
        const uint32_t right = left == 0 ? 0 : make_child(f, o, D::kPiece, D::kPieceX, 0.0f);
        f.set(w, W::right, right);
        if (right == 0) {
            f.call<object_destroy>(o);
            return;
        }
        f.set(right, GameObject::pose, 1);
        f.call<walking_pair_touch_install>(o);
        set_state(f, o, 1, 0);
    }
}

// Set state (object, mode, sub-state): the routine of the state table.
GAME_FUNC(0x8078DA34, 0x3C, walking_pair_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mode = f.arg_u32(1) & 0xFF, sub = f.arg_u32(2) & 0xFF;
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + D::kStateTable + 4 * (D::kStatesPerMode * mode + sub)));
}
