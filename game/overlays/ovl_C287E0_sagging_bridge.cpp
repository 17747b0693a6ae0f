// Sagging bridges: a row of points 24 apart that sinks under the player,
// deepest toward the middle, the rest following in two ramps with both
// ends held; plank bridges draw a plank per point, strip bridges one band
// with a post at each end.
#define GAME_SECTION_ROM 0xC287E0u
#define GAME_SECTION_RAM 0x804CC470u
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/obj_link.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/sagging_bridge.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::BridgePoint;
using game::GameObject;
using game::ObjGfx;
using game::ObjLink;
using game::Vtx;
using Data = game::SaggingBridgeOverlay;
using Work = game::SaggingBridgeWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t bits(float v) { return zadove_float_to_bits(v); }
uint32_t point(const game::Frame& f, uint32_t w, int32_t i) {
    return f.get(w, Work::points) + BridgePoint::kSize * static_cast<uint32_t>(i);
}
float sag(const game::Frame& f, uint32_t w, int32_t i) { return f.get(point(f, w, i), BridgePoint::sag); }
uint32_t sag_at(const game::Frame& f, uint32_t w, int32_t i) { return point(f, w, i) + BridgePoint::sag.offset; }
int16_t truncated(float v) { return static_cast<int16_t>(static_cast<int32_t>(v)); }

void put_vertex(const game::Frame& f, uint32_t v, int16_t x, int16_t y, int16_t s, int16_t t) {
    f.set(v, Vtx::x, x);
    f.set(v, Vtx::y, y);
    f.set(v, Vtx::z, int16_t{0});
    f.set(v, Vtx::flag, uint16_t{0});
    f.set(v, Vtx::s, s);
    f.set(v, Vtx::t, t);
    f.set(v, Vtx::rgba, 0x00007800u);  // 0, 0, 120, 0
}

// The common set-up of both bridge kinds; false when the bridge went for
// want of memory.
bool set_up_bridge(const game::Frame& f, uint32_t o, uint32_t n, uint32_t build, uint32_t draw) {
    f.set(o, GameObject::kind_desc,
          static_cast<uint32_t>(f.call<resource_set_kind_desc>(uint32_t{f.get(o, GameObject::kind_code)})));
    if (f.call<sagging_bridge_work_alloc>(o, n) == 0) {
        f.call<object_destroy>(o);
        return false;
    }
    f.call<sagging_bridge_lay_points>(o, n);
    const uint32_t w = f.get(o, GameObject::work), gfx = f.get(o, GameObject::gfx);
    f.set(w, Work::build_vertices, build);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(gfx, ObjGfx::frame_flags, data(Data::kBridgeGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);  // 0.0
    f.call<sagging_bridge_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kSubKind});
    f.set(gfx, ObjGfx::draw_b, draw);
    f.call<sagging_bridge_set_rider_handler>(o);
    return true;
}

// The texture frame of the pose and the kind's palette, the tile set-up of
// `tile` (with the syncs, seven commands; the image's first word), the vertices rebuilt, then the bridge four
// points at a time.
void draw_bridge(const game::Frame& f, const uint32_t (&tile)[5][2]) {
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1), w = f.get(o, GameObject::work);
    const auto width = static_cast<uint32_t>(f.call<object_kind_value>(o, 0u));
    const auto height = static_cast<uint32_t>(f.call<object_kind_value>(o, 1u));
    const uint32_t kind = f.get(o, GameObject::kind_desc);
    const uint32_t frame = static_cast<uint8_t>(f.get(o, GameObject::frame_id));
    const uint32_t texture = f.get(kind, game::ObjKindDesc::images) + frame * (width & 0xFF) * height;
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, game::GfxBuffer::cursor));
    f.call<render_state_entry_second_half>(holder, 0x8000u, 0u);
    f.call<palette_load_for_ci>(holder, 2u, 1u, f.get(kind, game::ObjKindDesc::image_data));
    game::gfx::DisplayList l(f.rdram, holder);
    l.put(tile[0][0], texture);  // set texture image
    l.put(tile[1][0], tile[1][1]);
    l.load_sync();
    l.put(tile[2][0], tile[2][1]);  // load block
    l.pipe_sync();
    l.put(tile[3][0], tile[3][1]);
    l.put(tile[4][0], tile[4][1]);  // tile size
    f.call_addr(f.get(w, Work::build_vertices), o);
    const auto groups = static_cast<uint32_t>(f.get(w, Work::count)) / Data::kPointsPerGroup;
    for (uint32_t g = 0; g < groups; g++) {
        l.put(0x040040FFu, f.get(w, Work::vertices) + g * Data::kPointsPerGroup * Data::kVerticesPerPoint * Vtx::kSize);
        l.call(data(Data::kSegmentList));
    }
    f.set(context, game::GfxBuffer::cursor, l.here());
}

// The rider's standing height on point i when its probe line lies in the
// point's band; sets the load and the rider's mark. False outside it.
bool stand_on(const game::Frame& f, uint32_t w, uint32_t rider, int32_t i, float py, float h, float sy) {
    const float s = sag(f, w, i);
    if (py < s - Data::kHalf * sy || py > s + Data::kHalf * sy) return false;
    f.set(w, Work::loaded, i + 1);
    GameObject::local_pos.set(f.rdram, rider, 1, s - Data::kHalf * sy - h + 2.0f);
    f.set(f.get(rider, GameObject::work), game::ObjWork::surface_override, Data::kStanding);
    return true;
}

// The point under an x along the bridge, or -1 off either end.
int32_t point_under(float x, float sx, int32_t n) {
    if (x < 0.0f) return -1;
    const auto i = static_cast<int32_t>(x / (Data::kSpacing * sx));
    return i >= n ? -1 : i;
}

}  // namespace

// sagging_bridge_entry: entry (offset 0): the one init routine, whatever the kind.
GAME_FUNC(0x804CC470, 0x10, sagging_bridge_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<sagging_bridge_init>());
}

// Init by kind: four plank bridges and four strip bridges of 8 to 20
// points, and the post.
GAME_FUNC(0x804CC480, 0xC8, sagging_bridge_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t k = static_cast<int32_t>(f.get(o, GameObject::kind_code)) - Data::kFirstKind;
    if (k < 0 || k > Data::kPostKind - Data::kFirstKind) return;
    if (k == Data::kPostKind - Data::kFirstKind) return static_cast<void>(f.call<sagging_bridge_post_init>(o));
    const auto n = static_cast<uint32_t>(8 + 4 * (k % 4));
    if (k < Data::kFirstStrip - Data::kFirstKind)
        f.call<sagging_bridge_plank_init>(o, n);
    else
        f.call<sagging_bridge_strip_init>(o, n);
}

// sagging_bridge_set_rider_handler: the rider handler in the probe header.
GAME_FUNC(0x804CC548, 0x18, sagging_bridge_set_rider_handler) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), game::ObjProbeSet::header);
    f.set(header, game::ProbeHeader::attach_routine, game::address_of<sagging_bridge_rider_handler>());
}

// sagging_bridge_plank_init: plank bridge of n points (r5).
GAME_FUNC(0x804CC560, 0xBC, sagging_bridge_plank_init) {
    Frame f(rdram, ctx);
    set_up_bridge(f, f.arg_u32(0), f.arg_u32(1), game::address_of<sagging_bridge_plank_vertices>(),
                  game::address_of<sagging_bridge_plank_draw>());
}

// sagging_bridge_strip_init: strip bridge of n points (r5), with a post at each end; without both
// posts the bridge goes.
GAME_FUNC(0x804CC61C, 0x180, sagging_bridge_strip_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    if (!set_up_bridge(f, o, n, game::address_of<sagging_bridge_strip_vertices>(),
                       game::address_of<sagging_bridge_strip_draw>()))
        return;
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    for (uint32_t i = 0; i < 3; i++) f.wr<uint32_t>(at + 4 * i, f.rd<uint32_t>(data(Data::kPostPosition) + 4 * i));
    f.wr<float>(at, -31.0f);
    f.wr<float>(at + 4, -4.0f);
    const bool left = f.call<sagging_bridge_make_post>(o, at, 0u) != 0;
    f.wr<float>(at, Data::kSpacing * static_cast<float>(n) + 8.0f);
    f.wr<float>(at + 4, 0.0f);
    const bool right = left && f.call<sagging_bridge_make_post>(o, at, 1u) != 0;
    if (!right) f.call<object_destroy>(o);
}

// sagging_bridge_post_init: post init.
GAME_FUNC(0x804CC79C, 0x50, sagging_bridge_post_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data::kPostGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<sagging_bridge_post_set_state>(o, uint32_t{Data::kMode}, uint32_t{Data::kSubKind});
}

// sagging_bridge_do_nothing: nothing to do.
GAME_FUNC(0x804CC7EC, 0x8, sagging_bridge_do_nothing) {}

// sagging_bridge_post_set_state: post (object, mode, sub-kind): the state routine of its table.
GAME_FUNC(0x804CC7F4, 0x3C, sagging_bridge_post_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(Data::kPostStates) + Data::kStateRow * mode + 4u * sub));
}

// sagging_bridge_make_post: (bridge, position, pose): a post made there as its child; r2 = the post
// or 0.
GAME_FUNC(0x804CC830, 0x80, sagging_bridge_make_post) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), at = f.arg_u32(1), pose = f.arg_u32(2);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kPostKind}));
    if (instance == game::ObjId::kNoInstance) return f.ret(0);
    const auto post = static_cast<uint32_t>(f.call<object_create>(Data::kPostId | instance, f.rd<uint32_t>(at),
                                                                  f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (post != 0) {
        f.call<object_child_attach>(o, post);
        f.set(post, GameObject::frame_id, static_cast<uint16_t>(pose));
    }
    f.ret(post);
}

// sagging_bridge_work_release: work release (r4 = work): the three blocks.
GAME_FUNC(0x804CC8B0, 0x3C, sagging_bridge_work_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.call<heap_release>(f.get(w, Work::points));
    f.call<heap_release>(f.get(w, Work::vertices));
    f.call<heap_release>(f.get(w, Work::targets));
}

// sagging_bridge_work_alloc: the work record and its points, vertices and targets for n points;
// r2 = 1 with all of them.
GAME_FUNC(0x804CC8EC, 0xC4, sagging_bridge_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    if (w == 0) return f.ret(0);
    const struct {
        game::Field<uint32_t> field;
        uint32_t bytes;
    } blocks[] = {{Work::points, n * BridgePoint::kSize},
                  {Work::vertices, n * Data::kVerticesPerPoint * Vtx::kSize},
                  {Work::targets, n * 4}};
    for (const auto& b : blocks) {
        const auto block = static_cast<uint32_t>(f.call<heap_alloc>(b.bytes));
        f.set(w, b.field, block);
        if (block == 0) return f.ret(0);
    }
    f.set(o, GameObject::work_release, game::address_of<sagging_bridge_work_release>());
    f.ret(1);
}

// sagging_bridge_lay_points: n points 24 apart, flat; the targets dip 3 a point from each end.
GAME_FUNC(0x804CC9B0, 0x104, sagging_bridge_lay_points) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    const auto n = f.arg_s32(1);
    f.set(w, Work::count, n);
    f.set(w, Work::loaded, 0);
    for (int32_t i = 0; i < n; i++) {
        const uint32_t p = point(f, w, i);
        f.set(p, BridgePoint::x, Data::kSpacing * static_cast<float>(i));
        f.set(p, BridgePoint::sag, 0.0f);
        f.set(p, BridgePoint::depth, 0.0f);
    }
    const uint32_t targets = f.get(w, Work::targets);
    for (int32_t i = 0; i < n / 2; i++) {
        const float t = Data::kDip * static_cast<float>(i);
        f.wr<float>(targets + 4u * static_cast<uint32_t>(i), t);
        f.wr<float>(targets + 4u * static_cast<uint32_t>(n - 1 - i), t);
    }
}

// sagging_bridge_start_entry: the step entry of the sub-kind's table, its routine, its pose.
GAME_FUNC(0x804CCAB4, 0x78, sagging_bridge_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, data(Data::kStepTables));
}

// Plank vertices: a 24 x 24 square per point, moved down by its sag.
GAME_FUNC(0x804CCB2C, 0x188, sagging_bridge_plank_vertices) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    const auto s = static_cast<int16_t>(f.call<object_kind_value>(o, 0u) * 64);
    const auto t = static_cast<int16_t>(f.call<object_kind_value>(o, 1u) * 64);
    const int32_t n = f.get(w, Work::count);
    for (int32_t i = 0; i < n; i++) {
        const float x = f.get(point(f, w, i), BridgePoint::x), y = -sag(f, w, i);
        const uint32_t v = f.get(w, Work::vertices) + Data::kVerticesPerPoint * Vtx::kSize * static_cast<uint32_t>(i);
        const int16_t left = truncated(x - Data::kHalf), right = truncated(x + Data::kHalf);
        const int16_t top = truncated(y - Data::kHalf), bottom = truncated(y + Data::kHalf);
        put_vertex(f, v, left, top, 0, 0);
        put_vertex(f, v + Vtx::kSize, left, bottom, 0, t);
        put_vertex(f, v + 2 * Vtx::kSize, right, bottom, s, t);
        put_vertex(f, v + 3 * Vtx::kSize, right, top, s, 0);
    }
}

// Strip vertices: each segment's right edge sits halfway toward the next
// point's sag, and the next segment starts on that edge, so the band has no
// gaps.
GAME_FUNC(0x804CCCB4, 0x3EC, sagging_bridge_strip_vertices) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    const auto t = static_cast<int16_t>(f.call<object_kind_value>(o, 1u) * 64);
    const int32_t n = f.get(w, Work::count);
    const uint32_t base = f.get(w, Work::vertices);
    for (int32_t k = 0; k < n; k++) {
        const float x = f.get(point(f, w, k), BridgePoint::x), y = sag(f, w, k), Y = -y;
        const float edge = k < n - 1 ? Y - (sag(f, w, k + 1) - y) * 0.5f : Y;
        const uint32_t v = base + Data::kVerticesPerPoint * Vtx::kSize * static_cast<uint32_t>(k);
        int16_t top = truncated(Y - Data::kHalf), bottom = truncated(Y + Data::kHalf);
        if (k > 0) {
            top = f.get(v - Vtx::kSize, Vtx::y);         // vertex 3 of the segment before
            bottom = f.get(v - 2 * Vtx::kSize, Vtx::y);  // its vertex 2
        }
        const int32_t s0 = k == 0 ? 0 : 2048 * (k - 1);
        const auto s_left = static_cast<int16_t>(s0), s_right = static_cast<int16_t>(s0 + 1984);
        const int16_t left = truncated(x - Data::kHalf), right = truncated(x + Data::kHalf);
        put_vertex(f, v, left, top, s_left, 0);
        put_vertex(f, v + Vtx::kSize, left, bottom, s_left, t);
        put_vertex(f, v + 2 * Vtx::kSize, right, truncated(edge + Data::kHalf), s_right, t);
        put_vertex(f, v + 3 * Vtx::kSize, right, truncated(edge - Data::kHalf), s_right, 0);
    }
}

// sagging_bridge_plank_draw: draw routine of the plank bridges (draw context, bridge): one 24 x 24
// frame per plank.
GAME_FUNC(0x804CD0A0, 0x2F0, sagging_bridge_plank_draw) {
    Frame f(rdram, ctx);
    static constexpr uint32_t kTile[5][2] = {{0xFD500000u, 0},
                                             {0xF5500000u, 0x07000000u},
                                             {0xF3000000u, 0x0711F2ABu},
                                             {0xF5480600u, 0},
                                             {0xF2000000u, 0x0005C05Cu}};
    draw_bridge(f, kTile);
}

// sagging_bridge_strip_draw: draw routine of the strip bridges.
GAME_FUNC(0x804CD390, 0x2F8, sagging_bridge_strip_draw) {
    Frame f(rdram, ctx);
    static constexpr uint32_t kTile[5][2] = {{0xFD500000u, 0},
                                             {0xF5500000u, 0x07000050u},
                                             {0xF3000000u, 0x073F0000u},
                                             {0xF5480000u, 0x00000050u},
                                             {0xF2000000u, 0x000FC07Cu}};
    draw_bridge(f, kTile);
}

// sagging_bridge_rider_handler: rider handler (r4 = link, whose +4 is the bridge): the player lands on
// the point under it from above, or, riding, stays on the point under it
// while it is inside the point's band and leaves otherwise.
GAME_FUNC(0x804CD688, 0x4D0, sagging_bridge_rider_handler) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0), b = f.get(link, ObjLink::b), w = f.get(b, GameObject::work);
    const auto p = static_cast<uint32_t>(f.call<player_find>());
    if (p == 0) return;
    const uint32_t probes = f.get(p, GameObject::probe_set);
    f.set(link, ObjLink::a, p);
    f.set(link, ObjLink::a_probe_set, probes);
    const float sx = GameObject::local_scale.get(rdram, b, 0), sy = GameObject::local_scale.get(rdram, b, 1);
    const uint32_t header = probes != 0 ? f.get(probes, game::ObjProbeSet::header) : 0;
    // A player without its probes has nothing to stand with.
    if (header == 0) {
        f.set(w, Work::loaded, 0);
        return;
    }
    const float h = f.rd<float>(f.get(header, game::ProbeHeader::y_offsets) + 16);
    f.set(w, Work::loaded, 0);
    const int32_t n = f.get(w, Work::count);
    const float vy = GameObject::velocity.get(rdram, p, 1);
    if (game::ProbeHeader::in_list.get(rdram, header, 3) != 0) {
        for (uint32_t i = 0; i < 2; i++)
            ObjLink::relative_speed.set(
                rdram, link, i, GameObject::velocity.get(rdram, p, i) - ObjLink::ancestor_speed.get(rdram, link, i));
        if (!(vy > 0.0f)) return;
        ZadoveStackFrame locals(f.ctx, 24);
        const uint32_t pw = locals.addr(0), bw = locals.addr(12);
        f.call<object_world_position>(pw, p);
        f.call<object_world_position>(bw, b);
        const int32_t i = point_under(f.rd<float>(pw) - f.rd<float>(bw) + Data::kHalf * sx, sx, n);
        if (i < 0) return;
        const float py = f.rd<float>(pw + 4) - f.rd<float>(bw + 4) + h;
        const float s = sag(f, w, i);
        if (py < s - Data::kHalf * sy || py > s + Data::kHalf * sy) return;
        f.call<rider_attach>(link);
        stand_on(f, w, p, i, py, h, sy);
        return;
    }
    if (f.get(p, GameObject::parent) != b || f.get(probes, game::ObjProbeSet::carrier) != b) return;
    bool stays = false;
    if (!(vy < 0.0f)) {
        const int32_t i = point_under(GameObject::local_pos.get(rdram, p, 0) + Data::kHalf * sx, sx, n);
        stays = i >= 0 && stand_on(f, w, p, i, GameObject::local_pos.get(rdram, p, 1) + h, h, sy);
    }
    if (!stays) f.call<rider_detach>(link);
}

// sagging_bridge_approach_proportional: (value address, target): proportional approach, by the rising or the
// falling factor; within 2 it snaps.
GAME_FUNC(0x804CDB58, 0xF4, sagging_bridge_approach_proportional) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const float t = f.arg_word_f(1);
    float v = f.rd<float>(at);
    const float d = std::fabs(t - v);
    if (v < t)
        v += d * f.rd<float>(data(Data::kRiseFactor));
    else if (v > t)
        v -= d * f.rd<float>(data(Data::kFallFactor));
    if (t - Data::kStep < v && v < t + Data::kStep) v = t;
    f.wr<float>(at, v);
}

// sagging_bridge_approach_by_two: (value address, target): 2 toward the target; within 2 it snaps.
GAME_FUNC(0x804CDC4C, 0xB8, sagging_bridge_approach_by_two) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const float t = f.arg_word_f(1);
    float v = f.rd<float>(at);
    if (v < t)
        v += Data::kStep;
    else if (v > t)
        v -= Data::kStep;
    if (t - Data::kStep < v && v < t + Data::kStep) v = t;
    f.wr<float>(at, v);
}

// sagging_bridge_sag_points: the sag of every point: unloaded, all spring back; loaded, the point
// sinks 2 a frame toward its target and the others lie on the two ramps
// from the ends to it.
GAME_FUNC(0x804CDD04, 0x250, sagging_bridge_sag_points) {
    Frame f(rdram, ctx);
    const uint32_t w = f.get(f.arg_u32(0), GameObject::work);
    const int32_t n = f.get(w, Work::count), j = f.get(w, Work::loaded) - 1;
    if (j < 0) {
        for (int32_t i = 0; i < n; i++) f.call<sagging_bridge_approach_proportional>(sag_at(f, w, i), bits(0.0f));
        return;
    }
    f.call<sagging_bridge_approach_by_two>(sag_at(f, w, j),
                                           f.rd<uint32_t>(f.get(w, Work::targets) + 4u * static_cast<uint32_t>(j)));
    if (j == 0) {
        for (int32_t i = 1; i < n; i++) f.call<sagging_bridge_approach_proportional>(sag_at(f, w, i), bits(0.0f));
    } else if (j == n - 1) {
        for (int32_t i = n - 2; i >= 0; i--) f.call<sagging_bridge_approach_proportional>(sag_at(f, w, i), bits(0.0f));
    } else {
        const float s = sag(f, w, j);
        for (int32_t i = 0; i < j; i++)
            f.call<sagging_bridge_approach_by_two>(sag_at(f, w, i),
                                                   bits(static_cast<float>(i) * s / static_cast<float>(j)));
        for (int32_t i = n - 1; i > j; i--)
            f.call<sagging_bridge_approach_by_two>(
                sag_at(f, w, i), bits(static_cast<float>(n - 1 - i) * s / static_cast<float>(n - 1 - j)));
    }
}

// sagging_bridge_set_state: bridge (object, mode, sub-kind): the state routine of its table and the
// step entry.
GAME_FUNC(0x804CDF54, 0x5C, sagging_bridge_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state_and_entry<sagging_bridge_start_entry>(f, data(Data::kBridgeStates), Data::kStateRow);
}
