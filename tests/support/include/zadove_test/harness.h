// Fixtures for tests of translated code: console memory with the runtime's
// addressing, a call helper that checks the calling convention, fake
// functions at console addresses, and section tables at chosen bases.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zadove/overlays.h"
#include "zadove/translated.h"

namespace zadove::test {

// ---------------------------------------------------------------------------
// Console memory
// ---------------------------------------------------------------------------

constexpr uint32_t kRdramStart = 0x80000000;
constexpr uint32_t kRdramSize = 0x800000;
constexpr uint32_t kDefaultStackTop = 0x807FFFF0;

// One 4 GiB reservation per test process, made exactly as the runtime makes
// it; clear() gives every test zeroed memory again.
class ConsoleArena {
public:
    static ConsoleArena& get();

    uint8_t* rdram() const { return rdram_; }
    // Zeroes all of console 0x80000000-0x9FFFFFFF.
    void clear();

    template <class T>
    T read(uint32_t addr) const {
        return rd<T>(rdram_, addr);
    }
    template <class T, class V>
    void write(uint32_t addr, V value) {
        wr<T>(rdram_, addr, value);
    }
    // Bytes in console order (as they stand in the cartridge or a dump).
    void write_bytes(uint32_t addr, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> read_bytes(uint32_t addr, size_t count) const;
    void write_words(uint32_t addr, const std::vector<uint32_t>& words);
    // A NUL-terminated string in console order.
    void write_string(uint32_t addr, const std::string& text);
    std::string read_string(uint32_t addr, size_t max = 4096) const;

private:
    ConsoleArena();
    uint8_t* rdram_;
};

// A snapshot of console memory that later reports every byte that changed
// outside the ranges a test allows.
class MemoryWatch {
public:
    explicit MemoryWatch(uint32_t start = kRdramStart, uint32_t size = kRdramSize);
    MemoryWatch& allow(uint32_t addr, uint32_t size);
    // Success when nothing outside the allowed ranges changed; otherwise the
    // first changed console addresses with old and new bytes.
    ::testing::AssertionResult unchanged_outside_allowed() const;
    // Console byte addresses that changed, allowed or not, in order.
    std::vector<uint32_t> changed_bytes() const;

private:
    uint32_t start_;
    std::vector<uint8_t> before_;
    std::vector<std::pair<uint32_t, uint32_t>> allowed_;
};

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------

// The game's fatal stop as a test sees it: game test programs install a
// fatal-stop report that throws this, so Fault_HungUp ends the call.
struct HungUp {
    std::string file;
    int line;
    uint32_t file_addr = 0;  // console address of the name string, as r4 held it
};

// While one is alive on a thread, a call on that thread that ends in
// Fault_HungUp is expected: the Caller hands the stop to it instead of
// failing the test. Scopes nest; the innermost one takes the stop.
class ExpectedStop {
public:
    ExpectedStop();
    ~ExpectedStop();
    ExpectedStop(const ExpectedStop&) = delete;
    ExpectedStop& operator=(const ExpectedStop&) = delete;

    static ExpectedStop* current();
    void record(const HungUp& stop);
    // The first stop seen in the scope, or null.
    const HungUp* stop() const { return stopped_ ? &stop_ : nullptr; }

private:
    ExpectedStop* outer_;
    bool stopped_ = false;
    HungUp stop_;
};

// A console thread's context for a test, with a console stack. call() puts
// canaries in every callee-saved register, calls, and fails the test when sp
// or a callee-saved register did not survive, or when the callee reached a
// console address with no function.
class Caller {
public:
    explicit Caller(uint32_t stack_top = kDefaultStackTop);

    zadove_context* ctx() { return &ctx_; }
    uint8_t* rdram() const { return ConsoleArena::get().rdram(); }

    template <class... Args>
    gpr call(zadove_func_ptr fn, Args... args) {
        zadove_call_detail::Slots s;
        int index = 0;
        (zadove_call_detail::place(&ctx_, s, index++, args), ...);
        run(fn, s);
        return ctx_.r2;
    }
    template <class... Args>
    float call_f(zadove_func_ptr fn, Args... args) {
        call(fn, args...);
        return ctx_.f0.fl;
    }
    template <class... Args>
    double call_d(zadove_func_ptr fn, Args... args) {
        call(fn, args...);
        return ctx_.f0.d;
    }
    template <class... Args>
    gpr call_addr(uint32_t addr, Args... args) {
        return call(get_function(static_cast<int32_t>(addr)), args...);
    }
    // The 64-bit result in r2 (high) and r3 (low).
    uint64_t result64() const { return (static_cast<uint64_t>(ctx_.r2) << 32) | static_cast<uint32_t>(ctx_.r3); }

    // Skip the callee-saved check for a callee known to leave a register
    // changed on purpose (none should).
    void expect_preserved(bool on) { check_preserved_ = on; }

    // A call that ends in Fault_HungUp fails the test unless the test said
    // it expects one; the stop is then available for its assertions.
    void expect_hungup() { expect_hungup_ = true; }
    const HungUp* hungup() const { return hungup_valid_ ? &hungup_ : nullptr; }

private:
    void run(zadove_func_ptr fn, const zadove_call_detail::Slots& s);
    zadove_context ctx_;
    bool check_preserved_ = true;
    bool expect_hungup_ = false;
    bool hungup_valid_ = false;
    HungUp hungup_;
};

// ---------------------------------------------------------------------------
// Fakes
// ---------------------------------------------------------------------------

// Says that a fake stands in for a translated function on purpose.
struct ReplacesTranslationTag {};
inline constexpr ReplacesTranslationTag ReplacesTranslation{};

// Where a translated function already sits at a console address: a short
// description of it, or nothing. Game tests install one over the game's
// section tables, so that a fake cannot silently shadow real code; with
// none installed every address is free.
using TranslationLookup = std::optional<std::string> (*)(uint32_t addr);
void set_translation_lookup(TranslationLookup lookup);

// A function registered at a console address that records its calls. By
// default it returns 0 in r2; returns() and does() change that. A fake at
// an address that holds a translation fails the test unless it was made
// with ReplacesTranslation.
class FakeFunction {
public:
    struct Call {
        gpr args[4];
        uint32_t stack[8];  // words at sp + 16 onward
        float f12, f14;
        double d12;
        gpr sp;
        // The i-th argument word: r4-r7, then the stack.
        uint32_t arg(int i) const { return i < 4 ? static_cast<uint32_t>(args[i]) : stack[i - 4]; }
    };
    using Behaviour = std::function<void(uint8_t* rdram, zadove_context* ctx)>;

    explicit FakeFunction(uint32_t addr, std::string name = {});
    FakeFunction(uint32_t addr, ReplacesTranslationTag);
    FakeFunction(uint32_t addr, std::string name, ReplacesTranslationTag);
    ~FakeFunction();
    FakeFunction(const FakeFunction&) = delete;
    FakeFunction& operator=(const FakeFunction&) = delete;

    FakeFunction& returns(gpr r2);
    FakeFunction& returns_f(float f0);
    FakeFunction& does(Behaviour behaviour);

    zadove_func_ptr fn() const;
    uint32_t addr() const { return addr_; }
    const std::string& name() const { return name_; }
    bool replaces_translation() const { return replaces_translation_; }
    const std::vector<Call>& calls() const { return calls_; }
    size_t call_count() const { return calls_.size(); }
    const Call& last_call() const { return calls_.back(); }

    // Internal: called by the trampoline of this fake's slot.
    void invoke(uint8_t* rdram, zadove_context* ctx);

private:
    FakeFunction(uint32_t addr, std::string name, bool replaces_translation);
    uint32_t addr_;
    std::string name_;
    bool replaces_translation_;
    int slot_;
    std::vector<Call> calls_;
    gpr r2_ = 0;
    bool float_result_ = false;
    float f0_ = 0.0f;
    Behaviour behaviour_;
};

// ---------------------------------------------------------------------------
// Sections
// ---------------------------------------------------------------------------

// A section table built by a test, registered in place of the game's.
class SectionTable {
public:
    struct Section {
        uint32_t rom;
        uint32_t ram;  // link address
        uint32_t size;
        size_t number;
        std::vector<FuncEntry> funcs;
        std::vector<SectionRelocEntry> relocs;
    };
    // Overlay numbers follow the order of add_overlay.
    SectionTable& add(Section section, bool is_overlay = true);
    // register_overlays + init_overlays, with `total_numbers` section numbers.
    void install(size_t total_numbers = 16);

private:
    std::vector<Section> sections_;
    std::vector<SectionTableEntry> table_;
    std::vector<uint32_t> overlay_positions_;
    std::vector<bool> is_overlay_;
};

// The table that the linked translated files contribute, as the program
// registers it; start_game_sections() also makes the main section callable
// as the game start does.
void install_game_sections(size_t total_numbers);
void start_game_sections(size_t total_numbers, uint32_t boot_rom, uint32_t entry, uint32_t boot_size);
// That table, assembled on first use; later calls return the same one.
const zadove::gen::AssembledSections& game_section_tables(size_t total_numbers);
// How often this process assembled it: once after any game test ran.
size_t game_section_assemblies();

// A load address that is not any section's link address, for running an
// overlay's tests at a second base.
constexpr uint32_t kAlternateOverlayBase = 0x80234560;

// ---------------------------------------------------------------------------
// Fixture
// ---------------------------------------------------------------------------

// Base for tests of translated code: clears console memory and the function
// map, and hands out a caller.
class TranslatedTest : public ::testing::Test {
protected:
    void SetUp() override;
    uint8_t* rdram() const { return ConsoleArena::get().rdram(); }
    ConsoleArena& mem() { return ConsoleArena::get(); }
    Caller caller;
};

// Restores the fatal path of get_function for a death test.
void use_production_missing_function_path();

}  // namespace zadove::test
