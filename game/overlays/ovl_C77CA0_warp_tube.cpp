// The warp tube: a passage two map cells wide that the player enters by
// pushing the stick while standing on (family A, 0x4302-0x4394) or under
// (family B, 0x43C1-0x43EA) it; it draws the player in, shrinking, and
// hands it to the transition of its kind, and pushes an arriving player
// out the other way. The bodies 0x440C-0x440F only show the tube, and
// 0x440B is the mouth sprite every tube hangs in front of itself.
#define GAME_SECTION_ROM 0xC77CA0u
#define GAME_SECTION_RAM 0x80530DF0u
#include <cmath>
#include <initializer_list>

#include "game/console_args.h"
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/warp_tube.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using game::StickInput;
using game::Vtx;
using game::WarpTubeOverlay;
using game::WarpTubeWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(WarpTubeOverlay::kCodeSize);

namespace {

constexpr float kSpeedLimit = 6.0f, kScaleStep = 0.05f, kEnterStep = 0.2f;
constexpr float kTubeShiftX = 8.0f, kCellWidth = 16.0f, kFamilyBShiftY = 24.0f, kFamilyBBase = 56.0f;
constexpr float kDrawnIn = 35.0f;  // how far the player goes in before the transition
constexpr float kOutDone = 2.0f;   // how near the mouth a player pushed out is let go
constexpr int32_t kFamilyBRows = 4;
constexpr uint32_t kPaletteBytes = 512, kTextureBytes = 640;

uint32_t data_word(uint32_t offset) { return overlay_base() + offset; }
int32_t sub_kind(const Frame& f, uint32_t o) { return f.get(o, GameObject::entry_variant); }
uint32_t header_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
float world_y(const Frame& f, uint32_t o) { return f.get(o, GameObject::world_pos[1]); }

// How the two families differ: family A is entered moving toward +y, B
// toward -y; `sign` turns A's distances into B's.
struct Family {
    float sign;
    uint32_t states;
    uint32_t height_probe;  // offset in the player's probe y table of its height
    uint32_t mouth;         // the mouth's variant
    float slow_from;        // how far from the mouth a player pushed out starts growing
    uint32_t exit;          // threshold, depth beyond it, depth before it
};
constexpr Family kFamilyA{1.0f, WarpTubeOverlay::kStatesA, 0x10, 0, 30.0f, WarpTubeOverlay::kExitA};
constexpr Family kFamilyB{-1.0f, WarpTubeOverlay::kStatesB, 0x4, 1, 24.0f, WarpTubeOverlay::kExitB};

// The player's height: the y offset of one of its probes.
float player_height(const Frame& f, uint32_t player, const Family& family) {
    return f.rd<float>(f.get(header_of(f, player), ProbeHeader::y_offsets) + family.height_probe);
}

int32_t family_a_sub_kind(uint16_t kind) {
    if (kind < 0x4340) return 0;
    if (kind < 0x436A) return 1;
    if (kind < 0x437F) return 2;
    return 3;
}

// What the three tube inits begin with: the palette of the tube's place,
// its sub-kind, its work record (without one the tube has gone: false),
// display, draw routine, full and shown, mode 1.
template <auto SetUpWork>
bool start_tube(const Frame& f, uint32_t o, const int32_t* n) {
    const int32_t x = console_args::to_s32(f.get(o, GameObject::local_pos[0]));
    f.set(o, GameObject::frame_id,
          f.rd<uint16_t>(data_word(WarpTubeOverlay::kPalettes) + 2u * static_cast<uint32_t>((x >> 5) & 3)));
    if (n != nullptr) f.set(o, GameObject::entry_variant, *n);
    if (f.call<SetUpWork>(o) == 0) return false;
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, data_word(WarpTubeOverlay::kTubeGraphics));
    f.set(gfx, ObjGfx::draw_b, game::address_of<warp_tube_draw>());
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, uint8_t{1});
    return true;
}

void shift_tube(const Frame& f, uint32_t o, float dy) {
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + kTubeShiftX);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + dy);
}

// Work set-up: the record zeroed, the arrivals collected, the transition
// and instance, the vertices and the base height; r2 = 1, or 0 once the
// tube without its record has been destroyed.
template <auto BuildVertices>
void set_up_work(const Frame& f, float base_offset) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, WarpTubeWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<memory_fill_halves>(w, WarpTubeWork::kSize, 0u);
    f.call<stage_room_collect_for_arrival>(o, w);
    f.set(w, WarpTubeWork::transition, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::kind_params));
    f.set(w, WarpTubeWork::instance, static_cast<int16_t>(f.get(o, GameObject::id) & game::ObjId::kInstanceMask));
    f.call<BuildVertices>(w, o);
    f.set(w, WarpTubeWork::base, world_y(f, o) + base_offset);
    f.ret(1);
}

// The template vertices of the three quads into the work record.
void copy_quads(const Frame& f, uint32_t w) {
    for (uint32_t q = 0; q < WarpTubeOverlay::kQuads; q++) {
        const uint32_t from = f.rd<uint32_t>(data_word(WarpTubeOverlay::kQuadTemplates) + 4 * q);
        for (uint32_t j = 0; j < WarpTubeOverlay::kQuadVertices; j++)
            f.call<memory_copy_halves>(w + WarpTubeWork::kVertices + 64 * q + Vtx::kSize * j, from + Vtx::kSize * j,
                                       Vtx::kSize);
    }
}

// Contact: the player in mode 1 touching the tube on the family's side
// while pushing the stick that way, its hands free, is taken over and
// drawn in.
template <auto SetState>
void contact(const Frame& f, uint32_t contact_bits, bool stick_down, bool test_camera_flag, uint32_t priority) {
    const uint32_t tube = f.arg_u32(0), player = f.arg_u32(1);
    if (f.get(player, GameObject::kind_code) != game::ObjId::kPlayerKind) return;
    if (f.get(player, GameObject::mode) != 1) return;
    if ((f.get(f.get(player, GameObject::probe_set), ObjProbeSet::contact) & contact_bits) == 0) return;
    const int16_t stick = StickInput::y.get(f.rdram, GameGlobals::stick.at(GameGlobals::kAddress));
    if (stick_down ? !(stick < 0) : !(stick > 0)) return;
    const uint32_t pw = game::work_of(f, player);
    if (f.get(pw, ObjWork::carried_piece) != 0) return;
    if (test_camera_flag && f.get(pw, ObjWork::camera_flag) != 0) return;
    if (f.get(pw, ObjWork::action_flag) != 0 || f.get(pw, ObjWork::holding) != 0) return;
    if (f.get(pw, ObjWork::alternate_flag) != 0) return;
    f.call<shared_state_request_takeover>(player, tube, 0.0f, priority);
    f.call<SetState>(tube, 1u);
    f.call<warp_tube_enter_set_up>(tube, player, game::work_of(f, tube));
}

// State 0: the mouth kept; a player arriving through the tube is let out
// and pushed the other way (state 3).
template <auto SetState>
void state_idle(const Frame& f, const Family& family) {
    const uint32_t tube = f.arg_u32(0), w = game::work_of(f, tube);
    f.call<warp_tube_spawn_mouth>(tube, family.mouth);
    const uint32_t arriving = f.get(w, WarpTubeWork::arriving);
    if (arriving != 0) {
        const float h = player_height(f, arriving, family);
        const float y = f.get(w, WarpTubeWork::base) + family.sign * kDrawnIn - h;
        if (f.call<warp_tube_release_arrival>(tube, w, y, -family.sign * kEnterStep) != 0) f.call<SetState>(tube, 3u);
    }
    f.call<pop_list_pop_if_allowed>(w, 1u);
}

// State 1: the player drawn in; once it is in far enough, the transition
// follows (state 2, two frames on).
template <auto SetState>
void state_draw_in(const Frame& f, const Family& family) {
    const uint32_t tube = f.arg_u32(0), w = game::work_of(f, tube);
    const uint32_t player = game::player(f);
    if (player == 0) return;
    const float d = player_height(f, player, family) + world_y(f, player) - f.get(w, WarpTubeWork::base);
    f.call<warp_tube_enter_step>(w, tube, player, family.sign * kEnterStep);
    if (family.sign * d > kDrawnIn) {
        f.set(tube, GameObject::kind_word, 2);
        f.call<SetState>(tube, 2u);
    }
}

// State 3: the player pushed out grows back near the mouth and, once out,
// is let go at the mouth, at the depth of its side of the threshold.
template <auto SetState, auto Launch>
void state_push_out(const Frame& f, const Family& family) {
    const uint32_t tube = f.arg_u32(0), w = game::work_of(f, tube);
    const uint32_t player = game::player(f);
    if (player == 0) return;
    const float t = f.get(w, WarpTubeWork::base) - player_height(f, player, family);
    const float e = family.sign * (world_y(f, player) - t);
    if (e <= family.slow_from) f.call<warp_tube_scale_step>(tube, kScaleStep);
    f.call<warp_tube_vertical_step>(player, w);
    if (e > kOutDone) return;
    f.call<Launch>(player);
    f.call<SetState>(tube, 0u);
    const float threshold = overlay_f32(f, family.exit);
    f.set(player, GameObject::local_pos[2],
          overlay_f32(f, family.exit + (threshold > f.get(player, GameObject::world_pos[2]) ? 4 : 8)));
    f.set(player, GameObject::local_pos[1], t + family.sign * kOutDone);
    f.call<object_world_position>(GameObject::world_pos.at(player), player);
    f.set(game::ObjectRun::change_flag, 1);
}

void set_family_state(const Frame& f, uint32_t states) {
    const uint32_t o = f.arg_u32(0), state = f.arg_u32(1);
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(state));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data_word(states) + 4 * state));
}

void set_contact_routine(const Frame& f, uint32_t routine) {
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine_a, routine);
}

}  // namespace

// Entry: the init of the kind's range; 0 for any other id.
GAME_FUNC(0x80530DF0, 0x88, warp_tube_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind >= WarpTubeOverlay::kFirstA && kind <= WarpTubeOverlay::kLastA)
        return f.ret(game::address_of<warp_tube_init_a>());
    if (kind >= WarpTubeOverlay::kFirstB && kind <= WarpTubeOverlay::kLastB)
        return f.ret(game::address_of<warp_tube_init_b>());
    if (kind == WarpTubeOverlay::kMouthKind) return f.ret(game::address_of<warp_tube_mouth_init>());
    if (kind >= WarpTubeOverlay::kFirstBody && kind <= WarpTubeOverlay::kLastBody)
        return f.ret(game::address_of<warp_tube_body_init>());
    f.ret(0);
}

// Mouth spawner (tube, variant k): a tube without a child hangs its mouth
// in front of itself, at the base height. No free instance number or no
// record: no mouth this frame.
GAME_FUNC(0x80530E78, 0xDC, warp_tube_spawn_mouth) {
    Frame f(rdram, ctx);
    const uint32_t tube = f.arg_u32(0), k = f.arg_u32(1);
    if (f.get(tube, GameObject::child_count) != 0) return;
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(WarpTubeOverlay::kMouthKind));
    if (instance == game::ObjId::kNoInstance) return;
    const uint32_t id =
        static_cast<uint32_t>(WarpTubeOverlay::kMouthKind) << 16 | WarpTubeOverlay::kMouthIdLow | instance;
    const uint32_t mouth = static_cast<uint32_t>(f.call<object_create>(id, 0u, 0u, 0u));
    if (mouth == 0) return;
    f.call<object_child_attach>(tube, mouth);
    f.set(mouth, GameObject::kind_word, static_cast<int32_t>(static_cast<int16_t>(f.get(tube, GameObject::frame_id))));
    const float base = f.get(game::work_of(f, tube), WarpTubeWork::base);
    f.set(mouth, GameObject::local_pos[0], 0.0f);
    f.set(mouth, GameObject::local_pos[1],
          base - world_y(f, tube) + overlay_f32(f, WarpTubeOverlay::kMouthOffsets + 4 * k));
    f.set(mouth, GameObject::local_pos[2],
          overlay_f32(f, WarpTubeOverlay::kMouthDepth) - f.get(tube, GameObject::world_pos[2]));
    f.set(mouth, GameObject::state_routine, f.rd<uint32_t>(data_word(WarpTubeOverlay::kMouthStates) + 4 * k));
}

// One quad (list holder, its four vertices): loaded into slots 0-3, two
// triangles.
GAME_FUNC(0x80530F54, 0x50, warp_tube_quad) {
    Frame f(rdram, ctx);
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.put(gbi::vtx(4, 0, f.arg_u32(1)));
    l.put(gbi::tri2(0, 1, 2, 3, 0, 2));
    l.store();
}

// Render modes (list holder): textured, shaded, 8-bit colour index.
GAME_FUNC(0x80530FA4, 0xEC, warp_tube_render_modes) {
    Frame f(rdram, ctx);
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    l.put(gbi::set_combine(0xFFFFFF, 0xFFFCF279));
    l.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x0008AC80));
    l.other_mode_l(0x00553048);
    l.put(gbi::set_geometry_mode(0x00002204));
    l.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
    l.store();
}

// One 40 x 16 colour-index texture (list holder, its texels) into TMEM.
GAME_FUNC(0x80531090, 0xE4, warp_tube_texture) {
    Frame f(rdram, ctx);
    game::gfx::DisplayList l(f.rdram, f.arg_u32(0));
    l.put(0xFD500000, f.arg_u32(1));
    l.put(0xF5500000, 0x07000000);
    l.load_sync();
    l.put(0xF3000000, 0x0713F19A);
    l.pipe_sync();
    l.put(0xF5480A00, 0);
    l.put(0xF2000000, 0x0009C03C);
    l.store();
}

// Draw routine (draw record, tube): the modes, the palette of the tube's
// place, then each quad with its texture.
GAME_FUNC(0x80531174, 0x13C, warp_tube_draw) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), tube = f.arg_u32(1);
    const uint32_t desc = f.get(tube, GameObject::kind_desc), w = game::work_of(f, tube);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(record, game::GfxBuffer::cursor));
    game::gfx::append(f.rdram, holder, gbi::pipe_sync());
    f.call<warp_tube_render_modes>(holder);
    const auto palette =
        static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(f.get(tube, GameObject::frame_id))));
    f.call<palette_load_for_ci>(holder, 2u, 1u, f.get(desc, ObjKindDesc::image_data) + kPaletteBytes * palette);
    for (uint32_t i = 0; i < WarpTubeOverlay::kQuads; i++) {
        game::gfx::append(f.rdram, holder, gbi::pipe_sync());
        f.call<warp_tube_texture>(holder, f.get(desc, ObjKindDesc::images) + kTextureBytes * (i + 1));
        f.call<warp_tube_quad>(holder, w + WarpTubeWork::kVertices + 64 * i);
    }
    f.set(record, game::GfxBuffer::cursor, f.rd<uint32_t>(holder));
}

// Vertices of family A (work, tube): the templates, each vertex's y from
// the sub-kind's row.
GAME_FUNC(0x805312B0, 0xCC, warp_tube_vertices_a) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), tube = f.arg_u32(1);
    copy_quads(f, w);
    const uint32_t row = data_word(WarpTubeOverlay::kVertexRows) + 24u * static_cast<uint32_t>(sub_kind(f, tube) & 3);
    for (uint32_t v = 0; v < WarpTubeOverlay::kQuads * WarpTubeOverlay::kQuadVertices; v++)
        f.set(w + WarpTubeWork::kVertices + Vtx::kSize * v, Vtx::y, f.rd<int16_t>(row + 2 * v));
}

// Vertices of family B: the templates, each vertex's texture coordinates
// from its place in the quad.
GAME_FUNC(0x8053137C, 0xC4, warp_tube_vertices_b) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    copy_quads(f, w);
    for (uint32_t q = 0; q < WarpTubeOverlay::kQuads; q++)
        for (uint32_t j = 0; j < WarpTubeOverlay::kQuadVertices; j++) {
            const uint32_t v = w + WarpTubeWork::kVertices + 64 * q + Vtx::kSize * j;
            const uint32_t pair = data_word(WarpTubeOverlay::kTexturePairs) + 4 * j;
            f.set(v, Vtx::s, f.rd<int16_t>(pair));
            f.set(v, Vtx::t, f.rd<int16_t>(pair + 2));
        }
}

// Entering set-up (tube, player, work): the player in front of the tube,
// the tube out of the contact lists, the motion still, full size, and the
// entering sound.
GAME_FUNC(0x80531440, 0x80, warp_tube_enter_set_up) {
    Frame f(rdram, ctx);
    const uint32_t tube = f.arg_u32(0), player = f.arg_u32(1), w = f.arg_u32(2);
    f.set(player, GameObject::local_pos[2],
          f.get(tube, GameObject::world_pos[2]) + overlay_f32(f, WarpTubeOverlay::kEnterDepth) -
              f.get(player, GameObject::world_pos[2]) + f.get(player, GameObject::local_pos[2]));
    f.call<object_category_lists_unregister>(tube);
    f.set(header_of(f, tube), ProbeHeader::honour_lists, uint8_t{0});
    f.set(w, WarpTubeWork::speed, 0.0f);
    f.set(w, WarpTubeWork::acceleration, 0.0f);
    f.set(w, WarpTubeWork::scale, 1.0f);
    f.call<sound_request_effect>(WarpTubeOverlay::kEnterSound, 0u);
}

// Contact callback of family A: the player standing on it, stick down.
GAME_FUNC(0x805314C0, 0xE4, warp_tube_contact_a) {
    Frame f(rdram, ctx);
    contact<warp_tube_set_state_a>(f, game::ObjProbeSet::kFloorContact, true, true, 4);
}

// Contact callback of family B: the player under it, stick up.
GAME_FUNC(0x805315A4, 0xD8, warp_tube_contact_b) {
    Frame f(rdram, ctx);
    contact<warp_tube_set_state_b>(f, game::ObjProbeSet::kCeilingContact, false, false, 3);
}

// Tiles (tube, f32 row step, rows): the two columns of the tube's cells,
// from its place on, made the tube's tile of their class.
GAME_FUNC(0x8053167C, 0xC4, warp_tube_write_tiles) {
    Frame f(rdram, ctx);
    const uint32_t tube = f.arg_u32(0);
    const float step = f.arg_word_f(1);
    const int32_t rows = f.arg_s32(2);
    for (float dx : {0.0f, kCellWidth}) {
        const float x = f.get(tube, GameObject::local_pos[0]) + dx;
        float y = f.get(tube, GameObject::local_pos[1]);
        for (int32_t r = 0; r < rows; r++, y += step) {
            const auto tile = static_cast<uint16_t>(f.call<tile_map_read_point>(x, y));
            f.call<tile_map_write_point>(
                x, y, static_cast<uint32_t>((tile & WarpTubeOverlay::kTileBits) | WarpTubeOverlay::kTubeTile));
        }
    }
}

// Tiles of family A and the bodies: upward, the sub-kind's row count.
GAME_FUNC(0x80531740, 0x34, warp_tube_write_tiles_a) {
    Frame f(rdram, ctx);
    const uint32_t tube = f.arg_u32(0);
    f.call<warp_tube_write_tiles>(
        tube, -kCellWidth,
        f.rd<int32_t>(data_word(WarpTubeOverlay::kTileRows) + 4u * static_cast<uint32_t>(sub_kind(f, tube) & 3)));
}

// Vertical step (object, work): the speed grows by the acceleration within
// +-6 and moves the object.
GAME_FUNC(0x80531774, 0x78, warp_tube_vertical_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float speed = std::fmax(
        -kSpeedLimit, std::fmin(kSpeedLimit, f.get(w, WarpTubeWork::speed) + f.get(w, WarpTubeWork::acceleration)));
    f.set(w, WarpTubeWork::speed, speed);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + speed);
}

// X pull (object, target): a step toward the target's x, or onto it.
GAME_FUNC(0x805317EC, 0x94, warp_tube_pull_x) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), target = f.arg_u32(1);
    const float step = overlay_f32(f, WarpTubeOverlay::kPullStep);
    const float to = f.get(target, GameObject::world_pos[0]), dx = to - f.get(o, GameObject::world_pos[0]);
    const float x = f.get(o, GameObject::local_pos[0]);
    if (std::fabs(dx) < step)
        f.set(o, GameObject::local_pos[0], to);
    else
        f.set(o, GameObject::local_pos[0], dx > 0.0f ? x + step : x - step);
}

// Scale step (tube, f32 step): the player's size factor within its minimum
// and 1, the player's scale its base scale times that.
GAME_FUNC(0x80531880, 0xA4, warp_tube_scale_step) {
    Frame f(rdram, ctx);
    const uint32_t w = game::work_of(f, f.arg_u32(0));
    const float factor = std::fmax(overlay_f32(f, WarpTubeOverlay::kMinScale),
                                   std::fmin(1.0f, f.get(w, WarpTubeWork::scale) + f.arg_word_f(1)));
    f.set(w, WarpTubeWork::scale, factor);
    const uint32_t player = game::player(f);
    if (player == 0) return;
    for (uint32_t i = 0; i < 2; i++)
        f.set(player, GameObject::local_scale[i], f.get(player, GameObject::base_scale[i]) * factor);
}

// Arrival release (tube, work, f32 y, f32 acceleration): the arriving
// player, detached, small, at the tube's mouth and pushed out; r2 = 1.
GAME_FUNC(0x80531924, 0xD4, warp_tube_release_arrival) {
    Frame f(rdram, ctx);
    const uint32_t tube = f.arg_u32(0), w = f.arg_u32(1);
    const float y = f.arg_word_f(2), acceleration = f.arg_word_f(3);
    const uint32_t player = f.get(w, WarpTubeWork::arriving);
    if (f.call<object_detached_add>(player) == 0) return f.ret(0);
    const float small = overlay_f32(f, WarpTubeOverlay::kArrivalScale);
    for (uint32_t i = 0; i < 2; i++)
        f.set(player, GameObject::local_scale[i], f.get(player, GameObject::base_scale[i]) * small);
    f.set(player, GameObject::local_pos[0], f.get(tube, GameObject::world_pos[0]));
    f.set(player, GameObject::local_pos[1], y);
    f.set(player, GameObject::local_pos[2],
          f.get(tube, GameObject::world_pos[2]) + overlay_f32(f, WarpTubeOverlay::kArrivalDepth));
    f.set(player, GameObject::hidden, uint8_t{0});
    f.call<object_world_position>(GameObject::world_pos.at(player), player);
    f.set(w, WarpTubeWork::arriving, 0u);
    f.call<sound_request_effect>(WarpTubeOverlay::kArriveSound, 0u);
    f.set(w, WarpTubeWork::scale, overlay_f32(f, WarpTubeOverlay::kArrivalFactor));
    f.set(w, WarpTubeWork::speed, 0.0f);
    f.set(w, WarpTubeWork::acceleration, acceleration);
    f.ret(1);
}

// State 0 of family A.
GAME_FUNC(0x805319F8, 0x98, warp_tube_state_idle_a) {
    Frame f(rdram, ctx);
    state_idle<warp_tube_set_state_a>(f, kFamilyA);
}

// Entering step (work, tube, player, f32 acceleration): the player pulled
// to the tube's x; unless its own motion is running, it shrinks and moves
// while the acceleration lies outside the idle band.
GAME_FUNC(0x80531A90, 0xA4, warp_tube_enter_step) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), tube = f.arg_u32(1), player = f.arg_u32(2);
    const float acceleration = f.arg_word_f(3);
    f.call<warp_tube_pull_x>(player, tube);
    f.set(w, WarpTubeWork::acceleration, acceleration);
    if (f.get(game::work_of(f, player), ObjWork::step_result) != 0) return;
    if (!(acceleration > overlay_f32(f, WarpTubeOverlay::kIdleHigh) ||
          acceleration < overlay_f32(f, WarpTubeOverlay::kIdleLow)))
        return;
    f.call<warp_tube_scale_step>(tube, -kScaleStep);
    f.call<warp_tube_vertical_step>(player, w);
}

// State 1 of family A.
GAME_FUNC(0x80531B34, 0x90, warp_tube_state_draw_in_a) {
    Frame f(rdram, ctx);
    state_draw_in<warp_tube_set_state_a>(f, kFamilyA);
}

// State 2: after the countdown the player's exit is pending and the kind's
// transition handler runs; the tube is idle again.
GAME_FUNC(0x80531BC4, 0x64, warp_tube_state_transition) {
    Frame f(rdram, ctx);
    const uint32_t tube = f.arg_u32(0);
    const uint32_t player = game::player(f);
    if (player == 0) return;
    const int32_t count = f.get(tube, GameObject::kind_word);
    if (count != 1) {
        f.set(tube, GameObject::kind_word, count - 1);
        return;
    }
    f.set(tube, GameObject::kind_word, 0);
    f.set(game::work_of(f, player), ObjWork::exit_pending, uint8_t{1});
    const uint32_t transition = f.get(game::work_of(f, tube), WarpTubeWork::transition);
    f.call<view_routine_dispatch>(static_cast<uint32_t>(f.rd<uint8_t>(transition + WarpTubeWork::kTransitionHandler)));
    f.call<warp_tube_set_state_a>(tube, 0u);
}

// State 3 of family A.
GAME_FUNC(0x80531C28, 0x140, warp_tube_state_push_out_a) {
    Frame f(rdram, ctx);
    state_push_out<warp_tube_set_state_a, shared_state_request_launch_a>(f, kFamilyA);
}

// Work set-up of family A and the bodies.
GAME_FUNC(0x80531D68, 0xB8, warp_tube_set_up_work_a) {
    Frame f(rdram, ctx);
    const int32_t n = sub_kind(f, f.arg_u32(0)) & 3;
    set_up_work<warp_tube_vertices_a>(f, overlay_f32(f, WarpTubeOverlay::kBaseOffsets + 4u * static_cast<uint32_t>(n)));
}

GAME_FUNC(0x80531E20, 0x18, warp_tube_set_contact_a) {
    Frame f(rdram, ctx);
    set_contact_routine(f, game::address_of<warp_tube_contact_a>());
}

// Init of family A.
GAME_FUNC(0x80531E38, 0x180, warp_tube_init_a) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = family_a_sub_kind(f.get(o, GameObject::kind_code));
    if (!start_tube<warp_tube_set_up_work_a>(f, o, &n)) return;
    f.set(header_of(f, o), ProbeHeader::box_centre[1],
          f.rd<int16_t>(data_word(WarpTubeOverlay::kBoxValues) + 2u * static_cast<uint32_t>(n)));
    f.call<warp_tube_set_state_a>(o, 0u);
    f.call<warp_tube_set_contact_a>(o);
    f.call<warp_tube_write_tiles_a>(o);
    shift_tube(f, o, overlay_f32(f, WarpTubeOverlay::kHeightOffsets + 4u * static_cast<uint32_t>(n)));
    f.set(game::ObjectRun::change_flag, 1);
}

GAME_FUNC(0x80531FB8, 0x24, warp_tube_set_state_a) {
    Frame f(rdram, ctx);
    set_family_state(f, WarpTubeOverlay::kStatesA);
}

// State 0 of family B.
GAME_FUNC(0x80531FDC, 0x98, warp_tube_state_idle_b) {
    Frame f(rdram, ctx);
    state_idle<warp_tube_set_state_b>(f, kFamilyB);
}

// State 1 of family B.
GAME_FUNC(0x80532074, 0x90, warp_tube_state_draw_in_b) {
    Frame f(rdram, ctx);
    state_draw_in<warp_tube_set_state_b>(f, kFamilyB);
}

// State 3 of family B.
GAME_FUNC(0x80532104, 0x140, warp_tube_state_push_out_b) {
    Frame f(rdram, ctx);
    state_push_out<warp_tube_set_state_b, shared_state_request_launch_b>(f, kFamilyB);
}

// Work set-up of family B.
GAME_FUNC(0x80532244, 0xA8, warp_tube_set_up_work_b) {
    Frame f(rdram, ctx);
    set_up_work<warp_tube_vertices_b>(f, kFamilyBBase);
}

GAME_FUNC(0x805322EC, 0x18, warp_tube_set_contact_b) {
    Frame f(rdram, ctx);
    set_contact_routine(f, game::address_of<warp_tube_contact_b>());
}

// Init of family B.
GAME_FUNC(0x80532304, 0xE4, warp_tube_init_b) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!start_tube<warp_tube_set_up_work_b>(f, o, nullptr)) return;
    f.call<warp_tube_set_state_b>(o, 0u);
    f.call<warp_tube_set_contact_b>(o);
    f.call<warp_tube_write_tiles>(o, kCellWidth, kFamilyBRows);
    shift_tube(f, o, kFamilyBShiftY);
    f.set(game::ObjectRun::change_flag, 1);
}

GAME_FUNC(0x805323E8, 0x24, warp_tube_set_state_b) {
    Frame f(rdram, ctx);
    set_family_state(f, WarpTubeOverlay::kStatesB);
}

// The bodies' one state: the mouth kept.
GAME_FUNC(0x8053240C, 0x20, warp_tube_body_state) {
    Frame f(rdram, ctx);
    f.call<warp_tube_spawn_mouth>(f.arg_u32(0), 0u);
}

// Init of the bodies 0x440C-0x440F: the tube without entering.
GAME_FUNC(0x8053242C, 0x128, warp_tube_body_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_code) - WarpTubeOverlay::kFirstBody;
    if (!start_tube<warp_tube_set_up_work_a>(f, o, &n)) return;
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, game::address_of<warp_tube_body_state>());
    f.call<warp_tube_write_tiles_a>(o);
    shift_tube(f, o, overlay_f32(f, WarpTubeOverlay::kHeightOffsets + 4u * static_cast<uint32_t>(n)));
    f.set(game::ObjectRun::change_flag, 1);
}

// The mouths' set-up: full, shown, mode 1 doing nothing, the palette its
// tube gave it.
GAME_FUNC(0x80532554, 0x5C, warp_tube_mouth_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, uint8_t{1});
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, game::address_of<removal_routine_empty>());
    f.call<object_palette_select>(o, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data) +
                                         kPaletteBytes * static_cast<uint32_t>(f.get(o, GameObject::kind_word)));
    f.set(game::ObjectRun::change_flag, 1);
}

// Init of the mouth: its own display source.
GAME_FUNC(0x805325B0, 0x2C, warp_tube_mouth_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data_word(WarpTubeOverlay::kMouthGraphics));
    f.call<warp_tube_mouth_set_up>(o);
}

// The mouth's other init, with the tubes' display source.
GAME_FUNC(0x805325DC, 0x2C, warp_tube_mouth_init_tube_graphics) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data_word(WarpTubeOverlay::kTubeGraphics));
    f.call<warp_tube_mouth_set_up>(o);
}
