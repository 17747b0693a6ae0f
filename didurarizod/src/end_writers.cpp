#include "end_writers.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace didurarizod::error_handling {
namespace {

struct Writers {
    std::mutex mutex;
    // In the order they were added; a writer added once has no handle.
    std::vector<std::pair<const end_writer_handle*, end_writer_t>> list;
};
Writers& writers() {
    // Never destroyed: the end reads it while the process ends.
    static auto* writers = new Writers;
    return *writers;
}

// Set once, by the end, before it asks the writers: read by their threads.
std::atomic<bool> writers_asked{false};

// Zero: the bound of the header.
std::atomic<std::chrono::milliseconds::rep> write_limit_for_tests{0};
std::atomic<std::chrono::milliseconds::rep> write_notice_for_tests{0};

}  // namespace

void add_end_writer(end_writer_handle& handle, const end_writer_t& writer) {
    std::lock_guard lock(writers().mutex);
    if (handle.added) {
        for (auto& [whose, added] : writers().list) {
            if (whose == &handle) added = writer;
        }
        return;
    }
    handle.added = true;
    writers().list.emplace_back(&handle, writer);
}

void add_end_writer(const end_writer_t& writer) {
    std::lock_guard lock(writers().mutex);
    writers().list.emplace_back(nullptr, writer);
}

std::vector<end_writer_t> end_writers() {
    std::lock_guard lock(writers().mutex);
    std::vector<end_writer_t> list;
    for (const auto& [whose, writer] : writers().list) list.push_back(writer);
    return list;
}

void note_end_asks_writers() { writers_asked.store(true); }

bool end_tells_write_failures() { return writers_asked.load(); }

void set_end_write_limit_for_tests(std::chrono::milliseconds limit) { write_limit_for_tests.store(limit.count()); }
void set_end_write_notice_for_tests(std::chrono::milliseconds notice) { write_notice_for_tests.store(notice.count()); }

std::chrono::milliseconds end_write_limit() {
    const auto limit = write_limit_for_tests.load();
    return limit > 0 ? std::chrono::milliseconds(limit) : kEndWriteLimit;
}

std::chrono::milliseconds end_write_notice() {
    const auto notice = write_notice_for_tests.load();
    return notice > 0 ? std::chrono::milliseconds(notice) : kEndWriteNotice;
}

}  // namespace didurarizod::error_handling
