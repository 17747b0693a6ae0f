// The load registry: shared copies by ROM reference, use counts, release
// and its limits.
#include <functional>

#include "game/records/heap_block.h"
#include "game/records/overlay_registry.h"
#include "loading_fixture.h"

namespace loading_test {
namespace {

// Drives the load registry directly: registering copies, looking them up by key or by RAM address,
// moving them and releasing them until the entry disappears. The use count is the shared state
// that the tests follow, since a copy stays registered until its last user lets go. Limits and bad
// input are expected to halt the game at a given file name address and line number. The last test
// covers the separate registry of loaded overlays.
constexpr uint32_t kRegistryFile = 0x800B09B0;

class LoadRegistryTest : public LoadingTest {
protected:
    // The copy under `key`, or 0 after registering `ram`.
    uint32_t share(uint32_t key, uint32_t ram) { return call_u32(load_registry_share_or_add, key, ram); }
    // Returns 1 when this was the last use and 0 while users remain.
    uint32_t release(uint32_t ram) { return call_u32(load_registry_copy_release, ram); }
    // The last argument of the find selects the search: 0 compares keys, 1 compares RAM addresses.
    uint32_t entry_of(uint32_t key) { return call_u32(load_registry_find, key, 0u); }
    // The key must be registered, because a failed find gives entry 0 and the read would start
    // from there.
    uint8_t uses(uint32_t key) { return get(entry_of(key), LoadRegistryEntry::uses); }
};

TEST_F(LoadRegistryTest, ASecondLoadSharesTheCopyAndTheLastReleaseClearsTheEntry) {
    EXPECT_EQ(share(0x01000100, 0x80300000), 0u);
    EXPECT_EQ(share(0x01000100, 0x80310000), 0x80300000u) << "the copy already loaded";
    EXPECT_EQ(uses(0x01000100), 2);
    EXPECT_EQ(registry_count(), 1);
    const uint32_t entry = entry_of(0x01000100);
    EXPECT_EQ(entry, LoadRegistry::entry(0));
    EXPECT_EQ(call_u32(load_registry_find, 0x80300000u, 1u), entry) << "found by its RAM copy";

    EXPECT_EQ(release(0x80300000), 0u);
    EXPECT_EQ(uses(0x01000100), 1);
    EXPECT_EQ(release(0x80300000), 1u);
    EXPECT_EQ(entry_of(0x01000100), 0u);
    EXPECT_EQ(registry_count(), 0);
    EXPECT_EQ(registry_slot(0), 0u);
    EXPECT_EQ(mem().read_bytes(entry, LoadRegistryEntry::kSize), std::vector<uint8_t>(12, 0));
}

// The block has two uses. The holder's release takes one and clears its word, and the release by
// address takes the other and frees the block.
TEST_F(LoadRegistryTest, TheHolderReleaseFreesTheBlockOnceAndClearsTheWord) {
    constexpr uint32_t kHolder = 0x80200000;
    const uint32_t block = call_u32(heap_alloc_back, 64u);
    share(0x01000200, block);
    share(0x01000200, block);
    mem().write<uint32_t>(kHolder, block);
    caller.call(load_registry_holder_release, kHolder);
    EXPECT_EQ(mem().read<uint32_t>(kHolder), 0u);
    EXPECT_EQ(get(block - HeapBlockHeader::kSize, HeapBlockHeader::in_use), 1) << "one user left";
    caller.call(load_registry_address_release, block);
    EXPECT_EQ(get(block - HeapBlockHeader::kSize, HeapBlockHeader::in_use), 0);
    caller.call(load_registry_holder_release, kHolder);  // an empty holder does nothing
    EXPECT_EQ(registry_count(), 0);
}

TEST_F(LoadRegistryTest, AFullRegistryStopsOnANewKeyButStillSharesAKnownOne) {
    // Fills all 150 places. Key 0x01000010 belongs to i = 1, so its copy is 0x80300010.
    for (uint32_t i = 0; i < 150; i++) share(0x01000000 + 16 * i, 0x80300000 + 16 * i);
    EXPECT_EQ(registry_count(), 150);
    EXPECT_EQ(share(0x01000010, 0x80400000), 0x80300010u);
    EXPECT_HUNG_UP(share(0x01FFFFF0, 0x80400000), 0x800B09D0u, 181);
}

TEST_F(LoadRegistryTest, TheUseCountStopsAt255InsteadOfWrapping) {
    share(0x01000300, 0x80300000);
    // The first share counted 1 and these 254 calls bring it to 255. A wrap to 0 would make a copy
    // with 255 users look unused.
    for (int i = 1; i < 255; i++) share(0x01000300, 0);
    EXPECT_EQ(uses(0x01000300), 255);
    EXPECT_HUNG_UP(share(0x01000300, 0), kRegistryFile, 127);
    EXPECT_EQ(uses(0x01000300), 255);
}

// The halt must print the key or address it could not find, so each check captures stderr around
// the call and searches it.
TEST_F(LoadRegistryTest, AnUnregisteredKeyOrCopyStopsNamingIt) {
    share(0x01000400, 0x80300000);
    EXPECT_EQ(call_u32(load_registry_copy_address, 0x01000400u), 0x80300000u);
    ::testing::internal::CaptureStderr();
    EXPECT_HUNG_UP(caller.call(load_registry_copy_address, 0x01ABCDEFu), 0x800B09E0u, 300);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("0x01ABCDEF"), std::string::npos);
    // A release of a copy the registry does not hold, alone or through its
    // holder word.
    constexpr uint32_t kHolder = 0x80200000;
    mem().write<uint32_t>(kHolder, 0x80390000);
    for (const auto& release_it : std::vector<std::function<void()>>{
             [&] { release(0x80390000); }, [&] { caller.call(load_registry_holder_release, kHolder); }}) {
        ::testing::internal::CaptureStderr();
        EXPECT_HUNG_UP(release_it(), 0x800B09E0u, 300);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("0x80390000"), std::string::npos);
    }
    EXPECT_EQ(uses(0x01000400), 1);
}

TEST_F(LoadRegistryTest, FatalChecksOfThePredicatesAndTheRelease) {
    EXPECT_HUNG_UP(caller.call(load_registry_key_matches, 0u, 1u), kRegistryFile, 82);
    EXPECT_HUNG_UP(caller.call(load_registry_ram_matches, 0u, 1u), 0x800B09C0u, 100);
    EXPECT_HUNG_UP(release(0x01000000), 0x800B09E0u, 247) << "a ROM reference is no RAM copy";
}

// A move changes the RAM address only; key and use count stay. For an unknown address the call
// returns 0 and writes nothing.
TEST_F(LoadRegistryTest, ARepointFollowsAMovedCopyAndIgnoresAnUnknownOne) {
    share(0x01000500, 0x80300000);
    zadove::test::MemoryWatch watch;
    EXPECT_EQ(call_u32(load_registry_copy_moved, 0x80390000u, 0x80310000u), 0u);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    EXPECT_EQ(call_u32(load_registry_copy_moved, 0x80300000u, 0x80310000u), 1u);
    EXPECT_EQ(call_u32(load_registry_copy_address, 0x01000500u), 0x80310000u);
    EXPECT_EQ(uses(0x01000500), 1);
}

// The second read finds the reference registered, so it returns 0, leaves its own destination
// untouched and just adds a use. The caller has to take the copy from the registry.
TEST_F(LoadRegistryTest, ARomRangeIsReadOnlyOnce) {
    const uint32_t ref = place(0x600, be_words({0x11223344, 0x55667788}));
    EXPECT_EQ(call_u32(load_registry_rom_read, 0x80300000u, ref, 8u), 1u);
    EXPECT_EQ(mem().read<uint32_t>(0x80300004), 0x55667788u);
    EXPECT_EQ(call_u32(load_registry_rom_read, 0x80310000u, ref, 8u), 0u) << "another destination, same reference";
    EXPECT_EQ(rom_read->call_count(), 1u);
    EXPECT_EQ(mem().read<uint32_t>(0x80310000), 0u);
    EXPECT_EQ(uses(ref), 2);
}

// Setting the link range writes into the entry at the current count without advancing it; the add
// fills in the rest and counts it. The range therefore has to come first. The id keeps its low 16
// bits, 0x14023 becoming 0x4023.
TEST_F(LoadRegistryTest, TheLoadedOverlayRegistryFillsInTwoHalvesAndKeeps165) {
    caller.call(overlay_registry_clear);
    caller.call(overlay_registry_link_range_set, 0x80400000u, 0x80401000u);
    caller.call(overlay_registry_add, 0x80300000u, 0x14023u);
    const uint32_t e0 = OvlRegistry::entries.at(0);
    EXPECT_EQ(get(e0, OvlRegistryEntry::ram), 0x80300000u);
    EXPECT_EQ(get(e0, OvlRegistryEntry::kind_id), 0x4023);
    EXPECT_EQ(get(e0, OvlRegistryEntry::link_start), 0x80400000u);
    EXPECT_EQ(get(e0, OvlRegistryEntry::link_end), 0x80401000u);
    // With the first add this makes 170 attempts, of which 165 are kept, the last at index 164.
    for (int i = 1; i < 170; i++) caller.call(overlay_registry_add, 0x80300000u, 1u);
    EXPECT_EQ(get(OvlRegistry::count), 165);
    zadove::test::MemoryWatch watch;
    caller.call(overlay_registry_link_range_set, 1u, 2u);
    EXPECT_TRUE(watch.unchanged_outside_allowed()) << "a full registry is left as it is";
    caller.call(overlay_registry_clear);
    EXPECT_EQ(get(OvlRegistry::count), 0);
    EXPECT_EQ(mem().read<uint32_t>(OvlRegistry::entries.at(164)), 0u);
}

}  // namespace
}  // namespace loading_test
