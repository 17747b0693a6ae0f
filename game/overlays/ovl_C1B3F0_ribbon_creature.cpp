// The ribbon creature: an anchor holding one or three ribbons, each a bent,
// textured strip of 21 points with a tip at its end. The anchor sways its
// ribbons through slot records, lets one attack now and then (a bulge runs
// up, the tip fires a projectile at the player), lets the player ride a tip
// and flings it off, and loses a ribbon on its second hurt.
#define GAME_SECTION_ROM 0xC1B3F0u
#define GAME_SECTION_RAM 0x804BB930u
#include <cmath>
#include <initializer_list>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/ribbon_creature.h"
#include "game/records/rumble.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using game::AnchorWork;
using game::GameObject;
using game::ObjGfx;
using game::ProbeHeader;
using game::RibbonMotion;
using game::RibbonSlot;
using game::RibbonWork;
using Data = game::RibbonCreatureOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kModeCaught = game::GameObject::kModeLayered;  // thrown things the creature reacts to
constexpr uint32_t kCatchSlot = 6, kEffectSlot = 1, kProjectileSlot = 0;
constexpr uint32_t kCatchEffectKind = 0x400E;
// Sound 81 is not tied to catching alone: ribbon_creature_hurt plays it with each puff of a
// shrinking ribbon, and the dying three-ribbon anchor plays it with each of its effects. Changing
// the number changes those too.
constexpr uint32_t kRibbonCatchSound = 81, kTipCatchSound = 509, kRideSound = 524, kAttackSound = 526;
constexpr uint32_t kShotSound = 32, kHurtSound = 627, kGoneSound = 35, kBurstSound = 593;
// Edge length of the control polygon. A ribbon length of 60 makes it straight, and smaller lengths
// fold it sideways; see ribbon_creature_control_points.
constexpr float kSegment = 60.0f;
// Distance from the centre line to either edge at the base, so the strip starts 56 units wide
// before the object's scale.
constexpr float kBaseWidth = 28.0f;
// Texture coordinates: S runs from 0 on one edge to kRightS on the other, and T grows by kStepT
// per point. Point 20 gets 20 * 1024 = 20480, which still fits the signed 16 bits of a vertex; a
// strip reaching point 32 would overflow them.
constexpr int16_t kRightS = 1984, kStepT = 1024;
// write_pair puts this in the third of the four bytes that start at kVertexColour and writes 0 to
// the other three.
constexpr uint8_t kVertexAlpha = 120;

float rotation(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::local_rot[2]); }
void set_rotation(const game::Frame& f, uint32_t o, float v) { f.set(o, GameObject::local_rot[2], v); }
float scale(const game::Frame& f, uint32_t o, uint32_t i) { return GameObject::local_scale.get(f.rdram, o, i); }
uint32_t draw_random(const game::Frame& f) { return U32(f.call<random_next>()); }
uint32_t tip_of(const game::Frame& f, uint32_t ribbon) { return f.get(work_of(f, ribbon), RibbonWork::tip); }
// Follows slot, ribbon, work record, tip. The slot must hold a ribbon: the anchors' updates skip
// slots whose ribbon is 0, and a slot routine must not call this once ribbon_creature_hurt has
// cleared the field.
uint32_t slot_tip(const game::Frame& f, uint32_t slot) { return tip_of(f, f.get(slot, RibbonSlot::ribbon)); }
void show_tip_frame(const game::Frame& f, uint32_t slot, uint16_t frame) {
    f.set(slot_tip(f, slot), GameObject::frame_id, frame);
}
// The tables hold 16-bit frame numbers and `table` is an offset from the overlay's base, so index
// 2 reads the halfword at table + 4. The index is not checked here; the step limits of the callers
// keep it inside the table.
uint16_t frame_at(const game::Frame& f, uint32_t table, int32_t i) {
    return f.rd<uint16_t>(overlay_base() + table + 2u * static_cast<uint32_t>(i));
}
// Truncates toward zero, which matters for negative values: -0.5 and 0.5 both become 0. A bump
// position that rises by 0.5 therefore stays on index 0 for three updates (-0.5, 0.0, 0.5) and on
// the indices after it for two.
int32_t to_int(float v) { return static_cast<int32_t>(v); }

// A sound panned at the object's place on the screen.
void sound_at(const game::Frame& f, uint32_t sound, uint32_t o) {
    f.call<sound_request_effect>(
        sound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// Timers have run out once they lie inside their pair of limits.
bool ran_out(const game::Frame& f, float timer, uint32_t low, uint32_t high) {
    // Both ends count as inside. The limits are overlay constants addressed by offset, and each
    // user passes its own pair.
    return overlay_f32(f, low) <= timer && timer <= overlay_f32(f, high);
}
// Timer A is shared by the tip behaviours, the attack phases, the closing of the tip and the hurt.
// A routine that hands over to another must leave in it the delay the next one expects.
bool timer_a_out(const game::Frame& f, uint32_t slot, uint32_t low, uint32_t high) {
    return ran_out(f, f.get(slot, RibbonSlot::timer_a), low, high);
}

// The anchor updates call the main routine once per frame, after update_slot. A change made by
// update_slot or start_attack therefore takes effect in the same frame, while a routine that
// replaces itself hands over from the next frame on.
void set_main(const game::Frame& f, uint32_t slot, uint32_t routine) { f.set(slot, RibbonSlot::main_routine, routine); }
// The second routine runs only through ribbon_creature_hold, so setting it has no effect while the
// main routine is a sway or attack step. Hold calls it last, which makes a choice made inside hold
// count at once.
void set_second(const game::Frame& f, uint32_t slot, uint32_t routine) {
    f.set(slot, RibbonSlot::second_routine, routine);
}

// The ribbon stops swaying: its targets become where it is.
void freeze_targets(const game::Frame& f, uint32_t ribbon) {
    // ribbon_creature_ease_shape moves by a share of the difference between target and value, so
    // equal values give a step of 0 and the strip keeps its present bend. sway later goes on from
    // these frozen targets, which avoids a jump.
    const uint32_t w = work_of(f, ribbon);
    f.set(w, RibbonWork::target_length, f.get(w, RibbonWork::length));
    f.set(w, RibbonWork::target_angle, f.get(w, RibbonWork::angle));
}

// attack_running is the anchor's lock: no ribbon may start an attack while it is 1. Whatever cuts
// an attack short, such as a hurt, a rider or the loss of the ribbon, has to come through here, or
// the anchor would never attack again.
void end_anchor_attack(const game::Frame& f, uint32_t anchor) {
    f.set(work_of(f, anchor), AnchorWork::attack_running, 0);
}

// Back to swaying and waiting.
void resume_swaying(const game::Frame& f, uint32_t slot) {
    // The wait behaviour gets its full 120 frames again. If the slot is still ridden or its caught
    // field is not 0, the next update_slot switches it straight back to hold, so callers clear
    // caught first.
    set_main(f, slot, game::address_of<ribbon_creature_sway_step>());
    f.call<ribbon_creature_set_wait>(slot);
}

// Effect routine 1 of the service slots at (x, y, z) with the record.
void effect_at(const game::Frame& f, float x, float y, float z, uint32_t record) {
    // The service takes the address of the position, so the three floats are laid out in game
    // stack memory that lives until the end of this function.
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, x);
    f.wr<float>(at + 4, y);
    f.wr<float>(at + 8, z);
    game::kinds::call_service(f, kEffectSlot, at, record);
}

// The catch of a thrown object: the effect where it was, it goes, a sound
// and the rumble.
void catch_object(const game::Frame& f, uint32_t other, uint32_t sound, float z) {
    {
        // The position is copied out and handed to the service before the object is released
        // below. The depth comes from the caller instead of the object, so the effect appears at
        // the layer chosen for a strip or for a tip.
        ZadoveStackFrame locals(f.ctx, 16);
        const uint32_t at = locals.addr(0);
        f.wr<float>(at, f.get(other, GameObject::local_pos[0]));
        f.wr<float>(at + 4, f.get(other, GameObject::local_pos[1]));
        f.wr<float>(at + 8, z);
        game::kinds::call_service(f, kCatchSlot, at, 0u, kCatchEffectKind);
    }
    f.call<object_tree_release>(other);
    sound_at(f, sound, other);
    f.set(game::Rumble::strength[0], 80);
    f.set(game::Rumble::hold[0], 30);
    f.set(game::Rumble::decay[0], 9);
}

// The other object's box: half sizes and centre, scaled, mirrored in x.
struct Box {
    float hw, hh, cx, cy;
};
// The header stores sizes in unscaled units and points to the scales to apply. A stored half width
// of 10 with an x scale of 1.5 gives hw = 15. The object must have a probe set, since the pointers
// are followed without a test.
Box box_of(const game::Frame& f, uint32_t x) {
    const uint32_t header = f.get(f.get(x, GameObject::probe_set), game::ObjProbeSet::header);
    const uint32_t scales = f.get(header, ProbeHeader::scale);
    const float sx = f.rd<float>(scales), sy = f.rd<float>(scales + 4);
    Box b{};
    b.hw = static_cast<float>(f.get(header, ProbeHeader::box_half[0])) * sx;
    b.hh = static_cast<float>(f.get(header, ProbeHeader::box_half[1])) * sy;
    const float ox = static_cast<float>(f.get(header, ProbeHeader::box_centre[0])) * sx;
    // A mirrored object needs only the sign of its centre offset changed, because the half width
    // is the same on both sides. An offset of 4 at scale 1.5 puts the centre 6 to the right of the
    // position, or 6 to the left when mirrored.
    b.cx = f.get(x, GameObject::world_pos[0]) + (f.call<object_mirror_flag>(x) != 0 ? -ox : ox);
    b.cy = f.get(x, GameObject::world_pos[1]) + static_cast<float>(f.get(header, ProbeHeader::box_centre[1])) * sy;
    return b;
}

bool is_player(const game::Frame& f, uint32_t o) { return f.get(o, GameObject::kind_code) == game::ObjId::kPlayerKind; }

// Point k of the ribbon's strip.
int16_t point(const game::Frame& f, uint32_t w, uint32_t k, uint32_t c) {
    // Points are flat triples of signed 16-bit numbers: k runs from 0 at the base to 20 at the
    // tip, and c is 0, 1 or 2 for x, y and z. The strip's y runs opposite to the y of object
    // positions, which is why contact and tip placement subtract it.
    return RibbonWork::points.get(f.rdram, w, 3 * k + c);
}
// The value is cut to 16 bits, so a coordinate outside -32768 to 32767 would wrap to the other
// side.
void set_point(const game::Frame& f, uint32_t w, uint32_t k, uint32_t c, int32_t v) {
    RibbonWork::points.set(f.rdram, w, 3 * k + c, static_cast<int16_t>(v));
}
// Same layout as the points but in floats. Index 0 is the first corner after the base, which
// itself lies at the origin and is not stored.
float control(const game::Frame& f, uint32_t w, uint32_t i, uint32_t c) {
    return RibbonWork::control.get(f.rdram, w, 3 * i + c);
}

// Angles of the strip in whole degrees, wrapped once into -180..180.
int16_t wrap_degrees(int32_t a) {
    // One correction is enough for inputs from -540 to 540. For example 270 becomes -90 and -181
    // becomes 179, while 180 and -180 stay as they are.
    if (a > 180)
        a -= 360;
    else if (a < -180)
        a += 360;
    return static_cast<int16_t>(a);
}
// Direction across the segment from point k to k + 1, in whole degrees. A segment along +y has
// angle 90 and gives 0, so its width is laid out along x. It reads point k + 1, so k may be at
// most 19.
int16_t perpendicular(const game::Frame& f, uint32_t w, uint32_t k) {
    const float dx = static_cast<float>(point(f, w, k + 1, 0) - point(f, w, k, 0));
    const float dy = static_cast<float>(point(f, w, k + 1, 1) - point(f, w, k, 1));
    return wrap_degrees(static_cast<int16_t>(to_int(f.call_f<vector_angle_degrees>(dx, dy) - 90.0f)));
}

// Writes vertices 2k and 2k + 1, one on each side of point k. The width is measured from the
// centre line: width 28 and direction 0 put the pair at x - 28 and x + 28. The offsets are
// truncated to whole units once, so both edges stay equally far from the point.
void write_pair(const game::Frame& f, uint32_t w, uint32_t k, float width, int16_t direction) {
    const float a = static_cast<float>(direction);
    const int32_t dx = to_int(width * f.call_f<angle_cosine>(a)), dy = to_int(width * f.call_f<angle_sine>(a));
    for (uint32_t side = 0; side < 2; side++) {
        const uint32_t v = w + RibbonWork::kVertices + RibbonWork::kVertexSize * (2 * k + side);
        const int32_t sign = side == 0 ? -1 : 1;
        f.wr<int16_t>(v + 0, static_cast<int16_t>(point(f, w, k, 0) + sign * dx));
        f.wr<int16_t>(v + 2, static_cast<int16_t>(point(f, w, k, 1) + sign * dy));
        f.wr<int16_t>(v + 4, point(f, w, k, 2));
        f.wr<uint16_t>(v + 6, 0);
        f.wr<int16_t>(v + RibbonWork::kVertexS, static_cast<int16_t>(side == 0 ? 0 : kRightS));
        f.wr<int16_t>(v + RibbonWork::kVertexT, static_cast<int16_t>(kStepT * static_cast<int32_t>(k)));
        for (uint32_t c = 0; c < 4; c++) f.wr<uint8_t>(v + RibbonWork::kVertexColour + c, c == 2 ? kVertexAlpha : 0);
    }
}

// The palette of an object's kind: entry `index` of its palettes.
void select_palette(const game::Frame& f, uint32_t o, int32_t index) {
    // The index counts 16-bit colours, not whole palettes: index 256 is 512 bytes into the data.
    // Ribbon and tip are given the same index but look it up in the data of their own kind.
    const uint32_t palettes = f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::image_data);
    f.call<object_palette_select>(o, palettes + 2u * static_cast<uint32_t>(index));
}

// The per-frame update of a slot that has a ribbon: blink, timers, the
// rider test and the switch to holding.
void update_slot(const game::Frame& f, uint32_t slot, uint32_t anchor) {
    // Must run once per frame for a slot with a ribbon, and before its main routine. It counts the
    // timers that routine tests, and it may replace the routine with hold for this same frame.
    const uint32_t ribbon = f.get(slot, RibbonSlot::ribbon), tip = tip_of(f, ribbon);
    int32_t flash = 0;
    const int32_t blink = f.get(slot, RibbonSlot::blink);
    if (blink != 0) {
        f.set(slot, RibbonSlot::blink, blink - 1);
        // The flash bit flips every four frames. A blink of 50 is stored as 49 and gives (49 >> 2)
        // & 1 = 0, counts 47 to 44 give 1, and so on; counts 3 to 0 give 0, so the blink ends on
        // the normal palette.
        flash = ((blink - 1) >> 2) & 1;
    }
    const int32_t palette = f.rd<int32_t>(overlay_base() + Data::kPalettes + 4u * static_cast<uint32_t>(flash));
    select_palette(f, ribbon, palette);
    select_palette(f, tip, palette);
    // Because the countdown comes before the routine, a timer set to 4.0 by a routine reads 0.0 on
    // its fourth call after that. It stops at exactly 0.0, so timers must be given whole,
    // non-negative numbers: 0.5 would step to -0.5 and go on falling.
    for (const auto timer : {RibbonSlot::timer_a, RibbonSlot::timer_b}) {
        const float t = f.get(slot, timer);
        if (t != 0.0f) f.set(slot, timer, t - 1.0f);
    }
    // Called first and on its own because it also moves the rider flag into was_attached. Behind
    // the || it could be skipped, and the first frame of a ride would be lost.
    const bool attached = f.call<ribbon_creature_slot_ridden>(slot, anchor) != 0;
    // Caught stays non-zero until the hurt has run its 40 frames, so this sets hold again on each
    // of those frames. The reverse is not done here: once the rider has left, hold goes on until
    // its second routine calls resume_swaying.
    if (attached || f.get(slot, RibbonSlot::caught) != 0) {
        set_main(f, slot, game::address_of<ribbon_creature_hold>());
        freeze_targets(f, ribbon);
    }
}

// A slot may start its attack: a ribbon at rest, no rider, nothing caught,
// not holding.
bool may_attack(const game::Frame& f, uint32_t slot) {
    // The rotation is compared with exactly 0.0, which settle delivers after a recoil. Until the
    // ribbon has swung all the way back it cannot attack. The callers test separately that no
    // other ribbon of the anchor is attacking.
    const uint32_t ribbon = f.get(slot, RibbonSlot::ribbon);
    if (ribbon == 0 || rotation(f, ribbon) != 0.0f) return false;
    if (f.get(slot, RibbonSlot::attached) != 0 || f.get(slot, RibbonSlot::caught) != 0) return false;
    const uint32_t main = f.get(slot, RibbonSlot::main_routine);
    return main != game::address_of<ribbon_creature_hold>() && main != game::address_of<ribbon_creature_hurt>();
}

// Two flags are raised: attack_running keeps the anchor's other ribbons from attacking, and the
// slot's attacking flag tells hold, riding and hurt that there is an attack to call off. The
// targets are frozen because the sway step does not run during the phases.
void start_attack(const game::Frame& f, uint32_t slot, uint32_t anchor) {
    set_main(f, slot, game::address_of<ribbon_creature_attack_phase_1>());
    freeze_targets(f, f.get(slot, RibbonSlot::ribbon));
    f.set(work_of(f, anchor), AnchorWork::attack_running, 1);
    f.set(slot, RibbonSlot::attacking, 1);
}

// Meant for whole numbers, which reach exactly 0.0 and stay there.
void decrease_timer(const game::Frame& f, uint32_t w, game::Field<float> timer) {
    const float t = f.get(w, timer);
    if (t != 0.0f) f.set(w, timer, t - 1.0f);
}

// Ribbon and tip are spawned with the id's instance number put in bits 0-9.
void put_instance(const game::Frame& f, uint32_t o, uint32_t n) {
    f.set(o, GameObject::id_low,
          static_cast<uint16_t>((n & game::ObjId::kInstanceMask) |
                                (f.get(o, GameObject::id_low) & game::ObjId::kClassMask)));
}

// A ribbon of the anchor into `slot` at (x, y, z bits) with the motion
// record; 0 when it could not be made and set up.
uint32_t spawn_ribbon(const game::Frame& f, uint32_t anchor, uint32_t slot, float x, float y, uint32_t z_bits, float sx,
                      float sy, uint32_t motion) {
    const auto n = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{Data::kRibbonKind}) & 0xFFFF);
    if (n == game::ObjId::kNoInstance) return 0;
    const uint32_t id = uint32_t{Data::kRibbonKind} << 16 | Data::kRibbonClass | n;
    // Coordinates travel as the bit patterns of floats in integer arguments. z arrives as bits
    // already, so the three-ribbon anchor can pass the word from its table unchanged.
    const uint32_t ribbon = U32(f.call<object_create>(id, zadove_float_to_bits(x), zadove_float_to_bits(y), z_bits));
    if (ribbon == 0) return 0;
    put_instance(f, ribbon, n);
    f.set(ribbon, GameObject::pose, f.get(anchor, GameObject::pose));
    f.call<object_child_attach>(anchor, ribbon);
    if (f.call<ribbon_creature_ribbon_init>(ribbon) == 0) return 0;
    f.call<object_category_lists_register>(ribbon);
    // The tip was made inside the init above and took its size from the ribbon's earlier scales.
    // ribbon_creature_tip_scale brings it in line at the next ribbon update. The anchor's own
    // update also recomputes these x and y scales each frame.
    GameObject::local_scale.set(f.rdram, ribbon, 0, sx);
    GameObject::local_scale.set(f.rdram, ribbon, 1, sy);
    GameObject::local_scale.set(f.rdram, ribbon, 2, scale(f, anchor, 2));
    f.call<ribbon_creature_slot_init>(slot, ribbon, overlay_base() + Data::kMotions + RibbonMotion::kSize * motion);
    return ribbon;
}

// One step of a tip animation of `frames` frames from `table`.
void tip_animation(const game::Frame& f, int16_t frames, uint32_t table, uint32_t low, uint32_t high) {
    // A round of four shows entries 1, 2, 3 and then 0, each for 8 frames. `repeats` counts extra
    // rounds: with 1, the first end of a round lowers it to 0 and starts over, and the second
    // picks a new behaviour.
    const uint32_t slot = f.arg_u32(0);
    if (!timer_a_out(f, slot, low, high)) return;
    auto step = static_cast<int16_t>(f.get(slot, RibbonSlot::step) + 1);
    // Set before a behaviour may be picked further down. ribbon_creature_set_wait puts 120 in the
    // same timer, and writing 8 after it would cut the wait short.
    f.set(slot, RibbonSlot::timer_a, 8.0f);
    int16_t index = step;
    // Not only the last step ends a round. Attack phase 6 leaves step at 8, for instance, so the
    // first tip animation after an attack finds 9, counts that as a finished round and begins
    // again from 0.
    if (step >= frames) {
        step = 0;
        f.set(slot, RibbonSlot::step, step);
        const int16_t repeats = f.get(slot, RibbonSlot::repeats);
        if (repeats != 0)
            f.set(slot, RibbonSlot::repeats, static_cast<int16_t>(repeats - 1));
        else
            f.call<ribbon_creature_pick_behaviour>(slot);
        index = 0;
    } else {
        f.set(slot, RibbonSlot::step, step);
    }
    show_tip_frame(f, slot, frame_at(f, table, index));
}

// A rotation one step toward 0.0, not past it.
float settle(float r, float by) {
    // The sign test stops the value from crossing zero. With a step of 1, 0.5 would become -0.5
    // and is made 0.0 instead; a rotation already at 0.0 would become -1.0 and is also returned as
    // 0.0, so a resting part stays at rest.
    const float v = r < 0.0f ? r + by : r - by;
    return (r < 0.0f) != (v < 0.0f) && v != 0.0f ? 0.0f : v;
}

// A target that bounces between its limits: the speed turns once past one.
void sway(const game::Frame& f, uint32_t slot, uint32_t w, game::Field<float> target, game::Field<float> speed,
          game::Field<float> low, game::Field<float> high) {
    // Only the limit ahead in the direction of travel is tested. With a high limit of 50 and a
    // speed of 2, 49 goes to 51, the speed becomes -2 and the next target is 49. A target that
    // starts outside the limits walks back in without the speed flipping on each frame.
    const float v = f.get(w, target) + f.get(slot, speed);
    f.set(w, target, v);
    const float s = f.get(slot, speed);
    if (s < 0.0f ? v < f.get(slot, low) : f.get(slot, high) < v) f.set(slot, speed, -s);
}

}  // namespace

// ribbon_creature_entry: entry (offset 0): the dispatcher serves every kind of the overlay.
GAME_FUNC(0x804BB930, 0x10, ribbon_creature_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<ribbon_creature_init>());
}

// ribbon_creature_init: init dispatcher by the object's kind code.
GAME_FUNC(0x804BB940, 0x98, ribbon_creature_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    // Kinds outside the overlay's range are left untouched. Inside it, the three one-ribbon kinds
    // are consecutive, and their distance from the first becomes the variant 0 to 2 that selects
    // position and motion.
    if (kind < Data::kFirstKind || kind > Data::kLastKind) return;
    switch (kind) {
        case Data::kAnchorKind:
            f.ret(U32(f.call<ribbon_creature_triple_anchor_init>(o)));
            break;
        case Data::kTipKind:
            f.ret(U32(f.call<ribbon_creature_tip_init>(o)));
            break;
        case Data::kRibbonKind:
            f.ret(U32(f.call<ribbon_creature_ribbon_init>(o)));
            break;
        case Data::kFirstSingleKind:
        case Data::kFirstSingleKind + 1:
        case Data::kFirstSingleKind + 2:
            f.ret(U32(f.call<ribbon_creature_single_anchor_init>(o, uint32_t{kind} - Data::kFirstSingleKind)));
            break;
        default:
            break;  // the two kinds with nothing to set up
    }
}

// Ribbon: its contact routine, and into its category lists.
GAME_FUNC(0x804BB9D8, 0x40, ribbon_creature_ribbon_join_lists) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t header = f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, game::address_of<ribbon_creature_ribbon_contact>());
    // ribbon_creature_hurt sets this back to 0 for the ribbon and its tip when the second hurt
    // begins.
    f.set(header, ProbeHeader::want_list1, 1);
    f.call<object_join_contact_lists>(o);
}

// Ribbon init: the weight table for the first live ribbon, the work record,
// mode 1, the draw and contact routines and the tip. r2 = 1 when all is made.
GAME_FUNC(0x804BBA18, 0xFC, ribbon_creature_ribbon_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_desc, U32(f.call<resource_set_kind_desc>(uint32_t{f.get(o, GameObject::kind_code)})));
    const uint32_t counter = overlay_base() + Data::kRibbonCount;
    // Rows for t = 0, 1/10, ... 9/10; the start and step words are passed
    // as well for the table builder that takes them.
    if (f.rd<uint32_t>(counter) == 0) {
        f.call<bezier_weights_table>(overlay_base() + Data::kWeights, Data::kWeightRows, 0.0f,
                                     1.0f / static_cast<float>(Data::kWeightRows));
    }
    // The count is raised only below this point, so a ribbon without a work record never enters it
    // and needs no counting out.
    if (f.call<ribbon_creature_ribbon_work_alloc>(o) == 0) return f.ret(0);
    f.call<ribbon_creature_ribbon_work_init>(o);
    // The work release finds the shared count through this field. A record in which it is still 0
    // is released without touching the count.
    f.set(work_of(f, o), RibbonWork::counter, counter);
    f.wr<uint32_t>(counter, f.rd<uint32_t>(counter) + 1);
    f.set(o, GameObject::motion_routine, 0);
    f.set(o, GameObject::hidden, 0);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, overlay_base() + Data::kRibbonDisplay);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<ribbon_creature_ribbon_set_state>(o, 1u, 1u, 0u);
    f.set(gfx, ObjGfx::draw_b, game::address_of<ribbon_creature_ribbon_draw>());
    f.call<ribbon_creature_ribbon_join_lists>(o);
    // On a 0 the ribbon exists but has no tip. Its work record then keeps tip at 0, which
    // place_tip and tip_scale test for.
    f.ret(f.call<ribbon_creature_make_tip>(o) != 0 ? 1 : 0);
}

// Ribbon work release: counts the ribbon out of the live ones.
GAME_FUNC(0x804BBB14, 0x24, ribbon_creature_ribbon_work_release) {
    Frame f(rdram, ctx);
    // The argument is the work record, not the object. The test for a count of 0 keeps it from
    // wrapping to a huge number, which would stop the next first ribbon from building the weight
    // table.
    const uint32_t counter = f.get(f.arg_u32(0), RibbonWork::counter);
    if (counter == 0 || f.rd<uint32_t>(counter) == 0) return f.ret(0);
    const uint32_t n = f.rd<uint32_t>(counter) - 1;
    f.wr<uint32_t>(counter, n);
    f.ret(n);
}

// ribbon_creature_ribbon_work_alloc: the ribbon's work record and its release; r2 = 1 when it was had.
GAME_FUNC(0x804BBB38, 0x48, ribbon_creature_ribbon_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, RibbonWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.set(o, GameObject::work_release, game::address_of<ribbon_creature_ribbon_work_release>());
    f.ret(1);
}

// ribbon_creature_ribbon_work_init: the ribbon's work record as it starts: template vertices, a short strip.
GAME_FUNC(0x804BBB80, 0xF0, ribbon_creature_ribbon_work_init) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t tmpl = overlay_base() + Data::kTemplateVertex;
    for (uint32_t v = 0; v < RibbonWork::kVertexCount; v++)
        for (uint32_t b = 0; b < RibbonWork::kVertexSize; b += 4)
            f.wr<uint32_t>(w + RibbonWork::kVertices + RibbonWork::kVertexSize * v + b, f.rd<uint32_t>(tmpl + b));
    // ribbon_creature_control_points later writes only x and y, so the z values cleared here stay
    // 0 for the life of the record and keep the curve in one plane.
    for (uint32_t i = 0; i < 3 * RibbonWork::kControlPoints; i++) RibbonWork::control.set(rdram, w, i, 0.0f);
    for (uint32_t i = 0; i < 3 * 4; i++) RibbonWork::points.set(rdram, w, i, int16_t{0});
    f.set(w, RibbonWork::bump_index, -5);
    f.set(w, RibbonWork::bump_position, -5.0f);
    f.set(w, RibbonWork::bump_running, 0);
    // Starting at half the edge length gives a well folded strip. ribbon_creature_slot_init
    // replaces both targets with those of the motion record, so the ribbon eases out of this shape
    // after it appears.
    f.set(w, RibbonWork::length, 30.0f);
    f.set(w, RibbonWork::angle, 0.0f);
    f.set(w, RibbonWork::target_length, 30.0f);
    f.set(w, RibbonWork::target_angle, 0.0f);
    f.set(w, RibbonWork::tip, 0u);
    f.set(w, RibbonWork::player_attached, 0);
}

// ribbon_creature_ribbon_set_motion: ribbon motion n of its sub-kind.
GAME_FUNC(0x804BBC70, 0x5C, ribbon_creature_ribbon_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kRibbonMotions);
}

// ribbon_creature_ribbon_start_entry: ribbon state entry and its pose.
GAME_FUNC(0x804BBCCC, 0x78, ribbon_creature_ribbon_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, overlay_base() + Data::kRibbonEntries);
}

// ribbon_creature_bulge_width: (work, pair k): f0 = the bulge's widening of pair k.
GAME_FUNC(0x804BBD44, 0x9C, ribbon_creature_bulge_width) {
    Frame f(rdram, ctx);
    // The bulge covers the pairs from bump_index upward, one table entry each. With bump_index 7,
    // pair 9 reads entry 2 and pair 6 gets nothing. As the index climbs from -5, the far end of
    // the table reaches the base first; once it is above 20 no pair is widened.
    const int32_t d = f.arg_s32(1) - f.get(f.arg_u32(0), RibbonWork::bump_index);
    if (d < 0 || d >= static_cast<int32_t>(Data::kBulgeCount)) return f.ret_f(0.0f);
    f.ret_f(overlay_f32(f, Data::kBulge + 4u * static_cast<uint32_t>(d)));
}

// The 42 vertices: a pair per point across the strip, tapering, widened by
// the bulge, each inner pair turned to the mean of its two segments.
GAME_FUNC(0x804BBDE0, 0x46C, ribbon_creature_build_vertices) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    // Reads the points as ribbon_creature_ribbon_update left them. The first and last pairs take
    // no bulge and the direction of their single neighbouring segment, since there is nothing to
    // average with.
    const float taper = overlay_f32(f, Data::kTaper);
    int16_t previous = perpendicular(f, w, 0);
    write_pair(f, w, 0, kBaseWidth, previous);
    float base = kBaseWidth;
    for (uint32_t k = 1; k < RibbonWork::kPoints - 1; k++) {
        base -= taper;
        const int16_t current = perpendicular(f, w, k);
        const float width = f.call_f<ribbon_creature_bulge_width>(w, k) + base;
        // The shift halves the difference: 90 and 80 give 90 - 5 = 85. An odd difference rounds
        // down, so 10 and 13 give 10 - (-2) = 12. This removes the kink that would show if a pair
        // followed just one of its two segments.
        const auto mean = static_cast<int16_t>(previous - ((previous - current) >> 1));
        write_pair(f, w, k, width, mean);
        previous = current;
    }
    // The loop has taken the taper off 19 times, and this makes it 20, one for each step from the
    // base. With the bulge left out, the end keeps a steady width where the tip covers it.
    write_pair(f, w, RibbonWork::kPoints - 1, base - taper, previous);
}

// Draw routine: the frame's 32x32 texture, then the strip in three batches
// of vertices, each batch repeating the last pair of the one before.
GAME_FUNC(0x804BC24C, 0x244, ribbon_creature_ribbon_draw) {
    Frame f(rdram, ctx);
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, o);
    const uint32_t tw = U32(f.call<object_kind_value>(o, 0u)) & 0xFF, th = U32(f.call<object_kind_value>(o, 1u)) & 0xFF;
    const uint32_t frame = f.get(o, GameObject::frame_id) & 0xFFu;
    // One byte per texel: a 32 by 32 frame takes 1024 bytes, so frame 2 starts at 2048. The offset
    // follows the size values of the kind, but the load and tile commands below hold fixed sizes,
    // so an image of another size would need new command words as well.
    const uint32_t image =
        f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::images) + frame * ((tw * th) & 0xFFFF);
    const uint32_t holder = game::GfxBuffer::cursor.at(context);
    f.call<render_state_entry_second_half>(holder, 0x8000u, 0u);
    f.call<palette_load_for_ci>(holder, 2u, 1u, f.get(f.get(o, GameObject::gfx), ObjGfx::palette));
    {
        game::gfx::DisplayList dl(rdram, holder);
        dl.put(0xFD500000u, image);
        dl.put(0xF5500000u, 0x07014050u);
        dl.load_sync();
        dl.put(0xF3000000u, 0x071FF200u);
        dl.pipe_sync();
        dl.put(0xF5480800u, 0x00014050u);
        dl.put(0xF2000000u, 0x0007C07Cu);
        dl.store();
    }
    // The vertices are rebuilt in the work record at each draw, and the commands below refer to
    // them there by address.
    f.call<ribbon_creature_build_vertices>(w);
    game::gfx::DisplayList dl(rdram, holder);
    // The batches take vertices 0 to 15, 14 to 29 and 28 to 41, that is pairs 0 to 7, 7 to 14 and
    // 14 to 20. Pairs 7 and 14 are loaded twice so that the segments on both sides of a batch
    // border join without a gap. A different point count needs new starts, sizes and strip lists.
    dl.put(0x040040FFu, w + RibbonWork::kVertices);
    dl.call(overlay_base() + Data::kStripList16);
    dl.put(0x040040FFu, w + RibbonWork::kVertices + 14 * RibbonWork::kVertexSize);
    dl.call(overlay_base() + Data::kStripList16);
    dl.put(0x040038DFu, w + RibbonWork::kVertices + 28 * RibbonWork::kVertexSize);
    dl.call(overlay_base() + Data::kStripList14);
    dl.store();
}

// ribbon_creature_control_points: control points from the length: the polygon of four 60-long edges folded
// with vertical spacing L.
GAME_FUNC(0x804BC490, 0x84, ribbon_creature_control_points) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float l = f.get(w, RibbonWork::length);
    // Each edge is 60 long and rises by L, so its sideways part is sqrt(3600 - L * L). L = 30
    // gives about 51.96 and the corners (-51.96, 30), (0, 60), (51.96, 90) and (0, 120). At L = 60
    // all x are 0 and the ribbon stands straight, 240 long; beyond that it only gets longer.
    const float d = kSegment * kSegment - l * l;
    // A fold limit below 0 lets a negative D through; there is no fold then.
    const float x0 = overlay_f32(f, Data::kFoldLimit) > d ? 0.0f : -std::sqrt(d < 0.0f ? 0.0f : d);
    const float cp[4][2] = {{x0, l}, {0.0f, 2.0f * l}, {-x0, 3.0f * l}, {0.0f, 4.0f * l}};
    for (uint32_t i = 0; i < 4; i++) {
        RibbonWork::control.set(rdram, w, 3 * i, cp[i][0]);
        RibbonWork::control.set(rdram, w, 3 * i + 1, cp[i][1]);
    }
}

// ribbon_creature_arc_points: points P0..P20 along the two arcs.
GAME_FUNC(0x804BC514, 0x358, ribbon_creature_arc_points) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    // The first corner's angle measures the fold: straight gives 90, a length of 30 gives 150. The
    // handles of both arcs lie h below and above their corner, so a stronger fold makes a rounder
    // bend. The absolute value keeps that order whatever the sign of the product.
    const float a = f.call_f<vector_angle_degrees>(control(f, w, 0, 0), control(f, w, 0, 1));
    const float h = f.call_f<float_absolute>((a - 80.0f) * overlay_f32(f, Data::kArcHeight) * control(f, w, 1, 1));
    ZadoveStackFrame locals(f.ctx, 32);
    const uint32_t q = locals.addr(0);  // four s16 triples
    // The weighted sum works on whole numbers, so the four curve points are truncated here, and
    // the handles too, after their scaling.
    auto put_q = [&](uint32_t i, float x, float y, float z) {
        f.wr<int16_t>(q + 6 * i, static_cast<int16_t>(to_int(x)));
        f.wr<int16_t>(q + 6 * i + 2, static_cast<int16_t>(to_int(y)));
        f.wr<int16_t>(q + 6 * i + 4, static_cast<int16_t>(to_int(z)));
    };
    auto put_cp = [&](uint32_t i, uint32_t c) {
        put_q(i, control(f, w, c, 0), control(f, w, c, 1), control(f, w, c, 2));
    };
    // Fills ten points from the four triples now in q, using one weight row each. The last row
    // stands for t = 0.9, so the arc's own end point is not written.
    auto arc = [&](uint32_t first) {
        for (uint32_t k = 0; k < Data::kWeightRows; k++) {
            f.call<weighted_sum_s16_triples>(overlay_base() + Data::kWeights + Data::kWeightRowSize * k, q, q + 6,
                                             q + 12, q + 18,
                                             RibbonWork::points.at(w) + RibbonWork::kPointSize * (first + k));
        }
    };
    const float c2 = overlay_f32(f, Data::kFirstArcX);
    put_q(0, 0.0f, 0.0f, 0.0f);
    put_q(1, control(f, w, 0, 0) * c2, control(f, w, 0, 1) - h, control(f, w, 0, 2));
    put_q(2, control(f, w, 0, 0) * c2, control(f, w, 0, 1) + h, control(f, w, 0, 2));
    put_cp(3, 1);
    arc(0);
    // The second arc starts where the first one ends. Its row for t = 0 writes point 10 at control
    // point 1, which closes the gap left by the first arc.
    put_cp(0, 1);
    put_q(1, control(f, w, 2, 0) * overlay_f32(f, Data::kSecondArcX1), control(f, w, 2, 1) - h, control(f, w, 2, 2));
    put_q(2, control(f, w, 2, 0) * overlay_f32(f, Data::kSecondArcX2), control(f, w, 2, 1) + h, control(f, w, 2, 2));
    put_cp(3, 3);
    arc(10);
    // Point 20 is the end of the second arc, which no weight row reaches, so it is copied from the
    // fourth triple still in q.
    for (uint32_t c = 0; c < 3; c++) set_point(f, w, 20, c, f.rd<int16_t>(q + 18 + 2 * c));
}

// ribbon_creature_turn_points: turns the points by the ribbon's angle.
GAME_FUNC(0x804BC86C, 0xDC, ribbon_creature_turn_points) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    // Turns the points in place about the base. It must run once after each rebuild by
    // ribbon_creature_arc_points: a second call would add the angle again, while rebuilding first
    // also keeps the truncation from adding up over frames. At angle 90 the point (0, 100) goes to
    // about (-100, 0).
    const float t = f.get(w, RibbonWork::angle);
    const float c = f.call_f<angle_cosine>(t), s = f.call_f<angle_sine>(t);
    for (uint32_t k = 0; k < RibbonWork::kPoints; k++) {
        const auto x = static_cast<float>(point(f, w, k, 0)), y = static_cast<float>(point(f, w, k, 1));
        set_point(f, w, k, 0, to_int(x * c - y * s));
        set_point(f, w, k, 1, to_int(x * s + y * c));
        set_point(f, w, k, 2, 0);
    }
}

// ribbon_creature_ease_shape: eases angle and length toward their targets; steps inside the dead band
// are dropped.
GAME_FUNC(0x804BC948, 0xD8, ribbon_creature_ease_shape) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    // The step is a fixed share of the remaining difference, so movement is quick at first and
    // slows near the target. Steps inside the dead band are left out, so the value stops a little
    // short and does not creep. Length also ignores a difference under 1.0, while angle has no
    // such test.
    const float k = overlay_f32(f, Data::kEaseRate), high = overlay_f32(f, Data::kEaseHigh);
    const float da = (f.get(w, RibbonWork::target_angle) - f.get(w, RibbonWork::angle)) * k;
    if (da > high || da < overlay_f32(f, Data::kEaseAngleLow))
        f.set(w, RibbonWork::angle, f.get(w, RibbonWork::angle) + da);
    const float d = f.get(w, RibbonWork::target_length) - f.get(w, RibbonWork::length);
    const float dl = d > -1.0f && d < 1.0f ? 0.0f : d * k;
    if (dl > high || dl < overlay_f32(f, Data::kEaseLengthLow))
        f.set(w, RibbonWork::length, f.get(w, RibbonWork::length) + dl);
}

// ribbon_creature_place_tip: the tip at the last point, set back along its own direction.
GAME_FUNC(0x804BCA20, 0x108, ribbon_creature_place_tip) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0), w = work_of(f, r), t = f.get(w, RibbonWork::tip);
    // A ribbon whose tip could not be made has none to place.
    if (t == 0) return;
    // The end point is scaled by the ribbon, its y turned over and the result rotated, then moved
    // back 16 tip units. For point 20 at (0, 120), ribbon scale 1, tip scale 1.5 and no rotation,
    // the tip goes to (-24, -120). The points must already be turned for this frame.
    const float phi = -rotation(f, r), psi = -rotation(f, t);
    const auto x = static_cast<float>(point(f, w, 20, 0)), y = static_cast<float>(point(f, w, 20, 1));
    const float cp = f.call_f<angle_cosine>(phi), sp = f.call_f<angle_sine>(phi);
    const float cs = f.call_f<angle_cosine>(psi), ss = f.call_f<angle_sine>(psi);
    const float rx = scale(f, r, 0), ry = scale(f, r, 1), tx = scale(f, t, 0);
    f.set(t, GameObject::local_pos[0], x * rx * cp + y * ry * sp - 16.0f * tx * cs);
    f.set(t, GameObject::local_pos[1], x * rx * sp - y * ry * cp - 16.0f * tx * ss);
    f.set(t, GameObject::local_pos[2], overlay_f32(f, Data::kTipZ));
}

// Ribbon contact: points 0-17 of the strip against the other's box. A
// thrown object is caught; the player is pushed from below or hit.
GAME_FUNC(0x804BCB28, 0x33C, ribbon_creature_ribbon_contact) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0), x = f.arg_u32(1), w = work_of(f, r);
    const Box b = box_of(f, x);
    // Every point counts as a small box of half size 8 before scaling. Adding its half size to the
    // other's lets the test compare centre distances only: a half width of 10 at ribbon scale 1
    // gives a reach of 18 in x.
    const float ax = 8.0f * scale(f, r, 0) + b.hw, ay = 8.0f * scale(f, r, 1) + b.hh;
    const bool thrown = f.get(x, GameObject::mode) == kModeCaught, player_touch = is_player(f, x);
    for (uint32_t k = 0; k < 18; k++) {
        const float px = static_cast<float>(point(f, w, k, 0)) * scale(f, r, 0) + f.get(r, GameObject::world_pos[0]);
        const float py = f.get(r, GameObject::world_pos[1]) - static_cast<float>(point(f, w, k, 1)) * scale(f, r, 1);
        const float dx = px - b.cx, dy = py - b.cy;
        if (!(std::fabs(dx) < ax && std::fabs(dy) < ay)) continue;
        // The first point inside the box decides, and the search ends with its response, so one
        // contact gives at most one catch or push. Nothing is marked in the slot here: a thrown
        // object that hits the strip is caught without hurting the ribbon, unlike one that hits
        // the tip.
        if (thrown && !player_touch) {
            catch_object(f, x, kRibbonCatchSound, overlay_f32(f, Data::kRibbonCatchZ));
            return;
        }
        // The player in the thrown mode matches neither case and passes through the strip.
        if (thrown || !player_touch) continue;
        if (dy > 0.0f) {
            // The push leads away from the touched point at a quarter of the distance: a point 8
            // to the right of the player's centre gives -2 in x.
            f.call<shared_state_request_knock_away>(x, -dx * 0.25f, -8.0f, 0u);
        } else {
            ZadoveStackFrame locals(f.ctx, 8);
            f.wr<float>(locals.addr(0), dx);
            f.call<shared_state_request_contact>(x, r, locals.addr(0), 0u);
        }
        return;
    }
}

// Ribbon per frame: eased length and angle, the points, the tip placed,
// the bump moved on, the tip's scales.
GAME_FUNC(0x804BCE64, 0x90, ribbon_creature_ribbon_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // The order matters, because each call reads what the one before it left in the work record:
    // length and angle, then corners, points, turned points and last the tip's position.
    f.call<ribbon_creature_ease_shape>(w);
    f.call<ribbon_creature_control_points>(w);
    f.call<ribbon_creature_arc_points>(w);
    f.call<ribbon_creature_turn_points>(w);
    f.call<ribbon_creature_place_tip>(o);
    if (f.get(w, RibbonWork::bump_running) != 0) {
        // Half a point per update. From -5 the index first reads 17 after 44 updates, which is
        // when attack phase 2 ends, and 22 after ten more, when phase 3 stops the bulge.
        const float p = f.get(w, RibbonWork::bump_position) + 0.5f;
        f.set(w, RibbonWork::bump_position, p);
        f.set(w, RibbonWork::bump_index, to_int(p));
    }
    // Comes after the tip was placed, so the position above used the tip's scale from before this
    // call.
    f.call<ribbon_creature_tip_scale>(o);
}

// ribbon_creature_ribbon_set_state: ribbon state (mode, sub-kind, motion).
GAME_FUNC(0x804BCEF4, 0x64, ribbon_creature_ribbon_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<ribbon_creature_ribbon_set_motion, ribbon_creature_ribbon_start_entry>(
        f, overlay_base() + Data::kRibbonStates, Data::kRibbonStateRow);
}

// The ribbon's tip: made, attached and set up; r2 = 1 when it exists.
GAME_FUNC(0x804BCF58, 0x10C, ribbon_creature_make_tip) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const float sx = scale(f, r, 0), sy = scale(f, r, 1), sz = scale(f, r, 2);
    // With no free instance number the ribbon is left without a tip and the caller is told so by
    // 0. The number goes into the id passed at creation.
    const auto n = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{Data::kTipKind}) & 0xFFFF);
    if (n == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = uint32_t{Data::kTipKind} << 16 | Data::kTipClass | n;
    // Only the depth is chosen here. x and y start at 0, and ribbon_creature_place_tip sets the
    // whole position at the first ribbon update.
    const uint32_t t =
        U32(f.call<object_create>(id, 0u, 0u, zadove_float_to_bits(overlay_f32(f, Data::kTipHeight) * sz)));
    if (t == 0) return f.ret(0);
    put_instance(f, t, n);
    f.set(t, GameObject::pose, f.get(r, GameObject::pose));
    f.call<object_child_attach>(r, t);
    f.call<ribbon_creature_tip_init>(t);
    f.set(work_of(f, r), RibbonWork::tip, t);
    // The same factor of 1.5 stands in ribbon_creature_tip_scale, which rewrites these scales on
    // each ribbon update. The two must be changed together.
    GameObject::local_scale.set(rdram, t, 0, 1.5f * sx);
    GameObject::local_scale.set(rdram, t, 1, 1.5f * sy);
    GameObject::local_scale.set(rdram, t, 2, sz);
    f.ret(1);
}

// ribbon_creature_tip_scale: the tip's scales from the ribbon's.
GAME_FUNC(0x804BD064, 0x34, ribbon_creature_tip_scale) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0), t = tip_of(f, r);
    if (t == 0) return;
    GameObject::local_scale.set(rdram, t, 0, 1.5f * scale(f, r, 0));
    GameObject::local_scale.set(rdram, t, 1, 1.5f * scale(f, r, 1));
    GameObject::local_scale.set(rdram, t, 2, scale(f, r, 2));
}

// Tip: its contact routine, and into all its category lists.
GAME_FUNC(0x804BD098, 0x30, ribbon_creature_tip_join_lists) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header), ProbeHeader::contact_routine,
          game::address_of<ribbon_creature_tip_contact>());
    f.call<object_category_lists_register>(o);
}

// Tip init: no motion, mode 1, its contact routine.
GAME_FUNC(0x804BD0C8, 0x54, ribbon_creature_tip_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kTipDisplay);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<ribbon_creature_tip_set_state>(o, 1u, 1u, 0u);
    f.call<ribbon_creature_tip_join_lists>(o);
}

// ribbon_creature_tip_set_motion: tip motion n of its sub-kind.
GAME_FUNC(0x804BD11C, 0x5C, ribbon_creature_tip_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kTipMotions);
}

// ribbon_creature_tip_start_entry: tip state entry and its pose.
GAME_FUNC(0x804BD178, 0x78, ribbon_creature_tip_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, overlay_base() + Data::kTipEntries);
}

// Tip contact: a thrown object is caught and marks the ribbon's slot; the
// player is hit when it touches low enough.
GAME_FUNC(0x804BD1F0, 0x174, ribbon_creature_tip_contact) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0), x = f.arg_u32(1), record = f.arg_u32(2);
    if (f.get(x, GameObject::mode) == kModeCaught) {
        if (is_player(f, x)) return;
        // The tip does not know its slot, so the way leads from tip to ribbon to anchor and then
        // to the slot that names this ribbon. With no ribbon or no anchor above it, the object is
        // still caught but nobody is hurt.
        const uint32_t r = f.get(t, GameObject::parent);
        const uint32_t a = r != 0 ? f.get(r, GameObject::parent) : 0;
        if (a != 0) {
            const uint32_t aw = work_of(f, a);
            for (uint32_t k = 0; k < AnchorWork::kSlots; k++) {
                const uint32_t slot = AnchorWork::slot(aw, k);
                if (f.get(slot, RibbonSlot::ribbon) != r) continue;
                // ribbon_creature_hold acts on this at the anchor's next update and changes it to
                // kReacting. A second object caught during the reaction sets kCaught again, which
                // starts the 40 frames anew.
                f.set(slot, RibbonSlot::caught, RibbonSlot::kCaught);
                break;
            }
        }
        catch_object(f, x, kTipCatchSound, overlay_f32(f, Data::kTipCatchZ));
        return;
    }
    if (!is_player(f, x)) return;
    const uint32_t header = f.get(f.get(x, GameObject::probe_set), game::ObjProbeSet::header);
    // The contact record's second float is compared with the player's scaled half height, and the
    // hit is requested only below it. With a half height of 20 and a scale of 1, a value of 25
    // leaves the player alone.
    const float sy = f.rd<float>(f.get(header, ProbeHeader::scale) + 4);
    if (f.rd<float>(record + 4) < static_cast<float>(f.get(header, ProbeHeader::box_half[1])) * sy)
        f.call<shared_state_request_contact>(x, t, record, 0u);
}

// ribbon_creature_tip_ridden: r2 = 1 when the player rides the tip.
GAME_FUNC(0x804BD364, 0x3C, ribbon_creature_tip_ridden) {
    Frame f(rdram, ctx);
    // Riding means that the player's parent is the tip. ribbon_creature_slot_ridden makes the same
    // test from the anchor's side.
    const uint32_t p = player(f);
    f.ret(p != 0 && f.get(p, GameObject::parent) == f.arg_u32(0) ? 1 : 0);
}

// Tip per frame: its riders carried, the ribbon told whether the player
// rides.
GAME_FUNC(0x804BD3A0, 0x48, ribbon_creature_tip_update) {
    Frame f(rdram, ctx);
    const uint32_t t = f.arg_u32(0);
    f.call<carrier_riders_place_note_angle>(t, 2.0f);
    const uint32_t r = f.get(t, GameObject::parent);
    if (r != 0)
        f.set(work_of(f, r), RibbonWork::player_attached, static_cast<int32_t>(f.call<ribbon_creature_tip_ridden>(t)));
}

// ribbon_creature_tip_set_state: tip state (mode, sub-kind, motion).
GAME_FUNC(0x804BD3E8, 0x64, ribbon_creature_tip_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<ribbon_creature_tip_set_motion, ribbon_creature_tip_start_entry>(
        f, overlay_base() + Data::kTipStates, Data::kTipStateRow);
}

// ribbon_creature_triple_anchor_init: init of the three-ribbon anchor; it goes without its work or a ribbon.
GAME_FUNC(0x804BD44C, 0x94, ribbon_creature_triple_anchor_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // The work record comes first because the ribbons are kept in its slots. From here on, each
    // failure ends in destroying the anchor, so no anchor stays behind with fewer ribbons than it
    // should have.
    if (f.call<ribbon_creature_anchor_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<ribbon_creature_anchor_work_init>(o);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kAnchorDisplay);
    f.set(o, GameObject::motion_routine, 0);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<ribbon_creature_triple_anchor_set_state>(o, 1u, 1u, U32(f.get(o, GameObject::pose)));
    if (f.call<ribbon_creature_make_three_ribbons>(o) == 0) f.call<object_destroy>(o);
}

// ribbon_creature_single_anchor_init: init of a one-ribbon anchor (a1 = variant 0-2).
GAME_FUNC(0x804BD4E0, 0x88, ribbon_creature_single_anchor_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), variant = f.arg_u32(1);
    if (f.call<ribbon_creature_anchor_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<ribbon_creature_anchor_work_init>(o);
    f.set(o, GameObject::motion_routine, 0);
    f.set(o, GameObject::hidden, 0);
    // In this anchor kind_word is the countdown to the next attack. With 0, the ribbon may attack
    // as soon as may_attack allows it, without a first pause.
    f.set(o, GameObject::kind_word, 0);
    f.call<ribbon_creature_single_anchor_set_state>(o, 1u, 1u, U32(f.get(o, GameObject::pose)));
    if (f.call<ribbon_creature_make_one_ribbon>(o, variant) == 0) f.call<object_destroy>(o);
}

// ribbon_creature_anchor_work_alloc: the anchor's work record; r2 = 1 when it was had.
GAME_FUNC(0x804BD568, 0x38, ribbon_creature_anchor_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, AnchorWork::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w != 0 ? 1 : 0);
}

// ribbon_creature_anchor_work_init: the anchor's work record cleared: full body, slots at full scale.
GAME_FUNC(0x804BD5A0, 0x60, ribbon_creature_anchor_work_init) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    // Clearing sets each slot's ribbon to 0, which the updates read as an empty slot. A one-ribbon
    // anchor fills only slot 0. Scales are factors, so they need 1.0 afterwards or the ribbons
    // would have no size.
    f.call<memory_fill_halves>(w, AnchorWork::kSize, 0u);
    f.set(w, AnchorWork::attack_running, 0);
    f.set(w, AnchorWork::body_scale, 1.0f);
    for (uint32_t k = 0; k < AnchorWork::kSlots; k++) f.set(AnchorWork::slot(w, k), RibbonSlot::scale, 1.0f);
}

// ribbon_creature_anchor_start_entry: anchor state entry and its pose.
GAME_FUNC(0x804BD600, 0x78, ribbon_creature_anchor_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, overlay_base() + Data::kAnchorEntries);
}

// Behaviour setters: waiting 120 frames, the four-frame animation once or
// twice, the six-frame one once.
GAME_FUNC(0x804BD678, 0x20, ribbon_creature_set_wait) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0);
    f.set(slot, RibbonSlot::repeats, 0);
    f.set(slot, RibbonSlot::behaviour, game::address_of<ribbon_creature_behaviour_wait>());
    f.set(slot, RibbonSlot::timer_a, 120.0f);
}

// None of the animation setters touches timer A. After a wait it has just run out, so the first
// frame change comes on the next call; after another animation the 8 frames set there still apply.
GAME_FUNC(0x804BD698, 0x14, ribbon_creature_set_four_once) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), RibbonSlot::repeats, 0);
    f.set(f.arg_u32(0), RibbonSlot::behaviour, game::address_of<ribbon_creature_behaviour_four_frames>());
}

GAME_FUNC(0x804BD6AC, 0x18, ribbon_creature_set_four_twice) {
    Frame f(rdram, ctx);
    // One extra round, which makes two in all.
    f.set(f.arg_u32(0), RibbonSlot::repeats, 1);
    f.set(f.arg_u32(0), RibbonSlot::behaviour, game::address_of<ribbon_creature_behaviour_four_frames>());
}

GAME_FUNC(0x804BD6C4, 0x14, ribbon_creature_set_six_once) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), RibbonSlot::repeats, 0);
    f.set(f.arg_u32(0), RibbonSlot::behaviour, game::address_of<ribbon_creature_behaviour_six_frames>());
}

// ribbon_creature_pick_behaviour: the next behaviour, one of the eight setters of the pick table.
GAME_FUNC(0x804BD6D8, 0x40, ribbon_creature_pick_behaviour) {
    Frame f(rdram, ctx);
    // The table holds addresses of setters, and a setter may stand in it more than once. Its eight
    // entries are drawn evenly, so the share of a behaviour is the number of entries that name it.
    const uint32_t r = draw_random(f) & 7;
    f.call_addr(f.rd<uint32_t>(overlay_base() + Data::kPicks + 4 * r), f.arg_u32(0));
}

// Waiting: a new behaviour once timer A ran out.
GAME_FUNC(0x804BD718, 0x54, ribbon_creature_behaviour_wait) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0);
    if (timer_a_out(f, slot, Data::kWaitLow, Data::kWaitHigh)) f.call<ribbon_creature_pick_behaviour>(slot);
}

// ribbon_creature_behaviour_four_frames: Four-frame tip animation.
GAME_FUNC(0x804BD76C, 0xC0, ribbon_creature_behaviour_four_frames) {
    Frame f(rdram, ctx);
    tip_animation(f, 4, Data::kFourFrames, Data::kFourLow, Data::kFourHigh);
}

// ribbon_creature_behaviour_six_frames: Six-frame tip animation.
GAME_FUNC(0x804BD82C, 0xC0, ribbon_creature_behaviour_six_frames) {
    Frame f(rdram, ctx);
    tip_animation(f, 6, Data::kSixFrames, Data::kSixLow, Data::kSixHigh);
}

// Sway step: rotations settle, the behaviour runs, the targets bounce
// between the slot's limits.
GAME_FUNC(0x804BD8EC, 0x210, ribbon_creature_sway_step) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), ribbon = f.get(slot, RibbonSlot::ribbon), tip = tip_of(f, ribbon);
    // After a full recoil the ribbon stands at -30 and the tip at -60. At 1 and 2 degrees per
    // frame both are back at 0 after 30 frames, and until then may_attack refuses.
    set_rotation(f, ribbon, settle(rotation(f, ribbon), 1.0f));
    set_rotation(f, tip, settle(rotation(f, tip), 2.0f));
    f.call_addr(f.get(slot, RibbonSlot::behaviour), slot);
    const uint32_t w = work_of(f, ribbon);
    // Only the targets bounce. ribbon_creature_ease_shape lets the real length and angle follow,
    // so the visible sway is softer than this back and forth and lags behind it.
    sway(f, slot, w, RibbonWork::target_length, RibbonSlot::length_speed, RibbonSlot::length_low,
         RibbonSlot::length_high);
    sway(f, slot, w, RibbonWork::target_angle, RibbonSlot::angle_speed, RibbonSlot::angle_low, RibbonSlot::angle_high);
}

// ribbon_creature_attack_phase_1: Attack, phase 1: the bulge starts at the base.
GAME_FUNC(0x804BDAFC, 0x74, ribbon_creature_attack_phase_1) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), anchor = f.arg_u32(1);
    const uint32_t w = work_of(f, f.get(slot, RibbonSlot::ribbon));
    show_tip_frame(f, slot, 0);
    // Restarts the bulge below the base, whatever an earlier attack left behind. The counting
    // itself is done by ribbon_creature_ribbon_update while bump_running is set.
    f.set(w, RibbonWork::bump_index, -5);
    f.set(w, RibbonWork::bump_position, -5.0f);
    f.set(w, RibbonWork::bump_running, 1);
    set_main(f, slot, game::address_of<ribbon_creature_attack_phase_2>());
    sound_at(f, kAttackSound, anchor);
}

// Phase 2: until the bulge has passed point 16.
GAME_FUNC(0x804BDB70, 0x3C, ribbon_creature_attack_phase_2) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0);
    // This phase has no timer; it depends on the ribbon's own update moving the bump. Timer A is
    // set to 0 on the way out so that phase 3 shows its first frame without delay.
    if (f.get(work_of(f, f.get(slot, RibbonSlot::ribbon)), RibbonWork::bump_index) <= 16) return;
    f.set(slot, RibbonSlot::step, 0);
    set_main(f, slot, game::address_of<ribbon_creature_attack_phase_3>());
    f.set(slot, RibbonSlot::timer_a, 0.0f);
}

// Phase 3: the first tip animation, five frames of 4.
GAME_FUNC(0x804BDBAC, 0xC4, ribbon_creature_attack_phase_3) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), w = work_of(f, f.get(slot, RibbonSlot::ribbon));
    // Stands before the timer test so that it is looked at on each frame. The five animation steps
    // take about 16 frames and the bulge needs ten more updates from here. A much shorter
    // animation would leave the phase before the bulge was stopped.
    if (f.get(w, RibbonWork::bump_index) > 21) f.set(w, RibbonWork::bump_running, 0);
    if (!timer_a_out(f, slot, Data::kAttackLow, Data::kAttackHigh)) return;
    const int16_t step = f.get(slot, RibbonSlot::step);
    show_tip_frame(f, slot, frame_at(f, Data::kAttackFrames, step));
    // Entries 0 to 4 are shown 4 frames apart. After the last, step goes back to 0 for phase 4,
    // which reads another table, and the tip holds its frame for 30 frames.
    if (step + 1 < 5) {
        f.set(slot, RibbonSlot::step, static_cast<int16_t>(step + 1));
        f.set(slot, RibbonSlot::timer_a, 4.0f);
        return;
    }
    f.set(slot, RibbonSlot::step, 0);
    set_main(f, slot, game::address_of<ribbon_creature_attack_phase_4>());
    f.set(slot, RibbonSlot::timer_a, 30.0f);
}

// ribbon_creature_aim_at_player: (position, speed as f32 bits, velocity out): x and y toward the player,
// kept within 45 degrees of -x.
GAME_FUNC(0x804BDC70, 0x108, ribbon_creature_aim_at_player) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), out = f.arg_u32(2);
    const float speed = f.arg_word_f(1);
    // Without a player the aim is at the world origin, and the limits below still apply.
    float tx = 0.0f, ty = 0.0f;
    const uint32_t p = player(f);
    if (p != 0) {
        ZadoveStackFrame locals(f.ctx, 16);
        f.call<object_world_position>(locals.addr(0), p);
        tx = f.rd<float>(locals.addr(0));
        ty = f.rd<float>(locals.addr(4));
    }
    float a = f.call_f<vector_angle_degrees>(tx - f.rd<float>(position), ty - f.rd<float>(position + 4));
    // The angles left are 135 to 180 and -180 to -135, a quarter circle around -x. A player
    // exactly to the right (0) or at 90 gives 135, and one at -20 gives -135. At speed 2 a player
    // exactly to the left gives about (-2, 0).
    if (a < 0.0f && a > -135.0f)
        a = -135.0f;
    else if (a >= 0.0f && a < 135.0f)
        a = 135.0f;
    f.wr<float>(out, speed * f.call_f<angle_cosine>(a));
    // The third component of the velocity is not written; the caller sets it.
    f.wr<float>(out + 4, speed * f.call_f<angle_sine>(a));
}

// Phase 4: the second tip animation, then the launch effect and the
// projectile.
GAME_FUNC(0x804BDD78, 0x1C0, ribbon_creature_attack_phase_4) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), anchor = f.arg_u32(1);
    if (!timer_a_out(f, slot, Data::kLaunchLow, Data::kLaunchHigh)) return;
    const int16_t step = f.get(slot, RibbonSlot::step);
    show_tip_frame(f, slot, frame_at(f, Data::kLaunchFrames, step));
    const auto next = static_cast<int16_t>(step + 1);
    f.set(slot, RibbonSlot::step, next);
    // Entries 0 to 4 of the launch table are shown here, 4 frames apart, and the call that shows
    // entry 4 also fires. Step stays at 5, from where phase 6 goes on in the same table.
    if (next <= 4) {
        f.set(slot, RibbonSlot::timer_a, 4.0f);
        return;
    }
    set_main(f, slot, game::address_of<ribbon_creature_attack_phase_5>());
    f.set(slot, RibbonSlot::timer_a, 120.0f);
    ZadoveStackFrame locals(f.ctx, 40);
    const uint32_t pos = locals.addr(0), scl = locals.addr(12), vel = locals.addr(24);
    f.call<object_world_position>(pos, slot_tip(f, slot));
    const float sx = scale(f, anchor, 0), sy = scale(f, anchor, 1);
    // The muzzle lies 8 to the left of the tip's world position and 6 further in y, scaled by the
    // anchor and not by the tip.
    f.wr<float>(pos, f.rd<float>(pos) + -8.0f * sx);
    f.wr<float>(pos + 4, f.rd<float>(pos + 4) + 6.0f * sy);
    f.wr<float>(pos + 8, f.rd<float>(pos + 8) + overlay_f32(f, Data::kLaunchZ));
    f.wr<float>(scl, sx);
    f.wr<float>(scl + 4, sy);
    f.wr<float>(scl + 8, 1.0f);
    game::kinds::call_service(f, kEffectSlot, pos, scl);
    // The same position is used twice: the effect was made at the launch depth, and the projectile
    // starts from that depth less kShotZ.
    f.wr<float>(pos + 8, f.rd<float>(pos + 8) - overlay_f32(f, Data::kShotZ));
    f.call<ribbon_creature_aim_at_player>(pos, 2.0f, vel);
    f.wr<float>(vel + 8, 0.0f);
    // The service returns the projectile or 0. Without one there is nothing to place the sound at,
    // so none is played.
    const uint32_t shot = game::kinds::call_service(f, kProjectileSlot, pos, scl, vel);
    if (shot != 0) sound_at(f, kShotSound, shot);
}

// Phase 5: a pause.
GAME_FUNC(0x804BDF38, 0x4C, ribbon_creature_attack_phase_5) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0);
    // Keeps the tip in its launch frame for the 120 frames set by phase 4. The timer is left as it
    // is, so phase 6 begins at once.
    if (timer_a_out(f, slot, Data::kPauseLow, Data::kPauseHigh))
        set_main(f, slot, game::address_of<ribbon_creature_attack_phase_6>());
}

// Phase 6: the closing frames, then swaying again.
GAME_FUNC(0x804BDF84, 0xC0, ribbon_creature_attack_phase_6) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), anchor = f.arg_u32(1);
    // Step arrives as 5. Entries 5 and 6 are shown for 4 frames each; the call that reads entry 7
    // then replaces it with frame 0 and ends the attack.
    if (!timer_a_out(f, slot, Data::kCloseLow, Data::kCloseHigh)) return;
    const int16_t step = f.get(slot, RibbonSlot::step);
    show_tip_frame(f, slot, frame_at(f, Data::kLaunchFrames, step));
    const auto next = static_cast<int16_t>(step + 1);
    f.set(slot, RibbonSlot::step, next);
    if (next <= 7) {
        f.set(slot, RibbonSlot::timer_a, 4.0f);
        return;
    }
    show_tip_frame(f, slot, 0);
    // Both flags have to fall: the anchor's lock so that another attack can start, and the slot's
    // own so that a later rider or hurt does not end an attack of another ribbon.
    end_anchor_attack(f, anchor);
    f.set(slot, RibbonSlot::attacking, 0);
    resume_swaying(f, slot);
}

// Hold: decides whether the ribbon is hurt, then runs the second routine.
GAME_FUNC(0x804BE044, 0x13C, ribbon_creature_hold) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), anchor = f.arg_u32(1);
    const uint32_t p = player(f);
    // With no player, neither the tests nor the second routine run, so the slot stays in its
    // present stage. update_slot goes on counting its timers.
    if (p == 0) return;
    const uint32_t ribbon = f.get(slot, RibbonSlot::ribbon);
    const bool attacking = f.get(slot, RibbonSlot::attacking) != 0;
    // Acts once per catch, since the field moves on to kReacting below. That value is not 0, so
    // update_slot keeps the slot in hold until the hurt clears it.
    if (f.get(slot, RibbonSlot::caught) == RibbonSlot::kCaught) {
        set_second(f, slot, game::address_of<ribbon_creature_hurt>());
        if (attacking) {
            end_anchor_attack(f, anchor);
            f.set(work_of(f, ribbon), RibbonWork::bump_running, 0);
        }
        f.set(slot, RibbonSlot::blink, 50);
        f.set(slot, RibbonSlot::recoil, 1);
        f.set(slot, RibbonSlot::timer_a, 40.0f);
        f.set(slot, RibbonSlot::caught, RibbonSlot::kReacting);
    } else if (f.get(slot, RibbonSlot::attached) != 0 && f.get(slot, RibbonSlot::was_attached) == 0 &&
               f.get(slot, RibbonSlot::rider_hurts) > 0 && f.get(p, GameObject::mode) <= 4 &&
               f.get(p, GameObject::sub_state) == 15) {
        f.set(slot, RibbonSlot::blink, 50);
        f.set(slot, RibbonSlot::recoil, 0);
        if (attacking) end_anchor_attack(f, anchor);
        set_second(f, slot, game::address_of<ribbon_creature_hurt>());
        f.set(slot, RibbonSlot::timer_a, 40.0f);
        sound_at(f, kHurtSound, ribbon);
    }
    // Stays last: the hurt may release the ribbon and clear the slot's field, so nothing here may
    // use the ribbon afterwards.
    f.call_addr(f.get(slot, RibbonSlot::second_routine), slot, anchor);
}

// Riding: the tip waits 120 frames under its rider before it swings.
GAME_FUNC(0x804BE180, 0xD0, ribbon_creature_riding) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), anchor = f.arg_u32(1);
    // The player left before the swing. The loop below kept step and timer A at 0, so the closing
    // starts right away.
    if (f.get(slot, RibbonSlot::attached) == 0) {
        set_second(f, slot, game::address_of<ribbon_creature_close_tip>());
        return;
    }
    // Only the first frame of a ride starts the 120 frames; later frames find was_attached set and
    // let timer B run down in update_slot.
    if (f.get(slot, RibbonSlot::was_attached) == 0) f.set(slot, RibbonSlot::timer_b, 120.0f);
    f.set(slot, RibbonSlot::step, 0);
    f.set(slot, RibbonSlot::timer_a, 0.0f);
    show_tip_frame(f, slot, frame_at(f, Data::kCloseFrames, 0));
    // Landing on an attacking ribbon calls the attack off: the anchor's lock, the slot's flag and
    // the moving bulge are all stopped. The phase routine has already been replaced by hold.
    if (f.get(slot, RibbonSlot::attacking) != 0) {
        end_anchor_attack(f, anchor);
        f.set(slot, RibbonSlot::attacking, 0);
        f.set(work_of(f, f.get(slot, RibbonSlot::ribbon)), RibbonWork::bump_running, 0);
    }
    if (ran_out(f, f.get(slot, RibbonSlot::timer_b), Data::kRideLow, Data::kRideHigh))
        set_second(f, slot, game::address_of<ribbon_creature_swing_up>());
}

// ribbon_creature_swing_up: swing up; past 45 degrees a rider still on the tip is flung.
GAME_FUNC(0x804BE250, 0xB4, ribbon_creature_swing_up) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), tip = slot_tip(f, slot);
    // From rest the tip passes 45 on the twelfth frame, at 48. ribbon_creature_swing_down then
    // takes 16 frames to reach -48, and ribbon_creature_swing_back takes 24 frames to return to 0.
    const float r = rotation(f, tip) + 4.0f;
    set_rotation(f, tip, r);
    if (r <= 45.0f) return;
    const uint32_t p = player(f);
    // A player who has already left the tip is not flung, but the swing still runs to its end.
    // Detaching comes before the knock so that the player no longer belongs to the tip when the
    // speeds are set.
    if (p != 0 && f.get(p, GameObject::parent) == tip) {
        f.call<carrier_riders_detach_keep_angle>(tip);
        f.call<shared_state_request_knock_vertical>(p, -8.0f);
        f.set(p, GameObject::velocity[0], -4.0f);
    }
    set_second(f, slot, game::address_of<ribbon_creature_swing_down>());
}

// ribbon_creature_swing_down: swing down.
GAME_FUNC(0x804BE304, 0x54, ribbon_creature_swing_down) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), tip = slot_tip(f, slot);
    const float r = rotation(f, tip) - 6.0f;
    set_rotation(f, tip, r);
    if (r < -45.0f) set_second(f, slot, game::address_of<ribbon_creature_swing_back>());
}

// ribbon_creature_swing_back: swing back to rest.
GAME_FUNC(0x804BE358, 0x78, ribbon_creature_swing_back) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), tip = slot_tip(f, slot);
    const float r = rotation(f, tip) + 2.0f;
    set_rotation(f, tip, r);
    // The swing ends only when r lands inside the settle limits. The steps of 4, 6 and 2 bring a
    // tip that started at 0 back to exactly 0; if a step or a turning angle is changed, check that
    // the sum still ends there.
    if (!ran_out(f, r, Data::kSettleLow, Data::kSettleHigh)) return;
    f.set(tip, GameObject::frame_id, 0);
    set_rotation(f, tip, 0.0f);
    set_second(f, slot, game::address_of<ribbon_creature_close_tip>());
}

// ribbon_creature_close_tip: closing animation, then swaying again.
GAME_FUNC(0x804BE3D0, 0xD8, ribbon_creature_close_tip) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0);
    f.set(slot, RibbonSlot::timer_b, 0.0f);
    if (!timer_a_out(f, slot, Data::kEndLow, Data::kEndHigh)) return;
    // Starts from step 0, so entries 1, 2 and 3 are shown for 4 frames each. The last call still
    // reads entry 4 before it shows frame 0, so the table needs five entries; entry 0 is the one
    // shown under the rider.
    const auto step = static_cast<int16_t>(f.get(slot, RibbonSlot::step) + 1);
    f.set(slot, RibbonSlot::step, step);
    show_tip_frame(f, slot, frame_at(f, Data::kCloseFrames, step));
    if (step <= 3) {
        f.set(slot, RibbonSlot::timer_a, 4.0f);
        return;
    }
    f.set(slot, RibbonSlot::step, 0);
    show_tip_frame(f, slot, 0);
    // Makes riding the first stage again for the next time update_slot switches to hold.
    set_second(f, slot, game::address_of<ribbon_creature_riding>());
    resume_swaying(f, slot);
}

// Hurt: recoil and blink; survived once, the second time the ribbon
// shrinks away with effects.
GAME_FUNC(0x804BE4A8, 0x2E0, ribbon_creature_hurt) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), anchor = f.arg_u32(1);
    const uint32_t ribbon = f.get(slot, RibbonSlot::ribbon), tip = tip_of(f, ribbon);
    f.set(tip, GameObject::frame_id, 22);
    if (f.get(slot, RibbonSlot::recoil) != 0) {
        const float rr = rotation(f, ribbon), tr = rotation(f, tip);
        // The ribbon goes back 5 degrees a frame to -30 and the tip 10 to -60, so both arrive
        // after 6 frames and stay there for the rest of the 40.
        if (rr > -30.0f) set_rotation(f, ribbon, rr - 5.0f < -30.0f ? -30.0f : rr - 5.0f);
        if (tr > -60.0f) set_rotation(f, tip, tr - 10.0f < -60.0f ? -60.0f : tr - 10.0f);
    }
    if (f.get(slot, RibbonSlot::timer_a) != 0.0f) return;
    // Cleared before the slot goes back to swaying; otherwise update_slot would put it into hold
    // again on the next frame.
    f.set(slot, RibbonSlot::caught, 0);
    const int16_t hurts = f.get(slot, RibbonSlot::hurts);
    if (hurts < 1) {
        f.set(slot, RibbonSlot::hurts, 1);
        f.set(tip, GameObject::frame_id, 0);
        set_second(f, slot, game::address_of<ribbon_creature_riding>());
        resume_swaying(f, slot);
        return;
    }
    // Runs once, because the count goes on to 2. Ribbon and tip leave their lists before the
    // shrinking starts, and later frames go straight to the shrinking below.
    if (hurts == 1) {
        for (const uint32_t o : {tip, ribbon}) {
            f.call<object_category_lists_unregister>(o);
            f.set(f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header), ProbeHeader::want_list1, 0);
        }
        f.set(slot, RibbonSlot::hurts, 2);
    }
    const float anchor_z = f.get(anchor, GameObject::local_pos[2]);
    const float smallest = overlay_f32(f, Data::kSmallestScale);
    const uint32_t record = overlay_base() + Data::kEffectRecord;
    // The last frame. The effect reads the ribbon's position and the riders are let go of the tip
    // before the tree is released, so a player standing there is not left with a released parent.
    if (f.get(slot, RibbonSlot::scale) <= smallest) {
        effect_at(f, f.get(ribbon, GameObject::world_pos[0]), f.get(ribbon, GameObject::world_pos[1]),
                  anchor_z - overlay_f32(f, Data::kRibbonEffectZ), record);
        f.call<carrier_riders_detach_keep_angle>(tip);
        f.call<object_tree_release>(ribbon);
        if (f.get(slot, RibbonSlot::attacking) != 0) end_anchor_attack(f, anchor);
        // A 0 here is what the anchor updates read as a lost ribbon. The three-ribbon anchor
        // counts such slots, and the one-ribbon anchor bursts on its next update.
        f.set(slot, RibbonSlot::ribbon, 0u);
        sound_at(f, kGoneSound, anchor);
        return;
    }
    // The factor is held at the smallest scale so that the test above is met on the next frame.
    // The anchor's update multiplies it into the ribbon's scales, and the tip follows the ribbon.
    const float s = f.get(slot, RibbonSlot::scale) - overlay_f32(f, Data::kShrinkStep);
    f.set(slot, RibbonSlot::scale, s < smallest ? smallest : s);
    // One puff at the tip every 12 frames. update_slot counts timer B down, so the shrinking above
    // goes on in between.
    if (f.get(slot, RibbonSlot::timer_b) != 0.0f) return;
    effect_at(f, f.get(tip, GameObject::world_pos[0]), f.get(tip, GameObject::world_pos[1]),
              anchor_z - overlay_f32(f, Data::kTipEffectZ), record);
    f.set(slot, RibbonSlot::timer_b, 12.0f);
    sound_at(f, kRibbonCatchSound, anchor);
}

// ribbon_creature_slot_ridden: (slot, anchor): r2 = 1 while the player rides the slot's tip; a ride
// beyond its first frame plays its sound.
GAME_FUNC(0x804BE788, 0xA0, ribbon_creature_slot_ridden) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), anchor = f.arg_u32(1);
    // The old flag is kept before the new test, so attached with was_attached at 0 marks the first
    // frame of a ride. Two calls in one frame would lose that mark, which hold and riding depend
    // on.
    f.set(slot, RibbonSlot::was_attached, f.get(slot, RibbonSlot::attached));
    const uint32_t p = player(f);
    if (p != 0 && f.get(p, GameObject::parent) == slot_tip(f, slot)) {
        f.set(slot, RibbonSlot::attached, 1);
        // Requested on each frame of the ride after the first, not once per ride.
        if (f.get(slot, RibbonSlot::was_attached) != 0) sound_at(f, kRideSound, anchor);
        return f.ret(1);
    }
    f.set(slot, RibbonSlot::attached, 0);
    f.ret(0);
}

// ribbon_creature_triple_anchor_update: Three-ribbon anchor per frame: slots updated, now and then an attack,
// each slot's routine; dying once all three ribbons are gone.
GAME_FUNC(0x804BE828, 0x2F0, ribbon_creature_triple_anchor_update) {
    Frame f(rdram, ctx);
    const uint32_t anchor = f.arg_u32(0), w = work_of(f, anchor);
    decrease_timer(f, w, AnchorWork::effect_timer);
    // All slots are updated before any routine runs, so riders and timers are current when an
    // attack is considered and when the routines are called.
    for (uint32_t k = 0; k < AnchorWork::kSlots; k++) {
        const uint32_t slot = AnchorWork::slot(w, k);
        if (f.get(slot, RibbonSlot::ribbon) != 0) update_slot(f, slot, anchor);
    }
    f.call<ribbon_creature_ribbon_scales>(anchor);
    // While no attack runs there is 1 chance in 64 per frame. The second number is drawn only when
    // the first one hits.
    if (f.get(w, AnchorWork::attack_running) == 0 && (draw_random(f) & 0x3F) == 0x3F) {
        const uint32_t r2 = draw_random(f);
        // Two random bits are added, so the slots are not equally likely: slot 1 comes up half the
        // time, slots 0 and 2 a quarter each. A draw of 6 has both bits set and gives slot 2. If
        // that slot may not attack, nothing happens until a later frame hits again.
        const uint32_t slot = AnchorWork::slot(w, ((r2 >> 1) & 1) + ((r2 >> 2) & 1));
        if (may_attack(f, slot)) start_attack(f, slot, anchor);
    }
    uint32_t empty = 0;
    for (uint32_t k = 0; k < AnchorWork::kSlots; k++) {
        const uint32_t slot = AnchorWork::slot(w, k);
        // A routine may lose its ribbon during this very loop. That slot was not empty when it was
        // looked at, so it is counted from the next frame.
        if (f.get(slot, RibbonSlot::ribbon) != 0)
            f.call_addr(f.get(slot, RibbonSlot::main_routine), slot, anchor);
        else
            empty++;
    }
    if (empty < AnchorWork::kSlots) return;
    // With the timer at 0, the first dying frame makes an effect at once.
    f.set(w, AnchorWork::effect_timer, 0.0f);
    f.call<ribbon_creature_triple_anchor_set_state>(anchor, 1u, 2u, U32(f.get(anchor, GameObject::pose)));
}

// Dying three-ribbon anchor: effects around it while it shrinks, then gone.
GAME_FUNC(0x804BEB18, 0x1EC, ribbon_creature_triple_anchor_dying) {
    Frame f(rdram, ctx);
    const uint32_t anchor = f.arg_u32(0), w = work_of(f, anchor);
    const float timer = f.get(w, AnchorWork::effect_timer);
    if (timer != 0.0f) {
        f.set(w, AnchorWork::effect_timer, timer - 1.0f);
    } else {
        // The offset is up to 63 to either side and 31 up or down, scaled by the anchor. Two bits
        // of a third number choose the signs. A new effect follows 8 frames later.
        float dx = static_cast<float>(draw_random(f) & 0x3F) * scale(f, anchor, 0);
        float dy = static_cast<float>(draw_random(f) & 0x1F) * scale(f, anchor, 1);
        const uint32_t signs = draw_random(f);
        if (signs & 1) dx = -dx;
        if (signs & 2) dy = -dy;
        effect_at(f, f.get(anchor, GameObject::local_pos[0]) + dx, f.get(anchor, GameObject::local_pos[1]) + dy,
                  f.get(anchor, GameObject::local_pos[2]) - overlay_f32(f, Data::kDyingEffectZ),
                  overlay_base() + Data::kEffectRecord);
        f.set(w, AnchorWork::effect_timer, 8.0f);
        sound_at(f, kRibbonCatchSound, anchor);
    }
    const float smallest = overlay_f32(f, Data::kSmallestBody), body = f.get(w, AnchorWork::body_scale);
    // The shrink factor stops at the smallest value, and the frame after that releases the anchor.
    // It is applied to base_scale, not to the current scale, so the factors do not multiply up
    // from frame to frame.
    if (body > smallest) {
        const float b =
            body - overlay_f32(f, Data::kBodyShrink) < smallest ? smallest : body - overlay_f32(f, Data::kBodyShrink);
        f.set(w, AnchorWork::body_scale, b);
        f.set(anchor, GameObject::local_scale[0], f.get(anchor, GameObject::base_scale[0]) * b);
        f.set(anchor, GameObject::local_scale[1], f.get(anchor, GameObject::base_scale[1]) * b);
        return;
    }
    sound_at(f, kGoneSound, anchor);
    f.call<object_tree_release>(anchor);
}

// ribbon_creature_triple_anchor_set_state: Three-ribbon anchor state (mode, sub-kind) and its entry.
GAME_FUNC(0x804BED04, 0x5C, ribbon_creature_triple_anchor_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state_and_entry<ribbon_creature_anchor_start_entry>(f, overlay_base() + Data::kAnchorStates,
                                                                               Data::kAnchorStateRow);
}

// ribbon_creature_make_three_ribbons: the three ribbons of the anchor; r2 = 0 at the first that fails.
GAME_FUNC(0x804BED60, 0x1D0, ribbon_creature_make_three_ribbons) {
    Frame f(rdram, ctx);
    const uint32_t anchor = f.arg_u32(0), w = work_of(f, anchor);
    const float sx = scale(f, anchor, 0), sy = scale(f, anchor, 1);
    // k selects everything about a ribbon: its slot, its place, its motion record and whether a
    // rider can hurt it. x and y are scaled by the anchor, while z is passed on exactly as it
    // stands in the table.
    for (uint32_t k = 0; k < AnchorWork::kSlots; k++) {
        const uint32_t slot = AnchorWork::slot(w, k);
        const uint32_t ribbon = spawn_ribbon(
            f, anchor, slot, overlay_f32(f, Data::kRibbonX + 4 * k) * sx, overlay_f32(f, Data::kRibbonY + 4 * k) * sy,
            f.rd<uint32_t>(overlay_base() + Data::kRibbonZ + 4 * k), overlay_f32(f, Data::kRibbonScaleX) * sx,
            overlay_f32(f, Data::kRibbonScaleY) * sy, k);
        if (ribbon == 0) return f.ret(0);
        f.set(slot, RibbonSlot::rider_hurts, f.rd<int16_t>(overlay_base() + Data::kRiderHurts + 2 * k));
    }
    f.ret(1);
}

// ribbon_creature_set_scale: (object, three f32): its scales.
GAME_FUNC(0x804BEF30, 0x1C, ribbon_creature_set_scale) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), v = f.arg_u32(1);
    for (uint32_t i = 0; i < 3; i++) GameObject::local_scale.set(rdram, o, i, f.rd<float>(v + 4 * i));
}

// ribbon_creature_ribbon_scales: the three ribbons' scales from the anchor's and their slots'.
GAME_FUNC(0x804BEF4C, 0xB8, ribbon_creature_ribbon_scales) {
    Frame f(rdram, ctx);
    const uint32_t anchor = f.arg_u32(0), w = work_of(f, anchor);
    const float c = overlay_f32(f, Data::kAnchorRibbonScale);
    for (uint32_t k = 0; k < AnchorWork::kSlots; k++) {
        const uint32_t slot = AnchorWork::slot(w, k), ribbon = f.get(slot, RibbonSlot::ribbon);
        if (ribbon == 0) continue;
        // Anchor scale, a fixed factor and the slot's shrink factor are multiplied, so a hurt
        // ribbon shrinks without a change to the anchor. This replaces the scales given when the
        // ribbon was made. Depth stays at 1.0.
        const float s = f.get(slot, RibbonSlot::scale);
        GameObject::local_scale.set(rdram, ribbon, 0, scale(f, anchor, 0) * c * s);
        GameObject::local_scale.set(rdram, ribbon, 1, scale(f, anchor, 1) * c * s);
        GameObject::local_scale.set(rdram, ribbon, 2, 1.0f);
    }
}

// ribbon_creature_slot_init: (slot, ribbon, motion record): the slot steers the ribbon, waiting first.
GAME_FUNC(0x804BF004, 0xA8, ribbon_creature_slot_init) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0), ribbon = f.arg_u32(1), m = f.arg_u32(2);
    f.set(slot, RibbonSlot::ribbon, ribbon);
    f.set(slot, RibbonSlot::length_speed, f.get(m, RibbonMotion::length_speed));
    f.set(slot, RibbonSlot::angle_speed, f.get(m, RibbonMotion::angle_speed));
    f.set(slot, RibbonSlot::length_high, f.get(m, RibbonMotion::length_high));
    f.set(slot, RibbonSlot::angle_high, f.get(m, RibbonMotion::angle_high));
    f.set(slot, RibbonSlot::length_low, f.get(m, RibbonMotion::length_low));
    f.set(slot, RibbonSlot::angle_low, f.get(m, RibbonMotion::angle_low));
    // Blink, caught, recoil, scale and rider_hurts are not set here. They stand as
    // ribbon_creature_anchor_work_init left them, and rider_hurts is written after the ribbon has
    // been made.
    for (const auto field : {RibbonSlot::hurts, RibbonSlot::attached, RibbonSlot::attacking, RibbonSlot::repeats,
                             RibbonSlot::step, RibbonSlot::was_attached})
        f.set(slot, field, 0);
    f.set(slot, RibbonSlot::timer_a, 0.0f);
    f.set(slot, RibbonSlot::timer_b, 0.0f);
    const uint32_t w = work_of(f, ribbon);
    // Overwrites the targets from ribbon_creature_ribbon_work_init, so the ribbon's own init must
    // have run first. Length and angle are left alone, and the ribbon eases from its starting
    // shape to these.
    f.set(w, RibbonWork::target_length, f.get(m, RibbonMotion::length));
    f.set(w, RibbonWork::target_angle, f.get(m, RibbonMotion::angle));
    f.set(slot, RibbonSlot::main_routine, game::address_of<ribbon_creature_sway_step>());
    f.set(slot, RibbonSlot::second_routine, game::address_of<ribbon_creature_riding>());
    // Comes after timer A was cleared above, because it sets that timer to the 120 frames of the
    // first wait.
    f.call<ribbon_creature_set_wait>(slot);
}

// ribbon_creature_single_anchor_update: One-ribbon anchor per frame; without its ribbon it bursts into five
// pieces and goes.
GAME_FUNC(0x804BF0AC, 0x334, ribbon_creature_single_anchor_update) {
    Frame f(rdram, ctx);
    const uint32_t anchor = f.arg_u32(0), w = work_of(f, anchor), slot = AnchorWork::slot(w, 0);
    decrease_timer(f, w, AnchorWork::effect_timer);
    const uint32_t ribbon = f.get(slot, RibbonSlot::ribbon);
    if (ribbon != 0) {
        update_slot(f, slot, anchor);
        ZadoveStackFrame locals(f.ctx, 16);
        const float c = overlay_f32(f, Data::kSingleRibbonScale), s = f.get(slot, RibbonSlot::scale);
        f.wr<float>(locals.addr(0), scale(f, anchor, 0) * c * s);
        f.wr<float>(locals.addr(4), scale(f, anchor, 1) * c * s);
        f.wr<float>(locals.addr(8), 1.0f);
        f.call<ribbon_creature_set_scale>(ribbon, locals.addr(0));
        // The countdown runs only while no attack is going on and the ribbon is at rest, so attack
        // and recoil time do not count toward the pause.
        if (f.get(w, AnchorWork::attack_running) == 0 && rotation(f, ribbon) == 0.0f) {
            const int32_t countdown = f.get(anchor, GameObject::kind_word);
            if (countdown != 0) {
                f.set(anchor, GameObject::kind_word, countdown - 1);
            } else if (may_attack(f, slot)) {
                start_attack(f, slot, anchor);
                // Gives 120 to 247 frames. It is drawn when the attack starts, but counts down
                // only after the attack has ended.
                f.set(anchor, GameObject::kind_word, static_cast<int32_t>((draw_random(f) & 0x7F) + 120));
            }
        }
        // Last step for a living ribbon: the routine may release it and clear the slot, in which
        // case the burst below runs on the next frame.
        f.call_addr(f.get(slot, RibbonSlot::main_routine), slot, anchor);
        return;
    }
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t pos = locals.addr(0);
    // The pieces all start from one position, 96 less than the anchor's in both x and y; what
    // differs between them is the record passed along.
    f.wr<float>(pos, f.get(anchor, GameObject::local_pos[0]) - 96.0f);
    f.wr<float>(pos + 4, f.get(anchor, GameObject::local_pos[1]) - 96.0f);
    f.wr<float>(pos + 8, f.get(anchor, GameObject::local_pos[2]));
    // The pieces come from whichever overlay put its routine in the hook;
    // with none there, the burst shows no pieces.
    const uint32_t pieces = f.get(game::GameGlobals::kAddress, game::GameGlobals::burst_spawn_hook);
    for (uint32_t i = 0; pieces != 0 && i < Data::kPieceCount; i++)
        f.call_addr(pieces, pos, overlay_base() + Data::kPieces + Data::kPieceSize * i);
    f.call<sound_request_effect>(kBurstSound, U32(f.call<sound_args_level_set>(3u)));
    // Released last, because the burst position is read from the anchor.
    f.call<object_tree_release>(anchor);
}

// ribbon_creature_make_one_ribbon: the one ribbon of a one-ribbon anchor, placed and set up by its variant.
GAME_FUNC(0x804BF3E0, 0x188, ribbon_creature_make_one_ribbon) {
    Frame f(rdram, ctx);
    const uint32_t anchor = f.arg_u32(0), v = f.arg_u32(1), slot = AnchorWork::slot(work_of(f, anchor), 0);
    const float sx = scale(f, anchor, 0), sy = scale(f, anchor, 1), c = overlay_f32(f, Data::kSingleScale);
    // The variant picks the place and the motion record from the same tables that the three-ribbon
    // anchor goes through by slot. Here z is scaled by the anchor as well, and x and y share one
    // factor.
    const uint32_t ribbon = spawn_ribbon(
        f, anchor, slot, overlay_f32(f, Data::kRibbonX + 4 * v) * sx, overlay_f32(f, Data::kRibbonY + 4 * v) * sy,
        zadove_float_to_bits(overlay_f32(f, Data::kSingleZ) * scale(f, anchor, 2)), c * sx, c * sy, v);
    if (ribbon == 0) return f.ret(0);
    // The first entry of the table is used for all variants, not the one at the variant's index.
    f.set(slot, RibbonSlot::rider_hurts, f.rd<int16_t>(overlay_base() + Data::kRiderHurts));
    f.ret(1);
}

// ribbon_creature_single_anchor_set_state: One-ribbon anchor state (mode, sub-kind): the routine alone.
GAME_FUNC(0x804BF568, 0x48, ribbon_creature_single_anchor_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kSingleStates, Data::kAnchorStateRow);
}
