/*
 * Qt message boxes behind the Feedback interface. Each box is modal to the owner window, shows its
 * text as plain text, and returns only once it is closed. ShowMessageOffering adds one extra
 * button and reports whether that button was chosen, while AskYesNo is true only for an explicit
 * Yes.
 */
#include "platform/qt/qt_feedback.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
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

bool QtFeedback::ShowMessageOffering(const std::string& text, const std::string& offer, const std::string& caption,
                                     MessageIcon icon)
{
    QMessageBox box(icon == MessageIcon::None ? QMessageBox::NoIcon : QMessageBox::Information,
                    QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    // exec's return value for a custom button is not a standard one, so the clicked button is
    // compared instead. Ok, Escape and the close box all count as declining the offer.
    QPushButton* offered = box.addButton(QString::fromStdString(offer), QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == offered;
}

bool QtFeedback::AskYesNo(const std::string& text, const std::string& caption)
{
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setTextFormat(Qt::PlainText);
    // Going on is the user's choice, never Enter's.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // Closing the box with Escape or its close box counts as No.
    return box.exec() == QMessageBox::Yes;
}

} // namespace platform::qt
