// The menu board: a board that builds its title, markers and ten buttons,
// reads the stick and the buttons to choose a side, saves or leaves, and a
// piece that drifts in. Five kinds share one init and one state table;
// their poses come from the overlay's step records.
#define GAME_SECTION_ROM 0xE480D0u
#define GAME_SECTION_RAM 0x80740E60u
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/menu_board.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/rumble.h"
#include "game/records/save_data.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = MenuBoardOverlay;
using W = MenuBoardWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

constexpr uint32_t G = GameGlobals::kAddress;

void set_state(const Frame& f, uint32_t o, uint32_t mode, uint32_t sub) { f.call<menu_board_set_state>(o, mode, sub); }

uint32_t instance_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::id_low) & ObjId::kInstanceMask; }

// A child of the board at a place; 0 when it could not be made.
uint32_t make_child(const Frame& f, uint32_t board, uint32_t id, float x, float y, float z) {
    const uint32_t child =
        U32(f.call<object_create>(id, zadove_float_to_bits(x), zadove_float_to_bits(y), zadove_float_to_bits(z)));
    if (child != 0) f.call<object_child_attach>(board, child);
    return child;
}

uint32_t id_of(uint16_t kind, uint32_t instance) { return uint32_t{kind} << 16 | instance; }

uint32_t layout(const Frame& f) {
    return f.get(GameGlobals::save_area.at(G), SaveArea::option_word) >> SaveArea::kLayoutShift & SaveArea::kLayoutMask;
}

// The board's text line, hung on it and drawn in its group; the board's
// work keeps it. Nothing when no window could be made.
void make_text(const Frame& f, uint32_t board) {
    const uint32_t bw = work_of(f, board);
    const uint32_t text =
        U32(f.call<text_window_create>(uint32_t{D::kTextKind}, D::kTextId, zadove_float_to_bits(20.0f), 0u,
                                       f.rd<uint32_t>(overlay_base() + D::kTextDepth), 0u));
    if (text == 0) return;
    f.set(bw, W::text, text);
    f.call<object_child_attach>(board, text);
    f.set(text, GameObject::draw_group, uint8_t{1});
}

}  // namespace

// Entry: the one init for all five kinds.
GAME_FUNC(0x80740E60, 0x10, menu_board_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<menu_board_init>());
}

// Enter step n of the step records (object, n): when the step has a start
// routine it runs and the step's pose is shown.
GAME_FUNC(0x80740E70, 0x70, menu_board_enter_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::entry_variant, static_cast<int32_t>(n));
    kinds::start_entry_and_pose(f, o, overlay_base() + D::kSteps + ObjStateEntry::kSize * n);
}

// The step routine of the playing step, then its pose; none set, nothing.
GAME_FUNC(0x80740EE0, 0x4C, menu_board_run_step) {
    Frame f(rdram, ctx);
    kinds::run_table_step(f);
}

// The board's work record: r2 = it, or 0.
GAME_FUNC(0x80740F2C, 0x20, menu_board_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<object_work_alloc>(f.arg_u32(0), D::kWorkSize));
}

// The board's children: the title, three markers and ten buttons, each
// hung on it; the words of its partner and text cleared.
GAME_FUNC(0x80740F4C, 0x1FC, menu_board_make_children) {
    Frame f(rdram, ctx);
    const uint32_t board = f.arg_u32(0), w = work_of(f, board);
    f.set(w, W::title, make_child(f, board, id_of(D::kTitle, D::kFirstInstance), 68.0f, -93.0f, -0.001f));
    const struct {
        Field<uint32_t> slot;
        uint32_t scale;
        float z;
    } markers[] = {{W::marker_a, D::kMarkerScaleA, -0.002f},
                   {W::marker_b, D::kMarkerScaleB, -0.003f},
                   {W::marker_c, D::kMarkerScaleB, -0.004f}};
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t m =
            make_child(f, board, id_of(D::kMarker, D::kFirstInstance + i), -120.0f, -80.0f, markers[i].z);
        f.set(w, markers[i].slot, m);
        if (m != 0) f.set(m, GameObject::local_scale[0], overlay_f32(f, markers[i].scale));
    }
    for (uint32_t i = 0; i < D::kButtons; i++) {
        const uint32_t b = make_child(f, board, id_of(D::kButton, D::kFirstInstance + i),
                                      overlay_f32(f, D::kButtonX + 4 * i), overlay_f32(f, D::kButtonY + 4 * i), 0.0f);
        f.set(w, W::buttons[i], b);
        if (b == 0) continue;
        f.set(b, GameObject::local_scale[0], overlay_f32(f, D::kButtonScale));
        f.set(b, GameObject::local_scale[1], overlay_f32(f, D::kButtonScale));
    }
    for (uint32_t at = W::kClearedStart; at < W::kClearedEnd; at += 4) f.wr<uint32_t>(w + at, 0u);
}

// Set-up of a marker: its drift speed by instance, its facing of four.
GAME_FUNC(0x80741148, 0x44, menu_board_marker_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t n = instance_of(f, o) - D::kFirstInstance;
    f.set(o, GameObject::target_velocity[0], overlay_f32(f, D::kMarkerSpeeds + 4 * n));
    f.set(o, GameObject::target_velocity[1], 0.0f);
    f.set(o, GameObject::pose, static_cast<int32_t>(n & 3));
    f.set(o, GameObject::velocity_step[1], 0.0f);
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, D::kMarkerStep));
}

// Set-up of a button: its step block from the start, in its first step.
GAME_FUNC(0x8074118C, 0xFC, menu_board_button_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(GameObject::step_block.at(o), ObjStepBlock::step, 0);
    f.call<menu_board_enter_step>(o, 1u);
}

// Set-up of the drifting piece: thrown left and up, drawn back.
GAME_FUNC(0x80741288, 0x5C, menu_board_piece_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_scale[0], overlay_f32(f, D::kPieceScale));
    f.set(o, GameObject::local_scale[1], overlay_f32(f, D::kPieceScale));
    f.set(o, GameObject::velocity[0], -5.0f);
    f.set(o, GameObject::velocity[1], 2.0f);
    f.set(o, GameObject::target_velocity[0], 4.0f);
    f.set(o, GameObject::target_velocity[1], -1.0f);
    f.set(o, GameObject::velocity_step[0], overlay_f32(f, D::kPieceStepX));
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, D::kPieceStepY));
}

// Init of the five kinds: the default motion at rest, the overlay's display
// data, the kind's set-up and first state. A board without work goes.
GAME_FUNC(0x807412E4, 0x188, menu_board_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 0xFF);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::target_velocity[2], 0.0f);
    f.set(o, GameObject::velocity_step[2], 0.0f);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::motion_params[i], zadove_float_to_bits(0.0f));
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    switch (f.get(o, GameObject::kind_code)) {
        case D::kBoard:
            if (f.call<menu_board_work_alloc>(o) == 0) {
                f.call<object_destroy>(o);
                return;
            }
            f.call<menu_board_make_children>(o);
            set_state(f, o, 0, 1);
            break;
        case D::kTitle:
            set_state(f, o, 1, 1);
            break;
        case D::kButton:
            f.call<menu_board_button_set_up>(o);
            set_state(f, o, 3, 1);
            break;
        case D::kMarker:
            f.call<menu_board_marker_set_up>(o);
            set_state(f, o, 2, 1);
            break;
        case D::kPiece:
            f.call<menu_board_piece_set_up>(o);
            set_state(f, o, 4, 1);
            break;
        default:
            break;
    }
    f.set(ObjectRun::change_flag, 1);
}

// Title: once the pad's slot flags are set it counts to 180 frames, then
// shows the board's text line.
GAME_FUNC(0x8074146C, 0xF0, menu_board_title_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if ((f.get(G, GameGlobals::stage_flags) & 0xFF) == 0) return;
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames < D::kTitleWaitFrames) return;
    const uint32_t board = f.get(o, GameObject::parent);
    make_text(f, board);
    f.set(work_of(f, board), W::text_made, 1u);
    set_state(f, o, 1, 4);
}

// Title: the board's partner is looked for and the two are linked; without
// one the links stay unset.
GAME_FUNC(0x8074155C, 0x5C, menu_board_find_partner) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t partner = U32(f.call<object_find_by_kind>(uint32_t{D::kPartner}));
    if (partner != 0) {
        f.set(work_of(f, partner), MenuBoardPartnerWork::finder, o);
        f.set(work_of(f, f.get(o, GameObject::parent)), W::partner, partner);
    }
    set_state(f, o, 1, 2);
}

// Title: when the board's bell word is set it rings, with a rumble.
GAME_FUNC(0x807415B8, 0x88, menu_board_wait_bell) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, f.get(o, GameObject::parent)), W::bell) == 0) return;
    f.call<menu_board_enter_step>(o, 1u);
    set_state(f, o, 1, 3);
    f.call<sound_request_effect>(
        D::kBellSound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
    f.set(Rumble::strength[0], D::kRumbleStrength);
    f.set(Rumble::hold[0], uint8_t{0});
    f.set(Rumble::decay[0], uint8_t{1});
}

// A button, every frame: its pose steps; from frame 35 on it opens the
// menu (with its text line when the slot flags are set) or, without them,
// sends the piece in; a menu being left is marked so.
GAME_FUNC(0x80741640, 0x15C, menu_board_button) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<menu_board_run_step>(o);
    if (f.get(GameObject::step_block.at(o), ObjStepBlock::step) <= D::kButtonWaitFrames) return;
    const uint32_t board = f.get(o, GameObject::parent), bw = work_of(f, board);
    if (f.get(G, GameGlobals::last_menu_entry) == D::kLeavingMenuEntry) {
        f.set(bw, W::result, 3);
        set_state(f, o, 4, 5);
        return;
    }
    set_state(f, o, 1, 4);
    if ((f.get(G, GameGlobals::stage_flags) & 0xFF) != 0) {
        if (f.get(bw, W::text_made) == 0) {
            make_text(f, board);
            set_state(f, o, 4, 5);
            set_state(f, board, 0, 4);
            f.set(bw, W::text_made, 1u);
        } else {
            set_state(f, o, 4, 5);
        }
        return;
    }
    f.call<stage_progress_reset>();
    f.set(bw, W::piece, make_child(f, board, D::kPieceId, 70.0f, -92.0f, -0.05f));
}

// A routine that does nothing.
GAME_FUNC(0x8074179C, 0x8, menu_board_idle) {}

// The board, every frame: the stick chooses a side (once a push, with the
// text line marking it and a step sound); a confirm takes it.
GAME_FUNC(0x807417A4, 0x22C, menu_board_input) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t pad = f.get(G, GameGlobals::pad_state);
    const int8_t x = f.get(pad, PadState::stick_x);
    const uint32_t latch = overlay_base() + D::kStickLatch, selection = overlay_base() + D::kSelection;
    if (x >= -D::kStickDeadZone && x <= D::kStickDeadZone) {
        f.wr<uint32_t>(latch, 0u);
    } else if (f.rd<uint32_t>(latch) == 0) {
        f.wr<uint32_t>(latch, 1u);
        const uint32_t side = x < 0 ? D::kLeft : D::kRight;
        if (f.rd<uint32_t>(selection) != side) {
            f.wr<uint32_t>(selection, side);
            const uint32_t text = f.get(w, W::text);
            if (text != 0) {
                const uint32_t mark = side == D::kLeft ? 0 : D::kSideGlyphX, clear = D::kSideGlyphX - mark;
                f.call<text_window_glyph_paint>(text, uint32_t{D::kSelectGlyph}, mark, layout(f));
                f.call<text_window_glyph_paint>(text, 0u, clear, layout(f));
            }
            f.call<sound_request_effect>(D::kStepSound, 0u);
            return;
        }
    }
    if ((f.get(pad, PadState::pressed) & (D::kConfirm | D::kStart)) == 0) return;
    const uint32_t side = f.rd<uint32_t>(selection);
    if (side == D::kRight) {
        f.call<stage_extra_entry_forget>();
        f.call<sound_request_effect>(D::kBackSound, 0u);
    } else {
        f.call<sound_request_effect>(D::kChooseSound, 0u);
    }
    f.set(w, W::result, static_cast<int32_t>(side));
    // Without its partner the board has nobody to tell.
    const uint32_t partner = f.get(w, W::partner);
    if (partner != 0) f.set(work_of(f, partner), MenuBoardPartnerWork::go, 1u);
    set_state(f, o, 0, 5);
}

// A marker drifts to and fro across the board's width.
GAME_FUNC(0x807419D0, 0x8C, menu_board_marker_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float limit = 200.0f + 0.5f * static_cast<float>(f.get(o, GameObject::width));
    const float target = f.get(o, GameObject::target_velocity[0]);
    f.set(o, GameObject::target_velocity[0], target < 0.0f ? -limit : limit);
    if (f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u) != 0)
        f.set(o, GameObject::target_velocity[0], -f.get(o, GameObject::target_velocity[0]));
}

// A marker, every frame: its pose steps, and it shows its second look from
// its tenth step on.
GAME_FUNC(0x80741A5C, 0x44, menu_board_marker) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<menu_board_run_step>(o);
    f.set(o, GameObject::pose, f.get(GameObject::step_block.at(o), ObjStepBlock::step) > 9 ? 2 : 0);
}

// The piece drifting in: once past its stop speeds it vanishes for a rest.
GAME_FUNC(0x80741AA0, 0xD0, menu_board_piece_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (f.get(o, GameObject::velocity[0]) < overlay_f32(f, D::kPieceStopX) ||
        f.get(o, GameObject::velocity[1]) > overlay_f32(f, D::kPieceStopY))
        return;
    f.set(o, GameObject::kind_timer, D::kPieceRestFrames);
    f.set(o, GameObject::local_scale[0], 0.0f);
    f.set(o, GameObject::local_scale[1], 0.0f);
    set_state(f, o, 4, 2);
}

// The piece at rest: it grows back along a quarter sine, then settles.
GAME_FUNC(0x80741B70, 0xC4, menu_board_piece_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t left = f.get(o, GameObject::kind_timer) - 1;
    f.set(o, GameObject::kind_timer, left);
    const float turn =
        90.0f * static_cast<float>(D::kPieceRestFrames - std::max(left, 0)) / static_cast<float>(D::kPieceRestFrames);
    const float size = overlay_f32(f, D::kPieceScale) * f.call_f<angle_sine>(turn);
    f.set(o, GameObject::local_scale[0], size);
    f.set(o, GameObject::local_scale[1], size);
    if (left > 0) return;
    f.set(o, GameObject::motion_index, 0);
    set_state(f, o, 4, 3);
    f.set(o, GameObject::kind_word, 1);
}

// The saved settings back to their start, and the save written.
GAME_FUNC(0x80741C34, 0xD8, menu_board_reset_and_save) {
    Frame f(rdram, ctx);
    const uint32_t save = GameGlobals::save_area.at(G);
    for (uint32_t i = 0; i < 5; i++) f.set(save, SaveArea::stage_param_counts[i], uint16_t{0});
    f.set(save, SaveArea::progress_bytes[0], uint8_t{0x3F});
    f.set(save, SaveArea::progress_bytes[1], static_cast<uint8_t>(f.get(save, SaveArea::progress_bytes[1]) & 0x0F));
    // The last two bytes field by field, as the record packs them.
    uint8_t third = f.get(save, SaveArea::progress_bytes[2]), fourth = f.get(save, SaveArea::progress_bytes[3]);
    third &= 0x1F, third &= 0x07, third &= 0xF9;
    uint16_t pair = static_cast<uint16_t>(third << 8 | fourth) & 0xFE7F;
    third = static_cast<uint8_t>(pair >> 8), fourth = static_cast<uint8_t>(pair);
    fourth &= 0xF8, fourth &= 0x9F, fourth &= 0xE7;
    f.set(save, SaveArea::progress_bytes[2], third);
    f.set(save, SaveArea::progress_bytes[3], fourth);
    f.call<save_data_write>(1u);
}

// Confirm or cancel on a child of the board: the game moves on, to the
// stage record by the screen layout, or to the title with the settings
// reset and saved.
GAME_FUNC(0x80741D0C, 0x130, menu_board_confirm_or_cancel) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t pressed = f.get(f.get(G, GameGlobals::pad_state), PadState::pressed);
    if ((pressed & (D::kConfirm | D::kCancel | D::kStart)) == 0) return;
    f.set(work_of(f, f.get(o, GameObject::parent)), W::result, 0);
    if (f.get(G, GameGlobals::record_mode) != 0) {
        f.call<game_state_change_request>(0u, 0u, layout(f) == 1 ? D::kWideRecordState : D::kRecordState);
    } else {
        f.call<game_state_change_request>(0u, 0u, D::kTitleState);
        // The stage mode's low byte.
        f.set(G, GameGlobals::stage_mode, (f.get(G, GameGlobals::stage_mode) & ~0xFF) | 2);
        f.set(G, GameGlobals::stage_flags, f.get(G, GameGlobals::stage_flags) & ~(0xC0u | 0x1C000u));
        const uint32_t save = GameGlobals::save_area.at(G);
        f.set(save, SaveArea::sound_option, static_cast<uint8_t>(f.get(save, SaveArea::sound_option) & 0xDF & 0xEF));
        f.call<menu_board_reset_and_save>();
        // The low byte of the stage flags' ready word.
        f.set(G, GameGlobals::stage_flags_ready, f.get(G, GameGlobals::stage_flags_ready) & ~0xFFu);
    }
    set_state(f, o, 4, 5);
}

// A routine that does nothing.
GAME_FUNC(0x80741E3C, 0x8, menu_board_rest) {}

// State setter (object, mode, sub-state): the routine of the state table,
// the kind's counter started again.
GAME_FUNC(0x80741E44, 0x3C, menu_board_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mode = f.arg_u32(1) & 0xFF, sub = f.arg_u32(2) & 0xFF;
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + D::kStateTable + D::kStateRow * mode + 4 * sub));
}
