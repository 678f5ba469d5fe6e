/*
 * Shows a list of changes in a top-level Qt window. ChangesModel serves a ui::ChangeList to a
 * read-only table, one row per change, with code, change, source, before and after columns. Show
 * sets the caption and summary, hands the list to the model and sizes the narrow columns from the
 * table's font. Copy puts the text that ui::ChangesText makes of the selected rows, in table
 * order, on the platform clipboard, from the button or the copy key pressed in the table.
 */
#include "window/changes_window.h"

#include "platform/clipboard.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace window {
namespace {

QString FromUtf8(std::string_view text)
{
    // The size is passed explicitly, so the view need not end in a null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void ChangesModel::SetList(ui::ChangeList changes)
{
    // The reset brackets the swap so that attached views drop their old rows and indexes before
    // the list changes.
    beginResetModel();
    list = std::move(changes);
    endResetModel();
}

int ChangesModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has children, and any valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(list.rows.size());
}

int ChangesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(ui::kChangeColumns.size());
}

QVariant ChangesModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // The index comes from the view, so its row lies within list.rows while the list is unchanged.
    const ui::ChangeRow& row = list.rows[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case 0:
        return FromUtf8(row.code);
    case 1:
        return FromUtf8(row.change);
    case 2:
        return FromUtf8(row.source);
    case 3:
        return FromUtf8(row.before);
    default:
        // Column 4 lands here, and columnCount keeps the view from asking for any column past the
        // size of kChangeColumns.
        return FromUtf8(row.after);
    }
}

QVariant ChangesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= static_cast<int>(ui::kChangeColumns.size()))
        return {};
    return FromUtf8(ui::kChangeColumns[static_cast<std::size_t>(section)]);
}

// Every widget is parented to the window, so Qt deletes it along with the window; Qt::Window makes
// this a top-level window even with a parent.
ChangesWindow::ChangesWindow(platform::Clipboard& board, QWidget* parent)
    : QWidget(parent, Qt::Window), clipboard(board), model(new ChangesModel(this)), summary(new QLabel(this)),
      table(new QTableView(this)), copyButton(new QPushButton(QStringLiteral("コピー(&C)"), this)),
      closeButton(new QPushButton(QStringLiteral("閉じる"), this))
{
    setObjectName(QStringLiteral("ChangesWindow"));
    summary->setObjectName(QStringLiteral("ChangesSummary"));
    summary->setWordWrap(true);
    table->setObjectName(QStringLiteral("ChangesTable"));
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    // Each row is one line of the font plus 6 pixels.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setStretchLastSection(true);
    // This filter sends the table's copy key to Copy (see eventFilter).
    table->installEventFilter(this);
    copyButton->setObjectName(QStringLiteral("CopyChanges"));
    connect(copyButton, &QPushButton::clicked, this, &ChangesWindow::Copy);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copyButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    // Room for two addresses of some thirty characters side by side, within the screen.
    const QFontMetrics metrics = table->fontMetrics();
    QSize size(metrics.horizontalAdvance(QStringLiteral("000-0000変更事業所")) +
                   metrics.horizontalAdvance(u'\u3042') * 64,
               metrics.height() * 32);
    // Capped at nine tenths of the primary screen's free area; with no primary screen, the
    // computed size stands.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
}

void ChangesWindow::Show(const ui::ChangeList& changes)
{
    setWindowTitle(FromUtf8(changes.caption));
    summary->setText(FromUtf8(changes.summary));
    // SetList takes its list by value, so the model holds its own copy.
    model->SetList(changes);
    // The code, the change and the source are short; the addresses share the rest.
    const QFontMetrics metrics = table->fontMetrics();
    table->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("000-0000")) + 16);
    table->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("変更")) + 16);
    table->setColumnWidth(2, metrics.horizontalAdvance(QStringLiteral("事業所")) + 16);
    // The last column stretches to fill the rest, so only the first four get widths.
    table->setColumnWidth(3, metrics.horizontalAdvance(u'\u3042') * 28);
    table->scrollToTop();
}

void ChangesWindow::Copy()
{
    std::vector<int> rows;
    // selectedRows gives rows in the order they were selected; sorting puts the copied text back
    // in table order.
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    clipboard.Clear();
    clipboard.SetText(ui::ChangesText(model->List(), rows));
}

bool ChangesWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the table that match the platform's copy sequence are consumed; every
    // other event passes on.
    if (watched == table && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        Copy();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace window
