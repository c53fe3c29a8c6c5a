#pragma once
// A hash index of distinct names, each numbered in the order it was added: 0, 1, 2, …
// The tally numbers its names by their positions in NList, the parts table its match
// keys by key id; names of UTF-16 units (TNameIndex), or of bytes (TFieldIndex: the
// tally's names as the exchange file holds them, before they are decoded).
//
// Open addressing with linear probing, kept at most half full so that probes stay
// short. A slot is eight bytes: the upper 32 bits of the name's hash, and where the
// name's entry stands in one text that keeps every indexed name side by side, each
// behind its id and length; 0 marks a free slot. A lookup touches the slot and the
// entry, little else, and a large table lies on large pages.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/page_array.h"

namespace k482 {

// Room for `more` values after those of items, a vector that keeps growing: it grows
// by half of its room, not twice, so that it is never more than half again as large
// as what it holds, and a growth holds 2.5 times the values in old and new room
// together, not 3 times.
template <typename Items>
void ReserveMore(Items& items, size_t more) {
  const size_t needed = items.size() + more;
  if (needed > items.capacity()) {
    items.reserve(std::max(needed, items.capacity() + items.capacity() / 2));
  }
}

template <typename Char>
class TNameIndexOf {
 public:
  using View = std::basic_string_view<Char>;
  static constexpr int32_t kNone = -1;

  // The names indexed so far; the next new name gets this id.
  int32_t Count() const { return count_; }

  // Forgets every name; Release gives the memory back as well.
  void Clear() {
    std::fill_n(slots_.data(), slots_.size(), uint64_t{0});
    names_.clear();
    count_ = 0;
  }
  void Release() {
    slots_ = Slots();
    names_ = std::vector<Char>();
    count_ = 0;
  }

  // Room for this many names without growing on the way.
  void Reserve(int32_t names) {
    while (slots_.size() < 2 * (static_cast<size_t>(names) + 1)) Grow();
  }

  // Only a hint: the memory at address is fetched into the cache meanwhile.
  static void PrefetchAt(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
  }

  // The hash the index files name under; a caller that looks a name up later may
  // compute it ahead and fetch the name's slot meanwhile.
  static uint64_t Hash(View name) {
#if defined(__SIZEOF_INT128__)
    // Eight bytes at a time, each folded in by a 64 x 64 -> 128-bit product whose
    // halves are mixed: cheap, and every bit of the result depends on every input bit.
    // The last eight bytes are read as such, overlapping the ones before; a shorter
    // name is read as two overlapping halves, or three of its bytes (its size, mixed
    // in first, tells the overlaps apart).
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    const size_t size = name.size() * sizeof(Char);
    const unsigned char* const end = bytes + size;
    const auto load = [](const unsigned char* at, auto word) {
#if defined(__GNUC__) && !defined(__clang__)
    // GCC 12 warns of the reads of a longer name's branch in copies it inlines for a
    // name of a known, shorter size, where that branch never runs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
      std::memcpy(&word, at, sizeof word);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
      return static_cast<uint64_t>(word);
    };
    uint64_t h = Mix(size, kSeed);
    if (size > 8) {
      for (; end - bytes > 8; bytes += 8) h = Mix(h ^ load(bytes, uint64_t{}), kMultiplier);
      h = Mix(h ^ load(end - 8, uint64_t{}), kMultiplier);
    } else if (size >= 4) {
      const size_t back = size - 4;
      h = Mix(h ^ (load(bytes, uint32_t{}) | load(bytes + back, uint32_t{}) << 32), kMultiplier);
    } else if (size > 0) {
      h = Mix(h ^ (bytes[0] | uint64_t{bytes[size / 2]} << 8 | uint64_t{bytes[size - 1]} << 16),
              kMultiplier);
    }
    return Mix(h, kSeed);
#else
    return static_cast<uint64_t>(std::hash<View>{}(name));
#endif
  }
  void PrefetchSlot(uint64_t hash) const {
    if (slots_.size() != 0) PrefetchAt(slots_.data() + HomeOf(hash));
  }

  // The id of name, or kNone; FindHashed takes the name's Hash.
  int32_t Find(View name) const {
    return FindHashed(name, Hash(name));
  }
  int32_t FindHashed(View name, uint64_t hash) const {
    return slots_.size() == 0 ? kNone : IdOf(slots_[SlotOf(name, hash)]);
  }

  // The id of name; a name not indexed yet is added and gets the id Count() had.
  int32_t Add(View name) {
    return AddHashed(name, Hash(name));
  }

  // Adds nameAt(0) … nameAt(count - 1) in this order, as Add one by one would, and
  // hands each index and id to added(i, id). Many lookups scattered over a large index
  // wait mostly for memory, so each name goes through stages some steps apart: its
  // hash is made and its slot fetched, then the entry the slot points at is fetched,
  // then the id the entry holds (the one the name likely has) is told to soon(id),
  // so that the caller can fetch what it keeps for that id, and then it is added.
  template <typename NameAt, typename Added, typename Soon>
  void AddAll(int32_t count, NameAt nameAt, Added added, Soon soon) {
    constexpr int32_t kSteps = 16;  // from hashing a name to adding it
    constexpr int32_t kEntry = 6;   // steps after hashing: the slot is there, its entry fetched
    constexpr int32_t kId = 11;     // ... and the entry there, its id told
    uint64_t hashes[kSteps];
    for (int32_t i = 0; i < count + kSteps; ++i) {
      if (i < count) {
        hashes[i % kSteps] = Hash(nameAt(i));
        PrefetchSlot(hashes[i % kSteps]);
      }
      const int32_t entry = i - kEntry;
      if (entry >= 0 && entry < count) PrefetchEntry(hashes[entry % kSteps]);
      const int32_t told = i - kId;
      if (told >= 0 && told < count) {
        const int32_t id = LikelyId(hashes[told % kSteps]);
        if (id != kNone) soon(id);
      }
      const int32_t now = i - kSteps + 1;
      if (now >= 0 && now < count) added(now, AddHashed(nameAt(now), hashes[now % kSteps]));
    }
  }
  template <typename NameAt, typename Added>
  void AddAll(int32_t count, NameAt nameAt, Added added) {
    AddAll(count, nameAt, added, [](int32_t) {});
  }

 private:
#if defined(__SIZEOF_INT128__)
  static constexpr uint64_t kSeed = 0x9E3779B97F4A7C15u;        // 2^64 / golden ratio
  static constexpr uint64_t kMultiplier = 0xD6E8FEB86659FD93u;  // odd, bits well spread
  __extension__ using Product = unsigned __int128;  // a compiler extension, hence the mark
  static uint64_t Mix(uint64_t a, uint64_t b) {
    const Product product = static_cast<Product>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
  }
#endif
  static constexpr uint64_t kPlaceMask = 0xFFFFFFFFu;
  static constexpr uint64_t kTagMask = ~kPlaceMask;
  static constexpr size_t kMinSlots = 1024;
  // An entry of names_: the id and the length, in 32 bits each, then the name.
  static constexpr size_t kHeaderUnits = 8 / sizeof(Char);
  struct Header {
    uint32_t id;
    uint32_t length;
  };

  // A slot: the hash's tag above, the place of the entry + 1 below.
  Header HeaderAt(uint64_t slot) const {
    Header header;
    std::memcpy(&header, names_.data() + ((slot & kPlaceMask) - 1), sizeof header);
    return header;
  }
  int32_t IdOf(uint64_t slot) const {
    return slot == 0 ? kNone : static_cast<int32_t>(HeaderAt(slot).id);
  }
  View NameAt(uint64_t slot) const {
    return View(names_.data() + ((slot & kPlaceMask) - 1) + kHeaderUnits, HeaderAt(slot).length);
  }

  // Hints, like every fetch here (a slot fetched before a Grow is just a wasted
  // fetch): the entry of the name's home slot fetched, and the id it holds when the
  // slot's tag matches - the id the name most likely has.
  void PrefetchEntry(uint64_t hash) const {
    if (slots_.size() == 0) return;
    const uint64_t slot = slots_[HomeOf(hash)];
    if (slot != 0) PrefetchAt(names_.data() + ((slot & kPlaceMask) - 1));
  }
  int32_t LikelyId(uint64_t hash) const {
    if (slots_.size() == 0) return kNone;
    const uint64_t slot = slots_[HomeOf(hash)];
    return slot != 0 && (slot & kTagMask) == (hash & kTagMask) ? IdOf(slot) : kNone;
  }

  // The slot index comes from the hash's low bits, the stored tag from its high bits,
  // so a tag mismatch skips the name comparison.
  size_t HomeOf(uint64_t hash) const {
    return static_cast<size_t>(hash) & (slots_.size() - 1);
  }

  // The slot of name, or the free slot where it would go.
  size_t SlotOf(View name, uint64_t hash) const {
    const size_t mask = slots_.size() - 1;
    const uint64_t tag = hash & kTagMask;
    for (size_t i = HomeOf(hash);; i = (i + 1) & mask) {
      const uint64_t slot = slots_[i];
      if (slot == 0) return i;
      if ((slot & kTagMask) != tag) continue;
      // Code units compared as bytes: equal exactly when the units are.
      const Unit* entry = names_.data() + ((slot & kPlaceMask) - 1);
      Header header;
      std::memcpy(&header, entry, sizeof header);
      if (header.length == name.size() &&
          std::memcmp(entry + kHeaderUnits, name.data(), name.size() * sizeof(Char)) == 0) {
        return i;
      }
    }
  }

  int32_t AddHashed(View name, uint64_t hash) {
    if (slots_.size() < 2 * (static_cast<size_t>(count_) + 2)) Reserve(count_ + 1);
    uint64_t& slot = slots_[SlotOf(name, hash)];
    if (slot == 0) {
      // Places count in 32 bits, less the free mark: beyond that is memory that is
      // not there in practice.
      if (names_.size() + kHeaderUnits + name.size() >= UINT32_MAX) {
        throw std::length_error("names too long");
      }
      slot = (hash & kTagMask) | (static_cast<uint64_t>(names_.size()) + 1);
      const Header header{static_cast<uint32_t>(count_), static_cast<uint32_t>(name.size())};
      ReserveMore(names_, kHeaderUnits + name.size());
      names_.resize(names_.size() + kHeaderUnits);
      std::memcpy(names_.data() + names_.size() - kHeaderUnits, &header, sizeof header);
      names_.insert(names_.end(), name.begin(), name.end());
      ++count_;
    }
    return IdOf(slot);
  }

  // Twice the slots, the names where they were.
  void Grow() {
    Slots grown(slots_.size() == 0 ? kMinSlots : slots_.size() * 2);
    std::fill_n(grown.data(), grown.size(), uint64_t{0});
    const size_t mask = grown.size() - 1;
    for (size_t k = 0; k < slots_.size(); ++k) {
      const uint64_t slot = slots_[k];
      if (slot == 0) continue;
      size_t i = static_cast<size_t>(Hash(NameAt(slot))) & mask;
      while (grown[i] != 0) i = (i + 1) & mask;
      grown[i] = slot;
    }
    slots_ = std::move(grown);
  }

  using Unit = Char;
  // The slot table lies on large pages where it is large (app/page_array.h).
  using Slots = TPageArray<uint64_t>;
  Slots slots_;
  std::vector<Char> names_;  // each name's entry: its header, then the name
  int32_t count_ = 0;
};

using TNameIndex = TNameIndexOf<char16_t>;
using TFieldIndex = TNameIndexOf<char>;

}  // namespace k482
