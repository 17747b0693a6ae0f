// Section registration, loads at chosen addresses and the lookups of the
// function map.
#include <unistd.h>

#include <cstdio>

#include "didurarizod/error_handling.h"
#include "zadove_test/harness.h"

namespace {

using zadove::test::FakeFunction;
using zadove::test::SectionTable;
using zadove::test::TranslatedTest;
namespace ov = zadove::overlays;

// Distinct host functions to tell sections apart; each writes its own id.
template <int Id>
void marker(uint8_t*, zadove_context* ctx) {
    ctx->r2 = Id;
}

constexpr uint32_t kMainRom = 0x1070, kMainRam = 0x80000470;
constexpr uint32_t kOvlARom = 0x10000, kOvlARam = 0x80400040;
constexpr uint32_t kOvlBRom = 0x10400, kOvlBRam = 0x80400440;

SectionTable::Section main_section() {
    return {kMainRom, kMainRam, 0x200, 4, {{marker<1>, 0x0, 0x10}, {marker<2>, 0x40, 0x20}}, {}};
}
SectionTable::Section overlay_a() {
    return {kOvlARom,
            kOvlARam,
            0x100,
            8,
            {{marker<10>, 0x0, 0x20}, {marker<11>, 0x20, 0x40}, {marker<12>, 0x80, 0x10}},
            {{0x4, 0x20, 8, 4}}};
}
SectionTable::Section overlay_b() {
    return {kOvlBRom, kOvlBRam, 0x60, 9, {{marker<20>, 0x0, 0x30}, {marker<21>, 0x30, 0x30}}, {}};
}

class SectionsTest : public TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        // Added out of ROM order on purpose: init_overlays sorts.
        table.add(overlay_b()).add(main_section(), false).add(overlay_a());
        table.install(16);
    }
    gpr run(uint32_t addr) { return caller.call_addr(addr); }
    SectionTable table;
};

TEST_F(SectionsTest, StartupLoadRegistersTheMainSectionAtItsLinkAddress) {
    load_overlays(0x1000, static_cast<int32_t>(0x80000400), 0x100000);
    EXPECT_EQ(run(kMainRam), 1u);
    EXPECT_EQ(run(kMainRam + 0x40), 2u);
    EXPECT_EQ(section_addresses[4], static_cast<int32_t>(kMainRam));
}

TEST_F(SectionsTest, InitSetsLinkAddressesAndRomMap) {
    EXPECT_EQ(section_addresses[8], static_cast<int32_t>(kOvlARam));
    EXPECT_EQ(section_addresses[9], static_cast<int32_t>(kOvlBRam));
    EXPECT_EQ(section_addresses[5], 0);
    const auto& by_rom = ov::get_vrom_to_section_map();
    EXPECT_EQ(by_rom.at(kMainRom), 0);
    EXPECT_EQ(by_rom.at(kOvlARom), 1);
    EXPECT_EQ(by_rom.at(kOvlBRom), 2);
}

struct LoadCase {
    const char* name;
    uint32_t rom, size;
    std::vector<uint32_t> registered;  // addresses that resolve afterwards, relative to base
};

TEST_F(SectionsTest, LoadRangesRegisterOnlyWholeSections) {
    const uint32_t base = 0x80200000;
    const LoadCase cases[] = {
        {"exact overlay A", kOvlARom, 0x100, {0x0, 0x20, 0x80}},
        {"A and B", kOvlARom, 0x460, {0x0, 0x20, 0x80, 0x400, 0x430}},
        {"inside A", kOvlARom + 0x10, 0x20, {}},
        {"A cut short", kOvlARom, 0xFF, {}},
        {"no section start", kOvlARom + 0x200, 0x100, {}},
        {"range wraps", 0xFFFFFF00, 0x200, {}},
    };
    for (const LoadCase& c : cases) {
        table.install(16);
        FakeFunction guard(0x80000000);  // keeps the map non-empty and unrelated
        load_overlays(c.rom, static_cast<int32_t>(base), c.size);
        for (uint32_t off : c.registered) {
            gpr r = run(base + off);
            EXPECT_NE(r, 0u) << c.name << " +" << std::hex << off;
        }
        EXPECT_EQ(c.registered.empty(), section_addresses[8] == static_cast<int32_t>(kOvlARam)) << c.name;
    }
}

TEST_F(SectionsTest, LaterLoadAtTheSameAddressDisplacesOnlyWhatItCovers) {
    const uint32_t x = 0x80300000;
    load_overlays(kOvlARom, static_cast<int32_t>(x), 0x100);
    load_overlays(kOvlBRom, static_cast<int32_t>(x), 0x60);
    EXPECT_EQ(run(x + 0x0), 20u);
    EXPECT_EQ(run(x + 0x30), 21u);
    EXPECT_EQ(run(x + 0x80), 12u);  // only A had a function here
    EXPECT_EQ(section_addresses[8], static_cast<int32_t>(x));
    EXPECT_EQ(section_addresses[9], static_cast<int32_t>(x));
}

TEST_F(SectionsTest, SameOverlayAtTwoAddressesIsCallableAtBoth) {
    load_overlays(kOvlARom, static_cast<int32_t>(0x80300000), 0x100);
    load_overlays(kOvlARom, static_cast<int32_t>(0x80310000), 0x100);
    EXPECT_EQ(run(0x80300020), 11u);
    EXPECT_EQ(run(0x80310020), 11u);
    EXPECT_EQ(section_addresses[8], static_cast<int32_t>(0x80310000));
}

TEST_F(SectionsTest, UnloadForgetsWholeSectionsAndResetsTheirAddress) {
    load_overlays(kOvlARom, static_cast<int32_t>(0x80300000), 0x100);
    load_overlays(kOvlBRom, static_cast<int32_t>(0x80300100), 0x60);
    // A range ending exactly where B starts leaves B alone.
    unload_overlays(static_cast<int32_t>(0x80300000), 0x100);
    EXPECT_EQ(section_addresses[8], static_cast<int32_t>(kOvlARam));
    EXPECT_EQ(section_addresses[9], static_cast<int32_t>(0x80300100));
    EXPECT_EQ(run(0x80300100), 20u);
    // The production exit only in the child, so later tests keep theirs.
    EXPECT_EXIT(
        {
            zadove::test::use_production_missing_function_path();
            get_function(static_cast<int32_t>(0x80300020));
        },
        ::testing::ExitedWithCode(1), "^Failed to find function at 0x80300020\n\nThe program ends\\.\n$");
}

TEST_F(SectionsTest, UnloadByIdUsesTheOverlayNumber) {
    // Overlay numbers follow the order of add(): 0 is B, 1 is A.
    load_overlays(kOvlARom, static_cast<int32_t>(0x80300000), 0x100);
    unload_overlay_by_id(1);
    EXPECT_EQ(section_addresses[8], static_cast<int32_t>(kOvlARam));
    unload_overlay_by_id(1);  // nothing loaded: nothing happens
    unload_overlay_by_id(99);
}

TEST_F(SectionsTest, LoadByIdMovesALoadedOverlayByTheDisplacement) {
    load_overlay_by_id(1, 0x80300000);
    EXPECT_EQ(section_addresses[8], static_cast<int32_t>(0x80300000));
    load_overlay_by_id(1, 0x1000);
    EXPECT_EQ(section_addresses[8], static_cast<int32_t>(0x80301000));
    EXPECT_EQ(run(0x80301020), 11u);
}

TEST_F(SectionsTest, PartialUnloadIsFatal) {
    load_overlays(kOvlARom, static_cast<int32_t>(0x80300000), 0x100);
    EXPECT_EXIT(unload_overlays(static_cast<int32_t>(0x80300080), 0x100), ::testing::ExitedWithCode(1),
                "^Cannot partially unload section\n"
                "  rom: 0x00010000 size: 0x00000100 loaded_addr: 0x80300000\n"
                "  unloaded_ram: 0x80300080 unloaded_size : 0x00000100\n\nThe program ends\\.\n$");
}

TEST_F(SectionsTest, LookupsByPositionAndRom) {
    EXPECT_EQ(ov::get_func_by_section_index_function_offset(1, 0x20), &marker<11>);
    EXPECT_EQ(ov::get_func_by_section_index_function_offset(1, 0x24), nullptr);   // no function starts here
    EXPECT_EQ(ov::get_func_by_section_index_function_offset(1, 0x100), nullptr);  // past the section
    EXPECT_EQ(ov::get_func_by_section_index_function_offset(7, 0), nullptr);      // no such position
    EXPECT_EQ(ov::get_func_by_section_rom_function_vram(kOvlBRom, kOvlBRam + 0x30), &marker<21>);
    EXPECT_EQ(ov::get_func_by_section_rom_function_vram(0x12345, kOvlBRam), nullptr);
    FuncEntry e{};
    EXPECT_TRUE(ov::get_func_entry_by_section_index_function_offset(1, 0x80, e));
    EXPECT_EQ(e.size, 0x10u);
    EXPECT_FALSE(ov::get_func_entry_by_section_index_function_offset(1, 0x81, e));
    EXPECT_EQ(ov::get_section_ram_addr(2), kOvlBRam);
    auto relocs = ov::get_section_relocs(1);
    ASSERT_EQ(relocs.second, 1u);
    EXPECT_EQ(relocs.first[0].type, 4u);
    EXPECT_EQ(ov::get_section_relocs(5).second, 0u);
}

TEST_F(SectionsTest, ManualPatchSymbolsAnswerPosition0xFFFE) {
    static const ov::ManualPatchSymbol syms[] = {{0x8F000010, marker<30>}, {0, nullptr}};
    ov::reset_patch_registries_for_testing();
    ov::register_manual_patch_symbols(syms);
    EXPECT_EQ(ov::get_func_by_section_index_function_offset(0xFFFE, 0x8F000010), &marker<30>);
    EXPECT_EQ(ov::get_func_by_section_index_function_offset(0xFFFE, 0x8EFFFFF0), nullptr);
    ov::reset_patch_registries_for_testing();
}

TEST_F(SectionsTest, AddedFunctionReplacesTheRegisteredOne) {
    load_overlays(kOvlARom, static_cast<int32_t>(0x80300000), 0x100);
    ov::add_loaded_function(static_cast<int32_t>(0x80300020), marker<40>);
    EXPECT_EQ(run(0x80300020), 40u);
}

// Addresses at the edges of RDRAM's flat table and just outside it, and
// ones off the word grid, are all found.
TEST_F(SectionsTest, LookupsAtTheEdgesOfRdramAndOffTheWordGrid) {
    const struct {
        uint32_t addr;
        const char* what;
    } cases[] = {
        {0x80000000, "first word of RDRAM"},   {0x807FFFFC, "last word of RDRAM"},
        {0x80800000, "first word past RDRAM"}, {0x7FFFFFFC, "word just below RDRAM"},
        {0x80000472, "halfword inside RDRAM"}, {0x80000001, "byte inside RDRAM"},
        {0x00001000, "low address"},           {0xA0000400, "uncached view of RDRAM"},
    };
    for (const auto& c : cases) ov::add_loaded_function(static_cast<int32_t>(c.addr), marker<50>);
    // The inline lookup of translated code and the one with C linkage that
    // code built apart links against agree everywhere.
    zadove_func_ptr (*const linked)(int32_t) = get_function;
    for (const auto& c : cases) {
        EXPECT_EQ(lookup_function(static_cast<int32_t>(c.addr)), &marker<50>) << c.what;
        EXPECT_EQ(linked(static_cast<int32_t>(c.addr)), &marker<50>) << c.what;
    }
}

TEST(SectionsDeathTest, MissingFunctionIsFatalWithItsAddress) {
    SectionTable().install();
    EXPECT_EXIT(
        {
            zadove::test::use_production_missing_function_path();
            get_function(static_cast<int32_t>(0x8004ABC0));
        },
        ::testing::ExitedWithCode(1), "^Failed to find function at 0x8004ABC0\n\nThe program ends\\.\n$");
}

// The shell's dialog shows the same line before the program exits, so the
// window does not just vanish. What it shows is said on standard error as
// it was before the end (a copy made first): from the end's last words on,
// standard error itself points nowhere.
TEST(SectionsDeathTest, MissingFunctionIsShownInTheShellsDialog) {
    SectionTable().install();
    EXPECT_EXIT(
        {
            zadove::test::use_production_missing_function_path();
            static int shown_at = -1;
            shown_at = ::dup(STDERR_FILENO);
            didurarizod::error_handling::set_callbacks(
                {[](const char* msg) { dprintf(shown_at, "dialog: %s\n", msg); }});
            get_function(static_cast<int32_t>(0x8004ABC0));
        },
        ::testing::ExitedWithCode(1),
        "^Failed to find function at 0x8004ABC0\n\nThe program ends\\.\n"
        "dialog: Failed to find function at 0x8004ABC0\n\nThe program ends\\.\n$");
}

}  // namespace

namespace {

void named_routine(uint8_t*, zadove_context* ctx) { ctx->r2 = 77; }
constexpr uint32_t kNamedRoutine = kNamedEntryBase + 0x7F0;
ZADOVE_NAMED_ENTRY(kNamedRoutine, named_routine);

TEST(NamedEntryTest, CallableAfterEveryRebuildOfTheTables) {
    zadove::test::SectionTable().install();
    zadove::test::Caller caller;
    EXPECT_EQ(caller.call_addr(kNamedRoutine), 77u);
    zadove::test::SectionTable().install();
    EXPECT_EQ(caller.call_addr(kNamedRoutine), 77u);
}

// A named entry must never be taken for a manual patch symbol: the two
// ranges meet but do not overlap.
TEST(NamedEntryTest, RangeLiesBelowTheManualPatchSymbols) {
    EXPECT_FALSE(is_manual_patch_symbol(kNamedEntryBase));
    EXPECT_FALSE(is_manual_patch_symbol(kNamedRoutine));
    EXPECT_FALSE(is_manual_patch_symbol(kNamedEntryEnd - 4));
    EXPECT_TRUE(is_manual_patch_symbol(kNamedEntryEnd));
}

}  // namespace

namespace {

// The table assembled from what each file contributed: the sections in ROM
// order, each with the functions contributed to its ROM address in the
// order they came (two sections of one address share them), a section
// without functions with none, and the overlays by their numbers. Functions
// for a ROM address no section has end the program.
TEST(SectionAssembly, EachSectionHoldsTheFunctionsOfItsRomAddress) {
    namespace gen = zadove::gen;
    static const FuncEntry low[] = {{marker<30>, 0x0, 0x10}, {marker<31>, 0x10, 0x10}};
    static const FuncEntry more_low[] = {{marker<32>, 0x20, 0x10}};
    static const FuncEntry high[] = {{marker<33>, 0x0, 0x20}};
    gen::contribute_section({0x70300, 0x80500000, 0x100, 12, 1, nullptr, 0});
    gen::contribute_section({0x70100, 0x80480000, 0x40, 10, -1, nullptr, 0});
    gen::contribute_section({0x70200, 0x80490000, 0x40, 11, 0, nullptr, 0});
    gen::contribute_section({0x70100, 0x80480000, 0x40, 13, -1, nullptr, 0});
    gen::contribute_functions(0x70300, high, 1);
    gen::contribute_functions(0x70100, low, 2);
    gen::contribute_functions(0x70100, more_low, 1);
    const gen::AssembledSections assembled = gen::assemble_sections(16);

    ASSERT_EQ(assembled.table.num_code_sections, 4u);
    EXPECT_EQ(assembled.table.total_num_sections, 16u);
    const SectionTableEntry* sections = assembled.table.code_sections;
    const auto functions = [](const SectionTableEntry& s) {
        std::vector<zadove_func_ptr> out;
        for (size_t i = 0; i < s.num_funcs; i++) out.push_back(s.funcs[i].func);
        return out;
    };
    const std::vector<zadove_func_ptr> low_functions{marker<30>, marker<31>, marker<32>};
    EXPECT_EQ(sections[0].rom_addr, 0x70100u);
    EXPECT_EQ(sections[1].rom_addr, 0x70100u);
    EXPECT_EQ(functions(sections[0]), low_functions);
    EXPECT_EQ(functions(sections[1]), low_functions);
    EXPECT_EQ(sections[2].rom_addr, 0x70200u);
    EXPECT_EQ(sections[2].num_funcs, 0u);
    EXPECT_EQ(sections[3].rom_addr, 0x70300u);
    EXPECT_EQ(functions(sections[3]), std::vector<zadove_func_ptr>{marker<33>});
    ASSERT_EQ(assembled.overlays.len, 2u);
    EXPECT_EQ(assembled.overlays.table[0], 2u);
    EXPECT_EQ(assembled.overlays.table[1], 3u);

    for (const uint32_t rom : {0x70050u, 0x70250u, 0x70400u}) {
        EXPECT_EXIT(
            {
                gen::contribute_functions(rom, high, 1);
                gen::assemble_sections(16);
            },
            ::testing::ExitedWithCode(1), "functions contributed to undefined section at ROM")
            << std::hex << rom;
    }
}

}  // namespace
