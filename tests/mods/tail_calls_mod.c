/* A mod's code as authors write it, whose calls in tail position an
   optimising compiler makes jumps: the handlers of a state machine that
   call each other through one table, the caller itself among them; tables
   whose first entry is NULL or a game function; two functions in mutual
   tail recursion; and countdowns that end in a game function or in another
   mod's export. Cross-compiled for the console and natively into the test,
   which defines the two outside functions and expects equal results. Valid
   C and C++; no integer division (the console build traps it). */

int game_scale(int x, int k);
int other_triple(int x);

/* The game's function by its address, as a table holds it (the native
   build names it instead). */
#ifndef GAME_SCALE_AT
#define GAME_SCALE_AT ((int (*)(int, int))0x80100020)
#endif

static unsigned step_a(unsigned s, int n);
static unsigned step_b(unsigned s, int n);
static unsigned step_c(unsigned s, int n);
static unsigned step_d(unsigned s, int n);
static unsigned (*const steps[4])(unsigned, int) = {step_a, step_b, step_c, step_d};

static unsigned step_a(unsigned s, int n) { return n <= 0 ? s : steps[(s ^ (unsigned)n) & 3](s + 1, n - 1); }
static unsigned step_b(unsigned s, int n) { return n <= 0 ? 0u - s : steps[(s + (unsigned)n) & 3](s * 3 + 1, n - 1); }
static unsigned step_c(unsigned s, int n) { return n <= 0 ? s + 100 : steps[((unsigned)n >> 1) & 3](s - 5, n - 1); }
static unsigned step_d(unsigned s, int n) { return n <= 0 ? s ^ 0x5A : steps[s & 3](s + (unsigned)n, n - 1); }

unsigned run_steps(unsigned s, int n) { return steps[s & 3](s, n); }

static int twice(int x, int k) { return 2 * x + k; }
static int square(int x, int k) { return x * x - k; }
static int (*const sparse[3])(int, int) = {0, twice, square};
static int (*const outside[3])(int, int) = {GAME_SCALE_AT, twice, square};

/* Entry 0 is NULL: the code never calls it. */
int through_sparse(int i, int x) {
    if (sparse[i] == 0) return -1;
    return sparse[i](x, 3);
}
int through_outside(int i, int x) { return outside[i](x, 4); }

__attribute__((noinline)) int is_odd(unsigned n);
__attribute__((noinline)) int is_even(unsigned n) { return n == 0 ? 1 : is_odd(n - 1); }
__attribute__((noinline)) int is_odd(unsigned n) { return n == 0 ? 0 : is_even(n - 1); }

__attribute__((noinline)) int to_game_b(unsigned n, int x);
__attribute__((noinline)) int to_game_a(unsigned n, int x) { return n == 0 ? game_scale(x, 3) : to_game_b(n - 1, x + 1); }
__attribute__((noinline)) int to_game_b(unsigned n, int x) { return n == 0 ? game_scale(x, 5) : to_game_a(n - 1, x - 2); }

__attribute__((noinline)) int to_import_b(unsigned n, int x);
__attribute__((noinline)) int to_import_a(unsigned n, int x) { return n == 0 ? other_triple(x) : to_import_b(n - 1, x + 1); }
__attribute__((noinline)) int to_import_b(unsigned n, int x) { return n == 0 ? other_triple(x - 1) : to_import_a(n - 1, x - 2); }
