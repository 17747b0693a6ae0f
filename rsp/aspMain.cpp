// The game's RSP audio microcode as one host function. Control moves between
// the program's instruction-memory labels; a jump goes through the switch
// over those labels, and an address without a label ends the task.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "rsp/aspMain.h"
#include "rsp/vector.h"
#include "rsp/sample_lanes.h"

using RSP::clamp16;
using RSP::dmem_s16;
using RSP::dmem_u32;
using RSP::dmem_u8;
using RSP::dmem_w16;
using RSP::dmem_w32;
using RSP::dmem_w8;

namespace {

// DMEM layout shared with the command writer.
constexpr uint32_t kConstants = 0x000;        // constant vector
// Indexed at dispatch by bits 24 to 30 of a command's first word. A first word of 0x08000000 gives
// byte offset 0x10, so its entry is the halfword at 0x020.
constexpr uint32_t kHandlerTable = 0x010;     // s16 entry point per opcode
constexpr uint32_t kResampleVector = 0x070;   // constant the resampler loads
constexpr uint32_t kResampleWeights = 0x0E0;  // 64 entries of 4 s16 weights
// These three halfwords are consecutive, so one command fills them: the low half of its first word
// goes to kBufIn, and its second word, stored as 32 bits at kBufOut, covers both kBufOut and
// kBufCount.
constexpr uint32_t kBufIn = 0x2E0;
constexpr uint32_t kBufOut = 0x2E2;
constexpr uint32_t kBufCount = 0x2E4;
constexpr uint32_t kLoopAddr = 0x2F0;
// The command list is read 64 bytes at a time, eight commands of 8 bytes, into the space just
// below the codebook. A larger chunk would overwrite the codebook.
constexpr uint32_t kChunk = 0x300;
constexpr uint32_t kChunkBytes = 64;
// Sixteen entries of 32 bytes, 0x340 to 0x53F. An entry is two rows of eight s16 coefficients, and
// the low four bits of a frame's header byte choose the entry.
constexpr uint32_t kCodebook = 0x340;
// Shared work area: the resampler's state, the filter's history and the status block of label
// 0x1F08 all start here, so one handler's contents do not outlast the next. The task header fields
// lie within the same 64 bytes, so run must read them before a command can overwrite them.
constexpr uint32_t kScratch = 0xFC0;
// The resampler's 32 bytes of state end at 0xFDF, just below the taps, so resampling between the
// filter's set-up and its use leaves the taps as they are.
constexpr uint32_t kFilterCoefs = 0xFE0;
constexpr uint32_t kTaskUcodeData = 0xFD8;
constexpr uint32_t kTaskUcodeDataSize = 0xFDC;
constexpr uint32_t kTaskDataPtr = 0xFF0;
constexpr uint32_t kTaskDataSize = 0xFF4;

// Elements of the constant vector the handlers use.
constexpr int kAdpcmScaleElement = 4;
// Weighs a frame's current residual against the codebook coefficients in the prediction sum.
// Element 4 then scales the finished sum.
constexpr int kAdpcmResidualElement = 5;
constexpr int kMixOldScaleElement = 6;
constexpr int kEffectElement = 7;

// Scalar registers with a fixed role during a task.
enum Reg : int {
    // Where the dispatcher continues after a chunk is fetched: kFirstDispatch for the first chunk,
    // kNextDispatch for later ones.
    kR5 = 5,
    // The filter's byte count. The filter's set-up command leaves it here and filter() reads it in
    // a later command.
    kR15 = 15,
    kCmdW1 = 25,
    kCmdW0 = 26,
    kR23 = 23,
    // r27 counts the list bytes left, r28 is the console address of the next command, r29 its DMEM
    // address, and r30 counts the bytes left in the chunk. Dispatch moves all four by 8 together;
    // fetch_chunk depends on them agreeing.
    kR24 = 24,
    kR27 = 27,
    kR28 = 28,
    kR29 = 29,
    kR30 = 30
};

// Labels that are not command entry points.
constexpr uint32_t kStart = 0x1014;
constexpr uint32_t kFirstDispatch = 0x1054;
constexpr uint32_t kNextDispatch = 0x10A0;
constexpr uint32_t kChunkFetched = 0x10E8;

// Rounded Q15 product: 0x4000 times 0x4000 gives (2^29 + 0x8000) >> 16 = 0x2000. The product is
// taken in 64 bits because -32768 times -32768 doubles to 2^31; it then comes out as 32768 and is
// clamped to 32767.
int16_t frac_mul(int32_t a, int32_t b) { return clamp16((2 * int64_t{a} * b + 0x8000) >> 16); }

// The resampler's weight table as last seen: its lines as DMEM holds them,
// the weights in element order, and whether every entry's magnitudes add up
// to less than 2^16. The table seldom changes within a task.
struct ResampleWeights {
    static constexpr uint32_t kLines = 64 * 8 / 16;
    __m128i lines[kLines];
    alignas(16) int16_t in_order[64 * 4];
    // Until taken is set, lines and in_order hold no table, so same_as_dmem must test it before
    // comparing.
    bool fit_32_bits = false, taken = false;

    // Compares all 512 bytes with DMEM, because a command may have rewritten the table since the
    // last resample. The caller takes a new copy when this is false, which keeps in_order and
    // fit_32_bits true to what DMEM holds.
    bool same_as_dmem() const {
        if (!taken) return false;
        __m128i same = _mm_set1_epi8(-1);
        for (uint32_t i = 0; i < kLines; i++) {
            same = _mm_and_si128(same, _mm_cmpeq_epi8(lines[i], RSP::dmem_line(kResampleWeights + 16 * i)));
        }
        return _mm_movemask_epi8(same) == 0xFFFF;
    }
    void take_from_dmem() {
        const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1);
        // Magnitudes saturate at 32767, which can hide 4 per entry.
        const __m128i most = _mm_set1_epi32(0xFFFF - 4);
        __m128i too_large = zero;
        for (uint32_t i = 0; i < kLines; i++) {
            lines[i] = RSP::dmem_line(kResampleWeights + 16 * i);
            __m128i w = RSP::swap_halfword_pairs(lines[i]);
            _mm_store_si128(reinterpret_cast<__m128i*>(in_order + 8 * i), w);
            // The saturating negation turns -32768 into 32767, so the larger of w and its negation
            // is the magnitude, at most one too small. The multiply-add with ones sums
            // neighbouring magnitudes into 32-bit lanes, two lanes to an entry.
            __m128i pairs = _mm_madd_epi16(_mm_max_epi16(w, _mm_subs_epi16(zero, w)), ones);
            // The shift brings an entry's second pair sum down onto its first, so the even lane
            // holds the total of four magnitudes. Totals above 0xFFFB are refused: with up to 4
            // hidden by saturation, 0xFFFB can stand for 0xFFFF, the largest that still fits.
            too_large = _mm_or_si128(too_large, _mm_cmpgt_epi32(_mm_add_epi32(pairs, _mm_srli_epi64(pairs, 32)), most));
        }
        // Only the even 32-bit lanes hold whole entries.
        fit_32_bits = (_mm_movemask_epi8(too_large) & 0x0F0F) == 0;
        taken = true;
    }
};

// The registers and audio state of one task. aspMain makes a new one per call, so envelope levels,
// ramps and the filter count carry over between commands but not between tasks. Vector register 31
// and the flags are also shared: some handlers load v31, and saturating_add later depends on what
// it finds there.
struct Asp {
    explicit Asp(uint8_t* memory) : rdram(memory) {}
    uint8_t* rdram;
    uint32_t r[32] = {};
    RSP::r128 v[32];
    RSP::Flags flags;
    RSP::Accumulator acc;
    ResampleWeights resample_weights;
    // Envelope levels and ramps, from the two set-up commands.
    int16_t send = 0, send_ramp = 0, left_ramp = 0, right_ramp = 0, left = 0, right = 0;

    // The two words of the command being run, as dispatch left them in r26 and r25. Handlers take
    // their arguments from bit fields of these.
    uint32_t w0() const { return r[kCmdW0]; }
    uint32_t w1() const { return r[kCmdW1]; }

    // DMA with length register L: L + 1 bytes. Only the last 4 KiB of a
    // longer read can survive in DMEM, so the rest is not read.
    void dma_read(uint32_t m, uint32_t d, uint32_t length_reg) {
        // Callers pass a byte count minus one, so a count of zero arrives as 0xFFFFFFFF and must
        // transfer nothing. Without this test the addition below would wrap to a count of zero.
        if (length_reg == 0xFFFFFFFFu) return;
        uint32_t count = length_reg + 1;
        // The console address keeps 24 bits and drops the low three, as the transfer works on
        // 8-byte boundaries: 0x123457 becomes 0x80123450.
        uint32_t src = 0x80000000u | (d & 0xFFFFF8u);
        // A read of 0x1800 bytes skips the first 0x800 and places the rest from m + 0x800 on,
        // where the whole read would have put them.
        uint32_t first = count > RSP::kDmemSize ? count - RSP::kDmemSize : 0;
        RSP::dmem_from_console(rdram, m + first, src + first, count - first);
    }
    // Unlike dma_read, this takes the byte count itself, not the count minus one.
    void dma_write(uint32_t m, uint32_t d, uint32_t count) {
        RSP::console_from_dmem(rdram, 0x80000000u | (d & 0xFFFFF8u), m, count);
    }
    void zero(uint32_t a, uint32_t count) { RSP::dmem_zero(a, count); }
    // Loads 16 bytes from an address of any alignment: LQV takes those up to the end of the
    // 16-byte line, LRV the remainder from the start of the next line. On an aligned address LQV
    // does it all.
    void load_vector(int reg, uint32_t a) {
        RSP::LQV(v[reg], a, 0);
        RSP::LRV(v[reg], a, 1);
    }
    RSP::r128 load8(uint32_t a) const {
        RSP::r128 out;
        for (int e = 0; e < 8; e++) out.set(e, dmem_s16(a + 2 * static_cast<uint32_t>(e)));
        return out;
    }

    // Fills the chunk buffer from r28, which dispatch has already moved past the commands run so
    // far. With 100 bytes left it reads 64; eight commands later r27 is 36 and the next call reads
    // 36.
    void fetch_chunk() {
        // The comparison is signed, like the tests at the end of a command, since the counts go
        // down in steps of 8 and can pass below zero.
        r[kR30] = static_cast<int32_t>(r[kR27]) <= static_cast<int32_t>(kChunkBytes) ? r[kR27] : kChunkBytes;
        dma_read(kChunk, r[kR28], r[kR30] - 1);
    }

    // The decoders' history: zeros, or 32 bytes from the loop or state
    // address; decoded samples follow it.
    void decoder_history() {
        // Bit 0 asks for a silent start. Otherwise bit 1 chooses the address saved by the loop
        // command, and with neither bit the state comes from the command's second word.
        uint32_t flags8 = (w0() >> 16) & 0xFF;
        uint32_t out = static_cast<uint16_t>(dmem_s16(kBufOut));
        // The first 32 bytes of the output buffer are the history, and the decoders write from out
        // + 32. Their prediction reads the last two samples of these 32 bytes.
        zero(out, 32);
        if ((flags8 & 1) == 0) dma_read(out, (flags8 & 2) ? dmem_u32(kLoopAddr) : (w1() & 0xFFFFFF), 31);
    }

    void adpcm_frame_exact(uint32_t in, uint32_t out, bool two_bit, int32_t scale_out, int32_t residual_weight);
    void adpcm_frames();
    void pcm8_frames();
    void resample_prepare();
    bool resample_lanes(uint32_t start, uint32_t out, int32_t n, uint32_t pos, uint32_t step);
    void resample();
    void nearest_resample();
    void filter();
    void gain();
    void mix_gain();
    void saturating_add();
    void envelope_mix();
    void voice_effect();
    void interleave();
    void clear();
    void move();
    void duplicate();
    void block_copy();
    void keep_every_second();

    int run();
    void report_bad_jump(uint32_t target, int line) const;
};

// Zeroes whole 16-byte blocks: a length of 1 clears 16 bytes and a length of 20 clears 32. A
// length of 0 stays 0.
void Asp::clear() {
    uint32_t n = w1() & 0xFFFF, a = w0() & 0xFFFF;
    zero(a, (n + 15) & ~15u);
}

// Copies forward in 16-byte blocks, each read whole before it is written, with the length rounded
// up. With d = s + 16 the first block therefore repeats through the destination. Both paths keep
// this order, so neither can be replaced by a plain memmove.
void Asp::move() {
    uint32_t s = w0() & 0xFFFF, d = w1() >> 16, n = w1() & 0xFFFF;
    if (n == 0) return;
    uint32_t off = 0;
    const uint32_t total = (n + 15) & ~15u;
    s &= RSP::kDmemMask;
    d &= RSP::kDmemMask;
    // The block path indexes the DMEM array directly, so it needs both ranges to end within DMEM.
    // Ranges that run past the end, or ends off a word boundary, go byte by byte through the
    // accessors.
    if (((s | d) & 3) == 0 && s + total <= RSP::kDmemSize && d + total <= RSP::kDmemSize) {
        // Word-aligned ends keep every byte in its host word, so a block
        // moves as one line; blocks still go one after another, as overlap
        // needs.
        for (; off < total; off += 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dmem + d + off),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(dmem + s + off)));
        }
        return;
    }
    do {
        uint8_t block[16];
        for (uint32_t i = 0; i < 16; i++) block[i] = dmem_u8(s + off + i);
        for (uint32_t i = 0; i < 16; i++) dmem_w8(d + off + i, block[i]);
        off += 16;
    } while (off < n);
}

// Merges two mono buffers into left, right pairs. The count is in bytes per side, so the output
// takes twice as much: a field of 2 reads 32 bytes from each side and writes 64.
void Asp::interleave() {
    uint32_t out = w0() & 0xFFFF, l = w1() >> 16, rr = w1() & 0xFFFF;
    uint32_t n = ((w0() >> 16) & 0xFF) * 16;
    // A count of zero still merges one group of four samples, as the do-while loop below does by
    // testing only after its first pass.
    const uint32_t bytes = n == 0 ? 8 : n;
    out &= RSP::kDmemMask;
    l &= RSP::kDmemMask;
    rr &= RSP::kDmemMask;
    if (((out | l | rr) & 3) == 0 && l + bytes <= RSP::kDmemSize && rr + bytes <= RSP::kDmemSize &&
        out + 2 * bytes <= RSP::kDmemSize) {
        // Four samples of each side at a time, read before they are written,
        // as the one-by-one loop does. A host word holds its left sample in
        // its high half, so the pairs go out right sample first.
        for (uint32_t k = 0; k < bytes; k += 8) {
            // Shuffle 0xB1 swaps the halfwords of each host word, which puts the four samples into
            // playing order for the unpack.
            __m128i left4 = _mm_shufflelo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dmem + l + k)), 0xB1);
            __m128i right4 =
                _mm_shufflelo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dmem + rr + k)), 0xB1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dmem + out + 2 * k), _mm_unpacklo_epi16(right4, left4));
        }
        return;
    }
    uint32_t k = 0;
    do {
        int16_t left_s[4], right_s[4];
        for (uint32_t i = 0; i < 4; i++) {
            left_s[i] = dmem_s16(l + k + 2 * i);
            right_s[i] = dmem_s16(rr + k + 2 * i);
        }
        for (uint32_t i = 0; i < 4; i++) {
            dmem_w16(out + 2 * k + 4 * i, static_cast<uint16_t>(left_s[i]));
            dmem_w16(out + 2 * k + 4 * i + 2, static_cast<uint16_t>(right_s[i]));
        }
        k += 8;
    } while (k < n);
}

// Keeps samples 0, 2, 4 and so on. The count is in output samples, taken in groups of eight, so a
// count of 10 gives 16 and a count of 0 gives 8. Each group is read before it is written, and the
// destination advances at half the source's pace, so halving a buffer in place works.
void Asp::keep_every_second() {
    int32_t c = static_cast<int32_t>(w0() & 0xFFFF);
    uint32_t s = w1() >> 16, d = w1() & 0xFFFF;
    do {
        int16_t kept[8];
        for (uint32_t i = 0; i < 8; i++) kept[i] = dmem_s16(s + 4 * i);
        for (uint32_t i = 0; i < 8; i++) dmem_w16(d + 2 * i, static_cast<uint16_t>(kept[i]));
        s += 32;
        d += 16;
        c -= 8;
    } while (c > 0);
}

// Repeats 128 bytes k times, and once for k = 0. The source is held in v1 to v8 throughout, so
// copies written over it still repeat the first contents. LQV and SQV stop at the end of a 16-byte
// line, so full copies need both addresses on such lines.
void Asp::duplicate() {
    uint32_t s = w0() & 0xFFFF, d = w1() >> 16;
    int32_t k = static_cast<int32_t>((w0() >> 16) & 0xFF);
    for (int i = 0; i < 8; i++) RSP::LQV(v[i + 1], s, i);
    do {
        for (int i = 0; i < 8; i++) RSP::SQV(v[i + 1], d, i);
        d += 128;
        k--;
    } while (k > 0);
}

// Copies k runs of n bytes, each run rounded up to 32. Source and destination are not rewound
// between runs, so the runs follow on from each other: k = 2 and n = 0x30 move 128 consecutive
// bytes. A zero in either field counts as one pass.
void Asp::block_copy() {
    uint32_t s = w0() & 0xFFFF, d = w1() >> 16;
    int32_t k = static_cast<int32_t>((w0() >> 16) & 0xFF);
    do {
        int32_t n = static_cast<int32_t>(w1() & 0xFFFF);
        do {
            load_vector(1, s);
            load_vector(2, s + 16);
            // Both halves are loaded before either is stored. The source may have any alignment,
            // but SQV writes only to the end of its 16-byte line, so the destination needs to be
            // aligned for a full copy.
            RSP::SQV(v[1], d, 0);
            RSP::SQV(v[2], d, 1);
            s += 32;
            d += 32;
            n -= 32;
        } while (n > 0);
        k--;
    } while (k > 0);
}

// Compressed frames: a header byte (scale, predictor) and 16 codes, four- or
// two-bit, the earlier sample in the higher bits.
void Asp::adpcm_frame_exact(uint32_t in, uint32_t out, bool two_bit, int32_t scale_out, int32_t residual_weight) {
    // The decoder for one frame with 64-bit sums, used when coefficients may change during the
    // command or are too large for 32-bit sums. It defines the result that the vector path in
    // adpcm_frames must match bit for bit.
    const int bits = two_bit ? 2 : 4;
    const int base = two_bit ? 14 : 12;
    uint8_t header = dmem_u8(in);
    int s = header >> 4;
    uint32_t book = kCodebook + 32 * (header & 0xF);
    // With the code placed at the top of its lane, this multiplier makes the residual the signed
    // code times 2^s. Four-bit code 0xF with s = 3 is lane -4096 times 128, shifted right by 16:
    // -8. At s = base the power would be 2^16, which the 16-bit multiplier replaces with 0xFFFF;
    // above that the residual is zero.
    uint32_t mult = s < base ? (1u << (s + bits)) : (s == base ? 0xFFFFu : 0u);
    int32_t res[16];
    for (int i = 0; i < 16; i++) {
        uint8_t byte = dmem_u8(in + 1 + static_cast<uint32_t>(i * bits / 8));
        // The first code of a byte is in its highest bits: four-bit codes shift by 4 then 0,
        // two-bit codes by 6, 4, 2, 0.
        int shift = 8 - bits - (i * bits) % 8;
        uint32_t code = (byte >> shift) & ((1u << bits) - 1);
        int16_t lane = static_cast<int16_t>(code << (16 - bits));
        res[i] = static_cast<int32_t>((int64_t{lane} * mult) >> 16);
    }
    for (int g = 0; g < 2; g++) {
        uint32_t group = out + 32 + 16 * static_cast<uint32_t>(g);
        // The two samples before the group, the older one first. For the second group these are
        // the last outputs of the first, already clamped and stored, so the groups cannot be
        // computed independently.
        int32_t y2 = dmem_s16(group - 4), y1 = dmem_s16(group - 2);
        const int32_t* r8 = res + 8 * g;
        for (int i = 0; i < 8; i++) {
            int64_t sum = int64_t{dmem_s16(book + 2 * i)} * y2 + int64_t{dmem_s16(book + 16 + 2 * i)} * y1 +
                          int64_t{residual_weight} * r8[i];
            // Earlier residuals of the group enter through the second row instead of through
            // earlier outputs. Output 2 is row0[2] * y2 + row1[2] * y1 + weight * r2 + row1[1] *
            // r0 + row1[0] * r1, so eight outputs need only the two history samples.
            for (int j = 0; j < i; j++) sum += int64_t{dmem_s16(book + 16 + 2 * (i - 1 - j))} * r8[j];
            dmem_w16(group + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(clamp16((sum * scale_out) >> 16)));
        }
    }
}

namespace {

// A codebook entry's prediction as five multiply-add pairs per half of a
// group: the two history samples, then residuals 0-6 through the shifted
// second row, then the residual weight beside residual 6.
struct Predictor {
    __m128i pairs[5][2];
    // No sum can leave 32 bits: the coefficients' magnitudes add up to less
    // than 2^16.
    bool fits_32_bits;
};

// Arranges one codebook entry for _mm_madd_epi16, so that lane i of the five products adds up to
// the sum adpcm_frame_exact forms for output i.
Predictor predictor(uint32_t book, int16_t residual_weight) {
    Predictor p;
    __m128i first = RSP::dmem_load8(book), second = RSP::dmem_load8(book + 16);
    alignas(16) int16_t row0[8], row1[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(row0), first);
    _mm_store_si128(reinterpret_cast<__m128i*>(row1), second);
    int32_t largest = 0, bound = std::abs(int32_t{residual_weight});
    for (int i = 0; i < 8; i++) {
        largest = std::max(largest, std::abs(int32_t{row0[i]}));
        bound += std::abs(int32_t{row1[i]});
    }
    // One output uses one coefficient of the first row, at most all eight of the second, and the
    // residual weight, hence the largest of row one plus the sum of row two. Below 2^16, times
    // samples of magnitude at most 2^15, the sum stays below 2^31.
    p.fits_32_bits = bound + largest < 0x10000;
    auto set = [&](int k, __m128i a, __m128i b) {
        p.pairs[k][0] = _mm_unpacklo_epi16(a, b);
        p.pairs[k][1] = _mm_unpackhi_epi16(a, b);
    };
    // Lane i of the row moved by j + 1 lanes weighs residual j for output i.
    set(0, first, second);
    set(1, _mm_slli_si128(second, 2), _mm_slli_si128(second, 4));
    set(2, _mm_slli_si128(second, 6), _mm_slli_si128(second, 8));
    set(3, _mm_slli_si128(second, 10), _mm_slli_si128(second, 12));
    set(4, _mm_slli_si128(second, 14), _mm_set1_epi16(residual_weight));
    return p;
}

// The frame's sixteen residuals, eight per group: each code scaled by the
// header's scale exactly as (code << (16 - bits)) * multiplier >> 16 gives.
void residuals(uint64_t codes, bool two_bit, int scale, __m128i out[2]) {
    const __m128i zero = _mm_setzero_si128();
    // The 64-bit read has the first code byte at the top; swapping puts it in byte 0, so lane
    // numbers follow the order of the codes. Two-bit frames use only the first four of the eight
    // bytes.
    __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(__builtin_bswap64(codes)));
    __m128i high = _mm_unpacklo_epi8(zero, bytes);  // lane j: byte j << 8
    __m128i groups[2], lift, mask;
    int base;
    if (two_bit) {
        // Doubling twice gives each byte four lanes, one for each of its two-bit codes. The first
        // group then holds bytes 0 and 1, the second bytes 2 and 3.
        __m128i twice = _mm_unpacklo_epi16(high, high);
        groups[0] = _mm_unpacklo_epi32(twice, twice);
        groups[1] = _mm_unpackhi_epi32(twice, twice);
        lift = _mm_set_epi16(64, 16, 4, 1, 64, 16, 4, 1);
        mask = _mm_set1_epi16(static_cast<int16_t>(0xC000));
        base = 14;
    } else {
        groups[0] = _mm_unpacklo_epi16(high, high);
        groups[1] = _mm_unpackhi_epi16(high, high);
        lift = _mm_set_epi16(16, 1, 16, 1, 16, 1, 16, 1);
        mask = _mm_set1_epi16(static_cast<int16_t>(0xF000));
        base = 12;
    }
    for (int g = 0; g < 2; g++) {
        // Multiplying by a power of two brings each lane's own code to the top, and the mask drops
        // the codes below it. Four-bit byte 0x3F fills two lanes with 0x3F00; times 1 and 16 and
        // masked they become 0x3000 and 0xF000.
        __m128i lane = _mm_and_si128(_mm_mullo_epi16(groups[g], lift), mask);
        if (scale < base) {
            // The base equals 16 - bits, so multiplying by 2^(scale + bits) and shifting right by
            // 16 is one arithmetic shift by base - scale.
            out[g] = _mm_sra_epi16(lane, _mm_cvtsi32_si128(base - scale));
        } else if (scale == base) {
            // The comparison yields -1 for positive lanes. That matches the rounding down of lane
            // * 0xFFFF >> 16: 4096 gives 4095, while -4096 stays -4096.
            out[g] = _mm_add_epi16(lane, _mm_cmpgt_epi16(lane, zero));  // times 0xFFFF
        } else {
            out[g] = zero;
        }
    }
}

}  // namespace

// Decodes n output bytes in frames of 32, rounded up, to the space after the 32 bytes of history
// at out. Each frame takes the vector path if its codebook entry allows, else adpcm_frame_exact;
// both read history from and write samples to the same DMEM, so the two can alternate within one
// command.
void Asp::adpcm_frames() {
    uint32_t flags8 = (w0() >> 16) & 0xFF;
    uint32_t in = static_cast<uint16_t>(dmem_s16(kBufIn));
    uint32_t out = static_cast<uint16_t>(dmem_s16(kBufOut));
    int32_t n = static_cast<uint16_t>(dmem_s16(kBufCount));
    // The values used here are read from DMEM directly, but v31 must still be loaded:
    // saturating_add uses whatever the last command left in it.
    load_vector(31, kConstants);
    const bool two_bit = (flags8 & 4) != 0;
    // A header byte plus sixteen codes: 8 bytes of four-bit codes or 4 bytes of two-bit codes.
    const uint32_t frame_bytes = two_bit ? 5 : 9;
    const int32_t scale_out = dmem_s16(kConstants + 2 * kAdpcmScaleElement);
    const int32_t residual_weight = dmem_s16(kConstants + 2 * kAdpcmResidualElement);
    if (n != 0) {
        // Each codebook entry's coefficients are taken once per command,
        // which needs every output to miss the codebooks.
        const uint32_t frames = (static_cast<uint32_t>(n) + 31) / 32;
        const bool books_stay = !RSP::dmem_ranges_meet(out + 32, 32 * frames, kCodebook, 16 * 32);
        const RSP::Scale scale(static_cast<int16_t>(scale_out));
        Predictor predictors[16];
        // Bit e is set once predictors[e] is filled. The array starts without values, so an entry
        // may be read only after its bit is set; when the output meets the codebooks none is made
        // and the condition below tests books_stay first.
        uint32_t made = 0;
        do {
            int entry = dmem_u8(in) & 0xF;
            if (books_stay && (made & (1u << entry)) == 0) {
                predictors[entry] =
                    predictor(kCodebook + 32 * static_cast<uint32_t>(entry), static_cast<int16_t>(residual_weight));
                made |= 1u << entry;
            }
            if (books_stay && predictors[entry].fits_32_bits) {
                const Predictor& p = predictors[entry];
                __m128i res[2];
                residuals(RSP::dmem_u64(in + 1), two_bit, dmem_u8(in) >> 4, res);
                uint32_t group = out + 32;
                __m128i history = RSP::pair(dmem_s16(group - 4), dmem_s16(group - 2));
                for (int g = 0; g < 2; g++) {
                    // Residuals 0-1, 2-3 and 4-5 are spread as pairs to every lane, to meet the
                    // shifted rows in pairs[1] to pairs[3]. Residual 6 is paired with each
                    // output's own residual, to meet pairs[4].
                    const __m128i r = res[g];
                    const __m128i r01 = _mm_shuffle_epi32(r, 0x00), r23 = _mm_shuffle_epi32(r, 0x55),
                                  r45 = _mm_shuffle_epi32(r, 0xAA);
                    const __m128i r6 = _mm_shuffle_epi32(_mm_shufflehi_epi16(r, 0xAA), 0xFF);
                    __m128i sums[2];
                    for (int h = 0; h < 2; h++) {
                        __m128i last = h == 0 ? _mm_unpacklo_epi16(r6, r) : _mm_unpackhi_epi16(r6, r);
                        sums[h] = _mm_add_epi32(_mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(p.pairs[0][h], history),
                                                                            _mm_madd_epi16(p.pairs[1][h], r01)),
                                                              _mm_add_epi32(_mm_madd_epi16(p.pairs[2][h], r23),
                                                                            _mm_madd_epi16(p.pairs[3][h], r45))),
                                                _mm_madd_epi16(p.pairs[4][h], last));
                    }
                    __m128i samples = RSP::scale_and_clamp(sums[0], sums[1], scale);
                    RSP::dmem_store8(group + 16 * static_cast<uint32_t>(g), samples);
                    // The last two samples, in the older-first order of RSP::pair, are the top
                    // 32-bit lane, so they serve the second group without a read back from DMEM.
                    history = _mm_shuffle_epi32(samples, 0xFF);
                }
            } else {
                adpcm_frame_exact(in, out, two_bit, scale_out, residual_weight);
            }
            n -= 32;
            in += frame_bytes;
            out += 32;
        } while (n > 0);
    }
    // out now points at the last 32 bytes decoded, which become the state that decoder_history
    // reads for the following command. With a count of zero nothing was decoded and the history
    // itself is written back.
    dma_write(out, w1() & 0xFFFFFF, 32);
}

// Expands signed bytes to halfwords with the byte on top, so 0x80 becomes -32768. The buffers
// follow adpcm_frames: output starts after 32 bytes of history, the count is in output bytes, and
// the last 32 bytes are saved as state. Every 32 bytes of output take 16 of input.
void Asp::pcm8_frames() {
    uint32_t in = static_cast<uint16_t>(dmem_s16(kBufIn));
    uint32_t out = static_cast<uint16_t>(dmem_s16(kBufOut));
    int32_t n = static_cast<uint16_t>(dmem_s16(kBufCount));
    const uint32_t groups = (static_cast<uint32_t>(n) + 31) / 32, first = (out + 32) & RSP::kDmemMask;
    in &= RSP::kDmemMask;
    if (n != 0 && ((in | first) & 3) == 0 && in + 16 * groups <= RSP::kDmemSize &&
        first + 32 * groups <= RSP::kDmemSize && !RSP::dmem_ranges_meet(in, 16 * groups, first, 32 * groups)) {
        // Apart and unwrapped, the samples can go in any order: each line
        // of bytes becomes two lines of halfwords with the byte on top. Host
        // halfword slot s takes the byte at host index s ^ 2.
        const __m128i zero = _mm_setzero_si128();
        for (uint32_t g = 0; g < groups; g++) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dmem + in + 16 * g));
            // Byte i of a word-swapped line is at host index i ^ 3 and halfword i in host slot i ^
            // 1, so slot s needs host byte s ^ 2. Shuffle 0x4E exchanges the halfword pairs of
            // each half, which is that mapping.
            auto place = [](__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0x4E), 0x4E); };
            uint8_t* to = dmem + first + 32 * g;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), place(_mm_unpacklo_epi8(zero, bytes)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), place(_mm_unpackhi_epi8(zero, bytes)));
        }
        out += 32 * groups;
    } else if (n != 0) {
        do {
            for (uint32_t i = 0; i < 16; i++) dmem_w16(out + 32 + 2 * i, static_cast<uint16_t>(dmem_u8(in + i) << 8));
            in += 16;
            out += 32;
            n -= 32;
        } while (n > 0);
    }
    dma_write(out, w1() & 0xFFFFFF, 32);
}

// The saved state is four samples followed by a 16-bit position fraction, ten bytes in all. Bit 0
// starts from silence at fraction zero; otherwise the state that resample() wrote for an earlier
// command is read back.
void Asp::resample_prepare() {
    uint32_t flags8 = (w0() >> 16) & 0xFF;
    if (flags8 & 1) {
        zero(kScratch, 10);
    } else {
        dma_read(kScratch, w1() & 0xFFFFFF, 31);
    }
}

// The interpolation on eight outputs at a time, from copies of the samples
// and weights with element 0 first. It runs only where that gives the same
// bytes: the outputs miss the samples and weights they would change, and
// every weight entry's magnitudes add up to less than 2^16, so that no sum
// leaves 32 bits. False: nothing written, the caller takes the 64-bit way.
bool Asp::resample_lanes(uint32_t start, uint32_t out, int32_t n, uint32_t pos, uint32_t step) {
    constexpr uint32_t kMostSamples = 1024;
    // Counts blocks as the scalar loop does: n is in bytes, a block is eight samples, and at least
    // one block is produced. For n = 20 that is two blocks.
    const uint32_t blocks = std::max<uint32_t>(1, (static_cast<uint32_t>(n) + 15) / 16);
    // The sample index of the last output's first tap, computed in 64 bits so that a large count
    // and step cannot wrap and pass the limit. The fourth tap lies three samples further, so index
    // + 4 samples are needed.
    const uint64_t last_index = (uint64_t{pos} + uint64_t{8 * blocks - 1} * step) >> 16;
    if (last_index + 4 > kMostSamples) return false;
    const uint32_t count = static_cast<uint32_t>(last_index) + 4;
    if (RSP::dmem_ranges_meet(out, 16 * blocks, start, 2 * count) ||
        RSP::dmem_ranges_meet(out, 16 * blocks, kResampleWeights, 64 * 8)) {
        return false;
    }
    if (!resample_weights.same_as_dmem()) resample_weights.take_from_dmem();
    if (!resample_weights.fit_32_bits) return false;
    const int16_t* weights = resample_weights.in_order;
    alignas(16) int16_t samples[kMostSamples + 8];
    for (uint32_t i = 0; i < count; i += 8) {
        _mm_store_si128(reinterpret_cast<__m128i*>(samples + i), RSP::dmem_load8(start + 2 * i));
    }
    // Computes two outputs' products and moves pos past both. A pos of 0x18000 reads samples from
    // index 1 with weight entry 32, since 0x8000 >> 10 is 32.
    auto two = [&]() {
        const int16_t* s0 = samples + (pos >> 16);
        const int16_t* w0 = weights + 4 * ((pos & 0xFFFF) >> 10);
        pos += step;
        const int16_t* s1 = samples + (pos >> 16);
        const int16_t* w1 = weights + 4 * ((pos & 0xFFFF) >> 10);
        pos += step;
        __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s0)),
                                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s1)));
        __m128i w = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w0)),
                                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w1)));
        return _mm_madd_epi16(x, w);
    };
    // Two outputs' halves of their sums, [a01 a23 b01 b23] twice, to four sums.
    auto four = [](__m128i ab, __m128i cd) {
        __m128 p = _mm_castsi128_ps(ab), q = _mm_castsi128_ps(cd);
        return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(p, q, _MM_SHUFFLE(2, 0, 2, 0))),
                             _mm_castps_si128(_mm_shuffle_ps(p, q, _MM_SHUFFLE(3, 1, 3, 1))));
    };
    for (uint32_t b = 0; b < blocks; b++) {
        // Each call to two() advances pos, so the order of the calls is the order of the outputs.
        // Separate declarators fix that order; calls placed as arguments of four() could run in
        // either order.
        __m128i o01 = two(), o23 = two(), o45 = two(), o67 = two();
        RSP::dmem_store8(out + 16 * b, RSP::round_q15_and_clamp(four(o01, o23), four(o45, o67)));
    }
    return true;
}

// Four-tap interpolation; the weights come from the data segment's table,
// indexed by the top six bits of the fraction.
void Asp::resample() {
    uint32_t flags8 = (w0() >> 16) & 0xFF;
    uint32_t in = static_cast<uint16_t>(dmem_s16(kBufIn));
    uint32_t out = static_cast<uint16_t>(dmem_s16(kBufOut));
    int32_t n = static_cast<uint16_t>(dmem_s16(kBufCount));
    // Used as rate * 2 in 16.16 samples, so 0x8000 steps one input sample per output and 0x4000
    // steps half a sample.
    uint32_t rate = w0() & 0xFFFF;
    load_vector(31, kResampleVector);
    int16_t h[4];
    // The saved samples are copied out before the input buffer is touched, then written just below
    // it, so that the first outputs can interpolate across the join between two commands.
    for (uint32_t i = 0; i < 4; i++) h[i] = dmem_s16(kScratch + 2 * i);
    uint32_t start;
    // The history can change density to match the new input: bit 1 keeps samples 0 and 2 of the
    // four, bit 2 writes each twice (a a b b c c d d), and otherwise the four go in unchanged. The
    // start moves back by exactly the bytes written.
    if (flags8 & 2) {
        start = in - 4;
        dmem_w16(start, static_cast<uint16_t>(h[0]));
        dmem_w16(start + 2, static_cast<uint16_t>(h[2]));
    } else if (flags8 & 4) {
        start = in - 16;
        for (uint32_t i = 0; i < 8; i++) dmem_w16(start + 2 * i, static_cast<uint16_t>(h[i / 2]));
    } else {
        start = in - 8;
        for (uint32_t i = 0; i < 4; i++) dmem_w16(start + 2 * i, static_cast<uint16_t>(h[i]));
    }
    uint32_t pos = static_cast<uint16_t>(dmem_s16(kScratch + 8));
    if (resample_lanes(start, out, n, pos, rate * 2)) {
        // resample_lanes receives pos by value, so the position is advanced here by eight steps
        // per block. It must use the same block count as resample_lanes, or the saved state would
        // not match the samples produced.
        pos += 8 * std::max<uint32_t>(1, (static_cast<uint32_t>(n) + 15) / 16) * (rate * 2);
    } else {
        do {
            for (uint32_t k = 0; k < 8; k++) {
                uint32_t sample = start + 2 * (pos >> 16);
                uint32_t weights = kResampleWeights + 8 * ((pos & 0xFFFF) >> 10);
                int64_t sum = 0x8000;
                for (uint32_t t = 0; t < 4; t++)
                    sum += 2 * int64_t{dmem_s16(sample + 2 * t)} * dmem_s16(weights + 2 * t);
                dmem_w16(out + 2 * k, static_cast<uint16_t>(clamp16(sum >> 16)));
                pos += rate * 2;
            }
            out += 16;
            n -= 16;
        } while (n > 0);
    }
    // Only the fraction is kept. The whole part of pos goes into choosing the four samples saved
    // below, which are the ones the next output would have read, so the next command can start at
    // index zero.
    dmem_w16(kScratch + 8, static_cast<uint16_t>(pos));
    uint32_t last = start + 2 * (pos >> 16);
    for (uint32_t i = 0; i < 4; i++) dmem_w16(kScratch + 2 * i, static_cast<uint16_t>(dmem_s16(last + 2 * i)));
    dma_write(kScratch, w1() & 0xFFFFFF, 32);
}

// Picks samples without interpolation. The position is a 16.16 byte address with the command's low
// half as its starting fraction, and the mask 0xFFFE rounds down to a whole sample. A rate of
// 0x8000 gives a step of 0x20000, two bytes, so every sample is used once.
void Asp::nearest_resample() {
    uint32_t in = static_cast<uint16_t>(dmem_s16(kBufIn));
    uint32_t out = static_cast<uint16_t>(dmem_s16(kBufOut));
    int32_t n = static_cast<uint16_t>(dmem_s16(kBufCount));
    uint32_t step = (w0() & 0xFFFF) * 4;
    uint32_t pos = (in << 16) | (w1() & 0xFFFF);
    do {
        for (uint32_t q = 0; q < 4; q++)
            dmem_w16(out + 2 * q, static_cast<uint16_t>(dmem_s16(((pos + q * step) >> 16) & 0xFFFE)));
        pos += 4 * step;
        out += 8;
        n -= 8;
    } while (n > 0);
}

// Eight taps over the block and the eight samples before it. While the
// taps' magnitudes add up to less than 2^16 no sum can leave 32 bits, and
// eight outputs are four pairs of multiply-adds; other taps take the
// 64-bit way.
void Asp::filter() {
    // The buffer comes from this command, but the byte count in r15 and the taps come from the
    // earlier set-up command with mode 2, which must have run in the same task for r15 to hold a
    // count.
    uint32_t buf = w0() & 0xFFFF;
    int32_t count = static_cast<int32_t>(r[kR15]);
    int32_t c[8], weight = 0;
    for (uint32_t k = 0; k < 8; k++) {
        c[k] = dmem_s16(kFilterCoefs + 2 * k);
        weight += c[k] < 0 ? -c[k] : c[k];
    }
    if (weight < 0x10000) {
        __m128i taps[4];
        for (int k = 0; k < 4; k++)
            taps[k] = RSP::pair(static_cast<int16_t>(c[2 * k]), static_cast<int16_t>(c[2 * k + 1]));
        // Pair t of a block is (sample t, sample t - 1) as one multiply-add
        // lane; taps 2-3, 4-5 and 6-7 take the pairs 2, 4 and 6 samples
        // back, from this block's pairs and the last block's. Pairs 8 and 7
        // back are never needed, so the history's eight samples suffice.
        __m128i h = RSP::dmem_load8(kScratch);
        // The history gets the same (sample t, sample t - 1) pairing as a block. Lane 0 has no
        // earlier sample and gets zero, but that pair is 8 back from a block's first output and no
        // tap reads it.
        __m128i before = _mm_slli_si128(h, 2);
        __m128i last_low = _mm_unpacklo_epi16(h, before), last_high = _mm_unpackhi_epi16(h, before);
        do {
            __m128i x = RSP::dmem_load8(buf);
            // Sample t - 1 for each t: the block moved up one lane, with the last sample of the
            // previous block in lane 0.
            __m128i back1 = _mm_or_si128(_mm_slli_si128(x, 2), _mm_srli_si128(h, 14));
            __m128i pairs_low = _mm_unpacklo_epi16(x, back1), pairs_high = _mm_unpackhi_epi16(x, back1);
            // Pairs -2 to 1 relative to this block: the top two pairs of the last block, then the
            // first two of this one. The same vector serves outputs 0-3 at a distance of 2 and
            // outputs 4-7 at a distance of 6.
            __m128i back2_low = _mm_or_si128(_mm_slli_si128(pairs_low, 8), _mm_srli_si128(last_high, 8));
            __m128i back2_high = _mm_or_si128(_mm_slli_si128(pairs_high, 8), _mm_srli_si128(pairs_low, 8));
            __m128i back6_low = _mm_or_si128(_mm_slli_si128(last_high, 8), _mm_srli_si128(last_low, 8));
            __m128i low =
                _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(pairs_low, taps[0]), _mm_madd_epi16(back2_low, taps[1])),
                              _mm_add_epi32(_mm_madd_epi16(last_high, taps[2]), _mm_madd_epi16(back6_low, taps[3])));
            __m128i high =
                _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(pairs_high, taps[0]), _mm_madd_epi16(back2_high, taps[1])),
                              _mm_add_epi32(_mm_madd_epi16(pairs_low, taps[2]), _mm_madd_epi16(back2_low, taps[3])));
            RSP::dmem_store8(buf, RSP::round_q15_and_clamp(low, high));
            // The history is the unfiltered input, loaded before the store replaced it in the
            // buffer. Reading it back from buf would feed filtered samples into the next block.
            h = x;
            last_low = pairs_low;
            last_high = pairs_high;
            buf += 16;
            count -= 16;
        } while (count > 0);
        RSP::dmem_store8(kScratch, h);
    } else {
        int32_t h[8];
        for (uint32_t k = 0; k < 8; k++) h[k] = dmem_s16(kScratch + 2 * k);
        do {
            int32_t x[8];
            for (uint32_t t = 0; t < 8; t++) x[t] = dmem_s16(buf + 2 * t);
            for (int t = 0; t < 8; t++) {
                int64_t sum = 0x8000;
                // For t < k the sample comes from the block before: with t = 0 and k = 1 the index
                // is 7, the newest sample of the history.
                for (int k = 0; k < 8; k++) sum += 2 * int64_t{c[k]} * (t - k >= 0 ? x[t - k] : h[8 + t - k]);
                dmem_w16(buf + 2 * static_cast<uint32_t>(t), static_cast<uint16_t>(clamp16(sum >> 16)));
            }
            for (int k = 0; k < 8; k++) h[k] = x[k];
            buf += 16;
            count -= 16;
        } while (count > 0);
        for (uint32_t k = 0; k < 8; k++) dmem_w16(kScratch + 2 * k, static_cast<uint16_t>(h[k]));
    }
    dma_write(kScratch, w1() & 0xFFFFFF, 16);
}

// Scales a buffer in place by an unsigned 4.4 factor. For 0x18 the whole part is 1 and the
// fraction is 0x8000, so a sample of 1000 becomes 1000 + 500 = 1500. Results beyond 16 bits clamp,
// and the length is rounded up to 32 bytes, with at least one pass.
void Asp::gain() {
    uint32_t g = (w0() >> 16) & 0xFF;
    int32_t gi = static_cast<int32_t>(g >> 4), gf = static_cast<int32_t>((g & 0xF) << 12);
    uint32_t buf = w1() >> 16;
    int32_t n = static_cast<int32_t>(w0() & 0xFFFF);
    do {
        for (uint32_t i = 0; i < 16; i++) {
            int32_t x = dmem_s16(buf + 2 * i);
            dmem_w16(buf + 2 * i, static_cast<uint16_t>(clamp16(x * gi + ((x * gf) >> 16))));
        }
        buf += 32;
        n -= 32;
    } while (n > 0);
}

// Replaces each output sample by old * k + input * g in Q15, rounded once and clamped. k comes
// from the constant vector and g from the command; the byte count is a field times 16, rounded up
// to 32.
void Asp::mix_gain() {
    uint32_t in = w1() >> 16, out = w1() & 0xFFFF;
    int32_t n = static_cast<int32_t>(((w0() >> 16) & 0xFF) * 16);
    int32_t g = static_cast<int16_t>(w0() & 0xFFFF);
    load_vector(31, kConstants);
    int32_t k = v[31].get(kMixOldScaleElement);
    // Eight samples at a time give the same bytes unless a sample's output
    // lands on a later input of its group of eight, and unless both factors
    // are -32768, where the pair's sum no longer fits 32 bits.
    const uint32_t ahead = (out - in) & RSP::kDmemMask;
    // With out 2 bytes above in, one-by-one mixing writes sample 0 over input 1 before reading it,
    // which a group of eight would miss. An equal address is fine, as each input is read before
    // its own output, and so is a distance of 16 or more.
    if ((ahead == 0 || ahead >= 16) && (k != -32768 || g != -32768)) {
        const __m128i factors = RSP::pair(static_cast<int16_t>(k), static_cast<int16_t>(g));
        auto mix = [&](__m128i old, __m128i add) {
            return RSP::round_q15_and_clamp(_mm_madd_epi16(_mm_unpacklo_epi16(old, add), factors),
                                            _mm_madd_epi16(_mm_unpackhi_epi16(old, add), factors));
        };
        const uint32_t bytes = 32 * std::max<uint32_t>(1, (static_cast<uint32_t>(n) + 31) / 32);
        in &= RSP::kDmemMask;
        out &= RSP::kDmemMask;
        // Wrapping or unaligned buffers cannot be addressed as host lines, so they go through the
        // element-order loads and stores below.
        if (((in | out) & 3) == 0 && in + bytes <= RSP::kDmemSize && out + bytes <= RSP::kDmemSize) {
            // Both buffers keep their samples in the same host order, and
            // each sample is mixed alone, so whole host lines serve.
            for (uint32_t at = 0; at < bytes; at += 16) {
                __m128i* to = reinterpret_cast<__m128i*>(dmem + out + at);
                _mm_storeu_si128(
                    to, mix(_mm_loadu_si128(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(dmem + in + at))));
            }
            return;
        }
        auto mix8 = [&](uint32_t o, uint32_t i) { RSP::dmem_store8(o, mix(RSP::dmem_load8(o), RSP::dmem_load8(i))); };
        do {
            mix8(out, in);
            mix8(out + 16, in + 16);
            in += 32;
            out += 32;
            n -= 32;
        } while (n > 0);
        return;
    }
    do {
        for (uint32_t i = 0; i < 16; i++) {
            // The 0x8000 is added once to the joint sum, so the two products are rounded together
            // and not separately.
            int64_t sum = 2 * int64_t{dmem_s16(out + 2 * i)} * k + 0x8000 + 2 * int64_t{dmem_s16(in + 2 * i)} * g;
            dmem_w16(out + 2 * i, static_cast<uint16_t>(clamp16(sum >> 16)));
        }
        in += 32;
        out += 32;
        n -= 32;
    } while (n > 0);
}

void Asp::saturating_add() {
    uint32_t src = w1() >> 16, dst = w1() & 0xFFFF;
    int32_t n = static_cast<int32_t>(((w0() >> 16) & 0xFF) * 16);
    // VADDC leaves the carry from doubling each element of v31 in the flags, and VADD adds that
    // carry in and then clears it. The first eight sums are thus one higher in elements where v31
    // had its top bit set. It also leaves v31 doubled, so both the register's earlier contents and
    // this order matter.
    RSP::VADDC(v[31], v[31], v[31], flags, acc);
    do {
        // A pass adds four groups of eight samples, 64 bytes, so the count is rounded up to 64 and
        // zero still does one pass.
        for (uint32_t g = 0; g < 4; g++) {
            RSP::r128 d = load8(dst + 16 * g), s = load8(src + 16 * g);
            RSP::VADD(d, d, s, flags, acc);
            for (int e = 0; e < 8; e++)
                dmem_w16(dst + 16 * g + 2 * static_cast<uint32_t>(e), static_cast<uint16_t>(d.get(e)));
        }
        src += 64;
        dst += 64;
        n -= 64;
    } while (n > 0);
}

// All five buffers start on 16-byte lines, so taking eight samples at a time
// touches every halfword in the order one sample at a time would, however
// the buffers overlap.
void Asp::envelope_mix() {
    // Splits one input into left and right, adds both to two buffers, and adds further copies
    // scaled by the send level to two more. Addresses are byte fields in units of 16 bytes, and
    // count is in samples, 16 to a pass.
    uint32_t in = ((w0() >> 16) & 0xFF) * 16;
    int32_t count = static_cast<int32_t>((w0() >> 8) & 0xFF);
    uint32_t mode = w0() & 7;
    uint32_t a = (w1() >> 24) * 16, b = ((w1() >> 16) & 0xFF) * 16, c = ((w1() >> 8) & 0xFF) * 16,
             d = (w1() & 0xFF) * 16;
    // XOR with all ones is the one's complement, not a negation: 100 becomes -101. No value can
    // overflow this way, -32768 included.
    const __m128i invert_left = (mode & 1) ? _mm_set1_epi16(-1) : _mm_setzero_si128();
    const __m128i invert_right = (mode & 2) ? _mm_set1_epi16(-1) : _mm_setzero_si128();
    // Every step works on each halfword alone, so lines stay in host order.
    auto add_into = [](uint32_t addr, __m128i value) {
        RSP::dmem_set_line(addr, _mm_adds_epi16(RSP::dmem_line(addr), value));
    };
    do {
        // The levels hold for 16 samples and step once per pass, after both halves, so the sound
        // follows a staircase. They stay in the object, and a later mix in the same task continues
        // from where the ramps ended.
        const __m128i left_level = _mm_set1_epi16(left), right_level = _mm_set1_epi16(right);
        const __m128i send_level = _mm_set1_epi16(send);
        for (uint32_t half = 0; half < 32; half += 16) {
            __m128i x = RSP::dmem_line(in + half);
            __m128i l = RSP::frac_mul(x, left_level), rr = RSP::frac_mul(x, right_level);
            // The send level applies to the samples already scaled for left and right, not to the
            // input. Exchanging the two sends comes after the inversion, so each sign change stays
            // with its channel.
            __m128i ls = _mm_xor_si128(RSP::frac_mul(l, send_level), invert_left);
            __m128i rs = _mm_xor_si128(RSP::frac_mul(rr, send_level), invert_right);
            if (mode & 4) std::swap(ls, rs);
            add_into(a + half, l);
            add_into(b + half, rr);
            add_into(c + half, ls);
            add_into(d + half, rs);
        }
        // Clamping holds a finished ramp at 32767 or -32768; wrapping would flip the level's sign.
        left = clamp16(int32_t{left} + left_ramp);
        right = clamp16(int32_t{right} + right_ramp);
        send = clamp16(int32_t{send} + send_ramp);
        RSP::VADD(v[0], v[0], v[0], flags, acc);
        in += 32;
        a += 32;
        b += 32;
        c += 32;
        d += 32;
        count -= 16;
    } while (count > 0);
}

// In-place scaling of the voice buffer by a constant of the data segment.
void Asp::voice_effect() {
    int32_t n = static_cast<int32_t>(w0() & 0xFFFF);
    uint32_t a = w1() >> 16, b = w1() & 0xFFFF;
    load_vector(31, kConstants);
    // The scaling uses only v31. The registers loaded here keep their contents for later commands,
    // where a short LQV in duplicate() can leave part of them in place.
    load_vector(1, a);
    load_vector(2, a + 16);
    load_vector(3, b);
    load_vector(4, b + 16);
    int32_t k = v[31].get(kEffectElement);
    do {
        // k is a signed Q15 factor, so the result never exceeds the sample's magnitude. The length
        // is rounded up to 32 bytes, with at least one pass.
        for (uint32_t i = 0; i < 16; i++) dmem_w16(a + 2 * i, static_cast<uint16_t>(frac_mul(dmem_s16(a + 2 * i), k)));
        a += 32;
        n -= 32;
    } while (n > 0);
}

// A jump: the target's label, with the jump's source line for the error.
#define ASP_JUMP(t)                \
    {                              \
        pc = ((t)&0xFFF) | 0x1000; \
        jump_line = __LINE__;      \
        continue;                  \
    }

// Names the address without a label and the source line of the ASP_JUMP that led to it, then dumps
// the scalar registers, eight to a row. For a bad table entry, r26 holds the command whose top
// byte picked it.
void Asp::report_bad_jump(uint32_t target, int line) const {
    std::printf("Unhandled jump target 0x%04X in microcode aspMain, coming from [%s:%d]\n", target, __FILE__, line);
    std::printf("Register dump: ");
    for (int i = 0; i < 32; i++) std::printf(i % 8 == 7 ? "r%-2d = %08X\n" : "r%-2d = %08X ", i, r[i]);
    std::fflush(stdout);
}

int Asp::run() {
    // The size is used as a length register, so one byte more than its value is read. The list
    // pointer and size at 0xFF0 are read only afterwards, so the data must end below them.
    dma_read(0, dmem_u32(kTaskUcodeData), dmem_u32(kTaskUcodeDataSize));
    uint32_t pc = kStart;
    int jump_line = __LINE__;
    for (;;) {
        // A case that ends by break has finished a command and goes on to the tests below the
        // switch. ASP_JUMP continues the loop instead, and only the default case clears this.
        bool end_command = true;
        switch (pc) {
            case kStart:
                r[kR28] = dmem_u32(kTaskDataPtr);
                r[kR27] = dmem_u32(kTaskDataSize);
                r[kR23] = kScratch;
                r[kR24] = kBufIn;
                r[kR5] = kFirstDispatch;
                fetch_chunk();
                ASP_JUMP(kChunkFetched);
            case kChunkFetched:
                r[kR29] = kChunk;
                ASP_JUMP(r[kR5]);
            case kFirstDispatch:
            // Both labels run the same code. They stay separate because r5 holds one of them as
            // the address to continue at.
            case kNextDispatch: {
                r[kCmdW0] = dmem_u32(r[kR29]);
                r[kCmdW1] = dmem_u32(r[kR29] + 4);
                r[kR28] += 8;
                r[kR27] -= 8;
                r[kR29] += 8;
                r[kR30] -= 8;
                // The table entry is sign-extended, but ASP_JUMP keeps only its low 12 bits and
                // sets 0x1000, so 0x1148 and 0x0148 reach the same label.
                int16_t entry = dmem_s16(kHandlerTable + ((r[kCmdW0] >> 23) & 0xFE));
                ASP_JUMP(static_cast<uint32_t>(static_cast<int32_t>(entry)));
            }
            case 0x1148:
                clear();
                break;
            case 0x1178:
                // Sets up the buffers for the decoders and resamplers that follow. A second word
                // of 0x04C00170 makes the output 0x4C0 and the count 0x170.
                dmem_w16(kBufIn, static_cast<uint16_t>(w0()));
                dmem_w32(kBufOut, w1());
                break;
            case 0x118C:
                interleave();
                break;
            case 0x11E4:
                move();
                break;
            case 0x121C:
                // Only stored here; decoder_history uses it when a later decode command sets bit 1
                // of its flags.
                dmem_w32(kLoopAddr, w1() & 0xFFFFFF);
                break;
            case 0x122C:
                decoder_history();
                [[fallthrough]];
            // Entered directly, this label decodes without setting up history and continues from
            // the 32 bytes already at the output address. The second labels of the resampler, the
            // byte decoder and the filter work in the same way.
            case 0x12F8:
                adpcm_frames();
                break;
            case 0x14F0:
                resample_prepare();
                [[fallthrough]];
            case 0x1528:
                resample();
                break;
            case 0x1780:
                block_copy();
                break;
            case 0x17C8:
                duplicate();
                break;
            case 0x182C:
                keep_every_second();
                break;
            case 0x1880:
                envelope_mix();
                break;
            case 0x19EC:
                // The send level is a byte, shifted to Q15: 0x80 becomes 0x4000, one half, and
                // 0xFF becomes 32640, so it cannot turn negative.
                send = static_cast<int16_t>(((w0() >> 16) & 0xFF) << 7);
                send_ramp = static_cast<int16_t>(w0());
                left_ramp = static_cast<int16_t>(w1() >> 16);
                right_ramp = static_cast<int16_t>(w1());
                break;
            case 0x1A14:
                left = static_cast<int16_t>(w1() >> 16);
                right = static_cast<int16_t>(w1());
                break;
            case 0x1A50:
                // A size field of zero makes the length 0xFFFFFFFF, which dma_read treats as
                // nothing to do.
                dma_read(w0(), w1() & 0xFFFFFF, ((w0() >> 16) & 0xFF) * 16 - 1);
                break;
            case 0x1A60:
                dma_write(w0(), w1() & 0xFFFFFF, ((w0() >> 16) & 0xFF) * 16);
                break;
            case 0x1A70:
                dma_read(kCodebook, w1() & 0xFFFFFF, (w0() & 0xFFFF) - 1);
                break;
            // Entry points of commands without effect. They need cases of their own, as the
            // default case would end the whole task.
            case 0x1A58:
            case 0x1A68:
            case 0x1A78:
            case 0x1A88:
            case 0x1A98:
                break;
            case 0x1B00:
                mix_gain();
                break;
            case 0x1B6C:
                decoder_history();
                [[fallthrough]];
            case 0x1BBC:
                pcm8_frames();
                break;
            case 0x1C28:
                gain();
                break;
            case 0x1C7C: {
                uint32_t mode = (w0() >> 16) & 0xFF;
                zero(kScratch, 16);
                // Mode 2 only prepares: it stores the byte count in r15, clears the history and
                // loads eight taps. The clearing must come before the read only in the sense that
                // neither touches the other's 16 bytes at 0xFE0.
                if (mode == 2) {
                    r[kR15] = w0() & 0xFFFF;
                    zero(kScratch + 0x10, 16);
                    zero(kScratch + 0x30, 16);
                    dma_read(kFilterCoefs, w1() & 0xFFFFFF, 15);
                    break;
                }
                // With bit 0 set the filter starts from the zeros written above; otherwise the
                // eight samples that filter() saved at this address are loaded over them.
                if ((mode & 1) == 0) dma_read(kScratch, w1() & 0xFFFFFF, 15);
                filter();
                break;
            }
            case 0x1CD8:
                filter();
                break;
            case 0x1DCC:
                saturating_add();
                break;
            case 0x1E3C:
                nearest_resample();
                break;
            case 0x1EB8:
                voice_effect();
                break;
            case 0x1F08:
                dma_read(kScratch, w1() & 0xFFFFFF, ((w0() >> 16) & 0xFF) * 16 - 1);
                [[fallthrough]];
            case 0x1F10:
                // Updates a status block: a counter at +4, the list bytes left at +8 and the chunk
                // bytes left at +12. Dispatch has already taken this command's 8 bytes off both
                // counts.
                dmem_w32(kScratch + 4, dmem_u32(kScratch + 4) + 1);
                dmem_w32(kScratch + 8, r[kR27]);
                dmem_w32(kScratch + 12, r[kR30]);
                dmem_w16(kScratch, static_cast<uint16_t>(w0()));
                [[fallthrough]];
            case 0x1F1C:
                dma_write(kScratch, w1() & 0xFFFFFF, ((w0() >> 16) & 0xFF) * 16);
                [[fallthrough]];
            case 0x1F3C:
                break;
            case 0x1F60:
                std::printf("aspMain: jump to undefined L_0F60\n");
                std::fflush(stdout);
                return kAspExitBadJump;
            case 0x1FDC:
                return kAspExitStopLabel;
            default:
                end_command = false;
                break;
        }
        if (!end_command) {
            report_bad_jump(pc, jump_line);
            return kAspExitBadJump;
        }
        // End of a command: the next one of this chunk, the next chunk, or
        // the end of the list.
        if (static_cast<int32_t>(r[kR30]) > 0) ASP_JUMP(kNextDispatch);
        // The test is for less than 1, not for zero, so a list whose length is no multiple of 8
        // also ends when the count passes below zero.
        if (static_cast<int32_t>(r[kR27]) < 1) return kAspExitListDone;
        r[kR5] = kNextDispatch;
        fetch_chunk();
        ASP_JUMP(kChunkFetched);
    }
}

}  // namespace

// Runs one task to its end and returns the reason as one of the kAspExit codes. The registers are
// new for each call; what one task leaves for another is in DMEM or console memory.
extern "C" int aspMain(uint8_t* rdram, uint32_t) {
    Asp asp(rdram);
    return asp.run();
}
