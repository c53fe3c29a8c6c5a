#pragma once
// The window's messages as the user reads them, written out here once for the tests
// of TForm1, so that a changed text fails them.

#include <string_view>

namespace k482::test {

inline constexpr std::u16string_view kPasteNowText = u"表計算ソフト等で[貼り付け]を行って下さい";
inline constexpr std::u16string_view kNoExchangeFileText =
    u"CAD から渡されるデータ（JWC_TEMP.TXT）が無いか読み込めないため、"
    u"部品表を作成できませんでした。k482 は CAD から起動して下さい";
inline constexpr std::u16string_view kAnswerNotWrittenText =
    u"CAD に返すデータ（JWC_TEMP.TXT）を書き込めなかったため、CAD に結果を返せませんでした。"
    u"CAD で図面が変わっていないか確認して下さい。"
    u"k482 のフォルダーが書き込み禁止になっていないか、"
    u"他のソフトが JWC_TEMP.TXT を開いていないかも確認して下さい"
    u"（部品表はクリップボードにコピーしてあります）";

}  // namespace k482::test
