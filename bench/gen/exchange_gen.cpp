/*
 * Builds the whole text as UTF-16 in one growing buffer and turns it into bytes only at the end.
 * MakeExchangeText writes a fixed header, then alternates attribute lines and entities until the
 * requested number is stored. Writer holds both the buffer and the random generator, and the free
 * functions draw from that same generator through Rng(). The sequence of draws thus decides the
 * output: an added, removed or reordered draw shifts everything after it for the same seed.
 */
#include "bench/gen/exchange_gen.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/platform.h"
#include "platform/unicode.h"

namespace k482::bench {

namespace {

// splitmix64: small, fast and the same on every platform.
class ExchangeRng {
 public:
  // The sum is taken in 64 bits, so the largest seed does not wrap to 0 and no seed starts from a
  // zero state.
  explicit ExchangeRng(uint32_t seed) : state_(0x9E3779B97F4A7C15ull * (seed + 1ull)) {}

  // The state only steps by an odd constant, with wraparound intended, so it takes all 2^64 values
  // before repeating; the shifts and multiplications scramble a copy of it.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

// The draw takes its range from the array's size. A new entry changes which texts are picked but
// still costs one draw, so the other parts of the output stay as they are.
constexpr std::array<std::u16string_view, 16> kTexts = {
    u"部品表",
    u"ボルト M6×20",
    u"六角ナット M8",
    u"平座金 M10",
    u"配管 50A",
    u"仕切弁 JIS 10K",
    u"注記：寸法はmm",
    u"図面番号 A-1024",
    u"ＳＵＳ３０４",
    u"溶接記号　すみ肉",
    u"品番",
    u"材質 SS400",
    u"Section A-A",
    u"φ12 キリ",
    u"R5",
    u"表面処理：ユニクロ",
};

constexpr std::array<std::u16string_view, 8> kBlocks = {
    u"ボルト M6",  u"ナット M8",  u"バルブ(50A)", u"フランジ JIS 10K",
    u"エルボ 90°", u"ポンプ P-1", u"VALVE-100",   u"タンク　T-2",
};

// Appending methods return the writer itself so that a line can be written as one chain, closed by
// End().
class Writer {
 public:
  // Room for about 40 code units per entity plus the header spares most regrowth; longer text
  // still fits. The count must not be negative, since the cast would make it huge.
  Writer(int32_t entities, uint32_t seed) : rng_(seed) {
    text_.reserve(static_cast<size_t>(entities) * 40 + 4096);
  }

  // Moves the buffer out, so this must be the last call on a writer.
  std::u16string Take() { return std::move(text_); }
  // A reference, because a copied generator would repeat the numbers that Num() draws.
  ExchangeRng& Rng() { return rng_; }

  Writer& Put(std::u16string_view s) {
    text_.append(s);
    return *this;
  }
  Writer& Int(int64_t v) {
    if (v < 0) {
      text_.push_back(u'-');
      v = -v;
    }
    // Digits come out lowest first and are then popped in reverse: 1205 is stored as 5, 0, 2, 1.
    // The do loop runs once even for 0, which gives "0".
    char16_t digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char16_t>(u'0' + v % 10);
      v /= 10;
    } while (v > 0);
    while (n > 0) text_.push_back(digits[--n]);
    return *this;
  }
  // A blank and a coordinate as the host writes them: integers, short decimals,
  // and values with up to 15 significant digits.
  Writer& Num(bool blank = true) {
    if (blank) text_.push_back(u' ');
    const int32_t kind = rng_.Below(10);
    // Whole parts lie in -5000..14999, at most five digits.
    const int64_t whole = rng_.Below(20000) - 5000;
    if (kind < 4) return Int(whole);
    // Kinds 4 to 7 get 1 to 4 decimals, kinds 8 and 9 get 8 to 10; with five whole digits that
    // makes 15 at most.
    const int decimals = kind < 8 ? 1 + rng_.Below(4) : 8 + rng_.Below(3);
    int64_t fraction = static_cast<int64_t>(rng_.Next() % 10000000000000ull);
    // The draw counts as 13 decimal places and is cut to the leading ones. With 3 decimals,
    // 0412345678901 becomes 41 and is written below as "041".
    for (int k = 13; k > decimals; --k) fraction /= 10;
    // Int() writes no sign for 0, so values between -1 and 0 need theirs here.
    if (whole == 0 && rng_.Below(2) == 0) text_.push_back(u'-');
    Int(whole).Put(u".");
    char16_t digits[16];
    // Filled from the right over the full width, which keeps leading zeros of the fraction.
    for (int k = decimals - 1; k >= 0; --k) {
      digits[k] = static_cast<char16_t>(u'0' + fraction % 10);
      fraction /= 10;
    }
    // Stops at one digit, so "500" becomes "5" and "000" becomes "0".
    int last = decimals;
    while (last > 1 && digits[last - 1] == u'0') --last;  // no trailing zeros
    text_.append(digits, static_cast<size_t>(last));
    return *this;
  }
  // Puts a blank before each number, so a line that starts with a coordinate begins with
  // Num(false).
  Writer& Nums(int count) {
    for (int k = 0; k < count; ++k) Num();
    return *this;
  }
  Writer& End() { return Put(u"\r\n"); }

 private:
  ExchangeRng rng_;
  std::u16string text_;
};

void WriteHeader(Writer& w) {
  w.Put(u"file=C:\\図面\\図面 サンプル\\bench drawing.cad").End();
  w.Put(u"hk 0").End();
  w.Put(u"hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0.5").End();
  w.Put(u"hzs 841 594").End();
  w.Put(u"hcw 1 1.5 2 2.5 3 4 5 6 7 10").End();
  w.Put(u"hch 1 1.5 2 2.5 3 4 5 6 7 10").End();
  w.Put(u"hcd 0 0 0.5 0.5 0.5 1 1 1 1 1").End();
  w.Put(u"hcc 1 1 2 2 3 3 4 4 5 5").End();
  w.Put(u"hn -100 -100 941 694").End();
  w.Put(u"hrgb");
  // Only the last product passes the modulus: 256 * 65793 = 16843008 becomes 65792.
  for (int k = 1; k <= 256; ++k) w.Put(u" ").Int(k * 65793 % 16777216);
  w.End();
  for (int g = 0; g < 16; ++g) {
    w.Put(u"lg").Put(std::u16string_view(&u"0123456789ABCDEF"[g], 1)).Put(u" 2").End();
    w.Put(u"lgn\"グループ ").Int(g).End();
    // Names layers 0, 5, 10 and 15 only. The key takes a hexadecimal digit and the name a decimal
    // number: layer 10 gives "lyA" and a name ending in "-10".
    for (int l = 0; l < 16; l += 5) {
      w.Put(u"ly").Put(std::u16string_view(&u"0123456789ABCDEF"[l], 1)).Put(u" 2").End();
      w.Put(u"lyn\"レイヤ ").Int(g).Put(u"-").Int(l).End();
    }
  }
  w.Put(u"cn\"$ＭＳ ゴシック").End();
}

// Attribute lines that the host writes when the next entity differs.
void WriteAttributes(Writer& w) {
  ExchangeRng& r = w.Rng();
  static constexpr std::u16string_view kHex = u"0123456789ABCDEF";
  w.Put(u"lg").Put(kHex.substr(static_cast<size_t>(r.Below(16)), 1)).End();
  w.Put(u"ly").Put(kHex.substr(static_cast<size_t>(r.Below(16)), 1)).End();
  w.Put(u"lc").Int(1 + r.Below(9)).End();
  w.Put(u"lt").Int(1 + r.Below(9)).End();
  w.Put(u"lw").Int(r.Below(3)).End();
  // Unlike the five lines above, these four are occasional: one time in 4, 8, 10 and 10.
  if (r.Below(4) == 0) w.Put(u"cn").Int(r.Below(11)).Put(u" 2.5 2.5 0.5 3").End();
  if (r.Below(8) == 0) w.Put(u"cc").Int(r.Below(9)).End();
  if (r.Below(10) == 0) w.Put(u"pn").Int(1 + r.Below(9)).End();
  if (r.Below(10) == 0) w.Put(u"lc10 ").Int(r.Below(16777216)).End();
}

// One stored entity (or a polyline of several); returns how many were stored.
int32_t WriteEntity(Writer& w, int32_t left) {
  ExchangeRng& r = w.Rng();
  // The limits below are cumulative percentages: pick < 30 is 30 %, pick < 40 a further 10 %, and
  // so on to the last 3 %.
  const int32_t pick = r.Below(100);
  if (pick < 30) {
    w.Num(false).Nums(3).End();
    return 1;
  }
  // With fewer than three entities left, picks 30 to 39 fall through to the circle.
  if (pick < 40 && left >= 3) {
    // Draws 3 to 8 segments, or 3 to left when fewer than 8 remain: left = 5 gives 3 + 0..2. The
    // count never exceeds left, so the total is met exactly.
    const int32_t count = 3 + r.Below(left >= 8 ? 6 : left - 2);
    w.Put(u"pl").End();
    for (int32_t k = 0; k < count; ++k) w.Num(false).Nums(3).End();
    w.Put(u"#").End();
    return count;
  }
  if (pick < 50) {
    // A prefix line, not counted as an entity.
    if (r.Below(3) == 0) w.Put(u"z").Int(1 + r.Below(5)).End();
    w.Put(u"ci").Nums(3).End();
    return 1;
  }
  if (pick < 55) {
    w.Put(u"ci").Nums(3).Put(u" 0 90 1 0").End();
    return 1;
  }
  if (pick < 72) {
    static constexpr std::array<std::u16string_view, 4> kKeys = {u"ch", u"cv", u"cs", u"cr"};
    w.Put(kKeys[static_cast<size_t>(r.Below(4))]).Nums(2).Put(u" 5 0 \"");
    // The text runs to the line's end; no closing quote is written.
    w.Put(kTexts[static_cast<size_t>(r.Below(static_cast<int32_t>(kTexts.size())))]).End();
    return 1;
  }
  if (pick < 76) {
    // These three lines together count as one entity.
    w.Put(u"msg").End();
    w.Num(false).Nums(3).End();
    w.Put(u"cs").Nums(2).Put(u" 1 0 \"").Int(r.Below(5000)).End();
    return 1;
  }
  if (pick < 78) {
    w.Put(u"pt").Nums(2).End();
    return 1;
  }
  if (pick < 80) {
    w.Put(u"pt").Nums(2).Put(u" 1 0 ").Int(1 + r.Below(12)).End();
    return 1;
  }
  if (pick < 90) {
    if (r.Below(4) == 0) w.Put(u"hhp").Int(1 + r.Below(9)).End();
    w.Put(u"BL").Nums(2).Put(u" \"");
    w.Put(kBlocks[static_cast<size_t>(r.Below(static_cast<int32_t>(kBlocks.size())))]).End();
    return 1;
  }
  if (pick < 97) {
    // Two to four points, hence 4, 6 or 8 numbers.
    const int32_t points = 2 + r.Below(3);
    w.Put(u"sl").Nums(points * 2).End();
    return 1;
  }
  static constexpr std::array<std::u16string_view, 4> kArcSolids = {u"sc", u"se", u"so", u"sg"};
  w.Put(kArcSolids[static_cast<size_t>(r.Below(4))]).Nums(3).Put(u" 1 0 0 360 ").Int(r.Below(2));
  w.End();
  return 1;
}

}  // namespace

std::u16string MakeExchangeText(int32_t entities, uint32_t seed) {
  Writer w(entities, seed);
  WriteHeader(w);
  int32_t stored = 0;
  // Counts down the entities left before the next attribute lines; starting at 0 puts some before
  // the first entity.
  int32_t sinceAttributes = 0;
  while (stored < entities) {
    if (sinceAttributes <= 0) {
      WriteAttributes(w);
      sinceAttributes = 1 + w.Rng().Below(12);
    }
    const int32_t count = WriteEntity(w, entities - stored);
    stored += count;
    // A polyline can take this below zero, hence the test for <= 0.
    sinceAttributes -= count;
  }
  return w.Take();
}

std::string MakeExchangeBytes(int32_t entities, uint32_t seed, ExchangeEncoding encoding) {
  const std::u16string text = MakeExchangeText(entities, seed);
  // The mark is added here, so MakeExchangeText stays free of it.
  if (encoding == ExchangeEncoding::Utf8Bom) return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
  return platform::EncodeAnsi(text);
}

}  // namespace k482::bench
