// Points that hand the player over between places. Touch points pass him
// on as soon as he touches them; entry points take him only from their
// side and while he presses that way; and the points he arrives at find
// him among their linked objects, lift him out of the object tree and put
// him down at a fixed place. Two arrival kinds do that once and go.
#define GAME_SECTION_ROM 0xE7EE60u
#define GAME_SECTION_RAM 0x8077F910u
#include <bit>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/transfer_points.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = TransferPointOverlay;
using W = TransferPointWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

uint32_t probe_header(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// Out of the contact lists and no longer touchable.
void stop_contacts(const Frame& f, uint32_t o) {
    f.call<object_category_lists_unregister>(o);
    f.set(probe_header(f, o), ProbeHeader::honour_lists, uint8_t{0});
}

// A point's first state: mode 1, sub-state 0, its routine.
void start(const Frame& f, uint32_t o, uint32_t routine) {
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::mode, D::kMode);
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, routine);
}

// Once its countdown has run out: the player marked for the exit and the
// view routine the trigger names, every frame.
void run_trigger(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left != 0) {
        f.set(o, GameObject::kind_word, left - 1);
        return;
    }
    const uint32_t p = player(f);
    if (p == 0) return;
    f.set(work_of(f, p), ObjWork::exit_pending, uint8_t{1});
    f.call<view_routine_dispatch>(uint32_t{f.get(f.get(work_of(f, o), W::trigger), TransferTrigger::handler)});
}

// The pending player handed over, or looked for among the linked objects.
template <auto LookUp>
bool receive(const Frame& f, uint32_t o) {
    const uint32_t w = work_of(f, o);
    if (f.get(w, W::player) != 0) return f.call<transfer_points_hand_over>(o, w) != 0;
    LookUp(f, w);
    return false;
}

void look_up_gated(const Frame& f, uint32_t w) { f.call<pop_list_pop_if_allowed>(w, 1u); }
void look_up(const Frame& f, uint32_t w) { f.call<pop_list_pop_object>(w, w); }

// The player `p` taken over by point `o` with `request`: the point in its
// sub-state 1 by `SetState`, counting `delay` frames, and taking no more
// touches.
template <auto SetState>
void take_over(const Frame& f, uint32_t o, uint32_t p, uint32_t request, int32_t delay) {
    f.call<shared_state_request_takeover>(p, o, std::bit_cast<uint32_t>(0.0f), request);
    f.call<SetState>(o, 1u);
    f.set(o, GameObject::kind_word, delay);
    stop_contacts(f, o);
}

}  // namespace

// Entry: the init of the touch, entry and arrival kinds; none for another code.
GAME_FUNC(0x8077F910, 0x6C, transfer_points_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind >= D::kTouchFirst && kind <= D::kTouchLast) return f.ret(address_of<transfer_points_touch_init>());
    if (kind >= D::kEnterFirst && kind <= D::kEnterLast) return f.ret(address_of<transfer_points_enter_init>());
    if (kind == D::kScreenArrival || kind == D::kCentreArrival)
        return f.ret(address_of<transfer_points_arrival_init>());
    f.ret(0);
}

// Touch (point, toucher): the player is taken over at once; the handler
// follows two frames later, and the point takes no more touches.
GAME_FUNC(0x8077F97C, 0x70, transfer_points_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != D::kPlayerKind) return;
    take_over<transfer_points_set_touch_state>(f, o, other, D::kTouchRequest, D::kTouchDelay);
}

// Touch of an entry point (point, toucher): the player walking in from its
// side, pressing that way and free of other business is taken over.
GAME_FUNC(0x8077F9EC, 0x15C, transfer_points_enter_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1);
    if (f.get(p, GameObject::kind_code) != D::kPlayerKind || f.get(p, GameObject::mode) != 1) return;
    if ((f.get(f.get(p, GameObject::probe_set), ObjProbeSet::contact) & D::kEnterContacts) == 0) return;
    const auto side = static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    const float factor = overlay_f32(f, D::kSideFactors + 4 * side);
    if ((f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0])) * factor >= 0.0f) return;
    const int16_t pressed = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::x);
    const auto direction = static_cast<int16_t>(static_cast<int32_t>(factor));
    if (static_cast<int32_t>(direction) * pressed <= 0) return;
    const uint32_t pw = work_of(f, p);
    if (f.get(pw, ObjWork::carried_piece) != 0 || f.get(pw, ObjWork::camera_flag) != 0 ||
        f.get(pw, ObjWork::action_flag) != 0 || f.get(pw, ObjWork::holding) != 0 ||
        f.get(pw, ObjWork::alternate_flag) != 0)
        return;
    take_over<transfer_points_set_enter_state>(f, o, p, D::kEnterRequest + side, D::kEnterDelay);
}

// (point, work): the pending player lifted out of the tree and put down
// by the point's kind; r2 = 0 while he cannot be detached yet.
GAME_FUNC(0x8077FB48, 0x134, transfer_points_hand_over) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t p = f.get(w, W::player);
    if (f.call<object_detached_add>(p) == 0) return f.ret(0);
    switch (f.get(o, GameObject::kind_code)) {
        case D::kScreenArrival:
            f.set(p, GameObject::draw_group, uint8_t{1});
            f.set(p, GameObject::local_pos[0], static_cast<float>(f.get(p, GameObject::screen_x)));
            f.set(p, GameObject::local_pos[1], static_cast<float>(f.get(p, GameObject::screen_y)));
            break;
        case D::kCentreArrival:
            f.set(p, GameObject::draw_group, uint8_t{1});
            f.set(p, GameObject::local_pos[0], D::kCentreX);
            f.set(p, GameObject::local_pos[1], D::kCentreY);
            break;
        default: {
            // On the point, his feet (the probe table's entry) just clear of it.
            const float feet =
                f.get(f.get(probe_header(f, p), ProbeHeader::y_offsets), TransferPlayerProbeOffsets::feet);
            f.set(p, GameObject::local_pos[0], f.get(o, GameObject::world_pos[0]));
            f.set(p, GameObject::local_pos[1],
                  f.get(o, GameObject::world_pos[1]) + D::kArrivalLift - feet + D::kArrivalClearance);
            break;
        }
    }
    const bool near = overlay_f32(f, D::kDepthLimit) > f.get(o, GameObject::world_pos[2]);
    f.set(p, GameObject::local_pos[2], overlay_f32(f, near ? D::kNearDepth : D::kFarDepth));
    f.set(p, GameObject::hidden, uint8_t{0});
    f.call<object_world_position>(GameObject::world_pos.at(p), p);
    f.set(w, W::player, 0u);
    f.ret(1);
}

// First state of the touch and entry points: a player arriving through a
// linked object is handed over, and the point counts down to its release.
GAME_FUNC(0x8077FC7C, 0x60, transfer_points_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!receive<look_up_gated>(f, o)) return;
    f.call<transfer_points_set_enter_state>(o, 2u);
    f.set(o, GameObject::kind_word, D::kEnterDelay);
}

// Touched: the handler once the countdown has run out.
GAME_FUNC(0x8077FCDC, 0x60, transfer_points_triggered) {
    Frame f(rdram, ctx);
    run_trigger(f);
}

// Entered: the same.
GAME_FUNC(0x8077FD3C, 0x60, transfer_points_entered) {
    Frame f(rdram, ctx);
    run_trigger(f);
}

// Arrived: once the countdown has run out the player is let go, and the
// point waits again.
GAME_FUNC(0x8077FD9C, 0x58, transfer_points_arrived) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left != 0) {
        f.set(o, GameObject::kind_word, left - 1);
        return;
    }
    const uint32_t p = player(f);
    if (p == 0) return;
    f.call<shared_state_request_release_rise>(p);
    f.call<transfer_points_set_enter_state>(o, 0u);
}

// First state of the arrival kinds: one hand-over, then the point goes.
GAME_FUNC(0x8077FDF4, 0x58, transfer_points_arrival_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!receive<look_up>(f, o)) return;
    f.call<object_release>(o);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// The set-up every kind shares: the work with its linked objects, the
// trigger and the instance number; r2 = 0 when it had no work and was
// destroyed.
GAME_FUNC(0x8077FE4C, 0x90, transfer_points_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t trigger = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::kind_params);
    const uint32_t w = kinds::make_work(f, o, W::kSize);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    f.call<stage_room_collect_for_arrival>(o, w);
    f.set(w, W::trigger, trigger);
    f.set(w, W::instance, static_cast<uint16_t>(f.get(o, GameObject::id) & ObjId::kInstanceMask));
    f.ret(1);
}

// The touch routine of the touch points into the probe header.
GAME_FUNC(0x8077FEDC, 0x18, transfer_points_set_touch) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine_a, address_of<transfer_points_touch>());
}

// The touch routine of the entry points into the probe header.
GAME_FUNC(0x8077FEF4, 0x18, transfer_points_set_enter_touch) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine_a, address_of<transfer_points_enter_touch>());
}

// Init of the touch points: waiting, touchable, raised by 64.
GAME_FUNC(0x8077FF0C, 0x74, transfer_points_touch_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<transfer_points_set_up>(o) == 0) return;
    start(f, o, address_of<transfer_points_wait>());
    f.call<transfer_points_set_touch>(o);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - D::kTouchDrop);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// Init of the entry points: the side by the kind code, waiting, touchable,
// moved by the side's offset and raised by 8.
GAME_FUNC(0x8077FF80, 0xC8, transfer_points_enter_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<transfer_points_set_up>(o) == 0) return;
    const int32_t side = f.get(o, GameObject::kind_code) >= D::kEnterSecondSide ? 1 : 0;
    f.set(o, GameObject::entry_variant, side);
    start(f, o, address_of<transfer_points_wait>());
    f.call<transfer_points_set_enter_touch>(o);
    f.set(o, GameObject::local_pos[0],
          f.get(o, GameObject::local_pos[0]) + overlay_f32(f, D::kSideOffsets + 4 * U32(side)));
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - D::kEnterDrop);
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// Init of the arrival kinds.
GAME_FUNC(0x80780048, 0x50, transfer_points_arrival_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<transfer_points_set_up>(o) == 0) return;
    start(f, o, address_of<transfer_points_arrival_wait>());
    f.set(ObjectRun::change_flag, uint8_t{1});
}

// (point, sub-state) of the touch points' two.
GAME_FUNC(0x80780098, 0x24, transfer_points_set_touch_state) {
    Frame f(rdram, ctx);
    kinds::set_sub_state_from_table(f, overlay_base() + D::kTouchStates);
}

// (point, sub-state) of the entry points' three.
GAME_FUNC(0x807800BC, 0x24, transfer_points_set_enter_state) {
    Frame f(rdram, ctx);
    kinds::set_sub_state_from_table(f, overlay_base() + D::kEnterStates);
}
