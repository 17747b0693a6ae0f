/*
 * Supplies what tests of a translated game start from: its section tables, its data tables in
 * emulated RDRAM, and checks on what happened. An index built once from the section tables lets
 * game_translation_at turn an address into a description of the function there, and GameTest
 * registers that lookup for as long as a test lives. MesgQueue reads and writes queue records
 * directly in RDRAM, and the place_ functions write constant tables at their fixed addresses.
 * GameTest clears the arena on construction, so tables and queues have to be placed after that.
 */
#include "zadove_test/game_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include <sys/mman.h>
#include <unistd.h>

#include "didurarizod/message_queues.h"
#include "zadove/overlays.h"

namespace zadove::test {

namespace {

std::string hex32(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof(buf), "0x%08X", v);
    return buf;
}

const zadove::gen::AssembledSections& tables() { return game_section_tables(game::kNumSectionNumbers); }

// Where the game's functions are, worked out once from the tables: every
// function by its link address, and each section's function offsets for
// an overlay loaded somewhere else.
struct TranslationIndex {
    // `position` is the row in the code section table, not the section's own index number;
    // `offset` counts bytes from the start of the section.
    struct Site {
        size_t position;
        uint32_t offset;
    };
    std::unordered_map<uint32_t, Site> by_link_address;
    std::vector<std::vector<uint32_t>> offsets;  // by position, sorted
    std::vector<uint32_t> named_entries;

    TranslationIndex() {
        const auto& t = tables().table;
        offsets.resize(t.num_code_sections);
        for (size_t p = 0; p < t.num_code_sections; p++) {
            const SectionTableEntry& s = t.code_sections[p];
            for (size_t f = 0; f < s.num_funcs; f++) {
                // emplace keeps the first entry when two functions share a link address.
                by_link_address.emplace(s.ram_addr + s.funcs[f].offset, Site{p, s.funcs[f].offset});
                offsets[p].push_back(s.funcs[f].offset);
            }
            // game_translation_at searches these lists with binary_search, which needs them
            // sorted.
            std::sort(offsets[p].begin(), offsets[p].end());
        }
        // The callback below captures nothing, so it reaches the member through this static
        // pointer. That is sound because index() runs the constructor once.
        static std::vector<uint32_t>* collecting;
        collecting = &named_entries;
        zadove::gen::for_each_named_entry(
            [](int32_t vram, zadove_func_ptr) { collecting->push_back(static_cast<uint32_t>(vram)); });
        std::sort(named_entries.begin(), named_entries.end());
    }
};

// Built on first use, so the tables are not read during static initialisation.
const TranslationIndex& index() {
    static const TranslationIndex i;
    return i;
}

// The load addresses in section_addresses are the game's only while the
// game's table is the registered one; a test may have put its own there.
bool game_table_registered() {
    const auto& t = tables().table;
    // A cheap identity test: the section counts must agree, and the first section that has
    // functions must resolve to the very same array, compared by address and not by content. With
    // no functions at all, the count decides alone.
    if (zadove::overlays::num_code_sections() != t.num_code_sections) return false;
    for (size_t p = 0; p < t.num_code_sections; p++) {
        if (t.code_sections[p].num_funcs > 0) {
            return zadove::overlays::game_section_function(static_cast<uint16_t>(p), 0) == &t.code_sections[p].funcs[0];
        }
    }
    return true;
}

// Gives, for example, "the translated function at 0x80001234 (main section + 0x234)" for offset
// 0x234.
std::string describe(size_t position, uint32_t addr, uint32_t offset) {
    const SectionTableEntry& s = tables().table.code_sections[position];
    char where[96];
    if (s.rom_addr == game::kMainRom) {
        std::snprintf(where, sizeof(where), "main section + 0x%X", offset);
    } else {
        std::snprintf(where, sizeof(where), "section at ROM 0x%X + 0x%X", s.rom_addr, offset);
    }
    return "the translated function at " + hex32(addr) + " (" + where + ")";
}

}  // namespace

// Makes the uncached addresses show the same bytes as RDRAM by mapping one memory file at both
// places, so a write through either is seen through the other.
UncachedRdram::UncachedRdram() {
    constexpr size_t kBytes = kRdramSize;
    uint8_t* rdram = ConsoleArena::get().rdram();
    const int fd = memfd_create("test_rdram", 0);
    // The present contents are copied into the file before anything is mapped, because MAP_FIXED
    // discards the pages it replaces. The chain of && skips the later steps once one has failed.
    bool ok = fd >= 0 && ftruncate(fd, static_cast<off_t>(kBytes)) == 0 &&
              pwrite(fd, rdram, kBytes, 0) == static_cast<ssize_t>(kBytes);
    ok = ok && mmap(rdram, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) != MAP_FAILED;
    ok = ok &&
         mmap(rdram + kUncachedOffset, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) != MAP_FAILED;
    // The mappings keep the file alive, so the descriptor is not needed any longer.
    if (fd >= 0) close(fd);
    EXPECT_TRUE(ok) << "console 0xA0000000 could not be mapped onto RDRAM";
}

// Shared pages would survive the arena's clearing: RDRAM becomes private,
// zeroed memory again and the uncached view goes.
UncachedRdram::~UncachedRdram() {
    constexpr size_t kBytes = kRdramSize;
    uint8_t* rdram = ConsoleArena::get().rdram();
    mmap(rdram, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    // PROT_NONE keeps the address range reserved while making any access to it fault.
    mmap(rdram + kUncachedOffset, kBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
}

void reset_game_function_map() {
    start_game_sections(game::kNumSectionNumbers, game::kBootRom, game::kEntryAddress, game::kBootSize);
}

// Finds the section by the ROM address it starts at and loads it at `ram`. When none matches, the
// test is marked as failed and false is returned, but the test goes on, so callers may want to
// check the result.
bool load_game_overlay(uint32_t rom, uint32_t ram) {
    const auto& t = tables().table;
    for (size_t p = 0; p < t.num_code_sections; p++) {
        if (t.code_sections[p].rom_addr != rom || t.code_sections[p].index == game::kMainSectionNumber) continue;
        // The overlay is named by its table position, not by its section index.
        zadove::overlays::load_overlay(p, static_cast<int32_t>(ram));
        return true;
    }
    ADD_FAILURE() << "no overlay section starts at ROM " << hex32(rom);
    return false;
}

// TranslatedTest in a game test program starts from the game's own sections.
void install_default_sections() { reset_game_function_map(); }

// Tries the cheap lookups first: link addresses, then named entries, and last the overlays loaded
// away from their link address. Returns nullopt when no function starts exactly at `addr`; an
// address inside a function does not count.
std::optional<std::string> game_translation_at(uint32_t addr) {
    const TranslationIndex& i = index();
    if (auto it = i.by_link_address.find(addr); it != i.by_link_address.end()) {
        return describe(it->second.position, addr, it->second.offset);
    }
    if (std::binary_search(i.named_entries.begin(), i.named_entries.end(), addr)) {
        return "the named entry at " + hex32(addr);
    }
    if (!game_table_registered()) return std::nullopt;
    const auto& t = tables().table;
    for (size_t p = 0; p < t.num_code_sections; p++) {
        const SectionTableEntry& s = t.code_sections[p];
        const uint32_t loaded = static_cast<uint32_t>(section_addresses[s.index]);
        // A section at its link address was covered by the first lookup. The unsigned subtraction
        // checks both ends at once: for a section of size 0x1000 loaded at 0x80200000, 0x80200010
        // gives 0x10 and passes, while 0x801FFFFC wraps to 0xFFFFFFFC and is skipped.
        if (loaded == s.ram_addr || addr - loaded >= s.size) continue;
        if (std::binary_search(i.offsets[p].begin(), i.offsets[p].end(), addr - loaded)) {
            return describe(p, addr, addr - loaded) + ", loaded at " + hex32(loaded);
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------

namespace {
namespace mq = didurarizod::mq;
uint8_t* rdram() { return ConsoleArena::get().rdram(); }
int32_t field(uint32_t queue, uint32_t offset) { return rd<int32_t>(rdram(), queue + offset); }
void set_field(uint32_t queue, uint32_t offset, int32_t v) { wr<int32_t>(rdram(), queue + offset, v); }
}  // namespace

// Writes the queue record but leaves the message buffer as it is, since a count of 0 means no slot
// is read. The object keeps just the record's address, so changes made to the record by other code
// show up in the next call.
MesgQueue MesgQueue::create(uint32_t queue, uint32_t buffer, int32_t capacity) {
    set_field(queue, mq::kReceivers, 0);
    set_field(queue, mq::kSenders, 0);
    set_field(queue, mq::kValidCount, 0);
    set_field(queue, mq::kFirst, 0);
    set_field(queue, mq::kCapacity, capacity);
    set_field(queue, mq::kBuffer, static_cast<int32_t>(buffer));
    return MesgQueue(queue);
}

int32_t MesgQueue::count() const { return field(queue_, mq::kValidCount); }
int32_t MesgQueue::first() const { return field(queue_, mq::kFirst); }
int32_t MesgQueue::capacity() const { return field(queue_, mq::kCapacity); }
uint32_t MesgQueue::buffer() const { return static_cast<uint32_t>(field(queue_, mq::kBuffer)); }
// A queue with no capacity is both empty and full. send, jam and receive then return before they
// take a remainder by zero.
bool MesgQueue::empty() const { return capacity() <= 0 || count() <= 0; }
bool MesgQueue::full() const { return capacity() <= 0 || count() >= capacity(); }

bool MesgQueue::send(uint32_t msg) {
    if (full()) return false;
    // The next free slot lies `count` places after the first, wrapping at the end: capacity 3,
    // first 2 and count 2 give 4 % 3 = 1.
    const int32_t slot = (first() + count()) % capacity();
    wr<uint32_t>(rdram(), buffer() + 4 * static_cast<uint32_t>(slot), msg);
    set_field(queue_, mq::kValidCount, count() + 1);
    return true;
}

bool MesgQueue::jam(uint32_t msg) {
    if (full()) return false;
    // Puts the message ahead of the oldest one. Adding the capacity keeps the value from going
    // negative: with first 0 and capacity 4 the slot is 3.
    const int32_t slot = (capacity() + first() - 1) % capacity();
    set_field(queue_, mq::kFirst, slot);
    wr<uint32_t>(rdram(), buffer() + 4 * static_cast<uint32_t>(slot), msg);
    set_field(queue_, mq::kValidCount, count() + 1);
    return true;
}

std::optional<uint32_t> MesgQueue::receive() {
    if (empty()) return std::nullopt;
    // The message has to be read before kFirst moves on, because first() reads the record afresh
    // each time.
    const uint32_t msg = rd<uint32_t>(rdram(), buffer() + 4 * static_cast<uint32_t>(first()));
    set_field(queue_, mq::kFirst, (first() + 1) % capacity());
    set_field(queue_, mq::kValidCount, count() - 1);
    return msg;
}

// Lists the messages from oldest to newest without removing them; drain returns the same order but
// leaves the queue empty.
std::vector<uint32_t> MesgQueue::messages() const {
    std::vector<uint32_t> out;
    if (empty()) return out;
    for (int32_t k = 0; k < count(); k++) {
        const int32_t slot = (first() + k) % capacity();
        out.push_back(rd<uint32_t>(rdram(), buffer() + 4 * static_cast<uint32_t>(slot)));
    }
    return out;
}

std::vector<uint32_t> MesgQueue::drain() {
    std::vector<uint32_t> out;
    while (std::optional<uint32_t> msg = receive()) out.push_back(*msg);
    return out;
}

// ---------------------------------------------------------------------------

void place_sine_table(ConsoleArena& mem, int32_t one) {
    // A quarter wave in 1024 steps, scaled by `one`. With `one` = 32767, entry 512 (45 degrees) is
    // 23170 and the last entry rounds to 32767, so a larger `one` would not fit in int16_t. The
    // entry for 90 degrees itself is not written.
    for (uint32_t i = 0; i < 1024; i++) {
        mem.write<int16_t>(game_data::kSineTable + 2 * i,
                           static_cast<int16_t>(std::lround(one * std::sin(i / 1024.0 * M_PI / 2))));
    }
}

void place_degree_factors(ConsoleArena& mem, int32_t one) {
    // A full turn is 65536 units, so 90 degrees becomes 16384. The scales below are the inverse of
    // the factor in place_sine_table, so both functions need the same nonzero `one`.
    mem.write<float>(game_data::kSinDegreeFactor, 65536.0f / 360.0f);
    mem.write<float>(game_data::kCosDegreeFactor, 65536.0f / 360.0f);
    mem.write<float>(game_data::kSinScale, 1.0f / static_cast<float>(one));
    mem.write<float>(game_data::kCosScale, 1.0f / static_cast<float>(one));
}

void place_atan_table(ConsoleArena& mem) {
    // The end is included, which makes 1025 entries for ratios from 0 to 1. In units of 65536 per
    // turn, entry 512 (ratio 0.5) is 4836 and entry 1024 (45 degrees) is 8192.
    for (uint32_t i = 0; i <= 1024; i++) {
        mem.write<uint16_t>(game_data::kAtanTable + 2 * i,
                            static_cast<uint16_t>(std::lround(std::atan(i / 1024.0) / (2 * M_PI) * 65536.0)));
    }
}

void place_trig_constants(ConsoleArena& mem) {
    // The usual minimax coefficients, 1/pi, pi in two parts, and 0 for a
    // huge input; sine then cosine.
    const double p[4] = {-0.16666659550427756, 0.008333066246082155, -0.0001980960290193795, 2.605780637968037e-06};
    for (uint32_t base : {game_data::kFsinConstants, game_data::kFcosConstants}) {
        // The four doubles fill base to base + 0x1F, which is why the next constant sits at 0x20.
        // Sine and cosine get identical blocks.
        for (uint32_t i = 0; i < 4; i++) mem.write<double>(base + 8 * i, p[i]);
        mem.write<double>(base + 0x20, 0.3183098861837907);
        // Subtracting a multiple of pi in two parts, the large one first, loses less precision
        // than using one rounded value.
        mem.write<double>(base + 0x28, 3.1415926218032837);
        mem.write<double>(base + 0x30, 3.178650954705639e-08);
        mem.write<float>(base + 0x38, 0.0f);
    }
    mem.write<uint32_t>(game_data::kTrigNanResult, 0x7FBFFFFFu);  // a quiet NaN
    mem.write<double>(game_data::kDegreesToRadians, M_PI / 180.0);
}

void place_printf_tables(ConsoleArena& mem) {
    mem.write_string(0x800B32F0, "hlL");
    mem.write_string(0x800B32F4, " +-#0");
    mem.write_words(0x800B32FC, {0x01, 0x02, 0x04, 0x08, 0x10, 0});
    mem.write_string(0x800AB9D0, std::string(32, ' '));
    mem.write_string(0x800AB9F4, std::string(32, '0'));
    mem.write_string(0x800ABB90, "0123456789abcdef");
    mem.write_string(0x800ABBA4, "0123456789ABCDEF");
    double power = 10.0;  // entry i is 10 to the power 2^i
    // Squaring gives 1e1, 1e2, 1e4 and so on up to 1e256 for entry 8. The squaring after that
    // overflows to infinity, but the loop ends before it could be written.
    for (uint32_t i = 0; i < 9; i++, power *= power) mem.write<double>(0x800B3450 + 8 * i, power);
    mem.write_string(0x800B3498, "NaN");
    mem.write_string(0x800B349C, "Inf");
    mem.write_string(0x800B34A0, "0");
    mem.write<double>(0x800B34A8, 1e8);
}

void place_stop_files(ConsoleArena& mem, std::initializer_list<std::pair<uint32_t, const char*>> files) {
    for (const auto& [addr, name] : files) mem.write_string(addr, name);
}

// ---------------------------------------------------------------------------

std::string StopFile::describe() const { return addr_ ? "the name at " + hex32(*addr_) : "\"" + name_ + "\""; }

::testing::AssertionResult stopped_at(const HungUp* stop, const StopFile& file, int line) {
    // A null `stop` means the call came back normally, which counts as a failure here. Otherwise
    // both the file and the line must match, and the message shows the name as well as its
    // address, since a StopFile can be given as either.
    if (stop == nullptr) {
        return ::testing::AssertionFailure()
               << "expected Fault_HungUp(" << file.describe() << ", " << line << "), but the call returned";
    }
    if (file.matches(*stop) && stop->line == line) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected Fault_HungUp(" << file.describe() << ", " << line
                                         << "), but it stopped with Fault_HungUp(\"" << stop->file << "\" at "
                                         << hex32(stop->file_addr) << ", " << stop->line << ")";
}

// ---------------------------------------------------------------------------

GameTest::GameTest() {
    ConsoleArena::get().clear();
    reset_game_function_map();
    install_game_test_hooks();
    set_translation_lookup(&game_translation_at);
}

// Takes the lookup back out, so it is not left registered once the fixture is gone.
GameTest::~GameTest() { set_translation_lookup(nullptr); }

FakeFunction& GameTest::fake(uint32_t addr, std::string name) { return fakes_.emplace_back(addr, std::move(name)); }

// Differs from fake only in the ReplacesTranslation tag. In both cases the fixture owns the
// object, so the reference must not be used after the test ends.
FakeFunction& GameTest::replace(uint32_t addr, std::string name) {
    return fakes_.emplace_back(addr, std::move(name), ReplacesTranslation);
}

}  // namespace zadove::test
