// One program of several that write one file at the same moment, for the
// tests of the writers beside each other:
//   many_writes <file> <letter> <writes> <size>
// writes <file> <writes> times, each time <size> bytes of <letter>, and says
// how many of the writes failed and, once for each, why.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "safe_file/safe_file.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: many_writes <file> <letter> <writes> <size>\n");
        return 2;
    }
    const std::string text(std::strtoul(argv[4], nullptr, 10), argv[2][0]);
    const long writes = std::strtol(argv[3], nullptr, 10);
    long failed = 0;
    std::set<std::string> reasons;
    for (long i = 0; i < writes; i++) {
        if (safe_file::write(argv[1], std::string_view(text))) continue;
        failed++;
        reasons.insert(safe_file::why_write_failed(errno));
    }
    std::printf("%ld of %ld failed\n", failed, writes);
    for (const std::string& reason : reasons) std::printf("%s\n", reason.c_str());
    return 0;
}
