#include "didurarizod/message_queues.h"

#include <atomic>
#include <vector>

#include "didurarizod/monotonic_sync.h"
#include "console_memory.h"
#include "didurarizod/threads.h"

namespace didurarizod {
namespace {

sync::BlockingQueue<QueuedMessage>& external_messages() {
    static auto* queue = new sync::BlockingQueue<QueuedMessage>(192);
    return *queue;
}

std::atomic<uint64_t> requeue_enabled{0};

int32_t field(uint8_t* rdram, uint32_t queue, uint32_t offset) { return mem::s32(rdram, queue + offset); }
void set_field(uint8_t* rdram, uint32_t queue, uint32_t offset, int32_t v) {
    mem::w32(rdram, queue + offset, static_cast<uint32_t>(v));
}

// One delivery; false when the queue was full and the message goes back
// for a later try.
bool deliver(uint8_t* rdram, const QueuedMessage& m) {
    if (do_send(rdram, static_cast<uint32_t>(m.mq), static_cast<uint32_t>(m.mesg), m.jam, false)) return true;
    return !m.requeue;
}

}  // namespace

int32_t MQ_GET_COUNT(uint8_t* rdram, uint32_t queue) { return field(rdram, queue, mq::kValidCount); }

bool MQ_IS_EMPTY(uint8_t* rdram, uint32_t queue) {
    return field(rdram, queue, mq::kCapacity) <= 0 || field(rdram, queue, mq::kValidCount) <= 0;
}

bool MQ_IS_FULL(uint8_t* rdram, uint32_t queue) {
    int32_t capacity = field(rdram, queue, mq::kCapacity);
    return capacity <= 0 || field(rdram, queue, mq::kValidCount) >= capacity;
}

void osCreateMesgQueue(uint8_t* rdram, uint32_t queue, uint32_t buffer, int32_t capacity) {
    set_field(rdram, queue, mq::kReceivers, 0);
    set_field(rdram, queue, mq::kSenders, 0);
    set_field(rdram, queue, mq::kValidCount, 0);
    set_field(rdram, queue, mq::kFirst, 0);
    set_field(rdram, queue, mq::kCapacity, capacity);
    set_field(rdram, queue, mq::kBuffer, static_cast<int32_t>(buffer));
}

bool do_send(uint8_t* rdram, uint32_t queue, uint32_t msg, bool jam, bool block) {
    while (MQ_IS_FULL(rdram, queue) && block) {
        thread_queue_insert(rdram, queue + mq::kSenders, this_thread());
        run_next_thread_and_wait(rdram);
    }
    if (MQ_IS_FULL(rdram, queue)) return false;

    int32_t capacity = field(rdram, queue, mq::kCapacity);
    int32_t first = field(rdram, queue, mq::kFirst);
    int32_t count = field(rdram, queue, mq::kValidCount);
    int32_t slot;
    if (jam) {
        first = (capacity + first - 1) % capacity;
        set_field(rdram, queue, mq::kFirst, first);
        slot = first;
    } else {
        slot = (count + first) % capacity;
    }
    uint32_t buffer = static_cast<uint32_t>(field(rdram, queue, mq::kBuffer));
    mem::w32(rdram, buffer + 4 * static_cast<uint32_t>(slot), msg);
    set_field(rdram, queue, mq::kValidCount, count + 1);

    if (!thread_queue_empty(rdram, queue + mq::kReceivers)) {
        schedule_running_thread(rdram, thread_queue_pop(rdram, queue + mq::kReceivers));
    }
    return true;
}

bool do_recv(uint8_t* rdram, uint32_t queue, uint32_t out, bool block) {
    while (MQ_IS_EMPTY(rdram, queue) && block) {
        thread_queue_insert(rdram, queue + mq::kReceivers, this_thread());
        run_next_thread_and_wait(rdram);
    }
    if (MQ_IS_EMPTY(rdram, queue)) return false;

    int32_t capacity = field(rdram, queue, mq::kCapacity);
    int32_t first = field(rdram, queue, mq::kFirst);
    uint32_t buffer = static_cast<uint32_t>(field(rdram, queue, mq::kBuffer));
    if (out != 0) {
        mem::w32(rdram, out, mem::r32(rdram, buffer + 4 * static_cast<uint32_t>(first)));
    }
    set_field(rdram, queue, mq::kValidCount, field(rdram, queue, mq::kValidCount) - 1);
    set_field(rdram, queue, mq::kFirst, (first + 1) % capacity);

    if (!thread_queue_empty(rdram, queue + mq::kSenders)) {
        schedule_running_thread(rdram, thread_queue_pop(rdram, queue + mq::kSenders));
    }
    return true;
}

int32_t osRecvMesg(uint8_t* rdram, uint32_t queue, uint32_t out, int32_t flag) {
    dequeue_external_messages(rdram);
    bool taken = do_recv(rdram, queue, out, flag == OS_MESG_BLOCK);
    check_running_queue(rdram);
    return taken ? 0 : -1;
}

namespace {
int32_t send_or_post(uint8_t* rdram, uint32_t queue, uint32_t msg, int32_t flag, bool jam) {
    if (!is_game_thread()) {
        // Host threads never touch console queues.
        enqueue_external_message(static_cast<int32_t>(queue), static_cast<int32_t>(msg), jam, false);
        return 0;
    }
    dequeue_external_messages(rdram);
    bool sent = do_send(rdram, queue, msg, jam, flag == OS_MESG_BLOCK);
    check_running_queue(rdram);
    return sent ? 0 : -1;
}
}  // namespace

int32_t osSendMesg(uint8_t* rdram, uint32_t queue, uint32_t msg, int32_t flag) {
    return send_or_post(rdram, queue, msg, flag, false);
}

int32_t osJamMesg(uint8_t* rdram, uint32_t queue, uint32_t msg, int32_t flag) {
    return send_or_post(rdram, queue, msg, flag, true);
}

// ---------------------------------------------------------------------------
// External messages
// ---------------------------------------------------------------------------

void enqueue_external_message(int32_t mq, int32_t mesg, bool jam, bool requeue) {
    external_messages().enqueue(QueuedMessage{mq, mesg, jam, requeue});
}

void enqueue_external_message_src(int32_t mq, int32_t mesg, bool jam, EventMessageSource src) {
    bool requeue = ((requeue_enabled.load() >> static_cast<uint32_t>(src)) & 1) != 0;
    enqueue_external_message(mq, mesg, jam, requeue);
}

void set_message_queue_control(const MessageQueueControl& control) {
    const bool flags[] = {control.requeue_timer, control.requeue_sp, control.requeue_si, control.requeue_ai,
                          control.requeue_vi,    control.requeue_pi, control.requeue_dp};
    uint64_t mask = 0;
    for (size_t k = 0; k < sizeof(flags) / sizeof(flags[0]); k++) {
        if (flags[k]) mask |= uint64_t{1} << k;
    }
    requeue_enabled.store(mask);
}

void dequeue_external_messages(uint8_t* rdram) {
    game_pause::wait_if_paused();
    std::vector<QueuedMessage> retry;
    QueuedMessage m;
    while (external_messages().try_dequeue(m)) {
        if (!deliver(rdram, m)) retry.push_back(m);
    }
    // Retried at the next delivery, behind whatever arrived meanwhile.
    for (const QueuedMessage& r : retry) external_messages().enqueue(r);
}

void wait_for_external_message(uint8_t* rdram) {
    QueuedMessage m;
    external_messages().wait_dequeue(m);
    game_pause::wait_if_paused();
    if (!deliver(rdram, m)) external_messages().enqueue(m);
}

bool wait_for_external_message_timed(uint8_t* rdram, uint32_t ms) {
    QueuedMessage m;
    bool got = ms == 0 ? external_messages().try_dequeue(m)
                       : external_messages().wait_dequeue_for(m, std::chrono::milliseconds(ms));
    if (!got) return false;
    game_pause::wait_if_paused();
    if (!deliver(rdram, m)) external_messages().enqueue(m);
    return true;
}

}  // namespace didurarizod
