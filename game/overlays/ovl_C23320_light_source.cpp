// A light source: it adds its colour, weakened by the square of the
// distance, to what its probes touch (the whole object or each vertex of its
// mesh) and, once it has touched the player, to the screen shading grid.
#define GAME_SECTION_ROM 0xC23320u
// Light passes through two routes that meet in the light's work record. The contact hook works out
// the light's colour for the moment and adds it at once to the touched object or its mesh
// vertices; for the player it also keeps the offset and colour and raises a flag. The per-frame
// state refreshes brightness and size, then, if the flag is up and the grid is on, spends the kept
// contact on the grid. Both routes share one range test and one clamped add, and the kind code
// decides whether distance counts in two directions or only vertically. The init comes first,
// since it allocates that record.
#define GAME_SECTION_RAM 0x804C3FF0u
#include <algorithm>
#include <cstdlib>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/light_source.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/screen_draw_state.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::GridMesh;
using game::GridMeshOwner;
using game::LightSourceOverlay;
using game::LightSourceWork;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjList;
using game::ObjListSet;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeHeader;
using game::ScreenDrawState;
using game::Vtx;

GAME_OVERLAY_SECTION(LightSourceOverlay::kCodeSize);

namespace {

// The weight of the distance table at `weights`: the vertical kind's first.
float weight(const game::Frame& f, uint32_t light, uint32_t weights) {
    // A table is two floats, offset 0 for the vertical kind and 4 for the others. The weight
    // multiplies a squared distance, so a weight four times as large halves the reach.
    const bool vertical = f.get(light, GameObject::kind_code) == LightSourceOverlay::kVerticalKind;
    return overlay_f32(f, weights + (vertical ? 0u : 4u));
}

// Brightness scales both the colour strength and the reach, so a dimmer light also covers a
// smaller area. The light's work must already be allocated.
float brightness(const game::Frame& f, uint32_t light) {
    return f.get(f.get(light, GameObject::work), LightSourceWork::brightness);
}

// Adds the light to three colour bytes when the weighted distance d lies in
// range: all of it closer than 1, else its 1/d share; a channel tops at 255.
bool add_light(const game::Frame& f, uint32_t bytes, float d, float b, const float (&strength)[3]) {
    // Here d is a squared distance already weighted, not a length. Out of range the bytes stay
    // untouched.
    if (!(d < LightSourceOverlay::kRangePerBrightness * b)) return false;
    // The floor at 1 caps the share at full strength and keeps a distance of 0 from being divided
    // by.
    const float intensity = d < 1.0f ? 1.0f : 1.0f / d;
    for (uint32_t k = 0; k < 3; k++) {
        // The sum is made in 32 bits because a byte would wrap before the clamp. With d = 4 and
        // strength 200 the share is 50, so a byte of 230 reaches 280 and is stored as 255.
        // Fractions are dropped, so a share below 1 adds nothing.
        const int32_t sum = f.rd<uint8_t>(bytes + k) + static_cast<int32_t>(intensity * strength[k]);
        f.wr<uint8_t>(bytes + k, static_cast<uint8_t>(std::min(sum, 255)));
    }
    // True means in range, even if the shares were too small to change a byte.
    return true;
}

// The colour is read as three consecutive 32-bit integers, not bytes. Brightness is multiplied in
// once here, so loops over many points need not repeat it.
void strengths(const game::Frame& f, uint32_t colour, float b, float (&out)[3]) {
    for (uint32_t k = 0; k < 3; k++) out[k] = static_cast<float>(f.rd<int32_t>(colour + 4 * k)) * b;
}

}  // namespace

// Entry: the one init, whatever the kind.
GAME_FUNC(0x804C3FF0, 0x10, light_source_entry) {
    // The init's address is handed back, not called.
    Frame f(rdram, ctx);
    f.ret(game::address_of<light_source_init>());
}

// Size: the two fixed kinds follow the brightness, the others pulse with
// a triangle wave of their phase.
GAME_FUNC(0x804C4000, 0xB8, light_source_set_size) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    float scale = 0.0f;
    // These two kinds leave the phase at the 0 set by the init, so the contact hook sees a
    // constant level for them when they have no parent.
    if (kind == LightSourceOverlay::kVerticalKind || kind == LightSourceOverlay::kColouredKind) {
        scale = GameObject::base_scale.get(rdram, o, 0) * f.get(w, LightSourceWork::brightness);
    } else {
        int32_t phase = f.get(w, LightSourceWork::phase) + LightSourceOverlay::kPhaseStep;
        // The wrap tests for equality, so the step must land exactly on the end value; a step that
        // jumped over it would let the phase run on.
        if (phase == LightSourceOverlay::kPhaseEnd) phase = 0;
        f.set(w, LightSourceWork::phase, static_cast<int16_t>(phase));
        // The distance from the middle phase falls to 0 and climbs again, which makes the
        // triangle. The contact hook scales a parentless light's colour by the same distance, so
        // size and colour keep in step.
        const float pulse = static_cast<float>(std::abs(phase - LightSourceOverlay::kPhaseMiddle)) *
                                overlay_f32(f, LightSourceOverlay::kPulseSlope) +
                            overlay_f32(f, LightSourceOverlay::kPulseBase);
        scale = pulse * GameObject::base_scale.get(rdram, o, 0);
    }
    // Both axes take the scale derived from the base scale of axis 0.
    GameObject::local_scale.set(rdram, o, 0, scale);
    GameObject::local_scale.set(rdram, o, 1, scale);
    f.ret(0);
}

// light_source_tint_map: the vertical kind tints the stage's map object after its parent's red,
// unless the map object blends a second colour.
GAME_FUNC(0x804C40B8, 0xC8, light_source_tint_map) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t list = f.get(GameGlobals::play_lists.at(GameGlobals::kAddress), ObjListSet::current);
    const uint32_t map = f.rd<uint32_t>(f.get(list, ObjList::slots) + 4u * ObjListSet::kMapSlot);
    const uint32_t parent = f.get(o, GameObject::parent);
    // Either pointer may be 0, and both are followed below.
    if (parent == 0 || map == 0) return;
    const uint32_t gfx = f.get(map, GameObject::gfx);
    if (f.get(gfx, ObjGfx::mode) != 0) return;
    const uint32_t red = f.get(f.get(parent, GameObject::gfx), ObjGfx::prim_colour[0]);
    // A parent red of 100 gives 164, 82, 82, and 200 gives 255, 132, 132. Only the first channel
    // needs a clamp, as the other two reach 159 at most.
    f.set(gfx, ObjGfx::prim_colour[0], static_cast<uint8_t>(std::min(red + 64u, 255u)));
    f.set(gfx, ObjGfx::prim_colour[1], static_cast<uint8_t>(red / 2 + 32));
    f.set(gfx, ObjGfx::prim_colour[2], static_cast<uint8_t>(red / 2 + 32));
}

// Per frame: brightness under a lamp, size, the map tint, and the screen
// grid lit from the last player contact while the grid is on.
GAME_FUNC(0x804C4180, 0x334, light_source_state_shine) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    const auto player = static_cast<uint32_t>(f.call<player_find>());
    const auto colours = static_cast<uint32_t>(f.call<screen_colours_address>());
    const uint32_t grid = f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state);
    const uint32_t parent = f.get(o, GameObject::parent);
    // Under a lamp the brightness follows the light's local height; otherwise it keeps the 1.0
    // from the init. This has to come before the size and the grid, which both read it.
    if (parent != 0 && f.get(parent, GameObject::kind_code) == LightSourceOverlay::kLampKind) {
        f.set(w, LightSourceWork::brightness,
              1.0f - GameObject::local_pos.get(rdram, o, 1) * overlay_f32(f, LightSourceOverlay::kHeightFactor));
    }
    f.call<light_source_set_size>(o);
    const bool vertical = f.get(o, GameObject::kind_code) == LightSourceOverlay::kVerticalKind;
    if (vertical) f.call<light_source_tint_map>(o);
    // Leaving here keeps the flag up, so a contact made while the grid is off waits until the grid
    // is on, unless a later contact replaces it.
    if ((f.get(w, LightSourceWork::flags) & LightSourceWork::kPlayerTouched) == 0 || player == 0 ||
        f.call<screen_overlay_query>() == 0)
        return;
    const float b = f.get(w, LightSourceWork::brightness);
    float strength[3];
    // The colour is the one kept at the contact, but the brightness is this frame's.
    strengths(f, LightSourceWork::colour.at(w), b, strength);
    const float wx = f.get(w, LightSourceWork::offset_x), wy = f.get(w, LightSourceWork::offset_y);
    const float k = weight(f, o, LightSourceOverlay::kGridWeights);
    for (int i = 0; i < LightSourceOverlay::kGridPoints; i++) {
        // Adding the kept offset to the point's own position gives the vector to measure. Its
        // square is used without a root, since the falloff works on squared distance.
        const float dy = ScreenDrawState::overlay_y.get(rdram, grid, static_cast<uint32_t>(i)) + wy;
        float d = dy * dy;
        if (!vertical) {
            const float dx = ScreenDrawState::overlay_x.get(rdram, grid, static_cast<uint32_t>(i)) + wx;
            d = dx * dx + d;
        }
        // Grid colours are three bytes a point with no alpha, unlike the four bytes a mesh vertex
        // has.
        add_light(f, colours + 3u * static_cast<uint32_t>(i), d * k, b, strength);
    }
    // The flag drops after one pass, so the grid is lit again only after a new contact.
    f.set(w, LightSourceWork::flags,
          static_cast<uint16_t>(f.get(w, LightSourceWork::flags) & ~LightSourceWork::kPlayerTouched));
}

// light_source_keep_player_contact: (work, offset pair, colour): the player's contact, kept for the grid.
GAME_FUNC(0x804C44B4, 0x38, light_source_keep_player_contact) {
    // There is room for one contact: a second one before the state runs overwrites the first.
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), offset = f.arg_u32(1), colour = f.arg_u32(2);
    f.set(w, LightSourceWork::offset_x, f.rd<float>(offset));
    f.set(w, LightSourceWork::offset_y, f.rd<float>(offset + 4));
    for (uint32_t k = 0; k < 3; k++) f.set(w, LightSourceWork::colour[k], f.rd<int32_t>(colour + 4 * k));
    f.set(w, LightSourceWork::flags,
          static_cast<uint16_t>(f.get(w, LightSourceWork::flags) | LightSourceWork::kPlayerTouched));
}

// light_source_light_object: (light, lit object, offset pair, colour): the lit object's added light.
GAME_FUNC(0x804C44EC, 0x140, light_source_light_object) {
    Frame f(rdram, ctx);
    const uint32_t light = f.arg_u32(0), lit = f.arg_u32(1), offset = f.arg_u32(2), colour = f.arg_u32(3);
    const float b = brightness(f, light);
    float strength[3];
    strengths(f, colour, b, strength);
    const float x = f.rd<float>(offset), y = f.rd<float>(offset + 4);
    // For an offset of (3, 4) the vertical kind measures 16 and the others 25.
    const float d = f.get(light, GameObject::kind_code) == LightSourceOverlay::kVerticalKind ? y * y : x * x + y * y;
    // The light goes on top of the colour already there, so several lights on one object add up
    // until a channel reaches 255.
    add_light(f, ObjGfx::env_colour.at(f.get(lit, GameObject::gfx)),
              d * weight(f, light, LightSourceOverlay::kTintWeights), b, strength);
}

// light_source_light_mesh: (light, lit object, its mesh, offset pair, colour): each vertex of the
// buffer being written, turned and scaled as the object is, lit by its own
// distance; a lit vertex becomes opaque.
GAME_FUNC(0x804C462C, 0x360, light_source_light_mesh) {
    Frame f(rdram, ctx);
    const uint32_t light = f.arg_u32(0), lit = f.arg_u32(1), mesh = f.arg_u32(2), offset = f.arg_u32(3),
                   colour = f.arg_u32(4);
    const int32_t count = f.get(mesh, GridMesh::verts);
    if (count < 1) return;
    // The vertex buffers lie back to back from the start of the mesh, so with 25 vertices a
    // writing index of 1 skips the first 25.
    const uint32_t vertices = mesh + static_cast<uint32_t>(f.get(mesh, GridMesh::writing) * count) * Vtx::kSize;
    const float b = brightness(f, light);
    float strength[3];
    strengths(f, colour, b, strength);
    const float angle = GameObject::local_rot.get(rdram, lit, 2);
    const float c = f.call_f<angle_cosine>(angle), s = f.call_f<angle_sine>(angle);
    // A flag of 0 means mirrored. Negating both the sine and the x scale reverses the turned x and
    // leaves y as it was, which is a flip after the rotation.
    const bool mirrored = f.call<object_mirror_flag>(lit) == 0;
    const float s2 = mirrored ? -s : s;
    const float sx =
        mirrored ? -GameObject::local_scale.get(rdram, lit, 0) : GameObject::local_scale.get(rdram, lit, 0);
    const float sy = GameObject::local_scale.get(rdram, lit, 1);
    const float ox = f.rd<float>(offset), oy = f.rd<float>(offset + 4);
    const bool vertical = f.get(light, GameObject::kind_code) == LightSourceOverlay::kVerticalKind;
    const float k = weight(f, light, LightSourceOverlay::kVertexWeights);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t v = vertices + Vtx::kSize * static_cast<uint32_t>(i);
        const float vx = static_cast<float>(f.get(v, Vtx::x)) * sx, vy = static_cast<float>(f.get(v, Vtx::y)) * sy;
        // The vertex is scaled, then turned, then moved by the contact offset, so that its
        // distance is measured from the light and not from the object's centre.
        const float x = vx * c + ox - vy * s2, y = vy * c + oy + vx * s2;
        const float d = (vertical ? y * y : x * x + y * y) * k;
        // Colours sit in their own table in the mesh, four bytes per vertex under the same index.
        // A vertex out of range keeps its colour and its alpha.
        const uint32_t bytes = mesh + GridMesh::kColours + 4u * static_cast<uint32_t>(i);
        if (add_light(f, bytes, d, b, strength)) f.wr<uint8_t>(bytes + 3, uint8_t{255});
    }
}

// light_source_contact: contact hook (light, lit object, offset vector, unused): the light's
// colour now, the player's contact kept, the lit object lit by its mode.
GAME_FUNC(0x804C498C, 0x28C, light_source_contact) {
    Frame f(rdram, ctx);
    const uint32_t light = f.arg_u32(0), lit = f.arg_u32(1), offset = f.arg_u32(2);
    // While the freeze level is not 0 nothing is lit and no player contact is kept.
    if (f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0) return;
    const uint32_t w = f.get(light, GameObject::work), gfx = f.get(light, GameObject::gfx);
    const uint32_t parent = f.get(light, GameObject::parent);
    const uint16_t kind = f.get(light, GameObject::kind_code);
    ZadoveStackFrame locals(f.ctx, 16);
    // The colour is built in a stack frame because the routines called below take it by address.
    const uint32_t colour = locals.addr(0);
    for (uint32_t k = 0; k < 3; k++) {
        const uint32_t own = f.get(gfx, ObjGfx::prim_colour[k]);
        uint32_t c = own;
        // Having no parent is tested first and outweighs the kind. A parented light of the
        // coloured kind matches no branch and keeps its own colour.
        if (parent == 0) {
            const auto level =
                static_cast<uint32_t>(std::abs(f.get(w, LightSourceWork::phase) - LightSourceOverlay::kPhaseMiddle));
            // This is own times level over 128, rounded down: 255 at level 64 gives 16320, which
            // becomes 127.
            c = ((own * level) & 0xFF80u) >> 7;
        } else if (kind == LightSourceOverlay::kVerticalKind) {
            const uint32_t red = f.get(f.get(parent, GameObject::gfx), ObjGfx::prim_colour[0]);
            // A parent red of 201 gives 201, 100, 100.
            c = k == 0 ? red : red >> 1;
        } else if (kind != LightSourceOverlay::kColouredKind) {
            // The colour fades by eighths with the frame: 200 at frame 2 gives 200 * 6 / 8 = 150,
            // and frame 8 gives 0.
            const auto fade = static_cast<uint32_t>(8 - static_cast<int16_t>(f.get(light, GameObject::frame_id)));
            c = ((own * fade) & 0xFFF8u) >> 3;
        }
        f.wr<uint32_t>(colour + 4 * k, c);
    }
    // This does not end the routine: the player is kept for the grid whatever its light mode, and
    // then goes through the mode test like any other object.
    if (f.get(lit, GameObject::kind_code) == game::ObjId::kPlayerKind)
        f.call<light_source_keep_player_contact>(w, offset, colour);
    const uint32_t header = f.get(f.get(lit, GameObject::probe_set), ObjProbeSet::header);
    const uint16_t mode = f.get(header, ProbeHeader::contact_flags) & LightSourceOverlay::kLightModeMask;
    if (mode == LightSourceOverlay::kLightTint) {
        f.call<light_source_light_object>(light, lit, offset, colour);
        return;
    }
    if (mode != LightSourceOverlay::kLightMesh && mode != LightSourceOverlay::kLightAltMesh) return;
    // The two mesh modes differ only in which mesh pointer of the object's work they follow;
    // without work or mesh nothing is lit.
    const uint32_t lit_work = f.get(lit, GameObject::work);
    if (lit_work == 0) return;
    const uint32_t mesh =
        f.get(lit_work, mode == LightSourceOverlay::kLightMesh ? GridMeshOwner::mesh : GridMeshOwner::alt_mesh);
    if (mesh != 0) f.call<light_source_light_mesh>(light, lit, mesh, offset, colour);
}

// The hook is written into the probe header, so the object's probe set must exist before this is
// called.
GAME_FUNC(0x804C4C18, 0x18, light_source_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine_a, game::address_of<light_source_contact>());
}

// Init: mode 1, the contact hook, the spawner's colour number, the work.
GAME_FUNC(0x804C4C30, 0x124, light_source_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), gfx = f.get(o, GameObject::gfx);
    f.set(o, GameObject::fullness, 255);
    // The coloured kind starts hidden, the others visible.
    f.set(o, GameObject::hidden,
          static_cast<uint8_t>(f.get(o, GameObject::kind_code) == LightSourceOverlay::kColouredKind));
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + LightSourceOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<light_source_set_mode>(o, 1, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(ObjectRun::change_flag, 1);
    f.call<light_source_set_contact>(o);
    static constexpr uint8_t kColours[3][3] = {{255, 255, 64}, {64, 255, 64}, {64, 255, 255}};
    // Until the work is allocated this field holds the spawner's number, so it must be read before
    // it is cleared and reused as a pointer below. Number 2 picks 64, 255, 64; a number outside 1
    // to 3 leaves the colour as it was.
    const uint32_t number = f.get(o, GameObject::work);
    if (number >= 1 && number <= 3) {
        for (uint32_t k = 0; k < 3; k++) f.set(gfx, ObjGfx::prim_colour[k], kColours[number - 1][k]);
    }
    f.set(o, GameObject::work, 0u);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, LightSourceOverlay::kWorkSize));
    f.set(o, GameObject::work, w);
    f.set(w, LightSourceWork::flags, 0);
    f.set(w, LightSourceWork::phase, 0);
    f.set(w, LightSourceWork::brightness, 1.0f);
}

// Set mode: r5 = mode, r6 = variant.
GAME_FUNC(0x804C4D54, 0x50, light_source_set_mode) {
    Frame f(rdram, ctx);
    // The helper receives the whole call frame, so mode and variant are not unpacked here.
    game::kinds::set_table_state_and_entry<light_source_start_entry>(
        f, overlay_base() + LightSourceOverlay::kStateTable, 4);
}

// Entries are 20 bytes apart and picked by the object's entry variant, so variant 2 starts 40
// bytes into the table. The variant has to be set before this runs.
GAME_FUNC(0x804C4DA4, 0x7C, light_source_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::start_entry_from_pose(f, o,
                                       overlay_base() + LightSourceOverlay::kPoseEntries +
                                           20u * static_cast<uint32_t>(f.get(o, GameObject::entry_variant)));
}
