// The screen-panel overlay: its entry, and the routines its kinds share
// (the child search by kind, the page index, the group's last index, the
// camera pins and the fade ramp).
#define GAME_SECTION_ROM 0xCB55A0u
#define GAME_SECTION_RAM 0x8057EE10u
#include "game/function.h"

#include <algorithm>
#include <cmath>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_panels.h"

using game::GameObject;
using Data = game::ScreenPanelsOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// screen_panels_entry(&kind id): r2 = the kind's init, 0 for the banner's
// and the board's text children (made elsewhere) and any other kind.
GAME_FUNC(0x8057EE10, 0x104, screen_panels_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kMarkerKind:
            return f.ret(game::address_of<box_marker_init>());
        case Data::kDecorationKind:
        case Data::kPlainDecorationKind:
            return f.ret(game::address_of<panel_decoration_init>());
        case Data::kBlinkerKind:
            return f.ret(game::address_of<blinking_decoration_init>());
        case Data::kBackdropKind:
            return f.ret(game::address_of<panel_backdrop_init>());
        case Data::kIconRowKind:
            return f.ret(game::address_of<icon_row_init>());
        case Data::kCounterKind:
            return f.ret(game::address_of<count_panel_init>());
        case Data::kBannerKind:
            return f.ret(game::address_of<bouncing_banner_init>());
        case Data::kRelayKind:
            return f.ret(game::address_of<panel_relay_init>());
        case Data::kStaticPanelKind:
            return f.ret(game::address_of<static_panel_init>());
        case Data::kRankingBoardKind:
            return f.ret(game::address_of<ranking_board_init>());
        case Data::kPictureBoxKind:
            return f.ret(game::address_of<picture_box_init>());
        case Data::kBoxGroupKind:
            return f.ret(game::address_of<box_group_init>());
        default:
            return f.ret(0u);
    }
}

// panel_child_of_kind(object, kind): r2 = the first of its child slots, in
// slot order, that holds an object of the kind; 0 when none does.
GAME_FUNC(0x8057EF14, 0x84, panel_child_of_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto kind = static_cast<uint16_t>(f.arg_u32(1));
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren); i++) {
        const uint32_t child = f.get(o, GameObject::children[i]);
        if (child != 0 && f.get(child, GameObject::kind_code) == kind) return f.ret(child);
    }
    f.ret(0u);
}

// panel_page_index(n): r2 = n - 1, the index of the controller's 1-based
// page number.
GAME_FUNC(0x8057EF98, 0x8, panel_page_index) {
    Frame f(rdram, ctx);
    f.ret(f.arg_s32(0) - 1);
}

// box_group_last_index(): r2 = the last index of the box group, from the
// highest open menu entry. Clamped to the last box the group's work has a
// position and a pose for: the byte can reach 4, the work holds four.
GAME_FUNC(0x8057EFA0, 0x24, box_group_last_index) {
    Frame f(rdram, ctx);
    const uint32_t n = f.get(game::GameGlobals::kAddress, game::GameGlobals::open_menu_entries);
    f.ret(std::min(n, Data::kLastGroupIndex));
}

namespace {

// The object at the camera's corner, `depth` in front of it, with the
// three projection words of `pin` (the depth offset then the three).
void pin_to_camera(const Frame& f, uint32_t o, uint32_t pin) {
    const uint32_t camera = f.get(game::GameGlobals::kAddress, game::GameGlobals::camera);
    const float depth = f.rd<float>(pin);
    for (uint32_t i = 0; i < 3; i++) {
        const float at = f.get(camera, game::CameraRecord::top_left[i]) + (i == 2 ? depth : 0.0f);
        f.set(o, GameObject::world_pos[i], at);
        f.set(o, GameObject::local_pos[i], at);
    }
    f.set(o, GameObject::proj_scale, f.rd<float>(pin + 4));
    f.set(o, GameObject::margin[0], f.rd<float>(pin + 8));
    f.set(o, GameObject::margin[1], f.rd<float>(pin + 12));
    f.set(game::ObjectRun::change_flag, 1);
}

}  // namespace

// panel_pin_to_camera(panel): the panel fixed on the screen, run every
// frame.
GAME_FUNC(0x80580C70, 0x78, panel_pin_to_camera) {
    Frame f(rdram, ctx);
    pin_to_camera(f, f.arg_u32(0), overlay_base() + Data::kPanelPin);
}

// panel_fade_alpha(f32 t, f32 total): r2 = 255 * t / total, toward zero.
GAME_FUNC(0x80580CE8, 0x24, panel_fade_alpha) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(std::trunc(Data::kFullAlpha * f.arg_f(0) / f.arg_f(1))));
}

// bouncing_banner_pin_to_camera(banner): as the panels', at the banner's
// depth.
GAME_FUNC(0x80581B84, 0x78, bouncing_banner_pin_to_camera) {
    Frame f(rdram, ctx);
    pin_to_camera(f, f.arg_u32(0), overlay_base() + Data::kBannerPin);
}

// ranking_board_fade_alpha: the ramp's second copy.
GAME_FUNC_SAME(0x80582144, 0x24, ranking_board_fade_alpha, panel_fade_alpha);
