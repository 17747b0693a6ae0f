// A pooled sprite effect made through a service slot: a 16 x 16 textured
// quad that moves with eased speed, blends each pose of its animation with
// the next and fades a step every frame, going once its animation shows
// the last frame.
#define GAME_SECTION_ROM 0xC689E0u
#define GAME_SECTION_RAM 0x8051F080u
#include "game/function.h"
#include "game/records/particle_request.h"
#include "game/records/fading_sprite.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::ColourParticleRequest;
using game::FadingSpriteOverlay;
using game::FadingSpriteWork;
using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using game::Vtx;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(FadingSpriteOverlay::kCodeSize);

namespace {

// The quad's corners: (x, y, s, t) of vertices 0 to 3.
constexpr int16_t kCorners[4][4] = {{-8, -8, 0, 0}, {8, -8, 1024, 0}, {-8, 8, 0, 1024}, {8, 8, 1024, 1024}};
constexpr uint32_t kTextureLine = 2;     // 64-bit words of a 16-texel 8-bit row
constexpr uint32_t kSecondTmem = 0x20;   // where the next pose's texture goes
constexpr uint32_t kTextureEdge = 0x3C;  // 15 texels in 10.2
constexpr gbi::TileAxis kClamp{gbi::kTxClamp};

// One pose's texture through the load tile into `tmem`, described as `tile`.
void load_pose_texture(game::gfx::DisplayList& l, uint32_t texture, uint32_t tmem, uint32_t tile) {
    l.put(gbi::set_texture_image(gbi::kFmtIa, gbi::kSiz8b, 16, texture));
    l.put(gbi::set_tile(gbi::kFmtIa, gbi::kSiz8b, kTextureLine, tmem, gbi::kTxLoadTile, 0, kClamp, kClamp));
    l.load_sync();
    l.put(gbi::load_tile(gbi::kTxLoadTile, 0, 0, kTextureEdge, kTextureEdge));
    l.pipe_sync();
    l.put(gbi::set_tile(gbi::kFmtIa, gbi::kSiz8b, kTextureLine, tmem, tile, 0, kClamp, kClamp));
    l.put(gbi::set_tile_size(tile, 0, 0, kTextureEdge, kTextureEdge));
}

}  // namespace

// Entry: the pool, the service unless the slot is taken, the one kind's init.
GAME_FUNC(0x8051F080, 0x50, fading_sprite_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service(
        f, overlay_base() + FadingSpriteOverlay::kPool, overlay_base() + FadingSpriteOverlay::kPoolStorage,
        FadingSpriteOverlay::kPoolElements, FadingSpriteOverlay::kServiceSlot,
        game::address_of<fading_sprite_service_make>(), game::address_of<fading_sprite_init>());
}

// The effect's commands: r5 = the list holder. The colours with the fade
// level as alpha, the textures of the pose and of the next one, the four
// vertices and the quad's list. Without its vertex block nothing is drawn.
GAME_FUNC(0x8051F0D0, 0x2D4, fading_sprite_commands) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), holder = f.arg_u32(1);
    const uint32_t w = f.get(o, GameObject::work);
    const uint32_t vertices = w == 0 ? 0 : f.get(w, FadingSpriteWork::vertices);
    if (vertices == 0) return;
    const uint32_t g = f.get(o, GameObject::gfx);
    const auto colour = [&](game::ArrayField<uint8_t, 4> c) {
        return gbi::rgba(f.get(g, c[0]), f.get(g, c[1]), f.get(g, c[2]), f.get(g, ObjGfx::prim_colour[3]));
    };
    const uint32_t texture = f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::images);
    const uint32_t pose = f.get(o, GameObject::frame_id);
    game::gfx::DisplayList l(rdram, holder);
    l.pipe_sync();
    l.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x00182CF0));
    l.other_mode_l(0x0C184340);
    l.put(gbi::set_combine(0x161A60, 0x25FD2578));
    l.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    l.put(gbi::set_prim_color(colour(ObjGfx::prim_colour)));
    l.put(gbi::set_env_color(colour(ObjGfx::env_colour)));
    load_pose_texture(l, texture + (pose & 0xFF) * FadingSpriteOverlay::kTextureStride, 0, gbi::kTxRenderTile);
    load_pose_texture(l, texture + ((pose + 1) & 0xFF) * FadingSpriteOverlay::kTextureStride, kSecondTmem, 1);
    l.put(gbi::vtx(4, 0, vertices));
    l.call(overlay_base() + FadingSpriteOverlay::kQuadList);
    l.store();
}

// Draw hook: the commands through a copy of the context's list pointer.
GAME_FUNC(0x8051F3A4, 0x3C, fading_sprite_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, game::GfxBuffer::cursor));
    f.call<fading_sprite_commands>(o, holder);
    f.set(context, game::GfxBuffer::cursor, f.rd<uint32_t>(holder));
}

// Init: shown, playing, the animation, the default motion, the draw hook.
GAME_FUNC(0x8051F3E0, 0x74, fading_sprite_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + FadingSpriteOverlay::kGraphics);
    f.call<fading_sprite_set_mode>(o, 0, 0);
    f.call<fading_sprite_start_entry>(o);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, game::address_of<fading_sprite_draw>());
    f.set(game::ObjectRun::change_flag, 1);
}

// fading_sprite_start_entry: the one step entry, its start routine and its pose.
GAME_FUNC(0x8051F454, 0x54, fading_sprite_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::start_entry_and_pose(f, o, overlay_base() + FadingSpriteOverlay::kEntry);
}

// fading_sprite_run_step: the step and its pose; r2 = the frame value now shown.
GAME_FUNC(0x8051F4A8, 0x4C, fading_sprite_run_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = f.get(GameObject::step_block.at(o), ObjStepBlock::routine);
    if (step != 0) f.call_addr(step, o);
    game::kinds::show_step_pose(f, o);
    f.ret(f.call<object_steps_frame_value>(o));
}

// Colours: r4 = the display record, r5 = the set.
GAME_FUNC(0x8051F4F4, 0x128, fading_sprite_set_colours) {
    Frame f(rdram, ctx);
    const uint32_t table = overlay_base() + FadingSpriteOverlay::kColourSets[game::kinds::stage_colour_selector(f)];
    game::kinds::set_gfx_colours(f, f.arg_u32(0), table + FadingSpriteOverlay::kColourEntrySize * f.arg_u32(1));
}

// fading_sprite_state_gone: ending (0, 1): gone.
GAME_FUNC(0x8051F61C, 0x28, fading_sprite_state_gone) {
    Frame f(rdram, ctx);
    f.call<object_release>(f.arg_u32(0));
    f.set(game::ObjectRun::change_flag, 1);
}

// fading_sprite_state_play: playing (0, 0): fade, ease the speeds, animate; the last frame ends it.
GAME_FUNC(0x8051F644, 0x8C, fading_sprite_state_play) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    f.set(g, ObjGfx::prim_colour[3],
          static_cast<uint8_t>(f.get(g, ObjGfx::prim_colour[3]) - FadingSpriteOverlay::kFadeStep));
    const uint32_t v = GameObject::velocity.at(o);
    f.call<velocity_component_approach>(v, 0u);
    f.call<velocity_component_approach>(v, 1u);
    const auto frame = static_cast<uint32_t>(f.call<fading_sprite_run_step>(o));
    if (frame == FadingSpriteOverlay::kLastFrame && f.get(GameObject::step_block.at(o), ObjStepBlock::tick) == 0) {
        f.set(o, GameObject::hidden, uint8_t{1});
        f.set(game::ObjectRun::change_flag, 1);
        f.call<fading_sprite_set_mode>(o, 0, 1);
    }
}

// Mode change: r5 = mode, r6 = sub-mode.
GAME_FUNC(0x8051F6D0, 0x38, fading_sprite_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + FadingSpriteOverlay::kStateTable + FadingSpriteOverlay::kStateRow * mode +
                         4u * sub));
}

// fading_sprite_work_alloc: the work record with its vertex block; r2 = the work record.
GAME_FUNC(0x8051F708, 0x38, fading_sprite_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, FadingSpriteWork::kSize));
    f.set(w, FadingSpriteWork::vertices, static_cast<uint32_t>(f.call<heap_alloc>(FadingSpriteWork::kVertexBlockSize)));
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::work_release, game::address_of<fading_sprite_work_release>());
    f.ret(w);
}

// Work release: the vertex block back to the heap.
GAME_FUNC(0x8051F740, 0x20, fading_sprite_work_release) {
    Frame f(rdram, ctx);
    f.call<heap_release>(f.get(f.arg_u32(0), FadingSpriteWork::vertices));
}

// fading_sprite_quad_vertices: the quad's four vertices into the work record's block (none without one).
GAME_FUNC(0x8051F760, 0xBC, fading_sprite_quad_vertices) {
    Frame f(rdram, ctx);
    const uint32_t block = f.get(f.arg_u32(0), FadingSpriteWork::vertices);
    if (block == 0) return;
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t v = block + Vtx::kSize * i;
        f.set(v, Vtx::x, kCorners[i][0]);
        f.set(v, Vtx::y, kCorners[i][1]);
        f.set(v, Vtx::z, int16_t{0});
        f.set(v, Vtx::flag, uint16_t{0});
        f.set(v, Vtx::s, kCorners[i][2]);
        f.set(v, Vtx::t, kCorners[i][3]);
        f.set(v, Vtx::rgba, 0u);
    }
}

// fading_sprite_service_make: service (slot 10): r4 = a ColourParticleRequest; r2 = the new effect, or 0
// when the object list is full or the pool has no free element.
GAME_FUNC(0x8051F81C, 0x134, fading_sprite_service_make) {
    Frame f(rdram, ctx);
    const uint32_t request = f.arg_u32(0);
    const uint32_t o = game::kinds::make_particle(f, overlay_base() + FadingSpriteOverlay::kPool,
                                                  FadingSpriteOverlay::kId, ColourParticleRequest::motion.at(request));
    if (o == 0) return f.ret(0);
    f.call<fading_sprite_set_colours>(f.get(o, GameObject::gfx), f.get(request, ColourParticleRequest::colour_index));
    uint32_t w = f.get(o, GameObject::work);
    if (w == 0) w = static_cast<uint32_t>(f.call<fading_sprite_work_alloc>(o));
    f.call<fading_sprite_quad_vertices>(w);
    f.call<object_pending_add>(o);
    f.ret(o);
}
