// The texture map without a device: texture records without GPU textures,
// looked up, replaced and evicted by frame.
#include <gtest/gtest.h>

#include <vector>

#include "orva_texture_map.h"

namespace kiln::test {
namespace {

using Orva::Texture;
using Orva::TextureMap;

// A record with sizes and no GPU texture, which is all the map's bookkeeping needs. The tests hand
// the pointer to the map and don't delete it.
Texture* makeTexture(uint32_t width, uint32_t height, uint32_t mipmaps = 0) {
    Texture* texture = new Texture();
    texture->width = width;
    texture->height = height;
    texture->mipmaps = mipmaps;
    return texture;
}

// The results of one lookup. index, hasMipmaps and shifted start at values the tests don't expect
// back, so an output the map leaves unwritten shows: an unknown hash must give 0, not 99.
struct Use {
    bool known = false;
    uint32_t index = 99;
    hlslpp::float2 scale{0.0f, 0.0f};
    hlslpp::float3 dimensions{0.0f, 0.0f, 0.0f};
    bool replaced = false, hasMipmaps = true, shifted = true;
};

// This counts as a real use: it stores the frame and moves the entry to the front of the list
// eviction walks.
Use use(TextureMap& map, uint64_t hash, uint64_t frame) {
    Use u;
    u.known = map.use(hash, frame, u.index, u.scale, u.dimensions, u.replaced, u.hasMipmaps, u.shifted);
    return u;
}

// The list starts with a stray hash, so each call also checks that evict clears its output and
// that its return value agrees with whether the list is empty.
std::vector<uint64_t> evictAt(TextureMap& map, uint64_t frame) {
    std::vector<uint64_t> hashes = {0xDEAD};
    const bool any = map.evict(frame, hashes);
    EXPECT_EQ(any, !hashes.empty());
    return hashes;
}

// The idle time needed is last use minus creation, held to 8..128. Created at 10 and last used at
// 60 earns 50, so the texture goes at 110. Created at 0 and used at 500 is cut to 128 and goes at
// 628. A use 3 frames after creation is raised to 8.
TEST(TextureMapTest, EvictionWaitsTheIdleTimeTheTextureLifetimeEarned) {
    struct Case {
        uint64_t created, lastUse, stays, evicted;
    };
    // Lifetime clamped to 8..128 frames of idle time after the last use.
    const Case cases[] = {
        {100, 100, 107, 108}, {0, 500, 627, 628}, {10, 13, 20, 21}, {10, 60, 109, 110}, {0, 128, 255, 256},
    };
    for (const Case& c : cases) {
        TextureMap map;
        map.add(1, c.created, makeTexture(8, 8));
        if (c.lastUse != c.created) use(map, 1, c.lastUse);
        // Each frame up to the last safe one is asked, so evictions that find nothing to do must
        // not shift the time either.
        for (uint64_t frame = c.lastUse + 1; frame <= c.stays; frame++) {
            ASSERT_TRUE(evictAt(map, frame).empty()) << "created " << c.created << ", frame " << frame;
        }
        EXPECT_EQ(evictAt(map, c.evicted), std::vector<uint64_t>{1}) << "created " << c.created;
        EXPECT_FALSE(use(map, 1, c.evicted).known);
        ASSERT_EQ(map.evictedTextures.size(), 1u);
    }
}

TEST(TextureMapTest, AnEmptyListEvictsNothingAndClearsTheOutput) {
    TextureMap map;
    EXPECT_TRUE(evictAt(map, 1000).empty());
}

TEST(TextureMapTest, TheWalkStopsAtAnEntryUsedInThisFrame) {
    TextureMap map;
    map.add(1, 0, makeTexture(4, 4));
    map.add(2, 0, makeTexture(4, 4));
    // After this use the list reads 2, 1 from the front, and eviction walks it from the back.
    use(map, 2, 50);
    // A use for an older frame goes to the front all the same: 1 (frame 10)
    // now lies in front of 2 (frame 50).
    use(map, 1, 10);
    EXPECT_TRUE(evictAt(map, 50).empty()) << "2, used in this frame, ends the walk before 1";
    // A frame later 2 stays (idle 1 of 50) and the walk goes on to 1.
    EXPECT_EQ(evictAt(map, 51), std::vector<uint64_t>{1});
}

TEST(TextureMapTest, AFreedIndexIsReusedLastFreedFirstAndKeepsCountingVersions) {
    TextureMap map;
    map.add(1, 0, makeTexture(4, 4));
    map.add(2, 0, makeTexture(4, 4));
    map.add(3, 5, makeTexture(4, 4));
    // Used in the frame of the eviction, 3 ends the walk after 1 and 2 have gone, which leaves
    // indices 0 and 1 free.
    use(map, 3, 20);
    // 1 and 2 go (1 first: it is the least recent), 3 stays.
    EXPECT_EQ(evictAt(map, 20), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(map.get(0), nullptr);
    EXPECT_EQ(map.slotHashes[1], 0u);
    const uint32_t versionOfOne = map.versions[1];
    map.add(4, 21, makeTexture(16, 2));
    const Use u = use(map, 4, 21);
    EXPECT_EQ(u.index, 1u) << "the last freed index comes back first";
    EXPECT_EQ(map.versions[1], versionOfOne + 1);
    EXPECT_FLOAT_EQ(u.dimensions.x, 16.0f);
    EXPECT_FLOAT_EQ(u.dimensions.y, 2.0f);
    // Still three slots: the new texture took a freed one and the map did not grow.
    EXPECT_EQ(map.getMaxIndex(), 3u);
}

TEST(TextureMapTest, LookupsReportTheReplacementUnlessReplacementsAreOff) {
    TextureMap map;
    map.add(1, 0, makeTexture(16, 8));
    Use u = use(map, 1, 1);
    EXPECT_TRUE(u.known);
    EXPECT_FALSE(u.replaced);
    EXPECT_FLOAT_EQ(u.scale.x, 1.0f);
    EXPECT_FALSE(u.hasMipmaps);
    EXPECT_FALSE(u.shifted);

    // The replacement lives on the stack, so the map may borrow it but must not delete it.
    Texture replacement;
    replacement.width = 64;
    replacement.height = 16;
    replacement.mipmaps = 3;
    const uint32_t version = map.versions[0], global = map.globalVersion;
    map.replace(1, &replacement, true, false);
    EXPECT_EQ(map.versions[0], version + 1);
    EXPECT_EQ(map.globalVersion, global + 1);
    u = use(map, 1, 2);
    EXPECT_TRUE(u.replaced);
    // The scale is replacement size over original size, 64 / 16 = 4 across and 16 / 8 = 2 down.
    // dimensions.z carries the replacement's mipmap count.
    EXPECT_FLOAT_EQ(u.scale.x, 4.0f);
    EXPECT_FLOAT_EQ(u.scale.y, 2.0f);
    EXPECT_FLOAT_EQ(u.dimensions.z, 3.0f);
    EXPECT_TRUE(u.hasMipmaps);
    EXPECT_TRUE(u.shifted);

    // The same replacement again only changes the shift.
    map.replace(1, &replacement, false, false);
    EXPECT_EQ(map.versions[0], version + 1);
    EXPECT_FALSE(use(map, 1, 3).shifted);

    // Switching replacements off hides this one from lookups without forgetting it, so the
    // original 16 comes back as the width.
    map.replacementMapEnabled = false;
    u = use(map, 1, 4);
    EXPECT_FALSE(u.replaced);
    EXPECT_FLOAT_EQ(u.dimensions.x, 16.0f);
    map.replacementMapEnabled = true;

    map.clearReplacements();
    EXPECT_FALSE(use(map, 1, 5).replaced);
    // Unknown hashes are not replaced and give index 0.
    map.replace(99, &replacement, false, false);
    u = use(map, 99, 5);
    EXPECT_FALSE(u.known);
    EXPECT_EQ(u.index, 0u);
}

TEST(TextureMapTest, AHashEnteredTwiceKeepsItsNewerIndexWhenTheOlderGoes) {
    TextureMap map;
    map.add(1, 0, makeTexture(4, 4));
    // The same hash now has index 0 from frame 0 and index 1 from frame 30. Evicting index 0 must
    // not take away the lookup that leads to index 1.
    map.add(1, 30, makeTexture(4, 4));
    EXPECT_EQ(evictAt(map, 30), std::vector<uint64_t>{1});
    const Use u = use(map, 1, 30);
    EXPECT_TRUE(u.known);
    EXPECT_EQ(u.index, 1u);
}

}  // namespace
}  // namespace kiln::test
