// OpenTempFile on arbitrary bytes, read as a file without a byte-order mark and
// behind each mark (UTF-8, UTF-16 LE, UTF-16 BE). After every input the entity
// index must hold its invariant and MojiCode must tell the UTF-8 mark. The model
// read without a mark is then re-emitted (both walks), and the command lines of
// the walk that rebuilds polylines are read back into a fresh model, whose index
// must hold as well.

#include <cstddef>
#include <cstdint>
#include <string>

#include "exchange/access.h"
#include "exchange/draw_data.h"
#include "fuzz/fuzz_support.h"

namespace {

using namespace k482;

void ReadBack(const TDrawData& written) {
  TDrawData back;
  for (int32_t i = 0; i < written.t_MemN; ++i) {
    TDrawDataTestAccess::ReadTempLine(back, written.t_Mem[i]);
  }
  fuzz::CheckEntityIndex(back);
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
