#include "platform/qt/qt_feedback.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace platform::qt {
namespace {

void Show(QWidget* owner, const std::string& text, const std::string& caption, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText); // data and file names are shown as they are, never as markup
    box.exec();
}

} // namespace

void QtFeedback::Beep()
{
    QApplication::beep();
}

void QtFeedback::ShowMessage(const std::string& text, const std::string& caption)
{
    Show(owner, text, caption, QMessageBox::Information);
}

void QtFeedback::ShowPlainMessage(const std::string& text, const std::string& caption)
{
    Show(owner, text, caption, QMessageBox::NoIcon);
}

} // namespace platform::qt
