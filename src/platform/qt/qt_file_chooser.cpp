#include "platform/qt/qt_file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QString>

namespace platform::qt {

std::string QtFileChooser::ChooseDownloadedFile(const std::string& caption, const std::string& filter)
{
    QString start = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (start.isEmpty() || !QDir(start).exists())
        start = QDir::homePath();
    const QString chosen =
        QFileDialog::getOpenFileName(owner, QString::fromStdString(caption), start, QString::fromStdString(filter));
    return chosen.toStdString();
}

} // namespace platform::qt
