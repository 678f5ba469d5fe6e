/*
 * Turns a Fault into the user's message in Japanese, naming the file in corner brackets and adding
 * the OS reason to the messages for open, read and write failures.
 */
#include "store/fault.h"

#include "platform/error_text.h"

namespace store {

std::string Describe(const Fault& fault)
{
    const std::string name = "「" + fault.fileName + "」";
    // The advice to put the zip or the CSV into the data folder and update the postcode files; it
    // is added only to the Missing and Damaged messages.
    const std::string rebuild =
        "ken_all.zip（または KEN_ALL.CSV）をデータのフォルダーに入れ、郵便番号ファイルを更新して下さい。";
    switch (fault.kind) {
    case FaultKind::None:
        return {};
    case FaultKind::Missing:
        return "データファイル" + name + "が見つかりません。" + rebuild;
    case FaultKind::CannotOpen:
        return "データファイル" + name + "を開けません" + platform::ErrorReason(fault.osError) +
               "。フォルダーの権限と、ほかのプログラムが使用していないかを確かめて下さい。";
    case FaultKind::CannotRead:
        return "データファイル" + name + "を読み込めません" + platform::ErrorReason(fault.osError) + "。";
    case FaultKind::CannotWrite:
        return "データファイル" + name + "に書き込めません" + platform::ErrorReason(fault.osError) +
               "。フォルダーの書き込み権限と空き容量を確かめて下さい。";
    case FaultKind::Damaged:
        return "データファイル" + name + "が壊れています。" + rebuild;
    }
    return {};
}

} // namespace store
