/*
 * Holds a small set of code units, UTF-16 units or bytes, and finds the first of them in a
 * half-open range, answering the range's end when none occurs. Contains answers ASCII units from a
 * flag table and others by a linear pass. Each successful TryAdd re-chooses find_, the search
 * function. An empty set gets FindNone and larger sets a scalar loop; on x86 a set of 1 to 16
 * units gets an AVX2 or SSE2 loop built for its exact count.
 */
#include "engine/UnitSet.h"

#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Elsewhere the macro stays undefined, and #if KELVORAT_X86 reads it as 0, leaving only the scalar
// finders.
#define KELVORAT_X86 1
#endif

namespace kelvorat {
namespace {

template <class Unit>
const Unit* FindScalar(const Unit* p, const Unit* last, const BasicUnitSet<Unit>& set) noexcept {
  for (; p < last; ++p) {
    if (set.Contains(*p)) return p;
  }
  return last;
}

template <class Unit>
const Unit* FindNone(const Unit*, const Unit* last, const BasicUnitSet<Unit>&) noexcept {
  return last;
}

#if KELVORAT_X86

// Vector compares of one width: 16-bit lanes for UTF-16, 8-bit lanes for bytes.
template <class Unit>
struct Lanes;

template <>
struct Lanes<char16_t> {
  __attribute__((target("avx2"))) static __m256i Broadcast256(char16_t u) {
    return _mm256_set1_epi16(static_cast<short>(u));
  }
  __attribute__((target("avx2"))) static __m256i Equal256(__m256i a, __m256i b) {
    return _mm256_cmpeq_epi16(a, b);
  }
  __attribute__((target("sse2"))) static __m128i Broadcast128(char16_t u) {
    return _mm_set1_epi16(static_cast<short>(u));
  }
  __attribute__((target("sse2"))) static __m128i Equal128(__m128i a, __m128i b) {
    return _mm_cmpeq_epi16(a, b);
  }
  // movemask gives one bit per byte, so two per 16-bit unit, and a bit index is halved. A match in
  // unit 3 sets bits 6 and 7; ctz gives 6, and 6 >> 1 is 3.
  static constexpr int kShift = 1;  // bytes of the mask per unit: 2
};

template <>
struct Lanes<unsigned char> {
  __attribute__((target("avx2"))) static __m256i Broadcast256(unsigned char u) {
    return _mm256_set1_epi8(static_cast<char>(u));
  }
  __attribute__((target("avx2"))) static __m256i Equal256(__m256i a, __m256i b) {
    return _mm256_cmpeq_epi8(a, b);
  }
  __attribute__((target("sse2"))) static __m128i Broadcast128(unsigned char u) {
    return _mm_set1_epi8(static_cast<char>(u));
  }
  __attribute__((target("sse2"))) static __m128i Equal128(__m128i a, __m128i b) {
    return _mm_cmpeq_epi8(a, b);
  }
  static constexpr int kShift = 0;
};

// Two 32-byte vectors per step.
template <class Unit, int K>
__attribute__((target("avx2"))) const Unit* FindAvx2(const Unit* p, const Unit* last,
                                                      const BasicUnitSet<Unit>& set) noexcept {
  using L = Lanes<Unit>;
  constexpr std::ptrdiff_t kPerVector = 32 / sizeof(Unit);
  const Unit* units = set.Units();
  __m256i wanted[K];
  for (int k = 0; k < K; ++k) wanted[k] = L::Broadcast256(units[k]);
  // Two vectors per step while that many units remain. For UTF-16 that is 32 units, so of 40 units
  // the first 32 go through the vectors and the last 8 through the loop below.
  while (last - p >= 2 * kPerVector) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + kPerVector));
    __m256i ma = L::Equal256(a, wanted[0]);
    __m256i mb = L::Equal256(b, wanted[0]);
    for (int k = 1; k < K; ++k) {
      ma = _mm256_or_si256(ma, L::Equal256(a, wanted[k]));
      mb = _mm256_or_si256(mb, L::Equal256(b, wanted[k]));
    }
    const auto ra = static_cast<unsigned>(_mm256_movemask_epi8(ma));
    const auto rb = static_cast<unsigned>(_mm256_movemask_epi8(mb));
    if ((ra | rb) != 0) {
      // The lower vector comes first in the text, so its lowest set bit, if any, is the earliest
      // match.
      return ra != 0 ? p + (__builtin_ctz(ra) >> L::kShift)
                     : p + kPerVector + (__builtin_ctz(rb) >> L::kShift);
    }
    p += 2 * kPerVector;
  }
  for (; p < last; ++p) {
    for (int k = 0; k < K; ++k) {
      // The tail compares with the units directly, without the ASCII table.
      if (*p == units[k]) return p;
    }
  }
  return last;
}

template <class Unit, int K>
__attribute__((target("sse2"))) const Unit* FindSse2(const Unit* p, const Unit* last,
                                                      const BasicUnitSet<Unit>& set) noexcept {
  using L = Lanes<Unit>;
  // The same loop on 16-byte vectors: 8 UTF-16 units or 16 bytes each.
  constexpr std::ptrdiff_t kPerVector = 16 / sizeof(Unit);
  const Unit* units = set.Units();
  __m128i wanted[K];
  for (int k = 0; k < K; ++k) wanted[k] = L::Broadcast128(units[k]);
  while (last - p >= 2 * kPerVector) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + kPerVector));
    __m128i ma = L::Equal128(a, wanted[0]);
    __m128i mb = L::Equal128(b, wanted[0]);
    for (int k = 1; k < K; ++k) {
      ma = _mm_or_si128(ma, L::Equal128(a, wanted[k]));
      mb = _mm_or_si128(mb, L::Equal128(b, wanted[k]));
    }
    const auto ra = static_cast<unsigned>(_mm_movemask_epi8(ma));
    const auto rb = static_cast<unsigned>(_mm_movemask_epi8(mb));
    if ((ra | rb) != 0) {
      return ra != 0 ? p + (__builtin_ctz(ra) >> L::kShift)
                     : p + kPerVector + (__builtin_ctz(rb) >> L::kShift);
    }
    p += 2 * kPerVector;
  }
  for (; p < last; ++p) {
    for (int k = 0; k < K; ++k) {
      if (*p == units[k]) return p;
    }
  }
  return last;
}

template <class Unit, template <class, int> class F>
struct FinderTable {
  // Indexed by the set's count. Slot 0 is never read, since an empty set gets FindNone.
  static constexpr typename BasicUnitSet<Unit>::Finder kByCount[] = {
      nullptr,          F<Unit, 1>::Run,  F<Unit, 2>::Run,  F<Unit, 3>::Run,  F<Unit, 4>::Run,
      F<Unit, 5>::Run,  F<Unit, 6>::Run,  F<Unit, 7>::Run,  F<Unit, 8>::Run,  F<Unit, 9>::Run,
      F<Unit, 10>::Run, F<Unit, 11>::Run, F<Unit, 12>::Run, F<Unit, 13>::Run, F<Unit, 14>::Run,
      F<Unit, 15>::Run, F<Unit, 16>::Run};
};

template <class Unit, int K>
struct Avx2 {
  // Run gives each instantiation a plain function fitting the Finder pointer type.
  static const Unit* Run(const Unit* p, const Unit* last, const BasicUnitSet<Unit>& set) noexcept {
    return FindAvx2<Unit, K>(p, last, set);
  }
};
template <class Unit, int K>
struct Sse2 {
  static const Unit* Run(const Unit* p, const Unit* last, const BasicUnitSet<Unit>& set) noexcept {
    return FindSse2<Unit, K>(p, last, set);
  }
};

bool HasAvx2() noexcept {
  // Checked once, on first use; a static local is initialised thread-safely.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
bool HasSse2() noexcept {
  static const bool has = __builtin_cpu_supports("sse2");
  return has;
}

#endif

}  // namespace

template <class Unit>
bool BasicUnitSet<Unit>::TryAdd(Unit unit) noexcept {
  // A duplicate succeeds without taking a slot.
  if (Contains(unit)) return true;
  // A full set answers false and stays unchanged.
  if (count_ == kMax) return false;
  units_[count_++] = unit;
  if (unit < 128) ascii_[unit] = true;
  // The finder depends on the count, so it is chosen again after every insertion.
  ChooseFinder();
  return true;
}

template <class Unit>
void BasicUnitSet<Unit>::Add(Unit unit) {
  // Throws only when the unit is new and kMax units are already held.
  if (!TryAdd(unit)) throw std::length_error("too many code units in a search set");
}

template <class Unit>
bool BasicUnitSet<Unit>::Contains(Unit unit) const noexcept {
  // Every ASCII member is flagged in ascii_ on insertion, so one lookup settles those.
  if (unit < 128) return ascii_[unit];
  for (std::size_t i = 0; i < count_; ++i) {
    if (units_[i] == unit) return true;
  }
  return false;
}

template <class Unit>
void BasicUnitSet<Unit>::ChooseFinder() noexcept {
  // Nonempty sets beyond 16 units, and every nonempty set off x86, use the scalar loop.
  find_ = count_ == 0 ? &FindNone<Unit> : &FindScalar<Unit>;
#if KELVORAT_X86
  // Up to 16 units, compared one vector each; the C++ extraction table's
  // openers begin with 9.
  if (count_ >= 1 && count_ <= 16) {
    // AVX2 is preferred; with neither extension the scalar loop stays.
    if (HasAvx2()) {
      find_ = FinderTable<Unit, Avx2>::kByCount[count_];
    } else if (HasSse2()) {
      find_ = FinderTable<Unit, Sse2>::kByCount[count_];
    }
  }
#endif
}

// The template's members are compiled only for these two unit types.
template class BasicUnitSet<char16_t>;
template class BasicUnitSet<unsigned char>;

}  // namespace kelvorat
