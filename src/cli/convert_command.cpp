/*
 * Registers the convert command and runs it. The options fill one shared ConvertRequest, and the
 * command's callback settles --header against --no-header before handing RunConvert to the command
 * line. RunConvert works in a fixed order: it checks the output target, reads IN, turns named
 * columns into a LayoutChoice and lets GuessLayout complete it, opens a Converter for the
 * direction, fills one answer per row, then builds and writes the converted table. Each refusal or
 * failure prints one message through Say and returns kExitRefused or kExitFailure. Success ends
 * with a summary on the error stream.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/progress_line.h"
#include "convert/converter.h"
#include "convert/labels.h"
#include "convert/output.h"
#include "convert/tally.h"
#include "platform/console.h"
#include "table/read.h"
#include "table/write.h"

#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cli {
namespace {

// Kept as a function rather than a constant so that AddConvertCommand can pass it to
// CommandLine::Add as the details callback.
std::string ConvertDetails()
{
    return "Reads the list IN (CSV, tab-separated .tsv or .txt, or an Excel workbook .xlsx:\n"
           "its first worksheet; CSV in UTF-8 or code page 932) and writes it to OUT, in the\n"
           "format that OUT's name ends in, with the answers in new columns after its last\n"
           "one. Every cell of IN is written as it was read (a workbook keeps numbers as\n"
           "numbers outside the columns converted); IN is never changed.\n"
           "\n"
           "to-code reads whole addresses and adds 郵便番号, 候補数 (the number of different\n"
           "codes that fit) and 状態. to-address reads codes (1000001, 100-0001, 〒100-0001,\n"
           "full-width digits; five or six digits alone are taken for a code whose leading\n"
           "zeros a spreadsheet dropped: 状態 says so and the code is written back whole) and\n"
           "adds 都道府県, 市区町村, 町域 (the town alone), 注記 (the post office's notes on\n"
           "it), 事業所名 and 状態. check reads the addresses and the codes written beside\n"
           "them, and adds 正しい郵便番号 (where the code written is not the address's), 候補数\n"
           "and 状態: 一致, 番号違い, or 判定できません where the address alone cannot tell.\n"
           "状態 says how an address was found, as locate says it (町域・番地まで一致,\n"
           "町域のみ一致, 市区町村のみ, 候補が複数: the first is given, 事業所名で一致),\n"
           "見つかりました for a code, or 見つかりません and why. A code written before an\n"
           "address in its cell (100-0001 東京都…) is checked too. A row that cannot be\n"
           "answered never stops the list.\n"
           "\n"
           "Without --column and --direction, the column is the one whose cells read most as\n"
           "codes or addresses, and an address split over adjacent prefecture, city and rest\n"
           "columns is read as one; a list with a column of addresses and one of codes is\n"
           "checked. The first row is taken as headers when it names the columns (住所,\n"
           "郵便番号 ...) or does not read as the rows below. Give --column several times, in\n"
           "order, for an address over several columns. A column of names of companies,\n"
           "schools or hospitals (名称, 会社名, 施設名 ... in its header, or --name-column) finds\n"
           "an institution's own code where its name and address agree with a large office.\n"
           "Standard error says which columns were read, how many rows were found each way,\n"
           "and how many need checking (要確認).";
}

// Filled by the options in AddConvertCommand and read only by RunConvert. An empty optional or
// Direction::None means the user left that choice to GuessLayout.
struct ConvertRequest
{
    std::string folder;
    std::string input;
    std::string output;
    // Each entry is a 1-based number or header text, kept in the order given. ChooseColumns
    // resolves them in that order, which matters for an address spread over several columns.
    std::vector<std::string> columns;
    std::optional<std::string> codeColumn;
    std::optional<std::string> nameColumn;
    // None means --direction was not given, and GuessLayout picks the direction from the cells.
    convert::Direction direction = convert::Direction::None;
    // Empty unless --header or --no-header is given. RunConvert also sets it to true when a column
    // is found by its header text.
    std::optional<bool> header;
    convert::CodeFormat codeFormat = convert::CodeFormat::Dash;
    // Set only by --encoding. Left empty, ChooseSaveTarget decides, and it refuses the option for
    // an .xlsx output.
    std::optional<table::CsvEncoding> encoding;
};

// Anything outside these three words gives nullopt, which AddWordOption's validator turns into a
// refusal.
std::optional<convert::Direction> DirectionNamed(const std::string& name)
{
    if (name == "to-code")
        return convert::Direction::ToCode;
    if (name == "to-address")
        return convert::Direction::ToAddress;
    if (name == "check")
        return convert::Direction::Check;
    return std::nullopt;
}

// Only "dash" and "plain" are known; the request defaults to Dash when --code-format is absent.
std::optional<convert::CodeFormat> CodeFormatNamed(const std::string& name)
{
    if (name == "dash")
        return convert::CodeFormat::Dash;
    if (name == "plain")
        return convert::CodeFormat::Plain;
    return std::nullopt;
}

// "utf-8" means UTF-8 with a byte-order mark. There is no word for UTF-8 without one.
std::optional<table::CsvEncoding> EncodingNamed(const std::string& name)
{
    if (name == "utf-8")
        return table::CsvEncoding::Utf8WithBom;
    if (name == "cp932")
        return table::CsvEncoding::Cp932;
    return std::nullopt;
}

// An option of fixed words, refused in Japanese like the rest of the command line.
template <typename Value>
void AddWordOption(CLI::App& command, const std::string& name, const std::string& words, Value& value,
                   std::optional<Value> (*named)(const std::string&), const std::string& help)
{
    // The validator below rejects every word that named does not know, and CLI11 validates before
    // it calls the option function, so named(word) always holds a value when dereferenced here.
    command
        .add_option_function<std::string>(
            name, [&value, named](const std::string& word) { value = *named(word); }, help)
        ->type_name("WORD")
        ->check(CLI::Validator(
            [named, words](std::string& word) -> std::string {
                // An empty string tells CLI11 the word is accepted. Any other string becomes the
                // error message, naming the word given and the words allowed.
                return named(word) ? std::string() : "「" + word + "」ではなく " + words + " を指定して下さい";
            },
            ""));
}

// Every message in this file names a file through this wrapper.
std::string FileName(const std::string& path)
{
    return convert::FileNameOf(path);
}

// A column named on the command line, from 0: a number counted from 1, or the name of a cell of
// the first row. Empty after a message when it is not there.
std::optional<std::size_t> ChosenColumn(const std::string& wanted, const ConvertRequest& request,
                                        const table::Table& list, bool& byName, std::FILE* err)
{
    std::size_t number = 0;
    // The whole string must parse as digits to count as a number. With "2a", or an empty string,
    // end stops short and the header search below runs instead.
    const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
    if (error == std::errc{} && end == wanted.data() + wanted.size()) {
        // A string of digits is never looked up as a header. With 5 columns, "3" returns 2, while
        // "0" or "6" is refused even if some header cell reads "6".
        if (number == 0 || number > list.ColumnCount()) {
            Say(err, "列 " + wanted + " はありません。「" + FileName(request.input) + "」の列は 1 から " +
                         std::to_string(list.ColumnCount()) + " までです");
            return std::nullopt;
        }
        return number - 1;
    }
    // Only row 0 is searched, and the first matching cell wins. An empty list skips the search and
    // falls through to the message.
    for (std::size_t c = 0; list.RowCount() > 0 && c < list.CellCount(0); ++c)
        if (list.Cell(0, c) == wanted) {
            // Set only for a header match. RunConvert treats it as evidence that row 0 holds
            // headers.
            byName = true;
            return c;
        }
    Say(err, "「" + wanted + "」という列が「" + FileName(request.input) + "」の 1 行目にありません");
    return std::nullopt;
}

// The columns named on the command line; false after a message when one is not there.
bool ChooseColumns(const ConvertRequest& request, const table::Table& list, convert::LayoutChoice& choice,
                   bool& byName, std::FILE* err)
{
    // The first column that cannot be found stops the loop. Its message has already been printed,
    // so the caller just refuses.
    for (const std::string& wanted : request.columns) {
        const std::optional<std::size_t> column = ChosenColumn(wanted, request, list, byName, err);
        if (!column)
            return false;
        choice.columns.push_back(*column);
    }
    // The code column and the name column go through the same steps, as pairs of pointers from the
    // request's optional to the choice's entry.
    for (auto [wanted, chosen] : {std::pair{&request.codeColumn, &choice.codeColumn},
                                  std::pair{&request.nameColumn, &choice.nameColumn}}) {
        if (!*wanted)
            continue;
        // Marked as the user's choice before resolving. A failed lookup returns at once, so
        // GuessLayout never sees a chosen entry without a column.
        chosen->chosen = true;
        chosen->column = ChosenColumn(**wanted, request, list, byName, err);
        if (!chosen->column)
            return false;
    }
    return true;
}

// "B 列（住所）", "A・B・C 列（都道府県・市区町村・番地）"
std::string ColumnsText(const table::Table& list, const std::vector<std::size_t>& columns, bool header)
{
    std::string letters;
    std::string names;
    for (const std::size_t column : columns) {
        letters += (letters.empty() ? "" : "・") + table::ColumnLetters(column);
        // Header text is read only when the layout says row 0 is headers. With no header, or only
        // empty header cells, the parentheses are dropped and just the letters remain, such as "B
        // 列".
        if (header && !list.Cell(0, column).empty())
            names += (names.empty() ? "" : "・") + std::string(list.Cell(0, column));
    }
    return letters + " 列" + (names.empty() ? "" : "（" + names + "）");
}

// What was read, for the report: "B 列（住所）の住所から郵便番号", "B 列（住所）と C 列（〒）の照合".
std::string ReadText(const table::Table& list, const convert::Layout& layout)
{
    std::string text = ColumnsText(list, layout.columns, layout.header);
    switch (layout.direction) {
    case convert::Direction::ToCode:
        text += "の住所から郵便番号";
        break;
    case convert::Direction::ToAddress:
        text += "の郵便番号から住所";
        break;
    case convert::Direction::Check:
        // codeColumn is dereferenced unchecked. RunConvert builds this text only after
        // Runnable(layout) has accepted the layout.
        text += "の住所と " + ColumnsText(list, {*layout.codeColumn}, layout.header) + "の郵便番号の照合";
        break;
    case convert::Direction::None:
        break;
    }
    if (layout.nameColumn)
        text += "（名称は " + ColumnsText(list, {*layout.nameColumn}, layout.header) + "）";
    return text;
}

int RunConvert(const ConvertRequest& request, std::FILE* err)
{
    // The output target is checked before IN is read, so a bad OUT name or OUT equal to IN is
    // refused without any reading.
    convert::SaveRequest save;
    save.path = request.output;
    save.inputPath = request.input;
    save.encoding = request.encoding;
    const convert::SaveTarget target = convert::ChooseSaveTarget(save);
    switch (target.refusal) {
    case convert::SaveRefusal::None:
        break;
    case convert::SaveRefusal::UnknownEnding:
        Say(err, "「" + FileName(request.output) +
                     "」には書けません。出力ファイルの名前は .csv、.tsv、.txt、.xlsx のどれかで終えて下さい");
        return kExitRefused;
    case convert::SaveRefusal::EncodingOfXlsx:
        Say(err, "--encoding は CSV とタブ区切りテキストの出力にだけ使えます");
        return kExitRefused;
    case convert::SaveRefusal::SameAsInput:
        Say(err, "出力ファイルが入力ファイル「" + FileName(request.input) +
                     "」と同じです。入力ファイルは書き換えないので、別の名前を指定して下さい");
        return kExitRefused;
    }

    const table::ReadResult read = table::ReadTableFile(request.input);
    if (read.error) {
        Say(err, table::Describe(read.error));
        // An input format the reader does not handle is a refusal of the user's request; every
        // other read error counts as a failure.
        return read.error.kind == table::TableErrorKind::UnsupportedFormat ? kExitRefused : kExitFailure;
    }
    const table::Table& list = read.table;

    convert::LayoutChoice choice;
    choice.direction = request.direction;
    choice.header = request.header;
    bool byName = false;
    // Named columns are resolved before any guessing, and an unknown name stops the run with
    // kExitRefused.
    if (!ChooseColumns(request, list, choice, byName, err))
        return kExitRefused;
    // !choice.header tests only for an empty optional. An explicit --no-header stays false even
    // when a column was named by its header text.
    if (byName && !choice.header)
        choice.header = true;
    // GuessLayout fills whatever the choice leaves open: columns, direction, code column and
    // header.
    const convert::Layout layout = convert::GuessLayout(list, choice);
    if (layout.columns.empty() || layout.direction == convert::Direction::None) {
        // The message depends on whether the user named columns. With none, it asks for both
        // --column and --direction; otherwise it names the given columns and asks only for
        // --direction.
        if (choice.columns.empty())
            Say(err, "「" + FileName(request.input) +
                         "」に郵便番号の列も住所の列も見つかりません。--column と --direction で指定して下さい");
        else
            Say(err, ColumnsText(list, layout.columns, layout.header) +
                         "を郵便番号とも住所とも読めません。--direction で指定して下さい");
        return kExitRefused;
    }
    // A layout can have columns and a direction and still not run; the message points to a missing
    // code column to check against.
    if (!convert::Runnable(layout)) {
        Say(err, "「" + FileName(request.input) + "」に照合する郵便番号の列が見つかりません。--code-column で指定して下さい");
        return kExitRefused;
    }

    // The data folder is looked up only after the list and layout are settled, so a bad list is
    // reported even without data.
    const std::optional<store::DataFolder> folder = SearchedFolder(request.folder, err);
    if (!folder)
        return kExitFailure;
    convert::Converter converter(*folder);
    if (const store::Fault fault = converter.Open(layout.direction)) {
        Say(err, store::Describe(fault));
        return kExitFailure;
    }
    // One answer slot per row of the table, header row included.
    convert::Answers answers(list.RowCount());
    // "変換中 N / M 行" once the run takes longer than a second.
    ProgressLine progress(platform::IsTerminal(err) ? err : nullptr, std::chrono::seconds(1));
    convert::RunOptions run;
    // Run may report often; Due throttles how often the line is redrawn.
    run.progress = [&progress](std::size_t done, std::size_t total) {
        if (progress.Due())
            progress.Show("変換中 " + GroupThousands(static_cast<int64_t>(done)) + " / " +
                          GroupThousands(static_cast<int64_t>(total)) + " 行");
    };
    const convert::RunResult result = converter.Run(list, layout, answers, run);
    // Called before the failure check, so the progress line is ended before any message that
    // follows.
    progress.Done();
    // Only a Failed end stops here. Every other end goes on to write what the answers hold.
    if (result.end == convert::RunEnd::Failed) {
        Say(err, store::Describe(result.fault));
        return kExitFailure;
    }

    table::Table converted;
    // The only failure reported from building is the size limit, kMaxTableBytes, which the message
    // quotes.
    if (!convert::BuildConvertedTable(list, layout, answers, request.codeFormat, converted)) {
        Say(err, "変換した一覧が大きすぎて書けません（" + GroupThousands(static_cast<int64_t>(table::kMaxTableBytes)) +
                     " バイトまで）");
        return kExitFailure;
    }
    const table::TableError written = convert::WriteConvertedList(converted, layout, list.ColumnCount(), target.path,
                                                                  target.format, target.encoding, {}, read.look);
    if (written) {
        Say(err, table::Describe(written));
        return kExitFailure;
    }
    // The header row is left out of the row count. A 101-row list with headers reads "見出しの下の 100
    // 行のうち", followed by the tally of the answers Done reports.
    Say(err, "「" + FileName(request.output) + "」に書きました: " + ReadText(list, layout) + "、" +
                 (layout.header ? "見出しの下の " : "") +
                 GroupThousands(static_cast<int64_t>(list.RowCount() - (layout.header ? 1 : 0))) + " 行のうち " +
                 convert::TallyText(convert::Count(answers, answers.Done())));
    return kExitOk;
}

} // namespace

// Wires the command's options to one ConvertRequest and defers RunConvert until parsing has
// succeeded.
void AddConvertCommand(CommandLine& commandLine)
{
    commandLine.Add(
        "convert", "Add codes to a list of addresses or addresses to codes (CSV, TSV, .xlsx)", ConvertDetails,
        [&commandLine](CLI::App& command) {
            // Shared so the option functions and the callback keep the request alive after this
            // setup lambda returns.
            auto request = std::make_shared<ConvertRequest>();
            AddFolderOption(command, request->folder);
            command.add_option("IN", request->input, "The list to read")->required()->type_name("");
            command.add_option("OUT", request->output, "The file to write (not IN)")->required()->type_name("");
            // expected(1) gives each --column one value, and TakeAll keeps every occurrence in
            // order rather than only the last.
            command
                .add_option("--column", request->columns,
                            "The column to read, by number (from 1) or header; repeatable")
                ->type_name("N|NAME")
                ->expected(1)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
            AddWordOption(command, "--direction", "to-code、to-address か check", request->direction, DirectionNamed,
                          "to-code (addresses in), to-address (codes in) or check (the codes written beside the "
                          "addresses)");
            command.add_option("--code-column", request->codeColumn, "With check: the column of the codes written")
                ->type_name("N|NAME");
            command
                .add_option("--name-column", request->nameColumn,
                            "The column of institutions' names (会社名, 施設名 ...), for their own codes")
                ->type_name("N|NAME");
            // Two flags rather than one option with a value, so that giving neither leaves
            // request->header empty and the header is guessed.
            CLI::Option* header =
                command.add_flag("--header")->description("The first row names the columns (default: guessed)");
            CLI::Option* noHeader = command.add_flag("--no-header")->description("The first row is data");
            AddWordOption(command, "--code-format", "dash か plain", request->codeFormat, CodeFormatNamed,
                          "Codes as dash (123-4567, the default) or plain (1234567)");
            // Written out instead of through AddWordOption because the field is itself an optional
            // and must stay empty when --encoding is absent.
            command
                .add_option_function<std::string>(
                    "--encoding", [request](const std::string& word) { request->encoding = EncodingNamed(word); },
                    "CSV or TSV as utf-8 (with a BOM, the default) or cp932")
                ->type_name("WORD")
                ->check(CLI::Validator(
                    [](std::string& word) -> std::string {
                        return EncodingNamed(word) ? std::string()
                                                   : "「" + word + "」ではなく utf-8 か cp932 を指定して下さい";
                    },
                    ""));
            // Runs after every option has been parsed, so the counts of both flags are final here.
            command.callback([&commandLine, request, header, noHeader] {
                // Giving both flags is reported as a CLI11 exclusion error, like any other misuse
                // of the command line.
                if (header->count() > 0 && noHeader->count() > 0)
                    throw CLI::ExcludesError("--header", "--no-header");
                // request->header is assigned only when a flag was given; otherwise it stays empty
                // for GuessLayout.
                if (header->count() > 0 || noHeader->count() > 0)
                    request->header = header->count() > 0;
                // Choose stores the run instead of calling it, and the run writes its messages to
                // stderr.
                commandLine.Choose([request] { return RunConvert(*request, stderr); });
            });
        });
}

} // namespace cli
