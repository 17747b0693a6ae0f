// Swimmers drawn as an animated textured mesh that move in strokes: each
// cycle of the animation has a stroke frame that gives them speed, and they
// coast to a stop after it. A bobber rises in three strokes and sinks back
// to its home height; a lunger strokes toward the player while it is near
// home, else toward home; an idle one only swims in place. The carriers
// among them hold an item at their origin until it is taken.
#define GAME_SECTION_ROM 0xCDF490u
#define GAME_SECTION_RAM 0x805A8D00u

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/mesh_swimmer.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/pickup_kinds.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = MeshSwimmerOverlay;
using W = MeshSwimmerWork;

GAME_OVERLAY_SECTION(MeshSwimmerOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }

void play_sound(const Frame& f, uint32_t o, uint32_t sound) {
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, pan);
}

// A stroke cycle's frames: the stroke gives speed, the end of the cycle
// starts the coast and counts the stroke.
bool stroke_cycle(const Frame& f, uint32_t o, uint32_t w, const auto& stroke) {
    const auto k = static_cast<int32_t>(f.call<mesh_swimmer_animation_step>(o));
    if (k == static_cast<int32_t>(D::kStrokeFrame)) stroke();
    if (k != static_cast<int32_t>(D::kCycleFrame)) return false;
    f.set(w, W::coasting, D::kCoastFrames);
    f.set(w, W::strokes, f.get(w, W::strokes) + 1);
    return true;
}

}  // namespace

// Entry: the dispatcher.
GAME_FUNC(0x805A8D00, 0x10, mesh_swimmer_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<mesh_swimmer_init>());
}

// mesh_swimmer_init: the init with the kind's type; other kinds are left
// alone.
GAME_FUNC(0x805A8D10, 0xB8, mesh_swimmer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    int32_t type = -1;
    if (kind >= D::kFirstCarrier && kind <= D::kLastCarrier)
        type = D::kCarrierType;
    else if (kind == D::kBobberKind)
        type = 0;
    else if (kind == D::kSecondKind)
        type = 1;
    else if (kind == D::kFourthKind)
        type = 3;
    if (type >= 0) f.call<mesh_swimmer_init_type>(o, static_cast<uint32_t>(type));
}

// mesh_swimmer_init_type: (swimmer, type): its mesh and values, the type's
// first state, and for the carriers their item; without memory or an item
// the swimmer is destroyed.
GAME_FUNC(0x805A8DC8, 0x18C, mesh_swimmer_init_type) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), type = f.arg_u32(1);
    if (f.call<mesh_swimmer_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<mesh_swimmer_set_type_values>(o, type);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kGfx));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<mesh_swimmer_set_state>(o, uint32_t{D::kMode}, uint32_t{f.rd<uint8_t>(data(D::kStartSubStates) + type)});
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<mesh_swimmer_draw>());
    if (type != D::kCarrierType) return;
    ZadoveStackFrame locals(f.ctx, PickupSpawnRequest::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, PickupSpawnRequest::parent, o);
    f.set(r, PickupSpawnRequest::kind,
          static_cast<uint16_t>(D::kFirstItem + (f.get(o, GameObject::kind_code) - D::kFirstCarrier)));
    PickupSpawnRequest::position.set(rdram, r, 0, 0.0f);
    PickupSpawnRequest::position.set(rdram, r, 1, 0.0f);
    PickupSpawnRequest::position.set(rdram, r, 2, f.rd<float>(data(D::kRequestZ)));
    PickupSpawnRequest::speed.set(rdram, r, 0, 0.0f);
    PickupSpawnRequest::speed.set(rdram, r, 1, 0.0f);
    f.set(r, PickupSpawnRequest::placement, D::kRequestPlacement);
    const uint32_t item = kinds::call_service(f, D::kItemService, r);
    if (item == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(work_of(f, o), W::item, item);
    f.set(item, GameObject::attach_mode, uint8_t{GameObject::kAttachRotate});
    for (uint32_t i = 0; i < 3; i++) f.set(item, GameObject::local_scale[i], f.get(o, GameObject::local_scale[i]));
}

// mesh_swimmer_work_release: (work): the mesh's three blocks freed.
GAME_FUNC(0x805A8F54, 0x3C, mesh_swimmer_work_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.call<heap_release>(f.get(w, SpriteMesh::vertices));
    f.call<heap_release>(f.get(w, SpriteMesh::work));
    f.call<heap_release>(f.get(w, SpriteMesh::band_offsets));
}

// mesh_swimmer_work_alloc: the work record, zeroed, and the mesh's vertex,
// source and word blocks in turn; r2 = 0 at the first that is not had
// (what was had is freed with the work).
GAME_FUNC(0x805A8F90, 0xCC, mesh_swimmer_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.set(o, GameObject::work_release, address_of<mesh_swimmer_work_release>());
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    f.set(w, SpriteMesh::triangles, D::kTriangles);
    const uint32_t vertices = U32(f.call<heap_alloc>(D::kVertexBytes));
    f.set(w, SpriteMesh::vertices, vertices);
    if (vertices == 0) return f.ret(0);
    const uint32_t sources = U32(f.call<heap_alloc>(D::kSourceBytes));
    f.set(w, SpriteMesh::work, sources);
    if (sources == 0) return f.ret(0);
    f.set(w, SpriteMesh::work_ready, 1);
    const uint32_t word = U32(f.call<heap_alloc>(D::kWordBytes));
    f.set(w, SpriteMesh::band_offsets, word);
    f.ret(word != 0 ? 1 : 0);
}

// mesh_swimmer_set_type_values: (swimmer, type): the type's frame pace,
// the mesh from its first frame, home where it stands and the box about it
// in which it chases the player.
GAME_FUNC(0x805A905C, 0x10C, mesh_swimmer_set_type_values) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), type = f.arg_u32(1), w = work_of(f, o);
    f.set(w, W::type_factor, f.rd<float>(data(D::kTypeFactors) + 4 * type));
    f.set(w, W::frame_duration, f.rd<float>(data(D::kFrameDurations) + 4 * type));
    f.set(w, SpriteMesh::band_w, D::kBandW);
    f.set(w, SpriteMesh::band_h, D::kBandH);
    f.call<mesh_swimmer_animation_reset>(w);
    f.wr<uint16_t>(f.get(w, SpriteMesh::band_offsets), f.rd<uint16_t>(data(D::kMeshWord)));
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    f.set(w, W::home_x, x);
    f.set(w, W::home_y, y);
    f.set(w, W::strokes, 0);
    f.set(w, W::lunge_speed, 0.0f);
    f.set(w, W::heading, 0.0f);
    f.set(w, W::coasting, 0);
    f.call<mesh_swimmer_set_sink>(o);
    f.set(w, W::box_x0, x - D::kHomeReach);
    f.set(w, W::box_x1, x + D::kHomeReach);
    f.set(w, W::box_y0, y - D::kHomeReach);
    f.set(w, W::box_y1, y + D::kHomeReach);
}

// Draw: the mesh textured with the pose's frame of the kind's image, tinted
// by the display record's colours.
GAME_FUNC(0x805A9168, 0xA8, mesh_swimmer_draw) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = U32(f.call<object_kind_value>(o, 0u)), h = U32(f.call<object_kind_value>(o, 1u));
    const uint32_t frame = f.get(o, GameObject::frame_id) & 0xFFu;
    const uint32_t image = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images) + frame * (w & 0xFF) * h;
    f.call<sprite_mesh_draw_i8_tinted>(GfxBuffer::cursor.at(dc), image,
                                       ObjGfx::prim_colour.at(f.get(o, GameObject::gfx)), work_of(f, o));
}

// mesh_swimmer_set_sink: the slow sink it falls back into.
GAME_FUNC(0x805A9210, 0x1C, mesh_swimmer_set_sink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::target_velocity[1], D::kSinkSpeed);
    f.set(o, GameObject::velocity_step[1], f.rd<float>(data(D::kSinkStep)));
}

// mesh_swimmer_animation_reset: (work): the mesh at its first frame.
GAME_FUNC(0x805A922C, 0x30, mesh_swimmer_animation_reset) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.set(w, SpriteMesh::segment, 0);
    f.set(w, SpriteMesh::segments, D::kFrameCount);
    f.set(w, SpriteMesh::keys, data(D::kFrames));
    f.set(w, SpriteMesh::key, data(D::kFrames));
    f.set(w, SpriteMesh::factor_a, f.get(w, W::type_factor));
    f.set(w, SpriteMesh::factor_b, 0.0f);
}

// mesh_swimmer_animation_step: r2 = the frame the mesh moves on to, -1
// while the frame lasts; the cycle's end sounds.
GAME_FUNC(0x805A925C, 0xB8, mesh_swimmer_animation_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float timer = f.get(w, SpriteMesh::factor_b);
    if (timer < f.get(w, W::frame_duration)) {
        f.set(w, SpriteMesh::factor_b, timer + 1.0f);
        return f.ret(-1);
    }
    f.set(w, SpriteMesh::factor_b, 0.0f);
    int32_t frame = f.get(w, SpriteMesh::segment) + 1;
    if (frame >= D::kFrameCount) {
        frame = 0;
        play_sound(f, o, D::kCycleSound);
    }
    f.set(w, SpriteMesh::segment, frame);
    f.set(w, SpriteMesh::key, f.get(w, SpriteMesh::keys) + MeshKey::kSize * static_cast<uint32_t>(frame));
    f.ret(frame);
}

// mesh_swimmer_hold_item: (swimmer, work): the item at its origin while it
// is its child; once taken the item gets the swimmer's back-reference and
// the swimmer goes once it has left the screen.
GAME_FUNC(0x805A9314, 0x74, mesh_swimmer_hold_item) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t item = f.get(w, W::item);
    if (item == 0) return;
    if (f.get(item, GameObject::parent) == o) {
        f.set(item, GameObject::local_pos[0], 0.0f);
        f.set(item, GameObject::local_pos[1], 0.0f);
        return;
    }
    f.call<object_holder_set_value>(item, f.get(o, GameObject::holder), f.get(o, GameObject::holder_value));
    f.set(o, GameObject::offscreen_routine, address_of<object_offscreen_release>());
    f.set(o, GameObject::holder, 0u);
    f.set(w, W::item, 0u);
}

// mesh_swimmer_state_bobber: three strokes up, then the sink back to its
// home height.
GAME_FUNC(0x805A9388, 0xE0, mesh_swimmer_state_bobber) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<mesh_swimmer_hold_item>(o, w);
    if (f.get(w, W::strokes) < D::kStrokes) {
        if (f.get(w, W::coasting) != 0) {
            if (f.get(o, GameObject::velocity[1]) > D::kBobCoastUntil) f.set(w, W::coasting, 0);
            return;
        }
        stroke_cycle(f, o, w, [&] { f.set(o, GameObject::velocity[1], D::kStrokeRise); });
        return;
    }
    if (f.get(o, GameObject::local_pos[1]) > f.get(w, W::home_y)) {
        f.set(o, GameObject::local_pos[1], f.get(w, W::home_y));
        f.set(w, W::strokes, 0);
    }
}

// mesh_swimmer_lunge_decay: (work): the lunge speed eases to 0 from either
// side.
GAME_FUNC(0x805A9468, 0x80, mesh_swimmer_lunge_decay) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float s = f.get(w, W::lunge_speed);
    if (s < 0.0f) {
        const float t = s + f.rd<float>(data(D::kLungeRecovery));
        f.set(w, W::lunge_speed, t > 0.0f ? 0.0f : t);
    } else if (s > 0.0f) {
        const float t = s - f.rd<float>(data(D::kLungeDecay));
        f.set(w, W::lunge_speed, t < 0.0f ? 0.0f : t);
    }
}

// mesh_swimmer_state_lunger: strokes toward the player while it is in the
// box about home (strictly inside), else toward home, turning to its heading
// as it goes; a new series of three once it has stopped.
GAME_FUNC(0x805A94E8, 0x254, mesh_swimmer_state_lunger) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<mesh_swimmer_lunge_decay>(w);
    f.call<mesh_swimmer_hold_item>(o, w);
    if (f.get(w, W::strokes) < D::kStrokes) {
        if (f.get(w, W::coasting) != 0) {
            if (f.get(w, W::lunge_speed) < D::kLungeCoastUntil) f.set(w, W::coasting, 0);
        } else {
            f.call<angle_step_toward>(GameObject::local_rot.at(o, 2), f.rd<uint32_t>(W::heading.at(w)),
                                      zadove_float_to_bits(D::kTurnStep));
            stroke_cycle(f, o, w, [&] {
                float tx = f.get(w, W::home_x), ty = f.get(w, W::home_y);
                const uint32_t p = player(f);
                if (p != 0) {
                    const float px = f.get(p, GameObject::world_pos[0]), py = f.get(p, GameObject::world_pos[1]);
                    if (px > f.get(w, W::box_x0) && px < f.get(w, W::box_x1) && py > f.get(w, W::box_y0) &&
                        py < f.get(w, W::box_y1)) {
                        tx = px;
                        ty = py;
                    }
                }
                const float a = f.call_f<vector_angle_degrees>(tx - f.get(o, GameObject::world_pos[0]),
                                                               ty - f.get(o, GameObject::world_pos[1]));
                const float b = 90.0f + a;
                f.set(w, W::heading, b > 0.0f ? 360.0f - b : -b);
                f.set(w, W::lunge_speed, D::kLungeSpeed);
                play_sound(f, o, D::kLungeSound);
            });
        }
    }
    const float s = f.get(w, W::lunge_speed);
    if (s != 0.0f) {
        const float angle = f.get(o, GameObject::local_rot[2]);
        f.set(o, GameObject::velocity[0], -f.call_f<angle_sine>(angle) * s);
        f.set(o, GameObject::velocity[1], -f.call_f<angle_cosine>(angle) * s);
        return;
    }
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
    if (f.get(w, W::strokes) >= D::kStrokes) f.set(w, W::strokes, 0);
}

// mesh_swimmer_state_idle: the item held and the animation.
GAME_FUNC(0x805A973C, 0x2C, mesh_swimmer_state_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<mesh_swimmer_hold_item>(o, work_of(f, o));
    f.call<mesh_swimmer_animation_step>(o);
}

// mesh_swimmer_set_state: (swimmer, mode, sub-state): its routine.
GAME_FUNC(0x805A9768, 0x48, mesh_swimmer_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kStateTable), D::kStateRow);
}
