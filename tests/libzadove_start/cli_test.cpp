// The command line, game selection and the mod facade's start-up steps.
#include <xxhash.h>

#include <string>

#include "didurarizod/runtime_state.h"
#include "zadove/mod_facade.h"
#include "zadove/start.h"
#include "zadove/zadove.h"
#include "zadove_test/files.h"
#include "zadove_test/harness.h"

namespace {

using zadove::test::TempDir;

// Runs parse_cli() on made-up argument lists and checks what it writes to standard error, whether
// the game status becomes Running, and which game and mode are then selected. The CliTest cases
// share one data folder, two registered games and three scanned mods, set up once for the suite;
// the game status is put back before each test. The ModFacadeTest cases instead point the program
// at a folder of their own and check what making the mod folders and scanning them reports.
class CliTest : public ::testing::Test {
protected:
    // The order matters: the image is on disk and both games are registered before
    // check_all_stored_roms() looks for ROMs, and the manifests are written before scan_mods()
    // reads them.
    static void SetUpTestSuite() {
        dir = new TempDir();
        zadove::register_config_path(dir->path());
        // A big-endian dump: the console's first word, then a pattern.
        std::vector<uint8_t> image(4096, 0x5A);
        image[0] = 0x80, image[1] = 0x37, image[2] = 0x12, image[3] = 0x40;
        zadove::test::write_bytes_file(dir->path() / "cli_a.z64", image);
        // The hash is taken over the very bytes just written, so the stored file counts as this
        // game's valid ROM.
        register_game(u8"cli_a", "moda", "Game A", XXH3_64bits(image.data(), image.size()));
        // No file is stored for this game, which is why the expected lists show it with "(No
        // ROM)".
        register_game(u8"cli_b", "modb", "Game B", 1);
        zadove::check_all_stored_roms();
        zadove::mods::initialize_mods();
        // Mods of game "moda": two game modes, one of them disabled, and a
        // mod that offers none.
        add_mod("gm_on", R"("custom_gamemode": true)");
        // Being off by default is what earns this mode its "(Disabled)" mark and its refusal in
        // the cases below.
        add_mod("gm_off", R"("custom_gamemode": true, "enabled_by_default": false)");
        add_mod("plain", "");
        ::testing::internal::CaptureStdout();
        // What the scan prints is captured and dropped, to keep it out of the test's own output.
        zadove::mods::scan_mods();
        ::testing::internal::GetCapturedStdout();
    }
    // Extra is raw JSON, spliced in after the last fixed member; the comma is added only when
    // there is something to splice, so "plain" still gets a valid manifest. The display name comes
    // from the id: "gm_on" is listed as "Mode gm_on".
    static void add_mod(const std::string& id, const std::string& extra) {
        zadove::test::write_text_file(dir->path() / "mods" / id / "mod.json",
                                      "{\"game_id\": \"moda\", \"id\": \"" + id + "\", \"display_name\": \"Mode " + id +
                                          "\", \"version\": \"1.0.0\", \"authors\": [\"Tester\"], "
                                          "\"minimum_zadove_version\": \"0.1.0\"" +
                                          (extra.empty() ? "" : ", " + extra) + "}");
    }
    static void TearDownTestSuite() {
        // The context is shut down while the folder it was set up on still exists.
        zadove::mods::context().shutdown();
        delete dir;
    }
    // The two ids serve different sides: the command line takes the mod game id, while
    // current_game_id() gives back the game id. So "--game moda" selects "cli_a".
    static void register_game(const std::u8string& id, const std::string& mod_id, const std::string& name,
                              uint64_t hash) {
        zadove::GameEntry e{};
        e.game_id = id;
        e.mod_game_id = mod_id;
        e.display_name = name;
        e.rom_hash = hash;
        zadove::register_game(e);
    }
    // The status is global to the process, so a game started by one test would otherwise still
    // look started in the next. The selected game and mode are not reset; tests that look at them
    // start a game first.
    void SetUp() override { didurarizod::game_status.store(static_cast<int32_t>(didurarizod::GameStatus::None)); }
    std::string run(std::vector<std::string> args) {
        // The program name takes the first place, as in a real argument vector. It has to go in
        // before the pointers are collected, since inserting moves the strings and may reallocate
        // them.
        args.insert(args.begin(), "prog");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        ::testing::internal::CaptureStderr();
        zadove::parse_cli(static_cast<int>(argv.size()), argv.data());
        return ::testing::internal::GetCapturedStderr();
    }
    bool started() const {
        return didurarizod::game_status.load() == static_cast<int32_t>(didurarizod::GameStatus::Running);
    }
    // A pointer, so that the folder is made and removed with the suite rather than during static
    // initialisation and at exit.
    static inline TempDir* dir;
};

TEST_F(CliTest, MessagesAndListsForEveryProblem) {
    const std::string games = "\"moda\" (Game A)\n\"modb\" (Game B) (No ROM)\n";
    // "plain" is missing here because its manifest does not offer a game mode.
    const std::string modes = "\"gm_on\" (Mode gm_on)\n\"gm_off\" (Mode gm_off) (Disabled)\n";
    // An id that is known but unusable (no ROM, or disabled) gets two messages, the specific
    // reason and then the general one with the list; an unknown id gets only the second. The "m1"
    // case puts the mode before its game and still gets that game's modes listed.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{}, ""},
        {{"--other", "x"}, ""},
        {{"--game"}, "No argument was specified for the game. Possible options are:\n" + games},
        {{"--game", "nope"}, "Game \"nope\" is not available. Possible options are:\n" + games},
        {{"--game", "modb"},
         "Game \"modb\" does not have a valid ROM. Please select a ROM on the launcher first.\n"
         "Game \"modb\" is not available. Possible options are:\n" +
             games},
        {{"--game-mode"},
         "No argument was specified for the game mode. The game must be specified first to show the options.\n"},
        {{"--game", "moda", "--game-mode"},
         "No argument was specified for the game mode. Possible options are:\n" + modes},
        {{"--game-mode", "m1", "--game", "moda"}, "Game mode \"m1\" is not available. Possible options are:\n" + modes},
        {{"--game", "moda", "--game-mode", "plain"},
         "Game mode \"plain\" is not available. Possible options are:\n" + modes},
        {{"--game", "moda", "--game-mode", "gm_off"},
         "Game mode \"gm_off\" is disabled. Please enable it on the mods menu first.\n"
         "Game mode \"gm_off\" is not available. Possible options are:\n" +
             modes},
    };
    // The whole output is compared, so an additional line fails a case as well. The first two
    // cases expect silence, and no game started either.
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.out) << ::testing::PrintToString(c.args);
        EXPECT_FALSE(started()) << ::testing::PrintToString(c.args);
    }
}

TEST_F(CliTest, AValidGameStartsWithThePlainMode) {
    // "modb" has no ROM, yet nothing is said about it: only the value that remains after all the
    // arguments is judged. The word that belongs to no option is passed over silently.
    EXPECT_EQ(run({"stray", "--game", "modb", "--game", "moda"}), "") << "the last value wins";
    EXPECT_TRUE(started());
    EXPECT_TRUE(zadove::current_game_id() == u8"cli_a");
    // An empty mode id stands for playing without a custom game mode.
    EXPECT_EQ(zadove::selected_game_mode_id(), "");
    EXPECT_EQ(zadove::current_mod_game_id(), "moda");
}

TEST_F(CliTest, AnEnabledGameModeStartsInEitherOptionOrder) {
    // The mode comes before the game it belongs to, so it can only be checked once both are known.
    EXPECT_EQ(run({"--game-mode", "gm_on", "--game", "moda"}), "");
    EXPECT_TRUE(started());
    EXPECT_TRUE(zadove::current_game_id() == u8"cli_a");
    EXPECT_EQ(zadove::selected_game_mode_id(), "gm_on");
}

TEST_F(CliTest, TheLaterSelectionWins) {
    zadove::start_game(u8"cli_a", "first");
    // start_game() accepts what parse_cli() refuses: this game has no ROM, and "second" names no
    // mod. It takes the game id, not the mod game id.
    zadove::start_game(u8"cli_b", "second");
    EXPECT_TRUE(zadove::current_game_id() == u8"cli_b");
    EXPECT_EQ(zadove::selected_game_mode_id(), "second");
    EXPECT_EQ(zadove::mods::get_latest_game_mode_id(), "second");
}

TEST(ModFacadeTest, FoldersAndTexts) {
    TempDir dir;
    zadove::register_config_path(dir.path());
    // Nothing is created by hand beforehand; both folders checked below come from this call.
    zadove::mods::initialize_mods();
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "mods"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "mod_config"));
    EXPECT_EQ(zadove::mods::get_mods_directory(), dir.path() / "mods");
    ::testing::internal::CaptureStdout();
    zadove::mods::scan_mods();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "an empty mods folder reports nothing";

    using DS = zadove::mods::DeprecationStatus;
    EXPECT_EQ(zadove::mods::deprecation_status_to_message(static_cast<DS>(1)),
              "This mod has already been integrated into the game");
    EXPECT_EQ(zadove::mods::deprecation_status_to_message(static_cast<DS>(3)),
              "This mod is known to cause issues. Please uninstall it");
    // Values on both sides of the known range, 0 and 4, fall back to the same text.
    EXPECT_EQ(zadove::mods::deprecation_status_to_message(static_cast<DS>(0)), "Reason is unknown");
    EXPECT_EQ(zadove::mods::deprecation_status_to_message(static_cast<DS>(4)), "Reason is unknown");
}

// The scan names each mod it does not open: one for a game of this program
// that registers no mod game id as not loaded for that reason, with nothing
// said against the mod; one for another game, or one that is broken, as an
// error opening it.
TEST(ModFacadeTest, AModForAGameWithoutModsIsToldAsNotLoadedAndOnlyBrokenOnesAsErrors) {
    TempDir dir;
    zadove::register_config_path(dir.path());
    // The mod game id stays empty, which is the condition this test is about.
    zadove::GameEntry game{};
    game.game_id = u8"facade_plain";
    game.display_name = "Plain game";
    zadove::register_game(game);
    zadove::mods::initialize_mods();
    const auto add_mod = [&](const std::string& id, const std::string& game_id) {
        zadove::test::write_text_file(dir.path() / "mods" / id / "mod.json",
                                      "{\"game_id\": \"" + game_id + "\", \"id\": \"" + id +
                                          "\", \"display_name\": \"" + id +
                                          "\", \"version\": \"1.0.0\", \"authors\": [\"Tester\"], "
                                          "\"minimum_zadove_version\": \"0.1.0\"}");
    };
    add_mod("for_this_game", "facade_plain");
    add_mod("for_another", "elsewhere");
    // JSON that breaks off after the key, so the manifest cannot be parsed.
    zadove::test::write_text_file(dir.path() / "mods" / "broken" / "mod.json", "{\"game_id\": ");
    ::testing::internal::CaptureStdout();
    zadove::mods::scan_mods();
    const std::string said = ::testing::internal::GetCapturedStdout();
    const std::string mods = (dir.path() / "mods").string();
    const char* const lines[] = {
        "Mod /for_this_game is for this game (facade_plain), which registers no mod game id, so no mod's code or "
        "patches are loaded.\n",
        "Error opening mod /for_another: Mod is for a different game (elsewhere)\n",
        "Error opening mod /broken: ",
    };
    for (const char* line : lines) {
        std::string expected = line;
        // The folder's path goes in before the first slash: "Mod /for_this_game" becomes "Mod ",
        // the mods folder, then "/for_this_game". The line for the broken mod stops at the colon,
        // leaving the parser's reason open.
        expected.insert(expected.find('/'), mods);
        // Lines are searched for one by one, so the order in which the scan meets the folders does
        // not matter.
        EXPECT_NE(said.find(expected), std::string::npos) << expected << "\nnot in:\n" << said;
    }
    // The two errors, and nothing more against the mod for this game.
    size_t errors = 0;
    for (size_t at = said.find("Error opening mod"); at != std::string::npos;
         at = said.find("Error opening mod", at + 1))
        errors++;
    EXPECT_EQ(errors, 2u) << said;
    // Comes before the end of the scope, where the temporary folder is removed.
    zadove::mods::context().shutdown();
}

TEST(ModFacadeTest, FoldersThatCannotBeMadeAreReportedAndStartUpGoesOn) {
    // Files where the folders belong fail the way a read-only data folder
    // does (root ignores permissions).
    TempDir dir;
    zadove::test::write_bytes_file(dir.path() / "mods", {1});
    zadove::test::write_bytes_file(dir.path() / "mod_config", {1});
    zadove::register_config_path(dir.path());
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(zadove::mods::initialize_mods());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[WARN] Could not create the mods folder"), std::string::npos) << err;
    // Both warnings are expected, so failing on the first folder must not keep the second from
    // being tried.
    EXPECT_NE(err.find("[WARN] Could not create the mod configuration folder"), std::string::npos) << err;
    // A mods folder that is not one is not an empty one: it is named, and
    // the mods listed in "mods.json" keep their places.
    ::testing::internal::CaptureStdout();
    EXPECT_NO_THROW(zadove::mods::scan_mods());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error opening mod " + (dir.path() / "mods").string() +
                                                            ": Error reading mod file(s) (Not a directory)\n");
}

}  // namespace
