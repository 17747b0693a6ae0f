/*
 * Turns a comma-separated list from the environment into watched words, then polls them from a
 * loop that never returns, printing each difference it finds between two passes.
 */
#include "memory_watch.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "didurarizod/end.h"
#include "didurarizod/printed.h"
#include "game_hooks.h"

std::vector<WatchEntry> parse_watch_addresses(const std::string& list) {
    std::vector<WatchEntry> out;
    // An unset variable arrives here as empty text and gives no entries, without a message.
    if (list.empty()) return out;
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        std::string piece = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        unsigned long long v = std::strtoull(piece.c_str(), &end, 0);
        // The range test below also looks at the untruncated value, so 0x180000000 is refused
        // although its low 32 bits are 0x80000000; 0x80000006 is watched as 0x80000004.
        const uint32_t addr = static_cast<uint32_t>(v) & ~3u;
        if (end != piece.c_str() && v <= 0xFFFFFFFFULL && addr >= 0x80000000u && addr < 0x80800000u) {
            // The last value starts at 0, so a word already nonzero is reported on the first pass.
            out.push_back({piece, addr, 0});
        } else {
            didurarizod::error_handling::say_line("[WATCH] ignoring bad address '" + piece + "'");
        }
        // Checked after the piece is handled, so a trailing comma yields an empty last piece,
        // reported as bad.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

void memory_watch_thread() {
    pthread_setname_np(pthread_self(), "rdram watch");
    uint8_t* rdram;
    while ((rdram = std::atomic_ref<uint8_t*>(g_rdram).load()) == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const char* env = std::getenv("TAVIK_WATCH_ADDRS");
    std::vector<WatchEntry> entries = parse_watch_addresses(env != nullptr ? env : "");
    // Reported times count from here, after memory appeared, not from the program's start.
    const auto t0 = std::chrono::steady_clock::now();
    for (;;) {
        for (WatchEntry& e : entries) {
            // Sampled, not trapped: a value that changes and returns between two passes goes
            // unreported.
            const uint32_t v = rd<uint32_t>(rdram, e.address);
            if (v != e.last) {
                const auto us =
                    std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
                didurarizod::error_handling::say_line(didurarizod::printed("[WATCH @%lluuS] %s 0x%08X -> 0x%08X",
                                                                           static_cast<unsigned long long>(us.count()),
                                                                           e.text.c_str(), e.last, v));
                e.last = v;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}
