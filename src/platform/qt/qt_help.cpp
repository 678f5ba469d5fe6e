/*
 * Shows the topics of a help file in one window: a list of titles beside a read-only text pane,
 * with each list item carrying its topic's text under a data role. ShowTopics reads the file again
 * on every call. It builds the window only when window holds none, and otherwise refills the
 * existing one, keeping the topic that was on show. The window deletes itself when closed, and the
 * destructor and Quit delete it too.
 */
#include "platform/qt/qt_help.h"

#include "platform/feedback.h"
#include "platform/help_file.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QString>
#include <QWidget>

namespace platform::qt {
namespace {

constexpr int kTopicTextRole = Qt::UserRole;

QWidget* CreateTopicsWindow(QWidget* owner)
{
    auto* window = new QWidget(owner, Qt::Window);
    window->setObjectName(QStringLiteral("HelpTopics"));
    window->setWindowTitle(QString::fromUtf8(kApplicationTitle) + QStringLiteral(" ヘルプ"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // An open help window must not keep the program running once the main window has closed.
    window->setAttribute(Qt::WA_QuitOnClose, false);

    auto* splitter = new QSplitter(Qt::Horizontal, window);
    auto* list = new QListWidget(splitter);
    list->setObjectName(QStringLiteral("TopicList"));
    auto* text = new QPlainTextEdit(splitter);
    text->setObjectName(QStringLiteral("TopicText"));
    text->setReadOnly(true);
    text->setUndoRedoEnabled(false);
    splitter->addWidget(list);
    splitter->addWidget(text);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 480});

    auto* layout = new QHBoxLayout(window);
    layout->addWidget(splitter);
    window->resize(720, 480);

    // Selecting a title puts its text in the pane; when there is no current item, as after the
    // list is cleared, the pane is emptied.
    QObject::connect(list, &QListWidget::currentItemChanged, text, [text](QListWidgetItem* current) {
        text->setPlainText(current ? current->data(kTopicTextRole).toString() : QString());
    });
    return window;
}

} // namespace

QtHelp::~QtHelp()
{
    delete window.data();
}

void QtHelp::Register(const std::string& path)
{
    registeredPath = path;
}

HelpResult QtHelp::ShowTopics(const std::string& path)
{
    // An empty path means the one given to Register.
    const HelpFile file = ReadHelpFile(path.empty() ? registeredPath : path);
    if (file.status == HelpFileStatus::Missing)
        return HelpResult::Missing;
    if (file.status != HelpFileStatus::Read)
        return HelpResult::Unreadable;
    if (!window)
        window = CreateTopicsWindow(owner);
    Fill(file.topics);
    window->show();
    window->raise();
    window->activateWindow();
    return HelpResult::Shown;
}

void QtHelp::Quit(const std::string&)
{
    delete window.data();
}

void QtHelp::Fill(const std::vector<HelpTopic>& topics)
{
    auto* list = window->findChild<QListWidget*>(QStringLiteral("TopicList"));
    // Taken before the refill, because after list->clear() the current item is gone.
    const QString shownTitle = list->currentItem() ? list->currentItem()->text() : QString();
    list->clear();
    int row = 0;
    for (const HelpTopic& topic : topics) {
        auto* item = new QListWidgetItem(QString::fromStdString(topic.title), list);
        item->setData(kTopicTextRole, QString::fromStdString(topic.text));
        // If the reread file still has that title, its row is selected again; otherwise row 0, the
        // first topic, is selected. When titles repeat, the last match wins.
        if (!shownTitle.isEmpty() && item->text() == shownTitle)
            row = list->count() - 1;
    }
    list->setCurrentRow(row);
}

} // namespace platform::qt
