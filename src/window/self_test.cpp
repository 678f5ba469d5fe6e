/*
 * Serves runs with nobody at the screen. PrintedFeedback turns every message, offer and question
 * into one counted line on its stream. PrintListedRows finds the window's three lists by object
 * name and prints their rows and selection.
 */
#include "window/self_test.h"

#include "text/codec.h"
#include "window/list_box.h"

#include <QString>
#include <QWidget>

namespace window {
namespace {

std::string RowText(const ListBox* list, int row)
{
    // A missing list or a row out of range prints as "-", so a window without List1, or with
    // nothing selected, still gives every line.
    if (list == nullptr || row < 0 || row >= list->count())
        return "-";
    std::string text = text::ToUtf8(list->RowBytes(row));
    // Trailing spaces are dropped, so padded rows print as their bare text.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

void PrintedFeedback::ShowMessage(const std::string& text, const std::string& caption)
{
    // The other three calls all go through here, so Reported counts them too.
    ++reported;
    std::fprintf(err, "tovane: [%s] %s\n", caption.c_str(), text.c_str());
}

void PrintedFeedback::ShowPlainMessage(const std::string& text, const std::string& caption)
{
    ShowMessage(text, caption);
}

bool PrintedFeedback::ShowMessageOffering(const std::string& text, const std::string&, const std::string& caption,
                                          platform::MessageIcon)
{
    ShowMessage(text, caption);
    return false;
}

bool PrintedFeedback::AskYesNo(const std::string& text, const std::string& caption)
{
    ShowMessage(text, caption);
    return false;
}

void PrintListedRows(const QWidget& mainWindow, std::FILE* out)
{
    auto list = [&](const char* name) { return mainWindow.findChild<const ListBox*>(QString::fromLatin1(name)); };
    const ListBox* prefectures = list("List1");
    const ListBox* cities = list("List2");
    const ListBox* towns = list("List3");
    const int count = prefectures != nullptr ? prefectures->count() : 0;
    for (int row = 0; row < count; ++row)
        std::fprintf(out, "prefecture %s\n", RowText(prefectures, row).c_str());
    std::fprintf(out, "prefectures %d\n", count);
    std::fprintf(out, "selected %s / %s\n", RowText(prefectures, prefectures ? prefectures->SelectedRow() : -1).c_str(),
                 RowText(cities, cities ? cities->SelectedRow() : -1).c_str());
    std::fprintf(out, "towns %d\n", towns != nullptr ? towns->count() : 0);
    std::fflush(out);
}

} // namespace window
