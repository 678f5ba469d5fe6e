#pragma once

#include "ui/changes_list.h"

#include <QAbstractTableModel>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace platform {
class Clipboard;
}

namespace window {

// The rows of a list of changes, as a read-only table.
class ChangesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetList(ui::ChangeList changes);
    const ui::ChangeList& List() const { return list; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ui::ChangeList list;
};

// 変わった郵便番号: the codes the last update added, retired and changed, in a window of its own
// beside the main window, to read or copy into a spreadsheet (the selected rows, or all).
class ChangesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ChangesWindow(platform::Clipboard& clipboard, QWidget* parent = nullptr);
    // Shows these changes instead of those shown before.
    void Show(const ui::ChangeList& changes);
    // The selected rows, or every row when none is selected, with the column names, on the
    // clipboard as tab-separated text.
    void Copy();
    const ChangesModel& Model() const { return *model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::Clipboard& clipboard;
    ChangesModel* model;
    QLabel* summary;
    QTableView* table;
    QPushButton* copyButton;
    QPushButton* closeButton;
};

} // namespace window
