/*
 * Loads Qt's qtbase_ja catalogue from Qt's own translations folder into a translator owned by the
 * application and installs it; when loading or installing fails, the translator is deleted and
 * false returned.
 */
#include "platform/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace platform::qt {

bool InstallJapaneseQtTranslations(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace platform::qt
