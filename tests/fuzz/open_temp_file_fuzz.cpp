// OpenTempFile on arbitrary bytes, read as a file without a byte-order mark and
// behind each mark (UTF-8, UTF-16 LE, UTF-16 BE). After every input the entity
// index must hold its invariant, MojiCode must tell the UTF-8 mark, and the model
// must be the one that the text file's lines give when they are handed to the
// reader one by one. The model read without a mark is then re-emitted (both
// walks), and the command lines of the walk that rebuilds polylines are read back
// into a fresh model, whose index must hold as well.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/draw_data.h"
#include "tests/exchange/access.h"
#include "tests/fuzz/fuzz_support.h"
#include "util/textfile.h"

namespace {

using namespace k482;

void ReadBack(const TDrawData& written) {
  TDrawData back;
  for (int32_t i = 0; i < written.t_MemN; ++i) {
    TDrawDataTestAccess::ReadTempText(back, written.t_Mem[i]);
  }
  fuzz::CheckEntityIndex(back);
}

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The parts of two models that reading fills, compared field by field.
void CheckSameModel(const TDrawData& a, const TDrawData& b) {
  fuzz::Check(a.EntN == b.EntN, "EntN " + std::to_string(a.EntN) + " read whole, " +
                                    std::to_string(b.EntN) + " line by line");
  for (int32_t i = 0; i < a.EntN; ++i) {
    fuzz::Check(a.EntNo[i].yn == b.EntNo[i].yn && a.EntNo[i].no == b.EntNo[i].no,
                "EntNo[" + std::to_string(i) + "] differs");
  }
  fuzz::Check(a.CurLGrp == b.CurLGrp && a.CurLay == b.CurLay && a.ZumenFile == b.ZumenFile,
              "current layer or drawing file differs");
  for (int32_t i = 0; i < a.EntLineN; ++i) {
    const TEntLine& x = a.EntLine[i];
    const TEntLine& y = b.EntLine[i];
    fuzz::Check(x.CrvNo == y.CrvNo && SameBits(x.x1, y.x1) && SameBits(x.y1, y.y1) &&
                    SameBits(x.x2, y.x2) && SameBits(x.y2, y.y2) && x.att.Col == y.att.Col,
                "line " + std::to_string(i) + " differs");
  }
  for (int32_t i = 0; i < a.EntTextN; ++i) {
    fuzz::Check(a.EntText[i].st == b.EntText[i].st && a.EntText[i].fo == b.EntText[i].fo &&
                    a.EntText[i].cn == b.EntText[i].cn,
                "text " + std::to_string(i) + " differs");
  }
  for (int32_t i = 0; i < a.EntBlkN; ++i) {
    fuzz::Check(a.EntBlk[i].nam == b.EntBlk[i].nam && SameBits(a.EntBlk[i].px, b.EntBlk[i].px),
                "block " + std::to_string(i) + " differs");
  }
}

// What ReadTempNames hands over must be the names that the model stores.
void CheckNamesAlone(const std::u16string& path, const TDrawData& whole) {
  struct Names final : TNameReceiver {
    std::vector<std::u16string> texts, blocks;
    void TextName(std::u16string_view st) override { texts.emplace_back(st); }
    void BlockName(std::u16string_view nam) override { blocks.emplace_back(nam); }
  } names;
  TDrawData d;
  d.ReadTempNames(path, names);
  fuzz::Check(d.EntN == 0, "reading names kept an entity");
  fuzz::Check(static_cast<int32_t>(names.texts.size()) == whole.EntTextN &&
                  static_cast<int32_t>(names.blocks.size()) == whole.EntBlkN,
              "names read alone differ in number from the model's texts and blocks");
  for (int32_t i = 0; i < whole.EntTextN && i < static_cast<int32_t>(names.texts.size()); ++i)
    fuzz::Check(names.texts[i] == whole.EntText[i].st,
                "text name " + std::to_string(i) + " differs");
  for (int32_t i = 0; i < whole.EntBlkN && i < static_cast<int32_t>(names.blocks.size()); ++i)
    fuzz::Check(names.blocks[i] == whole.EntBlk[i].nam,
                "block name " + std::to_string(i) + " differs");

  // The same names as the file's fields, each decoded from its bytes.
  struct Fields final : TNameFieldReceiver {
    std::vector<std::u16string> texts, blocks;
    void TakeFields(TNameFieldBatch& batch) override {
      for (int32_t i = 0; i < batch.Count(); ++i) {
        (batch.blocks[static_cast<size_t>(i)] ? blocks : texts)
            .push_back(batch.code.Name(batch.Field(i)));
      }
    }
  } fields;
  TDrawData byFields;
  byFields.ReadTempNameFieldsResult(path, fields);
  fuzz::Check(fields.texts == names.texts && fields.blocks == names.blocks,
              "names read as fields differ from the names read alone");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto path = fuzz::Scratch().Path("JWC_TEMP.TXT");
  for (const std::string_view mark : fuzz::kByteOrderMarks) {
    const std::string file = std::string(mark) += bytes;
    fuzz::WriteFile(path, file);
    TDrawData d;
    d.OpenTempFile(path.u16string());
    fuzz::CheckEntityIndex(d);
    fuzz::Check(d.MojiCode == file.starts_with("\xEF\xBB\xBF"),
                "MojiCode does not tell the UTF-8 mark");
    fuzz::Check(d.t_MemN == 0, "reading appended to the command buffer");

    TDrawData byLine;
    for (const std::u16string& line : DecodeTextLines(file).lines) {
      TDrawDataTestAccess::ReadTempText(byLine, line);
    }
    CheckSameModel(d, byLine);
    CheckNamesAlone(path.u16string(), d);

    if (!mark.empty()) continue;
    // The re-emitters walk the index: every entry must point at a stored record.
    d.S_Init();
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    fuzz::CheckEntityIndex(d);
    d.StopExchange();
    d.S_Init();
    d.S_EntAllp(3, 16, 10, 2, 1, 5, 2, 0x00FF00);
    fuzz::CheckEntityIndex(d);
    ReadBack(d);
  }
  return 0;
}
