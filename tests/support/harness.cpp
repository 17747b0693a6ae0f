/*
 * Runs translated console functions under test inside one shared block of console memory. Caller
 * fills the callee-saved registers with known values, makes the call and turns a missing function,
 * an unexpected hang-up or a clobbered register into a test failure. Fakes and section tables both
 * feed the overlay registry, through which calls by console address reach their target. Arena,
 * fake slots, registry and hooks are process-wide state, so each test's SetUp clears memory and
 * installs the sections again before it makes its caller.
 */
#include "zadove_test/harness.h"

#include <sys/mman.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "zadove/console_memory.h"

namespace zadove::test {

namespace {

// Thrown by the missing-function hook and caught in Caller::run, so a lookup that fails inside
// nested translated calls unwinds all of them and ends as one test failure.
struct MissingFunction {
    int32_t vram;
};

zadove_func_ptr throw_missing_function(int32_t vram) { throw MissingFunction{vram}; }

std::string hex32(uint32_t v) {
    // The text needs 11 bytes: "0x", eight digits and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof(buf), "0x%08X", v);
    return buf;
}

// Console byte address of host offset o in the mapped range.
uint32_t console_byte(uint32_t start, size_t o) { return static_cast<uint32_t>((start + o) ^ 3); }

}  // namespace

// ---------------------------------------------------------------------------

ConsoleArena::ConsoleArena() : rdram_(reserve_console_memory()) {
    if (rdram_ == nullptr) {
        std::fprintf(stderr, "test arena: cannot reserve console memory\n");
        std::abort();
    }
}

// The arena is reserved on first use and shared by the whole process, so what one test writes
// stays there until clear() is called.
ConsoleArena& ConsoleArena::get() {
    static ConsoleArena arena;
    return arena;
}

void ConsoleArena::clear() {
    // Dropping the pages gives zero-filled memory back without touching it.
    madvise(rdram_, kConsoleMappedSize, MADV_DONTNEED);
}

void ConsoleArena::write_bytes(uint32_t addr, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); i++) {
        // Bytes go through wr one at a time because host memory holds the bytes of each word in
        // reverse; a plain block copy would put them at the wrong console addresses.
        wr<uint8_t>(rdram_, static_cast<uint32_t>(addr + i), bytes[i]);
    }
}

std::vector<uint8_t> ConsoleArena::read_bytes(uint32_t addr, size_t count) const {
    std::vector<uint8_t> out(count);
    for (size_t i = 0; i < count; i++) {
        out[i] = rd<uint8_t>(rdram_, static_cast<uint32_t>(addr + i));
    }
    return out;
}

void ConsoleArena::write_words(uint32_t addr, const std::vector<uint32_t>& words) {
    for (size_t i = 0; i < words.size(); i++) {
        wr<uint32_t>(rdram_, static_cast<uint32_t>(addr + 4 * i), words[i]);
    }
}

void ConsoleArena::write_string(uint32_t addr, const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    write_bytes(addr, bytes);
}

std::string ConsoleArena::read_string(uint32_t addr, size_t max) const {
    std::string out;
    // The limit ends the read when no terminator turns up; the result is then the first max
    // characters.
    for (size_t i = 0; i < max; i++) {
        char c = static_cast<char>(rd<uint8_t>(rdram_, static_cast<uint32_t>(addr + i)));
        if (c == 0) break;
        out.push_back(c);
    }
    return out;
}

// ---------------------------------------------------------------------------

MemoryWatch::MemoryWatch(uint32_t start, uint32_t size) : start_(start & ~3u), before_(size) {
    std::memcpy(before_.data(), zadove_mem::host(ConsoleArena::get().rdram(), start_), size);
}

MemoryWatch& MemoryWatch::allow(uint32_t addr, uint32_t size) {
    allowed_.emplace_back(addr, size);
    return *this;
}

std::vector<uint32_t> MemoryWatch::changed_bytes() const {
    std::vector<uint32_t> out;
    const uint8_t* now = zadove_mem::host(ConsoleArena::get().rdram(), start_);
    // Eight bytes are compared at once and only a differing block is searched byte by byte. The
    // last block may be shorter: a size of 20 gives blocks of 8, 8 and 4.
    for (size_t o = 0; o < before_.size(); o += 8) {
        size_t n = std::min<size_t>(8, before_.size() - o);
        if (std::memcmp(now + o, before_.data() + o, n) == 0) continue;
        for (size_t b = o; b < o + n; b++) {
            if (now[b] != before_[b]) out.push_back(console_byte(start_, b));
        }
    }
    // Host order yields each word's bytes backwards: offsets 0, 1, 2, 3 are console bytes 3, 2, 1,
    // 0. Sorting gives ascending console addresses.
    std::sort(out.begin(), out.end());
    return out;
}

::testing::AssertionResult MemoryWatch::unchanged_outside_allowed() const {
    const uint8_t* now = zadove_mem::host(ConsoleArena::get().rdram(), start_);
    std::string report;
    int reported = 0;
    for (uint32_t addr : changed_bytes()) {
        bool ok = false;
        for (const auto& [a, n] : allowed_) {
            // The subtraction is unsigned, so one comparison checks both ends. With a = 0x100 and
            // n = 4, address 0x103 gives 3 and is allowed, while 0xFF wraps to 0xFFFFFFFF and is
            // not.
            if (addr - a < n) ok = true;
        }
        if (ok) continue;
        if (reported < 16) {
            // Inverse of console_byte: with start_ 0x80001000, address 0x80001001 becomes
            // 0x80001002 and so offset 2.
            size_t o = (addr ^ 3) - start_;
            char line[80];
            std::snprintf(line, sizeof(line), "\n  0x%08X: 0x%02X -> 0x%02X", addr, before_[o], now[o]);
            report += line;
        }
        // Counts past the 16 printed lines, so the message gives the full total.
        reported++;
    }
    if (reported == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << reported << " byte(s) changed outside the allowed ranges:" << report;
}

// ---------------------------------------------------------------------------

namespace {
// Kept per thread: a scope sees only the stops of calls made on its own thread.
thread_local ExpectedStop* innermost_expected_stop = nullptr;
}  // namespace

ExpectedStop::ExpectedStop() : outer_(innermost_expected_stop) { innermost_expected_stop = this; }

// Scopes form a stack linked through outer_, so they must end in the reverse order of their
// construction.
ExpectedStop::~ExpectedStop() { innermost_expected_stop = outer_; }

ExpectedStop* ExpectedStop::current() { return innermost_expected_stop; }

void ExpectedStop::record(const HungUp& stop) {
    // The first stop wins; later ones in the same scope leave it as it is.
    if (stopped_) return;
    stop_ = stop;
    stopped_ = true;
}

// ---------------------------------------------------------------------------

namespace {
// Canaries for the callee-saved registers: s0-s7, gp, s8, and the even
// float registers f20-f30.
constexpr int kSavedGprs[] = {16, 17, 18, 19, 20, 21, 22, 23, 28, 30};
constexpr int kSavedFprs[] = {20, 22, 24, 26, 28, 30};
// The register number in the low bits makes each value distinct, so swapped registers show up too.
// The value is a sign-extended 32-bit number (register 16 gives 0xFFFFFFFFC0DE0010), so it
// survives a save and restore through 32-bit stack slots.
gpr canary(int reg) { return 0xFFFFFFFFC0DE0000ULL | static_cast<gpr>(reg); }
}  // namespace

Caller::Caller(uint32_t stack_top) {
    zadove_context_reset(&ctx_);
    // Console addresses are held sign-extended in 64-bit registers: 0x80400000 becomes
    // 0xFFFFFFFF80400000.
    ctx_.r29 = static_cast<gpr>(static_cast<int32_t>(stack_top));
}

void Caller::run(zadove_func_ptr fn, const zadove_call_detail::Slots& s) {
    for (int r : kSavedGprs) zadove_reg(&ctx_, r) = canary(r);
    for (int f : kSavedFprs) zadove_freg(&ctx_, f).u64 = 0x7FF0DEAD00000000ULL | static_cast<uint64_t>(f);
    ctx_.r31 = static_cast<gpr>(static_cast<int32_t>(0x8000BEEF));
    const gpr sp = ctx_.r29;
    // Cleared before the call so that a stop from an earlier run cannot be taken for one of this
    // run.
    hungup_valid_ = false;

    try {
        zadove_call_detail::invoke(ConsoleArena::get().rdram(), &ctx_, fn, s);
    } catch (const MissingFunction& miss) {
        ADD_FAILURE() << "Failed to find function at " << hex32(static_cast<uint32_t>(miss.vram));
        // The exception skipped the code that would have popped the stack frames, so the pointer
        // is put back by hand for the next run.
        ctx_.r29 = sp;
        return;
    } catch (const HungUp& stop) {
        hungup_ = stop;
        hungup_valid_ = true;
        ExpectedStop* scope = ExpectedStop::current();
        if (scope != nullptr) scope->record(stop);
        // A stop counts as a failure only when neither this caller nor a scope on this thread
        // expected it. The caller's own expectation covers a single call and is cleared below.
        if (!expect_hungup_ && scope == nullptr) {
            ADD_FAILURE() << "Fault_HungUp(\"" << stop.file << "\", " << stop.line << ")";
        }
        expect_hungup_ = false;
        ctx_.r29 = sp;
        return;
    }
    if (expect_hungup_) ADD_FAILURE() << "expected the call to end in Fault_HungUp";
    expect_hungup_ = false;

    // Checked even when the saved-register checks are switched off, since the next run starts from
    // this pointer.
    EXPECT_EQ(ctx_.r29, sp) << "the stack pointer did not survive the call";
    if (!check_preserved_) return;
    for (int r : kSavedGprs) {
        EXPECT_EQ(zadove_reg(&ctx_, r), canary(r)) << "callee-saved register r" << r << " was not preserved";
    }
    for (int f : kSavedFprs) {
        // Compared as raw bits: the canary is a NaN when read as a double, and a NaN never equals
        // itself.
        EXPECT_EQ(zadove_freg(&ctx_, f).u64, 0x7FF0DEAD00000000ULL | static_cast<uint64_t>(f))
            << "callee-saved register f" << f << " was not preserved";
    }
}

// ---------------------------------------------------------------------------

namespace {
constexpr int kFakeSlots = 160;  // a behaviour test stands in for a hundred untranslated routines
std::array<FakeFunction*, kFakeSlots> fake_slots{};
// Outlives the fake in its slot, so that a late call can still be reported with its address.
std::array<uint32_t, kFakeSlots> fake_slot_addr{};

// A plain function pointer carries no object, so each slot has its own instance of this function,
// with the slot's index compiled in.
template <int I>
void fake_trampoline(uint8_t* rdram, zadove_context* ctx) {
    if (fake_slots[I] == nullptr) {
        ADD_FAILURE() << "call of a fake that no longer exists at " << hex32(fake_slot_addr[I]);
        return;
    }
    fake_slots[I]->invoke(rdram, ctx);
}

template <int... I>
constexpr std::array<zadove_func_ptr, kFakeSlots> make_trampolines(std::integer_sequence<int, I...>) {
    return {&fake_trampoline<I>...};
}
const std::array<zadove_func_ptr, kFakeSlots> fake_trampolines =
    make_trampolines(std::make_integer_sequence<int, kFakeSlots>{});
}  // namespace

namespace {
// While this is null, fakes are not checked against translated functions.
TranslationLookup translation_lookup = nullptr;
}  // namespace

void set_translation_lookup(TranslationLookup lookup) { translation_lookup = lookup; }

FakeFunction::FakeFunction(uint32_t addr, std::string name) : FakeFunction(addr, std::move(name), false) {}

FakeFunction::FakeFunction(uint32_t addr, ReplacesTranslationTag) : FakeFunction(addr, std::string{}, true) {}

FakeFunction::FakeFunction(uint32_t addr, std::string name, ReplacesTranslationTag)
    : FakeFunction(addr, std::move(name), true) {}

FakeFunction::FakeFunction(uint32_t addr, std::string name, bool replaces_translation)
    : addr_(addr), name_(std::move(name)), replaces_translation_(replaces_translation), slot_(-1) {
    if (!replaces_translation_ && translation_lookup != nullptr) {
        // Still registered below: the test goes on with the fake it asked
        // for, and fails once, here, rather than again at every call count.
        if (std::optional<std::string> real = translation_lookup(addr)) {
            ADD_FAILURE() << "FakeFunction" << (name_.empty() ? "" : " \"" + name_ + "\"") << " at " << hex32(addr)
                          << " would stand in for " << *real
                          << "; construct it with zadove::test::ReplacesTranslation if the test means to replace it";
        }
    }
    for (int i = 0; i < kFakeSlots; i++) {
        if (fake_slots[i] == nullptr) {
            slot_ = i;
            break;
        }
    }
    if (slot_ < 0) {
        std::fprintf(stderr, "FakeFunction: more than %d fakes alive at once\n", kFakeSlots);
        std::abort();
    }
    // The slot keeps this object's address, so the fake must stay where it was built for as long
    // as it can be called.
    fake_slots[slot_] = this;
    fake_slot_addr[slot_] = addr;
    zadove::overlays::add_loaded_function(static_cast<int32_t>(addr), fake_trampolines[slot_]);
}

// The address stays registered; a call after this reaches the trampoline, finds the slot empty and
// fails the test.
FakeFunction::~FakeFunction() { fake_slots[slot_] = nullptr; }

FakeFunction& FakeFunction::returns(gpr r2) {
    r2_ = r2;
    return *this;
}

// Without this call's flag, invoke leaves f0 untouched.
FakeFunction& FakeFunction::returns_f(float f0) {
    float_result_ = true;
    f0_ = f0;
    return *this;
}

FakeFunction& FakeFunction::does(Behaviour behaviour) {
    behaviour_ = std::move(behaviour);
    return *this;
}

zadove_func_ptr FakeFunction::fn() const { return fake_trampolines[slot_]; }

void FakeFunction::invoke(uint8_t* rdram, zadove_context* ctx) {
    Call c{};
    for (int i = 0; i < 4; i++) c.args[i] = zadove_reg(ctx, 4 + i);
    // Stack arguments begin 16 bytes above the stack pointer, past the space reserved for the four
    // register arguments: i = 0 reads sp+16 and i = 7 reads sp+44. All eight are read whether or
    // not the caller passed them.
    for (int i = 0; i < 8; i++) c.stack[i] = rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r29) + 16 + 4 * i);
    c.f12 = ctx->f12.fl;
    c.f14 = ctx->f14.fl;
    // The same register is recorded as float and as double, because the fake does not know which
    // the caller meant.
    c.d12 = ctx->f12.d;
    c.sp = ctx->r29;
    calls_.push_back(c);
    ctx->r2 = r2_;
    if (float_result_) ctx->f0.fl = f0_;
    // Runs last, so it can override the preset results, and the recorded arguments are those from
    // before it changed anything.
    if (behaviour_) behaviour_(rdram, ctx);
}

// ---------------------------------------------------------------------------

SectionTable& SectionTable::add(Section section, bool is_overlay) {
    sections_.push_back(std::move(section));
    is_overlay_.push_back(is_overlay);
    return *this;
}

void SectionTable::install(size_t total_numbers) {
    table_.clear();
    overlay_positions_.clear();
    for (Section& s : sections_) {
        // Entries point into the section's funcs and relocs without copying them, so those must
        // not be resized or freed while the table is in use.
        table_.push_back(SectionTableEntry{s.rom, s.ram, s.size, s.funcs.data(), s.funcs.size(), s.relocs.data(),
                                           s.relocs.size(), s.number});
    }
    // Positions after init_overlays' sort by ROM address.
    std::vector<size_t> order(sections_.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sections_[a].rom < sections_[b].rom; });
    // Inverts the sort order. ROM addresses 0x3000, 0x1000, 0x2000 give order {1, 2, 0} and
    // positions {2, 0, 1}, so an overlay added first is listed as position 2.
    std::vector<uint32_t> position_of(sections_.size());
    for (size_t p = 0; p < order.size(); p++) position_of[order[p]] = static_cast<uint32_t>(p);
    for (size_t i = 0; i < sections_.size(); i++) {
        if (is_overlay_[i]) overlay_positions_.push_back(position_of[i]);
    }
    zadove::overlays::register_overlays({table_.data(), table_.size(), total_numbers},
                                        {overlay_positions_.data(), overlay_positions_.size()});
    zadove::overlays::init_overlays();
}

namespace {
size_t game_table_assemblies = 0;
}  // namespace

// Only the first call's total_numbers has an effect; later calls return the same tables whatever
// they pass.
const zadove::gen::AssembledSections& game_section_tables(size_t total_numbers) {
    // Assembling rebuilds the registry's storage in place, so it happens
    // once: a second assembly would move the table under the function map.
    static const zadove::gen::AssembledSections assembled = [total_numbers] {
        game_table_assemblies++;
        return zadove::gen::assemble_sections(total_numbers);
    }();
    return assembled;
}

size_t game_section_assemblies() { return game_table_assemblies; }

// May be called repeatedly: it registers the same assembled tables again and reinitialises the
// overlays from them.
void install_game_sections(size_t total_numbers) {
    const zadove::gen::AssembledSections& assembled = game_section_tables(total_numbers);
    zadove::overlays::register_overlays(assembled.table, assembled.overlays);
    zadove::overlays::init_overlays();
}

void start_game_sections(size_t total_numbers, uint32_t boot_rom, uint32_t entry, uint32_t boot_size) {
    install_game_sections(total_numbers);
    // Loading comes after installation because it looks sections up in the registered tables.
    load_overlays(boot_rom, static_cast<int32_t>(entry), boot_size);
}

// ---------------------------------------------------------------------------

// Game test programs replace this with the game's own sections, so that
// calls through a function's address find it.
__attribute__((weak)) void install_default_sections() { SectionTable().install(); }

void TranslatedTest::SetUp() {
    ConsoleArena::get().clear();
    install_default_sections();
    // A new caller starts from a reset register context, so no registers or expectations carry
    // over from the previous test.
    caller = Caller();
}

void use_production_missing_function_path() { zadove::overlays::set_missing_function_hook(nullptr); }

// Installed by the test main for every test program that links this library.
void install_test_missing_function_hook() { zadove::overlays::set_missing_function_hook(&throw_missing_function); }

}  // namespace zadove::test
