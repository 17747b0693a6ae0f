/* Functions compiled twice from this one text: for the console (without
   and with optimisation), then translated to C text, and natively into the
   test, which expects equal results. Valid C and C++; no integer division
   (the console build traps it) and no pointers into memory, whose widths
   differ. Two functions lie outside the code: one of the game and one that
   another mod exports; the test defines both. */

int corpus_loop(int n) {
    int sum = 0;
    for (int i = 0; i < n; i++) {
        sum += (i * i) ^ (sum >> 3);
    }
    return sum;
}

/* Distinct work per case, so the compiler keeps a jump table. */
int corpus_switch(int k, int x) {
    switch (k) {
        case 0:
            return x + 1;
        case 1:
            return x * 3;
        case 2:
            return x ^ 0x55;
        case 3:
            return x - 100;
        case 4:
            return x << 2;
        case 5:
            return (x >> 1) + 7;
        case 6:
            return ~x;
        default:
            return -1;
    }
}

static int corpus_twice(int x) { return 2 * x + 1; }
static int corpus_square(int x) { return x * x - 3; }
static int (*const corpus_ops[2])(int) = {corpus_twice, corpus_square};

/* A direct call and a call through a table of routines. */
__attribute__((noinline)) int corpus_calls(int which, int x) {
    return corpus_twice(x) + corpus_ops[which & 1](x + 2);
}

int corpus_call_chain(int x) { return corpus_calls(x, x) + corpus_calls(x + 1, 3); }

float corpus_floats(float x, int n) {
    float acc = 1.0f;
    for (int i = 0; i < n; i++) {
        acc = acc * x + 0.5f;
    }
    return acc / (x + 3.0f);
}

double corpus_doubles(double x) {
    double acc = 0.25;
    for (int i = 1; i < 6; i++) {
        acc = acc * x - 1.0 / (double)i;
    }
    return acc;
}

int corpus_float_to_int(float x) { return (int)(x * 10.0f) + (int)(x < 0.5f); }

static int corpus_table[8] = {3, 1, 4, 1, 5, 9, 2, 6};

int corpus_data(int i) {
    corpus_table[i & 7] += i;
    return corpus_table[i & 7] * corpus_table[(i + 3) & 7];
}

unsigned corpus_bits(unsigned x, int s) {
    unsigned short half = (unsigned short)(x >> 7);
    signed char low = (signed char)x;
    return ((x << (s & 31)) | (x >> ((32 - s) & 31))) ^ half ^ (unsigned)low;
}

int corpus_game_scale(int x, int k);
int corpus_other_mod(int x);

/* Calls out of the code; optimised, the last call of each becomes a jump. */
int corpus_calls_out(int x) { return corpus_game_scale(x, 2) + 2 * corpus_other_mod(x); }
int corpus_tail_to_game(int x) { return corpus_game_scale(x + 1, 3); }
int corpus_tail_to_import(int x) { return corpus_other_mod(x ^ 5); }

static int corpus_negate(int x) { return -x; }
static int (*const corpus_tail_ops[3])(int) = {corpus_twice, corpus_square, corpus_negate};

/* Optimised, a jump through the table: no switch, whose labels lie inside
   the function, but a tail call. */
int corpus_tail_through_table(int i, int x) { return corpus_tail_ops[i](x); }
