// Note allocation: note pools of four lists, handing notes to layers,
// taking fading notes, stealing, and releasing a layer's note.
#include "game/function.h"
#include "audio/flag_bits.h"
#include <initializer_list>

#include "game/records/audio_driver.h"
#include "game/records/audio_lists.h"
#include "game/records/note.h"
#include "game/records/sequence_player.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;
using Node = AudioListNode;

// The four lists of a pool, in the order the pool routines walk them.
constexpr Embedded<Node> kPoolLists[4] = {NotePool::free, NotePool::decaying, NotePool::releasing, NotePool::active};

constexpr uint32_t global_pool() { return Driver::global_note_pool.at(Driver::kAddress); }

void push_back(const Frame& f, uint32_t head, uint32_t n) { f.call<audio_list_append>(head, n); }
uint32_t pop_tail(const Frame& f, uint32_t head) { return static_cast<uint32_t>(f.call<audio_list_pop_tail>(head)); }
uint32_t owner_pool(const Frame& f, uint32_t n) { return f.get(Note::link.at(n), Node::owner); }

void quick_release(const Frame& f, uint32_t n) {
    const uint32_t e = Note::envelope.at(n);
    set_bits(f, e, Envelope::state, Envelope::kReleaseRequest);
    f.set(e, Envelope::fade_rate, f.get(Driver::kAddress, Driver::inv_updates_per_frame));
}

uint8_t note_priority_of(const Frame& f, uint32_t l) {
    return f.get(f.get(l, SeqLayer::channel), SeqChannel::note_priority);
}

// What a released note keeps sounding with once its layer lets go.
void keep_attributes(const Frame& f, uint32_t n, uint32_t l, uint32_t c) {
    f.set(n, Note::kept_frequency, f.get(l, SeqLayer::note_freq));
    f.set(n, Note::kept_velocity, f.get(l, SeqLayer::note_velocity));
    f.set(n, Note::kept_pan, f.get(l, SeqLayer::note_pan));
    f.set(n, Note::kept_stereo, f.get(l, SeqLayer::stereo));
    if (c == 0) return;
    f.set(n, Note::kept_reverb, f.get(c, SeqChannel::reverb));
    f.set(n, Note::kept_gain, f.get(c, SeqChannel::gain));
    f.set(n, Note::kept_filter, f.get(c, SeqChannel::filter));
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::Envelope;
using game::Note;
using game::NotePool;
using game::SeqChannel;
using game::SeqLayer;

// Empty list: a0 = list head; it links to itself with count 0.
GAME_FUNC(0x8000BD90, 0x10, note_list_init) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0);
    f.set(h, Node::prev, h);
    f.set(h, Node::next, h);
    f.set(h, Node::item, 0u);
}

// Empty pool: a0 = pool; its four lists emptied, each head owned by the pool.
GAME_FUNC(0x8000BDA0, 0x50, note_pool_init) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    for (auto list : kPoolLists) {
        f.call<note_list_init>(list.at(p));
        f.set(list.at(p), Node::owner, p);
    }
}

// Note start-up: every note goes to the global pool's free list.
GAME_FUNC(0x8000BDF0, 0xA4, note_pool_global_init) {
    Frame f(rdram, ctx);
    f.call<note_pool_init>(global_pool());
    const int32_t count = f.get(Driver::kAddress, Driver::note_count);
    const uint32_t base = f.get(Driver::kAddress, Driver::notes);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t n = base + Note::kSize * static_cast<uint32_t>(i);
        f.set(Note::link.at(n), Node::item, n);
        f.set(Note::link.at(n), Node::prev, 0u);
        push_back(f, NotePool::free.at(global_pool()), n);
    }
}

// Push front: a0 = list head, a1 = note; only a note on no list is linked in,
// and it takes the list's owner.
GAME_FUNC(0x8000C130, 0x40, note_list_push_front) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0);
    const uint32_t n = f.arg_u32(1);
    if (f.get(n, Node::prev) != 0) return;
    const uint32_t first = f.get(h, Node::next);
    f.set(n, Node::prev, h);
    f.set(n, Node::next, first);
    f.set(first, Node::prev, n);
    f.set(h, Node::next, n);
    f.set(h, Node::item, f.get(h, Node::item) + 1);
    f.set(n, Node::owner, f.get(h, Node::owner));
}

// Remove: a0 = note; unlinked when it is on a list. The list's count stays as
// it was, as on the console.
GAME_FUNC(0x8000C170, 0x2C, note_list_remove) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t prev = f.get(n, Node::prev);
    if (prev == 0) return;
    const uint32_t next = f.get(n, Node::next);
    f.set(prev, Node::next, next);
    f.set(next, Node::prev, prev);
    f.set(n, Node::prev, 0u);
}

// Lowest priority: a0 = list head, a1 = priority p; the note of lowest
// priority below p, else 0. Ties go to the note nearest the tail.
GAME_FUNC(0x8000C19C, 0x80, note_list_lowest_priority) {
    Frame f(rdram, ctx);
    const uint32_t h = f.arg_u32(0);
    const uint32_t limit = f.arg_u32(1) & 0xFF;
    uint32_t best = 0, best_pri = 0x100;
    // From the head forwards with <=, so ties end on the note nearest the tail.
    for (uint32_t n = f.get(h, Node::next); n != h && n != 0; n = f.get(n, Node::next)) {
        const uint32_t note_addr = f.get(n, Node::item);
        const uint32_t pri = f.get(note_addr, Note::priority);
        if (pri <= best_pri) {
            best = note_addr;
            best_pri = pri;
        }
    }
    f.ret((best != 0 && best_pri < limit) ? best : 0u);
}

// Give back: a0 = pool; all its notes move to the tails of the global lists.
GAME_FUNC(0x8000BE94, 0x160, note_pool_give_back) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    for (auto list : kPoolLists) {
        const uint32_t h = list.at(p);
        for (uint32_t n = f.get(h, Node::next); n != h && n != 0; n = f.get(h, Node::next)) {
            f.call<note_list_remove>(n);
            push_back(f, list.at(global_pool()), n);
        }
    }
}

// Fill pool: a0 = pool, a1 = n; gives its notes back, then takes up to n from
// the global pool, the free ones first.
GAME_FUNC(0x8000BFF4, 0x13C, note_pool_fill) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    int32_t want = f.arg_s32(1);
    f.call<note_pool_give_back>(p);
    for (auto list : kPoolLists) {
        while (want > 0) {
            const uint32_t n = pop_tail(f, list.at(global_pool()));
            if (n == 0) break;
            push_back(f, NotePool::free.at(p), n);
            want--;
        }
    }
}

// Hand over: a0 = note, a1 = layer; the layer is the note's next, and the note
// fades out quickly for it.
GAME_FUNC(0x8000C3A0, 0x2C, note_hand_over) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    f.set(n, Note::wanted_layer, l);
    f.set(n, Note::priority, note_priority_of(f, l));
    quick_release(f, n);
}

// layer_note_end: end a layer's note: a0 = layer, a1 = target state, decay or release; the
// note keeps sounding its last attributes until it is free.
GAME_FUNC(0x8000B9C0, 0x234, layer_note_end) {
    Frame f(rdram, ctx);
    using game::MusicPlayer;
    const uint32_t l = f.arg_u32(0);
    const uint32_t target = f.arg_u32(1);
    if (l == Note::kNoLayer) return;
    f.set(l, SeqLayer::flags, f.get(l, SeqLayer::flags) & static_cast<uint8_t>(~SeqLayer::kSounding));
    const uint32_t n = f.get(l, SeqLayer::note);
    if (n == 0 || n == Note::kNoLayer) return;
    if (f.get(n, Note::wanted_layer) == l) f.set(n, Note::wanted_layer, Note::kNoLayer);
    const uint32_t e = Note::envelope.at(n);
    if (f.get(n, Note::layer) == l) {
        const uint32_t c = f.get(l, SeqLayer::channel);
        if ((f.get(e, Envelope::state) & Envelope::kStateMask) != Envelope::kDecay) {
            keep_attributes(f, n, l, c);
            if (c != 0) {
                const uint32_t p = f.get(c, SeqChannel::player);
                if (p != 0 && (f.get(p, MusicPlayer::flags) & MusicPlayer::kMuted) &&
                    (f.get(c, SeqChannel::mute_behaviour) & SeqChannel::kMuteStopsSamples)) {
                    set_bits(f, Note::synth.at(n), game::VoiceSynthParams::flags, game::VoiceSynthParams::kFinished);
                }
                f.set(n, Note::priority, f.get(c, SeqChannel::release_priority));
            } else {
                f.set(n, Note::priority, 1);
            }
            f.set(n, Note::prev_layer, l);
            f.set(n, Note::layer, Note::kNoLayer);
        }
        if (target == Envelope::kRelease) {
            quick_release(f, n);
            f.set(n, Note::release_state, Note::kReleasing);
        } else {
            f.set(n, Note::release_state, Note::kDecaying);
            set_bits(f, e, Envelope::state, Envelope::kDecayRequest);
            // Without a channel there is no rate index nor sustain of its own.
            uint32_t index = f.get(SeqLayer::envelope.at(l), game::EnvelopeSettings::release_rate);
            if (index == 0 && c != 0) index = f.get(SeqChannel::envelope.at(c), game::EnvelopeSettings::release_rate);
            const uint32_t sustain = c != 0 ? f.get(SeqChannel::envelope.at(c), game::EnvelopeSettings::sustain) : 0;
            f.set(e, Envelope::fade_rate,
                  f.rd<float>(f.get(Driver::kAddress, Driver::envelope_rate_table) + 4 * index));
            f.set(e, Envelope::sustain, static_cast<float>(sustain) * f.get(e, Envelope::level) / 256.0f);
            f.call<note_list_remove>(n);
            f.call<note_list_push_front>(NotePool::decaying.at(owner_pool(f, n)), n);
        }
        return;
    }
    if (f.get(n, Note::layer) == Note::kNoLayer && f.get(n, Note::wanted_layer) == Note::kNoLayer &&
        f.get(n, Note::prev_layer) == l && target != Envelope::kDecay) {
        quick_release(f, n);
    }
}

// Release: a0 = layer; its note fades out at the quick release rate.
GAME_FUNC(0x8000BC14, 0x20, layer_note_release) {
    Frame f(rdram, ctx);
    f.call<layer_note_end>(f.arg_u32(0), static_cast<uint32_t>(Envelope::kRelease));
}

// Decay: a0 = layer; its note fades out at its envelope's release rate.
GAME_FUNC(0x8000BBF4, 0x20, layer_note_decay) {
    Frame f(rdram, ctx);
    f.call<layer_note_end>(f.arg_u32(0), static_cast<uint32_t>(Envelope::kDecay));
}

// Take over: a0 = note, a1 = layer; the note's layer lets go, and the layer is
// its next.
GAME_FUNC(0x8000C36C, 0x34, note_take_over) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    f.call<layer_note_release>(f.get(n, Note::layer));
    f.set(n, Note::wanted_layer, l);
}

// note_pool_take_free: take a free note: a0 = pool, a1 = layer; the note, 0 when the free list is
// empty.
GAME_FUNC(0x8000C3CC, 0x4C, note_pool_take_free) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    const uint32_t n = pop_tail(f, NotePool::free.at(p));
    if (n != 0) {
        f.call<note_attach_layer>(n, l);
        f.call<note_list_push_front>(NotePool::active.at(p), n);
    }
    f.ret(n);
}

// note_pool_take_decaying: take a decaying note: a0 = pool, a1 = layer; the note, 0 when none decays.
GAME_FUNC(0x8000C418, 0x50, note_pool_take_decaying) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    const uint32_t n = pop_tail(f, NotePool::decaying.at(p));
    if (n != 0) {
        f.call<note_hand_over>(n, l);
        push_back(f, NotePool::releasing.at(p), n);
    }
    f.ret(n);
}

// Steal: a0 = pool, a1 = layer; the releasing or active note of lowest
// priority below the layer's, 0 when none.
GAME_FUNC(0x8000C468, 0xF8, note_pool_steal) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    const uint32_t pri = note_priority_of(f, l);
    const uint32_t r = static_cast<uint32_t>(f.call<note_list_lowest_priority>(NotePool::releasing.at(p), pri));
    const uint32_t a = static_cast<uint32_t>(f.call<note_list_lowest_priority>(NotePool::active.at(p), pri));
    const uint32_t rp = r != 0 ? f.get(r, Note::priority) : 16;
    const uint32_t ap = a != 0 ? f.get(a, Note::priority) : 16;
    uint32_t taken = 0;
    if (r == 0 && a == 0) {
        taken = 0;
    } else if (a != 0 && ap < rp) {
        f.call<note_list_remove>(a);
        f.call<note_take_over>(a, l);
        push_back(f, NotePool::releasing.at(p), a);
        f.set(a, Note::priority, static_cast<uint8_t>(pri));
        taken = a;
    } else {
        f.set(r, Note::wanted_layer, l);
        f.set(r, Note::priority, static_cast<uint8_t>(pri));
        taken = r;
    }
    f.ret(taken);
}

// Allocate a note: a0 = layer; tries the pools in the order the channel's
// policy names. The note, or 0 with the layer marked sounding.
GAME_FUNC(0x8000C560, 0x280, layer_note_alloc) {
    Frame f(rdram, ctx);
    using game::MusicPlayer;
    const uint32_t l = f.arg_u32(0);
    const uint32_t c = f.get(l, SeqLayer::channel);
    const uint8_t policy = f.get(c, SeqChannel::alloc_policy);
    if (policy & SeqChannel::kPolicyReuseNote) {
        const uint32_t last = f.get(l, SeqLayer::note);
        if (last != 0 && last != Note::kNoLayer && f.get(last, Note::prev_layer) == l &&
            f.get(last, Note::wanted_layer) == Note::kNoLayer) {
            f.call<note_hand_over>(last, l);
            f.call<note_list_remove>(last);
            push_back(f, NotePool::releasing.at(owner_pool(f, last)), last);
            return f.ret(last);
        }
    }
    const uint32_t cp = SeqChannel::note_pool.at(c);
    const uint32_t pp = MusicPlayer::note_pool.at(f.get(c, SeqChannel::player));
    const uint32_t gp = global_pool();
    enum Try { kTryFree, kTryDecaying, kTrySteal };
    struct Step {
        Try kind;
        uint32_t pool;
    };
    Step order[6];
    int count = 0;
    auto add = [&](std::initializer_list<Step> steps) {
        for (const Step& s : steps) order[count++] = s;
    };
    if (policy & SeqChannel::kPolicyChannelOnly) {
        add({{kTryFree, cp}, {kTryDecaying, cp}, {kTrySteal, cp}});
    } else if (policy & SeqChannel::kPolicyChannelThenPlayer) {
        add({{kTryFree, cp}, {kTryFree, pp}, {kTryDecaying, cp}, {kTryDecaying, pp}, {kTrySteal, cp}, {kTrySteal, pp}});
    } else if (policy & SeqChannel::kPolicyGlobalOnly) {
        add({{kTryFree, gp}, {kTryDecaying, gp}, {kTrySteal, gp}});
    } else {
        add({{kTryFree, cp}, {kTryFree, gp}, {kTryDecaying, cp}, {kTryDecaying, gp}, {kTrySteal, cp}, {kTrySteal, gp}});
    }
    for (int i = 0; i < count; i++) {
        const Step& s = order[i];
        const uint32_t n = static_cast<uint32_t>(s.kind == kTryFree       ? f.call<note_pool_take_free>(s.pool, l)
                                                 : s.kind == kTryDecaying ? f.call<note_pool_take_decaying>(s.pool, l)
                                                                          : f.call<note_pool_steal>(s.pool, l));
        if (n != 0) return f.ret(n);
    }
    f.set(l, SeqLayer::flags, f.get(l, SeqLayer::flags) | SeqLayer::kSounding);
    f.ret(0);
}
