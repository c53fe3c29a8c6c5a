#include "platform/unicode.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace k482 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

// Decodes UTF-8 by the rules of the Unicode standard (no overlong forms, no
// surrogates, nothing above U+10FFFF); each maximal invalid subpart becomes one
// U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  Utf8ToUtf16(utf8, out);
  return out;
}

namespace {

// Decodes the sequence that starts at utf8[i], which is no ASCII byte, into *out;
// returns where the next one starts.
size_t DecodeSequence(std::string_view utf8, size_t i, char16_t*& out) {
  const size_t size = utf8.size();
  const auto lead = static_cast<unsigned char>(utf8[i]);
  int length = 0;
  char32_t cp = 0;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    *out++ = static_cast<char16_t>(kReplacement);
    return i + 1;
  }
  size_t j = i + 1;
  for (int k = 1; k < length; ++k, ++j) {
    const auto byte = static_cast<unsigned char>(j < size ? utf8[j] : '\0');  // 0: no byte left
    const bool inRange = k == 1 ? (byte >= low && byte <= high) : IsContinuation(byte);
    if (!inRange) {
      *out++ = static_cast<char16_t>(kReplacement);
      return j;
    }
    cp = (cp << 6) | (byte & 0x3F);
  }
  if (cp < 0x10000) {
    *out++ = static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
  return j;
}

}  // namespace

void Utf8ToUtf16(std::string_view utf8, std::u16string& out) {
  // No sequence gives more units than it has bytes: the bytes' count is room enough.
  out.resize(utf8.size());
  char16_t* const begin = out.data();
  char16_t* at = begin;
  const size_t size = utf8.size();
  size_t i = 0;
  while (i < size) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0x80) {
      i = DecodeSequence(utf8, i, at);
      continue;
    }
#if defined(__SSE2__)
    // From an ASCII byte on, sixteen bytes at a time: the ASCII ones before the first
    // other byte are widened at once (all sixteen are written; the room holds them,
    // and the units past the ASCII ones are written over next).
    if (size - i >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf8.data() + i));
      const __m128i zero = _mm_setzero_si128();
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi8(bytes, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 8), _mm_unpackhi_epi8(bytes, zero));
      const auto other = static_cast<unsigned>(_mm_movemask_epi8(bytes));
      const size_t ascii = other == 0 ? 16 : static_cast<size_t>(__builtin_ctz(other));
      i += ascii;
      at += ascii;
      continue;
    }
#endif
    *at++ = lead;
    ++i;
  }
  out.resize(static_cast<size_t>(at - begin));
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  DecodeUtf16(bytes, bigEndian, out);
  return out;
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, std::u16string& out) {
  // Old content needs no clearing, as the loop overwrites every unit.
  out.resize(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    out[i] = bigEndian ? static_cast<char16_t>((first << 8) | second)
                       : static_cast<char16_t>((second << 8) | first);
  }
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  AppendUtf8(utf16, out);
  return out;
}

void AppendUtf8(std::u16string_view utf16, std::string& out) {
  const size_t at = out.size();
  out.resize(at + kUtf8PerUnit * utf16.size());
  char* const end = EncodeUtf8(utf16, out.data() + at);
  out.resize(static_cast<size_t>(end - out.data()));
}

char* EncodeUtf8(std::u16string_view utf16, char* out) {
  const char16_t* p = utf16.data();
  const char16_t* const end = p + utf16.size();
  while (p < end) {
#if defined(__SSE2__)
    // Eight units at a time: the ASCII ones before the first other unit are narrowed
    // at once (all eight bytes are written; the room holds them, and the bytes past
    // the ASCII ones are written over next).
    if (end - p >= 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i zero = _mm_setzero_si128();
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, zero));
      const __m128i ascii16 =
          _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))), zero);
      const auto other = static_cast<unsigned>(~_mm_movemask_epi8(ascii16)) & 0xFFFFu;
      const ptrdiff_t ascii = other == 0 ? 8 : __builtin_ctz(other) / 2;
      p += ascii;
      out += ascii;
      if (ascii == 8) continue;
    }
#endif
    char32_t cp = *p++;
    if (cp >= 0xD800 && cp <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (*p++ - 0xDC00);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
      *out++ = static_cast<char>(0xC0 | (cp >> 6));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *out++ = static_cast<char>(0xE0 | (cp >> 12));
      *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out++ = static_cast<char>(0xF0 | (cp >> 18));
      *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace k482
