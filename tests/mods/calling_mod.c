/* A mod's code that calls out of itself: a function of the game and one that
   another mod exports, both also as its last call (a jump, built with
   optimisation), and its own routines through a table of pointers, also at
   its end. Cross-compiled for the console and natively into the test, which
   defines the two outside functions and expects equal results. Valid C and
   C++. */

int game_scale(int x, int k);
int other_triple(int x);

int calls_game(int x) { return 3 * game_scale(x, 2) + 1; }
int tail_to_game(int x) { return game_scale(x + 1, 5); }
int tail_to_import(int x) { return other_triple(x - 4); }

static int twice(int x) { return 2 * x + 1; }
static int square(int x) { return x * x - 3; }
static int negate(int x) { return -x; }
static int (*const routines[3])(int) = {twice, square, negate};

int through_table(int i, int x) { return routines[i](x) + 1; }
int tail_through_table(int i, int x) { return routines[i](x); }
