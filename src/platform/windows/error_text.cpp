#include "platform/error_text.h"

#include <cerrno>
#include <cstring>

namespace platform {

// The errors Windows' file calls are told as (platform/files.h), in the program's language: the C
// runtime's own texts are English and some of them misleading ("Resource device" for a file
// that another program holds).
std::string ErrorText(int osError)
{
    switch (osError) {
    case ENOENT:
        return "見つかりません";
    case EACCES:
        return "アクセスが拒否されました";
    case EBUSY:
        return "ほかのプログラムがファイルを開いたままにしています";
    case EROFS:
        return "書き込みが禁止されています";
    case ENOSPC:
        return "ディスクの空き容量が足りません";
    case ENAMETOOLONG:
        return "パスが長すぎます";
    case EEXIST:
        return "同じ名前のものがあります";
    case EISDIR:
        return "フォルダーです";
    case ENOTDIR:
        return "フォルダーではありません";
    case EIO:
        return "入出力エラー";
    default:
        return std::strerror(osError);
    }
}

} // namespace platform
