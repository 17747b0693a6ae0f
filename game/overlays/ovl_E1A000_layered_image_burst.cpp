// The layered image burst: a short animation shown as five stacked screen
// images. The animation object makes its five layers, steps through its
// frames moving and scaling them by the frame's part records, and goes with
// its layers once it has run through. Both kinds live in pools of their own;
// other kinds make an animation through a service slot.
#define GAME_SECTION_ROM 0xE1A000u
#define GAME_SECTION_RAM 0x80710F70u

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/layered_image.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = LayeredImageOverlay;
using W = LayeredImageWork;
using Animation = LayeredImageAnimation;
using Part = LayeredImagePart;

GAME_OVERLAY_SECTION(LayeredImageOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t data_word(const Frame& f, uint32_t offset) { return f.rd<uint32_t>(data(offset)); }

// The instance number into the low 10 bits of the id, its class kept.
void set_instance(const Frame& f, uint32_t o, uint16_t instance) {
    const uint16_t low = f.get(o, GameObject::id_low);
    f.set(o, GameObject::id_low, static_cast<uint16_t>((low & ObjId::kClassMask) | (instance & ObjId::kInstanceMask)));
}

// The animation entry of the object's set.
uint32_t animation_of(const Frame& f, uint32_t o) {
    return data(D::kAnimations) + D::kAnimationSize * f.get(o, GameObject::sub_state);
}

struct Colour {
    uint8_t r, g, b;
};

void put_colour(const Frame& f, uint32_t at, Colour c) {
    f.wr<uint8_t>(at, c.r);
    f.wr<uint8_t>(at + 1, c.g);
    f.wr<uint8_t>(at + 2, c.b);
}

}  // namespace

// Entry: each kind's pool made once per load; the animations' also offers
// the spawn service. Codes of neither kind get the animation's init and
// set nothing up.
GAME_FUNC(0x80710F70, 0xC8, layered_image_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == D::kLayerKind) {
        if (data_word(f, D::kLayerPoolReady) == 0) {
            f.call<pool_init>(data(D::kLayerPool), data(D::kLayerStorage), D::kLayerElements);
            f.wr<uint32_t>(data(D::kLayerPoolReady), 1u);
        }
        return f.ret(address_of<image_layer_init>());
    }
    if (kind == D::kAnimationKind && data_word(f, D::kAnimationPoolReady) == 0) {
        f.call<pool_init>(data(D::kAnimationPool), data(D::kAnimationStorage), D::kAnimationElements);
        f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry), D::kServiceSlot,
                                 address_of<layered_image_spawn>());
        f.wr<uint32_t>(data(D::kAnimationPoolReady), 1u);
    }
    f.ret(address_of<layered_image_init>());
}

// layered_image_spawn(position pair, scale pair or 0, colour variant): an
// animation at the spawn depth, listed; r2 = it, or 0 with the pool full.
GAME_FUNC(0x80711038, 0xB4, layered_image_spawn) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), scale = f.arg_u32(1), variant = f.arg_u32(2);
    const uint32_t id = static_cast<uint32_t>(D::kAnimationKind) << 16 | D::kIdLow;
    const auto o =
        static_cast<uint32_t>(f.call<pool_object_create>(data(D::kAnimationPool), id, f.rd<uint32_t>(position),
                                                         f.rd<uint32_t>(position + 4), data_word(f, D::kSpawnDepth)));
    if (o == 0) return f.ret(0);
    set_instance(f, o, static_cast<uint16_t>(f.call<kind_free_instance_number>(D::kAnimationKind)));
    f.call<object_pending_add>(o);
    if (scale != 0) {
        f.set(o, GameObject::local_scale[0], f.rd<float>(scale));
        f.set(o, GameObject::local_scale[1], f.rd<float>(scale + 4));
    }
    f.set(o, GameObject::kind_word, static_cast<int32_t>(variant));
    f.ret(o);
}

// image_layer_draw(draw context, layer): the blend state (the other blend
// for a dark animation) and the quads of the layer's image block, appended
// at the context's list pointer.
GAME_FUNC(0x807110EC, 0xB8, image_layer_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), layer = f.arg_u32(1);
    const uint32_t parent = f.get(layer, GameObject::parent);
    const uint32_t parent_work = parent == 0 ? 0 : work_of(f, parent);
    const uint32_t blend = parent_work != 0 && f.get(parent_work, W::variant) == D::kVariantDark ? 1u : 0u;
    const uint32_t cursor = GfxBuffer::cursor.at(context);
    f.call<blend_state_block_write>(layer, blend, cursor);
    f.call<masked_screen_quads_draw>(layer, f.get(work_of(f, layer), ImageLayerWork::block), cursor);
}

// layered_image_apply_frame(animation): each layer placed, scaled, turned
// and given its image frame by its part record of the current frame.
GAME_FUNC(0x807111A4, 0x36C, layered_image_apply_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t ids = f.get(animation_of(f, o), Animation::frame_ids);
    const int32_t id = f.rd<int16_t>(ids + 2u * static_cast<uint32_t>(f.get(w, W::frame)));
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    for (uint32_t k = 0; k < D::kLayers; k++) {
        const uint32_t layer = f.get(w, W::layers[k]);
        if (layer == 0) continue;
        const uint32_t part =
            data(D::kParts) +
            static_cast<uint32_t>(static_cast<int32_t>(D::kLayers) * id + static_cast<int32_t>(k)) * D::kPartSize;
        f.set(layer, GameObject::local_pos[0], static_cast<float>(f.get(part, Part::x)) * sx);
        f.set(layer, GameObject::local_pos[1], static_cast<float>(f.get(part, Part::y)) * sy);
        f.set(layer, GameObject::local_scale[0], f.get(part, Part::scale_x) * sx);
        f.set(layer, GameObject::local_scale[1], f.get(part, Part::scale_y) * sy);
        f.set(layer, GameObject::local_rot[2], static_cast<float>(f.get(part, Part::angle)));
        const auto image_frame = static_cast<uint16_t>(f.get(part, Part::image_frame));
        f.set(layer, GameObject::frame_id, image_frame);
        f.set(layer, GameObject::hidden, static_cast<uint8_t>(image_frame == D::kHiddenFrame ? 1 : 0));
    }
}

// layered_image_frame_timer(animation): r2 = 0 on the same frame, 1 on the
// next, 2 when it went back to frame 0.
GAME_FUNC(0x80711510, 0xBC, layered_image_frame_timer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t animation = animation_of(f, o);
    const int32_t frame = f.get(w, W::frame);
    const int32_t ticks = f.get(w, W::ticks) + 1;
    f.set(w, W::ticks, ticks);
    const uint8_t duration = f.rd<uint8_t>(f.get(animation, Animation::durations) + static_cast<uint32_t>(frame));
    if (ticks < duration) return f.ret(D::kSameFrame);
    f.set(w, W::ticks, 0);
    if (frame + 1 < f.get(animation, Animation::frame_count)) {
        f.set(w, W::frame, frame + 1);
        return f.ret(D::kNextFrame);
    }
    f.set(w, W::frame, 0);
    f.ret(D::kWrapped);
}

// layered_image_advance(animation): the timer, and the layers moved on a
// new frame; r2 = 1 once the animation has run through.
GAME_FUNC(0x807115CC, 0x60, layered_image_advance) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto step = static_cast<int32_t>(f.call<layered_image_frame_timer>(o));
    if (step != D::kSameFrame) f.call<layered_image_apply_frame>(o);
    f.ret(step == D::kWrapped ? 1 : 0);
}

// layered_image_state_run (1, 0): one pass through the frames, then gone
// with its layers.
GAME_FUNC(0x8071162C, 0x30, layered_image_state_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<layered_image_advance>(o) != 0) f.call<object_tree_release>(o);
}

// image_layer_state_idle (1, 1): the animation moves it.
GAME_FUNC(0x8071165C, 0x8, image_layer_state_idle) {}

// image_layer_work_release(work): its image block goes with it.
GAME_FUNC(0x80711664, 0x2C, image_layer_work_release) {
    Frame f(rdram, ctx);
    const uint32_t block = f.get(f.arg_u32(0), ImageLayerWork::block);
    if (block != 0) f.call<quad_grid_block_free>(block);
}

// image_layer_init(layer): its image block tinted by its two colours;
// without one it is marked failed (+0x1E0 = 1) and not drawn.
GAME_FUNC(0x80711690, 0xEC, image_layer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, data(D::kLayerGraphics));
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.call<layered_image_set_state>(o, D::kMode, D::kLayerSet);
    f.set(ObjectRun::change_flag, 1);
    // A layer set up again keeps its work record (the object core gives
    // none to an object that has one); only its block is made anew.
    uint32_t w = work_of(f, o);
    if (w != 0) {
        f.call<image_layer_work_release>(w);
    } else {
        w = static_cast<uint32_t>(f.call<object_work_alloc>(o, ImageLayerWork::kSize));
    }
    f.set(o, GameObject::work_release, address_of<image_layer_work_release>());
    const auto block = static_cast<uint32_t>(f.call<quad_grid_block_create>(
        D::kImageWidth, D::kImageColumns, D::kImageRows, D::kImageCell, ObjGfx::prim_colour.at(gfx), data(D::kImage)));
    f.set(w, ImageLayerWork::block, block);
    if (block == 0) {
        f.set(o, GameObject::kind_word, 1);
        return;
    }
    f.set(gfx, ObjGfx::draw_b, address_of<image_layer_draw>());
}

// layered_image_make_layers(animation): up to five layers in the layers'
// pool, each set up at once, attached and stacked in depth. A layer without
// an image block is destroyed and its slot stays 0; with no instance number
// or pool element left the making stops there.
GAME_FUNC(0x8071177C, 0x260, layered_image_make_layers) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const int32_t variant = f.get(o, GameObject::kind_word);
    Colour first{0xFF, 0xFF, 0xFF}, second{0xFF, 0xFF, 0xFF};
    if (variant == D::kVariantBlue) {
        first = second = Colour{0xBF, 0xBF, 0xFF};
    } else if (variant == D::kVariantDark) {
        second = Colour{0x40, 0x40, 0x40};
    }
    f.set(w, W::variant, static_cast<uint16_t>(variant));
    for (uint32_t k = 0; k < D::kLayers; k++) f.set(w, W::layers[k], 0u);
    const float depth = f.rd<float>(data(D::kLayerDepth)), depth_step = f.rd<float>(data(D::kLayerDepthStep));
    for (uint32_t k = 0; k < D::kLayers; k++) {
        const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(D::kLayerKind));
        if (instance == ObjId::kNoInstance) return;
        const uint32_t id = static_cast<uint32_t>(D::kLayerKind) << 16 | D::kIdLow;
        const auto layer = static_cast<uint32_t>(f.call<pool_object_create>(data(D::kLayerPool), id, 0u, 0u, 0u));
        if (layer == 0) return;
        set_instance(f, layer, instance);
        f.call<image_layer_init>(layer);
        if (f.get(layer, GameObject::kind_word) != 0) {
            f.call<object_destroy>(layer);
            continue;
        }
        f.set(w, W::layers[k], layer);
        f.call<object_child_attach>(o, layer);
        f.set(layer, GameObject::attach_mode, uint8_t{0});
        f.set(layer, GameObject::local_pos[2], static_cast<float>(k) * depth_step + depth);
        const uint32_t gfx = f.get(layer, GameObject::gfx);
        put_colour(f, ObjGfx::prim_colour.at(gfx), first);
        put_colour(f, ObjGfx::env_colour.at(gfx), second);
    }
    f.set(w, W::frame, 0);
    f.set(w, W::ticks, 0);
}

// layered_image_set_up(animation): its work in the object, its layers,
// and the running state; without work it is released.
GAME_FUNC(0x807119DC, 0x80, layered_image_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(ObjectRun::change_flag, 1);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    uint32_t w = work_of(f, o);
    if (w == 0) w = static_cast<uint32_t>(f.call<object_work_alloc>(o, W::kSize));
    if (w == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.set(w, W::cleared, uint16_t{0});
    f.call<layered_image_make_layers>(o);
    f.call<layered_image_set_state>(o, D::kMode, D::kAnimationSet);
}

// layered_image_init(animation).
GAME_FUNC(0x80711A5C, 0x30, layered_image_init) {
    Frame f(rdram, ctx);
    f.call<layered_image_set_up>(f.arg_u32(0));
}

// layered_image_set_state(object, mode, set): the set's routine; the
// animation's sets also start again at frame 0 with the layers placed.
GAME_FUNC(0x80711A8C, 0x64, layered_image_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), set = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, set);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(D::kStateTable) + 4u * set));
    if (set == D::kLayerSet) return;
    const uint32_t w = work_of(f, o);
    f.set(w, W::frame, 0);
    f.set(w, W::ticks, 0);
    f.call<layered_image_apply_frame>(o);
}
