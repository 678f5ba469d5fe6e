#pragma once

#include "window/list_box.h"

#include <QTest>

#include <string>
#include <vector>

namespace testsupport {

// The rows of a list as UTF-8, for comparisons that read like the screen.
inline std::vector<std::string> Rows(const window::ListBox* list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i)
        rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

// A user's click on a row: press and release at the middle of the row.
inline void ClickRow(window::ListBox* list, int row)
{
    list->scrollToItem(list->item(row));
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

} // namespace testsupport
