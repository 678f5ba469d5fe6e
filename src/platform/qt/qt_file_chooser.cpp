/*
 * Qt file dialogs behind FileChooser. Each dialog opens in a folder chosen by fallbacks: a
 * standard location when it is known and exists on disk, otherwise the home folder. Paths come
 * back as UTF-8, and a cancelled dialog gives an empty string or an empty list.
 */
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

std::string QtFileChooser::ChooseListToOpen(const std::string& caption, const std::string& filter)
{
    QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The order is Documents, then Downloads, then home; each step is taken only when the previous
    // location is unknown or missing on disk.
    if (start.isEmpty() || !QDir(start).exists())
        start = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (start.isEmpty() || !QDir(start).exists())
        start = QDir::homePath();
    return QFileDialog::getOpenFileName(owner, QString::fromStdString(caption), start, QString::fromStdString(filter))
        .toStdString();
}

SaveChoice QtFileChooser::ChooseListToSave(const std::string& caption, const std::string& filters,
                                           const std::string& suggestedPath)
{
    QString start = QString::fromStdString(suggestedPath);
    // A name alone goes in the documents folder, where a list that came from the clipboard belongs.
    if (QDir::isRelativePath(start)) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
        // A relative suggestion such as list.txt becomes list.txt inside the documents folder,
        // while an absolute suggestion is used as given.
        start = QDir(folder).filePath(start);
    }
    QString selected;
    const QString chosen = QFileDialog::getSaveFileName(owner, QString::fromStdString(caption), start,
                                                        QString::fromStdString(filters), &selected);
    // selected holds the filter the user left chosen, which lets the caller tell the format; the
    // path is empty when the dialog is cancelled.
    return {chosen.toStdString(), selected.toStdString()};
}

} // namespace platform::qt
