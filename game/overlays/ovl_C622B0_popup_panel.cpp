// A panel that pops up just in front of the camera with a frame and a
// number object, holding the game (and the camera) still until a button
// closes it; one at a time, from a pool of one.
#define GAME_SECTION_ROM 0xC622B0u
#define GAME_SECTION_RAM 0x805154A0u
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/popup_panel.h"
#include "game/records/save_data.h"
#include "game/records/stage.h"
#include "game/records/view.h"
#include "overlays/kind_routines.h"

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjectRun;
using game::PadState;
using game::PopupPanelOverlay;
using game::PopupPanelWork;
using game::ViewRecord;

GAME_OVERLAY_SECTION(PopupPanelOverlay::kCodeSize);

namespace {

uint32_t at(uint32_t offset) { return overlay_base() + offset; }
uint32_t camera(const game::Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::camera); }

void set_size(const game::Frame& f, uint32_t o, float x, float y) {
    GameObject::local_scale.set(f.rdram, o, 0, x);
    GameObject::local_scale.set(f.rdram, o, 1, y);
}

// The panel where the camera looks, at its x and y.
void follow_camera(const game::Frame& f, uint32_t o) {
    const uint32_t c = camera(f);
    GameObject::local_pos.set(f.rdram, o, 0, f.get(c, CameraRecord::centre[0]));
    GameObject::local_pos.set(f.rdram, o, 1, f.get(c, CameraRecord::centre[1]));
}

// The jingle's table-sound row for the request value, 0 for none.
uint32_t jingle_row(const game::Frame& f) {
    const int32_t request = f.rd<int32_t>(at(PopupPanelOverlay::kRequest));
    if (request == PopupPanelOverlay::kJingleA) return PopupPanelOverlay::kJingleRowA;
    if (request == PopupPanelOverlay::kJingleB) return PopupPanelOverlay::kJingleRowB;
    return 0;
}

void sound_at(const game::Frame& f, uint32_t o, uint32_t id) {
    const auto args =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, args);
}

// A size mode: the size moved by `step` toward `end`; there it stops and
// true is returned. The panel is placed at the new size either way.
bool resize(const game::Frame& f, uint32_t o, float step, float end, bool growing) {
    float size = GameObject::local_scale.get(f.rdram, o, 0) + step;
    const bool reached = growing ? size >= end : size <= end;
    if (reached) size = end;
    f.call<popup_panel_place>(o, size);
    return reached;
}

}  // namespace

// Entry: the pool of one, the open service, no request yet.
GAME_FUNC(0x805154A0, 0x58, popup_panel_entry) {
    Frame f(rdram, ctx);
    f.call<pool_init>(at(PopupPanelOverlay::kPool), at(PopupPanelOverlay::kPoolStorage),
                      PopupPanelOverlay::kPoolElements);
    f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry),
                             PopupPanelOverlay::kServiceSlot, game::address_of<popup_panel_service_open>());
    f.wr<int32_t>(at(PopupPanelOverlay::kRequest), 0);
    f.ret(game::address_of<popup_panel_init>());
}

// popup_panel_give_back_game: gives the game back its run and its camera.
GAME_FUNC(0x805154F8, 0x34, popup_panel_give_back_game) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_level, 0);
    f.set(f.arg_u32(0), GameObject::run_level, PopupPanelOverlay::kRunLevelGivenBack);
    f.call<player_camera_install>(GameGlobals::kAddress);
}

// popup_panel_make_children: the frame (from its service) and the number object, attached; r2 = 1
// when both were had, else the game is given back.
GAME_FUNC(0x8051552C, 0x1F0, popup_panel_make_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float s = GameObject::local_scale.get(rdram, o, 0);
    const uint32_t frame = game::kinds::call_service(f, PopupPanelOverlay::kFrameSlot, o);
    f.set(w, PopupPanelWork::frame, frame);
    if (frame == 0) {
        f.call<popup_panel_give_back_game>(o);
        return f.ret(0);
    }
    f.set(frame, GameObject::draw_group, game::GameObject::kDrawLast);
    f.call<object_child_attach>(o, frame);
    GameObject::local_pos.set(rdram, frame, 2, overlay_f32(f, PopupPanelOverlay::kFrameZ));
    set_size(f, frame, f.rd<float>(at(PopupPanelOverlay::kFrameFactors)) * s,
             f.rd<float>(at(PopupPanelOverlay::kFrameFactors + 4)) * s);

    const int32_t request = f.rd<int32_t>(at(PopupPanelOverlay::kRequest));
    const uint32_t number_x = f.rd<uint32_t>(at(PopupPanelOverlay::kNumberX));
    uint32_t number = 0;
    if (request < 0) {
        number = static_cast<uint32_t>(
            f.call<text_window_create>(uint32_t{PopupPanelOverlay::kNumberKind}, static_cast<uint32_t>(-request),
                                       number_x, 0u, f.rd<uint32_t>(at(PopupPanelOverlay::kDepthNegative)), 0u));
    } else {
        const uint8_t stage =
            f.rd<uint8_t>(game::StageDescSet::codes.at(GameGlobals::stage_descs.at(GameGlobals::kAddress)) +
                          static_cast<uint32_t>(f.get(GameGlobals::kAddress, GameGlobals::play_index)));
        const uint32_t numbers = f.rd<uint32_t>(at(PopupPanelOverlay::kStageNumbers) + 4u * stage);
        if (numbers == 0) {
            number = static_cast<uint32_t>(
                f.call<text_window_create>(uint32_t{PopupPanelOverlay::kNumberKind}, 1u, 0u, 0u,
                                           f.rd<uint32_t>(at(PopupPanelOverlay::kDepthNoNumbers)), 0u));
        } else {
            number = static_cast<uint32_t>(
                f.call<text_window_create>(uint32_t{PopupPanelOverlay::kNumberKind},
                                           uint32_t{f.rd<uint16_t>(numbers + 2u * static_cast<uint32_t>(request))},
                                           number_x, 0u, f.rd<uint32_t>(at(PopupPanelOverlay::kDepthNumbered)), 0u));
        }
    }
    f.set(w, PopupPanelWork::number, number);
    if (number == 0) {
        f.call<popup_panel_give_back_game>(o);
        return f.ret(0);
    }
    f.set(number, GameObject::draw_group, game::GameObject::kDrawLast);
    f.call<object_child_attach>(o, number);
    const float size = s * overlay_f32(f, PopupPanelOverlay::kNumberSizeAtMaking);
    set_size(f, number, size, size);
    f.set(number, GameObject::run_level, PopupPanelOverlay::kRunLevelOpen);
    f.ret(1);
}

// Init: at the camera at its starting size with its two children, or gone.
GAME_FUNC(0x8051571C, 0xD8, popup_panel_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 0);
    if (work_of(f, o) == 0) f.call<object_work_alloc>(o, PopupPanelOverlay::kWorkSize);
    follow_camera(f, o);
    const float size = overlay_f32(f, PopupPanelOverlay::kStartSize);
    set_size(f, o, size, size);
    if (f.call<popup_panel_make_children>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::sound_column, PopupPanelOverlay::kNoColumn);
    f.call<popup_panel_set_mode>(o, PopupPanelOverlay::kOpen);
    f.set(work_of(f, o), PopupPanelWork::restore_freeze_flag, 0u);
    f.call<view_zoom_speed_set>(0.0f, 0u);
    sound_at(f, o, PopupPanelOverlay::kOpenSound);
    f.set(ObjectRun::change_flag, 1);
}

// popup_panel_keep_jingle: the jingle of the request value: started, or kept up to date.
GAME_FUNC(0x805157F4, 0x74, popup_panel_keep_jingle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = jingle_row(f);
    if (row == 0) return;
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == PopupPanelOverlay::kNoColumn) {
        f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<sound_request_table_start_free>(row, 0u)));
    } else {
        f.call<sound_request_table_update>(row, static_cast<int32_t>(column), 0u);
    }
}

GAME_FUNC(0x80515868, 0x4C, popup_panel_stop_jingle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), row = jingle_row(f);
    if (row != 0) f.call<sound_request_table_stop>(row, static_cast<int32_t>(f.get(o, GameObject::sound_column)));
}

// popup_panel_place: placement (object, size): in front of the camera, scaled with its depth
// so that it keeps its size on screen; the children with it.
GAME_FUNC(0x805158B4, 0x130, popup_panel_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o), c = camera(f);
    const float p = f.arg_word_f(1);
    const uint32_t view = f.get(GameGlobals::kAddress, GameGlobals::view);
    const float h = PopupPanelOverlay::kScreenHalfHeight / f.get(view, ViewRecord::tan_half_fov);
    const float cz = f.get(c, CameraRecord::centre[2]);
    const float k = (f.call_f<Math_FFloorF>(cz) - f.get(view, ViewRecord::eye[2]) + h) / h;
    follow_camera(f, o);
    GameObject::local_pos.set(rdram, o, 2, cz - PopupPanelOverlay::kInFront);
    set_size(f, o, p, p);
    const uint32_t number = f.get(w, PopupPanelWork::number), frame = f.get(w, PopupPanelWork::frame);
    GameObject::local_pos.set(rdram, number, 0, k * f.rd<float>(at(PopupPanelOverlay::kNumberX)) * p);
    const float size = overlay_f32(f, PopupPanelOverlay::kNumberSizePlaced) * k * p;
    set_size(f, number, size, size);
    set_size(f, frame, f.rd<float>(at(PopupPanelOverlay::kFrameFactors)) * k * p,
             f.rd<float>(at(PopupPanelOverlay::kFrameFactors + 4)) * k * p);
}

// Mode 1: once the game runs free, it holds the game and the camera.
GAME_FUNC(0x805159E4, 0xB4, popup_panel_state_hold_game) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0) return;
    if (f.get(GameGlobals::kAddress, GameGlobals::freeze_flag) == 1) {
        f.set(GameGlobals::kAddress, GameGlobals::freeze_flag, 0);
        f.set(work_of(f, o), PopupPanelWork::restore_freeze_flag, 1u);
    }
    f.set(o, GameObject::run_level, PopupPanelOverlay::kRunLevelOpen);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_level, PopupPanelOverlay::kPanelFreeze);
    const uint32_t c = camera(f);
    f.call<camera_attach>(c, 0u, game::address_of<removal_routine_empty>());
    f.set(c, CameraRecord::speed[1], 0.0f);
    f.set(c, CameraRecord::speed[0], f.get(c, CameraRecord::speed[1]));
    f.call<view_zoom_speed_set>(0.0f, 0u);
    f.call<popup_panel_keep_jingle>(o);
    f.set(f.get(work_of(f, o), PopupPanelWork::number), GameObject::hidden, 0);
    f.call<popup_panel_set_mode>(o, PopupPanelOverlay::kOvershoot);
}

// Mode 2: grows past its size.
GAME_FUNC(0x80515A98, 0x64, popup_panel_state_overshoot) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (resize(f, o, overlay_f32(f, PopupPanelOverlay::kOvershootGrowth),
               overlay_f32(f, PopupPanelOverlay::kOvershootSize), true))
        f.call<popup_panel_set_mode>(o, PopupPanelOverlay::kSettle);
}

// Mode 3: shrinks back.
GAME_FUNC(0x80515AFC, 0x64, popup_panel_state_settle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (resize(f, o, -overlay_f32(f, PopupPanelOverlay::kSettleShrink), overlay_f32(f, PopupPanelOverlay::kSettleSize),
               false))
        f.call<popup_panel_set_mode>(o, PopupPanelOverlay::kGrowFull);
}

// Mode 4: grows to full size; the number object is told.
GAME_FUNC(0x80515B60, 0x74, popup_panel_state_grow_full) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!resize(f, o, overlay_f32(f, PopupPanelOverlay::kFullGrowth), 1.0f, true)) return;
    f.set(f.get(work_of(f, o), PopupPanelWork::number), GameObject::mode, PopupPanelOverlay::kNumberReady);
    f.call<popup_panel_set_mode>(o, PopupPanelOverlay::kWait);
}

// Mode 5: waits for a button; confirming is refused while the number
// object holds a count above 15 and ignored for 1 to 15.
GAME_FUNC(0x80515BD4, 0x130, popup_panel_state_wait_button) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    follow_camera(f, o);
    GameObject::local_pos.set(rdram, o, 2, f.get(camera(f), CameraRecord::centre[2]) - PopupPanelOverlay::kInFront);
    f.call<popup_panel_place>(o, GameObject::local_scale.get(rdram, o, 0));
    const uint16_t pressed = f.get(f.get(GameGlobals::kAddress, GameGlobals::pad_state), PadState::pressed);
    bool close = (pressed & PopupPanelOverlay::kCloseButton) != 0;
    if (!close && (pressed & PopupPanelOverlay::kConfirmButton) != 0) {
        const int32_t count = f.get(f.get(work_of(f, o), PopupPanelWork::number), GameObject::kind_word);
        if (count == 0)
            close = true;
        else if (count > PopupPanelOverlay::kRefuseAbove)
            sound_at(f, o, PopupPanelOverlay::kRefuseSound);
    }
    if (!close) return;
    sound_at(f, o, PopupPanelOverlay::kCloseSound);
    f.call<popup_panel_stop_jingle>(o);
    f.call<popup_panel_set_mode>(o, PopupPanelOverlay::kClosing);
}

// Mode 6: shrinks away and is hidden.
GAME_FUNC(0x80515D04, 0x6C, popup_panel_state_close) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!resize(f, o, -overlay_f32(f, PopupPanelOverlay::kClosingShrink),
                overlay_f32(f, PopupPanelOverlay::kClosingSize), false))
        return;
    f.call<popup_panel_set_mode>(o, PopupPanelOverlay::kRemove);
    f.set(o, GameObject::hidden, 1);
}

// Mode 7: gone with its children; the game and the camera given back.
GAME_FUNC(0x80515D70, 0x64, popup_panel_state_gone) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t restore = f.get(w, PopupPanelWork::restore_freeze_flag);
    f.call<text_window_display_drop>(f.get(w, PopupPanelWork::number));
    f.call<object_tree_release>(o);
    f.set(ObjectRun::change_flag, 1);
    f.set(GameGlobals::kAddress, GameGlobals::freeze_level, 0);
    f.call<player_camera_install>(GameGlobals::kAddress);
    if (restore != 0) f.set(GameGlobals::kAddress, GameGlobals::freeze_flag, 1);
}

// popup_panel_set_mode: (object, mode): the mode's routine.
GAME_FUNC(0x80515DD4, 0x24, popup_panel_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(at(PopupPanelOverlay::kStateTable) + 4u * mode));
}

// popup_panel_service_open: open service (slot 8): r4 = request (three position words, the request
// value); r2 = the panel, or 0 while one is up.
GAME_FUNC(0x80515DF8, 0xF8, popup_panel_service_open) {
    Frame f(rdram, ctx);
    const uint32_t request = f.arg_u32(0);
    const auto o = static_cast<uint32_t>(
        f.call<pool_object_create>(at(PopupPanelOverlay::kPool), PopupPanelOverlay::kId, f.rd<uint32_t>(request),
                                   f.rd<uint32_t>(request + 4), f.rd<uint32_t>(request + 8)));
    if (o == 0) return f.ret(0);
    f.wr<int32_t>(at(PopupPanelOverlay::kRequest), f.rd<int32_t>(request + 12));
    f.call<object_pending_add>(o);
    const uint32_t option =
        (f.get(game::SaveArea::kAddress, game::SaveArea::option_word) >> PopupPanelOverlay::kOptionShift) &
        PopupPanelOverlay::kOptionMask;
    const uint32_t factors =
        at(option == 0 ? PopupPanelOverlay::kFrameFactorsOption0 : PopupPanelOverlay::kFrameFactorsOther);
    f.wr<float>(at(PopupPanelOverlay::kFrameFactors), f.rd<float>(factors));
    f.wr<float>(at(PopupPanelOverlay::kFrameFactors + 4), f.rd<float>(factors + 4));
    f.wr<float>(at(PopupPanelOverlay::kNumberX),
                option == 0 ? PopupPanelOverlay::kNumberXOption0 : PopupPanelOverlay::kNumberXOther);
    f.ret(o);
}
