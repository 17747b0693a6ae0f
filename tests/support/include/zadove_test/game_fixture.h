// The fixture every test of translated game code uses: the game's sections
// callable by address, clean console memory, fakes that may not shadow a
// translation by accident, builders over the record headers, console
// message queues, placers for the game's data tables, and an expectation
// for the game's fatal stop.
//
//   class CanvasTest : public zadove::test::GameTest {};
//
//   TEST_F(CanvasTest, NoRoomForACanvasStops) {
//       replace<heap_alloc_back>("alloc").returns(0);      // stands in for the heap's own
//       FakeFunction& log = fake(0x807E0000, "log");     // the game has nothing there
//       make<game::AudioListNode>(0x80300000).set(game::AudioListNode::next, 0x80300000u);
//       EXPECT_HUNG_UP(caller.call(layer_canvas_alloc), 0x800B0918u, 189);
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/function.h"
#include "game/hooks.h"
#include "game/sections.h"
#include "zadove_test/harness.h"

namespace zadove::test {

// ---------------------------------------------------------------------------
// The game's sections
// ---------------------------------------------------------------------------

// Puts the function map back to what the game's start leaves: every
// function of the main section at its address, the named entries, no
// overlay loaded and no fake. The section tables themselves are assembled
// once per process; this is only the map.
void reset_game_function_map();

// Makes the translated functions of the overlay at `rom` callable at `ram`
// and points its own addresses there, as the port's hook does when the
// game loads it (the bytes of the image are the test's to place). False,
// with a failure, when no overlay section starts at `rom`.
bool load_game_overlay(uint32_t rom, uint32_t ram);

// The translated function the game's tables place at a console address
// (at its section's link address, or where its overlay is loaded now), as
// a short description; nothing when the address holds none.
std::optional<std::string> game_translation_at(uint32_t addr);

// While it lives, console 0xA0000000 is mapped onto the 8 MiB of RDRAM as
// the game's start maps it, for code that writes through the uncached
// view. Hold one as a member of the fixture.
class UncachedRdram {
public:
    UncachedRdram();
    ~UncachedRdram();
    UncachedRdram(const UncachedRdram&) = delete;
    UncachedRdram& operator=(const UncachedRdram&) = delete;

private:
    static constexpr uint32_t kUncachedOffset = 0x20000000;
};

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// A record of type R (a record header's struct) at a console address,
// written and read through R's fields:
//   Record<game::AudioListNode> node(0x80300000);
//   node.set(game::AudioListNode::prev, head).set(game::AudioListNode::next, head);
template <class R>
class Record {
public:
    explicit Record(uint32_t addr) : addr_(addr) {}

    uint32_t addr() const { return addr_; }

    template <class T, class V>
    Record& set(game::Field<T> field, V value) {
        field.set(rdram(), addr_, value);
        return *this;
    }
    template <class T>
    T get(game::Field<T> field) const {
        return field.get(rdram(), addr_);
    }

    template <class T, uint32_t N, uint32_t S, class V>
    Record& set(game::ArrayField<T, N, S> field, uint32_t i, V value) {
        EXPECT_LT(i, N) << "element " << i << " of an array field of " << N;
        field.set(rdram(), addr_, i, value);
        return *this;
    }
    // Elements 0, 1, ... from the list; the rest are left as they are.
    template <class T, uint32_t N, uint32_t S>
    Record& set(game::ArrayField<T, N, S> field, std::initializer_list<std::type_identity_t<T>> values) {
        EXPECT_LE(values.size(), N) << "values for an array field of " << N;
        uint32_t i = 0;
        for (const T& v : values) field.set(rdram(), addr_, i++, v);
        return *this;
    }
    template <class T, uint32_t N, uint32_t S>
    T get(game::ArrayField<T, N, S> field, uint32_t i) const {
        return field.get(rdram(), addr_, i);
    }
    template <class T, uint32_t N, uint32_t S>
    std::vector<T> get_all(game::ArrayField<T, N, S> field) const {
        std::vector<T> out;
        for (uint32_t i = 0; i < N; i++) out.push_back(field.get(rdram(), addr_, i));
        return out;
    }

    // The record embedded in this one.
    template <class E>
    Record<E> part(game::Embedded<E> embedded) const {
        return Record<E>(embedded.at(addr_));
    }

    // Zeroes the record's kSize bytes.
    Record& clear() requires requires { R::kSize; }
    {
        for (uint32_t i = 0; i < R::kSize; i++) wr<uint8_t>(rdram(), addr_ + i, 0);
        return *this;
    }

private:
    static uint8_t* rdram() { return ConsoleArena::get().rdram(); }
    uint32_t addr_;
};

// ---------------------------------------------------------------------------
// Message queues
// ---------------------------------------------------------------------------

// A console OSMesgQueue in console memory, for setting up what game code
// will receive and reading back what it sent. send, jam and receive act as
// the console calls do when they do not block, on memory alone: they wake
// no console thread, so use the console calls for a queue a thread waits on.
class MesgQueue {
public:
    // An existing queue (one the game made).
    explicit MesgQueue(uint32_t queue) : queue_(queue) {}
    // Writes an empty queue over `buffer` as osCreateMesgQueue does.
    static MesgQueue create(uint32_t queue, uint32_t buffer, int32_t capacity);

    uint32_t addr() const { return queue_; }
    int32_t count() const;
    int32_t first() const;
    int32_t capacity() const;
    uint32_t buffer() const;
    // A capacity of 0 or less makes the queue both empty and full.
    bool empty() const;
    bool full() const;

    // False when the queue is full.
    bool send(uint32_t msg);
    // Puts the message in front of the others.
    bool jam(uint32_t msg);
    // Nothing when the queue is empty.
    std::optional<uint32_t> receive();
    // Every waiting message in the order they would be received; the queue
    // keeps them.
    std::vector<uint32_t> messages() const;
    // Receives every waiting message.
    std::vector<uint32_t> drain();

private:
    uint32_t queue_;
};

// ---------------------------------------------------------------------------
// Game data that tests place
// ---------------------------------------------------------------------------

namespace game_data {
constexpr uint32_t kSineTable = 0x800AA3B0;        // s16 x 1024, a quarter wave read by sins
constexpr uint32_t kAtanTable = 0x800A65D0;        // u16 x 1025, the angle whose tangent is i / 1024
constexpr uint32_t kSinDegreeFactor = 0x800B0F04;  // f32: degrees to a 16-bit angle, for the sine
constexpr uint32_t kSinScale = 0x800B0F08;         // f32: the sins result to a float
constexpr uint32_t kCosDegreeFactor = 0x800B0F0C;
constexpr uint32_t kCosScale = 0x800B0F10;
constexpr uint32_t kDegreesToRadians = 0x800B32C0;  // double
constexpr uint32_t kFsinConstants = 0x800B3228;     // P1-P4, 1/pi, pi high, pi low (doubles), huge result (f32)
constexpr uint32_t kFcosConstants = 0x800B33F8;
constexpr uint32_t kTrigNanResult = 0x800B3440;  // f32 bits, shared by fsin and fcos

// The amplitude that stands for 1.0 in the sine table: the console's, and
// one that makes every sine of a multiple of 90 degrees an exact binary
// fraction.
constexpr int32_t kSineOne = 0x7FFF;
constexpr int32_t kSineExactOne = 0x4000;
}  // namespace game_data

// Entry i = round(one * sin(i / 1024 of a quarter turn)).
void place_sine_table(ConsoleArena& mem, int32_t one = game_data::kSineOne);
// The degree factors and result scales of the game's degree sine and
// cosine, matching a sine table placed with the same `one`.
void place_degree_factors(ConsoleArena& mem, int32_t one = game_data::kSineOne);
// Entry i = atan(i / 1024) in 16-bit angle units.
void place_atan_table(ConsoleArena& mem);
// The constants fsin and fcos read, and the degrees-to-radians factor.
void place_trig_constants(ConsoleArena& mem);
// The formatter's tables: qualifiers, flag characters and bits, fill
// strings, digits, powers of ten and the texts of NaN, infinity and zero.
void place_printf_tables(ConsoleArena& mem);
// Source-file names of fatal stops, at the addresses the game passes.
void place_stop_files(ConsoleArena& mem, std::initializer_list<std::pair<uint32_t, const char*>> files);

// ---------------------------------------------------------------------------
// Fatal stops
// ---------------------------------------------------------------------------

// The file a fatal stop names, as a test gives it: the text of the name
// string (which the test placed), or the console address of the string
// (which the game passes; nothing needs placing then).
class StopFile {
public:
    StopFile(const char* name) : name_(name) {}
    StopFile(std::string name) : name_(std::move(name)) {}
    StopFile(uint32_t addr) : addr_(addr) {}

    bool matches(const HungUp& stop) const { return addr_ ? stop.file_addr == *addr_ : stop.file == name_; }
    std::string describe() const;

private:
    std::string name_;
    std::optional<uint32_t> addr_;
};

// Success when `stop` names the file and line.
::testing::AssertionResult stopped_at(const HungUp* stop, const StopFile& file, int line);

// Runs `statement` expecting it to end in Fault_HungUp, through any Caller
// or directly; the result says whether it did, with this file and line.
template <class F>
::testing::AssertionResult run_to_stop(F&& statement, const StopFile& file, int line) {
    ExpectedStop scope;
    try {
        statement();
    } catch (const HungUp& stop) {
        scope.record(stop);
    }
    return stopped_at(scope.stop(), file, line);
}

// ---------------------------------------------------------------------------
// The port's hooks
// ---------------------------------------------------------------------------

// The hooks every game test starts with: the fatal-stop report throws
// HungUp, so that the call ends there and EXPECT_HUNG_UP sees it. No other
// hook is installed: a game call of one ends the program naming it, unless
// the test stands in for it.
void install_game_test_hooks();

using HookBody = std::function<void(uint8_t* rdram, zadove_context* ctx)>;

// Runs `body` for the game's calls of one hook until the next test starts:
//   stand_in_hook<&game::hooks::callbacks_t::sync_printf>([&](uint8_t*, zadove_context* ctx) { ... });
template <auto Hook>
void stand_in_hook(HookBody body) {
    static HookBody installed;
    installed = std::move(body);
    game::hooks::callbacks_t table = game::hooks::installed_callbacks();
    table.*Hook = [](uint8_t* rdram, zadove_context* ctx) { installed(rdram, ctx); };
    game::hooks::set_callbacks(table);
}

// ---------------------------------------------------------------------------
// Fixture
// ---------------------------------------------------------------------------

// In place of TranslatedTest for game code. Everything is ready when the
// fixture is constructed, so fakes and records that a derived fixture holds
// as members stay in place, and a SetUp of its own needs no base call.
class GameTest : public ::testing::Test {
protected:
    GameTest();
    ~GameTest() override;

    uint8_t* rdram() const { return ConsoleArena::get().rdram(); }
    ConsoleArena& mem() { return ConsoleArena::get(); }
    Caller caller;

    // A fake where the game has no translation; a fake at a translated
    // function's address fails the test.
    FakeFunction& fake(uint32_t addr, std::string name = {});
    // A fake that stands in for the translated function at `addr`.
    FakeFunction& replace(uint32_t addr, std::string name = {});
    template <auto Fn>
    FakeFunction& replace(std::string name = {}) {
        static_assert(game::function_address<Fn> != 0, "a game function with a console address");
        // Where its section is loaded now: replace one of an overlay after loading it.
        return replace(game::address_of<Fn>(), std::move(name));
    }

    template <class R>
    Record<R> record(uint32_t addr) const {
        return Record<R>(addr);
    }
    // A record with its kSize bytes zeroed.
    template <class R>
    Record<R> make(uint32_t addr) const {
        return Record<R>(addr).clear();
    }
    template <class T, class V>
    void put(uint32_t record, game::Field<T> field, V value) {
        field.set(rdram(), record, value);
    }
    template <class T>
    T get(uint32_t record, game::Field<T> field) const {
        return field.get(rdram(), record);
    }
    template <class T, class V>
    void put(game::Global<T> global, V value) {
        global.set(rdram(), value);
    }
    template <class T>
    T get(game::Global<T> global) const {
        return global.get(rdram());
    }

    MesgQueue make_queue(uint32_t queue, uint32_t buffer, int32_t capacity) {
        return MesgQueue::create(queue, buffer, capacity);
    }

    // The display-list commands from `start` up to `end`, as (w0, w1).
    std::vector<std::pair<uint32_t, uint32_t>> display_list(uint32_t start, uint32_t end) const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (uint32_t a = start; a < end; a += 8)
            out.emplace_back(rd<uint32_t>(rdram(), a), rd<uint32_t>(rdram(), a + 4));
        return out;
    }

    // The result as the 32-bit console word it is (an address, a count).
    template <class... Args>
    uint32_t call_u32(zadove_func_ptr fn, Args... args) {
        return static_cast<uint32_t>(caller.call(fn, args...));
    }
    template <class... Args>
    int32_t call_s32(zadove_func_ptr fn, Args... args) {
        return static_cast<int32_t>(caller.call(fn, args...));
    }

private:
    std::deque<FakeFunction> fakes_;
};

}  // namespace zadove::test

// EXPECT_HUNG_UP(caller.call(layer_block_alloc_zeroed, 0), "canvas.c", 157): the
// statement ends in Fault_HungUp with that file (a name or the console
// address of the name) and line. Takes a trailing << message, as the gtest
// expectations do; ASSERT_HUNG_UP also ends the test on failure.
#define ZADOVE_HUNG_UP_(statement, file, line, fail)                             \
    switch (0)                                                                   \
    case 0:                                                                      \
    default:                                                                     \
        if (const ::testing::AssertionResult zadove_hung_up_result =             \
                ::zadove::test::run_to_stop([&] { statement; }, (file), (line))) \
            ;                                                                    \
        else                                                                     \
            fail(zadove_hung_up_result.message())
#define EXPECT_HUNG_UP(statement, file, line) ZADOVE_HUNG_UP_(statement, file, line, GTEST_NONFATAL_FAILURE_)
#define ASSERT_HUNG_UP(statement, file, line) ZADOVE_HUNG_UP_(statement, file, line, GTEST_FATAL_FAILURE_)
