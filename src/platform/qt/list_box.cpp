/*
 * A single-selection list whose rows show CP932 text converted to UTF-16. Each item also keeps the
 * original bytes under a private role, so RowBytes returns exactly what was added. The horizontal
 * scroll range is taken from the width set by SetHorizontalExtent, not from the items.
 */
#include "platform/qt/list_box.h"

#include "text/codec.h"

#include <QScrollBar>
#include <QString>

#include <algorithm>

namespace platform::qt {
namespace {

constexpr int kBytesRole = Qt::UserRole + 1;

} // namespace

ListBox::ListBox(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true); // a thousand search rows must not be measured one by one
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ListBox::AddString(std::string_view cp932)
{
    const std::u16string text = text::ToUtf16(cp932);
    auto* item = new QListWidgetItem(QString::fromStdU16String(text));
    item->setData(kBytesRole, QByteArray(cp932.data(), static_cast<qsizetype>(cp932.size())));
    addItem(item);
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
    updateGeometries();
}

void ListBox::updateGeometries()
{
    QListWidget::updateGeometries();
    // Runs after the base class has sized the bars and replaces its range. An extent of 900 in a
    // 600-pixel viewport scrolls over 0..300, and an extent narrower than the viewport gives 0..0.
    const int range = std::max(0, extent - viewport()->width());
    horizontalScrollBar()->setRange(0, range);
    horizontalScrollBar()->setPageStep(viewport()->width());
}

} // namespace platform::qt
