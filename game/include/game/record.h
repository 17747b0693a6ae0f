// How console records are declared: each field once, with its type, as an
// offset from the record's start. A record is a struct of static constexpr
// members in its own header under game/records/:
//
//   struct HeapBlock {
//       static constexpr uint32_t kSize = 0x10;
//       static constexpr Field<uint16_t> magic{0x0}, in_use{0x2};
//       static constexpr Field<uint32_t> prev{0x4}, next{0x8}, size{0xC};
//   };
//
// Fields are read and written through the record's console address:
// HeapBlock::size.get(rdram, block), HeapBlock::next.set(rdram, block, b),
// or through a Frame (f.get(block, HeapBlock::size)). Values at fixed
// console addresses are Globals.
#pragma once

#include <cstdint>

#include "zadove/translated.h"

namespace game {

template <class T>
struct Field {
    using type = T;
    uint32_t offset;

    constexpr uint32_t at(uint32_t record) const { return record + offset; }
    T get(uint8_t* rdram, uint32_t record) const { return rd<T>(rdram, record + offset); }
    template <class V>
    void set(uint8_t* rdram, uint32_t record, V value) const {
        wr<T>(rdram, record + offset, value);
    }
};

// N values of T (or N embedded records) one after another, `Stride` bytes
// apart.
template <class T, uint32_t N, uint32_t Stride = sizeof(T)>
struct ArrayField {
    using type = T;
    static constexpr uint32_t count = N;
    static constexpr uint32_t stride = Stride;
    uint32_t offset;

    constexpr Field<T> operator[](uint32_t i) const { return Field<T>{offset + i * Stride}; }
    constexpr uint32_t at(uint32_t record, uint32_t i = 0) const { return record + offset + i * Stride; }
    T get(uint8_t* rdram, uint32_t record, uint32_t i) const { return rd<T>(rdram, at(record, i)); }
    template <class V>
    void set(uint8_t* rdram, uint32_t record, uint32_t i, V value) const {
        wr<T>(rdram, at(record, i), value);
    }
};

// A record embedded in another at a fixed offset: Note::envelope.at(note)
// is the address of the note's Envelope.
template <class R>
struct Embedded {
    using record = R;
    uint32_t offset;
    constexpr uint32_t at(uint32_t outer) const { return outer + offset; }
};

// A value at a fixed console address.
template <class T>
struct Global {
    using type = T;
    uint32_t addr;

    T get(uint8_t* rdram) const { return rd<T>(rdram, addr); }
    template <class V>
    void set(uint8_t* rdram, V value) const {
        wr<T>(rdram, addr, value);
    }
};

// N values (or records) at a fixed console address.
template <class T, uint32_t N, uint32_t Stride = sizeof(T)>
struct GlobalArray {
    using type = T;
    static constexpr uint32_t count = N;
    static constexpr uint32_t stride = Stride;
    uint32_t addr;

    constexpr uint32_t at(uint32_t i) const { return addr + i * Stride; }
    constexpr Global<T> operator[](uint32_t i) const { return Global<T>{at(i)}; }
    T get(uint8_t* rdram, uint32_t i) const { return rd<T>(rdram, at(i)); }
    template <class V>
    void set(uint8_t* rdram, uint32_t i, V value) const {
        wr<T>(rdram, at(i), value);
    }
};

}  // namespace game
