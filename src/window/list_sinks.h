#pragma once

#include "lookup/rows.h"
#include "lookup/search.h"
#include "platform/event_pump.h"
#include "window/list_box.h"

#include <cstdint>
#include <string_view>

// Where the core's rows land in the window: at the end of a list box.
namespace window {

class ListSink final : public lookup::RowSink
{
public:
    explicit ListSink(ListBox& listBox) : list(listBox) {}
    void AddRow(std::string_view cp932) override { list.AddString(cp932); }

private:
    ListBox& list;
};

// Search rows go to List3 one by one; the window repaints between them.
class SearchListSink final : public lookup::SearchSink
{
public:
    SearchListSink(ListBox& listBox, platform::EventPump& eventPump) : list(listBox), pump(eventPump) {}
    void AddSearchRow(std::string_view cp932Row, const store::FoundRow& row) override
    {
        // The row is fitted and numbered; its tooltip, where the list cuts it, is the whole text.
        list.AddString(cp932Row, lookup::SearchRowText(row));
        pump.LetEventsRun();
    }
    void AddSummaryRow(std::string_view cp932Row) override { list.AddString(cp932Row); }

private:
    ListBox& list;
    platform::EventPump& pump;
};

} // namespace window
