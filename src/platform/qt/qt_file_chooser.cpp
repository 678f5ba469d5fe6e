#include "platform/qt/qt_file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace platform::qt {

std::vector<std::string> QtFileChooser::ChooseDownloadedFiles(const std::string& caption, const std::string& filter)
{
    QString start = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (start.isEmpty() || !QDir(start).exists())
        start = QDir::homePath();
    const QStringList chosen =
        QFileDialog::getOpenFileNames(owner, QString::fromStdString(caption), start, QString::fromStdString(filter));
    std::vector<std::string> paths;
    for (const QString& path : chosen)
        paths.push_back(path.toStdString());
    return paths;
}

} // namespace platform::qt
