/*
 * A QListWidget that behaves like a classic list box. It allows a single selection, never adds an
 * ellipsis, and scrolls sideways pixel by pixel up to a width set by SetHorizontalExtent. Each row
 * keeps the cp932 bytes it was added with, and optionally a whole text, beside the shown UTF-16
 * text. A selection change emits Click except while Clear runs, and a press on the row already
 * selected emits ClickedAgain. A right-click only emits MenuAsked with a row and a screen point. A
 * tooltip shows a row's text only when it does not fit the viewport, and adds a note from rowNote
 * when there is one.
 */
#include "window/list_box.h"

#include "text/codec.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QString>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace window {
namespace {

// Roles above Qt::UserRole stay clear of Qt's own item roles.
constexpr int kBytesRole = Qt::UserRole + 1;
constexpr int kWholeTextRole = Qt::UserRole + 2;

} // namespace

// Rows report the extent as their width: the view's content is then exactly as wide as the
// extent, and a list row still spans the visible width when the extent is smaller.
class ListBox::ExtentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The width stays 0 until SetHorizontalExtent is called, so rows give no horizontal scroll
    // range before then.
    int width = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base height is kept; only the width is replaced.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(width);
        return size;
    }
};

ListBox::ListBox(QWidget* parent) : QListWidget(parent), delegate(new ExtentDelegate(this))
{
    setItemDelegate(delegate);
    setUniformItemSizes(true); // a thousand search rows must not be measured one by one
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are clipped at the right as in a list box, never shortened with an ellipsis.
    setTextElideMode(Qt::ElideNone);
    // Every selection change outside Clear emits Click, including one made by SetSelectedRow.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!clearing)
            emit Click();
    });
}

void ListBox::Clear()
{
    clearing = true;
    clear();
    clearing = false;
}

int ListBox::SelectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ListBox::SetSelectedRow(int row)
{
    // An out-of-range row, including -1, clears both the selection and the current row.
    if (row < 0 || row >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // The right button is swallowed, so it neither selects nor moves the current row;
    // contextMenuEvent handles the menu separately.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    const int before = SelectedRow();
    QListWidget::mousePressEvent(event);
    const QModelIndex pressed = indexAt(event->position().toPoint());
    // This is the case in which itemSelectionChanged does not fire. If row 3 is selected, a press
    // on row 3 emits ClickedAgain; a press on row 5 emits only Click.
    if (before >= 0 && pressed.isValid() && pressed.row() == before && SelectedRow() == before)
        emit ClickedAgain();
}

void ListBox::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint at = event->globalPos();
    int row = -1;
    // With the mouse, the row under the pointer is used (-1 on empty space) and the point is the
    // pointer's. From the keyboard, the selected row and its centre are used; with no selection
    // the event's point stays.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex under = indexAt(event->pos());
        row = under.isValid() ? under.row() : -1;
    } else {
        row = SelectedRow();
        if (row >= 0)
            at = viewport()->mapToGlobal(visualRect(model()->index(row, 0)).center());
    }
    event->accept();
    emit MenuAsked(row, at);
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // A selected row cannot be deselected: a toggle on it gives NoUpdate, and a toggle on another
    // row replaces the selection. A press on empty space leaves the selection unchanged.
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return selectionModel()->isSelected(index) ? QItemSelectionModel::NoUpdate
                                                   : QItemSelectionModel::ClearAndSelect;
    return flags;
}

void ListBox::AddString(std::string_view cp932, std::string_view wholeText)
{
    const std::u16string text = text::ToUtf16(cp932);
    auto* item = new QListWidgetItem(QString::fromStdU16String(text));
    // The bytes passed in are kept for RowBytes. The whole text is stored only when it is not
    // empty, so CutRowText falls back to the shown text.
    item->setData(kBytesRole, QByteArray(cp932.data(), static_cast<qsizetype>(cp932.size())));
    if (!wholeText.empty())
        item->setData(kWholeTextRole, QByteArray(wholeText.data(), static_cast<qsizetype>(wholeText.size())));
    addItem(item);
}

QString ListBox::CutRowText(int row) const
{
    const QListWidgetItem* it = item(row);
    if (it == nullptr)
        return {};
    const QByteArray whole = it->data(kWholeTextRole).toByteArray();
    // When a whole text is stored, it is measured instead of the shown one.
    const QString text = whole.isEmpty()
                             ? it->text()
                             : QString::fromStdU16String(text::ToUtf16(std::string_view(whole.data(), whole.size())));
    // Where the text starts in the viewport: the row's left edge (negative once scrolled) and the
    // margin the style leaves before the text.
    const int textLeft =
        visualItemRect(it).left() + style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // Resolving the item's font against the list's font measures an item without a font of its own
    // in the list's font.
    const int textRight = textLeft + QFontMetrics(it->font().resolve(font())).horizontalAdvance(text);
    // The text counts as cut when it starts left of the viewport after a scroll (a left of -40,
    // say) or ends past its right edge.
    if (textLeft >= 0 && textRight <= viewport()->width())
        return {};
    return text;
}

bool ListBox::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QListWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? RowToolTip(index.row()) : QString();
    if (text.isEmpty()) {
        // Ignoring the event while returning true hides any old tooltip without letting the base
        // class show one.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Passing the row's rect lets Qt hide the tooltip when the pointer leaves the row.
    QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    return true;
}

QString ListBox::RowToolTip(int row) const
{
    QString text = CutRowText(row);
    // rowNote is an optional callback. The line feed is added only when both the cut text and the
    // note are there.
    if (const QString note = rowNote ? rowNote(row) : QString(); !note.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + note;
    return text;
}

std::string ListBox::RowBytes(int row) const
{
    const QListWidgetItem* it = item(row);
    if (it == nullptr)
        return {};
    return it->data(kBytesRole).toByteArray().toStdString();
}

void ListBox::SetHorizontalExtent(int pixels)
{
    extent = std::max(0, pixels);
    delegate->width = extent;
    // doItemsLayout asks every row for its size again, so the scroll range follows the new width
    // at once; a negative width counts as 0.
    doItemsLayout();
}

} // namespace window
