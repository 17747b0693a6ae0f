// The end's one deadline, kept by a thread made with the program that needs
// nothing of the threads it watches: armed when the end begins, it ends the
// process at the bound whatever the end's own thread, the writers and the
// mounts they write on are doing (a call a server never answers, a lock a
// crashed thread holds, a pipe nobody reads). It makes no call on a file
// system and takes no lock: it sleeps on the clock and a futex, says from
// storage the end made beforehand what could not be written and "The
// program ends.", and ends the process (docs/ending.md, The end's bound).
#pragma once

#include <chrono>
#include <string_view>

namespace didurarizod::error_handling {

// How long after the writes' bound the end's words are said at the latest,
// by the watch where the end's own thread has not said them; with a box's
// coming up, within 5 s of that bound.
inline constexpr std::chrono::seconds kEndToldAfterTheWrites{3};
// How long the process's last step (the removal of what the writes under
// way made, a flush of what standard output holds) may take.
inline constexpr std::chrono::milliseconds kLastStepBound{6000};

// Made once, with the signal thread (end_on_signals): a thread the program
// needs, whose refusal stops it there. Without it (a runtime that never
// called end_on_signals) nothing is watched.
void start_end_watch();

// When the end begins, from its start: at `ends_at` the process ends,
// and at `told_by` the end's words are said where the end's own thread has
// not said them yet (a close's box then comes up from the signal thread,
// the end's own stuck). Safe in a signal handler.
void arm_end_watch(std::chrono::steady_clock::time_point told_by, std::chrono::steady_clock::time_point ends_at);
// While the end's box of a close waits for the user: nothing more is due
// but the user's answer.
void hold_end_watch_for_the_box();
// The process's last step is under way (an answer to the box, an exit, a
// handler's): it ends within `bound` from now, whatever the removal or a
// flush meets. Safe in a signal handler.
void end_watch_within(std::chrono::milliseconds bound, int status);

// The words the watch says at the bound, as the end has them now (the first
// stop's and what each write lost, a write still on its way told as not
// finished in time), and whether they tell of a loss: published by the
// end's own thread whenever they change, read by the watch alone.
void publish_end_watch_words(std::string_view words, bool lost);

// Claims the end's telling: true for the first (the end's own thread in its
// step 3, or the watch at its bound), which alone says the end's words.
bool claim_the_telling();

// The words the watch published, for the box of an end whose own thread is
// held (shown from the signal thread); stays while the process lives.
const char* end_watch_words();
// The status the watch ends the process with, as it stands.
int end_watch_status();

}  // namespace didurarizod::error_handling
