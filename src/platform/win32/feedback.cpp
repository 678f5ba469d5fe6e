/*
 * Shows every message and question through one task dialog helper, falling back to a plain
 * MessageBoxW when TaskDialogIndirect fails. Each public call picks the icon, the common buttons,
 * an optional own button and the default button, then reads the answer from the button ID
 * returned.
 */
#include "platform/win32/desktop.h"
#include "platform/windows/wide.h"

#include <commctrl.h>

namespace platform::win32 {
namespace {

using windows::Wide;

// The offer button's ID, set apart from the common buttons' IDs so the result tells it from OK.
constexpr int kOfferButton = 100;

// One task dialog: the text, its caption, an icon or none, and the buttons. Returns the button
// pressed; IDCANCEL for Escape and the close box, where the dialog allows them.
int ShowTask(HWND owner, const std::string& text, const std::string& caption, PCWSTR icon,
             TASKDIALOG_COMMON_BUTTON_FLAGS common, const TASKDIALOG_BUTTON* own, UINT ownCount, int defaultButton,
             bool cancellable)
{
    const std::wstring content = Wide(text);
    const std::wstring title = Wide(caption);
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW | (cancellable ? TDF_ALLOW_DIALOG_CANCELLATION : 0);
    config.dwCommonButtons = common;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = icon;
    config.pszContent = content.c_str();
    config.pButtons = own;
    config.cButtons = ownCount;
    config.nDefaultButton = defaultButton;
    int pressed = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) {
        // Without common controls 6 there is no task dialog: a plain box says the same.
        const UINT type = (common & TDCBF_YES_BUTTON) ? MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION
                                                      : MB_OK | (icon != nullptr ? MB_ICONINFORMATION : 0);
        pressed = MessageBoxW(owner, content.c_str(), title.c_str(), type);
    }
    return pressed;
}

} // namespace

void Win32Feedback::Beep()
{
    MessageBeep(MB_OK);
}

void Win32Feedback::ShowMessage(const std::string& text, const std::string& caption)
{
    ShowTask(owner, text, caption, TD_INFORMATION_ICON, TDCBF_OK_BUTTON, nullptr, 0, IDOK, true);
}

void Win32Feedback::ShowPlainMessage(const std::string& text, const std::string& caption)
{
    ShowTask(owner, text, caption, nullptr, TDCBF_OK_BUTTON, nullptr, 0, IDOK, true);
}

bool Win32Feedback::ShowMessageOffering(const std::string& text, const std::string& offer, const std::string& caption,
                                        MessageIcon icon)
{
    const std::wstring offerText = Wide(offer);
    const TASKDIALOG_BUTTON button{kOfferButton, offerText.c_str()};
    // Only a press of the offer button returns true; OK, Escape and the close box give false.
    return ShowTask(owner, text, caption, icon == MessageIcon::Information ? TD_INFORMATION_ICON : nullptr,
                    TDCBF_OK_BUTTON, &button, 1, IDOK, true) == kOfferButton;
}

bool Win32Feedback::AskYesNo(const std::string& text, const std::string& caption)
{
    // No is the default, and Escape or the close box return IDCANCEL, which is not IDYES and so
    // answers no as well.
    return ShowTask(owner, text, caption, nullptr, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, nullptr, 0, IDNO, true) == IDYES;
}

} // namespace platform::win32
