// A four-way selector: four pieces side by side are highlighted one after
// another until a button slows the spin; the piece it stops on is the
// chosen drop kind, and a fade panel then fades in and the game state
// moves on. The pieces and a status piece are kinds of this overlay too.
#define GAME_SECTION_ROM 0xC68360u
#define GAME_SECTION_RAM 0x8051EA00u
#include <bit>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pad.h"
#include "game/records/rumble.h"
#include "game/records/save_data.h"
#include "game/records/spinning_selector.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::SpinningSelectorOverlay;

GAME_OVERLAY_SECTION(SpinningSelectorOverlay::kCodeSize);

namespace {

// The fade panel's display record, or 0 when the panel could not be made.
uint32_t panel_gfx(const game::Frame& f, uint32_t o) {
    const uint32_t panel = GameObject::children.get(f.rdram, o, SpinningSelectorOverlay::kPanelSlot);
    return panel == 0 ? 0 : f.get(panel, GameObject::gfx);
}

void rumble(const game::Frame& f) {
    f.set(game::Rumble::strength[0], SpinningSelectorOverlay::kRumbleStrength);
    f.set(game::Rumble::hold[0], SpinningSelectorOverlay::kRumbleHold);
    f.set(game::Rumble::decay[0], SpinningSelectorOverlay::kRumbleDecay);
}

// A new child of the selector; one that could not be made is not attached.
uint32_t make_child(const game::Frame& f, uint32_t o, uint32_t id, float x, float y, uint32_t z) {
    const auto child =
        static_cast<uint32_t>(f.call<object_create>(id, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), z));
    if (child != 0) f.call<object_child_attach>(o, child);
    return child;
}

}  // namespace

// Entry: the one init, which tells the kinds apart.
GAME_FUNC(0x8051EA00, 0x10, spinning_selector_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<spinning_selector_init>());
}

// Selector set-up: r5 = its speed (the eased block). The spin speed, the
// phase and the slowing step; the four pieces, then the fade panel, full.
GAME_FUNC(0x8051EA10, 0x138, spinning_selector_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    GameObject::target_velocity.set(rdram, o, 0, 0.0f);
    GameObject::motion_params.set(rdram, o, 0, 0u);  // 0.0
    f.wr<uint32_t>(GameObject::velocity_step.at(o, 0),
                   f.rd<uint32_t>(overlay_base() + SpinningSelectorOverlay::kSlowingStep));
    GameObject::velocity.set(rdram, o, 0, SpinningSelectorOverlay::kStartSpeed);
    GameObject::velocity.set(rdram, o, 1, SpinningSelectorOverlay::kStartPhase);
    for (uint32_t i = 0; i < SpinningSelectorOverlay::kPieces; i++)
        make_child(f, o, SpinningSelectorOverlay::kFirstPieceId + (i << 16), SpinningSelectorOverlay::kPieceX[i],
                   SpinningSelectorOverlay::kPieceY, std::bit_cast<uint32_t>(SpinningSelectorOverlay::kPieceZ));
    const uint32_t panel =
        make_child(f, o, SpinningSelectorOverlay::kPanelId, 0.0f, 0.0f, f.rd<uint32_t>(GameObject::local_pos.at(o, 2)));
    if (panel == 0) return;
    f.set(panel, GameObject::attach_mode, GameObject::kAttachFree);
    f.set(f.get(panel, GameObject::gfx), ObjGfx::prim_colour[3], uint8_t{255});
}

// Init: hidden until its first frame, no motion; then by kind code.
GAME_FUNC(0x8051EB48, 0x104, spinning_selector_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::motion_routine, 0u);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    const uint32_t graphics = overlay_base() + SpinningSelectorOverlay::kGraphics;
    uint32_t mode = SpinningSelectorOverlay::kPieceMode;
    if (kind == SpinningSelectorOverlay::kSelector) {
        f.set(GameGlobals::kAddress, GameGlobals::stage_flags_ready, 1u);
        f.call<spinning_selector_set_up>(o, GameObject::velocity.at(o));
        mode = SpinningSelectorOverlay::kFadeOut;
    } else if (kind >= SpinningSelectorOverlay::kFirstPiece && kind <= SpinningSelectorOverlay::kLastPiece) {
        f.set(o, GameObject::frame_id, static_cast<uint16_t>(kind - SpinningSelectorOverlay::kFirstPiece));
        f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, graphics);
    } else if (kind == SpinningSelectorOverlay::kStatusPiece) {
        const uint32_t b = f.get(game::SaveArea::kAddress, game::SaveArea::option_word) >> 26 & 3;
        if (b < 2) f.set(o, GameObject::frame_id, static_cast<uint16_t>(b));
        f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, graphics);
    }
    f.call<spinning_selector_set_mode>(o, mode);
    f.set(game::ObjectRun::change_flag, 1);
}

// spinning_selector_piece_state_show: the pieces (mode 1): shown.
GAME_FUNC(0x8051EC4C, 0x8, spinning_selector_piece_state_show) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::hidden, uint8_t{0});
}

// Spin step: the phase moves on by the speed and the piece it lands in is
// highlighted, with a tick when that piece changed; r2 = its index.
GAME_FUNC(0x8051EC54, 0xD8, spinning_selector_spin_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float plain = f.rd<float>(overlay_base() + SpinningSelectorOverlay::kPlainScale);
    for (uint32_t i = 0; i < SpinningSelectorOverlay::kPieces; i++) {
        const uint32_t piece = GameObject::children.get(rdram, o, i);
        if (piece == 0) continue;
        GameObject::local_scale.set(rdram, piece, 0, plain);
        GameObject::local_scale.set(rdram, piece, 1, plain);
    }
    const float phase = GameObject::velocity.get(rdram, o, 1);
    const auto before = static_cast<int32_t>(phase);
    const float next = phase + GameObject::velocity.get(rdram, o, 0);
    GameObject::velocity.set(rdram, o, 1, next);
    const auto after = static_cast<int32_t>(next);
    const uint32_t i = static_cast<uint32_t>(before >> 3) & 3, j = static_cast<uint32_t>(after >> 3) & 3;
    const uint32_t highlighted = GameObject::children.get(rdram, o, j);
    if (highlighted != 0) {
        const float scale = f.rd<float>(overlay_base() + SpinningSelectorOverlay::kHighlightScale);
        GameObject::local_scale.set(rdram, highlighted, 0, scale);
        GameObject::local_scale.set(rdram, highlighted, 1, scale);
    }
    if (i != j) f.call<sound_request_effect>(SpinningSelectorOverlay::kTickSound, 0u);
    f.ret(j);
}

// Mode 2: spinning while the panel fades out, 5 levels a frame.
GAME_FUNC(0x8051ED2C, 0x70, spinning_selector_state_fade_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = panel_gfx(f, o);
    const int level = g == 0 ? 0 : f.get(g, ObjGfx::prim_colour[3]);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.call<spinning_selector_spin_step>(o);
    const int next = level - SpinningSelectorOverlay::kFadeStep;
    if (next <= 0) {
        if (g != 0) f.set(g, ObjGfx::prim_colour[3], uint8_t{0});
        f.call<spinning_selector_set_mode>(o, SpinningSelectorOverlay::kSpinning);
    } else {
        f.set(g, ObjGfx::prim_colour[3], static_cast<uint8_t>(next));
    }
    f.set(game::ObjectRun::change_flag, 1);
}

// Mode 3: spinning until A or START is newly pressed.
GAME_FUNC(0x8051ED9C, 0x84, spinning_selector_state_spin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<spinning_selector_spin_step>(o);
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    if ((f.get(pad, game::PadState::pressed) & SpinningSelectorOverlay::kStopButtons) == 0) return;
    f.call<spinning_selector_set_mode>(o, SpinningSelectorOverlay::kSlowing);
    f.call<sound_request_effect>(SpinningSelectorOverlay::kStopPressSound, 0u);
    rumble(f);
}

// Mode 4: slowing; the piece highlighted on the frame the speed reaches 0
// is the choice.
GAME_FUNC(0x8051EE20, 0x80, spinning_selector_state_slow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto chosen = static_cast<int32_t>(f.call<spinning_selector_spin_step>(o));
    if (f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u) == 0) return;
    f.set(GameGlobals::kAddress, GameGlobals::drop_kind, chosen);
    f.call<spinning_selector_set_mode>(o, SpinningSelectorOverlay::kPause);
    f.call<sound_request_effect>(SpinningSelectorOverlay::kChosenSound, 0u);
    rumble(f);
}

// Mode 5: a pause of 60 frames.
GAME_FUNC(0x8051EEA0, 0x34, spinning_selector_state_pause) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames == SpinningSelectorOverlay::kPauseFrames)
        f.call<spinning_selector_set_mode>(o, SpinningSelectorOverlay::kFadeIn);
}

// Mode 6: the panel fades in; once full the game-state change is asked for,
// again every frame after.
GAME_FUNC(0x8051EED4, 0x5C, spinning_selector_state_fade_in) {
    Frame f(rdram, ctx);
    const uint32_t g = panel_gfx(f, f.arg_u32(0));
    const int level = g == 0 ? 255 : f.get(g, ObjGfx::prim_colour[3]);
    if (level >= SpinningSelectorOverlay::kFadeInFull) {
        if (g != 0) f.set(g, ObjGfx::prim_colour[3], uint8_t{255});
        f.call<game_state_change_request>(0u, SpinningSelectorOverlay::kRequestCode,
                                          SpinningSelectorOverlay::kRequestValue);
    } else {
        f.set(g, ObjGfx::prim_colour[3], static_cast<uint8_t>(level + SpinningSelectorOverlay::kFadeStep));
    }
}

// Mode change: r5 = mode; its routine, the frame counter cleared.
GAME_FUNC(0x8051EF30, 0x30, spinning_selector_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::restart_mode_routine(f, f.arg_u32(0), f.arg_u32(1),
                                      overlay_base() + SpinningSelectorOverlay::kStateTable);
}
