/*
 * Maps each Reached state to the short UTF-8 label used in lists and on the command line. None,
 * and any value outside the enum, end in the not-found label.
 */
#include "store/reached.h"

namespace store {

std::string_view Describe(Reached reached)
{
    switch (reached) {
    case Reached::TownAndNote:
        return "町域・番地まで一致";
    case Reached::TownOnly:
        return "町域のみ一致";
    case Reached::CityOnly:
        return "市区町村のみ";
    case Reached::Several:
        return "候補が複数";
    case Reached::OfficeName:
        return "事業所名で一致";
    case Reached::None:
        break;
    }
    return "見つかりません";
}

} // namespace store
