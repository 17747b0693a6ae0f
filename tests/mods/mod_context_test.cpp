/*
 * Checks how a ModContext opens mods, applies mods.json to them and answers questions about them,
 * using small mods made in a temporary folder. The tests write zips or folders and open them with
 * scan_mod_folder, which returns a list of errors, or with open_mod_from_path, which reports on
 * one mod. load_mods_config comes after opening, since it orders and enables the mods already
 * open. Where input is bad, the folder is compared with a snapshot taken before.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "mods_test_util.h"
#include "zadove/mods.h"
#include "zadove/zadove.h"

namespace {

using namespace zadove::mods;
using mods_test::TempDir;
using zadove::config::OptionValue;
namespace fs = std::filesystem;

// Every file under a folder with its bytes: bad input must leave it as it was.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Keyed by path, with folders kept too, so a file or an empty folder that appears, goes or is
    // renamed shows in a comparison. What is no regular file, a FIFO included, gets the same <dir>
    // mark and is not opened, so taking a snapshot cannot block on one.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        files[entry.path().string()] = entry.is_regular_file() ? mods_test::read_file(entry.path()) : "<dir>";
    }
    return files;
}

class ModContextTest : public ::testing::Test {
protected:
    ModContextTest() {
        context.register_game("test_game");
        fs::create_directories(mods_dir());
        fs::create_directories(data / "mod_config");
        context.set_mods_config_path(data / "mods.json");
        context.set_mod_config_directory(data / "mod_config");
    }

    fs::path mods_dir() const { return data / "mods"; }

    fs::path add_zip_mod(const std::string& file, const std::string& id, const std::string& extra = "",
                         std::map<std::string, std::string> files = {}) {
        // emplace keeps a mod.json the caller already put in files; otherwise the manifest is made
        // from id and extra. The file name is independent of the id.
        files.emplace("mod.json", mods_test::manifest_json(id, "test_game", extra));
        mods_test::write_zip(mods_dir() / file, files);
        return mods_dir() / file;
    }

    fs::path add_folder_mod(const std::string& folder, const std::string& id, const std::string& extra = "") {
        mods_test::write_file(mods_dir() / folder / "mod.json", mods_test::manifest_json(id, "test_game", extra));
        return mods_dir() / folder;
    }

    // Opens folder mods in the given order, as a scan would.
    void open_in_order(const std::vector<std::string>& ids, const std::string& extra = "") {
        // The same extra goes into each manifest; a further call with another extra carries the
        // order on. A failed ASSERT leaves only this helper, and the test runs on with fewer mods.
        for (const std::string& id : ids) {
            std::string param;
            ASSERT_EQ(context.open_mod_from_path(add_folder_mod(id, id, extra), param, {}, true), ModOpenError::Good)
                << param;
        }
    }

    std::vector<std::string> order_ids() {
        std::vector<std::string> ids;
        for (const ModDetails& details : context.get_all_mod_details("")) {
            ids.push_back(details.mod_id);
        }
        return ids;
    }

    // Declared before context so that it is destroyed after it: the folder outlasts the context
    // that reads from it.
    TempDir data;
    ModContext context;
};

TEST(ModContextSetup, BuiltInTypesAndContainerRegistration) {
    ModContext context;
    // Type ids are handed out from 0 in order of registration: the built-in code and ROM patch
    // types take 0 and 1, so the first type added gets 2.
    EXPECT_EQ(context.get_code_content_type_id().value, 0u);
    EXPECT_EQ(context.get_rom_patch_content_type_id().value, 1u);
    EXPECT_EQ(context.get_content_types()[0].content_filename, "mod_syms.bin");
    EXPECT_EQ(context.get_content_types()[1].content_filename, "patch.bps");
    EXPECT_FALSE(context.register_container_type("qrm", {}, true));
    EXPECT_FALSE(context.register_container_type("q.rm", {}, true));
    // Type 2 does not exist yet, as the built-in ids end at 1. The refusal leaves no trace, so the
    // same extension registers with type 1 next.
    EXPECT_FALSE(context.register_container_type("pak", {ModContentTypeId{2}}, true));
    EXPECT_TRUE(context.register_container_type("pak", {ModContentTypeId{1}}, true));
    EXPECT_EQ(context.register_content_type(ModContentType{"extra.bin", true}).value, 2u);
}

TEST_F(ModContextTest, ContentTypesDecideRuntimeToggling) {
    // The flag marks the content as one that can be toggled at run time. A mod holding the
    // built-in patch.bps is not toggleable, while one with no content at all is.
    ModContentTypeId toggleable = context.register_content_type(ModContentType{"textures.bin", true});
    (void)toggleable;
    add_zip_mod("patch.qrm", "patch_only", "", {{"patch.bps", "BPS1"}});
    add_zip_mod("plain.qrm", "plain");
    add_zip_mod("tex.qrm", "tex", "", {{"textures.bin", "x"}, {"thumb.png", "PNG!"}});
    EXPECT_TRUE(context.scan_mod_folder(mods_dir()).empty());
    ASSERT_EQ(context.num_opened_mods(), 3u);
    EXPECT_FALSE(context.get_details_for_mod("patch_only")->runtime_toggleable);
    EXPECT_TRUE(context.get_details_for_mod("plain")->runtime_toggleable);
    EXPECT_TRUE(context.get_details_for_mod("tex")->runtime_toggleable);
    EXPECT_EQ(std::string(context.get_mod_thumbnail("tex").begin(), context.get_mod_thumbnail("tex").end()), "PNG!");
    EXPECT_TRUE(context.get_mod_thumbnail("plain").empty());
}

// A manifest that is there but damaged, or too large to read, is reported
// as what it is, never as a missing one.
TEST_F(ModContextTest, AManifestThatCannotBeReadIsNotAMissingOne) {
    std::vector<uint8_t> damaged = mods_test::make_zip({{"mod.json", mods_test::manifest_json("damaged")}}, true);
    // A local file header is 30 bytes, then the name and the extra field, whose lengths are
    // little-endian words at offsets 26 and 28. With the 8-byte name mod.json and no extra field
    // the flipped byte is 30 + 8 + 0 + 2 = 40, the third byte of the data. The headers stay whole,
    // so the entry is still found and fails when it is read.
    damaged[30 + (damaged[26] | damaged[27] << 8) + (damaged[28] | damaged[29] << 8) + 2] ^= 0xFF;  // in the data
    mods_test::write_file(mods_dir() / "damaged.qrm", std::string(damaged.begin(), damaged.end()));
    fs::create_directories(mods_dir() / "huge_folder");
    mods_test::write_file(mods_dir() / "huge_folder" / "mod.json", "{");
    // Growing the file keeps the lone brace at its start, which is broken JSON too; the size is
    // what gets reported, so it is checked before parsing.
    fs::resize_file(mods_dir() / "huge_folder" / "mod.json", zadove::mods::kMaxModFileSize + 1);  // sparse

    testing::internal::CaptureStdout();
    std::vector<ModOpenErrorDetails> errors = context.scan_mod_folder(mods_dir());
    testing::internal::GetCapturedStdout();
    std::map<std::string, std::pair<ModOpenError, std::string>> by_file;
    for (const ModOpenErrorDetails& error : errors) {
        by_file[error.mod_path.filename().string()] = {error.error, error.error_param};
    }
    using P = std::pair<ModOpenError, std::string>;
    EXPECT_EQ(by_file["damaged.qrm"], P(ModOpenError::InvalidZip, "mod.json is damaged in the package"));
    EXPECT_EQ(by_file["huge_folder"], P(ModOpenError::FileError, "mod.json is larger than 1 MiB"));
    EXPECT_EQ(by_file.size(), 2u);
}

// A small archive whose manifest inflates past what a manifest needs is
// listed with its reason, unread; a thumbnail too large leaves its mod
// without one (the next kind of thumbnail still serves). The files at the
// limits are read, and the scan goes on with the next mod.
TEST_F(ModContextTest, FilesLargerThanTheirKindNeedsAreNotRead) {
    const std::string manifest = mods_test::manifest_json("inflated");
    // Spaces after the object are valid JSON, so size alone is wrong here: the text exceeds the
    // limit by the manifest's own length.
    mods_test::write_zip(mods_dir() / "inflated.qrm", {{"mod.json", manifest + std::string(kMaxManifestSize, ' ')}});
    const std::string at_limit = mods_test::manifest_json("at_limit");
    // Padded to exactly kMaxManifestSize, and the thumbnail is exactly kMaxThumbnailSize: both
    // limits are inclusive.
    mods_test::write_zip(mods_dir() / "at_limit.qrm",
                         {{"mod.json", at_limit + std::string(kMaxManifestSize - at_limit.size(), ' ')},
                          {"thumb.png", std::string(kMaxThumbnailSize, 'p')}});
    add_folder_mod("huge_thumb", "huge_thumb");
    mods_test::write_file(mods_dir() / "huge_thumb" / "thumb.dds", "");
    // thumb.dds is tried before thumb.png, so the oversized one has to be passed over for the
    // small PNG to be used.
    fs::resize_file(mods_dir() / "huge_thumb" / "thumb.dds", kMaxThumbnailSize + 1);  // sparse
    mods_test::write_file(mods_dir() / "huge_thumb" / "thumb.png", "PNG!");
    add_folder_mod("no_thumb", "no_thumb");
    mods_test::write_file(mods_dir() / "no_thumb" / "thumb.png", "");
    fs::resize_file(mods_dir() / "no_thumb" / "thumb.png", kMaxThumbnailSize + 1);
    add_zip_mod("good.qrm", "good");

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::vector<ModOpenErrorDetails> errors = context.scan_mod_folder(mods_dir());
    const std::string err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].mod_path.filename(), "inflated.qrm");
    EXPECT_EQ(errors[0].error, ModOpenError::FileError);
    EXPECT_EQ(errors[0].error_param, "mod.json is larger than 1 MiB");
    EXPECT_EQ(context.num_opened_mods(), 4u);
    EXPECT_EQ(context.get_mod_thumbnail("at_limit").size(), kMaxThumbnailSize);
    const std::vector<char>& png = context.get_mod_thumbnail("huge_thumb");
    EXPECT_EQ(std::string(png.begin(), png.end()), "PNG!");
    EXPECT_TRUE(context.get_mod_thumbnail("no_thumb").empty());
    for (const char* line : {"[Mods] huge_thumb: thumb.dds is larger than 16 MiB; it is left out\n",
                             "[Mods] no_thumb: thumb.png is larger than 16 MiB; it is left out\n"}) {
        EXPECT_NE(err.find(line), std::string::npos) << err;
    }
}

// A folder mod's files may be links, to files outside the folder too (a mod
// author links build outputs in): they are read, never written, and one
// that leads to a FIFO or a device is no file, so the scan never waits.
TEST_F(ModContextTest, AFolderModsLinksAreOnlyReadAndOnlyToFiles) {
    const fs::path outside = data / "build_output";
    mods_test::write_file(outside / "mod.json", mods_test::manifest_json("linked"));
    ASSERT_EQ(::mkfifo((outside / "fifo").c_str(), 0644), 0);
    fs::create_directories(mods_dir() / "linked");
    fs::create_symlink(outside / "mod.json", mods_dir() / "linked" / "mod.json");
    // Opening a FIFO for reading waits until a writer comes, and /dev/zero never ends. Both
    // thumbnail names lead to such a target, so the mod ends up with no thumbnail and the scan
    // must still finish.
    fs::create_symlink(outside / "fifo", mods_dir() / "linked" / "thumb.dds");
    fs::create_symlink("/dev/zero", mods_dir() / "linked" / "thumb.png");
    const auto before = snapshot(outside);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(context.scan_mod_folder(mods_dir()).empty());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(context.num_opened_mods(), 1u);
    EXPECT_TRUE(context.get_mod_thumbnail("linked").empty());
    EXPECT_EQ(snapshot(outside), before);
}

TEST_F(ModContextTest, ScanReportsEveryFailureAndChangesNoFile) {
    add_zip_mod("good.qrm", "good");
    add_folder_mod("good_folder", "good_folder");
    // Two folders claim the id dup. Which one opens depends on the order the directory is listed
    // in, which is not fixed, so the checks below count the duplicate and do not name its folder.
    add_folder_mod("dup_a", "dup");
    add_folder_mod("dup_b", "dup");
    mods_test::write_zip(mods_dir() / "no_manifest.qrm", {{"readme.txt", "hi"}});
    fs::create_directories(mods_dir() / "empty_folder");
    mods_test::write_zip(mods_dir() / "other.qrm", {{"mod.json", mods_test::manifest_json("other", "other_game")}});
    mods_test::write_file(mods_dir() / "broken.qrm", "PK\x03\x04 not really");
    mods_test::write_zip(mods_dir() / "bad_json.qrm", {{"mod.json", "{\"id\": "}});
    // An id serves in file names, such as mod_config/good.json, so one with path parts is refused
    // as a schema error on id.
    mods_test::write_zip(mods_dir() / "bad_id.qrm", {{"mod.json", mods_test::manifest_json("../escape")}});
    mods_test::write_file(mods_dir() / "notes.txt", "not a mod");
    mods_test::write_file(mods_dir() / "README", "not a mod");
    mods_test::write_file(data / "mods.json", "{\"enabled_mods\": [\"good\"]");  // truncated on purpose
    // The torn mods.json is only moved aside, as every file that is read
    // and found broken; nothing else changes.
    auto before = snapshot(data.path());
    // Builds the expected state from the state before: the node for mods.json is taken out, its
    // key gets the new suffix and it goes back with its contents untouched. The final comparison
    // thus also proves that the torn bytes were kept.
    auto torn = before.extract((data / "mods.json").string());
    torn.key() += ".unreadable";
    before.insert(std::move(torn));

    testing::internal::CaptureStdout();
    std::vector<ModOpenErrorDetails> errors = context.scan_mod_folder(mods_dir());
    context.load_mods_config();
    const std::string out = testing::internal::GetCapturedStdout();

    std::map<std::string, std::pair<ModOpenError, std::string>> by_file;
    int duplicates = 0;
    for (const ModOpenErrorDetails& error : errors) {
        if (error.error == ModOpenError::DuplicateMod) {
            ++duplicates;
            EXPECT_EQ(error.error_param, "dup");
            continue;
        }
        by_file[error.mod_path.filename().string()] = {error.error, error.error_param};
    }
    EXPECT_EQ(duplicates, 1);
    using P = std::pair<ModOpenError, std::string>;
    EXPECT_EQ(by_file["no_manifest.qrm"], P(ModOpenError::NoManifest, ""));
    EXPECT_EQ(by_file["empty_folder"], P(ModOpenError::NoManifest, ""));
    EXPECT_EQ(by_file["other.qrm"], P(ModOpenError::WrongGame, "other_game"));
    EXPECT_EQ(by_file["broken.qrm"], P(ModOpenError::InvalidZip, "the package is no zip archive (Not a zip archive)"));
    EXPECT_EQ(by_file["bad_json.qrm"], P(ModOpenError::FailedToParseManifest, ""));
    EXPECT_EQ(by_file["bad_id.qrm"], P(ModOpenError::InvalidManifestSchema, "id"));
    // The six named above; the skipped notes.txt and README are printed but are no errors.
    EXPECT_EQ(by_file.size(), 6u);
    EXPECT_EQ(context.num_opened_mods(), 3u);  // good, good_folder, one of the dup pair
    EXPECT_NE(out.find("Skipping non-mod notes.txt\n"), std::string::npos);
    EXPECT_NE(out.find("Skipping non-mod README\n"), std::string::npos);
    EXPECT_NE(out.find("Opening mod good\n"), std::string::npos);
    EXPECT_NE(out.find("Opening mod good_folder\n"), std::string::npos);
    EXPECT_EQ(snapshot(data.path()), before);
}

// A game registered without a mod game id loads no mod: a mod naming it is
// told so, not that it is for a different game; a mod naming a game this
// program does not have is.
TEST(ModContextScan, AModForAGameWithoutModsIsToldSoAndAnotherGamesModIsForADifferentGame) {
    // The entry sets no mod game id, and the ModContext below gets no register_game call, so
    // NoModGameId can come only from the program's game list, where this entry is put.
    zadove::GameEntry game;
    game.display_name = "Game without mods";
    game.game_id = u8"game_without_mods";
    zadove::register_game(game);
    struct Case {
        const char* game_id;
        ModOpenError error;
        const char* text;
    } const cases[] = {
        {"game_without_mods", ModOpenError::NoModGameId, "This game registers no mod game id, so no mod is loaded"},
        {"test_game", ModOpenError::WrongGame, "Mod is for a different game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game_id);
        TempDir data;
        mods_test::write_zip(data / "mods" / "a.qrm", {{"mod.json", mods_test::manifest_json("a", c.game_id)}});
        ModContext context;
        auto errors = context.scan_mod_folder(data / "mods");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].error, c.error);
        EXPECT_EQ(error_to_string(errors[0].error), c.text);
        EXPECT_EQ(errors[0].error_param, c.game_id);
        EXPECT_EQ(context.num_opened_mods(), 0u);
        // A folder that does not exist counts as one without mods, not as an error.
        EXPECT_TRUE(context.scan_mod_folder(data / "missing").empty());
    }
}

TEST_F(ModContextTest, EmbeddedModsOpenFromMemoryOnce) {
    // The same id is in the folder and embedded. The one on disk wins and the embedded one is
    // dropped without an error, which the file name check at the end shows.
    add_folder_mod("dup", "dup");
    std::vector<uint8_t> embedded = mods_test::make_zip({{"mod.json", mods_test::manifest_json("inside")}});
    std::vector<uint8_t> dup = mods_test::make_zip({{"mod.json", mods_test::manifest_json("dup")}});
    std::vector<uint8_t> broken = {1, 2, 3};
    context.register_embedded_mod("inside", embedded);
    context.register_embedded_mod("dup", dup);
    context.register_embedded_mod("broken", broken);
    auto errors = context.scan_mod_folder(mods_dir());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].mod_path, fs::path("broken"));
    EXPECT_EQ(errors[0].error, ModOpenError::InvalidZip);
    EXPECT_EQ(errors[0].error_param, "Not a zip archive");
    EXPECT_TRUE(context.get_details_for_mod("inside").has_value());
    EXPECT_EQ(context.get_mod_filename("inside"), fs::path());
    EXPECT_EQ(context.get_mod_filename("dup"), mods_dir() / "dup");
    // The embedded bytes belong to this test; release the archives reading them.
    context.close_mods();
}

TEST_F(ModContextTest, MissingModsJsonKeepsOpeningOrderAndDefaults) {
    open_in_order({"a", "b"});
    open_in_order({"c"}, R"("enabled_by_default": false)");
    context.load_mods_config();
    EXPECT_EQ(order_ids(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(context.is_mod_enabled("a"));
    EXPECT_TRUE(context.is_mod_enabled("b"));
    EXPECT_FALSE(context.is_mod_enabled("c"));
    context.shutdown();
    // No mod was enabled, disabled or moved, and shutdown then leaves no mods.json behind.
    EXPECT_FALSE(mods_test::file_exists(data / "mods.json"));
}

// One mods.json applied to the opened mods a, b and c. backup is null where no mods.json.bak is
// written; enabled lists the enabled mods in the order a, b, c, not in the mod order; latest is
// what the game mode id, set to "kept" beforehand, reads afterwards.
struct ModsJsonCase {
    const char* name;
    const char* file;
    const char* backup;
    std::vector<std::string> order;
    std::vector<std::string> enabled;
    std::string latest;
};

TEST(ModsJson, ApplyingTheFile) {
    // Mods missing from mod_order go first, in opening order, and keep their default of enabled;
    // listed ones are enabled only if enabled_mods names them. In the first case b and a are
    // listed and c is not, so the order is c, b, a and c alone is enabled. An array with one
    // element of the wrong type is dropped whole: with 1 in mod_order no mod counts as listed, so
    // all three stay enabled in opening order, although enabled_mods is empty.
    const ModsJsonCase cases[] = {
        {"order", R"({"mod_order": ["b", "a"], "enabled_mods": []})", nullptr, {"c", "b", "a"}, {"c"}, "kept"},
        {"listed but not enabled",
         R"({"mod_order": ["a"], "enabled_mods": ["b", "ghost"]})",
         nullptr,
         {"b", "c", "a"},
         {"b", "c"},
         "kept"},
        {"mixed enabled array",
         R"({"enabled_mods": ["a", 5], "mod_order": ["a", "b", "c"]})",
         nullptr,
         {"a", "b", "c"},
         {},
         "kept"},
        {"mixed order array",
         R"({"enabled_mods": [], "mod_order": ["c", 1]})",
         nullptr,
         {"a", "b", "c"},
         {"a", "b", "c"},
         "kept"},
        {"latest not a string",
         R"({"latest_game_mode": 3, "mod_order": ["a", "b", "c"]})",
         nullptr,
         {"a", "b", "c"},
         {},
         ""},
        {"latest and trailing text",
         R"({"latest_game_mode": "speedrun"} trailing)",
         nullptr,
         {"a", "b", "c"},
         {"a", "b", "c"},
         "speedrun"},
        {"not an object", R"([1, 2])", nullptr, {"a", "b", "c"}, {"a", "b", "c"}, "kept"},
        {"broken file, good backup",
         "{\"mod_order\": [",
         R"({"mod_order": ["c", "a", "b"], "enabled_mods": ["a"]})",
         {"c", "a", "b"},
         {"a"},
         "kept"},
    };
    for (const ModsJsonCase& c : cases) {
        TempDir data;
        ModContext context;
        context.register_game("test_game");
        context.set_mods_config_path(data / "mods.json");
        context.set_mod_config_directory(data / "mod_config");
        for (const char* id : {"a", "b", "c"}) {
            mods_test::write_file(data / "mods" / id / "mod.json", mods_test::manifest_json(id));
            std::string param;
            ASSERT_EQ(context.open_mod_from_path(data / "mods" / id, param, {}, true), ModOpenError::Good);
        }
        mods_test::write_file(data / "mods.json", c.file);
        if (c.backup) {
            mods_test::write_file(data / "mods.json.bak", c.backup);
        }
        // Set before loading, so a file that has no latest_game_mode leaves it as it is, while one
        // with the wrong type, the number 3, clears it.
        context.set_latest_game_mode_id("kept");
        context.load_mods_config();
        std::vector<std::string> order;
        for (const ModDetails& d : context.get_all_mod_details("test_game")) {
            order.push_back(d.mod_id);
        }
        EXPECT_EQ(order, c.order) << c.name;
        std::vector<std::string> enabled;
        for (const char* id : {"a", "b", "c"}) {
            if (context.is_mod_enabled(id)) {
                enabled.push_back(id);
            }
        }
        EXPECT_EQ(enabled, c.enabled) << c.name;
        EXPECT_EQ(context.get_latest_game_mode_id(), c.latest) << c.name;
        EXPECT_FALSE(context.is_mod_enabled("ghost")) << c.name;
        EXPECT_EQ(context.get_mod_order_index(order[0]), 0u) << c.name;
    }
}

TEST_F(ModContextTest, EnablingFollowsRequiredDependenciesOnly) {
    open_in_order({"base", "extra", "old"}, R"("enabled_by_default": false)");
    open_in_order({"top"}, R"("enabled_by_default": false, "dependencies": ["base:1.0.0", "old", "absent"],)"
                           R"( "optional_dependencies": ["extra"])");
    open_in_order({"user"}, R"("enabled_by_default": false, "dependencies": ["base"])");
    // Registered with -1.-1.-1, old is deprecated even at 9.0.0, as checked below. With a real
    // version a mod is deprecated up to that one: for base, 1.0.0 covers 1.0.0-x but not 1.0.1.
    context.register_deprecated_mod("old", DeprecationStatus::Broken, zadove::Version{-1, -1, -1, {}});

    // top requires base, old and absent, and names extra as optional. Enabling it auto-enables
    // base and absent; extra is left alone and old is held back by its deprecation.
    context.enable_mod("top", true, false);
    EXPECT_TRUE(context.is_mod_enabled("top"));
    EXPECT_TRUE(context.is_mod_auto_enabled("base"));
    EXPECT_TRUE(context.is_mod_auto_enabled("absent"));  // added by id although not opened
    EXPECT_FALSE(context.is_mod_auto_enabled("extra"));
    EXPECT_FALSE(context.is_mod_auto_enabled("old"));

    context.enable_mod("user", true, false);
    // base has two dependants now, so it stays until the second one is disabled too; absent had
    // top alone and goes at once.
    context.enable_mod("top", false, false);
    EXPECT_TRUE(context.is_mod_auto_enabled("base"));  // still needed by user
    EXPECT_FALSE(context.is_mod_auto_enabled("absent"));
    context.enable_mod("user", false, false);
    EXPECT_FALSE(context.is_mod_auto_enabled("base"));

    // A deprecated mod can be neither enabled nor disabled.
    context.enable_mod("old", true, false);
    EXPECT_FALSE(context.is_mod_enabled("old"));
    EXPECT_TRUE(context.is_mod_deprecated("old", zadove::Version{9, 0, 0, {}}));
    context.register_deprecated_mod("base", DeprecationStatus::NeedsUpdate, zadove::Version{1, 0, 0, {}});
    EXPECT_TRUE(context.is_mod_deprecated("base", zadove::Version{1, 0, 0, "-x"}));
    EXPECT_FALSE(context.is_mod_deprecated("base", zadove::Version{1, 0, 1, {}}));
    EXPECT_EQ(context.get_mod_deprecation_status("base"), DeprecationStatus::NeedsUpdate);
    EXPECT_EQ(context.get_mod_deprecation_status("nobody"), DeprecationStatus::NotDeprecated);
    // The version given for a mod not registered as deprecated is the same -1.-1.-1 that old was
    // registered with, so the status has to be asked to tell the two apart.
    EXPECT_EQ(context.get_mod_deprecation_version("nobody").to_string(), "-1.-1.-1");
}

TEST_F(ModContextTest, MovingModsInTheOrder) {
    struct Case {
        const char* mod;
        size_t index;
        std::vector<std::string> expected;
    };
    // The index is the place in the finished order, as if the mod were taken out first: a to 2
    // leaves b, c, d and goes in after c, giving b, c, a, d. An index past the end means the end,
    // as with b to 10, and an unknown mod changes nothing.
    const Case cases[] = {
        {"a", 2, {"b", "c", "a", "d"}}, {"d", 1, {"a", "d", "b", "c"}},      {"b", 10, {"a", "c", "d", "b"}},
        {"c", 0, {"c", "a", "b", "d"}}, {"nobody", 0, {"a", "b", "c", "d"}},
    };
    open_in_order({"a", "b", "c", "d"});
    context.load_mods_config();
    for (const Case& c : cases) {
        // Restores a, b, c, d by filling the places from the front. From c, a, b, d, moving a to 0
        // gives a, c, b, d and b to 1 gives a, b, c, d.
        context.set_mod_index("", "a", 0);
        context.set_mod_index("", "b", 1);
        context.set_mod_index("", "c", 2);
        context.set_mod_index("", "d", 3);
        ASSERT_EQ(order_ids(), (std::vector<std::string>{"a", "b", "c", "d"}));
        context.set_mod_index("test_game", c.mod, c.index);
        EXPECT_EQ(order_ids(), c.expected) << c.mod << " to " << c.index;
        for (size_t p = 0; p < c.expected.size(); ++p) {
            EXPECT_EQ(context.get_mod_order_index(c.expected[p]), p);
        }
    }
    EXPECT_EQ(context.get_mod_order_index("nobody"), static_cast<size_t>(-1));
}

TEST_F(ModContextTest, QueriesForUnknownModsAndGames) {
    open_in_order({"a"}, R"("custom_gamemode": true, "dependencies": ["b:1.2.0"])");
    open_in_order({"b"});
    // A container without a manifest requirement makes one up with every game.
    context.register_game("second_game");
    // The last argument lifts the need for a mod.json; the id comes from the file name without its
    // extension, plain_pack, and the author is Unknown.
    ASSERT_TRUE(context.register_container_type("loose", {}, false));
    mods_test::write_zip(mods_dir() / "plain_pack.loose", {{"data.bin", "x"}});
    std::string param;
    ASSERT_EQ(context.open_mod_from_path(mods_dir() / "plain_pack.loose", param, {}, false), ModOpenError::Good);

    EXPECT_EQ(context.get_all_mod_details("").size(), 3u);
    EXPECT_EQ(context.get_all_mod_details("test_game").size(), 3u);
    ASSERT_EQ(context.get_all_mod_details("second_game").size(), 1u);
    EXPECT_EQ(context.get_all_mod_details("second_game")[0].authors, std::vector<std::string>{"Unknown"});
    EXPECT_TRUE(context.get_all_mod_details("no_such_game").empty());
    EXPECT_EQ(context.game_mode_count("test_game", true), 1u);
    EXPECT_EQ(context.game_mode_count("test_game", false), 0u);
    EXPECT_EQ(context.game_mode_count("no_such_game", true), 0u);

    EXPECT_FALSE(context.get_details_for_mod("nobody").has_value());
    EXPECT_EQ(context.get_mod_filename("nobody"), fs::path());
    EXPECT_EQ(context.get_mod_id_from_filename("nobody"), "");
    EXPECT_EQ(context.get_mod_id_from_filename("plain_pack.loose"), "plain_pack");
    EXPECT_EQ(context.get_mod_config("nobody"), nullptr);
    EXPECT_TRUE(context.get_mod_config_schema("nobody").options.empty());
    EXPECT_TRUE(context.get_mod_thumbnail("nobody").empty());
    EXPECT_EQ(context.get_mod_id(99), "");
    EXPECT_EQ(context.get_mod_import_info(0, 5), (std::pair<std::string, std::string>{}));

    // b is declared and open, but opening is not loading. An index past the last mod reads as a
    // mod that declares nothing.
    EXPECT_EQ(context.is_dependency_met(0, "b"), DependencyStatus::NotLoaded);
    EXPECT_EQ(context.is_dependency_met(0, "c"), DependencyStatus::NotDeclared);
    EXPECT_EQ(context.is_dependency_met(99, "b"), DependencyStatus::NotDeclared);
    EXPECT_EQ(context.get_mod_display_name(1), "b");
    EXPECT_EQ(context.get_mod_path(1), mods_dir() / "b");
    EXPECT_EQ(context.get_mod_version(1).to_string(), "1.0.0");
}

TEST_F(ModContextTest, StoredConfigurationOfAnotherModIsIgnored) {
    const std::string schema =
        R"("config_schema": {"options": [{"id": "speed", "name": "Speed", "type": "Number", "default": 1}]})";
    // The file is found by mod id, but its mod_id member must match as well: mine.json names
    // theirs, so its 9 is ignored and speed keeps the default 1. flat matches but has null for
    // storage, which also leaves the default.
    mods_test::write_file(data / "mod_config" / "mine.json", R"({"mod_id": "theirs", "storage": {"speed": 9}})");
    mods_test::write_file(data / "mod_config" / "good.json", R"({"mod_id": "good", "storage": {"speed": 4}})");
    mods_test::write_file(data / "mod_config" / "flat.json", R"({"mod_id": "flat", "storage": null})");
    open_in_order({"mine", "good", "flat"}, schema);
    EXPECT_EQ(context.get_mod_config_value("mine", "speed"), OptionValue(1.0));
    EXPECT_EQ(context.get_mod_config_value("good", "speed"), OptionValue(4.0));
    EXPECT_EQ(context.get_mod_config_value("flat", "speed"), OptionValue(1.0));
    // Three mods are open at 0 to 2, so 3 is the first index past them; like an unknown option id
    // it gives an empty value.
    EXPECT_EQ(context.get_mod_config_value(size_t{3}, "speed"), OptionValue{});
    EXPECT_EQ(context.get_mod_config_value("good", "nope"), OptionValue{});
    context.set_mod_config_value(size_t{3}, "speed", 2.0);  // past the last mod: nothing
    EXPECT_EQ(context.get_mod_config_schema("good").options.size(), 1u);
}

}  // namespace
