// Texture dumps: which files a named texture leaves in the dump folder, what
// RDRAM range each load description covers, and the JSON forms of the
// records they hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "orva_texture_dump.h"
#include "orva_texture_manager.h"
#include "zadove_test/files.h"
#include "zadove_test/renderer_fixture.h"

namespace zadove::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Stands in for a texture cache in the upload tests. It reports no replacement for any hash and
// drops what is queued, so a dump's files are the effect left to check.
class NullCache : public Orva::TextureCache {
public:
    bool hasReplacement(uint64_t) const override { return false; }
    void queueGPUUploadTMEM(uint64_t, uint64_t, const uint8_t*, int, int, int, uint32_t, const Orva::LoadTile&,
                            bool) override {}
};

class TextureDumpTest : public RendererTest {
protected:
    TextureDumpTest() {
        state->dumpTexturesPath = folder.path();
        // Both fills repeat every 256 bytes, since 3 and 7 are odd. Two ranges whose starts differ
        // by less than that hold different bytes, so a comparison catches a wrong row or texel
        // offset. The RDRAM fill runs from 0x100000 to 0x11ffff and so also covers the palette
        // image at 0x108000.
        for (uint32_t i = 0; i < 4096; i++) state->rdp->TMEM[i] = uint8_t(i * 3 + 1);
        for (uint32_t i = 0; i < 0x20000; i++) rdram.data()[0x100000 + i] = uint8_t(i * 7);
    }

    // Lists the direct entries of the temporary folder, subfolders included, whatever
    // dumpTexturesPath is at the time. The set makes comparisons independent of the order in which
    // the directory is read.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) names.insert(entry.path().filename().string());
        return names;
    }

    // Copies from an offset into RDRAM without a bounds check: start + length must not exceed
    // rdram.size().
    std::vector<uint8_t> rdramBytes(uint32_t start, uint32_t length) {
        return std::vector<uint8_t>(rdram.data() + start, rdram.data() + start + length);
    }

    // Records a load of the given type into TMEM word `tmem`.
    void recordLoad(uint16_t tmem, Orva::LoadOperation::Type type, const Orva::LoadTile& tile,
                    const Orva::LoadTexture& texture) {
        // The key is the TMEM word a draw later names in its own tile, so a load is found when the
        // two agree. Recording again at the same word replaces the earlier type, tile and texture.
        Orva::LoadOperation& operation = state->tmemLoadOperations[tmem];
        operation.type = type;
        operation.tile = tile;
        operation.texture = texture;
    }

    TempDir folder;
    NullCache cache;
};

// 16-bit texels, 32 wide in RDRAM; a load of rows 2..5, texels 4.. of each.
Orva::LoadTile loadedTile() {
    Orva::LoadTile t;
    t.siz = 2;
    t.tmem = 8;
    // Tile coordinates are in quarter texels and both ends are inclusive: texels 4 to 19 make 16 a
    // row, rows 2 to 5 make 4. With 16-bit texels in an image 32 wide, the first one lies at 4 * 2
    // + 2 * 64 = 136 bytes from the image address.
    t.uls = 4 * 4;
    t.ult = 2 * 4;
    t.lrs = 19 * 4;
    t.lrt = 5 * 4;
    return t;
}

// The width is in texels, so the bytes in a row depend on siz: 32 texels of siz 2 take 64 bytes.
Orva::LoadTexture image(uint32_t address, uint8_t siz, uint16_t width) {
    Orva::LoadTexture texture;
    texture.address = address;
    texture.siz = siz;
    texture.width = width;
    return texture;
}

// The default word 8 matches the one the tests pass to recordLoad. A line of 4 TMEM words is 32
// bytes, which is 16 texels at siz 2.
Orva::LoadTile drawnTile(uint8_t siz = 2, uint16_t tmem = 8) {
    Orva::LoadTile t;
    t.fmt = 0;
    t.siz = siz;
    t.tmem = tmem;
    t.line = 4;
    return t;
}

TEST_F(TextureDumpTest, BaseNameIsTheHashInSixteenDigitsAndTheVersion) {
    recordLoad(8, Orva::LoadOperation::Type::Tile, loadedTile(), image(0x100000, 2, 32));
    // The last argument is the palette mode. Zero means no palette, so only the four plain files
    // appear.
    state->textureManager.dumpTexture(0x1f, *state, drawnTile(), 16, 4, 0);
    EXPECT_EQ(files(), (std::set<std::string>{"000000000000001f.v5.tmem", "000000000000001f.v5.rice.rdram",
                                              "000000000000001f.v5.rice.json", "000000000000001f.v5.tile.json"}));
    // The whole 4096 bytes of TMEM are kept, not just the part the tile reads.
    EXPECT_EQ(read_bytes_file(folder / "000000000000001f.v5.tmem"),
              std::vector<uint8_t>(state->rdp->TMEM, state->rdp->TMEM + 4096));
}

TEST_F(TextureDumpTest, ATextureSeenAgainIsDumpedOnce) {
    recordLoad(8, Orva::LoadOperation::Type::Tile, loadedTile(), image(0x100000, 2, 32));
    const uint64_t hash = state->textureManager.uploadTexture(*state, drawnTile(), &cache, 1, 16, 4, 0);
    EXPECT_EQ(files().size(), 4u);
    // A second dump would write the same four names and leave the count unchanged, so the folder
    // is emptied first to make any rewrite visible.
    for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove(entry.path());
    EXPECT_EQ(state->textureManager.uploadTexture(*state, drawnTile(), &cache, 2, 16, 4, 0), hash);
    EXPECT_TRUE(files().empty());
}

TEST_F(TextureDumpTest, NothingIsDumpedWithoutAFolderNorForAnUnsizedRawUpload) {
    recordLoad(8, Orva::LoadOperation::Type::Tile, loadedTile(), image(0x100000, 2, 32));
    // A width of 0, and then a height of 4097, each leave no files.
    state->textureManager.uploadTMEM(*state, drawnTile(), &cache, 1, 0, 4096, 0, 8, 0);
    state->textureManager.uploadTMEM(*state, drawnTile(), &cache, 1, 0, 4096, 8, 4097, 0);
    EXPECT_TRUE(files().empty());
    // The same bytes with a usable size are still dumped, so the two skipped uploads did not use
    // up this texture's dump.
    state->textureManager.uploadTMEM(*state, drawnTile(), &cache, 1, 0, 4096, 8, 8, 0);
    EXPECT_EQ(files().size(), 4u);

    state->dumpTexturesPath.clear();
    // Taking 2048 bytes in place of 4096 makes this a different texture, so the unchanged count
    // comes from the empty path and not from the texture having been seen.
    state->textureManager.uploadTMEM(*state, drawnTile(), &cache, 1, 0, 2048, 8, 8, 0);
    EXPECT_EQ(files().size(), 4u);
}

TEST_F(TextureDumpTest, ALoadTileDescribesItsRowsOfRDRAM) {
    const Orva::LoadTile L = loadedTile();
    recordLoad(8, Orva::LoadOperation::Type::Tile, L, image(0x100000, 2, 32));
    state->textureManager.dumpTexture(1, *state, drawnTile(), 16, 4, 0);
    // Rows of 64 bytes; the load starts 8 bytes into row 2 and covers 4 rows.
    EXPECT_EQ(read_bytes_file(folder / "0000000000000001.v5.rice.rdram"), rdramBytes(0x100000 + 8 + 2 * 64, 4 * 64));
    const json description = json::parse(read_text_file(folder / "0000000000000001.v5.rice.json"));
    EXPECT_EQ(description["type"], "Tile");
    EXPECT_EQ(description["tile"].get<Orva::LoadTile>().lrt, L.lrt);
    // The JSON keeps the image's own address, not the start of the dumped range. Whoever reads the
    // pair has to add the tile's offset, 136 bytes here.
    EXPECT_EQ(description["texture"]["address"], 0x100000);
    EXPECT_EQ(description["texture"]["width"], 32);
}

TEST_F(TextureDumpTest, ADrawWiderThanItsLoadTakesItsOwnRows) {
    recordLoad(8, Orva::LoadOperation::Type::Tile, loadedTile(), image(0x100000, 2, 32));
    // 128 texels of 32 bits: 512 bytes a row, 3 rows, more than the load's.
    state->textureManager.dumpTexture(2, *state, drawnTile(3), 128, 3, 0);
    // The load alone would give 4 * 64 = 256 bytes. The larger extent wins, so the draw's 1536
    // bytes are written.
    EXPECT_EQ(read_bytes_file(folder / "0000000000000002.v5.rice.rdram").size(), 512u * 3);
}

TEST_F(TextureDumpTest, ALoadBlockCoversItsTexelsAndTheDrawnLines) {
    Orva::LoadTile L;
    L.siz = 2;
    L.uls = 0;
    // For a block the coordinates are whole texels and rows, not quarters: ult 1 skips one row of
    // 64 bytes, and lrs 255 is the last texel, inclusive.
    L.ult = 1;
    L.lrs = 255;
    recordLoad(8, Orva::LoadOperation::Type::Block, L, image(0x100000, 2, 32));
    state->textureManager.dumpTexture(3, *state, drawnTile(2), 16, 2, 0);
    // 256 texels of 16 bits = 512 bytes from row 1; the drawn range is less.
    EXPECT_EQ(read_bytes_file(folder / "0000000000000003.v5.rice.rdram"), rdramBytes(0x100000 + 64, 512));
    EXPECT_EQ(json::parse(read_text_file(folder / "0000000000000003.v5.rice.json"))["type"], "Block");

    // With a drawn line of 32 words the rows are 256 bytes: 4 rows outgrow the block.
    Orva::LoadTile wide = drawnTile(2);
    wide.line = 32;
    // A new hash is needed because each one is dumped a single time. The start stays at the
    // block's row 1 while the size grows from 512 to 4 * 256 = 1024 bytes.
    state->textureManager.dumpTexture(4, *state, wide, 16, 4, 0);
    EXPECT_EQ(read_bytes_file(folder / "0000000000000004.v5.rice.rdram"), rdramBytes(0x100000 + 64, 1024));
}

TEST_F(TextureDumpTest, APaletteDrawAddsThePaletteFilesAndItsMode) {
    recordLoad(8, Orva::LoadOperation::Type::Tile, loadedTile(), image(0x100000, 2, 32));
    // 4-bit texels read palette 3: TMEM word 256 + 48.
    Orva::LoadTile palette;
    palette.siz = 0;
    palette.uls = 0;
    palette.ult = 0;
    palette.lrs = 15 * 4;
    palette.lrt = 0;
    // Palettes sit in the upper half of TMEM, from word 256, with each entry filling one word.
    // Palette 3 of 16 entries therefore starts 3 * 16 = 48 words in.
    recordLoad(256 + 48, Orva::LoadOperation::Type::TLUT, palette, image(0x108000, 2, 16));
    Orva::LoadTile drawn = drawnTile(0);
    drawn.palette = 3;

    struct Case {
        uint64_t hash;
        uint32_t tlut;
        int code;
    };
    // The file stores a small code, not the raw mode bits: 0x8000 gives 1 and 0xC000 gives 2. With
    // 0x4000 the code is 0, yet the palette files are still written.
    for (const Case& c : {Case{10, 0x8000, 1}, Case{11, 0xC000, 2}, Case{12, 0x4000, 0}}) {
        state->textureManager.dumpTexture(c.hash, *state, drawn, 16, 4, c.tlut);
        char name[32];
        std::snprintf(name, sizeof(name), "%016llx.v5", static_cast<unsigned long long>(c.hash));
        const std::string base = (folder / name).string();
        EXPECT_EQ(json::parse(read_text_file(base + ".tile.json"))["tlut"], c.code);
        // 15 entries of 8 bytes and the last 8: 128 bytes of the palette.
        EXPECT_EQ(read_bytes_file(base + ".rice.palette.rdram"), rdramBytes(0x108000, 128));
        EXPECT_EQ(json::parse(read_text_file(base + ".rice.palette.json"))["type"], "TLUT");
    }
    // Each hash leaves the four plain files plus the palette's bytes and its description.
    EXPECT_EQ(files().size(), 3u * 6);
}

TEST_F(TextureDumpTest, RangesAreCutAtTheEndOfRDRAMAndEmptyOnesWriteNothing) {
    const uint32_t end = uint32_t(rdram.size());
    // The load starts 136 bytes past the image address, so an image 100 bytes before the end puts
    // the start 36 bytes beyond it.
    recordLoad(8, Orva::LoadOperation::Type::Tile, loadedTile(), image(end - 100, 2, 32));
    state->textureManager.dumpTexture(5, *state, drawnTile(), 16, 4, 0);
    // The range starts past the end of RDRAM.
    EXPECT_FALSE(fs::exists(folder / "0000000000000005.v5.rice.rdram"));

    recordLoad(8, Orva::LoadOperation::Type::Tile, loadedTile(), image(end - 300, 2, 32));
    state->textureManager.dumpTexture(6, *state, drawnTile(), 16, 4, 0);
    // Of the 256 bytes the load covers, 300 - 136 = 164 remain before the end, and the file is cut
    // to those.
    EXPECT_EQ(read_bytes_file(folder / "0000000000000006.v5.rice.rdram"), rdramBytes(end - 300 + 136, 300 - 136));

    // A TLUT load gives no size of its own; a draw of no texels covers nothing.
    recordLoad(8, Orva::LoadOperation::Type::TLUT, loadedTile(), image(0x100000, 2, 0));
    state->textureManager.dumpTexture(7, *state, drawnTile(), 0, 4, 0);
    EXPECT_FALSE(fs::exists(folder / "0000000000000007.v5.rice.rdram"));
    // An empty range drops the description along with the bytes, while the tile's own file is
    // still written.
    EXPECT_FALSE(fs::exists(folder / "0000000000000007.v5.rice.json"));
    EXPECT_TRUE(fs::exists(folder / "0000000000000007.v5.tile.json"));
}

TEST_F(TextureDumpTest, AFolderThatCantBeWrittenLosesTheDumpForGood) {
    recordLoad(8, Orva::LoadOperation::Type::Tile, loadedTile(), image(0x100000, 2, 32));
    state->dumpTexturesPath = folder / "missing";
    state->textureManager.dumpTexture(8, *state, drawnTile(), 16, 4, 0);
    fs::create_directories(folder / "missing");
    // The failed attempt already counted hash 8 as dumped, so creating the folder afterwards does
    // not bring its files back.
    state->textureManager.dumpTexture(8, *state, drawnTile(), 16, 4, 0);
    EXPECT_TRUE(fs::is_empty(folder / "missing"));
}

// A dump folder gone or never made, or a file in its place: the first file
// of the texture that cannot be written ends its dump, told once on
// standard error and kept for the tools' tab, with the file and why; the
// next dump that is written clears it.
TEST_F(TextureDumpTest, ADumpThatCannotBeWrittenIsToldOnceWithTheFileAndWhy) {
    recordLoad(8, Orva::LoadOperation::Type::Tile, loadedTile(), image(0x100000, 2, 32));
    write_text_file(folder / "a file", "not a folder");
    const struct {
        const char* folder;
        const char* reason;
    } cases[] = {
        {"missing", "No such file or directory"},
        {"a file", "Not a directory"},
    };
    uint64_t hash = 0x40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        state->dumpTexturesPath = folder / c.folder;
        testing::internal::CaptureStderr();
        // The hash moves on for every dump, 0x41, 0x42, then 0x43, because a repeated one would be
        // skipped and report nothing.
        state->textureManager.dumpTexture(++hash, *state, drawnTile(), 16, 4, 0);
        const std::string said = testing::internal::GetCapturedStderr();
        char name[40];
        std::snprintf(name, sizeof(name), "%016llx.v5.tmem", static_cast<unsigned long long>(hash));
        const std::string told = "Failed to write to " + (folder / c.folder / name).string() + " (" + c.reason + ").";
        EXPECT_EQ(state->textureManager.lastDumpFailure(), told);
        // Equality with a single line shows that the dump stops at the .tmem file, the first
        // written, and that the files after it add no messages.
        EXPECT_EQ(said, told + "\n");
    }
    state->dumpTexturesPath = folder.path();
    state->textureManager.dumpTexture(++hash, *state, drawnTile(), 16, 4, 0);
    EXPECT_EQ(state->textureManager.lastDumpFailure(), "");
    EXPECT_EQ(files().size(), 1u + 4u) << "the file in the folder's place and the dump written";
}

TEST(TextureDumpJson, RecordsWriteEveryFieldAndReadMissingOnesAsZero) {
    Orva::LoadTile tile;
    // Every field gets its own value, so a field written under another's name or read from the
    // wrong key changes the result.
    tile.fmt = 1;
    tile.siz = 2;
    tile.line = 3;
    tile.tmem = 4;
    tile.palette = 5;
    tile.cms = 6;
    tile.cmt = 7;
    tile.masks = 8;
    tile.maskt = 9;
    tile.shifts = 10;
    tile.shiftt = 11;
    tile.uls = 12;
    tile.ult = 13;
    tile.lrs = 14;
    tile.lrt = 15;
    const json written = tile;
    EXPECT_EQ(written.size(), 15u);
    // A swap made alike in writing and reading would survive the round trip below, so one key is
    // also checked by name.
    EXPECT_EQ(written["shiftt"], 11);
    const Orva::LoadTile back = written.get<Orva::LoadTile>();
    EXPECT_EQ(json(back), written);

    const Orva::LoadTile partial = json{{"lrs", 9}}.get<Orva::LoadTile>();
    EXPECT_EQ(partial.lrs, 9);
    EXPECT_EQ(partial.fmt, 0);
    EXPECT_EQ(partial.tmem, 0);
    const Orva::LoadTexture texture = json{{"width", 320}}.get<Orva::LoadTexture>();
    EXPECT_EQ(texture.width, 320);
    EXPECT_EQ(texture.address, 0u);
    EXPECT_EQ(json(texture), (json{{"address", 0}, {"fmt", 0}, {"siz", 0}, {"width", 320}}));
    // Missing keys are tolerated, but a value that is not an object throws instead of giving a
    // record of zeros.
    EXPECT_THROW(json::array().get<Orva::LoadTile>(), json::type_error);
    EXPECT_THROW(json(3).get<Orva::LoadTexture>(), json::type_error);

    EXPECT_EQ(json(Orva::LoadOperation::Type::Tile), "Tile");
    EXPECT_EQ(json(Orva::LoadOperation::Type::Block), "Block");
    EXPECT_EQ(json(Orva::LoadOperation::Type::TLUT), "TLUT");
    // A type outside the three known ones is written as "Tile", so that name in a file does not
    // prove the value was a tile load.
    EXPECT_EQ(json(static_cast<Orva::LoadOperation::Type>(7)), "Tile");
}

}  // namespace
}  // namespace zadove::test
