// Framebuffer pixels between RDRAM, native targets and render targets on
// the validating software device: images come back byte for byte, uploads
// of unchanged bytes report nothing, CPU writes are found and uploaded,
// and write-back stops at the end of RDRAM.
#include "zadove_test/framebuffer_fixture.h"

#include <algorithm>
#include <vector>

#include "orva_framebuffer_operations.h"
#include "orva_native_target.h"
#include "orva_render_target.h"

namespace kiln::test {
namespace {

using Orva::Framebuffer;
using Orva::FramebufferChange;

constexpr uint32_t kAddress = 0x2000;

struct RoundTrip {
    const char* name;
    uint8_t siz, fmt;
    uint32_t ditherPattern;
    float scaleX = 1.0f, scaleY = 1.0f;
};

class FramebufferNativeTest : public FramebufferGpuTest {
protected:
    // Each image from RDRAM into a target of the library's sample count and
    // back: every byte as it was, nothing past the image written.
    void checkRoundTrips(const std::vector<RoundTrip>& cases) {
        constexpr uint32_t kWidth = 20, kHeight = 11;
        uint32_t seed = 1;
        for (const RoundTrip& c : cases) {
            SCOPED_TRACE(c.name);
            const uint32_t size = Orva::imageRowBytes(kWidth, c.siz) * kHeight;
            fillImage(kAddress, size, seed++);
            Framebuffer& framebuffer = registerImage(kAddress, c.siz, c.fmt, kWidth, kHeight);
            framebuffer.ditherPatterns[c.ditherPattern] = 1;
            const Framebuffer::Type type = framebuffer.lastWriteType;
            Orva::RenderTarget target(kAddress, type, multisampling, library->usesHDR);
            target.resolutionScale = hlslpp::float2(c.scaleX, c.scaleY);
            uint32_t targetWidth = 0, targetHeight = 0, misalignment = 0;
            Orva::RenderTarget::computeScaledSize(kWidth, kHeight, target.resolutionScale, targetWidth, targetHeight,
                                                  misalignment);
            run([&](Orva::RenderWorker* w) {
                if (type == Framebuffer::Type::Depth)
                    target.setupDepth(w, targetWidth, targetHeight);
                else
                    target.setupColor(w, targetWidth, targetHeight);
                FramebufferChange* change = Orva::readChangeFromBytes(
                    w, framebuffer, manager.framebufferChangePool(), type, c.fmt, rdram.data() + kAddress,
                    rdram.size() - kAddress, 0, kHeight, library.get());
                ASSERT_NE(change, nullptr);
                target.copyFromChanges(w, *change, kWidth, kHeight, 0, library.get());
                Orva::copyRenderTargetToNative(w, framebuffer, &target, kWidth, 0, kHeight, c.fmt, 77, library.get());
            });
            std::vector<uint8_t> written(rdram.size(), 0xEE);
            EXPECT_EQ(Orva::copyNativeToRAM(framebuffer, written.data(), written.size(), kWidth, 0, kHeight), size);
            for (uint32_t i = 0; i < size; i++) {
                ASSERT_EQ(written[(kAddress + i) ^ 3], rdram[(kAddress + i) ^ 3]) << "byte " << i;
            }
            EXPECT_EQ(written[(kAddress + size) ^ 3], 0xEE);
            manager.framebufferChangePool().reset();
            manager.performDiscards({kAddress});
        }
    }
    // Draws the 16-bit colour image at `address` into a target of its size
    // and converts its rows from `rowStart` back, in the worker's list.
    void drawAndConvert(Orva::RenderWorker* w, Framebuffer& framebuffer, Orva::RenderTarget& target, uint32_t address,
                        uint32_t rowStart) {
        target.setupColor(w, framebuffer.width, framebuffer.height);
        FramebufferChange* change = Orva::readChangeFromBytes(
            w, framebuffer, manager.framebufferChangePool(), Framebuffer::Type::Color, 0, rdram.data() + address,
            rdram.size() - address, 0, framebuffer.height, library.get());
        ASSERT_NE(change, nullptr);
        target.copyFromChanges(w, *change, framebuffer.width, framebuffer.height, 0, library.get());
        Orva::copyRenderTargetToNative(w, framebuffer, &target, framebuffer.width, rowStart, framebuffer.height, 0, 0,
                                       library.get());
    }
};

TEST_F(FramebufferNativeTest, ImagesComeBackFromARenderTargetByteForByte) {
    // Dithering never moves a value the narrower format already holds, so
    // every pattern gives the bytes back.
    checkRoundTrips({
        {"16-bit RGBA, no dither", 2, 0, 3},
        {"16-bit RGBA, magic square", 2, 0, 0},
        {"16-bit RGBA, bayer", 2, 0, 1},
        {"16-bit RGBA, noise", 2, 0, 2},
        {"16-bit IA", 2, 3, 3},
        {"32-bit RGBA", 3, 0, 0},
        {"8-bit I", 1, 4, 3},
        {"8-bit IA", 1, 3, 3},
        {"4-bit I", 0, 4, 3},
        {"16-bit depth", 2, 5, 0},
        // Scaled targets are read at the centre of each native pixel; a
        // widened one holds the image centred at its vertical scale.
        {"16-bit RGBA at scale 2", 2, 0, 0, 2.0f, 2.0f},
        {"32-bit RGBA widened", 3, 0, 3, 3.0f, 2.0f},
        {"16-bit depth at scale 3", 2, 5, 0, 3.0f, 3.0f},
    });
}

TEST_F(FramebufferNativeTest, ImagesComeBackThroughMultisampledAndHDRTargets) {
    setUpLibrary(4);
    checkRoundTrips({{"16-bit RGBA, 4 samples", 2, 0, 0},
                     {"32-bit RGBA, 4 samples", 3, 0, 0},
                     {"16-bit depth, 4 samples", 2, 5, 0}});
    setUpLibrary(1, true);
    checkRoundTrips({{"16-bit RGBA, HDR", 2, 0, 0}, {"32-bit RGBA, HDR", 3, 0, 0}});
}

TEST_F(FramebufferNativeTest, ComparingUploadsCountOnlyThePixelsThatChanged) {
    constexpr uint32_t kWidth = 33, kHeight = 9;
    fillImage(kAddress, kWidth * 2 * kHeight, 5);
    Framebuffer& framebuffer = registerImage(kAddress, 2, 0, kWidth, kHeight);
    // The first upload has nothing to compare with, even asked to.
    EXPECT_EQ(upload(framebuffer, false), kWidth * kHeight);
    EXPECT_EQ(upload(framebuffer, false), 0u);
    // Three pixels, one of them only in its alpha bit.
    rdram[(kAddress + 0) ^ 3] ^= 0x80;
    rdram[(kAddress + 2 * 40 + 1) ^ 3] ^= 0x01;
    rdram[(kAddress + 2 * (kWidth * kHeight - 1)) ^ 3] ^= 0x10;
    EXPECT_EQ(upload(framebuffer, false), 3u);
    EXPECT_EQ(upload(framebuffer, true), kWidth * kHeight);
    // After the history is reset the newest image is the base.
    framebuffer.nativeTarget->resetBufferHistory();
    EXPECT_EQ(framebuffer.nativeTarget->readBuffersUsed, 1u);
    EXPECT_EQ(upload(framebuffer, false), 0u);
}

TEST_F(FramebufferNativeTest, AComparingUploadInTheListOfAConversionComparesWithIt) {
    constexpr uint32_t kWidth = 12, kHeight = 6;
    fillImage(kAddress, kWidth * 2 * kHeight, 9);
    Framebuffer& framebuffer = registerImage(kAddress, 2, 0, kWidth, kHeight);
    Orva::RenderTarget target(kAddress, Framebuffer::Type::Color, multisampling, library->usesHDR);
    uint32_t changed = 1;
    run([&](Orva::RenderWorker* w) {
        drawAndConvert(w, framebuffer, target, kAddress, 0);
        // The conversion's native image is the base of this comparison; the
        // validation layer's synchronisation checks see that it waits for it.
        FramebufferChange& again = Orva::useFramebufferChange(manager.framebufferChangePool(), w,
                                                              FramebufferChange::Type::Color, kWidth, kHeight, false);
        changed = Orva::copyRAMToNativeAndChanges(w, framebuffer, again, rdram.data() + kAddress,
                                                  rdram.size() - kAddress, 0, kHeight, 0, false, library.get());
    });
    EXPECT_EQ(changed, 0u);
}

TEST_F(FramebufferNativeTest, RowsPastAShorterPreviousImageCompareAsZeros) {
    constexpr uint32_t kWidth = 16, kTall = 8, kShort = 4, kRowBytes = kWidth * 2;
    fillImage(kAddress, kRowBytes * kTall, 7);
    const std::vector<uint8_t> first(rdram.begin() + kAddress, rdram.begin() + kAddress + kRowBytes * kTall);
    Framebuffer& framebuffer = registerImage(kAddress, 2, 0, kWidth, kTall);
    upload(framebuffer, false);
    fillImage(kAddress + kRowBytes * kShort, kRowBytes * (kTall - kShort), 8);
    upload(framebuffer, false);
    // The first image's buffer is kept for reuse by the next upload.
    framebuffer.nativeTarget->resetBufferHistory();
    framebuffer.height = kShort;
    EXPECT_EQ(upload(framebuffer, false), 0u);
    // The lower rows go back to the first image's bytes: compared with what
    // that buffer held before, they would pass for unchanged.
    std::copy(first.begin() + kRowBytes * kShort, first.end(), rdram.begin() + kAddress + kRowBytes * kShort);
    uint32_t nonZero = 0;
    for (uint32_t i = kRowBytes * kShort; i < kRowBytes * kTall; i += 2) nonZero += (first[i] | first[i + 1]) != 0;
    framebuffer.height = kTall;
    EXPECT_EQ(upload(framebuffer, false), nonZero);
    EXPECT_EQ(upload(framebuffer, false), 0u);
}

TEST_F(FramebufferNativeTest, CheckRAMAndUploadFindExactlyTheImageTheCPUWrote) {
    constexpr uint32_t kWidth = 16, kHeight = 8, kSecond = kAddress + 0x1000;
    fillImage(kAddress, kWidth * 2 * kHeight, 11);
    fillImage(kSecond, kWidth * 2 * kHeight, 12);
    Framebuffer* images[] = {&registerImage(kAddress, 2, 0, kWidth, kHeight),
                             &registerImage(kSecond, 2, 0, kWidth, kHeight)};
    Orva::FramebufferOperationRecorder recorder(manager);
    std::vector<Orva::FramebufferOperation> operations;
    std::vector<uint32_t> discards;
    run([&](Orva::RenderWorker* w) {
        recorder.uploadRAM(w, images, 2, manager.framebufferChangePool(), rdram.data(), false, operations, discards,
                           library.get());
    });
    ASSERT_EQ(operations.size(), 2u);
    for (Framebuffer* image : images) image->RAMBytes = 0;
    manager.hashTracking(rdram.data());

    std::vector<Framebuffer*> changed;
    manager.checkRAM(rdram.data(), changed, true);
    EXPECT_TRUE(changed.empty());
    // The CPU writes one pixel of the second image.
    rdram[(kSecond + 2 * 17) ^ 3] ^= 0xFF;
    manager.checkRAM(rdram.data(), changed, true);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], images[1]);

    manager.framebufferChangePool().reset();
    run([&](Orva::RenderWorker* w) {
        recorder.uploadRAM(w, changed.data(), changed.size(), manager.framebufferChangePool(), rdram.data(), true,
                           operations, discards, library.get());
    });
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0].type, Orva::FramebufferOperation::Type::WriteChanges);
    EXPECT_EQ(operations[0].address, kSecond);
    EXPECT_NE(manager.framebufferChangePool().get(operations[0].id), nullptr);
    EXPECT_EQ(images[1]->RAMBytes, 2);
    EXPECT_TRUE(discards.empty());

    // A quarter of the image rewritten: discarded, no operation.
    for (uint32_t i = 0; i < kWidth * 2 * kHeight / 4; i++) rdram[(kSecond + i) ^ 3] ^= 0x55;
    manager.framebufferChangePool().reset();
    run([&](Orva::RenderWorker* w) {
        recorder.uploadRAM(w, changed.data(), changed.size(), manager.framebufferChangePool(), rdram.data(), true,
                           operations, discards, library.get());
    });
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ(discards, std::vector<uint32_t>{kSecond});
}

// Undithered, a 16-bit image keeps the top five bits of each 8-bit channel:
// 200 is 25 (rounding would give 24), 7 is 0 (not 1).
TEST_F(FramebufferNativeTest, AnUnditheredSixteenBitWriteBackTruncatesEachChannel) {
    constexpr uint32_t kWidth = 4, kHeight = 1, kWide = kAddress + 0x1000;
    struct Case {
        uint8_t r, g, b;
        uint16_t written;
    } const cases[kWidth] = {
        {200, 100, 50, 0xCB0D}, {200, 7, 255, 0xC83F}, {7, 255, 200, 0x07F3}, {255, 200, 7, 0xFE41}};
    // The drawn colours, in a 32-bit image loaded into the target.
    for (uint32_t x = 0; x < kWidth; x++) {
        const uint8_t bytes[4] = {cases[x].r, cases[x].g, cases[x].b, 255};
        for (uint32_t i = 0; i < 4; i++) rdram[(kWide + x * 4 + i) ^ 3] = bytes[i];
    }
    Framebuffer& wide = registerImage(kWide, 3, 0, kWidth, kHeight);
    Framebuffer& image = registerImage(kAddress, 2, 0, kWidth, kHeight);
    image.ditherPatterns[3] = 1;
    Orva::RenderTarget target(kAddress, Framebuffer::Type::Color, multisampling, library->usesHDR);
    run([&](Orva::RenderWorker* w) {
        target.setupColor(w, kWidth, kHeight);
        FramebufferChange* change =
            Orva::readChangeFromBytes(w, wide, manager.framebufferChangePool(), Framebuffer::Type::Color, 0,
                                      rdram.data() + kWide, rdram.size() - kWide, 0, kHeight, library.get());
        ASSERT_NE(change, nullptr);
        target.copyFromChanges(w, *change, kWidth, kHeight, 0, library.get());
        Orva::copyRenderTargetToNative(w, image, &target, kWidth, 0, kHeight, 0, 0, library.get());
    });
    std::vector<uint8_t> written(rdram.size(), 0);
    ASSERT_EQ(Orva::copyNativeToRAM(image, written.data(), written.size(), kWidth, 0, kHeight), kWidth * 2);
    for (uint32_t x = 0; x < kWidth; x++) {
        const uint32_t at = kAddress + x * 2;
        const uint16_t word = uint16_t((written[at ^ 3] << 8) | written[(at + 1) ^ 3]);
        EXPECT_EQ(word, cases[x].written) << "pixel " << x << std::hex << ": got " << word;
    }
}

TEST_F(FramebufferNativeTest, WriteBackStopsAtTheEndOfRDRAM) {
    constexpr uint32_t kWidth = 16, kHeight = 4, kRowBytes = kWidth * 2;
    // The image's last row and a half lie past the end of the memory.
    const uint32_t address = uint32_t(rdram.size()) - kRowBytes * 2 - kRowBytes / 2;
    fillImage(address, uint32_t(rdram.size()) - address, 21);
    Framebuffer& framebuffer = registerImage(address, 2, 0, kWidth, kHeight);
    Orva::RenderTarget target(address, Framebuffer::Type::Color, multisampling, false);
    run([&](Orva::RenderWorker* w) { drawAndConvert(w, framebuffer, target, address, 1); });
    // Memory with a guard behind what the renderer is told it may write.
    std::vector<uint8_t> written(rdram.size() + 64, 0xEE);
    const uint32_t fits = uint32_t(rdram.size()) - (address + kRowBytes);
    EXPECT_EQ(Orva::copyNativeToRAM(framebuffer, written.data(), rdram.size(), kWidth, 1, kHeight), fits);
    for (uint32_t i = 0; i < fits; i++)
        ASSERT_EQ(written[(address + kRowBytes + i) ^ 3], rdram[(address + kRowBytes + i) ^ 3]);
    for (size_t i = rdram.size(); i < written.size(); i++) ASSERT_EQ(written[i], 0xEE) << i;
    // Row 0 was not converted and stays as it was.
    EXPECT_EQ(written[address ^ 3], 0xEE);
    // A second call has no conversion left to consume.
    EXPECT_EQ(Orva::copyNativeToRAM(framebuffer, written.data(), rdram.size(), kWidth, 1, kHeight), 0u);
}

}  // namespace
}  // namespace kiln::test
