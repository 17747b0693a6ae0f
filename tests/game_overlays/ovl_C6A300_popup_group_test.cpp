// The pop-up group at its link address and elsewhere: the entry and the
// four set-ups, the frame sequence, the waiting and withdrawing states, and
// the touch of each kind with what it makes, hands over and scatters.
#include <cmath>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/popup_group.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ObjWork;
using game::PopupFrame;
using game::PopupGroupRecord;
using game::PopupScatterRequest;
using game::PopupWork;
using game::ProbeHeader;
using game::SignalRecord;
using zadove::test::FakeFunction;
using P = game::PopupGroupOverlay;

// Tests the pop-up group's routines one at a time on records laid out by hand: entry, init, frame
// stepping, state routines, touches and the hand-over. SetUp gives each field of each frame a
// value that can be traced back to its frame number, and replaces outside calls such as sounds and
// releases with fakes that count. Tests enter at any point by writing the phase and step into the
// work record and calling state() before run_state(). The group record links the kinds: a touch
// writes its phase, and the inits and state routines of other pop-ups read it.
constexpr uint32_t kRom = 0xC6A300, kLink = 0x805222B0;
constexpr uint32_t kObject = 0x80300000, kBody = 0x80301000, kGfx = 0x80302000, kProbes = 0x80302100,
                   kHeader = 0x80302200, kWork = 0x80302400, kKindId = 0x80302500;
constexpr uint32_t kPlayer = 0x80310000, kPlayerWork = 0x80320000, kCamera = 0x80330000, kSignal = 0x80334000;
constexpr uint32_t kRegistry = 0x80335000, kSlots = 0x80335100, kScatterService = 0x807E0000;

// Holds one pop-up at kObject with its body, work record and probes, plus the player, the camera
// and the service registry. The counting fakes are installed anew for each test, while within a
// test their counts add up, which is why loops over rows compare differences.
class PopupGroupTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction *release = nullptr, *event = nullptr, *sound = nullptr;

    // Addresses in the overlay are formed from the load address, so the same test works at both.
    uint32_t at(uint32_t offset) const { return base + offset; }
    uint32_t group() const { return at(P::kGroup); }
    uint32_t frame(uint32_t n) const { return at(P::kFrames) + PopupFrame::kSize * n; }

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Clears the overlay's data from the end of the code up to the pool storage, so the group
        // record and the pool flag start at zero.
        for (uint32_t i = P::kCodeSize; i < P::kPoolStorage; i += 4) mem().write<uint32_t>(base + i, 0);
        // Indexed by state number; tests compare state_routine with these words after a change of
        // state.
        const uint32_t states[10] = {0,
                                     game::address_of<popup_group_state_burst>(),
                                     game::address_of<popup_group_state_until_collected>(),
                                     game::address_of<popup_group_state_retreat>(),
                                     game::address_of<popup_group_state_collector>(),
                                     game::address_of<popup_group_state_collector_retreat>(),
                                     game::address_of<popup_group_state_plain>(),
                                     game::address_of<popup_group_state_retreat_2>(),
                                     game::address_of<popup_group_state_passage_wait>(),
                                     game::address_of<popup_group_state_passage>()};
        for (uint32_t i = 0; i < 10; i++) mem().write<uint32_t>(at(P::kStateTable) + 4 * i, states[i]);
        // Frame n: the pop-up at (n, 100 + n), its body at (2n, 3n), scales
        // by n; the body hidden in frame 5 only.
        for (uint32_t n = 0; n < 38; n++) {
            // Frame 7, for example, puts the pop-up at (7, 107) with scales 8 and 9, and the body
            // at (14, 21) with scales 3.5 and 1.75.
            const auto v = static_cast<int32_t>(n);
            put(frame(n), PopupFrame::x, v);
            put(frame(n), PopupFrame::y, 100 + v);
            put(frame(n), PopupFrame::scale_x, 1.0f + static_cast<float>(n));
            put(frame(n), PopupFrame::scale_y, 2.0f + static_cast<float>(n));
            put(frame(n), PopupFrame::body_x, 2 * v);
            put(frame(n), PopupFrame::body_y, 3 * v);
            put(frame(n), PopupFrame::body_scale_x, 0.5f * static_cast<float>(n));
            put(frame(n), PopupFrame::body_scale_y, 0.25f * static_cast<float>(n));
            put(frame(n), PopupFrame::body_hidden, n == 5 ? 1 : 0);
        }
        // Sequence 0 shows frame k at step k, sequence 1 frame 19 - k; the
        // body's frames 20 + k % 10 and 25; idle frames 30-33 and 34-37.
        for (uint32_t k = 0; k < 20; k++) {
            mem().write<int32_t>(at(P::kSequenceFrames) + 4 * k, static_cast<int32_t>(k));
            mem().write<int32_t>(at(P::kBodyFrames) + 4 * k, static_cast<int32_t>(20 + k % 10));
        }
        for (uint32_t k = 0; k < 18; k++) {
            // The second sequence runs through the frames backwards and ends at frame 2 (19 - 17),
            // so the two sequences cannot be mistaken for each other.
            mem().write<int32_t>(at(P::kSequenceFrames1) + 4 * k, static_cast<int32_t>(19 - k));
            mem().write<int32_t>(at(P::kBodyFrames1) + 4 * k, 25);
        }
        for (uint32_t k = 0; k < 4; k++) {
            // The idle frames lie outside the 0 to 19 used by the sequences, so a body frame of 30
            // or more can only come from idling.
            mem().write<int32_t>(at(P::kIdleFrames) + 4 * k, static_cast<int32_t>(30 + k));
            mem().write<int32_t>(at(P::kIdleFrames1) + 4 * k, static_cast<int32_t>(34 + k));
        }
        mem().write<int32_t>(at(P::kLastSteps), 19);
        mem().write<int32_t>(at(P::kLastSteps) + 4, 17);
        // Three pairs of x and y scales: 1.5 and 1.25 for the collector, 0.75 and 0.5 for the
        // passage, 2 and 3 for the plain one. The burst has no pair and keeps the scale it was
        // made with.
        const float scales[6] = {1.5f, 1.25f, 0.75f, 0.5f, 2.0f, 3.0f};
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(at(P::kCollectorScale) + 4 * i, scales[i]);
        // The rise for depth n is -1 - n, from -1 at depth 0 to -8 at depth 7, so a recorded speed
        // tells the depth used.
        for (uint32_t i = 0; i < 8; i++) mem().write<float>(at(P::kScatterRise) + 4 * i, -1.0f - static_cast<float>(i));
        mem().write<float>(at(P::kScatterSides), -1.0f);
        mem().write<float>(at(P::kScatterSides) + 4, 1.0f);

        // The init works out its base from this local position of (100, 60); the burst, for
        // example, ends up with a base of (100, 54).
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::work, kWork)
            .set(GameObject::screen_x, 40)
            .set(GameObject::screen_y, 50)
            .set(GameObject::local_pos, {100.0f, 60.0f, 4.0f});
        make<GameObject>(kBody);
        for (uint32_t i = 0; i < 0x80; i += 4) mem().write<uint32_t>(kHeader + i, 0);
        for (uint32_t i = 0; i < 0x40; i += 4)
            mem().write<uint32_t>(kWork + i, 0), mem().write<uint32_t>(kProbes + i, 0);
        put(kProbes, ObjProbeSet::header, kHeader);
        put(kGfx, game::ObjGfx::frame_flags, 0u);
        put(kWork, PopupWork::body, kBody);
        // The touch routines check the kind of the other object, so the player record needs its
        // proper kind code.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork);
        for (uint32_t i = 0x12C0; i < 0x1300; i += 4) mem().write<uint32_t>(kPlayerWork + i, 0);
        replace<player_find>("player").returns(kPlayer);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        // Objects given out by the burst are placed relative to this centre of (500, 300), not
        // relative to the pop-up.
        put(kCamera, game::CameraRecord::centre[0], 500.0f);
        put(kCamera, game::CameraRecord::centre[1], 300.0f);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        // The registry starts with no services at all; a test that wants scatter requests puts the
        // service into its slot itself.
        for (uint32_t i = 0; i < 50; i++) mem().write<uint32_t>(kSlots + 4 * i, ObjList::kEmpty);
        for (uint32_t i = 0; i < 3; i++) put(GameGlobals::kAddress, GameGlobals::content_flags[i], 0u);
        put(GameGlobals::kAddress, GameGlobals::signal_record, 0u);
        // With the release faked, the pop-up's record stays readable after its last retreat step
        // and the call can be counted.
        release = &replace<object_tree_release>("release");
        event = &replace<sound_request_event>("event");
        replace<sound_args_pan>("pan").returns(0x800F95B0);
        sound = &replace<sound_request_effect>("sound");
    }

    zadove::test::Record<GameObject> object() const { return record<GameObject>(kObject); }
    int32_t work(game::Field<int32_t> field) const { return get(kWork, field); }
    // Goes straight to the frame step without a state routine; the selector picks sequence 0 or 1.
    void step(uint32_t selector) { caller.call(popup_group_frame_step, kObject, selector); }
    // Reads the routine from the object on every call, so a second call follows a change of state
    // made by the first.
    void run_state() { caller.call_addr(object().get(GameObject::state_routine), kObject); }
    // Puts the object into state n by the overlay's own routine, which sets both the mode and the
    // matching word from the state table.
    void state(uint32_t n) { caller.call(popup_group_set_state, kObject, n); }
    // Lists the event numbers in call order, so a comparison also catches an extra or missing
    // event.
    std::vector<uint32_t> events() const {
        std::vector<uint32_t> out;
        for (const auto& c : event->calls()) out.push_back(c.arg(0));
        return out;
    }
};

TEST_P(PopupGroupTest, EntryPublishesTheGroupAndSetsUpThePoolOnceForTheBurst) {
    FakeFunction& pool = replace<pool_init>("pool");
    // Leftovers of an earlier play: the entry must clear three of these four words and keep the
    // phase.
    put(group(), PopupGroupRecord::handed_over, 3);
    put(group(), PopupGroupRecord::counter, 4);
    put(group(), PopupGroupRecord::phase, 1);
    put(group(), PopupGroupRecord::passage, P::kPassed);
    // The collector comes first to show that it does not set up the pool, and the burst comes
    // twice to show that the second entry leaves the pool alone.
    for (uint16_t kind : {P::kCollectorKind, P::kBurstKind, P::kBurstKind}) {
        mem().write<uint16_t>(kKindId, kind);
        EXPECT_EQ(call_u32(popup_group_entry, kKindId), game::address_of<popup_group_init>());
    }
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::count_record), group());
    ASSERT_EQ(pool.call_count(), 1u) << "only for the burst, and once";
    EXPECT_EQ(pool.last_call().arg(0), at(P::kPool));
    EXPECT_EQ(pool.last_call().arg(1), at(P::kPoolStorage));
    EXPECT_EQ(pool.last_call().arg(2), 7u);
    // The flag in the overlay's data is what records that the pool has been set up.
    EXPECT_EQ(mem().read<uint32_t>(at(P::kPoolFlag)), 1u);
    EXPECT_EQ(get(group(), PopupGroupRecord::handed_over), 0);
    EXPECT_EQ(get(group(), PopupGroupRecord::counter), 0);
    EXPECT_EQ(get(group(), PopupGroupRecord::passage), 0);
    // Keeping the phase lets a finished play still turn away pop-ups that are made later.
    EXPECT_EQ(get(group(), PopupGroupRecord::phase), 1) << "the phase outlives the entry";
}

TEST_P(PopupGroupTest, EachKindSetsUpItsBodyPlaceAndFirstState) {
    struct Row {
        uint16_t kind;
        float base_x, base_y, body_y;
        uint8_t body_state;
        float scale_x, scale_y;
        uint8_t state;
        uint32_t touch;
        bool leaves_lists;
        int32_t phase;  // the phase word after a set-up that found 5 there
    };
    // From the position (100, 60) the burst and the collector take a base 6 higher, the passage
    // one 20 to the left and 5 higher, and the plain one the position itself.
    const Row rows[] = {
        {P::kBurstKind, 100.0f, 54.0f, 27.0f, 1, 7.0f, 7.0f, 1, game::address_of<popup_group_touch_burst>(), false, 0},
        {P::kCollectorKind, 100.0f, 54.0f, 0.0f, 2, 1.5f, 1.25f, 4, game::address_of<popup_group_touch_collector>(),
         true, 0},
        {P::kPassageKind, 80.0f, 55.0f, 0.0f, 3, 0.75f, 0.5f, 8, game::address_of<popup_group_touch_passage>(), false,
         5},
        {P::kPlainKind, 100.0f, 60.0f, 0.0f, 3, 2.0f, 3.0f, 6, game::address_of<popup_group_touch_plain>(), false, 5},
    };
    // The same work record is handed out each time with its old contents, so a word the init does
    // not write keeps its earlier value.
    replace<object_work_alloc>("work").returns(kWork);
    replace<kind_free_instance_number>("instance").returns(600);
    FakeFunction& create = replace<object_create>("create").returns(kBody);
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& leave = replace<object_leave_contact_lists>("leave lists");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        object()
            .set(GameObject::kind_code, r.kind)
            .set(GameObject::hidden, 0)
            .set(GameObject::local_scale, {7.0f, 7.0f});
        object().set(GameObject::local_rot, 2, 0.0f).set(GameObject::motion_routine, 1u).set(GameObject::kind_word, 3);
        // The 5 shows which kinds write the phase: the burst and the collector reset it to 0,
        // while the passage and the plain one leave it as found.
        put(kWork, PopupWork::phase, 5);
        put(kWork, PopupWork::step, 5);
        // Set before each round, so that a 0 afterwards means the init cleared it; that is
        // expected of the collector only.
        put(kHeader, ProbeHeader::want_list1, int16_t{1});
        const size_t left = leave.call_count();
        caller.call(popup_group_init, kObject);
        EXPECT_EQ(object().get(GameObject::work), kWork);
        EXPECT_EQ(object().get(GameObject::hidden), 1);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), at(P::kGfx));
        EXPECT_EQ(object().get(GameObject::fullness), 255);
        EXPECT_EQ(object().get(GameObject::motion_routine), 0u);
        EXPECT_EQ(object().get(GameObject::kind_word), 0);
        EXPECT_EQ(object().get(GameObject::local_rot, 2), 12.0f);
        EXPECT_EQ(object().get(GameObject::local_scale, 0), r.scale_x);
        EXPECT_EQ(object().get(GameObject::local_scale, 1), r.scale_y);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), r.touch);
        // The collector leaves the contact lists as well as clearing the wish, and it joins them
        // again when it is shown.
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), r.leaves_lists ? 0 : 1);
        EXPECT_EQ(leave.call_count() - left, r.leaves_lists ? 1u : 0u);
        EXPECT_EQ(get(kWork, PopupWork::base_x), r.base_x);
        EXPECT_EQ(get(kWork, PopupWork::base_y), r.base_y);
        EXPECT_EQ(work(PopupWork::phase), r.phase);
        EXPECT_EQ(work(PopupWork::step), 0);
        EXPECT_EQ(get(kWork, PopupWork::body), kBody);
        // The id has the body's kind in its upper half and the instance number, 600 here, in its
        // low bits.
        EXPECT_EQ(create.last_call().arg(0), 0x41462000u | 600u);
        EXPECT_EQ(zadove_bits_to_float(create.last_call().arg(1)), 0.0f);
        EXPECT_EQ(zadove_bits_to_float(create.last_call().arg(2)), r.body_y);
        EXPECT_EQ(zadove_bits_to_float(create.last_call().arg(3)), 0.001f);
        EXPECT_EQ(attach.last_call().arg(0), kObject);
        EXPECT_EQ(attach.last_call().arg(1), kBody);
        EXPECT_EQ(get(kBody, GameObject::attach_mode), 2);
        // The body's mode is chosen by the pop-up's kind: 1 for the burst, 2 for the collector, 3
        // for the other two.
        EXPECT_EQ(get(kBody, GameObject::mode), r.body_state);
        EXPECT_EQ(object().get(GameObject::mode), r.state);
        // Mode and routine have to agree, so the routine is compared with the table word for the
        // expected state.
        EXPECT_EQ(object().get(GameObject::state_routine), mem().read<uint32_t>(at(P::kStateTable) + 4 * r.state));
    }
    EXPECT_EQ(release->call_count(), 0u);
}

TEST_P(PopupGroupTest, SetUpIsRefusedOnceTheGroupShowsItsEnd) {
    struct Row {
        uint16_t kind;
        int32_t phase, passage;
        bool refused;
    };
    // The burst is refused in either phase, the collector and the plain one only in phase 2. The
    // passage ignores the phase and looks at the passage word, where exactly kPassed refuses and
    // one less does not.
    const Row rows[] = {
        {P::kBurstKind, 1, 0, true},
        {P::kBurstKind, 2, 0, true},
        {P::kBurstKind, 0, P::kPassed, false},
        {P::kCollectorKind, 1, 0, false},
        {P::kCollectorKind, 2, 0, true},
        {P::kPlainKind, 1, 0, false},
        {P::kPlainKind, 2, 0, true},
        {P::kPassageKind, 2, 0, false},
        {P::kPassageKind, 0, P::kPassed, true},
        {P::kPassageKind, 0, P::kPassed - 1, false},
    };
    // Returning no work record stops an accepted set-up right after its first step, so a request
    // for work is the sign that the init was not refused.
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(0);
    replace<object_destroy>("destroy");
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.kind << " at " << r.phase << "/" << r.passage);
        // The fakes count across all rows, so each row compares against the counts it started
        // with.
        const size_t released = release->call_count(), asked = alloc.call_count();
        put(group(), PopupGroupRecord::phase, r.phase);
        put(group(), PopupGroupRecord::passage, r.passage);
        object().set(GameObject::kind_code, r.kind);
        caller.call(popup_group_init, kObject);
        EXPECT_EQ(release->call_count() - released, r.refused ? 1u : 0u);
        EXPECT_EQ(alloc.call_count() - asked, r.refused ? 0u : 1u);
    }
}

TEST_P(PopupGroupTest, WithoutWorkOrBodyThePopupIsDestroyed) {
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    replace<kind_free_instance_number>("instance").returns(600);
    FakeFunction& create = replace<object_create>("create").returns(0);
    FakeFunction& attach = replace<object_child_attach>("attach");
    // Each kind is tried twice, first without a work record and then with one but without a body,
    // which makes the 8 destroys and 4 creations checked at the end.
    for (uint16_t kind : {P::kBurstKind, P::kCollectorKind, P::kPassageKind, P::kPlainKind}) {
        object().set(GameObject::kind_code, kind).set(GameObject::mode, uint8_t{0});
        alloc.returns(0);
        caller.call(popup_group_init, kObject);
        EXPECT_EQ(object().get(GameObject::work), 0u);
        alloc.returns(kWork);
        // A stale body from an earlier use of the record; the failed creation has to overwrite it
        // with 0, or the work record would still name an object that is not this pop-up's body.
        put(kWork, PopupWork::body, kBody);
        caller.call(popup_group_init, kObject);
        EXPECT_EQ(get(kWork, PopupWork::body), 0u);
        // The mode was set to 0 before, so any state entered after the failure would show here.
        EXPECT_EQ(object().get(GameObject::mode), 0) << "no state entered";
    }
    EXPECT_EQ(destroy.call_count(), 8u);
    EXPECT_EQ(create.call_count(), 4u) << "no body asked for without work";
    EXPECT_EQ(attach.call_count(), 0u);
}

TEST_P(PopupGroupTest, EmergesOneStepAFrameThenIdlesMovingOnlyTheBody) {
    put(kWork, PopupWork::base_x, 10.0f);
    put(kWork, PopupWork::base_y, 20.0f);
    // Traced for step 7: x is 7 + 10 + 18 = 35, y is 107 + 20 = 127, and the scales are 8 and 9.
    // The body is at x 14 + 18 = 32 and y 21.
    for (int32_t k = 0; k < 20; k++) {
        step(0);
        const auto v = static_cast<float>(k);
        ASSERT_EQ(object().get(GameObject::local_pos, 0), v + 10.0f + 18.0f) << k;
        EXPECT_EQ(object().get(GameObject::local_pos, 1), 100.0f + v + 20.0f);
        EXPECT_EQ(object().get(GameObject::local_scale, 0), 1.0f + v);
        EXPECT_EQ(object().get(GameObject::local_scale, 1), 2.0f + v);
        // The body takes the offset of 18 but not the base, since its position is relative to the
        // pop-up it is attached to.
        EXPECT_EQ(get(kBody, GameObject::local_pos[0]), 2.0f * v + 18.0f);
        EXPECT_EQ(get(kBody, GameObject::local_pos[1]), 3.0f * v);
        EXPECT_EQ(get(kBody, GameObject::local_scale[0]), 0.5f * v);
        EXPECT_EQ(get(kBody, GameObject::frame_id), 20 + k % 10);
        EXPECT_EQ(get(kBody, GameObject::hidden), k == 5 ? 1 : 0);
        // Step 19 is the last: after showing it the phase becomes 1, which is idling, and the step
        // goes back to 0.
        EXPECT_EQ(work(PopupWork::phase), k < 19 ? 0 : 1);
        EXPECT_EQ(work(PopupWork::step), k < 19 ? k + 1 : 0);
    }
    // Idle: a new body frame on the first call and every 8th after, in turn.
    std::vector<uint16_t> shown;
    // Forty-one calls cover one full round of the four idle frames (32 calls) and the start of the
    // next, so the wrap back to frame 30 is seen too.
    for (int i = 0; i < 41; i++) {
        step(0);
        shown.push_back(get(kBody, GameObject::frame_id));
        const float f = static_cast<float>(shown.back());
        EXPECT_EQ(get(kBody, GameObject::local_pos[0]), 2.0f * f + 18.0f);
        EXPECT_EQ(get(kBody, GameObject::local_scale[1]), 0.25f * f);
    }
    // Call 17 gives 30 + 2 = 32, and call 32 is back at 30.
    for (int i = 0; i < 41; i++) EXPECT_EQ(shown[i], 30 + (i / 8) % 4) << i;
    // 19 + 10 + 18 = 47 is the x of the last emerging step, which idling must not touch.
    EXPECT_EQ(object().get(GameObject::local_pos, 0), 19.0f + 10.0f + 18.0f) << "the pop-up keeps its last frame";
    EXPECT_EQ(object().get(GameObject::local_scale, 0), 20.0f);
    EXPECT_EQ(get(kBody, GameObject::hidden), 0);
    // A phase that is neither emerging, idling nor retreating must leave the step as it is.
    put(kWork, PopupWork::phase, 3);
    put(kWork, PopupWork::step, 4);
    step(0);
    EXPECT_EQ(work(PopupWork::step), 4) << "another phase does nothing";
}

TEST_P(PopupGroupTest, RetreatRunsBackAndReleasesOnItsLastStep) {
    struct Row {
        uint32_t selector;
        int32_t from;
        float first_x;  // the pop-up's x at the first retreat step
    };
    // Sequence 0 starts back at frame 19. Sequence 1 starts at step 17, which shows frame 2, hence
    // x = 2 + 18 with a base of 0.
    for (const Row& r : {Row{0, 19, 19.0f + 18.0f}, Row{1, 17, 2.0f + 18.0f}}) {
        const size_t released = release->call_count();
        put(kWork, PopupWork::phase, P::kPhaseRetreating);
        put(kWork, PopupWork::step, r.from);
        // Steps run from r.from down to 0 inclusive, 20 calls for the first sequence and 18 for
        // the second; the release may come only with step 0.
        for (int32_t i = 0; i <= r.from; i++) {
            step(r.selector);
            if (i == 0) {
                EXPECT_EQ(object().get(GameObject::local_pos, 0), r.first_x);
            }
            ASSERT_EQ(release->call_count() - released, i == r.from ? 1u : 0u) << i;
        }
        EXPECT_EQ(release->last_call().arg(0), kObject);
    }
}

TEST_P(PopupGroupTest, EachKindWaitsHiddenForItsOwnSignal) {
    struct Row {
        uint8_t state;
        int which;  // the signal word 0-2, 3 the signal record, 4 the group's play ended
        bool shows;
    };
    // State 1 listens to content flag 0, state 8 to flag 1 and state 4 to flag 2 or an ended play,
    // while state 6 needs the signal record. The false rows show that another kind's signal does
    // not start it.
    const Row rows[] = {
        {1, 0, true}, {1, 1, false}, {1, 3, false}, {8, 1, true},  {8, 0, false}, {4, 2, true},
        {4, 4, true}, {4, 0, false}, {6, 3, true},  {6, 2, false}, {6, 4, false},
    };
    FakeFunction& join = replace<object_join_contact_lists>("join lists");
    record<SignalRecord>(kSignal).set(SignalRecord::signal, 0).set(SignalRecord::active, 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "state " << int{r.state} << " signal " << r.which);
        // The flags, the record's signal and the group's phase are all cleared for each row, so
        // exactly one source is on when the state runs.
        for (uint32_t i = 0; i < 3; i++) put(GameGlobals::kAddress, GameGlobals::content_flags[i], 0u);
        put(GameGlobals::kAddress, GameGlobals::signal_record, kSignal);
        put(kSignal, SignalRecord::signal, 0);
        put(group(), PopupGroupRecord::phase, 0);
        if (r.which < 3) put(GameGlobals::kAddress, GameGlobals::content_flags[r.which], 1u);
        if (r.which == 3) put(kSignal, SignalRecord::signal, 1);
        if (r.which == 4) put(group(), PopupGroupRecord::phase, 1);
        put(kWork, PopupWork::phase, 0);
        put(kWork, PopupWork::step, 0);
        put(kHeader, ProbeHeader::want_list1, int16_t{0});
        object().set(GameObject::hidden, 1);
        state(r.state);
        const size_t joined = join.call_count();
        run_state();
        // The first run shows the pop-up and takes step 0; the second takes step 1 and must not
        // join the lists again.
        run_state();
        EXPECT_EQ(object().get(GameObject::hidden), r.shows ? 0 : 1);
        // A waiting pop-up must not advance its sequence, or it would appear part of the way
        // through.
        EXPECT_EQ(work(PopupWork::step), r.shows ? 2 : 0);
        // Only the collector and the plain one join the contact lists when they are shown; the
        // other two leave the wish at 0.
        const bool lists = r.shows && (r.state == 4 || r.state == 6);
        EXPECT_EQ(join.call_count() - joined, lists ? 1u : 0u) << "joined once, as it is shown";
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), lists ? 1 : 0);
    }
}

TEST_P(PopupGroupTest, WithoutASignalRecordThePlainOneKeepsWaiting) {
    object().set(GameObject::hidden, 1);
    // A null pointer to the record has to count as no signal rather than be followed.
    put(GameGlobals::kAddress, GameGlobals::signal_record, 0u);
    state(P::kStatePlain);
    run_state();
    EXPECT_EQ(object().get(GameObject::hidden), 1);
    // The step still at 0 shows that waiting skips the frame step altogether.
    EXPECT_EQ(work(PopupWork::step), 0);
    EXPECT_EQ(object().get(GameObject::mode), P::kStatePlain);
}

TEST_P(PopupGroupTest, TheCollectorStartedByItsSignalWordDropsItsBase) {
    // The ended play (phase 1) shows the collector in both rounds, so the signal word is the only
    // difference between them.
    for (uint32_t signal : {0u, 1u}) {
        put(GameGlobals::kAddress, GameGlobals::content_flags[2], signal);
        put(group(), PopupGroupRecord::phase, 1);
        put(kWork, PopupWork::base_y, 7.0f);
        put(kWork, PopupWork::phase, 1);
        replace<object_join_contact_lists>("join lists");
        object().set(GameObject::hidden, 1);
        state(P::kStateCollector);
        run_state();
        // The signal word is remembered in the work record, where the touch later reads it to
        // decide whether to take the carried pieces.
        EXPECT_EQ(work(PopupWork::signalled), static_cast<int32_t>(signal));
        // With the signal the base moves from 7 to 54; without it the base stays where it was.
        EXPECT_EQ(get(kWork, PopupWork::base_y), signal != 0 ? 54.0f : 7.0f);
    }
}

TEST_P(PopupGroupTest, ACollectedGroupSendsTheOthersBack) {
    struct Row {
        uint8_t state, next;
        int32_t from;
    };
    // Each of these states has a retreat state one above it. The collector uses the second
    // sequence and so starts back from 17, the others from 19.
    for (const Row& r : {Row{2, 3, 19}, Row{4, 5, 17}, Row{6, 7, 19}}) {
        SCOPED_TRACE(int{r.state});
        put(group(), PopupGroupRecord::phase, P::kGroupCollected);
        put(kWork, PopupWork::phase, 1);
        put(kWork, PopupWork::ended, 0);
        // Marked as shown, so the state goes past its waiting part.
        object().set(GameObject::hidden, 0);
        state(r.state);
        run_state();
        EXPECT_EQ(object().get(GameObject::mode), r.next);
        EXPECT_EQ(object().get(GameObject::state_routine), mem().read<uint32_t>(at(P::kStateTable) + 4 * r.next));
        EXPECT_EQ(work(PopupWork::phase), P::kPhaseRetreating);
        // State 2 turns back and steps in the same call, 19 to 18, while states 4 and 6 only turn
        // and take their first step back on the next frame.
        EXPECT_EQ(work(PopupWork::step), r.state == 2 ? r.from - 1 : r.from) << "state 2 steps after turning back";
        // Setting ended stops the collector and the plain one from reacting to a touch while they
        // withdraw.
        EXPECT_EQ(work(PopupWork::ended), r.state == 2 ? 0 : 1);
    }
}

TEST_P(PopupGroupTest, ThePassageGoesOnOnlyOnceShownAndTouched) {
    // Already marked as touched, so being hidden is the only thing that holds the pop-up in its
    // waiting state.
    put(kWork, PopupWork::ended, 1);
    object().set(GameObject::hidden, 1);
    state(P::kStatePassageWait);
    run_state();
    EXPECT_EQ(object().get(GameObject::mode), P::kStatePassageWait) << "still hidden";
    put(GameGlobals::kAddress, GameGlobals::content_flags[1], 1u);
    // The run that shows the pop-up still ends in the waiting state; the change follows on the
    // next run.
    run_state();
    EXPECT_EQ(object().get(GameObject::hidden), 0);
    EXPECT_EQ(object().get(GameObject::mode), P::kStatePassageWait);
    run_state();
    EXPECT_EQ(object().get(GameObject::mode), P::kStatePassage);
    // Both runs after the signal took a step, including the one that changed the state.
    EXPECT_EQ(work(PopupWork::step), 2) << "and it stepped as well";
}

TEST_P(PopupGroupTest, ThePassageWithdrawsOnceThePlayerHasGoneByToItsLeft) {
    struct Row {
        float player_x;
        int32_t passage, handed_over, phase;
        bool withdraws, passes;
    };
    // The base is at x 50, so 49 is past it to the left and 51 is not. A count of 2 handed over
    // still withdraws but passes nothing on, a passage word already at kPassed withdraws wherever
    // the player is, and a pop-up already retreating does not pass again.
    const Row rows[] = {
        {49.0f, 0, 0, 1, true, true},   {49.0f, 0, 1, 1, true, true},           {49.0f, 0, 2, 1, true, false},
        {51.0f, 0, 0, 1, false, false}, {51.0f, P::kPassed, 0, 1, true, false}, {49.0f, 0, 0, 2, true, false},
    };
    FakeFunction& mode7 = replace<shared_state_request_mode_7>("mode 7");
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.player_x << " " << r.passage << " " << r.handed_over);
        const size_t passes = mode7.call_count(), evented = event->call_count();
        put(kPlayer, GameObject::world_pos[0], r.player_x);
        put(group(), PopupGroupRecord::passage, r.passage);
        put(group(), PopupGroupRecord::handed_over, r.handed_over);
        put(kWork, PopupWork::base_x, 50.0f);
        put(kWork, PopupWork::phase, r.phase);
        // A step that is clearly not the end of the sequence, so a restart from the last step can
        // be recognised.
        put(kWork, PopupWork::step, 2);
        state(P::kStatePassage);
        run_state();
        EXPECT_EQ(work(PopupWork::phase), r.withdraws ? 2 : 1);
        // Withdrawal sets the step to 19 and takes one step at once, giving 18; the row that is
        // already retreating just goes on from 2 and is left out.
        if (r.withdraws && r.phase != 2) {
            EXPECT_EQ(work(PopupWork::step), 18);
        }
        EXPECT_EQ(mode7.call_count() - passes, r.passes ? 1u : 0u);
        EXPECT_EQ(event->call_count() - evented, r.passes ? 1u : 0u);
        if (r.passes) {
            EXPECT_EQ(event->last_call().arg(0), 18u);
        }
        // Passing writes kPassed, which also makes the init of a later passage pop-up refuse.
        EXPECT_EQ(get(group(), PopupGroupRecord::passage), r.passes ? P::kPassed : r.passage);
    }
}

TEST_P(PopupGroupTest, OnlyTheShownUntouchedPopupReactsToThePlayer) {
    struct Row {
        uint16_t other;
        uint8_t hidden;
        int32_t ended;
    };
    // The four touches are called directly, so the rule is checked for each of them whatever the
    // init installs.
    const zadove_func_ptr touches[] = {popup_group_touch_burst, popup_group_touch_collector, popup_group_touch_passage,
                                       popup_group_touch_plain};
    constexpr uint32_t kOther = 0x80338000;
    // Each row breaks just one condition: a foreign kind, a hidden pop-up, and one that has
    // already ended.
    for (const Row& r : {Row{0x4002, 0, 0}, Row{0x4001, 1, 0}, Row{0x4001, 0, 1}}) {
        for (zadove_func_ptr touch : touches) {
            // The other object lies outside the usual records so that its kind can be changed
            // without altering the player.
            make<GameObject>(kOther).set(GameObject::kind_code, r.other);
            object().set(GameObject::hidden, r.hidden).set(GameObject::mode, uint8_t{0});
            put(kWork, PopupWork::ended, r.ended);
            put(group(), PopupGroupRecord::phase, 0);
            caller.call(touch, kObject, kOther);
            EXPECT_EQ(work(PopupWork::ended), r.ended);
            EXPECT_EQ(get(group(), PopupGroupRecord::phase), 0);
            // Mode 0 was set before the call, so a touch that wrongly began a retreat would show
            // up here.
            EXPECT_EQ(object().get(GameObject::mode), 0);
        }
    }
    EXPECT_EQ(event->call_count(), 0u);
    EXPECT_EQ(sound->call_count(), 0u);
}

TEST_P(PopupGroupTest, TheBurstEndsThePlayAndGivesOutItsObjectsAtTheTopOfTheView) {
    constexpr uint32_t kBanner = 0x80339000, kPooled = 0x8033A000;
    const uint16_t kinds[7] = {0x4101, 0x4102, 0x4103, 0x4104, 0x4105, 0x4106, 0x4107};
    for (uint32_t i = 0; i < 7; i++) mem().write<uint16_t>(at(P::kBurstKinds) + 2 * i, kinds[i]);
    // Instance number 1023 means that none is left, so the second round must do without its banner
    // and still give out the pooled objects.
    for (uint16_t banner_instance : {uint16_t{600}, uint16_t{1023}}) {
        SCOPED_TRACE(banner_instance);
        replace<kind_free_instance_number>("instance").does([=](uint8_t*, zadove_context* ctx) {
            // Kind 0x4103 also gets 1023 and must be skipped; the rest get 700 plus their last
            // digit, 705 for 0x4105.
            const auto kind = static_cast<uint16_t>(ctx->r4);
            ctx->r2 = kind == P::kBannerKind ? banner_instance : kind == 0x4103 ? 1023 : 700 + (kind & 0xF);
        });
        FakeFunction& create = replace<object_create>("create").returns(kBanner);
        // For kind 0x4105 the pool returns no object, as it would when full; the loop has to go on
        // to the later kinds.
        FakeFunction& pooled = replace<pool_object_create>("pooled").does(
            [](uint8_t*, zadove_context* ctx) { ctx->r2 = (ctx->r5 >> 16) == 0x4105 ? 0 : kPooled; });
        FakeFunction& pending = replace<object_pending_add>("pending");
        put(kWork, PopupWork::ended, 0);
        put(group(), PopupGroupRecord::phase, 0);
        object().set(GameObject::hidden, 0);
        // Replaced again in each round, so that events() lists only the events of this one.
        event = &replace<sound_request_event>("event");
        caller.call(popup_group_touch_burst, kObject, kPlayer);
        EXPECT_EQ(work(PopupWork::ended), 1);
        EXPECT_EQ(get(group(), PopupGroupRecord::phase), P::kGroupBurst);
        EXPECT_EQ(events(), std::vector<uint32_t>{9});
        EXPECT_EQ(sound->last_call().arg(0), 194u);
        if (banner_instance == 600) {
            ASSERT_EQ(create.call_count(), 1u);
            EXPECT_EQ(create.last_call().arg(0), 0x47332000u | 600u);
            // The banner is at the camera's centre plus 110 across and 160 up: (500 + 110, 300 -
            // 160).
            EXPECT_EQ(zadove_bits_to_float(create.last_call().arg(1)), 610.0f);
            EXPECT_EQ(zadove_bits_to_float(create.last_call().arg(2)), 140.0f);
            EXPECT_EQ(zadove_bits_to_float(create.last_call().arg(3)), 4.5f);
        } else {
            EXPECT_EQ(create.call_count(), 0u) << "no instance number left: no banner";
        }
        // One kind has no instance number left, one finds the pool full.
        ASSERT_EQ(pooled.call_count(), 6u);
        std::vector<uint32_t> ids;
        for (const auto& c : pooled.calls()) {
            ids.push_back(c.arg(1));
            EXPECT_EQ(c.arg(0), at(P::kPool));
            EXPECT_EQ(zadove_bits_to_float(c.arg(2)), 500.0f);
            // The pooled objects all start at the centre's x and 70 above it, 300 - 70 = 230.
            EXPECT_EQ(zadove_bits_to_float(c.arg(3)), 230.0f);
            EXPECT_EQ(zadove_bits_to_float(c.arg(4)), 4.5f);
        }
        // The ids keep the order of the kinds table, with 0x4103 missing because no call was made
        // for it, and 0x4105 present because its call was made and failed.
        EXPECT_EQ(ids, (std::vector<uint32_t>{0x41012000u | 701, 0x41022000u | 702, 0x41042000u | 704,
                                              0x41052000u | 705, 0x41062000u | 706, 0x41072000u | 707}));
        // Six calls less the failed one leave five pooled objects, plus the banner when there is
        // one; a creation that failed must not be queued.
        EXPECT_EQ(pending.call_count(), banner_instance == 600 ? 6u : 5u);
        EXPECT_EQ(object().get(GameObject::mode), P::kStateBurstRetreat);
        EXPECT_EQ(work(PopupWork::phase), P::kPhaseRetreating);
        // The touch only turns the pop-up round; the first step back is left to the retreat state.
        EXPECT_EQ(work(PopupWork::step), 19);
    }
}

TEST_P(PopupGroupTest, TheCollectorTakesWhatThePlayerCarriesWhenItsSignalStartedIt) {
    struct Row {
        int32_t signalled;
        uint32_t carried;
        int32_t counter;
        bool record;
        uint32_t event;
        bool mode6;
        int32_t handed_over;
    };
    // With a piece carried the event is 10. With none it is 19 when the group's end started the
    // collector and 18 when its own signal did, and that last case alone asks for mode 7 instead
    // of mode 6. Pieces are handed over only when the signal started it and something is carried.
    const Row rows[] = {
        {0, 1, 6, true, 10, true, 0}, {0, 0, 7, true, 19, true, 0},  {1, 0, 9, true, 18, false, 0},
        {1, 1, 9, true, 10, true, 4}, {1, 1, 0, false, 10, true, 4},
    };
    FakeFunction& mode6 = replace<shared_state_request_mode_6>("mode 6");
    FakeFunction& mode7 = replace<shared_state_request_mode_7>("mode 7");
    // Each hand-over here draws one random number, as the player has no pieces attached to
    // scatter, so the count of draws shows whether it ran.
    FakeFunction& random = replace<random_next>("random").returns(0);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.signalled << " " << r.carried << " " << r.counter << " " << r.record);
        event = &replace<sound_request_event>("event");
        const size_t m6 = mode6.call_count(), m7 = mode7.call_count(), handed = random.call_count();
        put(kWork, PopupWork::ended, 0);
        put(kWork, PopupWork::signalled, r.signalled);
        object().set(GameObject::hidden, 0);
        put(group(), PopupGroupRecord::phase, 0);
        put(group(), PopupGroupRecord::counter, r.counter);
        put(group(), PopupGroupRecord::handed_over, 0);
        put(kPlayerWork, ObjWork::carried_piece, r.carried);
        put(kPlayerWork, ObjWork::pieces_above, uint8_t{3});
        // Three bits are set so that it can be seen which ones the hand-over clears: 7 becomes 2,
        // so only the middle bit survives.
        put(kPlayerWork, ObjWork::carry_flags, uint8_t{7});
        record<SignalRecord>(kSignal).set(SignalRecord::active, 5);
        // The last row has no record at all, and the hand-over must still work without one.
        put(GameGlobals::kAddress, GameGlobals::signal_record, r.record ? kSignal : 0u);
        caller.call(popup_group_touch_collector, kObject, kPlayer);
        EXPECT_EQ(work(PopupWork::ended), 1);
        EXPECT_EQ(get(group(), PopupGroupRecord::phase), P::kGroupCollected);
        EXPECT_EQ(object().get(GameObject::mode), P::kStateCollectorRetreat);
        EXPECT_EQ(work(PopupWork::step), 17);
        EXPECT_EQ(events(), std::vector<uint32_t>{r.event});
        EXPECT_EQ(mode6.call_count() - m6, r.mode6 ? 1u : 0u);
        EXPECT_EQ(mode7.call_count() - m7, r.mode6 ? 0u : 1u);
        // Three pieces above plus the carried one make 4; the count is added before pieces_above
        // is reset to 0.
        EXPECT_EQ(get(group(), PopupGroupRecord::handed_over), r.handed_over);
        // The record's active word is cleared only when the signal started the collector and the
        // record exists; in the last row kSignal is not linked and keeps its 5.
        EXPECT_EQ(get(kSignal, SignalRecord::active), r.signalled != 0 && r.record ? 0 : 5);
        const bool hands_over = r.signalled != 0 && r.carried != 0;
        EXPECT_EQ(random.call_count() - handed, hands_over ? 1u : 0u);
        // Without a hand-over the player keeps the piece, its flags and the count of pieces above.
        EXPECT_EQ(get(kPlayerWork, ObjWork::carried_piece), hands_over ? 0u : r.carried);
        EXPECT_EQ(get(kPlayerWork, ObjWork::carry_flags), hands_over ? 2 : 7);
        EXPECT_EQ(get(kPlayerWork, ObjWork::pieces_above), r.signalled != 0 && r.carried != 0 ? 0 : 3);
    }
}

// A handed-over chain: a carried piece with a piece and another object on
// it, an empty slot, an object of another kind, a second carried piece.
TEST_P(PopupGroupTest, TheHandOverScattersCarriedPiecesTheirOwnFirst) {
    constexpr uint32_t kA = 0x80340000, kB = 0x80341000, kC = 0x80342000, kD = 0x80343000, kE = 0x80344000;
    auto piece = [&](uint32_t o, uint16_t kind, float x) {
        // The three coordinates differ by one, so the position copied into a request can be traced
        // to its object.
        make<GameObject>(o).set(GameObject::kind_code, kind).set(GameObject::world_pos, {x, x + 1.0f, x + 2.0f});
    };
    piece(kA, P::kCarriedKind, 10.0f);
    piece(kB, P::kCarriedKind, 20.0f);
    piece(kC, 0x4200, 30.0f);
    piece(kD, 0x4200, 40.0f);
    piece(kE, P::kCarriedKind, 50.0f);
    // An empty slot and an object of another kind come before kB, and the walk has to get past
    // both to reach it.
    record<GameObject>(kA).set(GameObject::children, {0, kC, kB}).set(GameObject::child_count, int16_t{2});
    // The child count is 3 although kE sits in the fourth slot: empty slots are not counted, so a
    // walk that stopped after three slots would miss it.
    record<GameObject>(kPlayer).set(GameObject::children, {kA, 0, kD, kE}).set(GameObject::child_count, int16_t{3});
    put(kPlayerWork, ObjWork::carried_piece, 1u);
    put(kPlayerWork, ObjWork::carry_flags, uint8_t{3});
    // The random number gives the starting depth of 5, and because it is odd it also picks the
    // second side, +1.
    replace<random_next>("random").returns(5);
    FakeFunction& cosine = replace<angle_cosine>("cosine").returns_f(0.5f);
    FakeFunction& unparent = replace<object_unparent>("unparent");
    FakeFunction& gone = replace<object_release>("release one");
    struct Request {
        uint32_t object;
        uint16_t kind;
        float x, speed_x, speed_y;
        int32_t count;
    };
    std::vector<Request> requests;
    mem().write<uint32_t>(kSlots + 4 * P::kScatterService, kScatterService);
    fake(kScatterService, "scatter").does([&](uint8_t* rdram, zadove_context* ctx) {
        // The request is read while the service runs, and its values are copied out for the checks
        // below.
        const auto q = static_cast<uint32_t>(ctx->r4);
        requests.push_back({PopupScatterRequest::object.get(rdram, q), PopupScatterRequest::kind.get(rdram, q),
                            PopupScatterRequest::position.get(rdram, q, 0), PopupScatterRequest::speed_x.get(rdram, q),
                            PopupScatterRequest::speed_y.get(rdram, q), PopupScatterRequest::count.get(rdram, q)});
    });
    caller.call(popup_group_hand_over);
    // Five objects hang below the player, but only the three of the carried kind are scattered.
    ASSERT_EQ(requests.size(), 3u);
    // A piece must deal with its own children before it goes itself, since releasing it first
    // would lose the way to them.
    EXPECT_EQ(requests[0].object, kB) << "the piece on the piece first";
    EXPECT_EQ(requests[1].object, kA);
    EXPECT_EQ(requests[2].object, kE) << "past the empty slot and the other kind";
    for (const Request& q : requests) {
        EXPECT_EQ(q.kind, 0x4034);
        // Cosine 0.5 times the speed of 7 times side +1 gives 3.5.
        EXPECT_EQ(q.speed_x, 0.5f * 7.0f * 1.0f);
        EXPECT_EQ(q.count, 1);
    }
    EXPECT_EQ(requests[0].x, 20.0f);
    // Depth 6 takes the seventh rise, -7; kA at depth 5 takes -6.
    EXPECT_EQ(requests[0].speed_y, -7.0f) << "one deeper";
    EXPECT_EQ(requests[1].speed_y, -6.0f);
    ASSERT_EQ(cosine.call_count(), 3u);
    // One level deeper makes the angle 4 smaller: 86 for kB against 90 for kA.
    EXPECT_EQ(cosine.calls()[0].f12, 86.0f);
    EXPECT_EQ(cosine.calls()[1].f12, 90.0f);
    ASSERT_EQ(unparent.call_count(), 3u);
    // Pieces are released one by one after being detached, not as a tree, so the other objects
    // attached to them are left out.
    EXPECT_EQ(gone.call_count(), 3u);
    EXPECT_EQ(unparent.calls()[0].arg(0), kB);
    EXPECT_EQ(get(kPlayerWork, ObjWork::carried_piece), 0u);
    // Flags 3 become 2: the lowest bit is cleared and the next one kept.
    EXPECT_EQ(get(kPlayerWork, ObjWork::carry_flags), 2);
}

TEST_P(PopupGroupTest, TheScatterDepthWrapsAndAnEmptyServiceSlotIsSkipped) {
    // An even random number picks the first side, -1; with a cosine of 1 the sideways speed is 1 *
    // 7 * -1 = -7.
    replace<random_next>("random").returns(2);
    replace<angle_cosine>("cosine").returns_f(1.0f);
    replace<object_unparent>("unparent");
    FakeFunction& gone = replace<object_release>("release one");
    std::vector<float> rises;
    fake(kScatterService, "scatter").does([&](uint8_t* rdram, zadove_context* ctx) {
        rises.push_back(PopupScatterRequest::speed_y.get(rdram, static_cast<uint32_t>(ctx->r4)));
        EXPECT_EQ(PopupScatterRequest::speed_x.get(rdram, static_cast<uint32_t>(ctx->r4)), -7.0f);
    });
    // SetUp left the service slot at kEmpty, so this call must not jump to the slot's word as if
    // it were an address.
    caller.call(popup_group_scatter, kBody, zadove_float_to_bits(0.0f), 8u);
    EXPECT_EQ(rises.size(), 0u) << "no service while the slot is empty";
    EXPECT_EQ(gone.call_count(), 1u) << "the object goes all the same";
    // A vacated slot holds a different marker from a never used one, and both have to be
    // recognised as no service.
    mem().write<uint32_t>(kSlots + 4 * P::kScatterService, ObjList::kVacated);
    caller.call(popup_group_scatter, kBody, zadove_float_to_bits(0.0f), 8u);
    mem().write<uint32_t>(kSlots + 4 * P::kScatterService, kScatterService);
    caller.call(popup_group_scatter, kBody, zadove_float_to_bits(0.0f), 8u);
    caller.call(popup_group_scatter, kBody, zadove_float_to_bits(0.0f), 0u);
    caller.call(popup_group_scatter, kBody, zadove_float_to_bits(0.0f), 15u);
    // Only the three calls with a service are recorded. Depth 8 wraps to 0 and gives -1, depth 0
    // gives the same, and depth 15 wraps to 7 and gives -8.
    EXPECT_EQ(rises, (std::vector<float>{-1.0f, -1.0f, -8.0f}));
}

// The second address shows that the routines find the group record and tables wherever the overlay
// is loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PopupGroupTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
