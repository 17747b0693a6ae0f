// Views of the kernel objects' console records: a message queue, a
// thread, a timer. Each is a console address and the memory it lives in;
// the OS layer reaches the records' fields only through them.
#pragma once

#include <cstdint>

#include "console_memory.h"
#include "didurarizod/message_queues.h"
#include "didurarizod/timers.h"

namespace didurarizod {

class RecordView {
public:
    RecordView(uint8_t* rdram, uint32_t addr) : rdram_(rdram), addr_(addr) {}
    uint32_t addr() const { return addr_; }

protected:
    uint32_t word(uint32_t offset) const { return mem::r32(rdram_, addr_ + offset); }
    int32_t sword(uint32_t offset) const { return mem::s32(rdram_, addr_ + offset); }
    void set_word(uint32_t offset, uint32_t v) const { mem::w32(rdram_, addr_ + offset, v); }

    uint8_t* rdram_;
    uint32_t addr_;
};

// OSMesgQueue: two wait lists, then a ring of `msg_count` words.
class MesgQueueView : public RecordView {
public:
    using RecordView::RecordView;

    // Console addresses of the wait lists' head words.
    uint32_t receivers() const { return addr_ + mq::kReceivers; }
    uint32_t senders() const { return addr_ + mq::kSenders; }
    int32_t valid_count() const { return sword(mq::kValidCount); }
    int32_t first() const { return sword(mq::kFirst); }
    // The capacity.
    int32_t msg_count() const { return sword(mq::kCapacity); }
    uint32_t buffer() const { return word(mq::kBuffer); }
    uint32_t msg(int32_t slot) const { return mem::r32(rdram_, slot_addr(slot)); }

    // A queue of capacity 0 (or less) holds nothing: it is always full and
    // always empty, whatever its count says.
    bool is_empty() const { return msg_count() <= 0 || valid_count() <= 0; }
    bool is_full() const { return msg_count() <= 0 || valid_count() >= msg_count(); }

    void init(uint32_t buffer, int32_t capacity) const {
        set_word(mq::kReceivers, 0);
        set_word(mq::kSenders, 0);
        set_valid_count(0);
        set_first(0);
        set_word(mq::kCapacity, static_cast<uint32_t>(capacity));
        set_word(mq::kBuffer, buffer);
    }
    void set_valid_count(int32_t n) const { set_word(mq::kValidCount, static_cast<uint32_t>(n)); }
    void set_first(int32_t slot) const { set_word(mq::kFirst, static_cast<uint32_t>(slot)); }
    void set_msg(int32_t slot, uint32_t m) const { mem::w32(rdram_, slot_addr(slot), m); }

private:
    uint32_t slot_addr(int32_t slot) const { return buffer() + 4 * static_cast<uint32_t>(slot); }
};

// OSThread: the fields this layer keeps. The context word holds a host
// pointer over 8 bytes.
class ThreadView : public RecordView {
public:
    static constexpr uint32_t kNext = 0x00;
    static constexpr uint32_t kPriority = 0x04;
    static constexpr uint32_t kQueue = 0x08;
    static constexpr uint32_t kState = 0x10;
    static constexpr uint32_t kId = 0x14;
    static constexpr uint32_t kContext = 0x20;
    static constexpr uint32_t kInitialStack = 0x28;

    using RecordView::RecordView;

    uint32_t next() const { return word(kNext); }
    // The link word itself, for list walks that splice in place.
    uint32_t* next_link() const { return reinterpret_cast<uint32_t*>(mem::host(rdram_, addr_ + kNext)); }
    int32_t priority() const { return sword(kPriority); }
    // The list it waits in (a head word's address), 0 for none.
    uint32_t queue() const { return word(kQueue); }
    uint16_t state() const { return mem::r16(rdram_, addr_ + kState); }
    int32_t id() const { return sword(kId); }
    uint32_t initial_stack() const { return word(kInitialStack); }
    // The host pointer over the context word.
    void* context_slot() const { return mem::host(rdram_, addr_ + kContext); }

    void set_next(uint32_t t) const { set_word(kNext, t); }
    void set_priority(int32_t pri) const { set_word(kPriority, static_cast<uint32_t>(pri)); }
    void set_queue(uint32_t q) const { set_word(kQueue, q); }
    void set_state(uint16_t s) const { mem::w16(rdram_, addr_ + kState, s); }
    void set_id(int32_t id) const { set_word(kId, static_cast<uint32_t>(id)); }
    void set_initial_stack(uint32_t sp) const { set_word(kInitialStack, sp); }
};

// OSTimer: interval and fire time as 64-bit host values, then the queue
// and message it posts.
class TimerView : public RecordView {
public:
    using RecordView::RecordView;

    uint64_t interval() const { return mem::host_value<uint64_t>(rdram_, addr_ + timer::kInterval); }
    uint64_t fire_time() const { return mem::host_value<uint64_t>(rdram_, addr_ + timer::kFireTime); }
    uint32_t queue() const { return word(timer::kQueue); }
    uint32_t msg() const { return word(timer::kMessage); }

    void set(uint64_t interval, uint64_t fire_time, uint32_t queue, uint32_t msg) const {
        mem::set_host_value(rdram_, addr_ + timer::kInterval, interval);
        mem::set_host_value(rdram_, addr_ + timer::kFireTime, fire_time);
        set_word(timer::kQueue, queue);
        set_word(timer::kMessage, msg);
    }
};

}  // namespace didurarizod
