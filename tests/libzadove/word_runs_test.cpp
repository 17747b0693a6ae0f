// The run forms of console memory (copy, fill, read and write n words; copy
// and fill n bytes) give exactly what the word-by-word or byte-by-byte loop
// of rd/wr gives, and touch nothing past the run.
#include <vector>

#include "zadove_test/harness.h"

namespace {

using zadove::test::TranslatedTest;

// Offsets in bytes from an area's base, and a count whose unit is the test's: words for
// copy_words, bytes for copy_byte_run. An offset plus its run must stay below kArea, since nothing
// past the area is compared.
struct CopyCase {
    uint32_t dst, src, n;
    const char* what;
};

class WordRunsTest : public TranslatedTest {
protected:
    // Two copies of one patterned area: the run form works on one, the
    // word-by-word loop on the other, and the two must end alike.
    static constexpr uint32_t kArea = 0x200;
    // The bases lie 0x80000 apart, far more than kArea, so the two areas never overlap, and an
    // offset has the same alignment in both.
    static constexpr uint32_t kFormBase = 0x80100000;
    static constexpr uint32_t kLoopBase = 0x80180000;

    void pattern_both() {
        for (uint32_t o = 0; o < kArea; o += 4) {
            // Gives each word of the area its own value, so a word that lands in the wrong place
            // shows: offset 0x40 holds 0xA5404040 and offset 0x44 holds 0xA5444444.
            const uint32_t v = 0xA5000000u + o * 0x10101u;
            wr<uint32_t>(rdram(), kFormBase + o, v);
            wr<uint32_t>(rdram(), kLoopBase + o, v);
        }
    }
    void expect_areas_equal(const char* what) {
        // Walks the whole area rather than the run, so a stray write before or after it is caught
        // too. The assertion leaves only this function at the first differing byte; the caller
        // goes on to its next case.
        for (uint32_t o = 0; o < kArea; o++) {
            ASSERT_EQ(rd<uint8_t>(rdram(), kFormBase + o), rd<uint8_t>(rdram(), kLoopBase + o))
                << what << ": byte at area offset 0x" << std::hex << o;
        }
    }
    // Each case's copy by the run form in one area and by the forward loop
    // of single accesses in the other; the areas must end alike.
    template <size_t N, class Form, class Loop>
    void expect_copies_alike(const CopyCase (&cases)[N], Form form, Loop one) {
        for (const CopyCase& c : cases) {
            // Both areas start afresh for each case, or one case's copy would become the next
            // one's source.
            pattern_both();
            form(kFormBase + c.dst, kFormBase + c.src, c.n);
            // The ascending order is part of the expected result where the runs overlap. The
            // callable gets the bare index and scales it itself, by 4 for words and by 1 for
            // bytes.
            for (uint32_t i = 0; i < c.n; i++) one(kLoopBase + c.dst, kLoopBase + c.src, i);
            expect_areas_equal(c.what);
        }
    }
};

TEST_F(WordRunsTest, CopyMatchesTheForwardWordLoop) {
    // With the destination at 0x44 and the source at 0x40, the first step puts 0xA5404040 at 0x44,
    // the second reads it back from there, and so on, until all nine words up to 0x64 hold it. A
    // copy that preserved the source, as memmove does, would fail here.
    const CopyCase cases[] = {
        {0x100, 0x40, 0, "no words"},
        {0x100, 0x40, 1, "one word"},
        {0x104, 0x40, 7, "odd count, destination not 8-aligned"},
        {0x100, 0x44, 33, "a run longer than a vector, odd"},
        {0x40, 0x40, 9, "onto itself"},
        {0x44, 0x40, 9, "destination one word ahead: the loop repeats the first word"},
        {0x4C, 0x40, 9, "destination three words ahead, inside the source"},
        {0x40, 0x44, 9, "destination one word behind"},
        {0x42, 0x40, 5, "destination half a word ahead"},
        {0x40, 0x63, 5, "source off the word grid"},
        {0x64, 0x40, 9, "destination just past the source run"},
    };
    uint8_t* ram = rdram();
    expect_copies_alike(
        cases, [&](uint32_t dst, uint32_t src, uint32_t n) { copy_words(ram, dst, src, n); },
        [&](uint32_t dst, uint32_t src, uint32_t i) {
            wr<uint32_t>(ram, dst + 4 * i, rd<uint32_t>(ram, src + 4 * i));
        });
}

TEST_F(WordRunsTest, FillMatchesTheWordLoop) {
    const struct {
        uint32_t dst, n;
    } cases[] = {{0x40, 0}, {0x40, 1}, {0x44, 3}, {0x48, 4}, {0x4C, 5}, {0x40, 17}, {0x41, 6}};
    for (const auto& c : cases) {
        pattern_both();
        // The four bytes of the value differ, so a fill that mixed up their order would not match,
        // even from the unaligned start 0x41.
        fill_words(rdram(), kFormBase + c.dst, 0x01234567u, c.n);
        for (uint32_t i = 0; i < c.n; i++) wr<uint32_t>(rdram(), kLoopBase + c.dst + 4 * i, 0x01234567u);
        expect_areas_equal(("fill of " + std::to_string(c.n) + " words").c_str());
    }
}

TEST_F(WordRunsTest, ReadAndWriteCarryWordValues) {
    for (uint32_t n : {0u, 1u, 2u, 5u, 19u}) {
        pattern_both();
        // One element more than the run: the last keeps its marker unless read_words writes too
        // far, and with n at 0 there is still an element to check.
        std::vector<uint32_t> values(n + 1, 0xDEADBEEFu);
        read_words(rdram(), kFormBase + 0x24, values.data(), n);
        for (uint32_t i = 0; i < n; i++) ASSERT_EQ(values[i], rd<uint32_t>(rdram(), kFormBase + 0x24 + 4 * i)) << n;
        EXPECT_EQ(values[n], 0xDEADBEEFu) << "read past the run of " << n;

        for (uint32_t i = 0; i < n; i++) values[i] = 0x80000000u + i;
        write_words(rdram(), kFormBase + 0x104, values.data(), n);
        for (uint32_t i = 0; i < n; i++) wr<uint32_t>(rdram(), kLoopBase + 0x104 + 4 * i, values[i]);
        // The loop's area was never passed to read_words, so this also shows any change the read
        // made to memory.
        expect_areas_equal(("write of " + std::to_string(n) + " words").c_str());
    }
}

TEST_F(WordRunsTest, ByteCopyMatchesTheForwardByteLoop) {
    // Sides that agree modulo 4 can share whole words: 41 bytes to 0x102 from 0x46 are 2 bytes up
    // to the word boundary, nine words, then 3 bytes. From 0x42 to 0x101 the sides never reach a
    // boundary together.
    const CopyCase cases[] = {
        {0x100, 0x40, 0, "no bytes"},
        {0x100, 0x40, 7, "below the block size"},
        {0x100, 0x40, 8, "two whole words"},
        {0x101, 0x41, 30, "both one byte into their words"},
        {0x103, 0x43, 9, "a head of one byte"},
        {0x102, 0x46, 41, "head and tail around the words"},
        {0x101, 0x42, 40, "sides sitting differently"},
        {0x40, 0x40, 33, "onto itself"},
        {0x41, 0x40, 33, "destination one byte ahead: the loop repeats the first byte"},
        {0x44, 0x40, 33, "destination one word ahead"},
        {0x58, 0x40, 32, "destination ahead, ending inside the source run"},
        {0x60, 0x40, 32, "destination just past the source run"},
        {0x3C, 0x40, 33, "destination one word behind"},
        {0x3F, 0x43, 29, "destination one word behind, off the grid"},
    };
    uint8_t* ram = rdram();
    expect_copies_alike(
        cases, [&](uint32_t dst, uint32_t src, uint32_t n) { copy_byte_run(ram, dst, src, n); },
        [&](uint32_t dst, uint32_t src, uint32_t i) { wr<uint8_t>(ram, dst + i, rd<uint8_t>(ram, src + i)); });
}

TEST_F(WordRunsTest, ByteFillMatchesTheByteLoop) {
    // The starts cover all four positions in a word. From 0x43, 37 bytes are one byte up to 0x44
    // and then exactly nine words.
    const struct {
        uint32_t dst, n;
    } cases[] = {{0x40, 0}, {0x41, 3}, {0x43, 7}, {0x40, 8}, {0x41, 8}, {0x42, 13}, {0x43, 37}, {0x44, 40}};
    for (const auto& c : cases) {
        pattern_both();
        fill_byte_run(rdram(), kFormBase + c.dst, 0x5A, c.n);
        for (uint32_t i = 0; i < c.n; i++) wr<uint8_t>(rdram(), kLoopBase + c.dst + i, 0x5A);
        expect_areas_equal(("fill of " + std::to_string(c.n) + " bytes from 0x" + std::to_string(c.dst)).c_str());
    }
}

TEST(WordsCoveringTest, CountsEveryWordAByteLoopTouches) {
    // A part of a word counts as a whole one, so 5 bytes need 2 words. The last case rules out
    // adding 3 in 32 bits before dividing: 0xFFFFFFFF would wrap to 2 and give 0 words.
    const struct {
        uint32_t bytes, words;
    } cases[] = {{0, 0}, {1, 1}, {3, 1}, {4, 1}, {5, 2}, {0x14, 5}, {0xFFFFFFFC, 0x3FFFFFFF}, {0xFFFFFFFF, 0x40000000}};
    for (const auto& c : cases) EXPECT_EQ(words_covering(c.bytes), c.words) << c.bytes;
}

TEST_F(WordRunsTest, WordsKeepTheByteRule) {
    // A run moves words, so the bytes inside each keep their console order.
    const uint32_t words[] = {0x11223344u, 0x55667788u, 0x99AABBCCu};
    write_words(rdram(), 0x80100000, words, 3);
    copy_words(rdram(), 0x80100100, 0x80100000, 3);
    // The most significant byte has the lowest address. Offset 7 is thus the last byte of the
    // second word, 0x88, and the halfword at offset 0xA is the low half of the third, 0xBBCC.
    EXPECT_EQ(rd<uint8_t>(rdram(), 0x80100100), 0x11);
    EXPECT_EQ(rd<uint8_t>(rdram(), 0x80100107), 0x88);
    EXPECT_EQ(rd<uint16_t>(rdram(), 0x8010010A), 0xBBCC);
}

}  // namespace
