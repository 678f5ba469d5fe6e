/*
 * Shows the candidates in Qt's modal item dialog over the active window and turns the user's pick
 * back into its index, or nullopt when the dialog is dismissed.
 */
#include "window/list_chooser.h"

#include <QApplication>
#include <QInputDialog>
#include <QString>
#include <QStringList>

namespace window {

std::optional<std::size_t> DialogCandidateChooser::Choose(const std::string& title,
                                                          const std::vector<std::string>& candidates)
{
    QStringList items;
    for (const std::string& line : candidates)
        items.append(QString::fromStdString(line));
    bool chosen = false;
    const QString item = QInputDialog::getItem(QApplication::activeWindow(), QString::fromStdString(title),
                                               QStringLiteral("候補:"), items, 0, false, &chosen);
    if (!chosen)
        return std::nullopt;
    // The pick is found by its text, so for two identical candidates the first one's index comes
    // back.
    const qsizetype at = items.indexOf(item);
    return at < 0 ? std::nullopt : std::optional<std::size_t>(static_cast<std::size_t>(at));
}

} // namespace window
