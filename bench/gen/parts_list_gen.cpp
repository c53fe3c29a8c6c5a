/*
 * Generates a pair of benchmark inputs, an exchange file full of named entities and a
 * comma-separated list that refers to the same names. MakeJobFiles makes the names once and hands
 * them to both generators, so lines of the list can match entities of the drawing. Each generator
 * runs its own Rng from its seed argument, so a draw added, dropped or moved shifts whatever that
 * generator makes after it.
 */
#include "bench/gen/parts_list_gen.h"

#include <random>
#include <unordered_set>

#include "platform/platform.h"
#include "platform/unicode.h"
#include "util/myfunc.h"

namespace k482::bench {

namespace {

class Rng {
 public:
  explicit Rng(uint32_t seed) : engine_(seed) {}
  // n must be above 0, as it is the divisor; the unsigned remainder keeps the result in 0..n-1.
  int32_t Below(int32_t n) { return static_cast<int32_t>(engine_() % static_cast<uint32_t>(n)); }
  bool Chance(int32_t percent) { return Below(100) < percent; }

 private:
  std::mt19937 engine_;
};

std::u16string Lower(std::u16string text) {
  for (auto& c : text) {
    // Only ASCII capitals change, so a Japanese name comes back as it was.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return text;
}

std::u16string Num(int32_t n) {
  return IntToText(n);
}

}  // namespace

std::vector<std::u16string> MakePartNames(int32_t distinct, uint32_t seed) {
  Rng rng(seed);
  const std::u16string jaBases[] = {u"ボルト",   u"ナット", u"ワッシャー", u"ピン",   u"ブラケット",
                                    u"シャフト", u"軸受",   u"プレート",   u"カバー", u"ギア"};
  const std::u16string variants[] = {u"(M6)", u"(M8)", u"(M10)", u"(SUS)", u"(L=40)", u"(黒)"};
  std::vector<std::u16string> names;
  std::vector<size_t> bases;  // positions of the base names
  std::unordered_set<std::u16string> seen;
  // Drops duplicates, so a pass of the loop below may add nothing. The position goes into bases
  // before the name is stored, while names.size() is still the index it will get.
  auto add = [&](std::u16string name, bool base) {
    if (!seen.insert(name).second) return;
    if (base) bases.push_back(names.size());
    names.push_back(std::move(name));
  };
  while (static_cast<int32_t>(names.size()) < distinct) {
    const int32_t kind = bases.empty() ? 0 : rng.Below(10);
    if (kind < 4) {
      // Numbers from a range four times the wanted count leave enough unused names for the loop to
      // end.
      const int32_t n = rng.Below(distinct * 4);
      add(rng.Chance(50) ? jaBases[n % 10] + Num(n) : std::u16string(u"PART-") + Num(n), true);
      continue;
    }
    // This reference dies when names grows; each branch therefore builds its new string before add
    // stores it.
    const std::u16string& base = names[bases[rng.Below(static_cast<int32_t>(bases.size()))]];
    if (kind < 7) {
      add(base + variants[rng.Below(6)], false);
    } else if (kind == 7) {
      add(Lower(base), false);
    } else if (kind == 8) {
      std::u16string spaced = base;
      // The position is 0..size-1, so the space may lead the name but never trail it.
      spaced.insert(static_cast<size_t>(rng.Below(static_cast<int32_t>(base.size()))), 1, u' ');
      add(spaced, false);
    } else {
      add(base + (rng.Chance(50) ? u"-S" : u"!"), false);
    }
  }
  return names;
}

std::string MakeExchangeFile(const std::vector<std::u16string>& names, int32_t named,
                             int32_t geometry, bool utf8, uint32_t seed) {
  Rng rng(seed);
  std::u16string text =
      u"file=C:\\図面\\bench.cad\r\nhk 0\r\nhs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n"
      u"hzs 841 594\r\nlg0\r\nly1\r\nlc1\r\nlt1\r\nlw1\r\ncn3\r\n";
  const int32_t count = static_cast<int32_t>(names.size());
  int32_t geometryLeft = geometry;
  for (int32_t i = 0; i < named; ++i) {
    // The first pass takes the names in order, so each occurs at least once when named >= count;
    // later entities repeat random ones.
    const std::u16string& name = i < count ? names[i] : names[rng.Below(count)];
    const std::u16string x = Num(rng.Below(800)), y = Num(rng.Below(590));
    if (rng.Below(10) < 7) {
      text += u"ch " + x + u" " + y + u" 3 0 \"" + name + u"\r\n";
    } else {
      text += u"BL " + x + u" " + y + u" \"" + name + u"\r\n";
    }
    // Spreads the geometry among the named entities: with named 1000 and geometry 50, about one in
    // twenty is followed by a line or circle. The loop after this one writes the remainder, making
    // the total exact.
    if (geometryLeft > 0 && rng.Below(named) < geometry) {
      --geometryLeft;
      text += rng.Chance(50) ? x + u" " + y + u" " + Num(rng.Below(800)) + u" 10\r\n"
                             : u"ci " + x + u" " + y + u" 5\r\n";
    }
  }
  for (; geometryLeft > 0; --geometryLeft) text += u"0 0 100 100\r\n";
  return utf8 ? "\xEF\xBB\xBF" + Utf16ToUtf8(text) : platform::EncodeAnsi(text);
}

std::vector<std::u16string> MakeSpecList(const std::vector<std::u16string>& names, int32_t lines,
                                         uint32_t seed) {
  Rng rng(seed);
  std::vector<std::u16string> out = {u"品名,規格,材質,単価"};
  const int32_t count = static_cast<int32_t>(names.size());
  for (int32_t i = 0; i < lines; ++i) {
    const int32_t kind = rng.Below(20);
    if (kind == 0) {
      out.emplace_back();
    } else if (kind < 4) {
      out.push_back(u"UNLISTED-" + Num(i) + u",X,-,0");
    } else if (kind == 4 && out.size() > 1) {
      // Index 0 is the header and is never repeated: with three lines in out, the draw gives 1 or
      // 2.
      out.push_back(out[1 + rng.Below(static_cast<int32_t>(out.size()) - 1)]);  // repeated
    } else {
      std::u16string name = names[rng.Below(count)];
      if (rng.Chance(20)) name = Lower(name);
      out.push_back(u"\"" + name + u"\",SS400," + Num(rng.Below(100)) + u"," +
                    Num(rng.Below(1000)));
    }
  }
  return out;
}

std::string Utf8File(const std::vector<std::u16string>& lines) {
  std::string bytes = "\xEF\xBB\xBF";
  for (const auto& line : lines) {
    bytes += Utf16ToUtf8(line);
    bytes += "\r\n";
  }
  return bytes;
}

JobFiles MakeJobFiles(int32_t entities) {
  const int32_t distinct = entities / 10;
  const auto names = MakePartNames(distinct, 1);
  // For 1000 entities: 100 names, 1000 named entities, 50 of geometry and 100 list lines below the
  // header.
  return {MakeExchangeFile(names, entities, entities / 20, false, 2),
          Utf8File(MakeSpecList(names, distinct, 3))};
}

}  // namespace k482::bench
