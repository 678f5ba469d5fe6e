#pragma once

#include <QListWidget>

#include <string>
#include <string_view>

namespace window {

// A list box as the window uses it: rows arrive as code page 932 text, and the horizontal
// scroll range is set in pixels (the width the longest row needs) instead of being measured.
class ListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

    // Adds one code page 932 row at the end.
    void AddString(std::string_view cp932);
    // Removes every row without raising Click.
    void Clear();
    // The selected row, -1 when none; a row that only has the keyboard focus is not selected.
    int SelectedRow() const;
    // Selects the row (-1: none). Raises Click when the selection changes, as a user's pick does.
    void SetSelectedRow(int row);
    // The width in pixels that can be scrolled through; 0 turns horizontal scrolling off.
    void SetHorizontalExtent(int pixels);
    int HorizontalExtent() const { return extent; }
    // The row's text as code page 932 bytes, as it was added.
    std::string RowBytes(int row) const;

signals:
    // The selected row changed, by the user or by SetSelectedRow.
    void Click();
    // The user pressed the row that was already selected.
    void ClickedAgain();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A click or a key can change the chosen row but never clear it: Ctrl+click and Ctrl+Space
    // on the chosen row, and a click below the last row, leave it chosen.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    class ExtentDelegate;
    ExtentDelegate* delegate;
    int extent = 0;
    bool clearing = false;
};

} // namespace window
