// The pop-up group: four kinds that wait hidden for their start signals,
// emerge with their bodies through a sequence of frames, idle, and withdraw
// through the same frames backwards. A touch of the player ends each one,
// and through the group record it shares the end with the others: the burst
// gives out objects at the top of the view, the collector takes what the
// player carries, the passage lets the player by once.
#define GAME_SECTION_ROM 0xC6A300u
#define GAME_SECTION_RAM 0x805222B0u

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/popup_group.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using namespace game;
using P = PopupGroupOverlay;

GAME_OVERLAY_SECTION(PopupGroupOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t group() { return data(P::kGroup); }
uint32_t header(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }

void play_touch_sound(const Frame& f, uint32_t o) {
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(P::kTouchSound, pan);
}

// The shown, untouched pop-up reacts to the player alone.
bool reacts_to(const Frame& f, uint32_t o, uint32_t other) {
    const uint32_t w = work_of(f, o);
    return f.get(other, GameObject::kind_code) == ObjId::kPlayerKind && f.get(o, GameObject::hidden) == 0 &&
           f.get(w, PopupWork::ended) == 0;
}

void start_retreat(const Frame& f, uint32_t o, int32_t from, uint32_t state) {
    const uint32_t w = work_of(f, o);
    f.set(w, PopupWork::phase, P::kPhaseRetreating);
    f.set(w, PopupWork::step, from);
    f.call<popup_group_set_state>(o, state);
}

// The record the third kind of start waits on, 0 while no kind provides it.
uint32_t signal_record(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::signal_record); }

void show_and_join_lists(const Frame& f, uint32_t o) {
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(header(f, o), ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(o);
}

// What sets the four kinds' set-ups apart.
struct SetUp {
    uint32_t contacts;  // the contact installer
    bool leaves_lists;  // out of the contact lists until it is shown
    bool clears_phase;  // the others keep the phase word as the work came (zeroed)
    float dx, dy;       // base position from the set-up position
    float body_y;
    uint8_t body_state;
    uint32_t scale;  // image offset of its scale pair, 0 for none (the angle set before the body then)
    uint8_t state;
};

// The set-up all four kinds share. An object without work or body is
// destroyed.
void set_up(const Frame& f, uint32_t o, const SetUp& k) {
    const uint32_t w = U32(f.call<object_work_alloc>(o, P::kWorkSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work, w);
    f.set(o, GameObject::hidden, uint8_t{1});
    if (k.leaves_lists) {
        f.call<object_leave_contact_lists>(o);
        f.set(header(f, o), ProbeHeader::want_list1, int16_t{0});
    }
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(P::kGfx));
    f.set(o, GameObject::kind_word, 0);
    f.call_addr(k.contacts, o);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(w, PopupWork::ended, 0);
    if (k.clears_phase) f.set(w, PopupWork::phase, P::kPhaseEmerging);
    f.set(w, PopupWork::idle_countdown, 0);
    f.set(w, PopupWork::step, 0);
    f.set(w, PopupWork::spare, 0);
    f.set(w, PopupWork::base_x, f.get(o, GameObject::local_pos[0]) + k.dx);
    f.set(w, PopupWork::base_y, f.get(o, GameObject::local_pos[1]) + k.dy);
    if (k.scale == 0) f.set(o, GameObject::local_rot[2], P::kScreenAngle);
    const auto n = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{P::kBodyKind}));
    const uint32_t body =
        U32(f.call<object_create>(uint32_t{P::kBodyKind} << 16 | P::kIdLow | n, zadove_float_to_bits(0.0f),
                                  zadove_float_to_bits(k.body_y), zadove_float_to_bits(0.001f)));
    f.set(w, PopupWork::body, body);
    if (body == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<object_child_attach>(o, body);
    f.set(body, GameObject::attach_mode, GameObject::kAttachRotate);
    f.set(body, GameObject::mode, k.body_state);
    if (k.scale != 0) {
        f.set(o, GameObject::local_rot[2], P::kScreenAngle);
        f.set(o, GameObject::local_scale[0], overlay_f32(f, k.scale));
        f.set(o, GameObject::local_scale[1], overlay_f32(f, k.scale + 4));
    }
    f.call<popup_group_set_state>(o, uint32_t{k.state});
}

// The body at frame record r.
void place_body(const Frame& f, uint32_t body, uint32_t r) {
    f.set(body, GameObject::local_pos[0], static_cast<float>(f.get(r, PopupFrame::body_x)) + P::kFrameOffsetX);
    f.set(body, GameObject::local_pos[1], static_cast<float>(f.get(r, PopupFrame::body_y)));
    f.set(body, GameObject::local_scale[0], f.get(r, PopupFrame::body_scale_x));
    f.set(body, GameObject::local_scale[1], f.get(r, PopupFrame::body_scale_y));
}

uint32_t frame_record(int32_t n) { return data(P::kFrames) + PopupFrame::kSize * static_cast<uint32_t>(n); }

// The pop-up and its body at sequence step `step`.
void show_step(const Frame& f, uint32_t o, uint32_t selector, int32_t step) {
    const uint32_t w = work_of(f, o), body = f.get(w, PopupWork::body);
    const uint32_t i = 4u * static_cast<uint32_t>(step);
    const uint32_t r = frame_record(f.rd<int32_t>(data(selector == 0 ? P::kSequenceFrames : P::kSequenceFrames1) + i));
    f.set(o, GameObject::local_pos[0],
          static_cast<float>(f.get(r, PopupFrame::x)) + f.get(w, PopupWork::base_x) + P::kFrameOffsetX);
    f.set(o, GameObject::local_pos[1], static_cast<float>(f.get(r, PopupFrame::y)) + f.get(w, PopupWork::base_y));
    f.set(o, GameObject::local_scale[0], f.get(r, PopupFrame::scale_x));
    f.set(o, GameObject::local_scale[1], f.get(r, PopupFrame::scale_y));
    place_body(f, body, r);
    f.set(body, GameObject::frame_id,
          static_cast<uint16_t>(f.rd<int32_t>(data(selector == 0 ? P::kBodyFrames : P::kBodyFrames1) + i)));
    f.set(body, GameObject::hidden, uint8_t{f.get(r, PopupFrame::body_hidden) != 0 ? uint8_t{1} : uint8_t{0}});
}

}  // namespace

// Entry: the group record published, the pool set up once for the burst
// kind, the group's words but its phase cleared; r2 = the init.
GAME_FUNC(0x805222B0, 0x94, popup_group_entry) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::count_record, group());
    if (f.rd<uint32_t>(data(P::kPoolFlag)) == 0 && f.rd<uint16_t>(f.arg_u32(0)) == P::kBurstKind) {
        f.call<pool_init>(data(P::kPool), data(P::kPoolStorage), P::kPoolElements);
        f.wr<uint32_t>(data(P::kPoolFlag), 1u);
    }
    f.set(group(), PopupGroupRecord::counter, 0);
    f.set(group(), PopupGroupRecord::handed_over, 0);
    f.set(group(), PopupGroupRecord::passage, 0);
    f.ret(address_of<popup_group_init>());
}

// Init: the set-up of the object's kind; other kinds are left alone.
GAME_FUNC(0x80522344, 0x80, popup_group_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (f.get(o, GameObject::kind_code)) {
        case P::kBurstKind:
            f.call<popup_group_set_up_burst>(o);
            break;
        case P::kCollectorKind:
            f.call<popup_group_set_up_collector>(o);
            break;
        case P::kPassageKind:
            f.call<popup_group_set_up_passage>(o);
            break;
        case P::kPlainKind:
            f.call<popup_group_set_up_plain>(o);
            break;
        default:
            break;
    }
}

// Scatter: (carried object, angle, depth): it leaves its holder and goes,
// and the scatter service throws a new one from where it was.
GAME_FUNC(0x805223C4, 0xD8, popup_group_scatter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), depth = f.arg_u32(2);
    const float angle = f.arg_word_f(1);
    f.call<object_unparent>(o);
    f.call<object_release>(o);
    const float c = f.call_f<angle_cosine>(angle);
    const uint32_t r = U32(f.call<random_next>());
    ZadoveStackFrame locals(f.ctx, PopupScatterRequest::kSize);
    const uint32_t q = locals.addr(0);
    f.set(q, PopupScatterRequest::object, o);
    f.set(q, PopupScatterRequest::kind, P::kScatteredKind);
    for (uint32_t i = 0; i < 3; i++) f.set(q, PopupScatterRequest::position[i], f.get(o, GameObject::world_pos[i]));
    f.set(q, PopupScatterRequest::speed_x, c * P::kScatterSpeed * overlay_f32(f, P::kScatterSides + 4u * (r & 1)));
    f.set(q, PopupScatterRequest::speed_y, overlay_f32(f, P::kScatterRise + 4u * (depth & 7)));
    f.set(q, PopupScatterRequest::count, 1);
    kinds::call_service(f, P::kScatterService, q);
}

// Child walk: (slots, count, angle, depth): each carried object among the
// children scattered after its own, which go a little lower and deeper.
GAME_FUNC(0x8052249C, 0xD8, popup_group_scatter_children) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0), depth = f.arg_u32(3);
    auto count = static_cast<int16_t>(f.arg_u32(1));
    const float angle = f.arg_word_f(2);
    // Empty slots do not count; the walk stops at the last slot even when
    // the count says more.
    for (uint32_t i = 0; count != 0 && i < static_cast<uint32_t>(GameObject::kMaxChildren); i++) {
        const uint32_t o = f.rd<uint32_t>(slots + 4u * i);
        if (o == 0) continue;
        if (f.get(o, GameObject::kind_code) == P::kCarriedKind) {
            const int16_t own = f.get(o, GameObject::child_count);
            if (own != 0)
                f.call<popup_group_scatter_children>(GameObject::children.at(o), static_cast<int32_t>(own),
                                                     zadove_float_to_bits(angle - P::kChildAngleStep), depth + 1);
            f.call<popup_group_scatter>(o, zadove_float_to_bits(angle), depth);
        }
        count = static_cast<int16_t>(count - 1);
    }
}

// Hand-over: whatever the player carries scattered, the carry given up.
GAME_FUNC(0x80522574, 0x70, popup_group_hand_over) {
    Frame f(rdram, ctx);
    const uint32_t p = player(f);
    if (p == 0) return;
    const uint32_t pw = work_of(f, p);
    if (f.get(pw, ObjWork::carried_piece) == 0) return;
    const uint32_t r = U32(f.call<random_next>());
    f.call<popup_group_scatter_children>(GameObject::children.at(p),
                                         static_cast<int32_t>(f.get(p, GameObject::child_count)),
                                         zadove_float_to_bits(P::kScatterAngle), r & 7);
    f.set(pw, ObjWork::carried_piece, 0u);
    f.set(pw, ObjWork::carry_flags, static_cast<uint8_t>(f.get(pw, ObjWork::carry_flags) & 2));
}

// Touch of the burst: the group's play ends; a banner and the pool's
// objects appear at the top of the view.
GAME_FUNC(0x805225E4, 0x1F0, popup_group_touch_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (player(f) == 0 || !reacts_to(f, o, other)) return;
    const uint32_t w = work_of(f, o);
    f.set(w, PopupWork::ended, 1);
    f.set(group(), PopupGroupRecord::phase, P::kGroupBurst);
    f.call<sound_request_event>(P::kEventTouch);
    play_touch_sound(f, o);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    const float vx = f.get(camera, CameraRecord::centre[0]), vy = f.get(camera, CameraRecord::centre[1]);
    const uint32_t z = zadove_float_to_bits(f.get(o, GameObject::local_pos[2]) + P::kFrontZ);
    // An instance number of 1023 means every one is taken: no banner then.
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{P::kBannerKind}));
    if (n != ObjId::kNoInstance) {
        const uint32_t banner = U32(f.call<object_create>(uint32_t{P::kBannerKind} << 16 | P::kIdLow | n,
                                                          zadove_float_to_bits(vx + P::kBannerX),
                                                          zadove_float_to_bits(vy + P::kBannerY), z));
        if (banner != 0) f.call<object_pending_add>(banner);
    }
    for (uint32_t i = 0; i < P::kPoolElements; i++) {
        const uint16_t kind = f.rd<uint16_t>(data(P::kBurstKinds) + 2 * i);
        const auto m = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
        if (m == ObjId::kNoInstance) continue;
        const uint32_t made =
            U32(f.call<pool_object_create>(data(P::kPool), uint32_t{kind} << 16 | P::kIdLow | m,
                                           zadove_float_to_bits(vx), zadove_float_to_bits(vy + P::kPoolY), z));
        if (made != 0) f.call<object_pending_add>(made);
    }
    start_retreat(f, o, P::kRetreatFrom, P::kStateBurstRetreat);
}

// Touch of the collector: the group ends; started by its signal word, it
// takes what the player carries.
GAME_FUNC(0x805227D4, 0x174, popup_group_touch_collector) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint32_t p = player(f);
    if (p == 0 || !reacts_to(f, o, other)) return;
    const uint32_t w = work_of(f, o);
    f.set(w, PopupWork::ended, 1);
    f.set(group(), PopupGroupRecord::phase, P::kGroupCollected);
    start_retreat(f, o, P::kCollectorRetreatFrom, P::kStateCollectorRetreat);
    if (f.get(w, PopupWork::signalled) == 0) {
        const bool many = f.get(group(), PopupGroupRecord::counter) >= P::kManyCollected;
        f.call<sound_request_event>(many ? P::kEventCollectMany : P::kEventCollect);
        f.call<shared_state_request_mode_6>(p);
        return;
    }
    // The record is another kind's; without it there is nothing to clear.
    const uint32_t record = signal_record(f);
    if (record != 0) f.set(record, SignalRecord::active, 0);
    const uint32_t pw = work_of(f, p);
    if (f.get(pw, ObjWork::carried_piece) == 0) {
        f.call<sound_request_event>(P::kEventPassed);
        f.call<shared_state_request_mode_7>(p);
    } else {
        f.set(group(), PopupGroupRecord::handed_over, static_cast<int32_t>(f.get(pw, ObjWork::pieces_above)) + 1);
        f.set(pw, ObjWork::pieces_above, uint8_t{0});
        f.call<sound_request_event>(P::kEventCollect);
        f.call<shared_state_request_mode_6>(p);
    }
    f.call<popup_group_hand_over>();
}

// Touch of the passage: counted; its state moves on by itself.
GAME_FUNC(0x80522948, 0x94, popup_group_touch_passage) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (!reacts_to(f, o, other)) return;
    f.call<sound_request_event>(P::kEventTouch);
    play_touch_sound(f, o);
    f.set(group(), PopupGroupRecord::handed_over, 1);
    f.set(work_of(f, o), PopupWork::ended, 1);
}

// Touch of the plain one: it withdraws.
GAME_FUNC(0x805229DC, 0x98, popup_group_touch_plain) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (!reacts_to(f, o, other)) return;
    play_touch_sound(f, o);
    f.set(work_of(f, o), PopupWork::ended, 1);
    start_retreat(f, o, P::kRetreatFrom, P::kStatePlainRetreat);
}

// popup_group_set_contacts_burst: the burst's touch as the contact routine.
GAME_FUNC(0x80522A74, 0x18, popup_group_set_contacts_burst) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<popup_group_touch_burst>());
}

// popup_group_set_contacts_collector: the collector's touch as the contact routine.
GAME_FUNC(0x80522A8C, 0x18, popup_group_set_contacts_collector) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<popup_group_touch_collector>());
}

// popup_group_set_contacts_passage: the passage's touch as the contact routine.
GAME_FUNC(0x80522AA4, 0x18, popup_group_set_contacts_passage) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<popup_group_touch_passage>());
}

// popup_group_set_contacts_plain: the plain one's touch as the contact routine.
GAME_FUNC(0x80522ABC, 0x18, popup_group_set_contacts_plain) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, address_of<popup_group_touch_plain>());
}

// Frame step: (object, sequence): one step of emerging, idling or
// withdrawing; the last withdrawing step takes the pop-up and its body away.
GAME_FUNC(0x80522AD4, 0x3B4, popup_group_frame_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = f.arg_u32(1);
    const uint32_t w = work_of(f, o), body = f.get(w, PopupWork::body);
    const int32_t step = f.get(w, PopupWork::step);
    switch (f.get(w, PopupWork::phase)) {
        case P::kPhaseEmerging: {
            show_step(f, o, s, step);
            f.set(w, PopupWork::step, step + 1);
            if (f.rd<int32_t>(data(P::kLastSteps) + 4u * s) < step + 1) {
                f.set(w, PopupWork::step, 0);
                f.set(w, PopupWork::phase, P::kPhaseIdle);
            }
            break;
        }
        case P::kPhaseIdle: {
            int32_t countdown = f.get(w, PopupWork::idle_countdown);
            if (countdown != 0) f.set(w, PopupWork::idle_countdown, --countdown);
            if (countdown == 0) {
                f.set(w, PopupWork::idle_countdown, P::kIdleFrameTime);
                const uint32_t idle = data(s == 0 ? P::kIdleFrames : P::kIdleFrames1);
                f.set(body, GameObject::frame_id,
                      static_cast<uint16_t>(f.rd<int32_t>(idle + 4u * static_cast<uint32_t>(step))));
                f.set(w, PopupWork::step, (step + 1) & 3);
            }
            place_body(f, body, frame_record(static_cast<int16_t>(f.get(body, GameObject::frame_id))));
            break;
        }
        case P::kPhaseRetreating:
            show_step(f, o, s, step);
            f.set(w, PopupWork::step, step - 1);
            if (step - 1 < 0) f.call<object_tree_release>(o);
            break;
        default:
            break;
    }
}

// State 1 (the burst): hidden until the first signal word, then sequence 0.
GAME_FUNC(0x80522E88, 0x4C, popup_group_state_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(GameGlobals::kAddress, GameGlobals::content_flags[0]) != 0) f.set(o, GameObject::hidden, uint8_t{0});
    if (f.get(o, GameObject::hidden) == 0) f.call<popup_group_frame_step>(o, 0u);
}

// popup_group_state_until_collected: sequence 0, withdrawing once the collector ended the group.
GAME_FUNC(0x80522ED4, 0x54, popup_group_state_until_collected) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(group(), PopupGroupRecord::phase) == P::kGroupCollected)
        start_retreat(f, o, P::kRetreatFrom, P::kStateBurstRetreat);
    f.call<popup_group_frame_step>(o, 0u);
}

// States 3 and 7: sequence 0 (withdrawing).
GAME_FUNC(0x80522F28, 0x20, popup_group_state_retreat) {
    Frame f(rdram, ctx);
    f.call<popup_group_frame_step>(f.arg_u32(0), 0u);
}

// popup_group_state_collector: state 4, hidden until the group's play ended
// or the third signal word; sequence 1, withdrawing once the group is
// collected.
GAME_FUNC(0x80522F48, 0xF8, popup_group_state_collector) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t signal = f.get(GameGlobals::kAddress, GameGlobals::content_flags[2]);
    if (f.get(group(), PopupGroupRecord::phase) == P::kGroupRunning && signal == 0) return;
    f.set(w, PopupWork::signalled, signal != 0 ? 1 : 0);
    if (f.get(o, GameObject::hidden) != 0) {
        if (f.get(w, PopupWork::signalled) == 1)
            f.set(w, PopupWork::base_y, f.get(o, GameObject::local_pos[1]) - P::kBaseDrop);
        show_and_join_lists(f, o);
    }
    f.call<popup_group_frame_step>(o, 1u);
    if (f.get(group(), PopupGroupRecord::phase) == P::kGroupCollected) {
        f.set(w, PopupWork::ended, 1);
        start_retreat(f, o, P::kCollectorRetreatFrom, P::kStateCollectorRetreat);
    }
}

// State 5: sequence 1 (withdrawing).
GAME_FUNC(0x80523040, 0x20, popup_group_state_collector_retreat) {
    Frame f(rdram, ctx);
    f.call<popup_group_frame_step>(f.arg_u32(0), 1u);
}

// popup_group_state_passage_wait: state 8, hidden until the second signal
// word, then sequence 0; on to state 9 once touched and shown.
GAME_FUNC(0x80523060, 0x90, popup_group_state_passage_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (player(f) == 0) return;
    if (f.get(work_of(f, o), PopupWork::ended) != 0 && f.get(o, GameObject::hidden) == 0)
        f.call<popup_group_set_state>(o, uint32_t{P::kStatePassage});
    if (f.get(o, GameObject::hidden) != 0) {
        if (f.get(GameGlobals::kAddress, GameGlobals::content_flags[1]) == 0) return;
        f.set(o, GameObject::hidden, uint8_t{0});
    }
    f.call<popup_group_frame_step>(o, 0u);
}

// popup_group_state_passage: state 9, sequence 0; withdraws once the player
// has gone by to its left, the first time with the passing state for the
// player unless the group has handed over more than one.
GAME_FUNC(0x805230F0, 0xD4, popup_group_state_passage) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t p = player(f);
    if (p == 0) return;
    const bool passed = f.get(group(), PopupGroupRecord::passage) == P::kPassed;
    if ((f.get(p, GameObject::world_pos[0]) < f.get(w, PopupWork::base_x) || passed) &&
        f.get(w, PopupWork::phase) != P::kPhaseRetreating) {
        if (!passed && f.get(group(), PopupGroupRecord::handed_over) < 2) {
            f.set(group(), PopupGroupRecord::passage, P::kPassed);
            f.call<sound_request_event>(P::kEventPassed);
            f.call<shared_state_request_mode_7>(p);
        }
        f.set(w, PopupWork::phase, P::kPhaseRetreating);
        f.set(w, PopupWork::step, P::kRetreatFrom);
    }
    f.call<popup_group_frame_step>(o, 0u);
}

// popup_group_state_plain: state 6, hidden until the signal record says so
// (never while there is no record), then sequence 0; withdrawing once the
// group is collected.
GAME_FUNC(0x805231C4, 0xB0, popup_group_state_plain) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t record = signal_record(f);
    if (record != 0 && f.get(record, SignalRecord::signal) != 0) {
        if (f.get(o, GameObject::hidden) != 0) show_and_join_lists(f, o);
        f.call<popup_group_frame_step>(o, 0u);
    }
    if (f.get(group(), PopupGroupRecord::phase) == P::kGroupCollected) {
        f.set(work_of(f, o), PopupWork::ended, 1);
        start_retreat(f, o, P::kRetreatFrom, P::kStatePlainRetreat);
    }
}

GAME_FUNC_SAME(0x80523274, 0x20, popup_group_state_retreat_2, popup_group_state_retreat);

// Set-up of the burst: refused once the group's play has ended in any way.
GAME_FUNC(0x80523294, 0x150, popup_group_set_up_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(group(), PopupGroupRecord::phase) != P::kGroupRunning) {
        f.call<object_tree_release>(o);
        return;
    }
    set_up(
        f, o,
        {address_of<popup_group_set_contacts_burst>(), false, true, 0.0f, -P::kBaseDrop, 27.0f, 1, 0, P::kStateBurst});
}

// Set-up of the collector: refused once the group is collected; out of the
// contact lists while hidden.
GAME_FUNC(0x805233E4, 0x17C, popup_group_set_up_collector) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(group(), PopupGroupRecord::phase) == P::kGroupCollected) {
        f.call<object_tree_release>(o);
        return;
    }
    set_up(f, o,
           {address_of<popup_group_set_contacts_collector>(), true, true, 0.0f, -P::kBaseDrop, 0.0f, 2,
            P::kCollectorScale, P::kStateCollector});
}

// Set-up of the passage: refused once the player has gone by.
GAME_FUNC(0x80523560, 0x174, popup_group_set_up_passage) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(group(), PopupGroupRecord::passage) == P::kPassed) {
        f.call<object_tree_release>(o);
        return;
    }
    set_up(f, o,
           {address_of<popup_group_set_contacts_passage>(), false, false, -20.0f, -5.0f, 0.0f, 3, P::kPassageScale,
            P::kStatePassageWait});
}

// Set-up of the plain one: refused once the group is collected.
GAME_FUNC(0x805236D4, 0x15C, popup_group_set_up_plain) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(group(), PopupGroupRecord::phase) == P::kGroupCollected) {
        f.call<object_tree_release>(o);
        return;
    }
    set_up(f, o,
           {address_of<popup_group_set_contacts_plain>(), false, false, 0.0f, 0.0f, 0.0f, 3, P::kPlainScale,
            P::kStatePlain});
}

// State setter: (object, state): the state and its routine; no sub-state.
GAME_FUNC(0x80523830, 0x30, popup_group_set_state) {
    Frame f(rdram, ctx);
    kinds::set_mode_routine(f, f.arg_u32(0), f.arg_u32(1), data(P::kStateTable));
}
