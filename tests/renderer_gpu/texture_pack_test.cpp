// Texture packs in the texture cache on the software device: replacement
// images decoded into the layout their copies need, bad headers refused,
// the replacement pool's eviction, low-mip stand-ins while a file streams,
// the stream threads' order, and a folder pack edited, saved and loaded
// back.
#include <support_dds/dds_header.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <fstream>
#include <optional>
#include <thread>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "orva_debugger_services.h"
#include "orva_shader_common.h"
#include "orva_gpu_texture_cache.h"
#include "orva_image_header.h"
#include "orva_low_mip_cache.h"
#include "orva_replacement_image.h"
#include "orva_tmem_hasher.h"
#include "zip_builder.h"
#include "zadove_test/child_process.h"
#include "zadove_test/fake_render_device.h"
#include "zadove_test/pack_files.h"
#include "zadove_test/renderer_gpu_fixture.h"

namespace kiln::test {
namespace {

using Orva::GPUTextureCache;
using Orva::ReplacementOperation;
using Orva::ReplacementShift;
using Orva::Texture;
using namespace zadove::test;

// Texels are written as 32-bit numbers whose lowest byte is red on a little-endian machine, so
// 0xFF0000FF is opaque red and 0xFFFF0000 opaque blue.
std::vector<uint32_t> solid(uint32_t count, uint32_t colour) { return std::vector<uint32_t>(count, colour); }

// Copies in the machine's byte order: 0x11223344 becomes 44 33 22 11 on a little-endian machine,
// the order texelsOf reads back.
std::vector<uint8_t> bytesOf(const std::vector<uint32_t>& texels) {
    std::vector<uint8_t> bytes(texels.size() * 4);
    std::memcpy(bytes.data(), texels.data(), bytes.size());
    return bytes;
}

// ---------------------------------------------------------------- headers

TEST(ReplacementImageHeaderTest, ImpossibleDDSHeadersAreRefusedWithTheirReason) {
    using support_dds::HeaderCheck;
    // 64 bytes, exactly one 4x4 level of 4 bytes a texel, so the cases that keep the default
    // header fail for the field they change and not for missing data.
    const std::vector<uint8_t> texels(4 * 4 * 4, 0x11);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        HeaderCheck want;
    };
    auto truncated = ddsBytes({}, texels);
    // The magic and the header take 128 bytes together, so a cut at 100 lies inside the header.
    truncated.resize(100);
    auto badMagic = ddsBytes({}, texels);
    badMagic[3] = 'X';
    // A 4x4 image has three levels at most, 4x4, 2x2 and 1x1, which take 64 + 16 + 4 bytes. The
    // four-level and volume cases get enough data that size can't be what refuses them. BC1 rounds
    // 10 texels up to 3 blocks, so the image needs 3 * 3 * 8 = 72 bytes, and 64 is one block
    // short.
    const Case cases[] = {
        {"a whole 4x4 RGBA8 image", ddsBytes({}, texels), HeaderCheck::Ok},
        {"cut inside the header", truncated, HeaderCheck::TooShort},
        {"no magic", badMagic, HeaderCheck::BadMagic},
        {"header size 100", ddsBytes({.headerSize = 100}, texels), HeaderCheck::BadHeaderSize},
        {"pixel format size 0", ddsBytes({.pixelFormatSize = 0}, texels), HeaderCheck::BadPixelFormatSize},
        {"width 0", ddsBytes({.width = 0}, texels), HeaderCheck::BadDimensions},
        {"height 70000", ddsBytes({.height = 70000}, texels), HeaderCheck::BadDimensions},
        {"4 levels on a 4x4 image", ddsBytes({.mipCount = 4}, std::vector<uint8_t>(4096)), HeaderCheck::BadMipCount},
        {"3 levels on a 4x4 image", ddsBytes({.mipCount = 3}, std::vector<uint8_t>(64 + 16 + 4)), HeaderCheck::Ok},
        {"an sRGB format the replacements do not take", ddsBytes({.dxgiFormat = 29}, texels),
         HeaderCheck::UnsupportedFormat},
        {"format number 200", ddsBytes({.dxgiFormat = 200}, texels), HeaderCheck::UnsupportedFormat},
        {"an unknown four-letter code", ddsBytes({.dxgiFormat = 0, .fourCC = fourCC("ABCD")}, texels),
         HeaderCheck::UnsupportedFormat},
        {"a volume of 4 slices", ddsBytes({.depth = 4}, std::vector<uint8_t>(256)), HeaderCheck::BadDepth},
        {"one byte short of its texels", ddsBytes({}, std::vector<uint8_t>(63)), HeaderCheck::DataTooShort},
        {"BC1 10x10: 9 blocks of 8 bytes",
         ddsBytes({.width = 10, .height = 10, .dxgiFormat = 0, .fourCC = fourCC("DXT1")}, std::vector<uint8_t>(72)),
         HeaderCheck::Ok},
        {"BC1 10x10 a block short",
         ddsBytes({.width = 10, .height = 10, .dxgiFormat = 0, .fourCC = fourCC("DXT1")}, std::vector<uint8_t>(64)),
         HeaderCheck::DataTooShort},
    };
    for (const Case& c : cases) {
        support_dds::Header header;
        const HeaderCheck result = support_dds::readHeader(c.bytes.data(), c.bytes.size(), header);
        EXPECT_EQ(result, c.want) << c.name << ": " << support_dds::headerCheckMessage(result);
        // Each refusal must have words for the user. What the message for Ok says is left open.
        if (c.want != HeaderCheck::Ok) {
            EXPECT_STRNE(support_dds::headerCheckMessage(result), "") << c.name;
        }
    }
}

TEST(ReplacementImageHeaderTest, PNGHeadersAreCheckedBeforeDecoding) {
    using Orva::PNGHeaderResult;
    const std::vector<uint8_t> good = pngBytes(3, 2, solid(6, 0xFF00FF00));
    // Returns the valid PNG with some bytes overwritten. The header chunk's checksum is not made
    // to match, so the check must name the wrong field and not stumble over the checksum first.
    const auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> out = good;
        std::copy(bytes.begin(), bytes.end(), out.begin() + ptrdiff_t(at));
        return out;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        PNGHeaderResult want;
    };
    // A PNG starts with an 8-byte signature, then the chunk length at 8, the chunk type at 12,
    // width at 16, height at 20, bit depth at 24, colour type at 25 and interlace at 28. Numbers
    // are big-endian: 00 01 86 A0 is 100000.
    const Case cases[] = {
        {"a 3x2 image", good, PNGHeaderResult::Ok},
        {"cut after the signature", std::vector<uint8_t>(good.begin(), good.begin() + 12), PNGHeaderResult::TooShort},
        {"a bad signature", patched(1, {'J'}), PNGHeaderResult::BadSignature},
        {"another chunk first", patched(12, {'I', 'D', 'A', 'T'}), PNGHeaderResult::NoHeaderChunk},
        {"width 0", patched(16, {0, 0, 0, 0}), PNGHeaderResult::BadDimensions},
        {"height 100000", patched(20, {0, 1, 0x86, 0xA0}), PNGHeaderResult::BadDimensions},
        {"4-bit RGBA", patched(24, {4, 6}), PNGHeaderResult::BadBitDepth},
        {"colour type 5", patched(24, {8, 5}), PNGHeaderResult::BadBitDepth},
        {"interlace method 2", patched(28, {2}), PNGHeaderResult::BadMethod},
    };
    for (const Case& c : cases) {
        uint32_t width = 0, height = 0;
        EXPECT_EQ(Orva::checkPNGHeader(c.bytes.data(), c.bytes.size(), width, height), c.want) << c.name;
        if (c.want == PNGHeaderResult::Ok) {
            EXPECT_EQ(width, 3u);
            EXPECT_EQ(height, 2u);
        }
    }
}

// ------------------------------------------------- without a real device

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The search goes on one character after each hit, so overlapping matches count too. The tests
    // use the count to show that a message was told exactly once.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
    return count;
}

// A picture whose header says 16384x16384 in a file of a few bytes.
std::vector<uint8_t> hugePNGHeader() {
    std::vector<uint8_t> bytes = pngBytes(2, 2, solid(4, 0));
    // Offsets 16 and 20 are the width and height, big-endian, and 00 00 40 00 is 16384. The image
    // data stays that of a 2x2 picture.
    for (size_t at : {size_t(16), size_t(20)}) {
        bytes[at] = 0;
        bytes[at + 1] = 0;
        bytes[at + 2] = 0x40;
        bytes[at + 3] = 0;
    }
    return bytes;
}

TEST(ReplacementImageLimits, ImagesAboveTheLimitOrWithoutAMappableBufferAreRefusedBeforeAnyCopy) {
    // limit is the most bytes one image may take, and mappable is handed to the fake device, where
    // 0 makes the mapping of the upload buffer fail. An empty reason means that the image must
    // decode.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t limit, mappable;
        std::string reason;  // empty: decoded
    };
    // A row of 64 texels is 256 bytes and needs no padding, so the image takes 64 * 256 = 16384
    // bytes. A limit of that size still admits it and 16383 does not.
    const std::vector<uint8_t> dds64 = ddsBytes({.width = 64, .height = 64}, std::vector<uint8_t>(64 * 64 * 4));
    const std::vector<uint8_t> png64 = pngBytes(64, 64, solid(64 * 64, 0xFF102030));
    const std::string pool = " the replacement pool holds";
    // The picture declaring 16384x16384 would need 16384 * 16384 * 4 = 1073741824 bytes, one more
    // than its limit. It has to be refused from the header alone, before memory is taken for its
    // texels.
    const Case cases[] = {
        {"a DDS that fits exactly", dds64, 64 * 256, 1 << 20, ""},
        {"a DDS a byte over", dds64, 64 * 256 - 1, 1 << 20, "it needs 16384 bytes, more than the 16383" + pool},
        {"a PNG that fits exactly", png64, 64 * 256, 1 << 20, ""},
        {"a PNG a byte over", png64, 64 * 256 - 1, 1 << 20, "it needs 16384 bytes, more than the 16383" + pool},
        {"a small PNG declaring 16384x16384", hugePNGHeader(), (1u << 30) - 1, 1 << 20,
         "it needs 1073741824 bytes, more than the 1073741823" + pool},
        {"a DDS whose buffer can't be mapped", dds64, UINT64_MAX, 0, "its upload buffer could not be mapped"},
        {"a PNG whose buffer can't be mapped", png64, UINT64_MAX, 0, "its upload buffer could not be mapped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRenderDevice device(c.mappable);
        FakeRenderCommandList list;
        std::unique_ptr<kiln::RenderBuffer> uploadBuffer;
        std::string reason;
        list.begin();
        const std::unique_ptr<Texture> texture =
            Orva::loadTextureFromBytes(&device, &list, c.bytes, uploadBuffer, nullptr, nullptr, &reason, c.limit);
        list.end();
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(texture != nullptr, c.reason.empty());
        // A decoded image of one level records one copy. A refused one must record none, since the
        // caller may go on using the same command list.
        EXPECT_EQ(list.copies, c.reason.empty() ? 1u : 0u);
        EXPECT_EQ(list.faults, std::vector<std::string>{});
    }
}

TEST(LowMipCacheLimits, RecordsAndBytesPastTheCapsRefuseTheWholeFile) {
    // The two files differ by one more record. Loading two with room for a single record left
    // shows that the file is refused whole and that its first record is not kept.
    std::vector<uint8_t> one, two;
    appendLowMipRecord(one, "a.png", 2, 2, solid(4, 0xFF0000FF));
    two = one;
    appendLowMipRecord(two, "b.png", 2, 2, solid(4, 0xFF00FF00));
    struct Case {
        const char* name;
        const std::vector<uint8_t>* file;
        uint64_t held, heldBytes, mappable;
        bool loaded;
    };
    // The caps are taken from the code, so the cases sit on the edge whatever the values are: with
    // records - 1 held, one more fits and two do not.
    const uint64_t records = Orva::ReplacementLowMipCacheMaximumRecords;
    const uint64_t bytes = Orva::ReplacementLowMipCacheMaximumBytes;
    const Case cases[] = {
        {"the last record allowed", &one, records - 1, 0, 1 << 20, true},
        {"one record past the cap", &two, records - 1, 0, 1 << 20, false},
        {"a file that fits the bytes left", &one, 0, bytes - one.size(), 1 << 20, true},
        {"a file a byte past them", &one, 0, bytes - one.size() + 1, 1 << 20, false},
        {"a buffer that can't be mapped", &one, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stand-ins of packs read before: only their number counts.
        std::unordered_map<std::string, Orva::LowMipCacheTexture> textures;
        // Distinct names that can't meet a.png or b.png, so the map's size afterwards tells
        // whether the file's record was added.
        for (uint64_t i = 0; i < c.held; i++) textures["held" + std::to_string(i)] = {};
        uint64_t total = c.heldBytes;
        FakeRenderDevice device(c.mappable);
        FakeRenderCommandList list;
        std::unique_ptr<kiln::RenderBuffer> buffer;
        StderrCapture quiet;
        list.begin();
        EXPECT_EQ(Orva::loadLowMipCache(&device, &list, c.file->data(), c.file->size(), buffer, textures, total),
                  c.loaded);
        list.end();
        quiet.take();
        EXPECT_EQ(textures.size(), c.held + (c.loaded ? 1 : 0));
        // The byte cap is tested against the file's size, but total grows by what the texture
        // takes: two rows of 8 bytes, each padded to 256, make 512. On refusal it must not move.
        EXPECT_EQ(total, c.heldBytes + (c.loaded ? 512u : 0u));
        EXPECT_EQ(list.copies, c.loaded ? 1u : 0u);
        // A refused file makes no texture at all, not even for a while.
        EXPECT_EQ(device.textures, c.loaded ? 1u : 0u);
        EXPECT_EQ(list.faults, std::vector<std::string>{});
        // The map holds raw pointers that the test has to free. The held entries carry no texture,
        // and deleting a null pointer does nothing.
        for (auto& [name, lowMip] : textures) delete lowMip.texture;
    }
}

// ------------------------------------------------------------------- pool

struct PoolTexture {
    std::unique_ptr<Texture> owned = std::make_unique<Texture>();
    Texture* get(uint64_t size) {
        owned->memorySize = size;
        return owned.release();
    }
};

TEST(ReplacementMapTest, APoolOfNoBytesEvictsOnlyWhatNothingReferences) {
    Orva::ReplacementMap map;
    map.requestedPaths.resize(1);
    // The paths already asked for in pack 0. Evicting a texture must also take its path out of
    // this set, while the paths of textures that stay remain.
    map.requestedPaths[0] = {"idle.png", "used.png"};
    Texture* permanent = PoolTexture().get(100);
    map.addLoadedTexture(permanent, 0, "kept.png", false);
    // A texture added as not evictable is not counted by addLoadedTexture, so the test counts its
    // 100 bytes itself, as in use and as held. With 10, 20 and 30 added as evictable the total is
    // 160, while used stays at 100 until something refers to them.
    map.usedPoolBytes += 100;
    map.totalPoolBytes += 100;
    Texture* idle = PoolTexture().get(10);
    Texture* used = PoolTexture().get(20);
    Texture* reused = PoolTexture().get(30);
    map.addLoadedTexture(idle, 0, "idle.png", true);
    map.addLoadedTexture(used, 0, "used.png", true);
    map.addLoadedTexture(reused, 0, "reused.png", true);
    EXPECT_EQ(map.totalPoolBytes, 160u);
    EXPECT_EQ(map.usedPoolBytes, 100u);
    map.incrementReference(used);
    // Released, then used again before the eviction: it is not idle.
    map.incrementReference(reused);
    map.decrementReference(reused);
    map.incrementReference(reused);
    // The 100 permanent bytes plus 20 and 30 for the two referenced textures. The idle 10 count in
    // the total alone.
    EXPECT_EQ(map.usedPoolBytes, 150u);

    // With no room at all every idle texture has to go, so what survives does so because it is
    // referenced or permanent.
    map.poolLimit = 0;
    std::vector<Texture*> deleted;
    map.evict(deleted);
    EXPECT_EQ(deleted, std::vector<Texture*>{idle});
    EXPECT_EQ(map.getFromRelativePath(0, "idle.png"), nullptr);
    EXPECT_EQ(map.requestedPaths[0].count("idle.png"), 0u);
    EXPECT_EQ(map.requestedPaths[0].count("used.png"), 1u);
    EXPECT_EQ(map.getFromRelativePath(0, "kept.png"), permanent);
    EXPECT_EQ(map.totalPoolBytes, 150u);

    // Released last, evicted last.
    map.decrementReference(reused);
    // reused is released first and so is evicted first.
    map.decrementReference(used);
    map.evict(deleted);
    // evict adds to the list and does not clear it, so idle from the first call still stands in
    // front.
    EXPECT_EQ(deleted, (std::vector<Texture*>{idle, reused, used}));
    EXPECT_EQ(map.totalPoolBytes, 100u);
    EXPECT_EQ(map.usedPoolBytes, 100u);
    // An evicted texture belongs to whoever asked for the eviction. permanent is still in the map
    // and is not deleted here.
    delete idle;
    delete reused;
    delete used;
}

TEST(ReplacementMapTest, OnePathInTwoPacksIsTwoTextures) {
    Orva::ReplacementMap map;
    // The pack's index goes into the hash along with the path. Without it the second pack's image
    // would take the place of the first one's.
    EXPECT_NE(Orva::ReplacementMap::hashFromRelativePath(0, "a.png"),
              Orva::ReplacementMap::hashFromRelativePath(1, "a.png"));
    Texture* first = PoolTexture().get(1);
    Texture* second = PoolTexture().get(1);
    map.addLoadedTexture(first, 0, "a.png", true);
    map.addLoadedTexture(second, 1, "a.png", true);
    EXPECT_EQ(map.getFromRelativePath(0, "a.png"), first);
    EXPECT_EQ(map.getFromRelativePath(1, "a.png"), second);
}

TEST(ReplacementMapTest, UnusedEntriesStayWhileThePackIsNotEditable) {
    Orva::ReplacementMap map;
    // Entry 1 has neither a path nor a resolved file and is the one to be removed. Entry 2 has no
    // path but is resolved to 2.png below, and entry 3 has a path of its own.
    map.database.textures = {packEntry(1, "", ReplacementOperation::Auto), packEntry(2, "", ReplacementOperation::Auto),
                             packEntry(3, "listed", ReplacementOperation::Auto)};
    map.resolvedPathsByHash.resize(2);
    map.resolvedPathsByHash[0][2] = {0, 2, "2.png"};
    map.removeUnusedEntriesFromDatabase();
    // Without editable the call must leave the database alone, since it belongs to a pack that
    // can't be saved.
    EXPECT_EQ(map.database.textures.size(), 3u);
    map.editable = true;
    map.removeUnusedEntriesFromDatabase();
    ASSERT_EQ(map.database.textures.size(), 2u);
    EXPECT_EQ(map.database.textures[0].hashes.orva, Orva::ReplacementDatabase::hashToString(uint64_t(2)));
    EXPECT_EQ(map.database.textures[1].path, "listed");
}

// -------------------------------------------------------------- the cache

// A pack's files seen through another file system: loads are recorded and
// may be held until the test lets them go.
class WatchedFileSystem : public Orva::FileSystem {
public:
    explicit WatchedFileSystem(std::unique_ptr<Orva::FileSystem> inner) : inner(std::move(inner)) {}
    Orva::FileSystemIterator begin() const override { return inner->begin(); }
    Orva::FileSystemIterator end() const override { return inner->end(); }
    using FileSystem::load;
    // Notes the path, then waits while the files are held. The wait lets the mutex go, so hold and
    // recorded can run meanwhile. The read itself is done with the mutex taken, so reads go
    // through one at a time, in the order they are recorded.
    bool load(const std::string& path, uint8_t* buffer, size_t size) const override {
        std::unique_lock lock(mutex);
        loads.push_back(path);
        changed.notify_all();
        changed.wait(lock, [this] { return !held; });
        return inner->load(path, buffer, size);
    }
    size_t getSize(const std::string& path) const override { return inner->getSize(path); }
    bool exists(const std::string& path) const override { return inner->exists(path); }
    std::string makeCanonical(const std::string& path) const override { return inner->makeCanonical(path); }

    // Letting go has to wake every load that waits, hence notify_all after the flag has changed
    // under the mutex.
    void hold(bool value) {
        std::lock_guard lock(mutex);
        held = value;
        changed.notify_all();
    }
    std::vector<std::string> recorded() const {
        std::lock_guard lock(mutex);
        return loads;
    }

    std::unique_ptr<Orva::FileSystem> inner;
    // This and the next two are mutable because load is const in the interface and still has to
    // lock, wait and record.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    mutable std::vector<std::string> loads;
    bool held = false;
};

// Most tests write images and a database, load the pack, call upload for a hash and ask
// replacementOf what the map applied. The matching runs on the cache's upload thread, so upload is
// also the way to wait: a later call returns after earlier work has been applied.
class TexturePackTest : public RendererGpuTest {
protected:
    void SetUp() override {
        RendererGpuTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, and without this
        // check the code below would run on a device that may not be there.
        if (HasFatalFailure()) return;
        setUpLibrary(1);
        copyWorker = std::make_unique<Orva::RenderWorker>(device.get(), "Test Copy", RenderCommandListType::COPY);
        // No stream threads of its own: the tests start one when they want
        // a file streamed.
        cache = std::make_unique<GPUTextureCache>(worker.get(), copyWorker.get(), 0, library.get());
        // A gigabyte, far above what the test images take, so nothing is refused or evicted for
        // size unless a test lowers it.
        cache->setReplacementPoolMaxSize(1u << 30);
        pack = directory / "pack";
        std::filesystem::create_directories(pack);
    }
    void TearDown() override {
        // The cache goes first because it works through copyWorker and the base fixture's worker
        // until it is destroyed.
        cache.reset();
        copyWorker.reset();
        RendererGpuTest::TearDown();
    }

    void startStreamThread() {
        {
            std::lock_guard lock(cache->streamMutex);
            // The thread is counted as busy before it exists, so a waitForAllStreamThreads right
            // after this call can't find everything idle before the thread has looked at the
            // queue.
            cache->busyStreamThreads++;
        }
        // Made with the lock released, and the lock is taken again just to store it: a new thread
        // needs the same mutex to reach the queue.
        auto thread = std::make_unique<GPUTextureCache::StreamThread>(cache.get());
        std::lock_guard lock(cache->streamMutex);
        cache->streamThreads.push_back(std::move(thread));
    }

    // Puts a watcher in front of pack 0's files.
    WatchedFileSystem* watchPack() {
        std::lock_guard lock(cache->textureMapMutex);
        auto& fileSystems = cache->textureMap.replacementMap.fileSystems;
        // The pack's own file system moves into the watcher, which then takes its slot. A pack
        // must be loaded already, and the returned pointer is good until the packs are loaded
        // again or cleared.
        auto watched = std::make_unique<WatchedFileSystem>(std::move(fileSystems[0]));
        WatchedFileSystem* raw = watched.get();
        fileSystems[0] = std::move(watched);
        return raw;
    }

    // A TMEM upload under `hash`; returns once it and everything the upload
    // thread had before it are applied.
    void upload(uint64_t hash, uint32_t width = 4, uint32_t height = 4) {
        // TMEM filled with the low byte of the hash, so 0x33 gives 4096 bytes of 0x33. Two tests
        // build on this: one hashes the same bytes itself and another reads them back through the
        // debugger's services.
        std::vector<uint8_t> tmem(4096, uint8_t(hash));
        // A tile of 16-bit texels with rows one 8-byte word apart. A test that computes a hash for
        // this upload has to set the same fields.
        Orva::LoadTile tile;
        tile.siz = 2;
        tile.line = 1;
        cache->queueGPUUploadTMEM(hash, 1, tmem.data(), 4096, int(width), int(height), 0, tile, true);
        cache->waitForGPUUploads();
    }

    // The replacement the texture map applies to the hash, or null.
    Texture* replacementOf(uint64_t hash) {
        // Reads the map directly and not through useTexture, so that looking does not count as a
        // use. The lock is gone when the pointer is returned, so a test may use it only while the
        // cache keeps that texture.
        std::lock_guard lock(cache->textureMapMutex);
        const auto found = cache->textureMap.hashMap.find(hash);
        if (found == cache->textureMap.hashMap.end()) return nullptr;
        return cache->textureMap.textureReplacements[found->second];
    }

    // Reads the first level back with the texture's own size, as numbers that compare directly
    // with what solid and pngBytes were given. The texture must be RGBA8.
    std::vector<uint32_t> texelsOf(Texture* texture) {
        const std::vector<uint8_t> bytes =
            readTexture(texture->texture.get(), texture->width, texture->height, RenderFormat::R8G8B8A8_UNORM);
        std::vector<uint32_t> texels(bytes.size() / 4);
        std::memcpy(texels.data(), bytes.data(), bytes.size());
        return texels;
    }

    // Decodes on the copy worker and waits.
    std::unique_ptr<Texture> decode(const std::vector<uint8_t>& bytes, std::string* refusal = nullptr) {
        // The copy reads from this buffer when the list runs, so it has to live until wait() has
        // returned.
        std::unique_ptr<kiln::RenderBuffer> uploadBuffer;
        copyWorker->commandList->begin();
        std::unique_ptr<Texture> texture = Orva::loadTextureFromBytes(device.get(), copyWorker->commandList.get(),
                                                                      bytes, uploadBuffer, nullptr, nullptr, refusal);
        copyWorker->commandList->end();
        // A refused image has recorded nothing worth running. The list is ended in either case, so
        // the next decode can begin it again.
        if (texture != nullptr) {
            copyWorker->execute();
            copyWorker->wait();
        }
        return texture;
    }

    std::unique_ptr<Orva::RenderWorker> copyWorker;
    std::unique_ptr<GPUTextureCache> cache;
    std::filesystem::path pack;
};

TEST_F(TexturePackTest, ImagesAreLaidOutInRowsOf256AndLevelsOf512Bytes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t width, height, mipmaps;
        uint64_t memorySize;
        RenderFormat format;
    };
    // The multiplication scatters the index over the colour bits, so neighbouring texels differ
    // and a shifted or swapped row shows in the comparison below.
    std::vector<uint32_t> gradient(100 * 50);
    for (uint32_t i = 0; i < gradient.size(); i++) gradient[i] = 0xFF000000u | (i * 2654435761u >> 8);
    // A 100-texel row is 400 bytes and is padded to 512. The 4x2 image with three levels puts
    // level 0 in two rows of 256, level 1 at 512 in one row of 256 and level 2 at the next
    // multiple of 512, 1024, where it takes another 256: 1280 in all. BC1 sizes come back as whole
    // blocks, so 10 becomes 12.
    const Case cases[] = {
        {"1x1 PNG: one row padded", pngBytes(1, 1, {0xFF0000FF}), 1, 1, 1, 256, RenderFormat::R8G8B8A8_UNORM},
        {"100x50 PNG: rows of 400 bytes at 512", pngBytes(100, 50, gradient), 100, 50, 1, 512 * 50,
         RenderFormat::R8G8B8A8_UNORM},
        {"BC1 10x10: 12x12, 3 block rows of 24 bytes at 256",
         ddsBytes({.width = 10, .height = 10, .dxgiFormat = 0, .fourCC = fourCC("DXT1")}, std::vector<uint8_t>(72)), 12,
         12, 1, 3 * 256, RenderFormat::BC1_UNORM},
        {"4x2 RGBA8, 3 levels: the third at 1024",
         ddsBytes({.width = 4, .height = 2, .mipCount = 3}, std::vector<uint8_t>(32 + 8 + 4, 0x40)), 4, 2, 3,
         1024 + 256, RenderFormat::R8G8B8A8_UNORM},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Texture> texture = decode(c.bytes);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->width, c.width) << c.name;
        EXPECT_EQ(texture->height, c.height) << c.name;
        EXPECT_EQ(texture->mipmaps, c.mipmaps) << c.name;
        EXPECT_EQ(texture->memorySize, c.memorySize) << c.name;
        EXPECT_EQ(texture->format, c.format) << c.name;
    }
    // The padded rows land back in place.
    std::unique_ptr<Texture> texture = decode(pngBytes(100, 50, gradient));
    EXPECT_EQ(texelsOf(texture.get()), gradient);
    // Eight different texels for the first level, 32 bytes. The resize below adds 12 zero bytes
    // for the 2x1 and 1x1 levels, which the header promises and the check asks for.
    std::vector<uint32_t> ddsTexels = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00,
                                       0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};
    std::vector<uint8_t> data = bytesOf(ddsTexels);
    data.resize(32 + 8 + 4, 0);
    texture = decode(ddsBytes({.width = 4, .height = 2, .mipCount = 3}, data));
    EXPECT_EQ(texelsOf(texture.get()), ddsTexels);
}

TEST_F(TexturePackTest, ABadImageGivesNoTextureAndItsReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    // The size bytes alone are changed, and the data behind the header stays valid, so the refusal
    // has to come from the header check.
    std::vector<uint8_t> wide = pngBytes(2, 2, solid(4, 0));
    wide[16] = 0x7F;  // width above two billion
    std::vector<uint8_t> torn = pngBytes(8, 8, solid(64, 0xFFFFFFFF));
    // The header is whole here and the data is cut, so this one passes the header check and fails
    // in the decoder.
    torn.resize(torn.size() - 20);
    // The data of a 1024x256 picture under a header of 2x2: a megabyte
    // from a file of a few kilobytes.
    std::vector<uint8_t> inflating = pngBytes(1024, 256, solid(1024 * 256, 0));
    // Bytes 18 and 19 are the low half of the width and 22 and 23 that of the height. 1024 is 00
    // 00 04 00, so writing 0 and 2 there makes it 2, and 256 becomes 2 in the same way.
    for (size_t at : {size_t(16), size_t(20)}) inflating[at + 2] = 0, inflating[at + 3] = 2;
    // An image chunk that claims two gigabytes the file does not hold.
    std::vector<uint8_t> claiming = pngBytes(2, 2, solid(4, 0));
    // The signature takes 8 bytes and the header chunk 25, so byte 33 is the top byte of the next
    // chunk's length.
    claiming[33] = 0x7F;
    const Case cases[] = {
        {"a small header over a large picture's data", inflating, "PNG data inflates to more than its picture holds"},
        {"an image chunk past the end of the file", claiming, "PNG data could not be decoded"},
        {"neither kind", {'G', 'I', 'F', '8', '9', 'a'}, "replacement image is neither DDS nor PNG"},
        {"a DDS of too many levels", ddsBytes({.mipCount = 9}, std::vector<uint8_t>(4096)),
         support_dds::headerCheckMessage(support_dds::HeaderCheck::BadMipCount)},
        {"a PNG of impossible width", wide, Orva::pngHeaderResultMessage(Orva::PNGHeaderResult::BadDimensions)},
        {"a PNG cut short", torn, "PNG data could not be decoded"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(decode(c.bytes, &reason), nullptr) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
}

TEST_F(TexturePackTest, ALowMipCacheIsTakenWholeOrNotAtAll) {
    std::vector<uint8_t> good;
    // A backslash in a record's name counts as a slash, so this record and the next have the same
    // name. The file's three records therefore give two textures.
    appendLowMipRecord(good, "tex\\a.png", 2, 2, solid(4, 0xFF0000FF));
    appendLowMipRecord(good, "tex/a.png", 2, 2, solid(4, 0xFF00FF00));
    appendLowMipRecord(good, "b.png", 4, 1, solid(4, 0xFFFF0000));
    std::vector<uint8_t> badVersion = good, badMagic = good;
    // The bad record stands after three good ones, so a loader that kept records as it read them
    // would leave textures behind in the map.
    appendLowMipRecord(badVersion, "c.png", 1, 1, solid(1, 0), 4);
    appendLowMipRecord(badMagic, "c.png", 1, 1, solid(1, 0), 3, 0x434D4F4D);
    std::vector<uint8_t> torn = good;
    torn.resize(torn.size() - 1);

    std::unordered_map<std::string, Orva::LowMipCacheTexture> textures;
    uint64_t total = 0;
    std::unique_ptr<kiln::RenderBuffer> buffer;
    // The same map and total go through each refusal, and both must come out as empty as they went
    // in for the load that succeeds afterwards.
    for (const auto* bad : {&badVersion, &badMagic, &torn}) {
        copyWorker->commandList->begin();
        EXPECT_FALSE(cache->setLowMipCache(device.get(), copyWorker->commandList.get(), bad->data(), bad->size(),
                                           buffer, textures, total));
        copyWorker->commandList->end();
        EXPECT_TRUE(textures.empty());
        EXPECT_EQ(total, 0u);
    }
    copyWorker->commandList->begin();
    ASSERT_TRUE(cache->setLowMipCache(device.get(), copyWorker->commandList.get(), good.data(), good.size(), buffer,
                                      textures, total));
    copyWorker->commandList->end();
    // Loading just records the copies. They have to run and finish, with buffer still alive,
    // before the texels can be read back.
    copyWorker->execute();
    copyWorker->wait();
    ASSERT_EQ(textures.size(), 2u);
    ASSERT_EQ(textures.count("tex/a.png"), 1u);
    // The 2x2 image is two rows of 256 and the 4x1 image one. The duplicate name adds nothing.
    EXPECT_EQ(total, 512u + 256u);
    // The first record of a name is the one kept.
    EXPECT_EQ(texelsOf(textures["tex/a.png"].texture), solid(4, 0xFF0000FF));
    EXPECT_EQ(texelsOf(textures["b.png"].texture), solid(4, 0xFFFF0000));
    // The textures were handed to the test's map and not to the cache, so the test frees them.
    for (auto& [name, lowMip] : textures) delete lowMip.texture;
}

// A low-mip cache is a file of the pack's: one that cannot be read is told
// as the table words it, and the pack loads without its stand-ins.
TEST_F(TexturePackTest, ALowMipCacheThatCannotBeReadIsToldAndThePackLoadsWithoutIt) {
    // place puts something unreadable under the cache file's name, and words is the part of the
    // message that differs. Each case gets a pack folder of its own, named after it.
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> place;
        const char* words;
    } cases[] = {
        {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directories(file); },
         "is not a file"},
        {"too large",
         [](const std::filesystem::path& file) {
             std::vector<uint8_t> lowMip;
             appendLowMipRecord(lowMip, "a.png", 1, 1, solid(1, 0));
             writeFile(file, lowMip);
             std::filesystem::resize_file(file, Orva::ReplacementLowMipCacheMaximumBytes + 1);  // sparse
         },
         "is larger than 256 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = directory / c.name;
        std::filesystem::create_directories(folder);
        c.place(folder / "orva-low-mip-cache.bin");
        writeDatabase(folder, Orva::defaultReplacementDatabase());
        StderrCapture capture;
        ASSERT_TRUE(cache->loadReplacementDirectory({folder, ""}));
        const std::string messages = capture.take();
        EXPECT_EQ(occurrences(messages, "The low mip cache of the pack " + folder.string() + " " + c.words +
                                            ": the pack shows no stand-ins.\n"),
                  1u)
            << messages;
        std::lock_guard lock(cache->textureMapMutex);
        EXPECT_TRUE(cache->textureMap.replacementMap.lowMipTextures.empty());
    }
}

TEST_F(TexturePackTest, AStalledReplacementIsAppliedWithTheUploadThatNeedsIt) {
    writeFile(pack / "a.png", pngBytes(8, 8, solid(64, 0xFF123456)));
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    // Stall makes the upload thread decode the image as part of the upload, so the replacement is
    // in place when upload() returns and no stream thread is needed.
    database.textures = {packEntry(0xABC, "a.png", ReplacementOperation::Stall)};
    writeDatabase(pack, database);
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    EXPECT_TRUE(cache->hasReplacement(0xABC));
    EXPECT_FALSE(cache->hasReplacement(0xABD));

    upload(0xABC);
    Texture* replacement = replacementOf(0xABC);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(texelsOf(replacement), solid(64, 0xFF123456));
    uint32_t index = 0;
    hlslpp::float2 scale;
    hlslpp::float3 dimensions;
    bool replaced = false, mipmaps = false, shifted = false;
    ASSERT_TRUE(cache->useTexture(0xABC, 2, index, scale, dimensions, replaced, mipmaps, shifted));
    EXPECT_TRUE(replaced);
    // An 8-texel image over the 4-texel upload: 8 / 4 = 2.
    EXPECT_FLOAT_EQ(float(scale.x), 2.0f);
    EXPECT_TRUE(shifted);  // the default shift is half a texel
    uint64_t used = 0, total = 0, limit = 0;
    cache->getReplacementPoolStats(used, total, limit);
    // Eight rows of 32 bytes, each padded to 256. The one image is in use, so used and total
    // agree.
    EXPECT_EQ(used, 256u * 8u);
    EXPECT_EQ(total, 256u * 8u);

    // Clearing drops it from the map and the pool.
    cache->clearReplacementDirectories();
    EXPECT_EQ(replacementOf(0xABC), nullptr);
    EXPECT_FALSE(cache->hasReplacement(0xABC));
    cache->getReplacementPoolStats(used, total, limit);
    // Clearing has to take the bytes off the pool along with the texture, or the next pack would
    // start with less room.
    EXPECT_EQ(total, 0u);
}

TEST_F(TexturePackTest, TheLowMipStandInIsShownUntilTheStreamedImageArrives) {
    writeFile(pack / "s.png", pngBytes(8, 8, solid(64, 0xFF00FF00)));
    std::vector<uint8_t> lowMip;
    appendLowMipRecord(lowMip, "s.png", 2, 2, solid(4, 0xFF0000FF));
    writeFile(pack / "orva-low-mip-cache.bin", lowMip);
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    database.textures = {packEntry(0x51, "s.png", ReplacementOperation::Stream)};
    writeDatabase(pack, database);
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    uint64_t used = 0, total = 0, limit = 0;
    cache->getReplacementPoolStats(used, total, limit);
    EXPECT_EQ(used, 512u);

    upload(0x51);
    Texture* standIn = replacementOf(0x51);
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->width, 2u);
    EXPECT_EQ(texelsOf(standIn), solid(4, 0xFF0000FF));
    {
        std::lock_guard lock(cache->streamMutex);
        ASSERT_EQ(cache->streamQueue.size(), 1u);
        EXPECT_EQ(cache->streamQueue.front().relativePath, "s.png");
    }

    // The watcher goes in before the thread starts, so that it sees the first read.
    WatchedFileSystem* files = watchPack();
    startStreamThread();
    cache->waitForAllStreamThreads(false);
    EXPECT_EQ(files->recorded(), std::vector<std::string>{"s.png"});
    upload(0x52);  // one more pass: the stream result is applied by then
    Texture* full = replacementOf(0x51);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->width, 8u);
    EXPECT_EQ(texelsOf(full), solid(64, 0xFF00FF00));
    cache->getReplacementPoolStats(used, total, limit);
    EXPECT_EQ(used, 512u + 256u * 8u);
}

TEST_F(TexturePackTest, OneStreamThreadLoadsTheNewestRequestFirst) {
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    for (const char* name : {"a.png", "b.png", "c.png"}) writeFile(pack / name, pngBytes(1, 1, {0xFFFFFFFF}));
    writeDatabase(pack, database);
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    WatchedFileSystem* files = watchPack();
    {
        std::lock_guard lock(cache->streamMutex);
        // All requests are queued before any thread exists, which makes the order certain: the one
        // added last, c.png, is read first.
        for (const char* name : {"a.png", "b.png", "c.png"}) cache->streamQueue.push_back({0, name, false});
        // Taken and dropped without a read or a count.
        cache->streamQueue.push_back({0, "", false});
    }
    // Nothing has been loaded, so the average has no count to divide by and must come back as 0.
    EXPECT_EQ(cache->getAverageStreamLoadTime(), 0u);
    startStreamThread();
    cache->waitForAllStreamThreads(false);
    EXPECT_EQ(files->recorded(), (std::vector<std::string>{"c.png", "b.png", "a.png"}));
    {
        std::lock_guard lock(cache->streamStatsMutex);
        // Four requests were taken and three counted, as the one with an empty path had no file to
        // load.
        EXPECT_EQ(cache->streamLoadCount, 3u);
    }
    cache->resetStreamPerformanceCounters();
    EXPECT_EQ(cache->getAverageStreamLoadTime(), 0u);
}

TEST_F(TexturePackTest, AnEditedPackSavedIsTheSamePackLoadedBack) {
    writeFile(pack / "a.png", pngBytes(2, 2, solid(4, 0xFF0000FF)));
    writeFile(pack / "sub" / "b.png", pngBytes(2, 2, solid(4, 0xFF00FF00)));
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    database.textures = {packEntry(0xA, "a.png", ReplacementOperation::Auto)};
    writeDatabase(pack, database);
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    // The hash has to be known to the map before a replacement is added to it. No entry names it
    // yet, so the game's own texture is shown.
    upload(0xB);

    // Refused without a file that decodes, and with nothing changed.
    EXPECT_FALSE(cache->addReplacement(0xB, "missing.png", ReplacementShift::None));
    // The path is given with a backslash and must find sub/b.png. The database then holds it with
    // a slash and without the extension, as checked below.
    ASSERT_TRUE(cache->addReplacement(0xB, "sub\\b.png", ReplacementShift::None));
    cache->setReplacementOperation(0xA, ReplacementOperation::Stall);
    cache->setReplacementOperation(0xC, ReplacementOperation::Stall);  // no entry: nothing happens
    cache->setReplacementDefaultShift(ReplacementShift::None);
    // An upload of an unrelated hash, to wait until the upload thread has applied the replacement
    // just added.
    upload(0xD);
    Texture* added = replacementOf(0xB);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(texelsOf(added), solid(4, 0xFF00FF00));
    // The same file for another hash: the loaded image is used again.
    upload(0xF);
    ASSERT_TRUE(cache->addReplacement(0xF, "sub/b.png", ReplacementShift::Half));
    upload(0x10);
    // The same pointer and not an equal picture: a second decode of sub/b.png would give another
    // texture.
    EXPECT_EQ(replacementOf(0xF), added);

    // A copy, taken before the pack is loaded again below and the cache's database is replaced.
    const Orva::ReplacementDatabase edited = cache->textureMap.replacementMap.database;
    // The entries are 0xA from the file and 0xB and 0xF added here. The missing image and the
    // operation set for 0xC have added none.
    ASSERT_EQ(edited.textures.size(), 3u);
    EXPECT_EQ(edited.textures[1].path, "sub/b");
    EXPECT_EQ(edited.textures[1].hashes.orva, "000000000000000b");
    EXPECT_EQ(edited.textures[0].operation, ReplacementOperation::Stall);
    ASSERT_TRUE(cache->saveReplacementDatabase());
    // The save writes a new file beside the database and then renames it, so no ".new" may remain,
    // while the earlier database stays as ".old".
    EXPECT_FALSE(std::filesystem::exists(pack / "orva.json.new"));
    ASSERT_TRUE(std::filesystem::exists(pack / "orva.json.old"));

    const auto textOf = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string saved = textOf(pack / "orva.json");
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    const Orva::ReplacementDatabase loaded = cache->textureMap.replacementMap.database;
    std::string loadedText, editedText;
    // Both databases are written out as text, so that each field a save keeps is compared without
    // naming it.
    Orva::writeReplacementDatabaseText(loaded, loadedText);
    Orva::writeReplacementDatabaseText(edited, editedText);
    EXPECT_EQ(loadedText, editedText);
    EXPECT_EQ(loaded.configuration.defaultShift, ReplacementShift::None);
    EXPECT_TRUE(cache->hasReplacement(0xB));
    // Saving again keeps the first save as the old file.
    ASSERT_TRUE(cache->saveReplacementDatabase());
    EXPECT_EQ(textOf(pack / "orva.json.old"), saved);

    // Two packs: nothing is editable and nothing is saved.
    const std::filesystem::path second = directory / "second";
    writeDatabase(second, database);
    // With two packs it would be unclear which one an edit belongs to, so both calls must refuse.
    ASSERT_TRUE(cache->loadReplacementDirectories({{pack, ""}, {second, ""}}));
    EXPECT_FALSE(cache->addReplacement(0xE, "a.png", ReplacementShift::None));
    EXPECT_FALSE(cache->saveReplacementDatabase());
}

// A database the disk will not take is kept for the editor in the words
// standard error had, until a save is written or other packs are loaded.
TEST_F(TexturePackTest, ADatabaseThatCannotBeSavedIsKeptForTheEditorUntilOneIs) {
    writeDatabase(pack, Orva::defaultReplacementDatabase());
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    // A folder in the database's place: the new file cannot replace it.
    std::filesystem::remove(pack / "orva.json");
    // A file can't be renamed over a folder, which makes the last step of the save fail whatever
    // rights the test runs with.
    std::filesystem::create_directories(pack / "orva.json" / "in the way");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cache->saveReplacementDatabase());
    const std::string told = "Failed to write to " + (pack / "orva.json").string() + " (Is a directory).";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told + "\n");
    // The editor's text is the line from standard error without its line end.
    EXPECT_EQ(cache->packSaveFailure, told);
    std::filesystem::remove_all(pack / "orva.json");
    ASSERT_TRUE(cache->saveReplacementDatabase());
    EXPECT_EQ(cache->packSaveFailure, "");

    // Fails a second time so that loading a pack, and not a save that works, has a message to
    // clear.
    std::filesystem::remove(pack / "orva.json");
    std::filesystem::create_directories(pack / "orva.json" / "in the way");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cache->saveReplacementDatabase());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(cache->packSaveFailure, told);
    std::filesystem::remove_all(pack / "orva.json");
    writeDatabase(pack, Orva::defaultReplacementDatabase());
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    EXPECT_EQ(cache->packSaveFailure, "") << "another load, another pack";
}

TEST_F(TexturePackTest, PacksAreMatchedInOrderAndUnderTheirOwnHashVersion) {
    // Writes a pack of one image of one texel. The colour tells the packs apart when the
    // replacement is read back.
    const auto makePack = [&](const char* name, uint32_t hashVersion, uint64_t hash, uint32_t colour) {
        const std::filesystem::path path = directory / name;
        writeFile(path / "t.png", pngBytes(1, 1, {colour}));
        Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
        database.configuration.hashVersion = hashVersion;
        database.textures = {packEntry(hash, "t.png", ReplacementOperation::Stall)};
        writeDatabase(path, database);
        return path;
    };
    // The TMEM that upload() gives hash 0x33, hashed as version 4 names it.
    std::vector<uint8_t> tmem(4096, 0x33);
    Orva::LoadTile tile;
    tile.siz = 2;
    tile.line = 1;
    // Repeats upload()'s tile, its 4x4 size and its bytes, with 4 as the hash version in the last
    // place. Were any of them to differ, the old pack would never match hash 0x33.
    const uint64_t oldHash = Orva::TMEMHasher::hash(tmem.data(), tile, 4, 4, 0, 4);
    ASSERT_NE(oldHash, 0x33u);
    const std::filesystem::path future = makePack("future", 6, 0x22, 0xFFFF0000);
    std::vector<uint8_t> lowMip;
    appendLowMipRecord(lowMip, "t.png", 1, 1, {0xFF00FFFF});
    writeFile(future / "orva-low-mip-cache.bin", lowMip);
    // The first two packs both name 0x11, and the later one, the green one, must win. The old pack
    // is matched by a hash of version 4 worked out from the uploaded bytes, since 0x33 is not the
    // name it uses.
    ASSERT_TRUE(cache->loadReplacementDirectories({{makePack("first", 5, 0x11, 0xFF0000FF), ""},
                                                   {makePack("second", 5, 0x11, 0xFF00FF00), ""},
                                                   {future, ""},
                                                   {makePack("old", 4, oldHash, 0xFF00FFFF), ""}}));
    EXPECT_FALSE(cache->textureMap.replacementMap.editable);
    for (uint64_t hash : {0x11, 0x22, 0x33}) upload(hash);

    Texture* later = replacementOf(0x11);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(texelsOf(later), std::vector<uint32_t>{0xFF00FF00});
    // A hash version above the newest replaces nothing, but its stand-ins
    // are there.
    EXPECT_EQ(replacementOf(0x22), nullptr);
    EXPECT_FALSE(cache->hasReplacement(0x22));
    EXPECT_EQ(cache->textureMap.replacementMap.lowMipTextures.count("t.png"), 1u);
    Texture* old = replacementOf(0x33);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(texelsOf(old), std::vector<uint32_t>{0xFF00FFFF});
}

TEST_F(TexturePackTest, AnEvictableImageShownUnderAPreloadEntryIsCountedAndKept) {
    writeFile(pack / "b.png", pngBytes(2, 2, solid(4, 0xFF00FF00)));
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    // The filter matches every path, so an entry without an operation of its own counts as
    // preloaded.
    database.operationFilters = {{"*", ReplacementOperation::Preload}};
    writeDatabase(pack, database);
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    // With no room in the pool an evictable image is deleted as soon as nothing refers to it, so
    // the image survives only if showing it is counted as a reference.
    cache->setReplacementPoolMaxSize(0);
    upload(0xB);
    // Added while the pack runs: decoded at once and entered as evictable,
    // though the filters settle its entry as preloaded.
    ASSERT_TRUE(cache->addReplacement(0xB, "b.png", ReplacementShift::None));
    upload(0xC);
    Texture* shown = replacementOf(0xB);
    ASSERT_NE(shown, nullptr);
    {
        std::lock_guard lock(cache->textureMapMutex);
        const auto& evicted = cache->textureMap.evictedTextures;
        // Being in this list would mean that the image was evicted while the map still shows it.
        EXPECT_EQ(std::count(evicted.begin(), evicted.end(), shown), 0);
    }
    uint64_t used = 0, total = 0, limit = 0;
    cache->getReplacementPoolStats(used, total, limit);
    // Two rows padded to 256. used equals total because the image is referenced and nothing else
    // is loaded.
    EXPECT_EQ(used, 512u);
    EXPECT_EQ(total, 512u);
    EXPECT_EQ(texelsOf(shown), solid(4, 0xFF00FF00));
}

TEST_F(TexturePackTest, AnArchivePackReplacesButIsNotEdited) {
    std::string text;
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    database.textures = {packEntry(0x77, "t.png", ReplacementOperation::Stall)};
    Orva::writeReplacementDatabaseText(database, text);
    const zip_builder::Archive archive =
        zip_builder::build({zip_builder::stored("orva.json", std::vector<uint8_t>(text.begin(), text.end())),
                            zip_builder::deflated("t.png", pngBytes(1, 1, {0xFF336699}))});
    const std::filesystem::path path = directory / "pack.ovz";
    writeFile(path, archive.bytes);
    ASSERT_TRUE(cache->loadReplacementDirectory({path, ""}));
    EXPECT_FALSE(cache->textureMap.replacementMap.editable);
    // The entry says Stall, so the image is read from the archive during this upload, by the same
    // path as in a folder pack.
    upload(0x77);
    Texture* replacement = replacementOf(0x77);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(texelsOf(replacement), std::vector<uint32_t>{0xFF336699});
    EXPECT_FALSE(cache->addReplacement(0x78, "t.png", ReplacementShift::None));
    EXPECT_FALSE(cache->saveReplacementDatabase());
    // One folder alone is editable.
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    EXPECT_TRUE(cache->textureMap.replacementMap.editable);
}

TEST_F(TexturePackTest, AFolderWithALinkLoopStillLoadsAndTheCacheGoesOn) {
    writeFile(pack / "a.png", pngBytes(1, 1, {0xFF445566}));
    // One link leads to itself and two lead to each other, so following any of them ends in an
    // error. Looking through the folder must pass over them and still find a.png.
    std::filesystem::create_symlink("loop.png", pack / "loop.png");
    std::filesystem::create_symlink("there.png", pack / "here.png");
    std::filesystem::create_symlink("here.png", pack / "there.png");
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    database.textures = {packEntry(0x51, "a.png", ReplacementOperation::Stall),
                         packEntry(0x52, "loop.png", ReplacementOperation::Stall)};
    writeDatabase(pack, database);
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    EXPECT_TRUE(cache->hasReplacement(0x51));
    // The entry names a file that can't be opened, so it counts as no replacement, while its
    // neighbour works.
    EXPECT_FALSE(cache->hasReplacement(0x52));
    upload(0x51);
    Texture* replacement = replacementOf(0x51);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(texelsOf(replacement), std::vector<uint32_t>{0xFF445566});
    // The cache's own command list was ended: it loads again.
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    EXPECT_TRUE(cache->hasReplacement(0x51));
}

// A database larger than any pack's, in a folder or inflating out of a small
// archive entry, is refused unread: the pack replaces nothing, the refusal
// is on standard error and in the editor's list, and the next pack loads.
TEST_F(TexturePackTest, ADatabaseTooLargeIsRefusedUnreadAndThePackReplacesNothing) {
    std::string text;
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    database.textures = {packEntry(0x61, "t.png", ReplacementOperation::Stall)};
    Orva::writeReplacementDatabaseText(database, text);
    const std::vector<uint8_t> png = pngBytes(1, 1, {0xFF102030});
    std::vector<uint8_t> padded(text.begin(), text.end());
    // Spaces after the last brace leave the JSON valid, so the one byte over the limit is the sole
    // ground for refusal.
    padded.resize(Orva::ReplacementDatabaseMaximumBytes + 1, ' ');
    writeFile(pack / "orva.json", padded);
    writeFile(pack / "t.png", png);
    const std::filesystem::path archive = directory / "inflating.ovz";
    // The padding deflates to very little, so the archive is small and the entry's size has to be
    // judged by what it inflates to.
    writeFile(
        archive,
        zip_builder::build({zip_builder::deflated("orva.json", padded), zip_builder::stored("t.png", png)}).bytes);
    for (const std::filesystem::path& path : {pack, archive}) {
        SCOPED_TRACE(path.string());
        StderrCapture capture;
        // The load succeeds although the database is refused: the pack is there and has no
        // entries.
        ASSERT_TRUE(cache->loadReplacementDirectory({path, ""}));
        const std::string want =
            "The database of the pack " + path.string() + " is larger than 32 MiB: the pack replaces nothing.";
        EXPECT_NE(capture.take().find(want + "\n"), std::string::npos);
        // Equality with a list of one also shows that each load starts the list afresh, since the
        // folder's refusal came first.
        EXPECT_EQ(cache->packRefusals, std::vector<std::string>{want});
        EXPECT_FALSE(cache->hasReplacement(0x61));
    }
    // At the limit it is read.
    padded.resize(Orva::ReplacementDatabaseMaximumBytes);
    writeFile(pack / "orva.json", padded);
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    EXPECT_TRUE(cache->packRefusals.empty());
    EXPECT_TRUE(cache->hasReplacement(0x61));
}

// What stands under a name, to tell that nothing changed it.
std::string fingerprint(const std::filesystem::path& path) {
    std::error_code ec;
    // Looks at the name itself and not at what a link leads to, and the error code keeps a link
    // loop from throwing.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    std::string print = std::to_string(int(status.type())) + ":";
    if (std::filesystem::is_symlink(status)) print += std::filesystem::read_symlink(path, ec).string();
    // Only a regular file is opened. Opening a FIFO would wait for a writer, and a device such as
    // /dev/zero has no end.
    if (std::filesystem::is_regular_file(status)) {
        std::ifstream in(path, std::ios::binary);
        print.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return print;
}

// A folder pack whose database the program could not read loads read-only:
// the editor says why, every save is refused with it, and the user's file
// (or whatever stands under its name) is left as it was, with no ".old"
// copy made of it. One whose database reads is edited and saved as before.
TEST_F(TexturePackTest, ADatabaseThatCouldNotBeReadIsNeverMovedOrReplacedBySaving) {
    writeFile(pack / "t.png", pngBytes(1, 1, {0xFF102030}));
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    // A thousand entries from hash 0x100 on, so each broken database would replace 0x100 if it
    // were read.
    for (uint64_t i = 0; i < 1000; i++)
        database.textures.push_back(packEntry(0x100 + i, "t.png", ReplacementOperation::Auto));
    std::string entries;
    Orva::writeReplacementDatabaseText(database, entries);
    std::string strayComma = entries;
    // Puts a second comma after the first entry that is followed by another. The text before it is
    // valid, so the error comes in the middle of reading.
    strayComma.insert(strayComma.find("},") + 2, ",");
    std::string padded = entries;
    padded.resize(Orva::ReplacementDatabaseMaximumBytes + 1, ' ');
    Orva::ReplacementDatabase future = database;
    // Version 6 is above the newest one known. Saving such a database would write it back in an
    // older form, so it has to stay read-only.
    future.configuration.hashVersion = 6;
    std::string newer;
    Orva::writeReplacementDatabaseText(future, newer);
    const std::filesystem::path file = pack / "orva.json";
    const auto text = [&](const std::string& contents) {
        // contents is copied into the returned function because the case runs it later. file is
        // captured by reference and lives as long as the test.
        return [&, contents] { writeFile(file, std::vector<uint8_t>(contents.begin(), contents.end())); };
    };
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    // The last four put something other than a plain file under the name. Reading must not wait on
    // the FIFO or run on through the device, and saving must not follow or replace a link.
    const Case cases[] = {
        {"a stray comma among 1,000 entries", text(strayComma)},
        {"more bytes than the limit", text(padded)},
        {"a newer hash version", text(newer)},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a folder", [&] { std::filesystem::create_directories(file / "inside"); }},
        {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }},
        {"a link loop", [&] { std::filesystem::create_symlink("orva.json", file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the link itself and not what it leads to, and for the folder case takes its
        // contents too.
        std::filesystem::remove_all(file);
        c.make();
        const std::string before = fingerprint(file);
        StderrCapture capture;
        ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
        EXPECT_FALSE(cache->textureMap.replacementMap.editable);
        EXPECT_NE(cache->textureMap.replacementMap.readOnlyReason, "");
        EXPECT_FALSE(cache->hasReplacement(0x100));
        // The texture is known to the map now, so the refusal of addReplacement comes from the
        // pack being read-only and not from an unknown hash.
        upload(0x100);
        EXPECT_FALSE(cache->addReplacement(0x100, "t.png", ReplacementShift::None));
        // A second save must be refused like the first, so the first can't have changed the state
        // that forbids it.
        for (int save = 0; save < 2; save++) EXPECT_FALSE(cache->saveReplacementDatabase());
        EXPECT_NE(capture.take().find("The pack " + pack.string() + " is not saved. " +
                                      cache->textureMap.replacementMap.readOnlyReason + "\n"),
                  std::string::npos);
        EXPECT_EQ(fingerprint(file), before);
        // Asks for the name and not its target, so even a dangling link left there would be found.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(pack / "orva.json.old")));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(pack / "orva.json.new")));
    }

    std::filesystem::remove_all(file);
    // text only makes the function, and the second pair of brackets runs it.
    text(entries)();
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    EXPECT_TRUE(cache->textureMap.replacementMap.editable);
    EXPECT_EQ(cache->textureMap.replacementMap.readOnlyReason, "");
    EXPECT_TRUE(cache->hasReplacement(0x100));
    ASSERT_TRUE(cache->saveReplacementDatabase());
    // 1 is the number of a regular file's type in the fingerprint. The old file must hold the text
    // that was loaded, byte for byte.
    EXPECT_EQ(fingerprint(pack / "orva.json.old"), "1:" + entries);
}

// A database just under the size limit made of empty entries, loaded under
// a cap on the address space: it is refused with a message once it holds
// the most entries, and the load goes on; its document would have taken
// gigabytes and ended the program while it was destroyed.
TEST_F(TexturePackTest, AHugeDatabaseUnderAMemoryCapIsRefusedAndNothingAborts) {
    // In this style the child runs the program again from the start of this test instead of
    // forking a process that already has threads. It sets up its own cache and pack folder, which
    // is why the message below matches any folder in front of pack.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each entry takes 3 bytes with its comma, so 32 MiB hold about eleven million, ten times the
    // 1048576 allowed. The file stays under the size limit, and the entry count has to stop it.
    std::string empty = "{\"textures\": [{}";
    while (empty.size() + 8 < Orva::ReplacementDatabaseMaximumBytes) empty += ",{}";
    empty += "]}";
    writeFile(pack / "orva.json", std::vector<uint8_t>(empty.begin(), empty.end()));
    // The child has a folder of its own.
    const std::string refusal =
        "The database of the pack .*/pack holds more than 1048576 entries: the pack replaces "
        "nothing.\n";
    const auto loadCapped = [&] {
        // A gigabyte more than the test holds now.
        if (!zadove::test::cap_address_space(1ull << 30)) std::_Exit(2);
        const bool loaded = cache->loadReplacementDirectory({pack, ""});
        // Ends the child at once, without destroying the cache or the fixture. A status of 0 needs
        // the load to succeed and the pack to be read-only.
        std::_Exit(loaded && !cache->textureMap.replacementMap.editable ? 0 : 1);
    };
    EXPECT_EXIT(loadCapped(), testing::ExitedWithCode(0), refusal);
}

// A pack is read and matched on a thread of its own without the cache's
// lock, which the renderer may hold all along; it is installed once the lock
// is free. One load runs at a time, and a cache destroyed during one waits
// for it.
TEST_F(TexturePackTest, APackLoadsInTheBackgroundAndIsInstalledUnderTheLock) {
    writeFile(pack / "t.png", pngBytes(1, 1, {0xFF102030}));
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    database.textures = {packEntry(0x91, "t.png", ReplacementOperation::Stall)};
    writeDatabase(pack, database);
    EXPECT_FALSE(cache->packLoadProgress().has_value());
    {
        // Held by the test as the renderer would hold it. The loader may read and match the pack
        // meanwhile but can't install it.
        std::unique_lock lock(cache->textureMapMutex);
        ASSERT_TRUE(cache->loadReplacementDirectoriesInBackground({{pack, ""}}));
        EXPECT_FALSE(cache->loadReplacementDirectoriesInBackground({{pack, ""}})) << "one load at a time";
        for (;;) {
            const std::optional<Orva::PackLoadProgress> progress = cache->packLoadProgress();
            // Progress disappears when the load is done. It can't be done while this thread has
            // the lock, so an empty value here would mean the pack was installed without it.
            ASSERT_TRUE(progress.has_value()) << "installed without the lock";
            EXPECT_EQ(progress->packCount, 1u);
            if (progress->packsRead == 1) break;
            std::this_thread::yield();
        }
        // The pack has been read and the map must still be without it. The lock is ours, so the
        // map may be looked at directly.
        EXPECT_TRUE(cache->textureMap.replacementMap.fileSystems.empty());
    }
    cache->waitForBackgroundPackLoad();
    EXPECT_FALSE(cache->packLoadProgress().has_value());
    EXPECT_TRUE(cache->hasReplacement(0x91));
    EXPECT_TRUE(cache->textureMap.replacementMap.editable);
    upload(0x91);
    ASSERT_NE(replacementOf(0x91), nullptr);

    ASSERT_TRUE(cache->loadReplacementDirectoriesInBackground({{pack, ""}}));
    // Destroyed while the load may still be running, so the destructor has to wait for the load's
    // thread, which works on the cache. TearDown's own reset then finds nothing to do.
    cache.reset();
}

// A pack's files whose every read runs out of memory.
class ExhaustedFileSystem : public WatchedFileSystem {
public:
    using FileSystem::load;
    using WatchedFileSystem::WatchedFileSystem;
    // Throws before anything is recorded, as an allocation for the file's bytes would.
    bool load(const std::string&, uint8_t*, size_t) const override { throw std::bad_alloc(); }
};

TEST_F(TexturePackTest, RefusedReplacementsAreReportedOnceEachAndTheGameTextureStays) {
    std::vector<uint8_t> torn = pngBytes(4, 4, solid(16, 0xFFFFFFFF));
    // The header stays whole and the data is cut, so the file is refused by the decoder.
    // streamed.png holds the same bytes but meets them on the stream thread.
    torn.resize(torn.size() - 20);
    writeFile(pack / "torn.png", torn);
    writeFile(pack / "wide.png", pngBytes(8, 8, solid(64, 0xFF00FF00)));
    writeFile(pack / "gif.png", {'G', 'I', 'F', '8', '9', 'a'});
    writeFile(pack / "streamed.png", torn);
    writeFile(pack / "gone.png", pngBytes(4, 4, solid(16, 0xFFFFFFFF)));
    writeFile(pack / "empty.png", {});
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    database.textures = {packEntry(0x61, "torn.png", ReplacementOperation::Stall),
                         packEntry(0x62, "wide.png", ReplacementOperation::Stall),
                         packEntry(0x63, "gif.png", ReplacementOperation::Stall),
                         packEntry(0x64, "streamed.png", ReplacementOperation::Stream),
                         packEntry(0x65, "gone.png", ReplacementOperation::Stall),
                         packEntry(0x66, "empty.png", ReplacementOperation::Stall)};
    writeDatabase(pack, database);
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    // Gone since the pack was loaded: its read is worded as the table words it.
    std::filesystem::remove(pack / "gone.png");
    // 8x8 takes 2048 bytes of upload data.
    cache->setReplacementPoolMaxSize(2047);
    startStreamThread();
    StderrCapture capture;
    // The second pass asks for the refused images again, and the counts of one below show that a
    // refusal is remembered and not told twice.
    for (int pass = 0; pass < 2; pass++) {
        for (uint64_t hash : {0x61, 0x62, 0x63, 0x64, 0x65, 0x66}) upload(hash);
        cache->waitForAllStreamThreads(false);
    }
    const std::string messages = capture.take();
    const std::string where = " in " + pack.string() + ": ";
    EXPECT_EQ(occurrences(messages, "Refused the replacement torn.png" + where + "PNG data could not be decoded.\n"),
              1u)
        << messages;
    EXPECT_EQ(occurrences(messages, "Refused the replacement wide.png" + where +
                                        "it needs 2048 bytes, more than the 2047 the replacement pool holds.\n"),
              1u)
        << messages;
    EXPECT_EQ(occurrences(messages,
                          "Refused the replacement gif.png" + where + "replacement image is neither DDS nor PNG.\n"),
              1u)
        << messages;
    // Only the start is compared, without the reason, to show that the stream thread reports
    // through the same words and once.
    EXPECT_EQ(occurrences(messages, "Refused the replacement streamed.png" + where), 1u) << messages;
    EXPECT_EQ(occurrences(messages, "Refused the replacement gone.png" + where +
                                        "the file could not be read (No such file or directory).\n"),
              1u)
        << messages;
    // There, and told as what it is.
    EXPECT_EQ(occurrences(messages, "Refused the replacement empty.png" + where + "the file is empty.\n"), 1u)
        << messages;
    for (uint64_t hash : {0x61, 0x62, 0x63, 0x64, 0x65, 0x66}) EXPECT_EQ(replacementOf(hash), nullptr) << hash;

    // Loading the packs again reports again: the reload looks for the
    // textures already uploaded on the upload thread, which may report the
    // file before the next upload asks for it.
    StderrCapture again;
    // Loading forgets the earlier refusals, because the user may have mended the files in the
    // meantime.
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    upload(0x61);
    EXPECT_EQ(occurrences(again.take(), "Refused the replacement torn.png"), 1u);
}

TEST_F(TexturePackTest, AReplacementWithoutMemoryForItIsRefusedOnEveryWorkerThread) {
    writeFile(pack / "a.png", pngBytes(2, 2, solid(4, 0xFF000000)));
    writeFile(pack / "b.png", pngBytes(2, 2, solid(4, 0xFF000000)));
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    database.textures = {packEntry(0x71, "a.png", ReplacementOperation::Stall),
                         packEntry(0x72, "b.png", ReplacementOperation::Stream)};
    writeDatabase(pack, database);
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    {
        std::lock_guard lock(cache->textureMapMutex);
        auto& fileSystems = cache->textureMap.replacementMap.fileSystems;
        // Put in after the pack was loaded, so its database could still be read and only the
        // images run out of memory.
        fileSystems[0] = std::make_unique<ExhaustedFileSystem>(std::move(fileSystems[0]));
    }
    startStreamThread();
    StderrCapture capture;
    // The Stall entry is read on the upload thread and the Stream entry of the next upload on the
    // stream thread. Each has to catch the exception itself, as one that leaves a thread ends the
    // program.
    upload(0x71);
    upload(0x72);
    cache->waitForAllStreamThreads(false);
    // One more upload, so the result of the streamed file has been dealt with before the messages
    // are taken.
    upload(0x73);
    const std::string messages = capture.take();
    for (const char* name : {"a.png", "b.png"}) {
        EXPECT_EQ(occurrences(messages, std::string("Refused the replacement ") + name + " in " + pack.string() +
                                            ": there is not enough memory for it.\n"),
                  1u)
            << messages;
    }
    EXPECT_EQ(replacementOf(0x71), nullptr);
    EXPECT_EQ(replacementOf(0x72), nullptr);
}

// A pack that cannot be opened is refused with the file and the reason, on
// standard error and in the refusals the editor's Textures tab shows.
TEST_F(TexturePackTest, PacksThatCannotBeOpenedLeaveNoneLoaded) {
    StderrCapture capture;
    EXPECT_FALSE(cache->loadReplacementDirectory({directory / "nowhere", ""}));
    writeFile(directory / "not-a-zip.ovz", {1, 2, 3, 4});
    EXPECT_FALSE(cache->loadReplacementDirectory({directory / "not-a-zip.ovz", ""}));
    // What the editor's Textures tab shows: the file and why, not only that
    // it failed.
    EXPECT_EQ(
        cache->packRefusals,
        std::vector<std::string>{"Failed to load file system as a pack for replacements. The archive " +
                                 (directory / "not-a-zip.ovz").string() + " is no zip archive that can be read."});
    // Broken JSON is not a reason to refuse the pack. It loads and replaces nothing, and the error
    // is told.
    writeFile(pack / "orva.json", {'{', 'x'});
    EXPECT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    const std::string messages = capture.take();
    EXPECT_NE(messages.find("Failed to identify what type of filesystem the path is. The pack " +
                            (directory / "nowhere").string() + " is not there.\n"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("Failed to load file system as a pack for replacements. The archive " +
                            (directory / "not-a-zip.ovz").string() + " is no zip archive that can be read.\n"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("JSON parsing error: "), std::string::npos);
    // An empty list is the way to have no packs, so it counts as a success.
    EXPECT_TRUE(cache->loadReplacementDirectories({}));
}

// The draw-call debugger's panels reach the pack through these services:
// without a cache they answer as empty; with one they read and edit the
// folder pack loaded and give the stored TMEM bytes of an uploaded texture.
TEST_F(TexturePackTest, TheDebuggersServicesReadAndEditTheLoadedPack) {
    // textureCache is not set yet. Each call up to the point where it is must answer as empty, and
    // addReplacement must do nothing.
    Orva::GPUDebuggerServices services;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(services.singleReplacementDirectory());
    EXPECT_EQ(services.replacementHashVersion(), 0u);
    EXPECT_TRUE(services.replacementDirectory().empty());
    EXPECT_FALSE(services.findReplacement(0xABC).has_value());
    EXPECT_FALSE(services.textureTMEM(0xABC, 1, bytes));
    services.addReplacement(0xABC, "a.png", 0);

    services.textureCache = cache.get();
    EXPECT_FALSE(services.singleReplacementDirectory()) << "no pack loaded";
    writeFile(pack / "a.png", pngBytes(2, 2, solid(4, 0xFF112233)));
    writeFile(pack / "b.png", pngBytes(2, 2, solid(4, 0xFF445566)));
    Orva::ReplacementDatabase database = Orva::defaultReplacementDatabase();
    // Set to 4 and not left at the default, so the services are shown to report the pack's own
    // version.
    database.configuration.hashVersion = 4;
    database.textures = {packEntry(0xABC, "a.png", ReplacementOperation::Stall)};
    database.textures[0].shift = ReplacementShift::None;
    writeDatabase(pack, database);
    ASSERT_TRUE(cache->loadReplacementDirectory({pack, ""}));
    EXPECT_TRUE(services.singleReplacementDirectory());
    EXPECT_EQ(services.replacementHashVersion(), 4u);
    EXPECT_EQ(services.replacementDirectory(), pack);
    // Found by hash with the path as the file has it, extension included. Only entries added later
    // are recorded without one.
    const std::optional<Orva::DebuggerReplacement> a = services.findReplacement(0xABC);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->path, "a.png");
    EXPECT_EQ(a->shift, uint32_t(ReplacementShift::None));
    EXPECT_EQ(a->operation, uint32_t(ReplacementOperation::Stall));

    // The services take shifts and operations as plain numbers, so the enums are cast on the way
    // in and out.
    services.addReplacement(0xDEF, "b.png", uint32_t(ReplacementShift::Half));
    std::optional<Orva::DebuggerReplacement> b = services.findReplacement(0xDEF);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->path, "b") << "recorded as the pack records paths, without the image's extension";
    EXPECT_EQ(b->shift, uint32_t(ReplacementShift::Half));
    // No operation was given when the entry was added, so it starts as Auto and the pack's filters
    // decide.
    EXPECT_EQ(b->operation, uint32_t(ReplacementOperation::Auto));
    services.setReplacementShift(0xDEF, uint32_t(ReplacementShift::Auto));
    services.setReplacementOperation(0xDEF, uint32_t(ReplacementOperation::Preload));
    b = services.findReplacement(0xDEF);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->shift, uint32_t(ReplacementShift::Auto));
    EXPECT_EQ(b->operation, uint32_t(ReplacementOperation::Preload));

    // A file the pack does not have is reported and nothing is recorded.
    StderrCapture capture;
    // The service returns nothing, so the message and the missing entry are the two signs that it
    // refused.
    services.addReplacement(0x123, "missing.png", 0);
    EXPECT_NE(capture.take().find("The replacement missing.png could not be loaded.\n"), std::string::npos);
    EXPECT_FALSE(services.findReplacement(0x123).has_value());

    upload(0x33);
    // The bytes come from the uploaded texture itself and need no replacement. They are the 4096
    // bytes of 0x33 that upload() filled TMEM with.
    ASSERT_TRUE(services.textureTMEM(0x33, 7, bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>(4096, 0x33));
    EXPECT_FALSE(services.textureTMEM(0x34, 7, bytes)) << "a hash the cache never saw";

    // The raster shader's text, pixel shader first.
    const auto [pixel, vertex] = services.shaderText(Orva::ShaderDescription{});
    EXPECT_NE(pixel.find("PSMain"), std::string::npos);
    EXPECT_NE(vertex.find("VSMain"), std::string::npos);
}

}  // namespace
}  // namespace kiln::test
