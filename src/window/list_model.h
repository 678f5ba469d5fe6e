#pragma once

#include "convert/answer.h"
#include "convert/layout.h"
#include "convert/output.h"
#include "table/table.h"
#include "ui/list_logic.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

// The list window's table: the input's rows and columns as they were read, and after them the
// columns the conversion adds, filled as the rows are answered.
namespace window {

class ListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // A list newly read: its rows shown, nothing answered.
    void SetList(std::shared_ptr<const table::Table> list);
    // The list with a cell of the row edited: the row is drawn again.
    void SetEditedList(std::shared_ptr<const table::Table> list, int row);
    // The input's cells can be edited, each edit going to `edit` (row, column, text), which
    // says whether it was taken.
    void SetEditor(std::function<bool(std::size_t, std::size_t, const std::string&)> edit);
    void SetEditable(bool editable);
    // A conversion starting over the list: the new columns of its direction, all empty. The
    // answers are filled by another thread; the model reads only the rows ShowAnswered has let in.
    void SetRun(std::shared_ptr<convert::Answers> answers, const convert::Layout& layout);
    // Rows 0 .. rows - 1 are answered (rows never passes answers->Done()): their new cells show.
    void ShowAnswered(std::size_t rows);
    void SetCodeFormat(convert::CodeFormat format);
    // The フリガナ column in this form, or none: the columns change where it comes or goes.
    void SetFurigana(std::optional<text::KanaForm> form);
    // The row's answer changed on this thread (a candidate picked).
    void AnswerChanged(int row);

    const table::Table* List() const { return list.get(); }
    const convert::Layout& Layout() const { return layout; }
    const convert::NewColumnOptions& ColumnOptions() const { return columnOptions; }
    std::size_t Answered() const { return answered; }
    std::size_t InputColumns() const { return list ? list->ColumnCount() : 0; }
    // The row's answer once answered; null before.
    const convert::RowAnswer* Answer(int row) const;
    convert::RowAnswer* Answer(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    void NewCellsChanged(int firstRow, int lastRow);

    std::function<bool(std::size_t, std::size_t, const std::string&)> editor;
    bool editable = false;
    std::shared_ptr<const table::Table> list;
    std::shared_ptr<convert::Answers> answers;
    convert::Layout layout;
    convert::NewColumnOptions columnOptions;
    std::size_t answered = 0;
};

// The rows the table shows, as ui::Shows decides.
class ListFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ListFilter(ListModel& model, QObject* parent = nullptr);
    void SetFilter(ui::RowFilter filter);
    ui::RowFilter Filter() const { return rows; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    ListModel& model;
    ui::RowFilter rows = ui::RowFilter::All;
};

} // namespace window
