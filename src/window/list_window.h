#pragma once

#include "ui/list_logic.h"
#include "window/list_controls.h"
#include "window/list_model.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class QTimer;

namespace window {

using ListServices = ui::ListServices;

struct ListOptions
{
    std::string dataFolder; // the data files the lists are answered from
    // tovane.ini, where the window's place and size are kept; empty: not kept.
    std::string settingsFile;
    // How often the window shows the rows answered meanwhile and the progress.
    int refreshMilliseconds = 40;
    // Runs on the worker thread after each block of rows answered (rows done so far), before the
    // run looks at 中止 again: tests hold a run half-way here.
    std::function<void(std::size_t done)> afterBlock;
};

// 一括変換: a whole list pasted or opened, converted on a worker thread with its rows shown as
// they are answered, copied or saved with the new columns after the input's. A window of its
// own beside the main window. It maps its events to ui::ListLogic and draws what it is told.
class ListWindow : public QWidget, private ui::ListFace
{
    Q_OBJECT

public:
    ListWindow(ListOptions options, ListServices services, QWidget* parent = nullptr);
    ~ListWindow() override;

    // Reads the clipboard's text as a new list.
    void Paste() { logic.Paste(); }
    // Asks for a file and reads it as a new list.
    void Open() { logic.Open(); }
    void OpenFile(const std::string& path) { logic.OpenFile(path); }
    // The selected rows, or every row the filter shows, with their new cells, on the clipboard
    // as tab-separated text.
    void Copy() { logic.Copy(); }
    // Asks where, and writes the converted list there.
    void Save() { logic.Save(); }
    void Cancel() { logic.Cancel(); }
    // Offers the candidates of the row (of the list, from 0) and takes the one chosen.
    void ChooseCandidate(int row);
    // Whether the window may close now: with converted rows not saved, the user is asked (the
    // main window asks before the program ends). A close that follows asks no more.
    bool CloseRequested();
    // Closes the window without asking: the user has been asked, or the session ends.
    void CloseAsked();

    bool Busy() const { return logic.Busy(); }
    const ListModel& Model() const { return *model; }
    const convert::Answers* Answers() const { return logic.Answers(); }

signals:
    // A read, a conversion or a save has ended, however it ended.
    void JobEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ui::ListFace
    void Post(std::function<void()> call) override;
    void ShowList(std::shared_ptr<const table::Table> list) override;
    void ShowEditedList(std::shared_ptr<const table::Table> list, std::size_t row) override;
    void ShowRun(std::shared_ptr<convert::Answers> answers, const convert::Layout& layout) override;
    void ShowAnswered(std::size_t rows) override;
    void ShowRowChanged(std::size_t row) override;
    void ShowCodeFormat(convert::CodeFormat format) override;
    void ShowFurigana(std::optional<text::KanaForm> form) override;
    void ShowChoices(const ui::ListChoices& choices) override;
    void ShowState(const std::string& text) override;
    void ShowProgress(int permille) override;
    void EnableControls(const ui::ListControlState& state) override;
    void StartRefresh() override;
    void StopRefresh() override;
    std::vector<std::size_t> SelectedRows() const override;
    std::vector<std::size_t> ShownRows() const override;
    ui::RowFilter Filter() const override;
    void ShowJobEnded() override { emit JobEnded(); }

    ui::ListChoices ChosenChoices() const;
    void LayoutChosen();
    void RestorePlace();
    void StorePlace();
    // The new columns as wide as the rows answered need, within reason.
    void FitNewColumns();

    ListOptions options;
    ListControls ui;
    ListModel* model;
    ListFilter* filter;
    QTimer* refresh;
    std::vector<std::string> columnItems; // as the choices show them
    bool closeAllowed = false;            // asked already, for the close that follows
    bool newColumnsFitted = false;        // the run's new columns have been sized
    // Declared last: made when the window stands, destroyed (its job stopped) first.
    ui::ListLogic logic;
};

} // namespace window
