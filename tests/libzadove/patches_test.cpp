// The registries mod code links against: patch sections, exports, events.
#include <unistd.h>

#include "zadove_test/harness.h"

namespace {

using zadove::test::SectionTable;
using zadove::test::TranslatedTest;
namespace ov = zadove::overlays;

// Each stub leaves a different number in r2, so a call through a console address shows which host
// function ran; where nothing is called, the tests compare function pointers instead.
void export_a(uint8_t*, zadove_context* ctx) { ctx->r2 = 1; }
void export_b(uint8_t*, zadove_context* ctx) { ctx->r2 = 2; }
void patch_fn(uint8_t*, zadove_context* ctx) { ctx->r2 = 3; }
void game_fn(uint8_t*, zadove_context* ctx) { ctx->r2 = 4; }
void ext_fn(uint8_t*, zadove_context*, uintptr_t) {}

class PatchesTest : public TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        // The registries outlive a single test, and the first registration of a name wins, so a
        // leftover "zadove_alloc" would beat the next test's. Clearing again in TearDown keeps
        // these entries from tests of other suites in the same process.
        ov::reset_patch_registries_for_testing();
    }
    void TearDown() override { ov::reset_patch_registries_for_testing(); }
};

TEST_F(PatchesTest, EmptyRegistriesAnswerAsNothingRegistered) {
    // Index 0 belongs to the first event, so an unknown name has to answer with the largest
    // size_t.
    EXPECT_EQ(ov::get_base_event_index("anything"), static_cast<size_t>(-1));
    EXPECT_EQ(ov::num_base_events(), 0u);
    EXPECT_EQ(ov::get_patch_section_ram_addr(0), 0xFFFFFFFFu);
    EXPECT_EQ(ov::get_patch_section_rom_addr(0), 0xFFFFFFFFu);
    EXPECT_EQ(ov::get_patch_function_entry(0, 0), nullptr);
    EXPECT_EQ(ov::get_patch_section_relocs(0).second, 0u);
    EXPECT_EQ(ov::get_patch_binary().second, 0u);
    EXPECT_TRUE(ov::get_base_patched_funcs().empty());
    EXPECT_EQ(ov::get_base_export("zadove_alloc"), nullptr);

    // The watch is taken just before the copy, so any byte written with no patch binary registered
    // would show up as a change.
    zadove::test::MemoryWatch watch;
    ov::read_patch_data(rdram(), static_cast<int32_t>(0x80801000));
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(PatchesTest, FirstRegistrationOfANameWins) {
    ov::register_base_export("zadove_alloc", export_a);
    ov::register_base_export("zadove_alloc", export_b);
    EXPECT_EQ(ov::get_base_export("zadove_alloc"), &export_a);
    ov::register_ext_base_export("x", ext_fn);
    EXPECT_EQ(ov::get_ext_base_export("x"), &ext_fn);
    EXPECT_EQ(ov::get_ext_base_export("y"), nullptr);
}

TEST_F(PatchesTest, EventIndexesArePositionsAndRepeatsLeaveGaps) {
    // The second "a" uses up position 2 without becoming a new event, so "c" gets index 3 while
    // the count is 3. An index can therefore equal the count, which makes the count no bound for
    // indexes. The null pointer ends the list.
    const char* names[] = {"a", "b", "a", "c", nullptr};
    ov::register_base_events(names);
    EXPECT_EQ(ov::get_base_event_index("a"), 0u);
    EXPECT_EQ(ov::get_base_event_index("b"), 1u);
    EXPECT_EQ(ov::get_base_event_index("c"), 3u);
    EXPECT_EQ(ov::num_base_events(), 3u);
}

TEST_F(PatchesTest, ManualPatchSymbolRange) {
    // The cases sit on both sides of each edge: 0x8F000000 is the first address inside and
    // 0x90000000 the first one outside.
    const struct {
        uint32_t addr;
        bool in;
    } cases[] = {{0x8EFFFFFF, false}, {0x8F000000, true}, {0x8FFFFFFF, true}, {0x90000000, false}};
    for (const auto& c : cases) EXPECT_EQ(is_manual_patch_symbol(c.addr), c.in) << std::hex << c.addr;
}

TEST_F(PatchesTest, PatchSectionsAreCallableExportableAndNamedAsReplacements) {
    static FuncEntry patch_funcs[] = {{patch_fn, 0x0, 0x10}, {game_fn, 0x10, 0x10}};
    static SectionTableEntry patch_sections[] = {
        {0x2000000, 0x80801000, 0x20, patch_funcs, 2, nullptr, 0, 1},
        {0x2000000, 0x80802000, 0x10, patch_funcs, 1, nullptr, 0, 2},  // same ROM: first wins
    };
    const char bytes[] = {0x12, 0x34, 0x56};
    ov::register_patches(bytes, sizeof(bytes), patch_sections, 2);
    EXPECT_EQ(ov::get_patch_vrom_to_section_map().at(0x2000000), 0);
    EXPECT_EQ(ov::get_patch_section_ram_addr(1), 0x80802000u);

    // A game section whose function the patch replaced: the same host function.
    SectionTable table;
    // game_fn stands in both this section and patch section 0, and that shared pointer is what
    // marks it as replaced. export_a is in no patch section, so it must not be reported.
    table.add({0x1070, 0x80000470, 0x100, 4, {{game_fn, 0x0, 0x10}, {export_a, 0x10, 0x10}}, {}}, false);
    table.install(16);
    // No overlay load comes first: the patch functions answer at their section's RAM address plus
    // their offset, so 0x80801000 + 0x10 reaches game_fn.
    EXPECT_EQ(caller.call_addr(0x80801000), 3u);
    EXPECT_EQ(caller.call_addr(0x80801010), 4u);

    ov::read_patch_data(rdram(), static_cast<int32_t>(0x80801000));
    EXPECT_EQ(mem().read_bytes(0x80801000, 3), (std::vector<uint8_t>{0x12, 0x34, 0x56}));

    // An export is given by console address and resolved to the host function there: 0x80801010 is
    // offset 0x10 of patch section 0. A null name ends the list.
    static const ov::FunctionExport exports[] = {{"patched", 0x80801010}, {nullptr, 0}};
    ov::register_base_exports(exports);
    EXPECT_EQ(ov::get_base_export("patched"), &game_fn);

    auto replaced = ov::get_base_patched_funcs();
    ASSERT_EQ(replaced.size(), 1u);
    // The position reported is the one in the patch tables, function 1 of section 0, although
    // game_fn is function 0 of the game's section.
    EXPECT_EQ(replaced.at(&game_fn).patch_section, 0u);
    EXPECT_EQ(replaced.at(&game_fn).function_index, 1u);

    FuncEntry e{};
    EXPECT_TRUE(ov::get_patch_func_entry_by_section_index_function_offset(0, 0x10, e));
    EXPECT_EQ(e.func, &game_fn);
    // Offset 0x20 is where the last function ends (0x10 + 0x10), so no function starts there.
    EXPECT_FALSE(ov::get_patch_func_entry_by_section_index_function_offset(0, 0x20, e));
}

TEST_F(PatchesTest, DuplicateManualPatchSymbolIsFatal) {
    static const ov::ManualPatchSymbol syms[] = {{0x8F000000, export_a}, {0x8F000000, export_b}, {0, nullptr}};
    // The statement runs in a child process, so its exit and its registrations leave this one
    // alone. EXPECT_EXIT matches standard error only; dup2 joins standard output to it so that
    // text from either stream is matched.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            ov::register_manual_patch_symbols(syms);
        },
        ::testing::ExitedWithCode(1),
        "^Duplicate manual patch symbol address: 8F000000\n"
        "Duplicate manual patch symbol address \\(syms.ld\\)!\n\nThe program ends\\.\n$");
}

}  // namespace
