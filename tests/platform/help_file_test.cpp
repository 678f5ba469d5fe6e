/*
 * Checks reading the help file. ParseHelpText splits UTF-8 text into titled topics at heading
 * lines and refuses text with malformed UTF-8 or control characters. ReadHelpFile reads a file in
 * a temporary folder and reports a status of Read, Missing or Unreadable along with the topics.
 * The last test reads the shipped help file from the source tree and checks its topic titles in
 * order. It also checks that texts the program shows are quoted in the matching topics.
 */
#include "platform/help_file.h"

#include "support/gtest_names.h"
#include "support/permissions.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::HelpFileStatus;
using platform::HelpTopic;

// Collects the titles in order so that a whole topic list is compared in one assertion.
std::vector<std::string> Titles(const std::vector<HelpTopic>& topics)
{
    std::vector<std::string> titles;
    for (const HelpTopic& topic : topics)
        titles.push_back(topic.title);
    return titles;
}

// Text before the first heading is dropped. A topic starts only at "#" plus a blank plus a
// non-blank title, and the title is trimmed; "## ...", "#nor this" and a bare "# " stay in the
// body. Line endings of CR LF become LF. Blank lines at either end of a body are trimmed, while
// inner blank lines and indentation are kept.
TEST(HelpTextTest, SplitsTopicsAtHeadingLines)
{
    const std::string text = "\xEF\xBB\xBF"
                             "A note for the editor.\n"
                             "# First\n"
                             "\n"
                             "Line one.\r\n"
                             "  indented line\r\n"
                             "\n"
                             "## not a heading\n"
                             "#nor this\n"
                             "# \n"
                             "\n"
                             "#   二番目  \r\n"
                             "本文 <b>bold</b>\n"
                             "\n";
    const auto topics = platform::ParseHelpText(text);
    ASSERT_TRUE(topics);
    ASSERT_EQ(Titles(*topics), (std::vector<std::string>{"First", "二番目"}));
    EXPECT_EQ((*topics)[0].text, "Line one.\n  indented line\n\n## not a heading\n#nor this\n# ");
    EXPECT_EQ((*topics)[1].text, "本文 <b>bold</b>");
}

TEST(HelpTextTest, TopicWithoutTextAndTextWithoutTopic)
{
    // A heading with nothing after it still makes a topic, with empty text.
    const auto topics = platform::ParseHelpText("# Only a title");
    ASSERT_TRUE(topics);
    ASSERT_EQ(topics->size(), 1u);
    EXPECT_EQ((*topics)[0].title, "Only a title");
    EXPECT_EQ((*topics)[0].text, "");

    // Text without a valid heading parses successfully to an empty list rather than failing;
    // "#heading without blank" lacks the blank after the mark.
    for (const char* noTopic : {"", "\n\n", "text but no heading\n", "#heading without blank\n"}) {
        const auto none = platform::ParseHelpText(noTopic);
        ASSERT_TRUE(none) << noTopic;
        EXPECT_TRUE(none->empty()) << noTopic;
    }
}

// PrintTo prints only the name, so failure messages never dump the raw bytes.
struct BytesCase
{
    std::string name;
    std::string bytes;
    friend void PrintTo(const BytesCase& row, std::ostream* out) { *out << row.name; }
};

class HelpTextRefusedTest : public testing::TestWithParam<BytesCase>
{
};

TEST_P(HelpTextRefusedTest, IsNotHelpText)
{
    // The bytes follow a valid heading, so the refusal comes from the bytes alone and not from a
    // missing topic.
    EXPECT_FALSE(platform::ParseHelpText("# Title\n" + GetParam().bytes));
}

// Each row holds byte sequences named for how they fail. The Nul row uses the length constructor
// because a plain literal would end at the NUL.
const BytesCase kRefused[] = {
    {"LoneContinuationByte", "\x80"},
    {"CutSequence", "\xE3\x81"},
    {"CutAtEnd", "\xE3"},
    {"OverlongSlash", "\xC0\xAF"},
    {"OverlongThreeBytes", "\xE0\x80\xAF"},
    {"Surrogate", "\xED\xA0\x80"},
    {"BeyondUnicode", "\xF4\x90\x80\x80"},
    {"InvalidLeadByte", "\xFF"},
    {"CodePage932", "\x93\x8C\x8B\x9E"},
    {"Nul", std::string("a\0b", 3)},
    {"Escape", "\x1B[31m"},
    {"Delete", "\x7F"},
};

INSTANTIATE_TEST_SUITE_P(Table, HelpTextRefusedTest, testing::ValuesIn(kRefused), testsupport::CaseName());

// Every test gets a fresh temporary folder, so the file starts out absent.
class HelpFileTest : public testing::Test
{
protected:
    testsupport::TempFolder folder;
};

TEST_F(HelpFileTest, ReadsTopicsOfAFile)
{
    testsupport::WriteFile(folder.PathOf("TOVANE.HLP"), "# One\nfirst\n# Two\nsecond\n");
    const platform::HelpFile file = platform::ReadHelpFile(folder.PathOf("TOVANE.HLP"));
    ASSERT_EQ(file.status, HelpFileStatus::Read);
    EXPECT_EQ(Titles(file.topics), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(file.topics[1].text, "second");
}

TEST_F(HelpFileTest, MissingFile)
{
    // A missing file, a missing folder and an empty path are all reported as Missing rather than
    // Unreadable.
    EXPECT_EQ(platform::ReadHelpFile(folder.PathOf("TOVANE.HLP")).status, HelpFileStatus::Missing);
    EXPECT_EQ(platform::ReadHelpFile(folder.PathOf("nofolder/TOVANE.HLP")).status, HelpFileStatus::Missing);
    EXPECT_EQ(platform::ReadHelpFile("").status, HelpFileStatus::Missing);
}

TEST_F(HelpFileTest, UnreadableFiles)
{
    const std::string path = folder.PathOf("TOVANE.HLP");
    auto statusOf = [&](const std::string& bytes) {
        testsupport::WriteFile(path, bytes);
        return platform::ReadHelpFile(path).status;
    };
    // Empty text and text without a heading parse to no topics, yet ReadHelpFile reports them as
    // Unreadable: a file must yield at least one topic.
    EXPECT_EQ(statusOf(""), HelpFileStatus::Unreadable);
    EXPECT_EQ(statusOf("no heading at all\n"), HelpFileStatus::Unreadable);
    // The explicit length keeps the bytes after the NUL.
    EXPECT_EQ(statusOf(std::string("# T\n\0\x01\x02\xFF", 8)), HelpFileStatus::Unreadable);

    // A file of exactly kMaxHelpFileSize bytes is read, and one byte more is refused, so the limit
    // is inclusive.
    std::string atLimit = "# Big\n";
    atLimit.resize(platform::kMaxHelpFileSize, 'x');
    EXPECT_EQ(statusOf(atLimit), HelpFileStatus::Read);
    EXPECT_EQ(statusOf(atLimit + "x"), HelpFileStatus::Unreadable);

    // A folder at the path exists but cannot be read as a file.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(platform::ReadHelpFile(path).status, HelpFileStatus::Unreadable);
}

TEST_F(HelpFileTest, FileWithoutReadPermission)
{
    const std::string path = folder.PathOf("TOVANE.HLP");
    testsupport::WriteFile(path, "# One\nfirst\n");
    testsupport::UnreadableFile unreadable(path);
    // Skipped where the helper cannot take away read permission.
    if (!unreadable.Active())
        GTEST_SKIP() << "the file cannot be made unreadable here";
    EXPECT_EQ(platform::ReadHelpFile(path).status, HelpFileStatus::Unreadable);
}

// The shipped help file: every topic the window's users look for, and the program's own texts
// quoted where the program shows them.
TEST(ShippedHelpFileTest, HoldsTheTopicsOfTheProgram)
{
    // TOVANE_SOURCE_DIR is pasted as a string literal in front of the relative path.
    const platform::HelpFile file = platform::ReadHelpFile(TOVANE_SOURCE_DIR "/data/TOVANE.HLP");
    ASSERT_EQ(file.status, HelpFileStatus::Read);
    ASSERT_EQ(Titles(file.topics),
              (std::vector<std::string>{"画面の見かた", "都道府県・市区町村から探す", "番号検索", "住所検索",
                                        "入力欄で Enter キーを押したとき", "コピー", "更新情報", "郵便番号データの更新",
                                        "一括変換", "コマンドライン（tovane-cli）"}));
    // Topics are picked by their position in the title list above, so reordering the file's topics
    // changes which text each check reads.
    auto text = [&](std::size_t topic) { return file.topics[topic].text; };
    // Positions 2 and 3 are the number-search and address-search topics, and both must quote the
    // narrowing message.
    for (std::size_t search : {2u, 3u})
        EXPECT_NE(text(search).find("件数が多いので絞り込んで再度検索して下さい。"), std::string::npos);
    for (const char* dash : {"「-」", "「ー」", "「－」"})
        EXPECT_NE(text(4).find(dash), std::string::npos) << dash;
    for (const char* option : {"番号", "住所", "半角", "全角", "－付", "－無", "府県名付", "府県名無", "市町で空白",
                               "空白なし", "１００－０００１", "千代田区 千代田", "コピーするデータを選択して下さい"})
        EXPECT_NE(text(5).find(option), std::string::npos) << option;
    for (const char* line : {"最新データ更新日", "都道府県データ数", "市郡町村データ数", "全郵便番号データ"})
        EXPECT_NE(text(6).find(line), std::string::npos) << line;
    for (const char* way :
         {"KEN_ALL.CSV", "--maintenance", "maintenanceMode=true", "tovane.ini", "「郵便番号ファイル更新」",
          "tovane-cli rebuild", "ゴミ箱", "「データ更新(U)」", "jigyosyo.zip", "windowPlace",
          // the update's question, its list of changes
          "古い版に戻しますか？", "「いいえ」", "変わった郵便番号を見る(L)", "Ctrl＋C"})
        EXPECT_NE(text(7).find(way), std::string::npos) << way;
    for (const char* way : {"貼り付け", "開く…", "tovane ファイル名", "中止", "保存…", ".xlsx", "listWindowPlace"})
        EXPECT_NE(text(8).find(way), std::string::npos) << way;
}

} // namespace
