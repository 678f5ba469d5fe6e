#pragma once

#include "ui/main_logic.h"
#include "win32/changes_window.h"
#include "win32/controls.h"

// windows.h first: the other Windows headers build on it.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace platform::win32 {
class Win32EventPump;
}

namespace win32 {

// The one window, frmTovane, with the Win32 API and common controls: it maps the system's
// messages to the shared logic (ui::MainLogic) and draws what that asks for.
class MainWindow final : private ui::MainFace
{
public:
    MainWindow(ui::LaunchOptions options, ui::Services services, platform::win32::Win32EventPump& pump);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND Handle() const { return window; }
    // Brings the window to its start state over the data files, before the first show.
    void StartUp() { logic.StartUp(); }
    // Shows the window; what needs it on the screen follows once it is up.
    void Show(int showCommand);
    // The keys the window routes itself before the dialog keys (Tab, the arrows, the access
    // keys): Enter in the input box searches, Enter on a button presses it, Ctrl+C in the town
    // list copies. True when the message has been handled.
    bool PreTranslate(MSG& message);
    // 一括変換: the list window opens here once it exists for Windows.
    void OpenListWindow();

private:
    // ui::MainFace: what the logic draws.
    void ClearList(ui::List list) override;
    void AddRow(ui::List list, std::string_view cp932, std::string_view wholeText) override;
    int RowCount(ui::List list) const override;
    std::string RowBytes(ui::List list, int row) const override;
    int SelectedRow(ui::List list) const override;
    void SelectRow(ui::List list, int row) override;
    void SetScrollWidth(ui::List list, int pixels) override;
    void ShowLastRowAtTop(ui::List list) override;
    std::u16string InputText() const override;
    void SetInputText(const std::u16string& text) override;
    void FocusInput() override;
    lookup::CopyOptions CopyForm() const override;
    void ShowCopyForm(const lookup::CopyOptions& form) override;
    void EnableRebuildButton(bool enabled) override;
    void PlaceAtStart(const std::optional<ui::WindowPlace>& kept) override;
    std::optional<ui::WindowPlace> CurrentPlace() const override;
    int TwipsPerPixel() const override { return twipsPerPixel; }
    void CloseSoon() override;
    void ShowChanges(const ui::ChangeList& changes) override;

    // A list box's rows as they were added, and what its clicks last reported.
    struct ListRows
    {
        HWND hwnd = nullptr;
        std::vector<std::string> bytes;
        std::vector<std::string> whole;
        int reported = -1;    // the row the last pick reported
        int pressedOn = -1;   // the selected row when the button went down on it
        int tipRow = -1;      // the row the tooltip speaks of
        int extent = 0;       // the sideways scroll width, in pixels
        std::wstring tipText; // the tooltip's text, kept while it shows
    };

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ListProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR self);
    static LRESULT CALLBACK InputProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR self);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Command(int id, int notification);
    ListRows& RowsOf(ui::List list);
    const ListRows& RowsOf(ui::List list) const;
    ListRows* RowsOf(HWND list);
    // The pick of a list reported to the logic: the prefecture, city or town chosen.
    void ReportPick(ui::List list);
    void CreateMenuBar();
    void CreateTooltips();
    // The whole text of a row that the list shows cut; empty for a row shown whole.
    std::wstring CutRowText(const ListRows& rows, int row) const;
    void ShowFormatFrame();
    void SetCopyForm(const lookup::CopyOptions& form);
    void OptionClicked(std::string_view name);
    void FinishFirstShow();
    void ShowLinkAddress();
    void ShowUpdateInstructions();
    void PlaceWindow(int outerWidthTwips, int outerHeightTwips);
    void SetOuterHeight(int outerHeightTwips);
    void DpiChanged(UINT dpi, const RECT& suggested);
    void FilesDropped(HDROP drop);
    // The frame's width and height around the size inside it (the menu bar and the client area).
    SIZE FrameExtra() const;
    void PaintClientEdge();

    ui::Services services;
    platform::win32::Win32EventPump& eventPump;
    HWND window = nullptr;
    HWND tooltips = nullptr;
    UINT dpi = 96;
    int twipsPerPixel = 15;
    bool firstShown = false;
    bool linkVisited = false;
    Fonts fonts;
    Controls controls;
    std::array<ListRows, 3> lists;
    std::vector<std::string> droppedSources;
    std::wstring panelTip; // the tooltip of the panel's folder or link, kept while it shows
    std::unique_ptr<ChangesWindow> changesWindow;
    ui::MainLogic logic;
};

} // namespace win32
