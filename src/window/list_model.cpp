#include "window/list_model.h"

#include "convert/labels.h"

#include <QBrush>
#include <QColor>
#include <QString>

#include <algorithm>
#include <climits>

namespace window {
namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A cell longer than this shows its beginning: laying out a text of 100,000 characters at every
// repaint would hold up the window. Copy and save take the whole cell.
constexpr qsizetype kMaxShownCharacters = 1000;

QString Shown(std::string_view text)
{
    QString shown = FromUtf8(text.substr(0, std::min<std::size_t>(text.size(), 4 * kMaxShownCharacters)));
    if (shown.size() > kMaxShownCharacters || text.size() > 4 * kMaxShownCharacters)
        shown = shown.left(kMaxShownCharacters) + QChar(0x2026);
    return shown;
}

// Rows a person has to look at stand out; the colours stay light enough for the text.
const QColor kNotFoundBackground(255, 228, 225);
const QColor kSeveralBackground(255, 246, 204);

} // namespace

void ListModel::SetList(std::shared_ptr<const table::Table> newList)
{
    beginResetModel();
    list = std::move(newList);
    answers.reset();
    layout = {};
    answered = 0;
    endResetModel();
}

void ListModel::SetRun(std::shared_ptr<convert::Answers> runAnswers, const convert::Layout& runLayout)
{
    const bool sameColumns = runLayout.direction == layout.direction;
    if (!sameColumns)
        beginResetModel();
    const std::size_t shown = answered;
    answers = std::move(runAnswers);
    layout = runLayout;
    answered = 0;
    if (!sameColumns)
        endResetModel();
    else if (shown > 0)
        NewCellsChanged(0, static_cast<int>(shown) - 1);
}

void ListModel::ShowAnswered(std::size_t rows)
{
    if (!answers || rows <= answered)
        return;
    rows = std::min(rows, answers->Done());
    const std::size_t first = answered;
    answered = rows;
    if (rows > first)
        NewCellsChanged(static_cast<int>(first), static_cast<int>(rows) - 1);
}

void ListModel::SetCodeFormat(convert::CodeFormat format)
{
    columnOptions.codeFormat = format;
    if (answered > 0)
        NewCellsChanged(0, static_cast<int>(answered) - 1);
}

void ListModel::SetFurigana(std::optional<text::KanaForm> form)
{
    if (form.has_value() != columnOptions.furigana.has_value()) {
        beginResetModel();
        columnOptions.furigana = form;
        endResetModel();
        return;
    }
    columnOptions.furigana = form;
    if (answered > 0)
        NewCellsChanged(0, static_cast<int>(answered) - 1);
}

void ListModel::AnswerChanged(int row)
{
    NewCellsChanged(row, row);
}

void ListModel::NewCellsChanged(int firstRow, int lastRow)
{
    const int columns = columnCount();
    const int inputColumns = static_cast<int>(InputColumns());
    if (columns > inputColumns)
        emit dataChanged(index(firstRow, inputColumns), index(lastRow, columns - 1));
    else
        emit dataChanged(index(firstRow, 0), index(lastRow, std::max(columns - 1, 0)));
}

const convert::RowAnswer* ListModel::Answer(int row) const
{
    if (!answers || row < 0 || static_cast<std::size_t>(row) >= answered)
        return nullptr;
    return &(*answers)[static_cast<std::size_t>(row)];
}

convert::RowAnswer* ListModel::Answer(int row)
{
    return const_cast<convert::RowAnswer*>(std::as_const(*this).Answer(row));
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !list)
        return 0;
    return static_cast<int>(std::min<std::size_t>(list->RowCount(), INT_MAX));
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !list)
        return 0;
    return static_cast<int>(InputColumns() +
                            convert::NewColumnNames(layout.direction, columnOptions.furigana.has_value()).size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!list || !index.isValid())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    const std::size_t inputColumns = InputColumns();
    if (role == Qt::DisplayRole) {
        if (column < inputColumns)
            return Shown(list->Cell(row, column));
        const convert::RowAnswer* answer = Answer(index.row());
        if (answer == nullptr)
            return {};
        const std::vector<std::string> cells = convert::NewCells(*answer, layout.direction, columnOptions);
        const std::size_t at = column - inputColumns;
        return at < cells.size() ? FromUtf8(cells[at]) : QVariant();
    }
    if (role == Qt::BackgroundRole) {
        const convert::RowAnswer* answer = Answer(index.row());
        if (answer == nullptr)
            return {};
        if (answer->status == convert::Status::NotFound)
            return QBrush(kNotFoundBackground);
        if (answer->status == convert::Status::Several)
            return QBrush(kSeveralBackground);
    }
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const auto column = static_cast<std::size_t>(section);
    if (column < InputColumns())
        return FromUtf8(table::ColumnLetters(column));
    const auto names = convert::NewColumnNames(layout.direction, columnOptions.furigana.has_value());
    const std::size_t at = column - InputColumns();
    return at < names.size() ? FromUtf8(names[at]) : QVariant();
}

ListFilter::ListFilter(ListModel& source, QObject* parent) : QSortFilterProxyModel(parent), model(source)
{
    setSourceModel(&model);
    setDynamicSortFilter(true);
}

void ListFilter::SetFilter(RowFilter filter)
{
    rows = filter;
    invalidateRowsFilter();
}

bool ListFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (rows == RowFilter::All)
        return true;
    const convert::RowAnswer* answer = model.Answer(sourceRow);
    if (answer == nullptr)
        return false;
    if (rows == RowFilter::NotFound)
        return answer->status == convert::Status::NotFound;
    return answer->status == convert::Status::Several || answer->status == convert::Status::Picked;
}

} // namespace window
