// The bouncing banner (kind 0x40F5): camera-pinned, it falls in from above
// under gravity, bounces three times with a sound at each landing and
// rests; on command it rises out again, hides its four companions and
// goes.
#define GAME_SECTION_ROM 0xCB55A0u
#define GAME_SECTION_RAM 0x8057EE10u
#include "game/function.h"

#include <bit>
#include <initializer_list>

#include "game/records/object_list_set.h"
#include "game/records/stage_controller.h"
#include "overlays/ovl_CB55A0_screen_panels/panels.h"

GAME_OVERLAY_ADDRESSES();

using game::GameObject;
using game::ObjGfx;
using game::screen_panels::Data;
using Work = game::BannerWork;

namespace {

void set_state(const Frame& f, uint32_t o, uint8_t sub) { f.call<bouncing_banner_set_state>(o, Data::kMode, sub, 0u); }

float height(const Frame& f, uint32_t o) { return f.get(o, GameObject::pivot[1]); }
float speed(const Frame& f, uint32_t o) { return f.get(o, GameObject::velocity[1]); }

void move(const Frame& f, uint32_t o, float v) {
    f.set(o, GameObject::velocity[1], v);
    f.set(o, GameObject::pivot[1], height(f, o) + v);
}

}  // namespace

// bouncing_banner_landing_sound(banner): the landing's sound, kept quiet
// once the controller's results are entered, and without a controller.
GAME_FUNC(0x80581BFC, 0x48, bouncing_banner_landing_sound) {
    Frame f(rdram, ctx);
    const uint32_t w = game::screen_panels::parent_work(f, f.arg_u32(0));
    if (w == 0 || f.get(w, game::StageCtlWork::results_entered) != 0) return;
    f.call<sound_request_effect>(Data::kLandingSound, 0u);
}

// bouncing_banner_set_motion(banner, k): descriptor k of its sub-state's
// list.
GAME_FUNC(0x80581C44, 0x5C, bouncing_banner_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kBannerMotions);
}

// bouncing_banner_state_resting(banner): a command starts its state.
GAME_FUNC(0x80581CA0, 0x3C, bouncing_banner_state_resting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<bouncing_banner_pin_to_camera>(o);
    const uint8_t command = f.get(o, GameObject::sub_state);
    if (command != 0) set_state(f, o, command);
}

// bouncing_banner_state_dropping(banner): falls to its rest height and
// bounces, its speed turned by the bounce factor at each landing; after
// the third it snaps to rest.
GAME_FUNC(0x80581CDC, 0x100, bouncing_banner_state_dropping) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<bouncing_banner_pin_to_camera>(o);
    if (f.get(w, Work::landings) >= Data::kBannerLandings) {
        f.set(o, GameObject::pivot[1], Data::kBannerRest);
        return set_state(f, o, Data::kBannerSubResting);
    }
    float v = speed(f, o);
    if (height(f, o) <= Data::kBannerRest && v <= 0.0f) {
        f.set(w, Work::landings, f.get(w, Work::landings) + 1);
        v *= overlay_f32(f, Data::kBounce);
        f.set(o, GameObject::velocity[1], v);
        f.call<bouncing_banner_landing_sound>(o);
    }
    if (v > -f.get(o, GameObject::target_velocity[1])) v -= f.get(o, GameObject::velocity_step[1]);
    move(f, o, v);
}

// bouncing_banner_state_leaving(banner): rises until it is out at the
// top, then its companions are hidden and it goes.
GAME_FUNC(0x80581DDC, 0x120, bouncing_banner_state_leaving) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<bouncing_banner_pin_to_camera>(o);
    if (height(f, o) >= Data::kBannerTop) {
        for (uint16_t kind : {Data::kRowsTextKind, Data::kLineTextKind, Data::kCompanionKindA, Data::kCompanionKindB}) {
            const uint32_t companion = U32(f.call<panel_child_of_kind>(o, static_cast<uint32_t>(kind)));
            if (companion != 0) f.call<text_window_display_drop>(companion);
        }
        f.call<object_tree_release>(o);
        return;
    }
    float v = speed(f, o);
    // The rise's acceleration is the descriptor's last motion word.
    if (v < f.get(o, GameObject::target_velocity[1])) v += std::bit_cast<float>(f.get(o, GameObject::motion_params[1]));
    move(f, o, v);
}

// bouncing_banner_work_alloc(banner): r2 = its cleared work.
GAME_FUNC(0x80581EFC, 0x3C, bouncing_banner_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(game::screen_panels::clear_work(f, f.arg_u32(0), Work::kSize));
}

// bouncing_banner_set_state(banner, mode, sub-state, k): the state's
// routine and motion descriptor k of its list.
GAME_FUNC(0x80581F38, 0x60, bouncing_banner_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<bouncing_banner_set_motion>(f, overlay_base() + Data::kBannerRoutines,
                                                                         Data::kBannerRoutineRow);
}

// bouncing_banner_init(banner): dropping in from above the screen.
GAME_FUNC(0x80581F98, 0xA8, bouncing_banner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kBannerGfxRecord);
    f.set(o, GameObject::kind_word, 0);
    f.call<bouncing_banner_work_alloc>(o);
    f.set(o, GameObject::motion_routine, 0u);
    set_state(f, o, Data::kBannerSubDropping);
    f.set(game::ObjectRun::change_flag, 1);
    f.set(o, GameObject::offscreen_routine, 0u);
    f.set(o, GameObject::draw_group, uint8_t{1});
    const float scale = overlay_f32(f, Data::kBannerScale);
    for (uint32_t c = 0; c < 2; c++) f.set(o, GameObject::local_scale[c], f.get(o, GameObject::local_scale[c]) * scale);
    f.set(o, GameObject::pivot[0], Data::kBannerPivotX);
    f.set(o, GameObject::pivot[1], Data::kBannerTop);
}
