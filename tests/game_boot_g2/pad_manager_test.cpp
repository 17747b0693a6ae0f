// The controller manager: record updates from raw reads, the copy-out, the
// read cycle through the OS layer's controller bridge, the rumble motors
// and the pad accessors.
#include "didurarizod/audio_input.h"
#include "fixture.h"

namespace g2_test {
namespace {

namespace M = game::sysio::padmgr;
namespace P = game::sysio::pad;

constexpr uint32_t kMgr = M::kManager;
constexpr uint32_t kOut = 0x80310000;  // a destination of four records
constexpr uint32_t kFileName = M::kSourceFile;

// What the shell's input side reports, per port.
struct Port {
    bool answers = false;
    uint16_t buttons = 0;
    uint64_t device = 0;  // low word 1 = controller; high word accessory (1 rumble, 2 other)
};
// The input callbacks capture nothing, so they reach the test's settings and record motor commands
// through these two globals. SetUp resets both, which keeps one test's ports out of the next.
Port ports[4];
std::vector<std::pair<int, bool>> rumbles;

class PadManagerTest : public G2Test {
protected:
    void SetUp() override {
        G2Test::SetUp();
        for (Port& p : ports) p = Port{};
        rumbles.clear();
        didurarizod::input::callbacks_t cb{};
        // The return value says whether the port answers. Buttons are filled in either way, so a
        // test can check that the manager ignores them for a silent port.
        cb.get_input = [](int port, uint16_t* buttons, float* x, float* y) {
            *buttons = ports[port].buttons;
            *x = 0.0f;
            *y = 0.0f;
            return ports[port].answers;
        };
        cb.set_rumble = [](int port, bool on) { rumbles.push_back({port, on}); };
        cb.get_connected_device_info = [](int port) { return ports[port].device; };
        didurarizod::input::set_callbacks(cb);

        // The manager's locks and counts as its set-up leaves them, without
        // its thread.
        mem().write<uint8_t>(kMgr + M::kCount, 4);
        caller.call(osContSetCh_zadove, 4);
        make_queue(M::kSiQueue, M::kSiQueueBuffer, 1);
        // Completed serial transfers are announced on the one-slot queue made above, so the queue
        // has to exist before the event is bound to it.
        didurarizod::osSetEventMesg(rdram(), M::kEventSi, M::kSiQueue, 0);
        // A lock is a queue with one slot: taking it receives the message, freeing it sends the
        // message back. It starts out free because the message is put in here. For the SI lock
        // that message is the serial queue's address, which the holder gets on taking it.
        make_queue(kMgr + M::kSiLock, kMgr + M::kSiLockBuffer, 1);
        send(kMgr + M::kSiLock, M::kSiQueue);
        make_queue(kMgr + M::kRecordLock, kMgr + M::kRecordLockBuffer, 1);
        send(kMgr + M::kRecordLock, 0);
        mem().write_string(kFileName, "padmgr.c");
    }
    void TearDown() override {
        // Both locks are free again after every operation.
        EXPECT_EQ(mem().read<int32_t>(kMgr + M::kSiLock + 8), 1) << "SI lock held";
        EXPECT_EQ(mem().read<int32_t>(kMgr + M::kRecordLock + 8), 1) << "record lock held";
        didurarizod::input::set_callbacks({});
        G2Test::TearDown();
    }

    uint32_t rec(uint32_t port) { return kMgr + M::kStates + P::kStateSize * port; }
    // A raw read is what the controller library delivers: buttons at 0, stick x at 2, y at 3 and
    // the error byte at 4. set_raw writes these fields, so update() can be tested without a serial
    // transfer.
    uint32_t raw(uint32_t port) { return kMgr + M::kRaw + M::kRawSize * port; }
    void set_raw(uint32_t port, uint16_t buttons, int8_t x, int8_t y, uint8_t error) {
        mem().write<uint16_t>(raw(port) + 0, buttons);
        mem().write<int8_t>(raw(port) + 2, x);
        mem().write<int8_t>(raw(port) + 3, y);
        mem().write<uint8_t>(raw(port) + 4, error);
    }
    void update() { caller.call(func_80074908, kMgr); }
    uint16_t u16(uint32_t a) { return mem().read<uint16_t>(a); }
    int8_t s8(uint32_t a) { return mem().read<int8_t>(a); }
    uint8_t u8(uint32_t a) { return mem().read<uint8_t>(a); }
    // Fills in a port's answer to the status query. The rumble update takes a standard type with
    // flag 1 as an accessory being plugged in, and flag 0 as none.
    void status(uint32_t port, uint16_t type, uint8_t flags, uint8_t error) {
        uint32_t s = kMgr + M::kStatus + M::kStatusSize * port;
        mem().write<uint16_t>(s + M::kStatusType, type);
        mem().write<uint8_t>(s + M::kStatusFlags, flags);
        mem().write<uint8_t>(s + M::kStatusError, error);
    }
};

TEST_F(PadManagerTest, StickCorrectionHasADeadZoneAndACeiling) {
    struct Case {
        int8_t v, out;
    };
    constexpr uint32_t r = 0x80320000;
    // Seven is taken off the magnitude and the rest is capped at 60: 7 gives 0, 8 gives 1, 66
    // gives 59, and everything from 67 up gives 60.
    for (Case c : {Case{0, 0}, Case{7, 0}, Case{-7, 0}, Case{8, 1}, Case{-8, -1}, Case{66, 59}, Case{-66, -59},
                   Case{67, 60}, Case{82, 60}, Case{127, 60}, Case{-67, -60}, Case{-128, -60}}) {
        mem().write<int8_t>(r + P::kStickX, c.v);
        // Y gets the opposite sign, so each case tests both directions. The exception is -128: its
        // negation does not fit in a signed byte and wraps back to -128, which is why y is
        // expected at -60 there and not at 60.
        mem().write<int8_t>(r + P::kStickY, static_cast<int8_t>(-c.v));
        caller.call(pad_correct_stick, r);
        EXPECT_EQ(s8(r + P::kLogicalX), c.out) << int(c.v);
        EXPECT_EQ(s8(r + P::kLogicalY), c.v == -128 ? -60 : -c.out) << int(c.v);
    }
}

// Two reads happen before the game looks. The button goes down in the first and up in the second,
// so both edges must be kept although it is no longer held. Stick movement adds up as well: x
// moves 10, then 20, making 30, and y moves -20, then 0.
TEST_F(PadManagerTest, EdgesAccumulateUntilTheCopyOutDeliversThemOnce) {
    set_raw(0, 0x8000, 10, -20, 0);
    update();
    set_raw(0, 0x0000, 30, -20, 0);
    update();
    EXPECT_EQ(u8(kMgr + M::kSeen), 1u);
    EXPECT_EQ(u16(rec(0) + P::kPressed), 0x8000u);
    EXPECT_EQ(u16(rec(0) + P::kReleased), 0x8000u);
    EXPECT_EQ(s8(rec(0) + P::kMoveX), 30);
    EXPECT_EQ(s8(rec(0) + P::kMoveY), -20);
    // The corrected stick follows the latest read and is not summed: 30 less the dead zone of 7 is
    // 23.
    EXPECT_EQ(s8(rec(0) + P::kLogicalX), 23);

    caller.call(func_8007C5EC);
    uint32_t game0 = P::kGameRecords;
    EXPECT_EQ(u16(game0 + P::kPressed), 0x8000u);
    EXPECT_EQ(u16(game0 + P::kReleased), 0x8000u);
    EXPECT_EQ(s8(game0 + P::kMoveX), 30);
    EXPECT_EQ(s8(game0 + P::kStickX), 30);
    // Delivery clears the edges and movement in the manager's record, so the next copy-out reports
    // none. The stick position is a level and not an event, so it stays at 30 in both copies.
    EXPECT_EQ(u16(rec(0) + P::kPressed), 0u);
    EXPECT_EQ(u16(rec(0) + P::kReleased), 0u);
    EXPECT_EQ(s8(rec(0) + P::kMoveX), 0);

    caller.call(func_8007C5EC);
    EXPECT_EQ(u16(game0 + P::kPressed), 0u);
    EXPECT_EQ(s8(game0 + P::kMoveX), 0);
    EXPECT_EQ(s8(game0 + P::kStickX), 30);
}

TEST_F(PadManagerTest, OverrunRepeatsAndNoResponseZeroesAndForgetsThePort) {
    set_raw(0, 0x0010, 40, 0, 0);
    update();
    // Marks a rumble accessory as present, so that the later no-response read has something to
    // forget.
    mem().write<uint8_t>(kMgr + M::kAccessory, M::kAccessoryRumble);
    // With a last argument of 1 the copy-out also clears the collected edges. Without this, the
    // 0x0010 press from the first read would still show in the checks after the overrun.
    caller.call(func_80074C88, kMgr, kOut, 1);

    // The raw values differ from the last good read on purpose. An overrun must repeat 0x0010 and
    // 40, and none of 0x0020 or -40 may get through.
    set_raw(0, 0x0020, -40, 0, P::kErrOverrun);
    update();
    EXPECT_EQ(u16(rec(0)), 0x0010u);
    EXPECT_EQ(s8(rec(0) + P::kStickX), 40);
    EXPECT_EQ(u16(rec(0) + P::kPressed), 0u) << "a repeated read adds no edge";
    EXPECT_EQ(s8(rec(0) + P::kMoveX), 0);

    set_raw(0, 0x0020, -40, 0, P::kErrNoResponse);
    update();
    EXPECT_EQ(u16(rec(0)), 0u);
    EXPECT_EQ(s8(rec(0) + P::kStickX), 0);
    EXPECT_EQ(u8(rec(0) + P::kError), P::kErrNoResponse);
    // Dropping to zero counts as a real change: the held button is released and the stick moves
    // from 40 to 0, a movement of -40.
    EXPECT_EQ(u16(rec(0) + P::kReleased), 0x0010u);
    EXPECT_EQ(s8(rec(0) + P::kMoveX), -40);
    EXPECT_EQ(u8(kMgr + M::kSeen), 0u);
    EXPECT_EQ(u8(kMgr + M::kAccessory), M::kAccessoryNone);
    EXPECT_EQ(u8(kMgr + M::kCommands), M::kCommandsUnanswered);

    update();
    // The previous state is zero by now too, so a second silent read adds nothing. The -40 and the
    // release stay because no copy-out has collected them.
    EXPECT_EQ(s8(rec(0) + P::kMoveX), -40) << "movement stops changing";
    EXPECT_EQ(u16(rec(0) + P::kReleased), 0x0010u);
}

TEST_F(PadManagerTest, AnUnknownReadErrorStopsTheGame) {
    set_raw(0, 0, 0, 0, 2);
    // Must come before the call, so that the game's stop is recorded for the checks below.
    caller.expect_hungup();
    caller.call(func_80074908, kMgr);
    ASSERT_NE(caller.hungup(), nullptr);
    EXPECT_EQ(caller.hungup()->file, "padmgr.c");
    EXPECT_EQ(caller.hungup()->line, 320);
    // The stop leaves the record lock taken; give it back for the check.
    send(kMgr + M::kRecordLock, 0);
}

TEST_F(PadManagerTest, CrashScreenCopyOutComputesThisReadsEdgesAndLeavesTheManager) {
    set_raw(0, 0x4001, 20, 0, 0);
    update();
    // Gives the destination a past of its own: button 0x0001 held, stick at 5 and an old edge of
    // 0x0800. With a last argument of 0 the copy-out compares against this and not against the
    // manager's edges.
    mem().write<uint16_t>(kOut + P::kButtons, 0x0001);
    mem().write<int8_t>(kOut + P::kStickX, 5);
    mem().write<uint16_t>(kOut + P::kPressed, 0x0800);
    MemoryWatch watch;
    // The copy-out may write to the four output records, the 0x30 bytes starting at the SI lock
    // and the 64 KB from 0x807F0000. A change anywhere else, such as in the manager's own records,
    // fails the test.
    watch.allow(kOut, 4 * P::kStateSize).allow(kMgr + M::kSiLock, 0x30).allow(0x807F0000, 0x10000);
    caller.call(func_80074C88, kMgr, kOut, 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(u16(kOut + P::kButtons), 0x4001u);
    EXPECT_EQ(u16(kOut + P::kPrev + P::kButtons), 0x0001u);
    // 0x0001 was held already, so of 0x4001 only 0x4000 is new, and the old 0x0800 is overwritten.
    // Movement is 20 - 5 = 15.
    EXPECT_EQ(u16(kOut + P::kPressed), 0x4000u) << "this read only, not accumulated";
    EXPECT_EQ(u16(kOut + P::kReleased), 0u);
    EXPECT_EQ(s8(kOut + P::kMoveX), 15);
    EXPECT_EQ(s8(kOut + P::kLogicalX), 13);
    // The manager's edges are still waiting, so the game's next copy-out would not lose them.
    EXPECT_EQ(u16(rec(0) + P::kPressed), 0x4001u);
}

TEST_F(PadManagerTest, ReadCycleKeepsOnlyTheFirstControllerAndTracksConnections) {
    // Every port answers reads with buttons held, so the zeros expected on ports 1 to 3 come from
    // the manager and not from idle controllers.
    for (Port& p : ports) p = Port{true, 0x9000, 1};
    ports[0].buttons = 0x1000;
    ports[2].device = 0;  // port 3 does not answer the query
    caller.call(func_80074AE8, kMgr);
    EXPECT_EQ(u16(rec(0)), 0x1000u);
    for (uint32_t i = 1; i < 4; i++) {
        EXPECT_EQ(u16(rec(i)), 0u) << i;
        EXPECT_EQ(u8(rec(i) + P::kError), 0u) << i;
    }
    // One bit for each port that answered the query: ports 0, 1 and 3 give 1 + 2 + 8 = 0x0B.
    EXPECT_EQ(u8(kMgr + M::kConnected), 0x0Bu);
    // Nothing asked for rumble: all motors are stopped.
    EXPECT_EQ(u8(kMgr + M::kRumbleCountdown), 0u);
}

TEST_F(PadManagerTest, AControllerThatStopsAnsweringReadsAsNoResponse) {
    ports[0] = Port{true, 0x0400, 1};
    caller.call(func_80074AE8, kMgr);
    EXPECT_EQ(u16(rec(0)), 0x0400u);
    EXPECT_EQ(u8(kMgr + M::kSeen), 1u);
    // The callback still fills in 0x0400 after this, so a zero record shows that the missing
    // answer alone decides.
    ports[0].answers = false;
    caller.call(func_80074AE8, kMgr);
    EXPECT_EQ(u16(rec(0)), 0u) << "no stuck buttons";
    EXPECT_EQ(u8(rec(0) + P::kError), P::kErrNoResponse);
    EXPECT_EQ(u16(rec(0) + P::kReleased), 0x0400u);
    EXPECT_EQ(u8(kMgr + M::kSeen), 0u);
}

TEST_F(PadManagerTest, PreResetZeroesInputAndStopsMotorsForThreeRetraces) {
    ports[0] = Port{true, 0x1000, (uint64_t{1} << 32) | 1};
    // Asks for rumble on port 0 before the pre-reset, so the stops below have to win over a live
    // request.
    caller.call(func_800748C0, kMgr, 0, 1);
    caller.call(func_80074C64, kMgr);
    EXPECT_EQ(u8(kMgr + M::kStopCountdown), 3u);
    for (int n = 0; n < 3; n++) {
        rumbles.clear();
        caller.call(func_80074AE8, kMgr);
        EXPECT_EQ(u16(rec(0)), 0u);
        // One stop goes out in each of the three cycles, even though this motor was never started.
        EXPECT_EQ(rumbles, (std::vector<std::pair<int, bool>>{{0, false}})) << n;
    }
    EXPECT_EQ(u8(kMgr + M::kStopCountdown), 0u);
    // With input off the rumble update no longer runs, nor counts down.
    rumbles.clear();
    caller.call(func_80074AE8, kMgr);
    EXPECT_TRUE(rumbles.empty());
    // The request is still at its starting value of 240: it was neither counted down while the
    // motors were being stopped nor after that.
    EXPECT_EQ(u8(kMgr + M::kRumbleCountdown), 240u);
}

TEST_F(PadManagerTest, CrashScreenStopsMotorsWhateverIsRequested) {
    ports[0] = Port{true, 0, (uint64_t{1} << 32) | 1};
    caller.call(func_800748C0, kMgr, 0, 1);
    // From here the read cycle sends stops whatever was requested, and the request's countdown
    // stays at 240.
    mem().write<uint32_t>(M::kCrashScreenActive, 1);
    caller.call(func_80074AE8, kMgr);
    EXPECT_EQ(rumbles, (std::vector<std::pair<int, bool>>{{0, false}}));
    EXPECT_EQ(u8(kMgr + M::kRumbleCountdown), 240u);
}

TEST_F(PadManagerTest, RumbleUpdateProbesStartsAndStopsTheMotor) {
    ports[0] = Port{true, 0, (uint64_t{1} << 32) | 1};
    mem().write<uint8_t>(kMgr + M::kSeen, 1);
    status(0, M::kTypeStandard, 1, 0);

    // The probe only finds out what is plugged in. It sets the command count to 3 and sends
    // nothing to the motor.
    caller.call(func_800745E0, kMgr);  // frame 0 probes port 0
    EXPECT_EQ(u8(kMgr + M::kAccessory), M::kAccessoryRumble);
    EXPECT_EQ(u8(kMgr + M::kCommands), 3u);
    EXPECT_TRUE(rumbles.empty());

    // The request bytes are still zero, so this call asks for nothing. The second call, with the
    // first byte set to 1, starts the countdown of 240.
    caller.call(func_800748D8, kMgr, 0x80330000u);  // four request bytes
    mem().write<uint8_t>(0x80330000, 1);
    caller.call(func_800748D8, kMgr, 0x80330000u);
    EXPECT_EQ(u8(kMgr + M::kRumbleCountdown), 240u);
    caller.call(func_800745E0, kMgr);
    EXPECT_EQ(rumbles, (std::vector<std::pair<int, bool>>{{0, true}}));

    caller.call(func_800748C0, kMgr, 0, 0);
    rumbles.clear();
    // A stop is repeated three times as the command count runs from 3 down to 0, and the fourth
    // update sends nothing. With the probe and the start before them, these updates bring the
    // frame counter to 6.
    for (int n = 0; n < 4; n++) caller.call(func_800745E0, kMgr);
    EXPECT_EQ(rumbles, (std::vector<std::pair<int, bool>>(3, {0, false}))) << "three stops, then quiet";
    EXPECT_EQ(u8(kMgr + M::kCommands), 0u);
    EXPECT_EQ(mem().read<uint32_t>(M::kRumbleFrame), 6u);

    status(0, M::kTypeStandard, 0, 0);  // accessory pulled
    caller.call(func_800745E0, kMgr);
    EXPECT_EQ(u8(kMgr + M::kAccessory), M::kAccessoryNone);
}

TEST_F(PadManagerTest, ProbeResultsOfOtherAccessoriesAndMissingControllers) {
    // All four ports claim a standard controller with an accessory, so what the probe finds is
    // decided by the device words set below.
    for (uint32_t j = 0; j < 4; j++) {
        mem().write<uint8_t>(kMgr + M::kSeen + j, 1);
        status(j, M::kTypeStandard, 1, 0);
    }
    ports[1].device = (uint64_t{2} << 32) | 1;  // another accessory
    ports[2].device = 0;                        // no standard controller
    // Frame 0 probed port 0 in the test above; here frame 16 probes port 1 and frame 32 port 2.
    // The counter is set directly to avoid running the frames between.
    mem().write<uint32_t>(M::kRumbleFrame, 16);
    caller.call(func_800745E0, kMgr);
    EXPECT_EQ(u8(kMgr + M::kAccessory + 1), M::kAccessoryOther);
    mem().write<uint32_t>(M::kRumbleFrame, 32);
    caller.call(func_800745E0, kMgr);
    EXPECT_EQ(u8(kMgr + M::kAccessory + 2), M::kAccessoryNone);
    // The failed probe of port 2 is counted as an error and leaves the port without an accessory.
    EXPECT_EQ(mem().read<uint32_t>(M::kAccessoryErrors), 1u);
    // Between probes nothing is asked of the ports.
    mem().write<uint32_t>(M::kRumbleFrame, 49);
    // Port 3 now has a rumble accessory, yet it stays unknown because frame 49 is not a probing
    // frame.
    ports[3].device = (uint64_t{1} << 32) | 1;
    caller.call(func_800745E0, kMgr);
    EXPECT_EQ(u8(kMgr + M::kAccessory + 3), M::kAccessoryNone);
}

TEST_F(PadManagerTest, SerialLockWrappersForTheEepromManager) {
    constexpr uint32_t kEep = 0x80340000;
    // The word at 0x218 links this block to the controller manager. Taking the lock through it
    // stores the serial queue's address at 0x44, and giving the lock back clears that word.
    mem().write<uint32_t>(kEep + 0x218, kMgr);
    caller.call(func_8007CDA0, kEep);
    EXPECT_EQ(mem().read<uint32_t>(kEep + 0x44), M::kSiQueue);
    EXPECT_EQ(mem().read<int32_t>(kMgr + M::kSiLock + 8), 0) << "lock taken";
    caller.call(func_8007CDCC, kEep);
    EXPECT_EQ(mem().read<uint32_t>(kEep + 0x44), 0u);
    // The second pair does the same without being given a manager: one call returns the queue's
    // address, the other takes it back. TearDown then checks that the lock is free.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(func_8007C61C)), M::kSiQueue);
    caller.call(func_8007C640, M::kSiQueue);
}

TEST_F(PadManagerTest, Accessors) {
    constexpr uint32_t r = 0x80320000;
    caller.call(pad_init, r);
    // 0x9000 is held but only 0x1000 was newly pressed, which lets the cases below tell held
    // buttons from edges.
    mem().write<uint16_t>(r + P::kButtons, 0x9000);
    mem().write<uint16_t>(r + P::kPressed, 0x1000);
    mem().write<uint16_t>(r + P::kReleased, 0x0020);
    mem().write<int8_t>(r + P::kStickX, -80);
    mem().write<int8_t>(r + P::kStickY, 70);
    mem().write<int8_t>(r + P::kMoveX, -3);
    mem().write<int8_t>(r + P::kMoveY, 4);
    struct Case {
        zadove_func_ptr fn;
        uint32_t mask;
        int64_t result;
        const char* name;
    };
    // push_only wants exactly the mask held, push_also at least the mask. An empty mask therefore
    // fails the first while buttons are held but passes the second. Masks are cut to 16 bits, so
    // 0x18000 acts as 0x8000. The plain getters are given a mask of 0.
    const Case cases[] = {
        {pad_push_only, 0x9000, 1, "push_only exact"},
        {pad_push_only, 0x8000, 0, "push_only subset"},
        {pad_push_only, 0, 0, "push_only none while held"},
        {pad_push_also, 0x8000, 1, "push_also subset"},
        {pad_push_also, 0x18000, 1, "push_also low half of the mask"},
        {pad_push_also, 0x8001, 0, "push_also extra"},
        {pad_push_also, 0, 1, "push_also empty"},
        {pad_on_trigger, 0x1000, 1, "on_trigger"},
        {pad_on_trigger, 0x8000, 0, "on_trigger held only"},
        {pad_off_trigger, 0x0020, 1, "off_trigger"},
        {pad_button, 0, 0x9000, "button"},
        {pad_trigger, 0, 0x1000, "trigger"},
        {pad_physical_stick_x, 0, -80, "physical x"},
        {pad_physical_stick_y, 0, 70, "physical y"},
        {pad_press_stick_x, 0, -3, "press x"},
        {pad_press_stick_y, 0, 4, "press y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int64_t>(caller.call(c.fn, r, c.mask)), c.result) << c.name;
    }
    // Each value is cut to a signed byte: 0x1FF becomes -1 and 0x105 becomes 5. pad_stick_x then
    // returns this corrected value, not the physical -80 stored above.
    caller.call(pad_set_logical_stick, r, 0x1FF, 0x105);
    EXPECT_EQ(static_cast<int64_t>(caller.call(pad_logical_stick_x, r)), -1);
    EXPECT_EQ(static_cast<int64_t>(caller.call(pad_stick_y, r)), 5);
    EXPECT_EQ(static_cast<int64_t>(caller.call(pad_stick_x, r)), -1);
    EXPECT_EQ(static_cast<int64_t>(caller.call(pad_logical_stick_y, r)), 5);

    // A flush drops edges and movement but keeps what is held, while pad_init clears every byte of
    // the record.
    caller.call(pad_flush, r);
    EXPECT_EQ(u16(r + P::kPressed), 0u);
    EXPECT_EQ(u16(r + P::kReleased), 0u);
    EXPECT_EQ(s8(r + P::kMoveX), 0);
    EXPECT_EQ(s8(r + P::kMoveY), 0);
    EXPECT_EQ(u16(r + P::kButtons), 0x9000u);
    caller.call(pad_init, r);
    for (uint32_t k = 0; k < P::kStateSize; k++) EXPECT_EQ(u8(r + k), 0u);
}

}  // namespace
}  // namespace g2_test
