/* A function of the game with a switch that the compiler makes a jump
   table, cross-compiled as the game's code and natively as its translation.
   Valid C and C++. */

int game_switch(int k, int x) {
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
