#pragma once

#include <QListWidget>

#include <functional>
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

    // Adds one code page 932 row at the end. wholeText (code page 932) is all of the text the
    // row stands for where the row holds less of it or more (a search row is fitted to 140 bytes
    // and ends in its record number); empty: the row's own text.
    void AddString(std::string_view cp932, std::string_view wholeText = {});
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
    // The whole text of a row that the list shows cut (its start scrolled out of sight, or its
    // end beyond the right edge); empty for a row shown whole. A cut row shows it as its tooltip.
    QString CutRowText(int row) const;
    // What a row's tooltip shows under its cut text (the town list: the row's furigana); none by
    // default.
    void SetRowNote(std::function<QString(int row)> note) { rowNote = std::move(note); }
    // The row's tooltip: its cut text and its note, a line each; empty when it has neither.
    QString RowToolTip(int row) const;

signals:
    // The selected row changed, by the user or by SetSelectedRow.
    void Click();
    // The user pressed the row that was already selected.
    void ClickedAgain();
    // The context menu is asked for at `globalPos`, on a row (the one under the pointer; from the
    // keyboard, the chosen one) or on none (-1).
    void MenuAsked(int row, QPoint globalPos);

protected:
    // A right press chooses no row (a click copies it): the menu it opens acts on the row under it.
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // A click or a key can change the chosen row but never clear it: Ctrl+click and Ctrl+Space
    // on the chosen row, and a click below the last row, leave it chosen.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    class ExtentDelegate;
    ExtentDelegate* delegate;
    std::function<QString(int row)> rowNote;
    int extent = 0;
    bool clearing = false;
};

} // namespace window
