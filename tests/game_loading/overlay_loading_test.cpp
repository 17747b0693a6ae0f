// Overlays from a synthetic ROM image through the game's DMA manager and
// relocation, at two load addresses: one copy shared by its users and freed
// once, and object kinds whose code lies in an overlay entered there.
#include <functional>

#include "didurarizod/timers.h"
#include "game/os.h"
#include "game/records/dma_manager.h"
#include "game/records/game_globals.h"
#include "game/records/heap_block.h"
#include "game/records/object_kind_desc.h"
#include "game/records/overlay_registry.h"
#include "game/records/record_blocks.h"
#include "game/records/resource_set.h"
#include "game/records/stage.h"
#include "game/records/stage_rooms.h"
#include "loading_fixture.h"
#include "zadove/overlays.h"
#include "zadove/zadove.h"
#include "zadove_test/console_threads.h"

namespace loading_test {
namespace {

using zadove::test::Caller;

constexpr uint32_t G = GameGlobals::kAddress;
// The overlay: linked at kLink, one instruction of text, then a data word
// that points into its own data, relocated; 0x20 bytes of bss.
constexpr uint32_t kLink = 0x80600000;
constexpr uint32_t kOvlRom = 0x20000, kOvlRomEnd = kOvlRom + 0x28;
constexpr uint32_t kOvlDesc = 0x80200000;
// Game data of the two overlay kinds: descriptor data whose profile holds
// the overlay's descriptor.
constexpr uint32_t kDescriptorData = 0x80200100;

class OverlayLoadingTest : public didurarizod::test::ConsoleThreadFixture<LoadingTest>,
                           public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        // The game's own ROM read through the DMA manager, in place of the
        // fixture's copy from the image.
        zadove::test::reset_game_function_map();
        ConsoleThreadFixture::SetUp();
        didurarizod::init_timers(rdram());
        idle_ = spawn_idle();
        const auto image =
            be_words({0x27BDFFE8, kLink + 0x8, 0xAAAAAAAA, 0x4, 0x8, 0, 0x20, 1, (2u << 30) | (2u << 24), 0x1C});
        std::copy(image.begin(), image.end(), rom.begin() + kOvlRom);
        mem().write_words(kOvlDesc, {kOvlRom, kOvlRomEnd, kLink, kLink + 0x48});
        // The port's hook registers the overlay's functions where it was
        // loaded: here its first function is the kinds' code, which answers
        // each kind id with an entry routine inside the overlay.
        zadove::test::stand_in_hook<&game::hooks::callbacks_t::overlay_load>(
            [this](uint8_t* rdram, zadove_context* ctx) { on_overlay_load(game::arg_u32(rdram, ctx, 4)); });
    }

    void on_overlay_load(uint32_t block) {
        loads.push_back(block);
        fake(block, "kind code").does([this, block](uint8_t* rdram, zadove_context* ctx) {
            const uint16_t id = rd<uint16_t>(rdram, game::arg_u32(rdram, ctx, 0));
            entered.push_back(id);
            ctx->r2 = block + 0x10 + (id & 0xF) * 4;
        });
    }

    // Runs body on a console thread beside the DMA manager, after the heap
    // was set up with a first block of `GetParam()` bytes at its back end,
    // which moves where the overlay lands.
    void run(std::function<void(Caller&)> body) {
        zadove::set_rom_contents(std::vector<uint8_t>(rom));
        const uint32_t idle = idle_;
        const uint32_t main = spawn(3, 10, [this, idle, body](uint8_t* rdram, zadove_context* ctx) {
            didurarizod::osStartThread(rdram, idle);
            Caller c(static_cast<uint32_t>(ctx->r29) - 0x100);
            c.call(DmaMgr_Init);
            if (GetParam() != 0) c.call(heap_alloc_back, GetParam());
            body(c);
            finish();
        });
        didurarizod::osStartThread(rdram(), main);
        ASSERT_TRUE(wait_finished());
    }

    bool in_use(uint32_t p) { return get(p - HeapBlockHeader::kSize, HeapBlockHeader::in_use) != 0; }

    std::vector<uint32_t> loads;
    std::vector<uint16_t> entered;
    uint32_t idle_ = 0;
};

TEST_P(OverlayLoadingTest, ASecondLoadSharesTheBaseAndTwoReleasesFreeItOnce) {
    uint32_t first = 0, second = 0;
    run([&](Caller& c) {
        first = static_cast<uint32_t>(c.call(overlay_load_shared, kOvlDesc));
        second = static_cast<uint32_t>(c.call(overlay_load_shared, kOvlDesc));
    });
    ASSERT_NE(first, 0u);
    EXPECT_EQ(second, first);
    EXPECT_EQ(loads, std::vector<uint32_t>{first}) << "read and relocated once";
    EXPECT_EQ(mem().read<uint32_t>(first + 4), first + 8) << "its data pointer follows the load address";
    EXPECT_EQ(mem().read_bytes(first + 0x28, 0x20), std::vector<uint8_t>(0x20, 0)) << "bss cleared";
    const uint32_t entry = call_u32(load_registry_find, kOvlRom, 0u);
    EXPECT_EQ(get(entry, LoadRegistryEntry::uses), 2);
    EXPECT_EQ(get(OvlRegistry::entries.at(0), OvlRegistryEntry::link_start), kLink);
    EXPECT_EQ(get(OvlRegistry::count), 0) << "only a kind load counts an entry";

    caller.call(load_registry_address_release, first);
    EXPECT_TRUE(in_use(first));
    caller.call(load_registry_address_release, first);
    EXPECT_FALSE(in_use(first));
    EXPECT_EQ(registry_count(), 0);
    EXPECT_EQ(call_u32(load_registry_find, kOvlRom, 0u), 0u);
}

// A file in the ROM file decompressor's format holding `data` as literals.
std::vector<uint8_t> compressed(const std::vector<uint8_t>& data) {
    const uint32_t flag_words = (static_cast<uint32_t>(data.size()) + 15) / 16;
    const uint32_t body = 16 + 2 * flag_words + static_cast<uint32_t>(data.size());
    std::vector<uint8_t> out =
        be_words({game::CmprHeader::kMagic, body, 0, 0, 0, 0, static_cast<uint32_t>(data.size()), 2 * flag_words});
    for (uint32_t i = 0; i < flag_words; i++) out.push_back(0xFF), out.push_back(0xFF);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST_P(OverlayLoadingTest, KindsOfOneOverlayShareItAndAreEnteredAtItsLoadAddress) {
    // Two kinds of type 1 whose profile names the overlay; the first has a
    // header record, stored compressed.
    const uint32_t type_ref = place(0x0, be_words({1u << 16}));
    std::vector<uint8_t> header(60, 0);
    header[0] = 2;  // a class without draw set-up
    header[0x21] = 0x5A;
    const uint32_t header_ref = place(0x100, compressed(header));
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t e = RecordIdEntry::kTable + RecordIdEntry::kSize * i;
        put(e, RecordIdEntry::id, static_cast<uint16_t>(0x4031 + i));
        put(e, RecordIdEntry::source, type_ref);
        put(e, RecordIdEntry::header, i == 0 ? header_ref : 0u);
    }
    put(kDescriptorData + 4, ObjKindProfile::code_in_overlay, 1);
    mem().write_words(kDescriptorData + 4 + ObjKindProfile::kOvlDesc, {kOvlRom, kOvlRomEnd, kLink, kLink + 0x48});
    mem().write<uint32_t>(KindTables::kLoaders + 4, function_address<kind_loader_method_2>);
    auto& init = fake(0x80280000, "type init");
    init.does([](uint8_t* rdram, zadove_context* ctx) {
        wr<uint32_t>(rdram, game::arg_u32(rdram, ctx, 0) + 4, kDescriptorData);
        ctx->r2 = 1;
    });
    auto& finish_type = fake(0x80280100, "type finish");
    mem().write<uint32_t>(KindTables::kInitialisers + 4, init.addr());
    mem().write<uint32_t>(KindTables::kFinalisers + 4, finish_type.addr());
    // A scene that names both kinds in its fixed list.
    constexpr uint32_t kScene = 0x80200200, kHolder = 0x80200400, kPlacements = 0x80200410, kIds = 0x80200500,
                       kRooms = 0x80200600;
    mem().write<uint32_t>(kScene + 4 + StageDescHead::lists.offset, kHolder);
    mem().write<uint32_t>(kHolder, kPlacements);
    mem().write<uint32_t>(kScene + 4 + StageDescHead::kind_ids.offset, kIds);
    mem().write_words(kIds, {0x40324031, 0xFFFF0000});
    put(kRooms, StageRoomSet::current_room, 0u);

    caller.call(resource_set_reset, GameGlobals::resource_set.at(G));
    run([&](Caller& c) { c.call(resource_set_build, GameGlobals::resource_set.at(G), kScene, kRooms); });

    ASSERT_EQ(loads.size(), 1u);
    const uint32_t base = loads[0];
    const uint32_t set = get(G, GameGlobals::resource_set);
    EXPECT_EQ(entered, (std::vector<uint16_t>{0x4031, 0x4032}));
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t d = mem().read<uint32_t>(ResourceSet::slots.at(set, i));
        EXPECT_EQ(get(d, ObjKindDesc::overlay_base), base);
        EXPECT_EQ(get(d, ObjKindDesc::code_in_overlay), 1);
        EXPECT_EQ(get(d, ObjKindDesc::entry), base + 0x10 + (1 + i) * 4);
    }
    const uint32_t first = mem().read<uint32_t>(ResourceSet::slots.at(set, 0));
    EXPECT_EQ(get(first, ObjKindDesc::kind_class), 2) << "the header came through the decompressor";
    EXPECT_EQ(mem().read<uint8_t>(first + 0x21), 0x5A);
    EXPECT_EQ(get(mem().read<uint32_t>(ResourceSet::slots.at(set, 1)), ObjKindDesc::kind_class),
              ObjKindDesc::kNoHeader);
    EXPECT_EQ(get(OvlRegistry::count), 2);
    EXPECT_EQ(get(OvlRegistry::entries.at(0), OvlRegistryEntry::ram), base);
    EXPECT_EQ(get(OvlRegistry::entries.at(0), OvlRegistryEntry::kind_id), 0x4031);
    EXPECT_EQ(get(OvlRegistry::entries.at(1), OvlRegistryEntry::kind_id), 0x4032);
    EXPECT_EQ(get(OvlRegistry::entries.at(1), OvlRegistryEntry::link_start), 0u) << "a shared overlay is not read";

    // The purge of both kinds releases the overlay once each: freed by the last.
    caller.call(resource_set_purge, set);
    EXPECT_FALSE(in_use(base));
    EXPECT_EQ(registry_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, OverlayLoadingTest, ::testing::Values(0u, 0x3000u));

}  // namespace
}  // namespace loading_test
