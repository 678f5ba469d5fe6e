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
    for (convert::Status status :
         {convert::Status::Found, convert::Status::TownAndNote, convert::Status::TownOnly, convert::Status::CityOnly,
          convert::Status::Several, convert::Status::Picked, convert::Status::Office}) {
        answer.status = status;
        labels.push_back(convert::StatusLabel(answer));
    }
    answer.status = convert::Status::Retired;
    answer.place.retiredOn = "2026-04-27";
    labels.push_back(convert::StatusLabel(answer));
    answer.status = convert::Status::NotFound;
    for (convert::Reason reason : {convert::Reason::UnknownAddress, convert::Reason::UnknownCode,
                                   convert::Reason::TooLong, convert::Reason::NotACode, convert::Reason::Empty}) {
        answer.reason = reason;
        labels.push_back(convert::StatusLabel(answer));
    }
    answer.status = convert::Status::Found;
    answer.restoredZeros = true;
    const std::string restored = convert::StatusLabel(answer);
    labels.push_back(restored.substr(restored.find("（")));

    const std::string readme = testsupport::ReadFile(TOVANE_SOURCE_DIR "/README.md");
    const std::string help = testsupport::ReadFile(TOVANE_SOURCE_DIR "/data/TOVANE.HLP");
    const std::string helpTopic = help.substr(help.find("\n# 一括変換\n"));
    for (const std::string& label : labels) {
        ASSERT_FALSE(label.empty());
        const bool suffix = label.starts_with("（");
        EXPECT_NE(readme.find(suffix ? label : "| " + label + " |"), std::string::npos)
            << label << " is not in the README's table";
        // The help names the date of a retired code by what it is.
        const std::string inHelp = label.starts_with("廃止された番号") ? "廃止された番号（日付 廃止）" : label;
        EXPECT_NE(helpTopic.find(inHelp), std::string::npos) << inHelp << " is not in the help topic 一括変換";
    }
}

} // namespace
