// Console message queues in console memory, for console threads, and the
// delivery of external messages that host threads post.
#pragma once

#include <cstdint>

#include "didurarizod/external_messages.h"

namespace didurarizod {

// Console OSMesgQueue field offsets.
namespace mq {
constexpr uint32_t kReceivers = 0x00;
constexpr uint32_t kSenders = 0x04;
constexpr uint32_t kValidCount = 0x08;
constexpr uint32_t kFirst = 0x0C;
constexpr uint32_t kCapacity = 0x10;
constexpr uint32_t kBuffer = 0x14;
}  // namespace mq

// A queue of capacity 0 (or less) holds nothing: it is always full and
// always empty.
int32_t MQ_GET_COUNT(uint8_t* rdram, uint32_t queue);
bool MQ_IS_EMPTY(uint8_t* rdram, uint32_t queue);
bool MQ_IS_FULL(uint8_t* rdram, uint32_t queue);

void osCreateMesgQueue(uint8_t* rdram, uint32_t queue, uint32_t buffer, int32_t capacity);
// 0 when done, -1 when a non-blocking call would have to wait. From a host
// thread that is not a game thread the message is posted and 0 returned.
int32_t osSendMesg(uint8_t* rdram, uint32_t queue, uint32_t msg, int32_t flag);
int32_t osJamMesg(uint8_t* rdram, uint32_t queue, uint32_t msg, int32_t flag);
// out = 0 discards the message.
int32_t osRecvMesg(uint8_t* rdram, uint32_t queue, uint32_t out, int32_t flag);

bool do_send(uint8_t* rdram, uint32_t queue, uint32_t msg, bool jam, bool block);
bool do_recv(uint8_t* rdram, uint32_t queue, uint32_t out, bool block);

// Delivery on a console thread.
void dequeue_external_messages(uint8_t* rdram);
void wait_for_external_message(uint8_t* rdram);
// Returns false when the time ran out (ms = 0 only tries).
bool wait_for_external_message_timed(uint8_t* rdram, uint32_t ms);

}  // namespace didurarizod
