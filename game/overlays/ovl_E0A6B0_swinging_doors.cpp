// Doors: panels that swing open about a hinge and take the player through,
// one of which asks for the key; their still frames; and the sliding-level
// doors. The opened-door list outlives the doors, so that a door made again
// starts on the next frame of its pair.
#define GAME_SECTION_ROM 0xE0A6B0u
#define GAME_SECTION_RAM 0x806F7810u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/screen_draw_state.h"
#include "game/records/swinging_doors.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using game::FollowerSlot;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjWork;
using Data = game::SwingingDoorsOverlay;
using Work = game::SwingingDoorWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint32_t G = GameGlobals::kAddress;

// The stage's objects of this door, its instance and the hand-over record.
void fill_common(const game::Frame& f, uint32_t o, uint32_t w) {
    f.call<stage_room_collect_for_arrival>(o, w);
    f.set(w, Work::hand_over, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::kind_params));
    f.set(w, Work::instance, static_cast<int16_t>(f.get(o, GameObject::id) & 0x3FF));
}

void enter(const game::Frame& f, uint32_t o, uint8_t step, uint32_t routine) {
    f.set(o, GameObject::sub_state, step);
    f.set(o, GameObject::state_routine, routine);
}

uint32_t probe_header(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header);
}

// Out of the category lists and the contacts while it is in use.
void withdraw(const game::Frame& f, uint32_t o) {
    f.call<object_category_lists_unregister>(o);
    f.set(probe_header(f, o), game::ProbeHeader::honour_lists, uint8_t{0});
}

// The player who touched it may enter: taken over, the door opening dark.
bool open_for(const game::Frame& f, uint32_t o, uint32_t other) {
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPlayerKind) return false;
    if (f.call<door_may_enter>(o, other) == 0) return false;
    f.call<shared_state_request_takeover>(other, o, 0u, static_cast<uint32_t>(Data::kTakeoverIndex));
    return true;
}

// Back in the category lists and the contacts, waiting again.
void rejoin(const game::Frame& f, uint32_t o) {
    f.set(probe_header(f, o), game::ProbeHeader::honour_lists, uint8_t{1});
    f.call<object_category_lists_register>(o);
}

// The countdown of an open door, the shutting sound as it runs out, then
// the swing back a step a frame.
void count_down_then_close(const game::Frame& f, uint32_t o, uint32_t w) {
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left > 0) {
        f.set(o, GameObject::kind_word, left - 1);
        if (left == 1) f.call<sound_request_effect>(Data::kCloseSound, 0u);
    } else {
        f.set(w, Work::angle, f.get(w, Work::angle) - Data::kCloseStep);
    }
}

// The set-up the three kinds share: full, the overlay's display data and
// the draw routine, shown, initialised.
void init_common(const game::Frame& f, uint32_t o, uint32_t draw) {
    f.set(o, GameObject::fullness, 255);
    const uint32_t g = f.get(o, GameObject::gfx);
    f.set(g, ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(g, ObjGfx::draw_b, draw);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, uint8_t{1});
}

// The f32 word of an object's probe header.
float probe_word(const game::Frame& f, uint32_t o, uint32_t offset) { return f.rd<float>(probe_header(f, o) + offset); }

// A texture of 2048 texels, 8-bit through the palette, 32 wide and 64 high.
void put_texture_load(game::gfx::DisplayList& dl, uint32_t image) {
    dl.put(0xFD500000u, image);
    dl.put(0xF5500000u, 0x07000000u);
    dl.load_sync();
    dl.put(0xF3000000u, 0x073FF200u);
    dl.pipe_sync();
    dl.put(0xF5480800u, 0u);
    dl.put(0xF2000000u, 0x0007C0FCu);
}

// The still quads' draw (display record, object): render state, palette,
// their texture and their quad.
template <auto TextureLoad>
void draw_still_quad(const game::Frame& f, uint32_t quad) {
    const uint32_t holder = game::GfxBuffer::cursor.at(f.arg_u32(0)), o = f.arg_u32(1);
    game::gfx::append(f.rdram, holder, gbi::pipe_sync());
    f.call<door_append_render_state>(holder);
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u,
                                f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    game::gfx::append(f.rdram, holder, gbi::pipe_sync());
    f.call<TextureLoad>(holder, o);
    f.call<door_append_quad>(holder, quad);
}

}  // namespace

// Entry: the initialiser of the kind code's range; the object engine gives
// no other codes, and any other gets none.
GAME_FUNC(0x806F7810, 0x60, swinging_doors_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind >= Data::kFirstDoor && kind <= Data::kLastDoor) return f.ret(game::address_of<swinging_door_init>());
    if (kind == Data::kFrameKind) return f.ret(game::address_of<door_frame_init>());
    if (kind >= Data::kFirstSlideDoor && kind <= Data::kLastSlideDoor)
        return f.ret(game::address_of<sliding_door_init>());
    f.ret(0u);
}

// The panel's vertices at the swing angle, into the current buffer: each
// row is two leaves of four, the left turning about its hinge at -25 and
// the right about +25, flattened to z 0; the leaves' outer and inner
// vertices are stretched in y by how far they turn toward the viewer.
GAME_FUNC(0x806F7870, 0x1E8, swinging_door_build_vertices) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    const float a = f.get(w, Work::angle);
    const float s = f.call_f<angle_sine>(a), c = f.call_f<angle_cosine>(a);
    const float k = overlay_f32(f, Data::kShading);
    const uint32_t out = w + Work::kBuffers + Work::kBufferBytes * f.get(w, Work::buffer);
    const uint32_t in = overlay_base() + Data::kPanelTemplate;
    using game::Vtx;
    for (uint32_t r = 0; r < Data::kRows; r++) {
        for (uint32_t i = 0; i < Data::kLeafVertices; i++) {
            for (const bool right : {false, true}) {
                const uint32_t n = Data::kRowBytes * r + Vtx::kSize * (i + (right ? Data::kLeafVertices : 0));
                const float x = f.get(in + n, Vtx::x), y = f.get(in + n, Vtx::y), z = f.get(in + n, Vtx::z);
                const float hx = right ? x - Data::kHinge : x + Data::kHinge, hz = z + Data::kDepth;
                const float nx = right ? hx * c + hz * s + Data::kHinge : hx * c - hz * s - Data::kHinge;
                f.set(out + n, Vtx::x, static_cast<int16_t>(nx));
                f.set(out + n, Vtx::z, int16_t{0});
                if (i == 0 || i == Data::kLeafVertices - 1) {
                    const float depth = (right ? -hx * s : hx * s) + hz * c - Data::kDepth;
                    f.set(out + n, Vtx::y, static_cast<int16_t>(y * (depth * k + 1.0f)));
                }
            }
        }
    }
}

// The panel template copied into both vertex buffers, a row at a time.
GAME_FUNC(0x806F80FC, 0x8C, swinging_door_panel_copy) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    for (uint32_t b = 0; b < 2; b++)
        for (uint32_t r = 0; r < Data::kRows; r++)
            f.call<memory_copy_halves>(w + Work::kBuffers + Work::kBufferBytes * b + Data::kRowBytes * r,
                                       overlay_base() + Data::kPanelTemplate + Data::kRowBytes * r, Data::kRowBytes);
}

// r2 = 1 when the door's id is in the opened-door list.
GAME_FUNC(0x806F8188, 0xB4, door_is_opened) {
    Frame f(rdram, ctx);
    const int32_t id = static_cast<int32_t>(f.get(f.arg_u32(0), GameObject::id));
    const int32_t count = std::min<int32_t>(f.get(G, GameGlobals::opened_door_count), 10);
    for (int32_t i = 0; i < count; i++) {
        if (f.get(G, GameGlobals::stage_marks[static_cast<uint32_t>(i)]) == id) {
            f.ret(1u);
            return;
        }
    }
    f.ret(0u);
}

// Adds the door's id to the opened-door list; a full list takes no more
// (past it lie other words of the play record).
GAME_FUNC(0x806F824C, 0x2C, door_mark_opened) {
    Frame f(rdram, ctx);
    const int32_t count = f.get(G, GameGlobals::opened_door_count);
    if (count < 0 || count >= 10) return;
    f.set(G, GameGlobals::stage_marks[static_cast<uint32_t>(count)],
          static_cast<int32_t>(f.get(f.arg_u32(0), GameObject::id)));
    f.set(G, GameGlobals::opened_door_count, count + 1);
}

// May the player (r5) enter the door (r4): r2 = 1 or 0. A locked door also
// takes the key the player carries, the newest first.
GAME_FUNC(0x806F8278, 0x118, door_may_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1);
    f.ret(0u);
    if (f.get(o, GameObject::mode) != 1) return;
    if (f.get(GameGlobals::stick.at(G), game::StickInput::y) <= Data::kStickUp) return;
    if ((f.get(f.get(p, GameObject::probe_set), game::ObjProbeSet::contact) & Data::kEntering) == 0) return;
    const uint32_t pw = f.get(p, GameObject::work);
    if (f.get(pw, ObjWork::carried_piece) == 0 || f.get(pw, ObjWork::action_flag) == 0 ||
        f.get(pw, ObjWork::holding) == 0 || f.get(pw, ObjWork::alternate_flag) == 0)
        return;
    if (f.get(o, GameObject::frame_id) == Data::kLockedFrame) {
        const uint32_t start = f.get(pw, ObjWork::first_follower), count = f.get(pw, ObjWork::follower_count);
        bool found = false;
        for (uint32_t j = count; j-- > 0;) {
            const uint32_t slot = (j + start) & 7;
            const uint32_t key = f.get(ObjWork::followers.at(pw, slot), FollowerSlot::object);
            if (key != 0 && f.get(key, GameObject::kind_code) == Data::kKeyKind) {
                f.call<follower_remove_with_puff>(pw, slot, j);
                f.call<sound_request_effect>(Data::kKeySound, f.call<sound_args_level_set>(Data::kKeySoundLevel));
                found = true;
                break;
            }
        }
        if (!found) {
            f.ret(0u);
            return;
        }
    }
    f.ret(1u);
}

// Swinging door's work: r2 = 1, or 0 after destroying the door.
GAME_FUNC(0x806F8D58, 0x98, swinging_door_work_setup) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Data::kSwingWorkSize));
    if (w == 0) {
        f.call<object_destroy>(o);
        f.ret(0u);
        return;
    }
    f.set(o, GameObject::work, w);
    for (uint32_t i = 0; i < Data::kSwingWorkSize; i += 2) f.wr<uint16_t>(w + i, 0);
    f.set(w, Work::buffer, 0u);
    f.call<swinging_door_panel_copy>(o);
    fill_common(f, o, w);
    f.ret(1u);
}

// Sliding-level door's work: as the swinging door's, without the vertices.
GAME_FUNC(0x806F8DF0, 0x90, sliding_door_work_setup) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Data::kSlideWorkSize));
    if (w == 0) {
        f.call<object_destroy>(o);
        f.ret(0u);
        return;
    }
    f.set(o, GameObject::work, w);
    for (uint32_t i = 0; i < Data::kSlideWorkSize; i += 2) f.wr<uint16_t>(w + i, 0);
    fill_common(f, o, w);
    f.ret(1u);
}

// The frame child, attached to the door above its hinge: r2 = child or 0.
GAME_FUNC(0x806F8EB0, 0x8C, door_frame_create) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto n = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{Data::kFrameKind}));
    // Instance 1023 means the kind has none free: no child.
    const auto child = n == game::ObjId::kNoInstance
                           ? 0u
                           : static_cast<uint32_t>(f.call<object_create>(
                                 uint32_t{Data::kFrameKind} << 16 | Data::kChildIdLow | n, 0u, 0u, 0u));
    if (child == 0) {
        f.ret(0u);
        return;
    }
    f.call<object_child_attach>(o, child);
    GameObject::local_pos.set(rdram, child, 0, 0.0f);
    GameObject::local_pos.set(rdram, child, 1, Data::kChildY);
    GameObject::local_pos.set(rdram, child, 2, overlay_f32(f, Data::kChildZ) - GameObject::world_pos.get(rdram, o, 2));
    f.ret(child);
}

// Places an object (r5) in the doorway of the door (r4) at y and z (r6, r7
// as float bits): out of the lists, scaled down, shown; the door takes no
// contacts meanwhile.
GAME_FUNC(0x806F864C, 0xA8, door_place_in_doorway) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), placed = f.arg_u32(1), y = f.arg_u32(2), z = f.arg_u32(3);
    if (f.call<object_detached_add>(placed) != 0) {
        const float k = overlay_f32(f, Data::kPlacedScale);
        for (uint32_t i = 0; i < 3; i++)
            GameObject::local_scale.set(rdram, placed, i, GameObject::base_scale.get(rdram, placed, 0) * k);
        GameObject::local_pos.set(rdram, placed, 0, GameObject::world_pos.get(rdram, o, 0));
        f.wr<uint32_t>(GameObject::local_pos.at(placed, 1), y);
        f.wr<uint32_t>(GameObject::local_pos.at(placed, 2), z);
        f.call<object_world_position>(GameObject::world_pos.at(placed), placed);
        f.set(placed, GameObject::hidden, uint8_t{0});
    }
    f.call<object_category_lists_unregister>(o);
    f.set(f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header), game::ProbeHeader::honour_lists,
          uint8_t{0});
    f.set(game::ObjectRun::change_flag, 1);
}

// The screen-draw colours darkened by the light level (f12, 0.0-1.0) while
// a door is in use: only with a player and the overlay on.
GAME_FUNC(0x806F84D8, 0xC8, door_light_apply) {
    Frame f(rdram, ctx);
    const float level = f.arg_f(0);
    if (game::player(f) == 0) return;
    if ((static_cast<uint32_t>(f.call<screen_overlay_query>()) & 0xFF) == 0) return;
    const int32_t d = static_cast<int32_t>(level * -255.0f);
    const auto colours = static_cast<uint32_t>(f.call<screen_colours_address>());
    for (uint32_t i = 0; i < 3 * game::ScreenDrawState::kOverlayVertices; i++) {
        const int32_t c = std::clamp(f.rd<uint8_t>(colours + i) + d, 0, 255);
        f.wr<uint8_t>(colours + i, static_cast<uint8_t>(c));
    }
}

// The light level at r4 raised a step, to at most 1.0, and applied.
GAME_FUNC(0x806F85A0, 0x58, door_light_rise) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const float level = std::min(f.rd<float>(at) + overlay_f32(f, Data::kLightRise), 1.0f);
    f.wr<float>(at, level);
    f.call<door_light_apply>(level);
}

// The light level at r4 lowered a step, to at least 0.0, and applied.
GAME_FUNC(0x806F85F8, 0x54, door_light_fall) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const float level = std::max(f.rd<float>(at) - overlay_f32(f, Data::kLightFall), 0.0f);
    f.wr<float>(at, level);
    f.call<door_light_apply>(level);
}

// Contact routine of the swinging door (door, other object).
GAME_FUNC(0x806F8390, 0xB8, swinging_door_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (!open_for(f, o, other)) return;
    enter(f, o, Data::kOpening, game::address_of<swinging_door_state_opening>());
    withdraw(f, o);
    const uint32_t w = game::work_of(f, o);
    f.set(w, Work::placed_flag, 0);
    f.set(w, Work::light, 0.0f);
    if (f.get(o, GameObject::frame_id) == Data::kLockedFrame) f.call<door_mark_opened>(o);
    f.call<sound_request_effect>(Data::kOpenSound, 0u);
}

// Contact routine of the sliding-level door: as the swinging door's,
// without the list and the sound.
GAME_FUNC(0x806F8448, 0x90, sliding_door_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (!open_for(f, o, other)) return;
    enter(f, o, Data::kSlideTaking, game::address_of<sliding_door_state_taking>());
    withdraw(f, o);
    const uint32_t w = game::work_of(f, o);
    f.set(w, Work::placed_flag, 0);
    f.set(w, Work::light, 0.0f);
}

// Opening for the player: once fully open, a player close enough in x is
// put through.
GAME_FUNC(0x806F87D8, 0xEC, swinging_door_state_opening) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.set(w, Work::angle, f.get(w, Work::angle) + Data::kOpenStep);
    f.call<door_light_rise>(Work::light.at(w));
    if (!(f.get(w, Work::angle) > Data::kOpenAngle)) return;
    f.set(w, Work::angle, Data::kOpenAngle);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    if (std::fabs(GameObject::world_pos.get(rdram, p, 0) - GameObject::world_pos.get(rdram, o, 0)) > Data::kPassReach)
        return;
    enter(f, o, Data::kClosingBehind, game::address_of<swinging_door_state_closing_behind>());
    f.set(o, GameObject::kind_word, Data::kPassFrames);
    GameObject::local_pos.set(rdram, p, 2, GameObject::local_pos.get(rdram, p, 2) + overlay_f32(f, Data::kStepThrough));
    f.set(game::ObjectRun::change_flag, 1);
}

// Open while the player passes, then closing behind the player; shut, the
// player is taken out of view and the hand-over follows.
GAME_FUNC(0x806F88C4, 0xB8, swinging_door_state_closing_behind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    count_down_then_close(f, o, w);
    f.call<door_light_rise>(Work::light.at(w));
    if (!(f.get(w, Work::angle) < 0.0f)) return;
    f.set(w, Work::angle, 0.0f);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    enter(f, o, Data::kHandingOver, game::address_of<door_state_hand_over>());
    f.set(p, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, Data::kHandOverFrames);
}

// Hand-over: after the countdown the stage handler the hand-over record
// names takes the player on.
GAME_FUNC(0x806F897C, 0x74, door_state_hand_over) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    int32_t left = f.get(o, GameObject::kind_word);
    if (left > 0) f.set(o, GameObject::kind_word, --left);
    if (left == 0) {
        const uint32_t p = game::player(f);
        // A kind without a hand-over record has no handler to run.
        const uint32_t record = f.get(w, Work::hand_over);
        if (p != 0 && record != 0) {
            f.set(game::work_of(f, p), ObjWork::exit_pending, uint8_t{1});
            f.call<view_routine_dispatch>(uint32_t{f.rd<uint8_t>(record + Work::kHandlerByte)});
        }
    }
    f.call<door_light_apply>(f.get(w, Work::light));
}

// The sliding-level door taking the player: fully lit, the hand-over.
GAME_FUNC(0x806F8C58, 0x7C, sliding_door_state_taking) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<door_light_rise>(Work::light.at(w));
    if (f.get(w, Work::light) != 1.0f) return;
    const uint32_t p = game::player(f);
    if (p == 0) return;
    enter(f, o, Data::kSlideHandingOver, game::address_of<door_state_hand_over>());
    f.set(p, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, Data::kHandOverFrames);
}

// The contact routines installed in the probe header.
GAME_FUNC(0x806F8E80, 0x18, swinging_door_contact_install) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), game::ProbeHeader::contact_routine_a,
          game::address_of<swinging_door_contact>());
}
GAME_FUNC(0x806F8E98, 0x18, sliding_door_contact_install) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), game::ProbeHeader::contact_routine_a,
          game::address_of<sliding_door_contact>());
}

// One panel row (r4 = cursor address, r5 = door, r6 = row): its eight
// vertices from the current buffer and the two quads between them.
GAME_FUNC(0x806F7A58, 0x8C, swinging_door_append_row) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), w = game::work_of(f, f.arg_u32(1)), row = f.arg_u32(2);
    game::gfx::DisplayList dl(rdram, holder);
    dl.put(0x0400207Fu, w + Work::kBuffers + Work::kBufferBytes * f.get(w, Work::buffer) + Data::kRowBytes * row);
    dl.put(0xB1000204u, 0x00060004u);
    dl.put(0xB1080A0Cu, 0x000E080Cu);
    dl.store();
}

// One quad (r4 = cursor address, r5 = its four vertices).
GAME_FUNC(0x806F7AE4, 0x44, door_append_quad) {
    Frame f(rdram, ctx);
    game::gfx::DisplayList dl(rdram, f.arg_u32(0));
    dl.put(0x0400103Fu, f.arg_u32(1));
    dl.put(0xB1000204u, 0x00060004u);
    dl.store();
}

// The texture of one panel row (r4 = cursor address, r5 = door, r6 = row),
// chosen by the door's frame.
GAME_FUNC(0x806F7C14, 0xF0, swinging_door_append_row_texture) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1), row = f.arg_u32(2);
    const uint32_t frame = f.get(o, GameObject::frame_id);
    const uint32_t texture = f.rd<uint8_t>(overlay_base() + Data::kRowTextures + 3 * frame + row);
    game::gfx::DisplayList dl(rdram, holder);
    put_texture_load(dl, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images) + Data::kTextureBytes * texture);
    dl.store();
}

// The render state of the doors' textured quads: 8-bit textures through a
// 256-colour palette, shaded.
GAME_FUNC(0x806F7B28, 0xEC, door_append_render_state) {
    Frame f(rdram, ctx);
    game::gfx::DisplayList dl(rdram, f.arg_u32(0));
    dl.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    dl.put(gbi::set_combine(0xFFFFFF, 0xFFFCF279));
    dl.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x0000AC80));
    dl.other_mode_l(Data::kRenderMode);
    dl.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    dl.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
    dl.store();
}

// The frame's texture (r4 = cursor address, r5 = frame): the kind's first
// image, loaded as a panel row's.
GAME_FUNC(0x806F7D04, 0xD4, door_frame_append_texture) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1);
    game::gfx::DisplayList dl(rdram, holder);
    put_texture_load(dl, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images));
    dl.store();
}

// The sliding-level door's texture (r4 = cursor address, r5 = door): as
// the frame's.
GAME_FUNC(0x806F7DD8, 0xD8, sliding_door_append_texture) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1);
    game::gfx::DisplayList dl(rdram, holder);
    put_texture_load(dl, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images));
    dl.store();
}

// Draw routine of the swinging door (display record, door): the panel is
// built into the other buffer, so the one the last frame's list still
// reads stays whole; the middle row keeps the top row's texture.
GAME_FUNC(0x806F7EB0, 0x104, swinging_door_draw) {
    Frame f(rdram, ctx);
    const uint32_t holder = game::GfxBuffer::cursor.at(f.arg_u32(0)), o = f.arg_u32(1);
    const uint32_t w = game::work_of(f, o);
    f.set(w, Work::buffer, f.get(w, Work::buffer) ^ 1u);
    f.call<swinging_door_build_vertices>(o);
    game::gfx::append(rdram, holder, gbi::pipe_sync());
    f.call<door_append_render_state>(holder);
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u,
                                f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    for (uint32_t row = 0; row < Data::kRows; row++) {
        game::gfx::append(rdram, holder, gbi::pipe_sync());
        if (row != 1) f.call<swinging_door_append_row_texture>(holder, o, row);
        f.call<swinging_door_append_row>(holder, o, row);
    }
}

// Draw routine of the door's frame (display record, frame).
GAME_FUNC(0x806F7FB4, 0xA4, door_frame_draw) {
    Frame f(rdram, ctx);
    draw_still_quad<door_frame_append_texture>(f, overlay_base() + Data::kFrameQuad);
}

// Draw routine of the sliding-level door (display record, door).
GAME_FUNC(0x806F8058, 0xA4, sliding_door_draw) {
    Frame f(rdram, ctx);
    draw_still_quad<sliding_door_append_texture>(f, overlay_base() + Data::kSlideQuad);
}

// The swinging door waiting: an object handed in is placed in the doorway
// and the door opens for it, lit; otherwise the door's stage objects are
// let in as they come.
GAME_FUNC(0x806F86F4, 0xE4, swinging_door_state_waiting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t placed = f.get(w, Work::placed);
    if (placed == 0) {
        f.call<pop_list_pop_if_allowed>(w, 1u);
        return;
    }
    const float y = GameObject::world_pos.get(rdram, o, 1) + probe_word(f, o, Data::kDoorTopWord) -
                    probe_word(f, placed, Data::kPlacedFootWord) + Data::kPlacedLift;
    const float z = GameObject::world_pos.get(rdram, o, 2) + overlay_f32(f, Data::kSwingPlacedZ);
    f.call<door_place_in_doorway>(o, placed, zadove_float_to_bits(y), zadove_float_to_bits(z));
    enter(f, o, Data::kPlacedOpening, game::address_of<swinging_door_state_placed_opening>());
    f.set(w, Work::placed_flag, 1);
    f.set(w, Work::placed, 0u);
    f.set(w, Work::light, 1.0f);
    f.call<door_light_fall>(Work::light.at(w));
    f.call<sound_request_effect>(Data::kOpenSound, 0u);
}

// Opening for a placed object, darkening; fully open, the door moves to
// the side of the threshold it stands on and waits open.
GAME_FUNC(0x806F89F0, 0xCC, swinging_door_state_placed_opening) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.set(w, Work::angle, f.get(w, Work::angle) + Data::kOpenStep);
    f.call<door_light_fall>(Work::light.at(w));
    if (!(f.get(w, Work::angle) > Data::kOpenAngle)) return;
    f.set(w, Work::angle, Data::kOpenAngle);
    if (game::player(f) == 0) return;
    enter(f, o, Data::kPlacedClosing, game::address_of<swinging_door_state_placed_closing>());
    f.set(o, GameObject::kind_word, Data::kPlacedFrames);
    const bool near = overlay_f32(f, Data::kSwingPlacedEdge) > GameObject::world_pos.get(rdram, o, 2);
    GameObject::local_pos.set(rdram, o, 2, overlay_f32(f, near ? Data::kSwingPlacedNear : Data::kSwingPlacedFar));
    f.set(game::ObjectRun::change_flag, 1);
}

// Open after the countdown, then closing; shut, it waits again and takes
// contacts.
GAME_FUNC(0x806F8ABC, 0xAC, swinging_door_state_placed_closing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    count_down_then_close(f, o, w);
    f.call<door_light_fall>(Work::light.at(w));
    if (!(f.get(w, Work::angle) < 0.0f)) return;
    f.set(w, Work::angle, 0.0f);
    enter(f, o, Data::kWaiting, game::address_of<swinging_door_state_waiting>());
    rejoin(f, o);
}

// The sliding-level door waiting: an object handed in is placed on the
// side of the threshold the door stands on; otherwise the door's stage
// objects are let in as they come.
GAME_FUNC(0x806F8B68, 0xF0, sliding_door_state_waiting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t placed = f.get(w, Work::placed);
    if (placed == 0) {
        f.call<pop_list_pop_if_allowed>(w, 1u);
        return;
    }
    const float z0 = GameObject::world_pos.get(rdram, o, 2);
    const float y = static_cast<float>(f.get(o, GameObject::height)) + GameObject::world_pos.get(rdram, o, 1) -
                    probe_word(f, placed, Data::kPlacedFootWord) + Data::kPlacedLift;
    const bool near = z0 < overlay_f32(f, Data::kSlidePlacedEdge);
    const float z = z0 + overlay_f32(f, near ? Data::kSlidePlacedNear : Data::kSlidePlacedFar);
    f.call<door_place_in_doorway>(o, placed, zadove_float_to_bits(y), zadove_float_to_bits(z));
    enter(f, o, Data::kSlideSettling, game::address_of<sliding_door_state_settling>());
    f.set(w, Work::placed, 0u);
    f.set(w, Work::light, 1.0f);
    f.call<door_light_fall>(Work::light.at(w));
}

// Darkening back; once the level is in the ready band the door waits
// again and takes contacts.
GAME_FUNC(0x806F8CD4, 0x84, sliding_door_state_settling) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<door_light_fall>(Work::light.at(w));
    const float level = f.get(w, Work::light);
    if (level < overlay_f32(f, Data::kSlideReadyLow) || level > overlay_f32(f, Data::kSlideReadyHigh)) return;
    enter(f, o, Data::kWaiting, game::address_of<sliding_door_state_waiting>());
    rejoin(f, o);
}

// Initialiser of the swinging door: its frame child and its work first
// (without either it destroys itself), then the frame of its pair that its
// kind and the opened-door list choose.
GAME_FUNC(0x806F8F3C, 0xDC, swinging_door_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<door_frame_create>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    if (f.call<swinging_door_work_setup>(o) == 0) return;
    init_common(f, o, game::address_of<swinging_door_draw>());
    enter(f, o, Data::kWaiting, game::address_of<swinging_door_state_waiting>());
    f.call<swinging_door_contact_install>(o);
    const uint32_t listed = static_cast<uint32_t>(f.call<door_is_opened>(o)) != 0 ? 1 : 0;
    const uint32_t above = f.get(o, GameObject::kind_code) > Data::kLastPlainDoor ? 1 : 0;
    f.set(o, GameObject::frame_id,
          static_cast<uint16_t>(f.rd<int16_t>(overlay_base() + Data::kStartFrames + 2 * (listed + above))));
    f.set(game::ObjectRun::change_flag, 1);
}

// Initialiser of the door's frame: still, drawn by its own routine.
GAME_FUNC(0x806F9018, 0x54, door_frame_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(f, o, game::address_of<door_frame_draw>());
    enter(f, o, Data::kFrameStep, game::address_of<removal_routine_empty>());
    f.set(game::ObjectRun::change_flag, 1);
}

// Initialiser of the sliding-level door; without work it destroys itself.
GAME_FUNC(0x806F906C, 0x94, sliding_door_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<sliding_door_work_setup>(o) == 0) return;
    init_common(f, o, game::address_of<sliding_door_draw>());
    enter(f, o, Data::kWaiting, game::address_of<sliding_door_state_waiting>());
    f.call<sliding_door_contact_install>(o);
    GameObject::local_pos.set(rdram, o, 0, Data::kSlideOffset);
    GameObject::local_pos.set(rdram, o, 1, Data::kSlideOffset);
    f.set(game::ObjectRun::change_flag, 1);
}
