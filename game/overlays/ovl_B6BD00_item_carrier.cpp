// The floating item carriers: a spinning, colour-cycling sprite that holds
// one content object, drifts and bobs about where it was placed, bounces off
// walls, is pushed by hits and bursts when it is collected, leaving its
// content in the world.
#define GAME_SECTION_ROM 0xB6BD00u
#define GAME_SECTION_RAM 0x80400040u
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_carrier.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "gfx/mesh_writing.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = ItemCarrierOverlay;
using W = ItemCarrierWork;
using R = ItemCarrierRequest;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(ItemCarrierOverlay::kCodeSize);

namespace {

constexpr int16_t kHalfSide = 16;
constexpr float kBobHeight = 4.0f;  // of the wall-bouncing drift
constexpr float kFullTurn = 360.0f;
constexpr int32_t kSpinSteps = 360;
constexpr float kPushDivisor = 16.0f;
constexpr float kBoxHalfWidth = 64.0f, kBoxHalfHeight = 40.0f;
constexpr uint32_t kTextureShift = 5;
constexpr uint32_t kSpawnClass = 0x2000;
constexpr float kSpawnDepth = 0.001f;
constexpr uint32_t kLeftWallProbe = 2, kRightWallProbe = 3;
// Contact nibbles that count as pushing out of the box on each side.
constexpr uint32_t kLeftContact = 0x00F0, kRightContact = 0x000F, kBottomContact = 0xF000, kTopContact = 0x0F00;
// The sprite's render state: one cycle with a palette, a translucent surface.
constexpr uint32_t kOtherModeH = 0x0000AC80;
constexpr uint32_t kRenderMode = 0x00504240;
constexpr uint32_t kCombineHigh = 0xFC30FE61, kCombineLow = 0x44FE7339;
constexpr uint32_t kPaletteColours = 256;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

void set_state(const Frame& f, uint32_t o, uint32_t mode, uint32_t sub) {
    f.call<item_carrier_set_state>(o, mode, sub);
}

bool fast_kind(uint16_t kind) { return kind >= 0x46AC && kind <= 0x46AE; }

void play_at(const Frame& f, uint32_t sound, uint32_t o) {
    f.call<sound_request_effect>(
        sound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// What a carrier kind holds: a child of the content kind with a sub-kind, a
// kind made through the content service, or nothing (it goes at once).
enum class Content : uint8_t { None, Child, Request, RequestFromTable };
enum Extra : uint8_t {
    kNoExtra = 0,
    kHandOn = 1,      // the carrier's back-reference goes to its content
    kDriftLeft = 2,   // drifts left at half speed
    kDriftSlant = 4,  // drifts up and left at full speed
};
struct ContentEntry {
    uint16_t first, last;
    Content content;
    uint16_t value;  // sub-kind of the first kind, or kind to request; later kinds of a range count on
    uint8_t extra;
};
constexpr ContentEntry kContents[] = {
    {0x41D1, 0x41D5, Content::Request, 0x4030, kNoExtra},
    {0x41D6, 0x41D6, Content::Request, 0x4035, kHandOn | kDriftLeft},
    {0x41D7, 0x41D7, Content::Child, 0, kNoExtra},
    {0x452A, 0x452F, Content::Child, 1, kNoExtra},
    {0x4530, 0x4530, Content::Child, 21, kNoExtra},
    {0x4647, 0x4647, Content::Child, 7, kNoExtra},
    {0x468D, 0x468D, Content::Child, 18, kNoExtra},
    {0x468E, 0x468E, Content::Child, 8, kHandOn},
    {0x468F, 0x4690, Content::Child, 9, kNoExtra},
    {0x4691, 0x4691, Content::Child, 11, kHandOn},
    {0x4692, 0x4693, Content::Child, 19, kDriftLeft},
    {0x4694, 0x4694, Content::Child, 15, kNoExtra},
    {0x46A8, 0x46A8, Content::RequestFromTable, 0, kHandOn},
    {0x46A9, 0x46AA, Content::Child, 16, kNoExtra},
    {0x46AB, 0x46AB, Content::Child, 5, kDriftLeft},
    {0x46AC, 0x46AC, Content::Child, 5, kDriftSlant},
    {0x46AD, 0x46AD, Content::Child, 7, kDriftSlant},
    {0x46AE, 0x46AE, Content::Child, 17, kDriftSlant},
    {0x4722, 0x4724, Content::Child, 12, kNoExtra},
};

const ContentEntry* content_of(uint16_t kind) {
    for (const ContentEntry& e : kContents)
        if (kind >= e.first && kind <= e.last) return &e;
    return nullptr;
}

// The content service's answer for `kind`, or 0 when the service is not there.
uint32_t request_content(const Frame& f, uint32_t o, uint16_t kind) {
    ZadoveStackFrame locals(f.ctx, R::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, R::carrier, o);
    f.set(r, R::kind, static_cast<int16_t>(kind));
    for (uint32_t i = 0; i < 2; i++) {
        f.set(r, R::offset[i], 0.0f);
        f.set(r, R::speed[i], 0.0f);
    }
    f.set(r, R::scale, overlay_f32(f, D::kRequestScale));
    f.set(r, R::flags, R::kFlags);
    return kinds::call_service(f, D::kContentSlot, r);
}

// The carrier's content; false when it could not be had.
bool make_content(const Frame& f, uint32_t o, const ContentEntry& e, uint16_t kind) {
    const uint32_t w = work_of(f, o);
    uint32_t content = 0;
    if (e.content == Content::Child) {
        content = U32(f.call<item_carrier_attach_child>(o, D::kContentKind, e.value + (kind - e.first)));
        if (content == 0) return false;
    } else {
        const uint16_t asked = e.content == Content::Request
                                   ? static_cast<uint16_t>(e.value + (kind - e.first))
                                   : f.rd<uint16_t>(data(D::kRequestKinds) +
                                                    2u * U32(f.get(GameGlobals::kAddress, GameGlobals::drop_kind)));
        content = request_content(f, o, asked);
    }
    const uint32_t holder = f.get(o, GameObject::holder);
    if ((e.extra & kHandOn) != 0 && holder != 0 && content != 0)
        f.call<object_holder_set_value>(content, holder, f.get(o, GameObject::holder_value));
    if ((e.extra & kDriftLeft) != 0) {
        f.set(w, W::drift[0], -0.5f);
        f.set(o, GameObject::target_velocity[0], -0.5f);
    }
    if ((e.extra & kDriftSlant) != 0) {
        f.set(w, W::drift[0], -1.0f);
        f.set(w, W::drift[1], 1.0f);
        f.set(o, GameObject::target_velocity[0], -1.0f);
        f.set(o, GameObject::target_velocity[1], 1.0f);
    }
    return true;
}

}  // namespace

// item_carrier_entry: the one init for every kind id.
GAME_FUNC(0x80400040, 0x10, item_carrier_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<item_carrier_init>());
}

// item_carrier_set_contact(object): the hit callback in the probe header.
GAME_FUNC(0x80400050, 0x18, item_carrier_set_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<item_carrier_contact>());
}

// item_carrier_attach_child(parent, kind, sub-kind): an attached child that takes the
// parent's scale; sub-kind 255 keeps the child's own. r2 = child or 0.
GAME_FUNC(0x80400068, 0xB0, item_carrier_attach_child) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), kind = f.arg_u32(1) & 0xFFFF;
    const auto sub = static_cast<uint8_t>(f.arg_u32(2));
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t child = U32(
        f.call<object_create>(kind << 16 | kSpawnClass | instance, 0u, U32(sub), zadove_float_to_bits(kSpawnDepth)));
    if (child == 0) return f.ret(0);
    f.call<object_child_attach>(parent, child);
    for (uint32_t i = 0; i < 3; i++)
        f.set(child, GameObject::local_scale[i], f.get(parent, GameObject::local_scale[i]));
    if (sub != D::kKeepSubKind) f.set(child, GameObject::sub_state, sub);
    f.ret(child);
}

// item_carrier_is_absent(object): 1 when the kind is not to appear now.
GAME_FUNC(0x80400118, 0xC4, item_carrier_is_absent) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.get(f.arg_u32(0), GameObject::kind_code);
    const bool triggered = f.get(GameGlobals::kAddress, GameGlobals::record_mode) == 1;
    const uint32_t slots = f.get(GameGlobals::kAddress, GameGlobals::stage_flags);
    bool skip = false;
    if (kind == 0x4692)
        skip = triggered || (slots & 0x1440) != 0;
    else if (kind == 0x4693)
        skip = (slots & 0x2880) != 0 || triggered;
    else if (kind == 0x46AA || kind == 0x46AE)
        skip = f.call<item_capacity_check>() == 0;
    f.ret(skip ? 1 : 0);
}

// item_carrier_init(object): work, drift, the first sprite and the content.
GAME_FUNC(0x804001DC, 0x848, item_carrier_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (f.call<item_carrier_is_absent>(o) != 0) return (void)f.call<object_destroy>(o);
    f.set(o, GameObject::kind_desc, U32(f.call<resource_set_kind_desc>(kind)));
    if (f.call<item_carrier_work_alloc>(o) == 0) return (void)f.call<object_destroy>(o);
    f.call<item_carrier_work_init>(o);
    f.call<item_carrier_build_sprite>(o);
    const float step = overlay_f32(f, D::kVelocityStep);
    f.set(o, GameObject::velocity_step[0], step);
    f.set(o, GameObject::velocity_step[1], step);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kModel));
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::variant, D::kHits);
    f.set(o, GameObject::pose, 0);
    set_state(f, o, 1, fast_kind(kind) ? 3 : 1);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<item_carrier_draw>());
    f.call<item_carrier_set_contact>(o);
    const ContentEntry* e = content_of(kind);
    if (e == nullptr || !make_content(f, o, *e, kind)) f.call<object_destroy>(o);
}

// item_carrier_work_alloc(object): the 320-byte work record; r2 = 1 when it was had.
GAME_FUNC(0x80400A24, 0x38, item_carrier_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<object_work_alloc>(f.arg_u32(0), W::kSize) != 0 ? 1 : 0);
}

// item_carrier_work_init(object): zeroed work, no buffer built yet, the first
// colours and the home position.
GAME_FUNC(0x80400A5C, 0x6C, item_carrier_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    f.set(w, W::buffer, static_cast<int32_t>(W::kBuffers));
    f.call<item_carrier_colours_reset>(w + W::kColours, w + W::kPhaseWords);
    for (uint32_t i = 0; i < 3; i++) f.set(w, W::home[i], f.get(o, GameObject::local_pos[i]));
}

// item_carrier_fade_up(component, phase): two up; at full the phase moves on.
GAME_FUNC(0x80400AC8, 0x48, item_carrier_fade_up) {
    Frame f(rdram, ctx);
    const uint32_t value = f.arg_u32(0), phase = f.arg_u32(1);
    const auto v = static_cast<int16_t>(f.rd<int16_t>(value) + 2);
    f.wr<int16_t>(value, v);
    if (v <= 254) return;
    f.wr<int16_t>(value, 255);
    const uint16_t p = f.rd<uint16_t>(phase);
    f.wr<uint16_t>(phase, static_cast<uint16_t>(p == W::kPhases - 1 ? 0 : p + 1));
}

// item_carrier_fade_down(component, phase): two down; at 0 the phase moves on.
GAME_FUNC(0x80400B10, 0x40, item_carrier_fade_down) {
    Frame f(rdram, ctx);
    const uint32_t value = f.arg_u32(0), phase = f.arg_u32(1);
    const auto v = static_cast<int16_t>(f.rd<int16_t>(value) - 2);
    f.wr<int16_t>(value, v);
    if (v > 0) return;
    f.wr<int16_t>(value, 0);
    const uint16_t p = f.rd<uint16_t>(phase);
    f.wr<uint16_t>(phase, static_cast<uint16_t>(p == W::kPhases - 1 ? 0 : p + 1));
}

// item_carrier_cycle_colours(work): each channel's phase picks the fade and the component
// it moves.
GAME_FUNC(0x80400B50, 0x108, item_carrier_cycle_colours) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    for (uint32_t ch = 0; ch < W::kChannels; ch++) {
        const uint32_t phase = w + W::kPhaseWords + 2 * ch;
        const uint32_t p = f.rd<uint16_t>(phase);
        const uint32_t routine = f.rd<uint32_t>(data(D::kFadeRoutines) + 4 * p);
        const uint32_t component = f.rd<uint32_t>(data(D::kFadeComponents) + 4 * p);
        f.call_addr(routine, w + W::kColours + W::kChannelSize * ch + 2 * component, phase);
    }
}

// item_carrier_draw(draw context, object): the sprite at its spin angle from
// the buffer built last; the spin moves on a degree.
GAME_FUNC(0x80400C58, 0x324, item_carrier_draw) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, o);
    const uint32_t g = f.get(o, GameObject::gfx);
    const uint32_t holder = GfxBuffer::cursor.at(dc);
    gfx::DisplayList dl(rdram, holder);
    dl.pipe_sync();
    dl.put(gbi::other_mode_h(gbi::kOtherModeHAll, kOtherModeH));
    dl.other_mode_l(kRenderMode);
    dl.put(gbi::set_prim_color(gfx::rgba_at(rdram, ObjGfx::prim_colour.at(g))));
    dl.put(gbi::set_env_color(gfx::rgba_at(rdram, ObjGfx::env_colour.at(g))));
    dl.put(kCombineHigh, kCombineLow);
    dl.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    dl.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    const gfx::FrameImage image = gfx::object_frame_image(rdram, ctx, o);
    const uint32_t palette = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    dl.put(gbi::texture(0xFFFF, 0xFFFF, 0, gbi::kTxRenderTile, 1));
    dl.put(gbi::set_texture_image(gbi::kFmtRgba, gbi::kSiz16b, 1, palette));
    dl.tile_sync();
    dl.put(gbi::set_tile(0, 0, 0, 256, gbi::kTxLoadTile));
    dl.load_sync();
    dl.put(gbi::load_tlut(gbi::kTxLoadTile, kPaletteColours));
    dl.pipe_sync();
    gfx::load_block_texture(dl, gbi::kFmtCi, image.image, image.width, image.width * image.height);
    dl.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, static_cast<uint32_t>((image.width - 1) << 2),
                              static_cast<uint32_t>((image.height - 1) << 2)));
    const int32_t spin = f.get(w, W::spin);
    dl.put(gbi::mtx(gbi::kMtxPush, data(D::kSpinMatrices) + D::kMatrixSize * static_cast<uint32_t>(spin)));
    dl.put(gbi::vtx(W::kVertices, 0, w + W::kBufferSize * static_cast<uint32_t>(f.get(w, W::buffer))));
    dl.call(data(D::kSpriteList));
    dl.put(0xBD000000u, 0u);  // pop the spin
    f.set(w, W::spin, spin + 1 >= kSpinSteps ? 0 : spin + 1);
    dl.store();
}

// item_carrier_build_sprite(object): the next of the three buffers: the square's
// corners and centre, textured with the kind's image, in the cycled colours.
GAME_FUNC(0x80400F7C, 0x25C, item_carrier_build_sprite) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t next = f.get(w, W::buffer) + 1;
    const int32_t index = next >= static_cast<int32_t>(W::kBuffers) ? 0 : next;
    f.set(w, W::buffer, index);
    const auto s = static_cast<int16_t>(U32(f.call<object_kind_value>(o, 0u)) << kTextureShift);
    const auto t = static_cast<int16_t>(U32(f.call<object_kind_value>(o, 1u)) << kTextureShift);
    struct Corner {
        int16_t x, y, s, t;
    };
    const Corner corners[4] = {{-kHalfSide, kHalfSide, 0, 0},
                               {kHalfSide, kHalfSide, s, 0},
                               {kHalfSide, -kHalfSide, s, t},
                               {-kHalfSide, -kHalfSide, 0, t}};
    const uint32_t buffer = w + W::kBufferSize * static_cast<uint32_t>(index);
    uint32_t sum[4] = {0, 0, 0, 0};
    for (uint32_t v = 0; v < 4; v++) {
        uint32_t rgba = 0;
        for (uint32_t c = 0; c < 4; c++) {
            const uint32_t value = f.rd<uint16_t>(w + W::kColours + W::kChannelSize * v + 2 * c) & 0xFF;
            rgba = rgba << 8 | value;
            sum[c] += value;
        }
        gfx::put_vertex(rdram, buffer + Vtx::kSize * v, corners[v].x, corners[v].y, 0, corners[v].s, corners[v].t,
                        rgba);
    }
    // The centre blends the corners.
    const uint32_t centre = sum[0] / 4 << 24 | sum[1] / 4 << 16 | sum[2] / 4 << 8 | sum[3] / 4;
    gfx::put_vertex(rdram, buffer + Vtx::kSize * 4, 0, 0, 0, static_cast<int16_t>(s / 2), static_cast<int16_t>(t / 2),
                    centre);
}

// item_carrier_collect(object): collected: the content is let go, collisions end,
// and the burst begins.
GAME_FUNC(0x804011D8, 0x88, item_carrier_collect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_array_detach_all>(GameObject::children.at(o),
                                    U32(static_cast<int32_t>(f.get(o, GameObject::child_count))));
    f.call<object_category_lists_unregister>(o);
    const uint32_t header = probe_header(f, o);
    f.set(header, ProbeHeader::primary, 0u);
    f.set(header, ProbeHeader::secondary, 0u);
    f.set(header, ProbeHeader::kind_bits, uint16_t{0});
    play_at(f, D::kCollectSound, o);
    set_state(f, o, 1, 2);
}

// item_carrier_contact(carrier, other, hit vector): a collector takes it; the
// player wears it down, is pushed back and pushes it; a pusher pushes it.
GAME_FUNC(0x80401260, 0x1D8, item_carrier_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), vector = f.arg_u32(2);
    if (f.get(other, GameObject::mode) == D::kCollectingMode) return (void)f.call<item_carrier_collect>(o);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    const float vx = f.rd<float>(vector), vy = f.rd<float>(vector + 4);
    if (kind == ObjId::kPlayerKind) {
        f.set(Rumble::strength[0], uint8_t{30});
        f.set(Rumble::hold[0], uint8_t{10});
        f.set(Rumble::decay[0], uint8_t{9});
        const int32_t hits = f.get(o, GameObject::variant);
        if (hits == 0) return (void)f.call<item_carrier_collect>(o);
        const int32_t count = f.get(o, GameObject::kind_word);
        if (count == 0) {
            f.set(o, GameObject::kind_word, D::kHitSpacing);
            f.set(o, GameObject::variant, hits - 1);
        } else {
            f.set(o, GameObject::kind_word, count - 1);
        }
        float push_x = -vx / kPushDivisor;
        if (push_x == 0.0f) push_x = overlay_f32(f, D::kPlayerPush + 4 * U32(f.get(other, GameObject::pose)));
        f.call<shared_state_request_knock_away>(other, push_x, -vy / kPushDivisor, 0u);
    } else if (kind != D::kPusherKind) {
        return;
    }
    if (fast_kind(f.get(o, GameObject::kind_code))) return;
    f.set(o, GameObject::velocity[0], vx / kPushDivisor);
    f.set(o, GameObject::velocity[1], vy / kPushDivisor);
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[1], 0.0f);
    f.set(work_of(f, o), W::pushed, 1);
    play_at(f, D::kPushSound, other);
}

// item_carrier_state_line_drift(object): the drift along a line: colours, sprite and speed;
// collected when the camera shakes on screen; a pushed carrier drifts again
// once slow; walls turn it; it bobs about its home height.
GAME_FUNC(0x80401438, 0x224, item_carrier_state_line_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<item_carrier_cycle_colours>(w);
    f.call<item_carrier_build_sprite>(o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    const uint32_t player = U32(f.call<player_find>());
    if (player != 0 && f.get(GameGlobals::kAddress, GameGlobals::boost_timer) != 0 &&
        f.get(f.get(GameGlobals::kAddress, GameGlobals::camera), CameraRecord::shake_left) != 0 &&
        f.call<object_on_screen_by_size>(o) != 0)
        return (void)f.call<item_carrier_collect>(o);
    if (f.get(w, W::pushed) != 0) {
        const float upper = overlay_f32(f, D::kResumeUpper), lower = overlay_f32(f, D::kResumeLower);
        const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
        if (vx > lower && vx < upper && vy > lower && vy < upper) {
            f.set(o, GameObject::target_velocity[0], f.get(w, W::drift[0]));
            f.set(o, GameObject::target_velocity[1], f.get(w, W::drift[1]));
            f.set(w, W::pushed, 0);
            f.set(w, W::bob_phase, 0.0f);
            f.set(w, W::home[0], f.get(o, GameObject::local_pos[0]));
            f.set(w, W::home[1], f.get(o, GameObject::local_pos[1]));
        }
        return;
    }
    const uint32_t entries = f.get(probe_header(f, o), ProbeHeader::entries);
    const float vx = f.get(o, GameObject::velocity[0]);
    const bool left_wall = f.get(entries + ProbeEntry::kSize * kLeftWallProbe, ProbeEntry::valid) != 0;
    const bool right_wall = f.get(entries + ProbeEntry::kSize * kRightWallProbe, ProbeEntry::valid) != 0;
    if (vx < 0.0f && left_wall) {
        f.set(o, GameObject::target_velocity[0], -f.get(w, W::drift[0]));
        f.set(o, GameObject::velocity[0], -vx);
    } else if (vx > 0.0f && right_wall) {
        f.set(o, GameObject::target_velocity[0], f.get(w, W::drift[0]));
        f.set(o, GameObject::velocity[0], -vx);
    }
    const float phase = f.get(w, W::bob_phase);
    f.set(o, GameObject::local_pos[1], f.get(w, W::home[1]) + kBobHeight * f.call_f<angle_sine>(phase));
    const float next = phase + 1.0f;
    f.set(w, W::bob_phase, next >= kFullTurn ? next - kFullTurn : next);
}

// item_carrier_colours_reset(colours, phases): the first colours and phases.
GAME_FUNC(0x8040165C, 0x124, item_carrier_colours_reset) {
    Frame f(rdram, ctx);
    const uint32_t colours = f.arg_u32(0), phases = f.arg_u32(1);
    for (uint32_t i = 0; i < W::kChannels * W::kChannelSize; i += 2)
        f.wr<uint16_t>(colours + i, f.rd<uint16_t>(data(D::kInitialColours) + i));
    for (uint32_t i = 0; i < 2 * W::kChannels; i += 2)
        f.wr<uint16_t>(phases + i, f.rd<uint16_t>(data(D::kInitialPhases) + i));
}

// item_carrier_state_burst(object): after a pause it grows a step; past the last step
// it goes.
GAME_FUNC(0x80401780, 0x7C, item_carrier_state_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t countdown = f.get(w, W::burst_countdown);
    if (countdown != 0) return f.set(w, W::burst_countdown, countdown - 1);
    const auto step = static_cast<int16_t>(f.get(o, GameObject::frame_id));
    if (step > D::kBurstSteps) return (void)f.call<object_tree_release>(o);
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(step + 1));
    const float growth = overlay_f32(f, D::kBurstGrowth);
    f.set(o, GameObject::local_scale[0], f.get(o, GameObject::local_scale[0]) + growth);
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::local_scale[1]) + growth);
    f.set(w, W::burst_countdown, D::kBurstPause);
}

// item_carrier_state_box_drift(object): the drift inside a box about home: as the line
// drift it may be collected; it bobs, and turns back only where it would
// leave the box, now and then turning on the other axis too.
GAME_FUNC(0x804017FC, 0x394, item_carrier_state_box_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t player = U32(f.call<player_find>());
    const float left = f.get(w, W::home[0]) - kBoxHalfWidth, right = f.get(w, W::home[0]) + kBoxHalfWidth;
    const float bottom = f.get(w, W::home[1]) - kBoxHalfHeight, top = f.get(w, W::home[1]) + kBoxHalfHeight;
    f.call<item_carrier_cycle_colours>(w);
    f.call<item_carrier_build_sprite>(o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if (player != 0 && f.get(GameGlobals::kAddress, GameGlobals::boost_timer) != 0 &&
        f.get(f.get(GameGlobals::kAddress, GameGlobals::camera), CameraRecord::shake_left) != 0 &&
        f.call<object_on_screen_by_size>(o) != 0)
        return (void)f.call<item_carrier_collect>(o);
    const float phase = f.get(w, W::bob_phase);
    f.set(o, GameObject::local_pos[1],
          f.get(o, GameObject::local_pos[1]) + overlay_f32(f, D::kBobAmplitude) * f.call_f<angle_sine>(phase));
    const float next = phase + 1.0f;
    f.set(w, W::bob_phase, next >= kFullTurn ? next - kFullTurn : next);

    const uint32_t contact = f.get(f.get(o, GameObject::probe_set), ObjProbeSet::contact);
    // One axis's turn: its target reversed, and on one draw in four the
    // other axis's too.
    auto turn = [&](uint32_t axis) {
        f.set(o, GameObject::target_velocity[axis], -f.get(o, GameObject::target_velocity[axis]));
        if ((U32(f.call<random_next>()) & 3) == 0)
            f.set(o, GameObject::target_velocity[1 - axis], -f.get(o, GameObject::target_velocity[1 - axis]));
    };
    auto x = [&] { return f.get(o, GameObject::local_pos[0]); };
    auto y = [&] { return f.get(o, GameObject::local_pos[1]); };
    auto v = [&](uint32_t axis) { return f.get(o, GameObject::velocity[axis]); };
    auto target = [&](uint32_t axis) { return f.get(o, GameObject::target_velocity[axis]); };
    if ((v(0) < 0.0f || (contact & kLeftContact) != 0) && x() < left && target(0) < 0.0f) turn(0);
    if ((v(0) > 0.0f || (contact & kRightContact) != 0) && x() > right && target(0) > 0.0f) turn(0);
    if ((v(1) < 0.0f || (contact & kBottomContact) != 0) && y() < bottom && target(1) < 0.0f) turn(1);
    if ((v(1) > 0.0f || (contact & kTopContact) != 0) && y() > top && target(1) > 0.0f) turn(1);
}

// item_carrier_set_state(object, mode, sub-state): the routine of the state table.
GAME_FUNC(0x80401B90, 0x40, item_carrier_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(D::kStateTable) + D::kStateRow * mode + 4u * sub));
}
