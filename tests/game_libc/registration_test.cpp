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
        {0x80082730, fsin},          {0x8008D250, fcos},          {0x80084820, blkclr},
        {0x8008B800, _bcmp},         {0x8008C1F0, bcopy_zadove},  {0x80088238, static_4_80088238},
        {0x80089EA0, static_4_80089EA0}, {0x8008F7B0, static_4_8008F7B0}, {0x8007E3D0, func_8007E3D0},
        {0x8007E40C, func_8007E40C}, {0x8007E458, func_8007E458}, {0x8007FCF0, func_8007FCF0},
        {0x80080914, func_80080914}, {0x800813E0, func_800813E0}, {0x80080044, func_80080044},
    };
    for (const auto& c : cases) EXPECT_EQ(get_function(static_cast<int32_t>(c.addr)), c.fn) << std::hex << c.addr;
    // One routine under each of its names.
    EXPECT_EQ(&sinf_zadove, &fsin);
    EXPECT_EQ(&_bzero, &blkclr);
    EXPECT_EQ(&_bcopy, &bcopy_zadove);
}

}  // namespace
