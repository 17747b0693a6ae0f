// TAVIK_WATCH_ADDRS: console words reported on standard error whenever they
// change, for finding out what the game writes where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WatchEntry {
    std::string text;
    uint32_t address;
    uint32_t last = 0;
};

// Comma-separated addresses (decimal, 0x hex or 0 octal), rounded down to a
// word; anything outside the 8 MiB of RAM is reported and skipped.
std::vector<WatchEntry> parse_watch_addresses(const std::string& list);
// Runs for ever once console memory exists.
void memory_watch_thread();
