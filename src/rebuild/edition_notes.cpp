/*
 * Builds the Japanese notes shown after a rebuild about which editions of the area and office
 * postcode sets now stand. It notes a return to an older edition of either set, and that such a
 * return added nothing to the retired-code record or the change list. It also notes when the two
 * sets' editions differ, whether both were rebuilt or only the area set was.
 */
#include "platform/files.h"
#include "rebuild/rebuild.h"
#include "rebuild/update_records.h"

namespace rebuild {
namespace {

// 「ken_all.zip」, the file's own name without its folder; nothing for no file.
std::string Named(const std::string& path)
{
    // An empty path gives an empty string, so the name simply drops out of the sentence.
    return path.empty() ? std::string() : "「" + platform::FileNameOf(path) + "」";
}

std::string Parenthesised(const std::string& text)
{
    return text.empty() ? text : "（" + text + "）";
}

} // namespace

std::vector<std::string> EditionNotes(const RebuildResult& result)
{
    std::vector<std::string> notes;
    const std::string area = "住所の郵便番号";
    const std::string offices = "事業所の個別郵便番号";
    // A note needs both the flag and the replaced date, since without a previous date there is
    // nothing to compare with.
    if (result.olderEdition && result.replacedEditionDate)
        notes.push_back(area + "を" + Named(result.sourceName) + "の " + DateText(result.editionDate) +
                        " の版に戻しました（これまでは " + DateText(*result.replacedEditionDate) + " の版）。");
    if (result.olderOfficeEdition && result.replacedOfficeEditionDate)
        notes.push_back(offices + "を" + Named(result.officeSourceName) + "の " + DateText(result.officeEditionDate) +
                        " の版に戻しました（これまでは " + DateText(*result.replacedOfficeEditionDate) + " の版）。");
    if (result.olderEdition || result.olderOfficeEdition)
        notes.push_back(
            "古い版に戻したので、廃止された郵便番号の記録にも、変わった郵便番号の一覧にも、何も加えていません。");

    // When both sets were rebuilt, their new editions are compared. Otherwise the office set kept
    // from before is compared with the new area edition, and the note suggests choosing
    // jigyosyo.zip of the same edition.
    if (result.changes.officesRebuilt) {
        if (result.officeEditionDate != result.editionDate)
            notes.push_back(area + Parenthesised(Named(result.sourceName)) + "は " + DateText(result.editionDate) +
                            " の版、" + offices + Parenthesised(Named(result.officeSourceName)) + "は " +
                            DateText(result.officeEditionDate) + " の版で、版が違います。");
    } else if (result.replacedOfficeEditionDate && *result.replacedOfficeEditionDate != result.editionDate) {
        notes.push_back(offices + "は前のまま（" + DateText(*result.replacedOfficeEditionDate) + " の版）で、" + area +
                        "（" + DateText(result.editionDate) +
                        " の版）と版が違います。同じ版の jigyosyo.zip も一緒に選ぶと揃います。");
    }
    return notes;
}

} // namespace rebuild
