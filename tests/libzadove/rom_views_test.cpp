// The cartridge's two views in console memory: the words placed, and the
// views made ahead while the program starts, moved in only for an image
// read from the file they were made from.
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

#include "zadove/rom.h"
#include "zadove_test/files.h"
#include "zadove_test/harness.h"

namespace {

using zadove::test::TranslatedTest;

class RomViewsTest : public TranslatedTest {
protected:
    // The uncached view lies above the 512 MiB the reservation opens, as
    // the shell's start opens it.
    bool open_upper_memory() { return ::mprotect(rdram() + 0x20000000, 0xE0000000, PROT_READ | PROT_WRITE) == 0; }
};

TEST_F(RomViewsTest, RomImageWordsAtBothCartridgeAddresses) {
    ASSERT_TRUE(open_upper_memory());
    const uint8_t rom[6] = {0x80, 0x37, 0x12, 0x40, 0xAA, 0xBB};
    zadove::place_rom_image(rdram(), rom);
    EXPECT_EQ(mem().read<uint32_t>(0x90000000), 0x80371240u);
    EXPECT_EQ(mem().read<uint32_t>(0xB0000000), 0x80371240u);
    EXPECT_EQ(mem().read<uint32_t>(0x90000004), 0u) << "a trailing partial word is left out";
}

// The placement as it was first written: each whole word read big-endian
// and stored through the console address of each cartridge view.
void place_word_by_word(uint8_t* rdram, const uint8_t* rom, size_t size) {
    for (size_t off = 0; off + 4 <= size; off += 4) {
        const uint32_t word = (uint32_t{rom[off]} << 24) | (uint32_t{rom[off + 1]} << 16) |
                              (uint32_t{rom[off + 2]} << 8) | uint32_t{rom[off + 3]};
        wr<uint32_t>(rdram, static_cast<uint32_t>(0x90000000u + off), word);
        wr<uint32_t>(rdram, static_cast<uint32_t>(0xB0000000u + off), word);
    }
}

// A whole image of random bytes, and lengths around the pieces the placement
// works in, each from an unaligned start: both cartridge views hold what the
// word-by-word placement puts there, and the words past the end stay as they
// were.
TEST_F(RomViewsTest, RomPlacementMatchesTheWordByWordPlacement) {
    ASSERT_TRUE(open_upper_memory());
    std::vector<uint8_t> rom(0x1000000 + 16);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (uint8_t& b : rom) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        b = static_cast<uint8_t>(state >> 56);
    }
    uint8_t* const views[2] = {zadove_mem::host(rdram(), 0x90000000), zadove_mem::host(rdram(), 0xB0000000)};
    constexpr uint32_t kMark = 0x5A5A5A5A;
    for (const size_t size : {size_t{0x1000000}, size_t{0x1000000 - 1}, size_t{13}, size_t{12}, size_t{8}, size_t{7},
                              size_t{4}, size_t{3}, size_t{0}}) {
        for (const size_t start : {size_t{0}, size_t{1}}) {
            const size_t covered = (size & ~size_t{3}) + 8;
            std::vector<uint8_t> expected[2];
            for (uint8_t* view : views) std::memset(view, 0x5A, covered);
            place_word_by_word(rdram(), rom.data() + start, size);
            for (int v = 0; v < 2; v++) expected[v].assign(views[v], views[v] + covered);
            for (uint8_t* view : views) std::memset(view, 0x5A, covered);
            zadove::place_rom_image(rdram(), std::span(rom).subspan(start, size));
            for (int v = 0; v < 2; v++) {
                EXPECT_TRUE(std::memcmp(views[v], expected[v].data(), covered) == 0)
                    << "view " << v << ", " << size << " bytes from offset " << start;
            }
            EXPECT_EQ(mem().read<uint32_t>(static_cast<uint32_t>(0x90000000u + (size & ~size_t{3}))), kMark);
        }
    }
}

// Views made ahead from a stored ROM are placed only for an image from the
// same file, unchanged: an image read again from a file rewritten since,
// one from no file (a patched image, a test's), the same file's image after
// the views were let go (a ROM chosen instead) and another image each get
// their own words, where views kept too long would hide them.
TEST_F(RomViewsTest, ViewsMadeAheadArePlacedOnlyForTheirFile) {
    ASSERT_TRUE(open_upper_memory());
    enum class After { Nothing, FileRewritten, NoFile, Dropped };
    const struct {
        const char* name;
        After after;
    } cases[] = {
        {"the image read ahead, its file unchanged", After::Nothing},
        {"an image read again from the file rewritten since", After::FileRewritten},
        {"an image from no file", After::NoFile},
        {"the file's image after the views were let go", After::Dropped},
    };
    const auto image_of = [](uint8_t seed) {
        std::vector<uint8_t> image(16u << 20);
        for (size_t i = 0; i < image.size(); i++) image[i] = static_cast<uint8_t>(i * 131 + (i >> 13) + seed);
        const uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
        std::copy(magic, magic + 4, image.begin());
        return image;
    };
    const std::vector<uint8_t> first = image_of(1), second = image_of(2);
    for (const auto& c : cases) {
        zadove::test::TempDir dir;
        const std::filesystem::path stored = dir / "game.z64";
        zadove::test::write_bytes_file(stored, first);
        zadove::RomRead ahead = zadove::read_rom_ahead(stored, first.size());
        ASSERT_TRUE(ahead) << c.name;
        zadove::RomRead placed = std::move(ahead);
        switch (c.after) {
            case After::Nothing:
                break;
            case After::FileRewritten:
                std::filesystem::remove(stored);
                zadove::test::write_bytes_file(stored, second);
                placed = zadove::read_rom(stored);
                break;
            case After::NoFile:
                placed.image = second;
                placed.source = {};
                break;
            case After::Dropped:
                zadove::drop_rom_read_ahead();
                placed.image = second;
                break;
        }
        zadove::place_rom_image(rdram(), placed.image, placed.source);
        const std::vector<uint8_t>& expected = c.after == After::Nothing ? first : second;
        std::vector<uint8_t> words(expected.size());
        zadove::swap_words(expected.data(), words.data(), expected.size());
        for (const uint32_t view : {zadove::kRomCachedView, zadove::kRomUncachedView}) {
            EXPECT_TRUE(std::memcmp(zadove_mem::host(rdram(), view), words.data(), words.size()) == 0)
                << c.name << ", the view at 0x" << std::hex << view;
        }
    }
}
}  // namespace
