// Swinging pick-ups: hidden until their release holds (a cleared area, the
// timer, the player standing by, or dropped and grown in), then they swing
// between -30 and +30 degrees with a looping sound that follows them until
// the player takes them. Each carries a shimmer part that flickers its
// scale; a holder kind only passes its hold flag on to its shimmer. The
// entry offers the drop routine through which other kinds make one.
#define GAME_SECTION_ROM 0xDFC180u
#define GAME_SECTION_RAM 0x806E7240u
#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/swinging_pickup.h"
#include "overlays/kind_routines.h"

using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using game::ObjList;
using game::ObjListSet;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::SwingingPickupOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint32_t kNoColumn = 10;

uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// Whether the contact pass sees it as something to touch.
void set_touchable(const Frame& f, uint32_t o, bool on) {
    f.set(probe_header(f, o), ProbeHeader::want_list1, static_cast<int16_t>(on ? 1 : 0));
}

// Every shimmer among the child slots takes the hold flag.
void set_shimmers_hidden(const Frame& f, uint32_t o, uint8_t hidden) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren); i++) {
        const uint32_t child = f.get(o, GameObject::children[i]);
        if (child == ObjList::kEmpty || child == ObjList::kVacated) continue;
        if (f.get(child, GameObject::kind_code) == Data::kShimmerKind) f.set(child, GameObject::hidden, hidden);
    }
}

uint32_t pan_args(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

// The ids of the objects that hold a cleared-area pick-up back: of the
// screen-culled group, of a hostile class, and not the player.
bool is_hostile(const Frame& f, uint32_t o) {
    const uint32_t id = f.get(o, GameObject::id);
    const uint32_t cls = (f.get(o, GameObject::id_low) >> ObjId::kClassShift) & 0xF;
    return id >> ObjId::kGroupShift == ObjId::kGroupScreenCulled && Data::hostile_class(cls) &&
           f.get(o, GameObject::kind_code) != ObjId::kPlayerKind;
}

}  // namespace

// Entry: r4 = the kind code's address. Asked for the dropped kind, it also
// offers the drop routine to the other kinds.
GAME_FUNC(0x806E7240, 0x60, swinging_pickup_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == Data::kDroppedKind)
        f.set(GameGlobals::kAddress, GameGlobals::content_spawn_hook_b, game::address_of<swinging_pickup_drop>());
    if (kind == Data::kShimmerKind) return f.ret(game::address_of<pickup_shimmer_init>());
    if (kind == Data::kHolderKind) return f.ret(game::address_of<shimmer_holder_init>());
    f.ret(game::address_of<swinging_pickup_init>());
}

GAME_FUNC(0x806E72A0, 0x18, swinging_pickup_install_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<swinging_pickup_contact>());
}

// The looping sound: started in a free column (all busy: tried again next
// frame), else panned to where the pick-up is now.
GAME_FUNC(0x806E72B8, 0x70, swinging_pickup_loop_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t args = pan_args(f, o);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == static_cast<int16_t>(kNoColumn)) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kLoopRow, args)));
        return;
    }
    f.call<sound_request_table_update>(Data::kLoopRow, static_cast<int32_t>(column), args);
}

// Stops the looping sound; the column is kept for a restart.
GAME_FUNC(0x806E7328, 0x48, swinging_pickup_loop_stop) {
    Frame f(rdram, ctx);
    const int32_t column = f.get(f.arg_u32(0), GameObject::sound_column);
    if (column == static_cast<int32_t>(kNoColumn)) return;
    if (static_cast<int32_t>(f.call<sound_request_table_busy>(Data::kLoopRow, column)) == 1)
        f.call<sound_request_table_stop>(Data::kLoopRow, column);
}

// Starts the looping sound again in its column when that has gone quiet.
GAME_FUNC(0x806E7370, 0x60, swinging_pickup_loop_restart) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t column = f.get(o, GameObject::sound_column);
    if (column == static_cast<int32_t>(kNoColumn)) return;
    if (static_cast<int32_t>(f.call<sound_request_table_busy>(Data::kLoopRow, column)) != 0) return;
    f.call<sound_request_table_start>(Data::kLoopRow, column, pan_args(f, o));
}

// Removal: the looping sound stops with it.
GAME_FUNC(0x806E73D0, 0x28, swinging_pickup_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swinging_pickup_loop_stop>(o);
    f.call<object_release_hook_default>(o);
}

// The holder: hidden with its shimmer, which draws over the others at run
// level 2.
GAME_FUNC(0x806E73F8, 0x70, shimmer_holder_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    const uint32_t shimmer = U32(f.call<pickup_shimmer_create>(o, overlay_base() + Data::kHolderShimmerOffset));
    f.set(o, GameObject::hidden, uint8_t{1});
    if (shimmer != 0) {
        f.set(shimmer, GameObject::run_level, uint8_t{2});
        f.set(shimmer, GameObject::draw_group, uint8_t{1});
        f.set(shimmer, GameObject::hidden, uint8_t{1});
    }
    f.set(o, GameObject::kind_word, 0);
    f.call<swinging_pickup_set_mode>(o, uint32_t{Data::kModeHolder});
}

// The pick-ups: their shimmer, then the wait their kind starts in; the
// dropped kind is shown and touchable at once.
GAME_FUNC(0x806E7468, 0x10C, swinging_pickup_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    const uint32_t shimmer = U32(f.call<pickup_shimmer_create>(o, overlay_base() + Data::kPickupShimmerOffset));
    const uint16_t kind = f.get(o, GameObject::kind_code);
    uint32_t mode = Data::kModeWaitClear;
    if (kind == Data::kDroppedKind) {
        f.set(o, GameObject::hidden, uint8_t{0});
        set_touchable(f, o, true);
        f.call<object_join_contact_lists>(o);
        mode = Data::kModeSwingDown;
    } else {
        f.set(o, GameObject::hidden, uint8_t{1});
        if (shimmer != 0) f.set(shimmer, GameObject::hidden, uint8_t{1});
        if (kind == Data::kTimerKind) mode = Data::kModeWaitTimer;
        if (kind == Data::kPlayerReleasedKind) {
            f.set(o, GameObject::id_class_byte,
                  static_cast<uint8_t>((f.get(o, GameObject::id_class_byte) & 3) | Data::kWaitingClassByte));
            mode = Data::kModeWaitPlayer;
        }
    }
    f.set(o, GameObject::kind_word, 0);
    f.call<swinging_pickup_set_mode>(o, mode);
    f.call<swinging_pickup_install_contact>(o);
    f.set(o, GameObject::removal_routine, game::address_of<swinging_pickup_remove>());
    f.set(o, GameObject::sound_column, static_cast<int16_t>(kNoColumn));
}

// Contact: the player, or the partner while it collects (its mode 104),
// takes it.
GAME_FUNC(0x806E7574, 0x64, swinging_pickup_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == ObjId::kPlayerKind ||
        (kind == Data::kHunterKind && f.get(other, GameObject::mode) == Data::kHunterMode))
        f.call<swinging_pickup_set_mode>(o, uint32_t{Data::kModeTaken});
    f.ret(kind);
}

namespace {

// One frame of the swing toward `limit` (-30 or +30): fastest at 0, slowest
// near the ends, turning at the limit; a timer pick-up whose timer ran out
// hides instead.
void swing(const Frame& f, float limit, uint32_t turn_mode) {
    const uint32_t o = f.arg_u32(0);
    if (f.call<swinging_pickup_hide_on_timer>(o) != 0) {
        f.call<swinging_pickup_loop_stop>(o);
        return;
    }
    f.call<swinging_pickup_loop_follow>(o);
    const float a = f.get(o, GameObject::local_rot[2]);
    const float step = 4.0f * f.call_f<angle_cosine>(2.5f * a);
    const float next = limit < 0.0f ? a - step : a + step;
    if (limit < 0.0f ? next > limit : next < limit) {
        f.set(o, GameObject::local_rot[2], next);
        return;
    }
    f.set(o, GameObject::local_rot[2], limit);
    f.call<swinging_pickup_set_mode>(o, turn_mode);
}

}  // namespace

GAME_FUNC(0x806E75D8, 0xA8, swinging_pickup_state_swing_down) {
    Frame f(rdram, ctx);
    swing(f, -Data::kSwingLimit, Data::kModeSwingUp);
}

GAME_FUNC(0x806E7680, 0xA8, swinging_pickup_state_swing_up) {
    Frame f(rdram, ctx);
    swing(f, Data::kSwingLimit, Data::kModeSwingDown);
}

// Taken: the take sound and effect, the tally of pick-ups taken, the
// stage's one-shot trigger and the gauge; the pick-up goes with its
// shimmer.
GAME_FUNC(0x806E7728, 0xAC, swinging_pickup_state_taken) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, f.get(o, GameObject::local_pos[0]));
    f.wr<float>(at + 4, f.get(o, GameObject::local_pos[1]));
    f.wr<float>(at + 8, overlay_f32(f, Data::kTakeEffectZ));
    f.call<sound_request_effect>(Data::kTakeSound, pan_args(f, o));
    f.call<swinging_pickup_loop_stop>(o);
    game::kinds::call_service(f, Data::kEffectSlot, at, 0u, Data::kTakeEffectKind);
    f.call<object_tree_release>(o);
    const uint32_t tally = GameGlobals::tallies[Data::kTakenTally].at(GameGlobals::kAddress);
    f.wr<int32_t>(tally, f.rd<int32_t>(tally) + 1);
    f.call<stage_one_shot_trigger_137>();
    f.call<gauge_raise_to>(Data::kGaugeOnTake);
}

// Shows a hidden pick-up: the appear effect in front of it, touchable, the
// appear sound, its looping sound again, and its shimmers shown.
GAME_FUNC(0x806E77D4, 0x168, swinging_pickup_show) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    {
        ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
        const uint32_t request = locals.addr(0);
        f.set(request, EffectArgs::flags, 0u);
        f.set(request, EffectArgs::x, f.get(o, GameObject::local_pos[0]));
        f.set(request, EffectArgs::y, f.get(o, GameObject::local_pos[1]));
        f.set(request, EffectArgs::z, f.get(o, GameObject::local_pos[2]) - overlay_f32(f, Data::kAppearDepth));
        f.set(request, EffectArgs::scale_x, 3.0f);
        f.set(request, EffectArgs::scale_y, 3.0f);
        f.set(request, EffectArgs::vel_x, 0.0f);
        f.set(request, EffectArgs::vel_y, 0.0f);
        f.set(request, EffectArgs::param1, 0.0f);
        f.set(request, EffectArgs::param2, 0.0f);
        game::kinds::call_service(f, Data::kAppearSlot, request);
    }
    f.set(o, GameObject::hidden, uint8_t{0});
    set_touchable(f, o, true);
    f.call<object_join_contact_lists>(o);
    f.call<swinging_pickup_set_mode>(o, uint32_t{Data::kModeSwingDown});
    f.call<sound_request_effect>(Data::kAppearSound, U32(f.call<sound_args_level_set>(1)));
    f.call<swinging_pickup_loop_restart>(o);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    set_shimmers_hidden(f, o, 0);
}

// (slot array, count): the first hostile object in the slots' trees,
// children before their parent; 0 when none. Empty slots do not count,
// vacated ones count without holding an object.
GAME_FUNC(0x806E793C, 0x124, swinging_pickup_find_hostile) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0);
    const auto count = static_cast<int16_t>(f.arg_u32(1));
    int32_t seen = 0;
    for (uint32_t i = 0; seen < count && i < static_cast<uint32_t>(game::ObjListSlots::kCapacity); i++) {
        const uint32_t o = f.rd<uint32_t>(slots + 4 * i);
        if (o == ObjList::kEmpty) continue;
        seen++;
        if (o == ObjList::kVacated) continue;
        const int16_t children = f.get(o, GameObject::child_count);
        if (children != 0) {
            const uint32_t found =
                U32(f.call<swinging_pickup_find_hostile>(GameObject::children.at(o), static_cast<int32_t>(children)));
            if (found != 0) return f.ret(found);
        }
        if (is_hostile(f, o)) return f.ret(o);
    }
    f.ret(0);
}

// Waits until neither the current list nor the detached one holds a
// hostile object.
GAME_FUNC(0x806E7A60, 0x58, swinging_pickup_state_wait_clear) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t current = f.get(ObjListSet::kAddress, ObjListSet::current);
    if (f.call<swinging_pickup_find_hostile>(f.get(current, ObjList::slots),
                                             static_cast<int32_t>(f.get(current, ObjList::count))) != 0)
        return;
    const uint32_t detached = ObjListSet::detached.at(ObjListSet::kAddress);
    if (f.call<swinging_pickup_find_hostile>(f.get(detached, ObjList::slots),
                                             static_cast<int32_t>(f.get(detached, ObjList::count))) != 0)
        return;
    f.call<swinging_pickup_show>(o);
}

// A dropped one grows in and becomes touchable at its full size.
GAME_FUNC(0x806E7AB8, 0x78, swinging_pickup_state_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float s = f.get(o, GameObject::local_scale[0]) + overlay_f32(f, Data::kGrowStep);
    if (s < 1.0f) {
        f.set(o, GameObject::local_scale[0], s);
        f.set(o, GameObject::local_scale[1], s);
        return;
    }
    f.set(o, GameObject::local_scale[0], 1.0f);
    f.set(o, GameObject::local_scale[1], 1.0f);
    f.call<swinging_pickup_set_mode>(o, uint32_t{Data::kModeSwingDown});
    set_touchable(f, o, true);
    f.call<object_join_contact_lists>(o);
}

GAME_FUNC(0x806E7B30, 0x40, swinging_pickup_state_wait_timer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(GameGlobals::kAddress, GameGlobals::timed_countdown) != 0 &&
        f.get(o, GameObject::kind_code) == Data::kTimerKind)
        f.call<swinging_pickup_show>(o);
}

// A timer pick-up hides again while the timer word is 0: r2 = 1 then.
GAME_FUNC(0x806E7B70, 0xF8, swinging_pickup_hide_on_timer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(GameGlobals::kAddress, GameGlobals::timed_countdown) != 0 ||
        f.get(o, GameObject::kind_code) != Data::kTimerKind)
        return f.ret(0);
    f.call<swinging_pickup_set_mode>(o, uint32_t{Data::kModeWaitTimer});
    f.set(o, GameObject::hidden, uint8_t{1});
    f.call<object_leave_contact_lists>(o);
    set_touchable(f, o, false);
    set_shimmers_hidden(f, o, 1);
    f.ret(1);
}

// Shown when the player stands close by in its releasing state (mode 1,
// sub-state 15, on the ground); it then counts as class 8.
GAME_FUNC(0x806E7C68, 0x140, swinging_pickup_state_wait_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = game::player(f);
    if (p == 0 || f.get(o, GameObject::kind_code) != Data::kPlayerReleasedKind) return;
    if (f.get(p, GameObject::mode) != Data::kReleaseMode || f.get(p, GameObject::sub_state) != Data::kReleaseSubState)
        return;
    const float dx = f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    if (!(std::fabs(dx) < overlay_f32(f, Data::kReleaseReach))) return;
    if ((f.get(f.get(p, GameObject::probe_set), ObjProbeSet::contact) & ObjProbeSet::kFloorContact) == 0) return;
    f.call<swinging_pickup_show>(o);
    set_shimmers_hidden(f, o, 0);
    f.set(o, GameObject::id_class_byte,
          static_cast<uint8_t>((f.get(o, GameObject::id_class_byte) & 3) | Data::kReleasedClassByte));
}

// The holder's shimmers are hidden and shown with it.
GAME_FUNC(0x806E7DA8, 0xA4, shimmer_holder_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_shimmers_hidden(f, o, f.get(o, GameObject::hidden));
}

// (object, mode): the mode's routine; the sub-state is left as it is.
GAME_FUNC(0x806E7E4C, 0x24, swinging_pickup_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_routine(f, f.arg_u32(0), f.arg_u32(1), overlay_base() + Data::kModeTable);
}

// The drop routine other kinds call with a world position: a listed
// pick-up of the dropped kind there, growing in from the drop scale and
// out of the contact lists until grown; 0 when none could be made.
GAME_FUNC(0x806E7E70, 0xA8, swinging_pickup_drop) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kDroppedKind}));
    if (n == ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = uint32_t{Data::kDroppedKind} << 16 | Data::kDroppedClassBits | n;
    const uint32_t o =
        U32(f.call<object_create>(id, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o == 0) return f.ret(0);
    f.call<object_pending_add>(o);
    f.call<swinging_pickup_init>(o);
    const float scale = overlay_f32(f, Data::kDropScale);
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    f.call<swinging_pickup_set_mode>(o, uint32_t{Data::kModeGrow});
    f.call<object_leave_contact_lists>(o);
    set_touchable(f, o, false);
    f.ret(o);
}

GAME_FUNC(0x806E7F18, 0x44, pickup_shimmer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.call<pickup_shimmer_set_state>(o, uint32_t{Data::kShimmerMode}, uint32_t{Data::kShimmerSub});
}

// The flicker: four phases of four frames, each a pair of scale factors of
// the parent's scale (of 1 without a parent).
GAME_FUNC(0x806E7F5C, 0x98, pickup_shimmer_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    int32_t n = f.get(o, GameObject::kind_word) + 1;
    if (n > 15) n = 0;
    f.set(o, GameObject::kind_word, n);
    const uint32_t factors = overlay_base() + Data::kShimmerFactors + 8 * ((static_cast<uint32_t>(n) >> 2) & 3);
    const float fx = f.rd<float>(factors), fy = f.rd<float>(factors + 4);
    const uint32_t parent = f.get(o, GameObject::parent);
    f.set(o, GameObject::local_scale[0], parent != 0 ? fx * f.get(parent, GameObject::local_scale[0]) : fx);
    f.set(o, GameObject::local_scale[1], parent != 0 ? fy * f.get(parent, GameObject::local_scale[1]) : fy);
}

// (object, mode, sub-state): the shimmer's table row.
GAME_FUNC(0x806E7FF4, 0x3C, pickup_shimmer_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kShimmerTable, Data::kShimmerRow);
}

// (parent, start offset): a shimmer attached to the parent at its scale,
// set up at once; 0 when none could be made.
GAME_FUNC(0x806E8030, 0x90, pickup_shimmer_create) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), at = f.arg_u32(1);
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kShimmerKind}));
    if (n == ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = uint32_t{Data::kShimmerKind} << 16 | Data::kShimmerClassBits | n;
    const uint32_t child =
        U32(f.call<object_create>(id, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (child == 0) return f.ret(0);
    f.set(child, GameObject::local_scale[0], f.get(parent, GameObject::local_scale[0]));
    f.set(child, GameObject::local_scale[1], f.get(parent, GameObject::local_scale[1]));
    f.call<object_child_attach>(parent, child);
    f.call<pickup_shimmer_init>(child);
    f.ret(child);
}
