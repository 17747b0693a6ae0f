// The library routines with console addresses are reachable through the
// function lookup at those addresses.
#include "zadove_test/game_fixture.h"

namespace {

class GameLibsRegistration : public zadove::test::GameTest {};

TEST_F(GameLibsRegistration, ConsoleAddressesFindTheirRoutines) {
    const struct {
        uint32_t addr;
        zadove_func_ptr fn;
    } cases[] = {
        {0x80082730, fsin},
        {0x8008D250, fcos},
        {0x80084820, blkclr},
        {0x8008B800, _bcmp},
        {0x8008C1F0, bcopy_zadove},
        {0x80088238, static_4_80088238},
        {0x80089EA0, static_4_80089EA0},
        {0x8008F7B0, static_4_8008F7B0},
        {0x8007E3D0, debug_name_add},
        {0x8007E40C, debug_name_find},
        {0x8007E458, debug_names_clear},
        {0x8007FCF0, matrix_load_constant_a},
        {0x80080914, matrix_rotate_axis_pre},
        {0x800813E0, matrix_transform_point_2d},
        {0x80080044, matrix_table_gap_5},
    };
    for (const auto& c : cases) EXPECT_EQ(get_function(static_cast<int32_t>(c.addr)), c.fn) << std::hex << c.addr;
    // One routine under each of its names.
    EXPECT_EQ(&sinf_zadove, &fsin);
    EXPECT_EQ(&_bzero, &blkclr);
    EXPECT_EQ(&_bcopy, &bcopy_zadove);
}

}  // namespace
