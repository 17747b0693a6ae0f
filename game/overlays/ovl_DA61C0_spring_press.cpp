// The spring press: a press body (kinds 0x4578-0x457A) that drops on its
// period and springs back home, where it raises dust; the column under it
// (0x4595) squashes with the drop and wobbles back to length once the body
// is home; the head on top (0x457B) rises as the body drops, and the cap
// (0x4596) sits on the head. The parts push the player out of their sides,
// the body and the head bump a player off their undersides, and the head
// squashes a player who stands on the body beneath it. The body makes the
// column and the head, the head the cap, all as attached children, so they
// go with the body's tree.
#define GAME_SECTION_ROM 0xDA61C0u
#define GAME_SECTION_RAM 0x80680410u
#include <cmath>
#include <numbers>

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/spring_press.h"
#include "game/records/step_block.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = SpringPressOverlay;
using Work = SpringPressWork;
using ColumnWork = SpringPressColumnWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t header(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
uint32_t bits(float v) { return zadove_float_to_bits(v); }
float local_y(const Frame& f, uint32_t o) { return f.get(o, GameObject::local_pos[1]); }
bool is_body(const Frame& f, uint32_t o) {
    const uint16_t kind = f.get(o, GameObject::kind_code);
    return kind >= Data::kFirstBodyKind && kind <= Data::kLastBodyKind;
}
float column_scale(const Frame& f, uint32_t column) { return f.get(work_of(f, column), ColumnWork::scale); }

void enter_body(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<spring_press_body_set_mode>(o, uint32_t{Data::kMode}, uint32_t{sub}, 0u);
}
void enter_column(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<spring_press_column_set_mode>(o, uint32_t{Data::kMode}, uint32_t{sub});
}
void carry_riders(const Frame& f, uint32_t o) { f.call<carrier_riders_place_on_surface>(o, bits(Data::kRiderOffset)); }

// (object): entry +0x134 of `entries` becomes the playing one and its start
// routine, if any, runs; the step and the pose start at 0.
void start_entry(const Frame& f, uint32_t entries) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t entry = entries + ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t start = f.get(entry, ObjStateEntry::start_routine);
    if (start != 0) f.call_addr(start, o);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(GameObject::step_block.at(o), ObjStepBlock::step, 0);
}

// The player's contact word for the next hand-over.
void mark_contact(const Frame& f, uint32_t player, uint32_t bits_set) {
    const uint32_t pw = work_of(f, player);
    f.set(pw, ObjWork::contact_pending, f.get(pw, ObjWork::contact_pending) | bits_set);
}

// The arguments of a contact routine (this, player, offset, half size),
// taken before any call reuses their registers.
struct Contact {
    uint32_t o, p, offset, half;
};
Contact contact_args(const Frame& f) { return {f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)}; }

// A player running into side 1 or 2 faster than the part's limit for it is
// put back outside. The body and the head mark the side touched whatever
// the speed, the column and the cap only when they push.
void push_out_sides(const Frame& f, const Contact& c, uint32_t side, uint32_t limit_a, uint32_t limit_b,
                    bool mark_always) {
    const uint32_t p = c.p, offset = c.offset, half = c.half;
    const float ox = f.rd<float>(offset), hx = f.rd<float>(half);
    const float vx = f.get(p, GameObject::velocity[0]);
    const float x = f.get(p, GameObject::local_pos[0]);
    if (side == 1) {
        const bool push = vx > overlay_f32(f, limit_a);
        if (push) f.set(p, GameObject::local_pos[0], x - (hx - ox - 1.0f));
        if (push || mark_always) mark_contact(f, p, ObjWork::kContactPlusX);
    } else if (side == 2) {
        const bool push = vx < overlay_f32(f, limit_b);
        if (push) f.set(p, GameObject::local_pos[0], x + (ox + hx - 1.0f));
        if (push || mark_always) mark_contact(f, p, ObjWork::kContactMinusX);
    }
}

// The player put back below the part's underside.
void push_down(const Frame& f, const Contact& c) {
    const float oy = f.rd<float>(c.offset + 4), hy = f.rd<float>(c.half + 4);
    f.set(c.p, GameObject::local_pos[1], local_y(f, c.p) + (oy + hy - 1.0f));
}

bool standing_on_something(const Frame& f, uint32_t p) {
    return f.get(f.get(p, GameObject::probe_set), ObjProbeSet::carrier) != 0;
}

// The render modes and palette of the column and the cap, at the holder's
// cursor.
void begin_strip_draw(const Frame& f, uint32_t holder, uint32_t o) {
    gfx::DisplayList l(f.rdram, holder);
    l.pipe_sync();
    l.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x0008AC80));
    l.other_mode_l(0x00553008);
    l.put(gbi::set_combine(0xFFFFFF, 0xFFFCF279));
    l.store();
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u,
                                f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
}

// The strip's 32 vertices and its eight quads, each with the next of the
// kind's four textures; the matrix the caller pushed is popped.
void append_strip(const Frame& f, uint32_t o, uint32_t holder) {
    const uint32_t images = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images);
    gfx::DisplayList l(f.rdram, holder);
    l.pipe_sync();
    l.put(gbi::vtx(2 * 4 * Data::kStripTextures, 0, data(Data::kStripVertices)));
    for (uint32_t k = 0; k < Data::kStripQuads; k++) {
        l.put(0xFD500000u, images + Data::kTextureBytes * (k % Data::kStripTextures));
        l.put(0xF5500000u, 0x07000000u);
        l.load_sync();
        l.put(0xF3000000u, 0x073EF0ABu);
        l.pipe_sync();
        l.put(0xF5481800u, 0u);
        l.put(0xF2000000u, 0x0017C050u);
        l.put(gbi::tri2(4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 1, 4 * k + 3, 4 * k + 2));
    }
    l.put(0xBD000000u, 0u);
    l.store();
}

// A draw routine (draw context, object) of the column or the cap: the list
// pointer in a console word for the routines to append through.
template <class Body>
void draw_through_holder(const Frame& f, Body&& body) {
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    begin_strip_draw(f, holder, o);
    body(holder, o);
    f.set(context, GfxBuffer::cursor, f.rd<uint32_t>(holder));
}

// A part made for `parent` at its offset: a free instance number, the
// object, attached; its init run here and, when it succeeded, the part
// entered in the category lists. 0 when any of it failed; a part made
// before the failure stays attached, to go with the parent's tree.
template <auto Init>
uint32_t make_part(const Frame& f, uint32_t parent, uint16_t kind, float x, float y, float z) {
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
    if (instance == ObjId::kNoInstance) return 0;
    const uint32_t part =
        U32(f.call<object_create>(static_cast<uint32_t>(kind) << 16 | instance, bits(x), bits(y), bits(z)));
    if (part == 0) return 0;
    f.set(part, GameObject::id_low,
          static_cast<uint16_t>((f.get(part, GameObject::id_low) & ObjId::kClassMask) |
                                (instance & ObjId::kInstanceMask)));
    f.call<object_child_attach>(parent, part);
    if (f.call<Init>(part) == 0) return 0;
    f.call<object_category_lists_register>(part);
    return part;
}

}  // namespace

// Entry: the init of the part the kind code names; 0 for any other code.
GAME_FUNC(0x80680410, 0x90, spring_press_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind >= Data::kFirstBodyKind && kind <= Data::kLastBodyKind) return f.ret(address_of<spring_press_body_init>());
    if (kind == Data::kHeadKind) return f.ret(address_of<spring_press_head_init>());
    if (kind == Data::kColumnKind) return f.ret(address_of<spring_press_column_init>());
    if (kind == Data::kCapKind) return f.ret(address_of<spring_press_cap_init>());
    f.ret(0);
}

// The dust where the body comes home, through the effect service (skipped
// while no overlay offers it).
GAME_FUNC(0x806804A0, 0xA0, spring_press_body_dust) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
    const uint32_t request = locals.addr(0);
    f.set(request, EffectArgs::flags, 0u);
    f.set(request, EffectArgs::x, f.get(o, GameObject::local_pos[0]) + Data::kDustX);
    f.set(request, EffectArgs::y, local_y(f, o) + Data::kDustY);
    f.set(request, EffectArgs::z, f.get(o, GameObject::local_pos[2]) - overlay_f32(f, Data::kDustDepth));
    f.set(request, EffectArgs::scale_x, Data::kDustScaleX);
    f.set(request, EffectArgs::scale_y, Data::kDustScaleY);
    f.set(request, EffectArgs::vel_x, 0.0f);
    f.set(request, EffectArgs::vel_y, 0.0f);
    f.set(request, EffectArgs::param1, 0.0f);
    f.set(request, EffectArgs::param2, 0.0f);
    kinds::call_service(f, Data::kDustSlot, request);
}

// The spring: pulled toward home in proportion to the distance, the
// velocity held to the sub-state's limit on the limit's side.
GAME_FUNC(0x80680540, 0x7C, spring_press_body_spring) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float home = f.get(work_of(f, o), Work::home_y);
    float v = f.get(o, GameObject::velocity[1]) + (local_y(f, o) - home) * overlay_f32(f, Data::kSpring);
    const float limit = f.get(o, GameObject::target_velocity[1]);
    v = limit < 0.0f ? std::max(v, limit) : std::min(v, limit);
    f.set(o, GameObject::velocity[1], v);
}

// Waiting for the period (counted on the game's frame counter): then the drop.
GAME_FUNC(0x806805BC, 0x8C, spring_press_body_state_wait_period) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    carry_riders(f, o);
    const int32_t period = f.get(work_of(f, o), Work::period);
    if (period <= 0 || f.get(GameGlobals::kAddress, GameGlobals::frame_counter) % period != 0) return;
    f.set(o, GameObject::velocity[1], Data::kDropSpeed);
    enter_body(f, o, Data::kReturn);
}

// On the spring until home: there it stops, raises its dust and sounds.
GAME_FUNC(0x80680648, 0x90, spring_press_body_state_return) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    carry_riders(f, o);
    f.call<spring_press_body_spring>(o);
    const float home = f.get(work_of(f, o), Work::home_y);
    if (local_y(f, o) > home) return;
    f.set(o, GameObject::local_pos[1], home);
    f.call<spring_press_body_dust>(o);
    enter_body(f, o, Data::kWaitColumn);
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kLandSound, pan);
}

// Waiting for the column to settle: then the spring's stroke.
GAME_FUNC(0x806806D8, 0x60, spring_press_body_state_wait_column) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    carry_riders(f, o);
    const uint32_t column = f.get(work_of(f, o), Work::column);
    if (f.get(column, GameObject::sub_state) != Data::kFollow) return;
    f.set(o, GameObject::velocity[1], Data::kSpringSpeed);
    enter_body(f, o, Data::kSpringBack);
}

GAME_FUNC(0x80680738, 0x5C, spring_press_body_state_spring_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    carry_riders(f, o);
    f.call<spring_press_body_spring>(o);
    if (f.get(o, GameObject::velocity[1]) < overlay_f32(f, Data::kRiseEnd)) enter_body(f, o, Data::kWaitPeriod);
}

// (body, player, offset, half size): the sides push; from below, a player
// that stands on nothing and moves up fast enough is put back under it and
// slowed.
GAME_FUNC(0x80680794, 0x19C, spring_press_body_contact) {
    Frame f(rdram, ctx);
    const Contact c = contact_args(f);
    const uint32_t p = c.p;
    if (f.get(p, GameObject::kind_code) != ObjId::kPlayerKind) return;
    const auto side = U32(f.call<box_nearest_side>(c.offset, c.half));
    push_out_sides(f, c, side, Data::kBodyPushA, Data::kBodyPushB, true);
    if (side != 4 || standing_on_something(f, p)) return;
    const float vy = f.get(p, GameObject::velocity[1]);
    if (!(vy < overlay_f32(f, Data::kBodyBumpSpeed))) return;
    push_down(f, c);
    f.set(p, GameObject::velocity[1], vy * overlay_f32(f, Data::kBodyBumpFactor));
    mark_contact(f, p, ObjWork::kVerticalProbes);
}

// (body, descriptor n): descriptor n of the sub-state's list.
GAME_FUNC(0x80680930, 0x5C, spring_press_body_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, data(Data::kBodyMotions));
}

// The body's and the head's state entry.
GAME_FUNC(0x8068098C, 0x58, spring_press_body_start_entry) {
    Frame f(rdram, ctx);
    start_entry(f, data(Data::kBodyEntries));
}

// The body's motion: its vertical velocity alone.
GAME_FUNC(0x806809E4, 0x14, spring_press_body_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_pos[1], local_y(f, o) + f.get(o, GameObject::velocity[1]));
}

// (body): r2 = 1 when the head was made.
GAME_FUNC(0x806809F8, 0xB0, spring_press_make_head) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(make_part<spring_press_head_init>(f, o, Data::kHeadKind, Data::kHeadX, Data::kHeadY, Data::kHeadZ) != 0 ? 1
                                                                                                                  : 0);
}

// (body): r2 = 1 when the column was made; the body keeps it.
GAME_FUNC(0x80680AA8, 0xE8, spring_press_make_column) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float z =
        overlay_f32(f, Data::kColumnDepthA) - f.get(o, GameObject::world_pos[2]) + overlay_f32(f, Data::kColumnDepthB);
    const uint32_t column =
        make_part<spring_press_column_init>(f, o, Data::kColumnKind, Data::kColumnX, Data::kColumnY, z);
    if (column == 0) return f.ret(0);
    f.set(work_of(f, o), Work::column, column);
    f.ret(1);
}

// The body's work: the period of its kind, no column yet, home where it
// stands. r2 = 0 for a kind that is no body.
GAME_FUNC(0x80680B90, 0x58, spring_press_body_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!is_body(f, o)) return f.ret(0);
    f.set(w, Work::period, Data::kPeriods[f.get(o, GameObject::kind_code) - Data::kFirstBodyKind]);
    f.set(w, Work::column, 0u);
    f.set(w, Work::home_y, local_y(f, o));
    f.ret(1);
}

// r2 = 1 when the body has its work, set up.
GAME_FUNC(0x80680BE8, 0x44, spring_press_body_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (kinds::make_work<>(f, o, Work::kSize) == 0) return f.ret(0);
    f.ret(f.call<spring_press_body_work_init>(o));
}

GAME_FUNC(0x80680C2C, 0x18, spring_press_body_set_contact) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<spring_press_body_contact>());
}

// Body init: its work, its motion, waiting for the column, then its column
// and head. Without any of them it is destroyed, with what it had made.
GAME_FUNC(0x80680C44, 0xC0, spring_press_body_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<spring_press_body_make_work>(o) == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, address_of<spring_press_body_motion>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data::kBodyGfx));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    enter_body(f, o, Data::kWaitColumn);
    f.call<spring_press_body_start_entry>(o);
    f.call<spring_press_body_set_contact>(o);
    if (f.call<spring_press_make_column>(o) == 0 || f.call<spring_press_make_head>(o) == 0) f.call<object_destroy>(o);
}

// (body, mode, sub-state, descriptor n).
GAME_FUNC(0x80680D04, 0x58, spring_press_body_set_mode) {
    Frame f(rdram, ctx);
    kinds::set_mode_variant_and_motion<spring_press_body_set_motion>(f, data(Data::kBodyStates), 16);
}

// The column's matrix for its scale, built in the buffer not drawn, which
// becomes the drawn one.
GAME_FUNC(0x80680D5C, 0x64, spring_press_column_matrix) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t b = 1 - f.get(w, ColumnWork::selector);
    const uint32_t matrix = w + ColumnWork::kMatrices + ColumnWork::kMatrixSize * static_cast<uint32_t>(b);
    f.call<gMtxIdent>(matrix);
    f.call<mtx_scale_2d_pre>(matrix, bits(1.0f), bits(f.get(w, ColumnWork::scale)));
    f.set(w, ColumnWork::selector, b);
}

// The column as long as the body's drop leaves it.
GAME_FUNC(0x80680DC0, 0x48, spring_press_column_follow_body) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t body = f.get(o, GameObject::parent);
    const float drop = local_y(f, body) - f.get(work_of(f, body), Work::home_y);
    f.set(work_of(f, o), ColumnWork::scale, (Data::kColumnLength - drop) / Data::kColumnLength);
}

GAME_FUNC(0x80680E08, 0x60, spring_press_column_wobble_step) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float scale = f.get(w, ColumnWork::scale);
    const float v = f.get(w, ColumnWork::scale_velocity) + (scale - 1.0f) * overlay_f32(f, Data::kWobbleStiffness);
    f.set(w, ColumnWork::scale_velocity, v);
    f.set(w, ColumnWork::scale, scale + overlay_f32(f, Data::kWobbleStep) * v);
}

// Following the body; the body come home sets it wobbling.
GAME_FUNC(0x80680E68, 0x5C, spring_press_column_state_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<spring_press_column_follow_body>(o);
    f.call<spring_press_column_matrix>(o);
    if (f.get(f.get(o, GameObject::parent), GameObject::sub_state) != Data::kWaitColumn) return;
    f.set(work_of(f, o), ColumnWork::scale_velocity, overlay_f32(f, Data::kWobbleStart));
    enter_column(f, o, Data::kWobble);
}

// Wobbling until it swings out through its length again.
GAME_FUNC(0x80680EC4, 0x74, spring_press_column_state_wobble) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<spring_press_column_wobble_step>(o);
    f.call<spring_press_column_matrix>(o);
    if (f.get(w, ColumnWork::scale_velocity) > 0.0f && f.get(w, ColumnWork::scale) >= 1.0f)
        enter_column(f, o, Data::kFollow);
}

// (column, offset, half size): r2 = 1 when the toucher reaches into the
// column's height as it stands.
GAME_FUNC(0x80680F38, 0x58, spring_press_column_reaches) {
    Frame f(rdram, ctx);
    const float oy = f.rd<float>(f.arg_u32(1) + 4), hy = f.rd<float>(f.arg_u32(2) + 4);
    const float scale = column_scale(f, f.arg_u32(0));
    f.ret((oy - Data::kColumnHalf) + (scale * Data::kColumnLength + hy - Data::kColumnHalf) > 0.0f ? 1 : 0);
}

// (column, player, offset, half size): the sides push within its height.
GAME_FUNC(0x80680F90, 0x13C, spring_press_column_contact) {
    Frame f(rdram, ctx);
    const Contact c = contact_args(f);
    if (f.get(c.p, GameObject::kind_code) != ObjId::kPlayerKind) return;
    if (f.call<spring_press_column_reaches>(c.o, c.offset, c.half) == 0) return;
    const auto side = U32(f.call<box_nearest_side>(c.offset, c.half));
    push_out_sides(f, c, side, Data::kColumnPushA, Data::kColumnPushB, false);
}

// (column, list holder): its matrix pushed, then the strip.
GAME_FUNC(0x806810CC, 0x268, spring_press_column_strip) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), holder = f.arg_u32(1), w = work_of(f, o);
    const auto selector = static_cast<uint32_t>(f.get(w, ColumnWork::selector));
    gfx::append(f.rdram, holder,
                gbi::mtx(gbi::kMtxPush, w + ColumnWork::kMatrices + ColumnWork::kMatrixSize * selector));
    append_strip(f, o, holder);
}

// Draw routine (draw context, column).
GAME_FUNC(0x80681334, 0xF4, spring_press_column_draw) {
    Frame f(rdram, ctx);
    draw_through_holder(f, [&](uint32_t holder, uint32_t o) { f.call<spring_press_column_strip>(o, holder); });
}

GAME_FUNC(0x80681428, 0x58, spring_press_column_start_entry) {
    Frame f(rdram, ctx);
    start_entry(f, data(Data::kColumnEntries));
}

// Full length and at rest, both matrices the identity, the first drawn.
GAME_FUNC(0x80681480, 0x50, spring_press_column_work_init) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, ColumnWork::scale, 1.0f);
    f.set(w, ColumnWork::scale_velocity, 0.0f);
    for (uint32_t b = 0; b < 2; b++) f.call<gMtxIdent>(w + ColumnWork::kMatrices + ColumnWork::kMatrixSize * b);
    f.set(w, ColumnWork::selector, 0);
    f.ret(1);
}

GAME_FUNC(0x806814D0, 0x44, spring_press_column_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (kinds::make_work<>(f, o, ColumnWork::kSize) == 0) return f.ret(0);
    f.ret(f.call<spring_press_column_work_init>(o));
}

GAME_FUNC(0x80681514, 0x18, spring_press_column_set_contact) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<spring_press_column_contact>());
}

// Column init: r2 = 0 without its work (its maker gives up).
GAME_FUNC(0x8068152C, 0x8C, spring_press_column_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<spring_press_column_make_work>(o) == 0) return f.ret(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::draw_b, address_of<spring_press_column_draw>());
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(gfx, ObjGfx::frame_flags, data(Data::kColumnGfx));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    enter_column(f, o, Data::kFollow);
    f.call<spring_press_column_start_entry>(o);
    f.call<spring_press_column_set_contact>(o);
    f.ret(1);
}

// (column, mode, sub-state).
GAME_FUNC(0x806815B8, 0x3C, spring_press_column_set_mode) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(Data::kColumnStates), 8);
}

// The head's and the cap's state: nothing a frame.
GAME_FUNC(0x806815F4, 0x8, spring_press_part_state_idle) {}

// (head, player, offset, half size): the sides push as the body's. From
// below, a player standing on the body right under it is squashed, with a
// rumble; any other is put back under it and sent down.
GAME_FUNC(0x806815FC, 0x248, spring_press_head_contact) {
    Frame f(rdram, ctx);
    const Contact c = contact_args(f);
    const uint32_t o = c.o, p = c.p;
    if (f.get(p, GameObject::kind_code) != ObjId::kPlayerKind) return;
    const auto side = U32(f.call<box_nearest_side>(c.offset, c.half));
    push_out_sides(f, c, side, Data::kHeadPushA, Data::kHeadPushB, true);
    if (side != 4) return;
    const uint32_t carrier = f.get(p, GameObject::parent);
    if (standing_on_something(f, p) && carrier != 0 && is_body(f, carrier) &&
        std::fabs(f.get(o, GameObject::world_pos[0]) - f.get(p, GameObject::world_pos[0])) <= Data::kSquashReach) {
        f.call<shared_state_request_squash>(p);
        f.set(Rumble::strength[0], Data::kSquashRumble);
        f.set(Rumble::hold[0], Data::kSquashHold);
        f.set(Rumble::decay[0], Data::kSquashDecay);
        return;
    }
    if (f.get(p, GameObject::velocity[1]) < overlay_f32(f, Data::kHeadBumpSpeed)) push_down(f, c);
    f.set(p, GameObject::velocity[1],
          std::min(f.get(p, GameObject::velocity[1]) + overlay_f32(f, Data::kHeadBumpAdd), Data::kHeadBumpLimit));
    mark_contact(f, p, ObjWork::kVerticalProbes);
}

// The head's motion: twice the body's drop (and this frame's step) above its
// rest on the body, never sunk below that rest.
GAME_FUNC(0x80681844, 0x50, spring_press_head_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t body = f.get(o, GameObject::parent);
    const float home = f.get(work_of(f, body), Work::home_y);
    const float y = 2.0f * (home - local_y(f, body) - f.get(body, GameObject::velocity[1])) + Data::kHeadRest;
    f.set(o, GameObject::local_pos[1], std::min(y, Data::kHeadRest));
}

// (head): r2 = 1 when the cap was made.
GAME_FUNC(0x80681894, 0xB0, spring_press_make_cap) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(make_part<spring_press_cap_init>(f, o, Data::kCapKind, Data::kCapX, Data::kCapY, Data::kCapZ) != 0 ? 1 : 0);
}

GAME_FUNC(0x80681944, 0x18, spring_press_head_set_contact) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<spring_press_head_contact>());
}

// Head init, then its cap: r2 = 1 when the cap was made.
GAME_FUNC(0x8068195C, 0x80, spring_press_head_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, address_of<spring_press_head_motion>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(Data::kHeadGfx));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<spring_press_head_set_mode>(o, uint32_t{Data::kMode}, 0u);
    f.call<spring_press_body_start_entry>(o);
    f.call<spring_press_head_set_contact>(o);
    f.ret(f.call<spring_press_make_cap>(o));
}

// (head, mode, sub-state).
GAME_FUNC(0x806819DC, 0x3C, spring_press_head_set_mode) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, data(Data::kHeadStates));
}

GAME_FUNC_SAME(0x80681A18, 0x8, spring_press_cap_state_idle, spring_press_part_state_idle);

// (cap, offset, half size): r2 = 1 when the toucher reaches into the height
// of the column of the cap's body as it stands.
GAME_FUNC(0x80681A20, 0x60, spring_press_cap_reaches) {
    Frame f(rdram, ctx);
    const uint32_t body = f.get(f.get(f.arg_u32(0), GameObject::parent), GameObject::parent);
    const float oy = f.rd<float>(f.arg_u32(1) + 4), hy = f.rd<float>(f.arg_u32(2) + 4);
    const float scale = column_scale(f, f.get(work_of(f, body), Work::column));
    f.ret(oy + Data::kColumnHalf < hy - Data::kColumnHalf + Data::kColumnLength * scale ? 1 : 0);
}

// (cap, player, offset, half size): as the column's.
GAME_FUNC(0x80681A80, 0x13C, spring_press_cap_contact) {
    Frame f(rdram, ctx);
    const Contact c = contact_args(f);
    if (f.get(c.p, GameObject::kind_code) != ObjId::kPlayerKind) return;
    if (f.call<spring_press_cap_reaches>(c.o, c.offset, c.half) == 0) return;
    const auto side = U32(f.call<box_nearest_side>(c.offset, c.half));
    push_out_sides(f, c, side, Data::kCapPushA, Data::kCapPushB, false);
}

// (cap, list holder): the strip under the matrix its draw pushed.
GAME_FUNC(0x80681BBC, 0x278, spring_press_cap_strip) {
    Frame f(rdram, ctx);
    append_strip(f, f.arg_u32(0), f.arg_u32(1));
}

// Draw routine (draw context, cap): its matrix, the strip, and one more pop.
GAME_FUNC(0x80681E34, 0x134, spring_press_cap_draw) {
    Frame f(rdram, ctx);
    draw_through_holder(f, [&](uint32_t holder, uint32_t o) {
        gfx::append(f.rdram, holder, gbi::mtx(gbi::kMtxPush, work_of(f, o)));
        f.call<spring_press_cap_strip>(o, holder);
        gfx::append(f.rdram, holder, 0xBD000000u, 0u);
    });
}

GAME_FUNC(0x80681F68, 0x58, spring_press_cap_start_entry) {
    Frame f(rdram, ctx);
    start_entry(f, data(Data::kCapEntries));
}

// The cap's matrix: turned half round in the screen plane.
GAME_FUNC(0x80681FC0, 0x54, spring_press_cap_matrix) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.call<gMtxIdent>(w);
    f.call<mtx_rotate_x_pre>(w, bits(0.0f));
    f.call<mtx_rotate_y_pre>(w, bits(0.0f));
    f.call<mtx_rotate_z_pre>(w, bits(std::numbers::pi_v<float>));
}

GAME_FUNC(0x80682014, 0x44, spring_press_cap_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (kinds::make_work<spring_press_cap_matrix>(f, o, SpringPressCapWork::kSize) == 0) return f.ret(0);
    f.ret(1);
}

GAME_FUNC(0x80682058, 0x18, spring_press_cap_set_contact) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<spring_press_cap_contact>());
}

// Cap init: r2 = 0 without its work (its maker gives up).
GAME_FUNC(0x80682070, 0x8C, spring_press_cap_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<spring_press_cap_make_work>(o) == 0) return f.ret(0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::draw_b, address_of<spring_press_cap_draw>());
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(gfx, ObjGfx::frame_flags, data(Data::kCapGfx));
    f.call<spring_press_cap_set_mode>(o, uint32_t{Data::kMode}, 0u);
    f.call<spring_press_cap_start_entry>(o);
    f.call<spring_press_cap_set_contact>(o);
    f.ret(1);
}

// (cap, mode, sub-state).
GAME_FUNC(0x806820FC, 0x44, spring_press_cap_set_mode) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, data(Data::kCapStates));
}
