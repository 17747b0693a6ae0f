/* A function of the game that calls through a table in tail position, the
   table holding the function itself first and another of the game's
   functions: optimised, a jump through the loaded entry. Cross-compiled as
   the game's code and natively as its translation. Valid C and C++. */

int game_dispatch(int i, int x);
int game_twice(int i, int x) { return 2 * x + i; }
static int (*const game_table[2])(int, int) = {game_dispatch, game_twice};

int game_dispatch(int i, int x) {
    if (i <= 0) return x + 1000;
    return game_table[i & 1](i - 1, x * 3 + 1);
}
