/*
 * The system clipboard through Qt, converting plain text between UTF-8 std::string bytes and
 * QString in both directions.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace platform::qt {

void QtClipboard::Clear()
{
    QGuiApplication::clipboard()->clear();
}

void QtClipboard::SetText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string QtClipboard::Text()
{
    return QGuiApplication::clipboard()->text().toStdString();
}

} // namespace platform::qt
