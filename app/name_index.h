#pragma once
// A hash index of distinct names, each numbered in the order it was added: 0, 1, 2, …
// The tally numbers its names by their positions in NList, the parts table its match
// keys by key id; names of UTF-16 units (TNameIndex), or of bytes (TFieldIndex: the
// tally's names as the exchange file holds them, before they are decoded).
//
// Open addressing with linear probing, kept at most half full so that probes stay
// short. A slot holds the upper 32 bits of the name's hash with the id + 1 below them
// (0 marks a free slot), and where the name stands in one text that keeps every
// indexed name side by side: a lookup touches the slot and the name, little else.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace k482 {

template <typename Char>
class TNameIndexOf {
 public:
  using View = std::basic_string_view<Char>;
  static constexpr int32_t kNone = -1;

  // The names indexed so far; the next new name gets this id.
  int32_t Count() const { return count_; }

  // Forgets every name; Release gives the memory back as well.
  void Clear() {
    slots_.clear();
    names_.clear();
    count_ = 0;
  }
  void Release() {
    Clear();
    slots_.shrink_to_fit();
    names_.shrink_to_fit();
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
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    size_t size = name.size() * sizeof(Char);
    uint64_t h = Mix(size, kSeed);
    for (; size >= 8; size -= 8, bytes += 8) {
      uint64_t chunk;
      std::memcpy(&chunk, bytes, 8);
      h = Mix(h ^ chunk, kMultiplier);
    }
    if (size > 0) {
      uint64_t chunk = 0;
      std::memcpy(&chunk, bytes, size);
      h = Mix(h ^ chunk, kMultiplier);
    }
    return Mix(h, kSeed);
#else
    return static_cast<uint64_t>(std::hash<View>{}(name));
#endif
  }
  void PrefetchSlot(uint64_t hash) const {
    if (!slots_.empty()) PrefetchAt(&slots_[HomeOf(hash)]);
  }

  // The id of name, or kNone; FindHashed takes the name's Hash.
  int32_t Find(View name) const {
    return FindHashed(name, Hash(name));
  }
  int32_t FindHashed(View name, uint64_t hash) const {
    return slots_.empty() ? kNone : IdOf(slots_[SlotOf(name, hash)]);
  }

  // The id of name; a name not indexed yet is added and gets the id Count() had.
  int32_t Add(View name) {
    return AddHashed(name, Hash(name));
  }

  // Adds nameAt(0) … nameAt(count - 1) in this order, as Add one by one would, and
  // hands each index and id to added(i, id). Many lookups scattered over a large index
  // wait mostly for memory, so the names are hashed some steps ahead and their slots
  // and names fetched meanwhile; soon(id) is told the id a name will likely get, so
  // that the caller can fetch what it keeps for that id as well.
  template <typename NameAt, typename Added, typename Soon>
  void AddAll(int32_t count, NameAt nameAt, Added added, Soon soon) {
    constexpr int32_t kAhead = 16;  // names hashed ahead; their slots are fetched meanwhile
    constexpr int32_t kNear = 8;    // ... and, this close, the names the slots point at
    uint64_t hashes[kAhead];
    for (int32_t i = 0; i < count + kAhead; ++i) {
      if (i < count) {
        hashes[i % kAhead] = Hash(nameAt(i));
        PrefetchSlot(hashes[i % kAhead]);
      }
      const int32_t fetching = i - kNear;
      if (fetching >= 0 && fetching < count) {
        const int32_t id = PrefetchName(hashes[fetching % kAhead]);
        if (id != kNone) soon(id);
      }
      const int32_t now = i - kAhead + 1;
      if (now >= 0 && now < count) added(now, AddHashed(nameAt(now), hashes[now % kAhead]));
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
  static constexpr uint64_t kIdMask = 0xFFFFFFFFu;
  static constexpr uint64_t kTagMask = ~kIdMask;
  static constexpr size_t kMinSlots = 1024;

  // 16 bytes, four to a cache line. Offsets and lengths count in 32 bits: AddHashed
  // refuses names beyond that as memory that is not there.
  struct Slot {
    uint64_t tagId = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
  };

  static int32_t IdOf(const Slot& slot) {
    return slot.tagId == 0 ? kNone : static_cast<int32_t>((slot.tagId & kIdMask) - 1);
  }

  // A hint, like every fetch here (a slot fetched before a Grow is just a wasted
  // fetch). Returns the id in the name's home slot when its tag matches: the id the
  // name most likely has.
  int32_t PrefetchName(uint64_t hash) const {
    if (slots_.empty()) return kNone;
    const Slot& slot = slots_[HomeOf(hash)];
    if (slot.tagId == 0) return kNone;
    PrefetchAt(names_.data() + slot.offset);
    return (slot.tagId & kTagMask) == (hash & kTagMask) ? IdOf(slot) : kNone;
  }

  // The slot index comes from the hash's low bits, the stored tag from its high bits,
  // so a tag mismatch skips the name comparison.
  size_t HomeOf(uint64_t hash) const {
    return static_cast<size_t>(hash) & (slots_.size() - 1);
  }

  View NameAt(const Slot& slot) const {
    return View(names_.data() + slot.offset, slot.length);
  }

  // The slot of name, or the free slot where it would go.
  size_t SlotOf(View name, uint64_t hash) const {
    const size_t mask = slots_.size() - 1;
    const uint64_t tag = hash & kTagMask;
    for (size_t i = HomeOf(hash);; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.tagId == 0) return i;
      // Code units compared as bytes: equal exactly when the units are.
      if ((slot.tagId & kTagMask) == tag && slot.length == name.size() &&
          std::memcmp(names_.data() + slot.offset, name.data(), name.size() * sizeof(Char)) == 0) {
        return i;
      }
    }
  }

  int32_t AddHashed(View name, uint64_t hash) {
    if (slots_.size() < 2 * (static_cast<size_t>(count_) + 2)) Reserve(count_ + 1);
    Slot& slot = slots_[SlotOf(name, hash)];
    if (slot.tagId == 0) {
      if (names_.size() + name.size() > UINT32_MAX) throw std::length_error("names too long");
      slot = {(hash & kTagMask) | (static_cast<uint64_t>(count_) + 1),
              static_cast<uint32_t>(names_.size()), static_cast<uint32_t>(name.size())};
      names_.append(name);
      ++count_;
    }
    return IdOf(slot);
  }

  // Twice the slots, the names where they were.
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? kMinSlots : old.size() * 2, Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.tagId == 0) continue;
      size_t i = HomeOf(Hash(NameAt(slot)));
      while (slots_[i].tagId != 0) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::basic_string<Char> names_;
  int32_t count_ = 0;
};

using TNameIndex = TNameIndexOf<char16_t>;
using TFieldIndex = TNameIndexOf<char>;

}  // namespace k482
