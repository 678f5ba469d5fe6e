/*
 * Implements the list window's table model: the input's cells come first, then the columns the
 * conversion adds for its direction and furigana choice, filled only for rows 0 .. answered - 1.
 * SetList starts a list with nothing answered, SetRun starts a conversion whose answers another
 * thread fills, and ShowAnswered lets finished rows in, marking only their new cells changed. A
 * change that alters the column count goes through a model reset; any other goes through
 * dataChanged. ListFilter asks the model for each row's answer to decide which rows show.
 */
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
    // A UTF-8 character takes at most 4 bytes, so 4000 bytes hold at least 1000 characters;
    // decoding no more keeps a huge cell cheap.
    QString shown = FromUtf8(text.substr(0, std::min<std::size_t>(text.size(), 4 * kMaxShownCharacters)));
    // The ellipsis marks anything cut: a 5000-byte ASCII cell decodes 4000 characters and shows
    // the first 1000 plus the ellipsis.
    if (shown.size() > kMaxShownCharacters || text.size() > 4 * kMaxShownCharacters)
        shown = shown.left(kMaxShownCharacters) + QChar(0x2026);
    return shown;
}

// Rows a person has to look at stand out; the colours stay light enough for the text.
const QColor kRedBackground(255, 228, 225);
const QColor kYellowBackground(255, 246, 204);

} // namespace

void ListModel::SetList(std::shared_ptr<const table::Table> newList)
{
    // Rows and columns both change, and the old answers and layout are dropped so nothing of the
    // last run shows against the new rows.
    beginResetModel();
    list = std::move(newList);
    answers.reset();
    layout = {};
    answered = 0;
    endResetModel();
}

void ListModel::SetEditedList(std::shared_ptr<const table::Table> edited, int row)
{
    // The column count before the swap decides whether repainting the edited row is enough.
    const int before = columnCount();
    list = std::move(edited);
    // A cell past the widest row widens the list.
    if (columnCount() != before) {
        beginResetModel();
        endResetModel();
        return;
    }
    emit dataChanged(index(row, 0), index(row, std::max(columnCount() - 1, 0)));
}

void ListModel::SetEditor(std::function<bool(std::size_t, std::size_t, const std::string&)> edit)
{
    editor = std::move(edit);
}

void ListModel::SetEditable(bool canEdit)
{
    editable = canEdit;
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only input columns are editable; the added answer columns never are, even with editable set.
    if (editable && index.isValid() && static_cast<std::size_t>(index.column()) < InputColumns())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Refused when no editor is set, for another role, or for an answer column; the model stores
    // nothing itself, and the result is the editor's.
    if (role != Qt::EditRole || !editor || !index.isValid() || static_cast<std::size_t>(index.column()) >= InputColumns())
        return false;
    const QByteArray utf8 = value.toString().toUtf8();
    return editor(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column()),
                  std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void ListModel::SetRun(std::shared_ptr<convert::Answers> runAnswers, const convert::Layout& runLayout)
{
    // The added columns depend on the direction, so a new direction needs a reset; with the same
    // direction only the rows shown so far are redrawn, now empty.
    const bool sameColumns = runLayout.direction == layout.direction;
    if (!sameColumns)
        beginResetModel();
    // Taken before answered drops to 0: these rows showed the last run's cells and must be
    // blanked.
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
    // Never shrinks: a count at or below what is shown is ignored, as is any call before SetRun.
    if (!answers || rows <= answered)
        return;
    // Clamped to answers->Done(): with 100 shown, a call for 250 while 200 are done shows rows 100
    // .. 199.
    rows = std::min(rows, answers->Done());
    const std::size_t first = answered;
    answered = rows;
    if (rows > first)
        NewCellsChanged(static_cast<int>(first), static_cast<int>(rows) - 1);
}

void ListModel::SetCodeFormat(convert::CodeFormat format)
{
    columnOptions.codeFormat = format;
    // Only the answered rows' new cells depend on the format; input cells stay as they are.
    if (answered > 0)
        NewCellsChanged(0, static_cast<int>(answered) - 1);
}

void ListModel::SetFurigana(std::optional<text::KanaForm> form)
{
    // Turning furigana on or off adds or removes a column and needs a reset; a switch between
    // forms only repaints.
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
    // With added columns only they are marked changed; with none the whole row is, and max keeps
    // the last column at 0 when there are no columns.
    const int columns = columnCount();
    const int inputColumns = static_cast<int>(InputColumns());
    if (columns > inputColumns)
        emit dataChanged(index(firstRow, inputColumns), index(lastRow, columns - 1));
    else
        emit dataChanged(index(firstRow, 0), index(lastRow, std::max(columns - 1, 0)));
}

const convert::RowAnswer* ListModel::Answer(int row) const
{
    // Rows past answered read as unanswered even when the other thread has filled them, so the
    // view sees only rows ShowAnswered let in.
    if (!answers || row < 0 || static_cast<std::size_t>(row) >= answered)
        return nullptr;
    return &(*answers)[static_cast<std::size_t>(row)];
}

convert::RowAnswer* ListModel::Answer(int row)
{
    // answers holds a non-const Answers, so the const dropped here is on a pointer to a modifiable
    // object.
    return const_cast<convert::RowAnswer*>(std::as_const(*this).Answer(row));
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !list)
        return 0;
    // Capped at INT_MAX because Qt counts rows in int.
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
    // EditRole gives the whole cell so an edit starts from the full text; DisplayRole is cut by
    // Shown.
    if (role == Qt::EditRole && column < inputColumns)
        return FromUtf8(list->Cell(row, column));
    if (role == Qt::DisplayRole) {
        if (column < inputColumns)
            return Shown(list->Cell(row, column));
        const convert::RowAnswer* answer = Answer(index.row());
        if (answer == nullptr)
            return {};
        // New cells are built from the answer on every call with the current options, so a format
        // or furigana change needs only a repaint.
        const std::vector<std::string> cells = convert::NewCells(*answer, layout.direction, columnOptions);
        const std::size_t at = column - inputColumns;
        return at < cells.size() ? FromUtf8(cells[at]) : QVariant();
    }
    if (role == Qt::BackgroundRole) {
        // Answer is null for an unanswered row and is passed as is; a tinted row colours every
        // column, input ones too.
        switch (ui::TintOf(Answer(index.row()))) {
        case ui::RowTint::None:
            break;
        case ui::RowTint::Red:
            return QBrush(kRedBackground);
        case ui::RowTint::Yellow:
            return QBrush(kYellowBackground);
        }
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
    // Dynamic filtering re-checks rows when the model emits dataChanged, so a row answered during
    // a run enters or leaves the filter.
    setDynamicSortFilter(true);
}

void ListFilter::SetFilter(ui::RowFilter filter)
{
    rows = filter;
    // Only rows are filtered, so only the row filter is invalidated.
    invalidateRowsFilter();
}

bool ListFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // The source row's answer, null before it is answered, decides through ui::Shows.
    return ui::Shows(rows, model.Answer(sourceRow));
}

} // namespace window
