// The game's data tables as tests place them, read by the game's own code.
#include <cmath>

#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::GameTest;
namespace data = zadove::test::game_data;

class TablesTest : public GameTest {};

TEST_F(TablesTest, TheSineTableIsAQuarterWaveAtTheChosenAmplitude) {
    struct Case {
        int32_t one;
        uint32_t entry;
        int16_t value;
    };
    // Entry 512 is half of the quarter wave, or 45 degrees. For the table that ends at 16384 it is
    // 16384 * 0.7071 = 11585. Each case places its table again, so the order of the cases does not
    // matter.
    for (const Case& c :
         {Case{data::kSineOne, 0, 0}, Case{data::kSineOne, 512, 23170}, Case{data::kSineOne, 1023, 32767},
          Case{data::kSineExactOne, 512, 11585}, Case{data::kSineExactOne, 1023, 16384}}) {
        zadove::test::place_sine_table(mem(), c.one);
        // Entries are two bytes wide, so the offset is twice the index.
        EXPECT_EQ(mem().read<int16_t>(data::kSineTable + 2 * c.entry), c.value) << c.one << " entry " << c.entry;
    }
}

TEST_F(TablesTest, TheDegreeSineReadsThePlacedTables) {
    for (int32_t one : {data::kSineOne, data::kSineExactOne}) {
        zadove::test::place_sine_table(mem(), one);
        // The factors take the same amplitude as the table, so that scaling cancels out and 90
        // degrees gives 1.0 with either one. Placing a table without its matching factors would
        // break that.
        zadove::test::place_degree_factors(mem(), one);
        EXPECT_FLOAT_EQ(caller.call_f(angle_sine, 90.0f), 1.0f) << one;
        EXPECT_NEAR(caller.call_f(angle_sine, 30.0f), 0.5f, 1e-3f) << one;    // the table has 16-unit steps
        EXPECT_NEAR(caller.call_f(angle_cosine, 60.0f), 0.5f, 1e-3f) << one;  // the table has 16-unit steps
    }
}

TEST_F(TablesTest, FsinReadsThePlacedConstants) {
    // Has to come before the calls, since fsin and fcos read their constants from console memory.
    // The angles are in radians, pi / 6 being 30 degrees.
    zadove::test::place_trig_constants(mem());
    EXPECT_NEAR(caller.call_f(fsin, static_cast<float>(M_PI / 6)), 0.5f, 1e-6f);
    EXPECT_NEAR(caller.call_f(fcos, static_cast<float>(M_PI / 3)), 0.5f, 1e-6f);
    EXPECT_EQ(mem().read<double>(data::kDegreesToRadians), M_PI / 180.0);
}

TEST_F(TablesTest, TheArctangentTableEndsAtAnEighthTurn) {
    zadove::test::place_atan_table(mem());
    EXPECT_EQ(mem().read<uint16_t>(data::kAtanTable), 0);
    // Entry 1024 is the last, so the table has 1025 entries. With a full turn as 0x10000, 0x2000
    // is an eighth of it, or 45 degrees.
    EXPECT_EQ(mem().read<uint16_t>(data::kAtanTable + 2 * 1024), 0x2000);
}

TEST_F(TablesTest, PrintfTablesAndStopFilesAreTextInConsoleOrder) {
    zadove::test::place_printf_tables(mem());
    // The two names start 8 bytes apart; each needs 7 with its terminator, so the first does not
    // run into the second.
    zadove::test::place_stop_files(mem(), {{0x800B0B60, "list.c"}, {0x800B0B68, "heap.c"}});
    EXPECT_EQ(mem().read_string(0x800B32F4), " +-#0");
    EXPECT_EQ(mem().read_string(0x800ABBA4), "0123456789ABCDEF");
    // The entries are 8-byte doubles, so index 3 lies 24 bytes into the table.
    EXPECT_EQ(mem().read<double>(0x800B3450 + 8 * 3), 1e8);
    EXPECT_EQ(mem().read_string(0x800B0B60), "list.c");
    EXPECT_EQ(mem().read_string(0x800B0B68), "heap.c");
    // A single byte read at the start must give the first letter, which confirms the text is laid
    // out by console address.
    EXPECT_EQ(mem().read<uint8_t>(0x800B0B60), 'l');
}

}  // namespace
