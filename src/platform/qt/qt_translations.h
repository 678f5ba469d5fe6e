#pragma once

class QCoreApplication;

namespace platform::qt {

// Makes Qt's own texts (the input box's context menu, the standard buttons and dialogs)
// Japanese, as the rest of the window is, whatever the user's locale. True when Qt's Japanese
// catalogue was found; without it those texts stay English.
bool InstallJapaneseQtTranslations(QCoreApplication& application);

} // namespace platform::qt
