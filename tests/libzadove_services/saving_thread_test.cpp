// The saving thread end to end: writes reach the file without a pass being
// driven by hand, a file swap flushes to the old file first, and quitting
// writes what is still pending.
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "zadove_test/files.h"
#include "didurarizod/end.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/runtime_state.h"
#include "zadove/saves.h"
#include "zadove/zadove.h"
#include "zadove_test/harness.h"

namespace {

using zadove::test::read_bytes_file;
using zadove::test::TempDir;

TEST(SavingThreadTest, WritesSwapsAndQuit) {
    TempDir dir;
    zadove::register_config_path(dir.path());
    zadove::set_save_type(zadove::SaveType::Eeprom16k);
    zadove::set_current_game_id(u8"thread_game");
    uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
    didurarizod::init_saving(rdram);
    auto main_file = dir.path() / "saves" / "thread_game.bin";

    std::vector<uint8_t> expected(2048, 0);
    for (uint32_t i = 0; i < 300; i++) {
        uint8_t v = static_cast<uint8_t>(i);
        zadove::save_write_ptr(&v, i, 1);
        expected[i] = v;
    }
    EXPECT_TRUE(zadove::test::wait_until([&] { return read_bytes_file(main_file) == expected; }));

    // The write right before the swap lands in the old file.
    uint8_t v = 0xA5;
    zadove::save_write_ptr(&v, 2047, 1);
    expected[2047] = v;
    didurarizod::change_save_file(u8"", u8"other");
    EXPECT_EQ(read_bytes_file(main_file), expected);
    EXPECT_EQ(didurarizod::get_save_file_path(), dir.path() / "saves" / "other.bin");

    // An exit that cannot wait for the thread's quiet period flushes first.
    uint8_t w = 0x3C;
    zadove::save_write_ptr(&w, 5, 1);
    // The bound is for a disk that never answers, not for a slow one.
    EXPECT_TRUE(didurarizod::flush_saving(std::chrono::seconds(60)));
    std::vector<uint8_t> other(2048, 0);
    other[5] = w;
    EXPECT_EQ(read_bytes_file(dir.path() / "saves" / "other.bin"), other);

    zadove::save_write_ptr(&v, 0, 1);
    didurarizod::quit();
    didurarizod::join_saving_thread();
    other[0] = v;
    EXPECT_EQ(read_bytes_file(dir.path() / "saves" / "other.bin"), other);
}

// Asleep between writes, the thread is woken by its join alone (no quit
// here), has written what came right before it once joined, and starts
// again for the next game.
TEST(SavingThreadTest, JoinWakesTheSleepingThreadAndItStartsAgain) {
    TempDir dir;
    zadove::register_config_path(dir.path());
    zadove::set_save_type(zadove::SaveType::Eeprom16k);
    zadove::set_current_game_id(u8"sleeping_game");
    uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
    auto main_file = dir.path() / "saves" / "sleeping_game.bin";
    std::vector<uint8_t> expected(2048, 0);
    for (uint8_t round = 1; round <= 2; round++) {
        SCOPED_TRACE(int(round));
        didurarizod::init_saving(rdram);
        zadove::save_write_ptr(&round, round, 1);
        expected[round] = round;
        didurarizod::join_saving_thread();
        EXPECT_EQ(read_bytes_file(main_file), expected);
    }
}

// The boxes the saving thread shows: none of them holds it.
std::atomic<int> boxes{0};
void user_box(const char*) { boxes++; }

// The save folder turned into a file under the running game: the run's
// write says so once and the game goes on; the last write's failure is not
// shown by the saving thread (the end tells it, in its one box), and the
// flush says it failed.
TEST(SavingThreadTest, TheLastWriteThatFailsIsLeftToTheEndToTell) {
    TempDir dir;
    zadove::register_config_path(dir.path());
    zadove::set_save_type(zadove::SaveType::Eeprom16k);
    zadove::set_current_game_id(u8"lost_game");
    didurarizod::error_handling::set_callbacks({user_box});
    didurarizod::init_saving(zadove::test::ConsoleArena::get().rdram());
    std::filesystem::remove_all(dir.path() / "saves");
    zadove::test::write_bytes_file(dir.path() / "saves", {1});

    const uint8_t v = 7;
    zadove::save_write_ptr(&v, 0, 1);
    ASSERT_TRUE(zadove::test::wait_until([] { return boxes.load() == 1; }));
    EXPECT_EQ(didurarizod::error_handling::exit_status(0), 1);

    EXPECT_FALSE(didurarizod::flush_saving(std::chrono::seconds(60)));
    didurarizod::join_saving_thread();
    didurarizod::error_handling::set_callbacks({nullptr});
    EXPECT_EQ(boxes.load(), 1) << "the run's failure is told once, the last one by the end";
}

}  // namespace
