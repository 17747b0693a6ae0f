// The saving thread's quiet period in console time: on a stepped clock a
// burst of writes reaches the file exactly ten milliseconds after the last
// of them, and not a microsecond before.
#include <chrono>

#include "zadove_test/files.h"
#include "didurarizod/console_clock.h"
#include "didurarizod/runtime_state.h"
#include "zadove/saves.h"
#include "zadove/zadove.h"
#include "zadove_test/harness.h"

namespace {

using zadove::test::read_bytes_file;
using zadove::test::TempDir;

TEST(SavingQuietPeriodTest, ABurstIsWrittenOnceTheGameWasQuietForTenMillisecondsOfConsoleTime) {
    namespace console_clock = didurarizod::console_clock;
    using didurarizod::ConsoleClock;
    using namespace std::chrono_literals;
    console_clock::SteppedScope stepped;
    TempDir dir;
    zadove::register_config_path(dir.path());
    zadove::set_save_type(zadove::SaveType::Eeprom16k);
    zadove::set_current_game_id(u8"quiet_game");
    didurarizod::init_saving(zadove::test::ConsoleArena::get().rdram());
    auto file = dir.path() / "saves" / "quiet_game.bin";

    // Writes a console millisecond apart; after each the thread waits out
    // a quiet period from that moment.
    std::vector<uint8_t> expected(2048, 0);
    for (uint32_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        console_clock::advance(1ms);
        uint8_t v = static_cast<uint8_t>(0x40 + i);
        zadove::save_write_ptr(&v, i, 1);
        expected[i] = v;
        ASSERT_TRUE(console_clock::wait_for_waiter(ConsoleClock::now() + 10ms));
        EXPECT_TRUE(read_bytes_file(file).empty());
    }
    console_clock::advance(10ms - 1us);
    EXPECT_TRUE(read_bytes_file(file).empty()) << "written before the game was quiet";
    console_clock::advance(1us);
    EXPECT_TRUE(zadove::test::wait_until([&] { return read_bytes_file(file) == expected; }));
}

// The thread would wait out its quiet period on the stopped clock for ever:
// it is ended once the clock runs again.
class EndsTheSavingThread : public testing::Environment {
public:
    void TearDown() override {
        didurarizod::quit();
        didurarizod::join_saving_thread();
    }
};
const auto* const ends_the_saving_thread = testing::AddGlobalTestEnvironment(new EndsTheSavingThread);

}  // namespace
