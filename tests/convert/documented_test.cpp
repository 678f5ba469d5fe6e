/*
 * Gathers every word StatusLabel writes into 状態 and requires each one in both the README's table
 * and the help topic 一括変換. The labels come from walking `RowAnswer` through each status, each
 * not-found reason, the retired forms, and each outcome of checking a written code. Where a
 * label's text depends on the row, only its suffix from the first "（" is kept. The one `answer` is
 * reused throughout, so each group clears what it set before the next.
 */
#include "convert/answer.h"
#include "convert/labels.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every word the converter writes into 状態 is explained where users look: the README's table
// and the help topic 一括変換.
TEST(StatusWords, AreAllDocumented)
{
    std::vector<std::string> labels;
    convert::RowAnswer answer;
    // Each of these statuses gives its label from the status alone.
    for (convert::Status status :
         {convert::Status::Found, convert::Status::TownAndNote, convert::Status::TownOnly, convert::Status::CityOnly,
          convert::Status::Several, convert::Status::Picked, convert::Status::Office, convert::Status::OfficeName}) {
        answer.status = status;
        labels.push_back(convert::StatusLabel(answer));
    }
    // A retired label carries its date; setting `nowCode` as well gives the second form, which
    // names the current code.
    answer.status = convert::Status::Retired;
    answer.place.retiredOn = "2026-04-27";
    labels.push_back(convert::StatusLabel(answer));
    answer.nowCode = "3960041";
    labels.push_back(convert::StatusLabel(answer));
    // Cleared so the not-found labels below do not pick up the retired fields.
    answer.nowCode.clear();
    answer.status = convert::Status::NotFound;
    for (convert::Reason reason : {convert::Reason::UnknownAddress, convert::Reason::UnknownCode,
                                   convert::Reason::TooLong, convert::Reason::NotACode, convert::Reason::Empty}) {
        answer.reason = reason;
        labels.push_back(convert::StatusLabel(answer));
    }
    answer.status = convert::Status::Found;
    answer.restoredZeros = true;
    const std::string restored = convert::StatusLabel(answer);
    // Only the restored-zero suffix is kept, since the part before it is the Found label already
    // collected.
    labels.push_back(restored.substr(restored.find("（")));
    answer.restoredZeros = false;
    answer.status = convert::Status::TownAndNote;
    // A city that differs from `oldCity` adds the renamed suffix to the label.
    answer.oldCity = "浜松市中区";
    answer.place.city = "浜松市中央区";
    const std::string renamed = convert::StatusLabel(answer);
    labels.push_back(renamed.substr(renamed.find("（")));
    answer.oldCity.clear();

    // A code written, compared with the address's: each word, and each of the words after it.
    std::vector<std::string> checks;
    // Sets all four fields on each call, so no earlier check leaks into the next label.
    const auto check = [&](convert::Check outcome, convert::Status status, convert::Reason reason,
                           convert::Reason checkReason) {
        answer.check = outcome;
        answer.status = status;
        answer.reason = reason;
        answer.checkReason = checkReason;
        checks.push_back(convert::StatusLabel(answer));
    };
    using convert::Check;
    using convert::Reason;
    using convert::Status;
    // Each comparison word, then the reasons that can follow a mismatch or a missing code, then
    // the undecided cases.
    check(Check::Match, Status::TownAndNote, Reason::None, Reason::None);
    check(Check::Mismatch, Status::TownAndNote, Reason::None, Reason::None);
    check(Check::Mismatch, Status::TownAndNote, Reason::None, Reason::UnknownCode);
    check(Check::Mismatch, Status::TownAndNote, Reason::None, Reason::RetiredCode);
    check(Check::NoCode, Status::TownAndNote, Reason::None, Reason::Empty);
    check(Check::NoCode, Status::TownAndNote, Reason::None, Reason::NotACode);
    check(Check::Undecided, Status::CityOnly, Reason::None, Reason::None);
    check(Check::Undecided, Status::NotFound, Reason::UnknownAddress, Reason::None);
    for (const std::string& label : checks)
        labels.push_back(label);
    // Unsure matches add a suffix about the written code; only that suffix is kept, since each
    // status's own label is already collected.
    for (Status unsure : {Status::TownOnly, Status::Several, Status::CityOnly}) {
        answer.status = unsure;
        for (Check outcome : {Check::Mismatch, Check::Undecided}) {
            answer.check = outcome;
            answer.checkReason = Reason::None;
            const std::string label = convert::StatusLabel(answer);
            labels.push_back(label.substr(label.find("（")));
        }
    }

    const std::string readme = testsupport::ReadFile(TOVANE_SOURCE_DIR "/README.md");
    const std::string help = testsupport::ReadFile(TOVANE_SOURCE_DIR "/data/TOVANE.HLP");
    // Searching only from the heading on means a label found in an earlier topic does not count.
    const std::string helpTopic = help.substr(help.find("\n# 一括変換\n"));
    for (const std::string& label : labels) {
        ASSERT_FALSE(label.empty());
        // Full labels must stand as a README table cell, between "| " and " |"; suffixes are
        // looked for anywhere.
        const bool suffix = label.starts_with("（");
        EXPECT_NE(readme.find(suffix ? label : "| " + label + " |"), std::string::npos)
            << label << " is not in the README's table";
        // The help names the date of a retired code, and the code of now, by what they are.
        const std::string inHelp = label.starts_with("廃止された番号") ? "廃止された番号（日付 廃止）"
                                   : label.starts_with("廃止（")       ? "廃止（現在は 123-4567）"
                                                                       : label;
        EXPECT_NE(helpTopic.find(inHelp), std::string::npos) << inHelp << " is not in the help topic 一括変換";
    }
}

} // namespace
