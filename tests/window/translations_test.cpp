/*
 * Checks that Qt's built-in texts come out in Japanese once the Japanese Qt translations are
 * installed, even with the default locale set to US English. initTestCase sets that locale and
 * then installs the translations, failing if the install returns false. Both tests build their
 * widgets after this, so they see the installed translations. One test reads the labels of a line
 * edit's standard context menu, and the other reads a message box's standard buttons.
 */
#include "platform/qt/qt_translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include <memory>

// Qt's own texts in the window (the input box's context menu, the standard buttons) follow the
// window's language, not the user's locale.
class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(platform::qt::InstallJapaneseQtTranslations(*qApp));
    }

    void InputBoxContextMenuIsJapanese()
    {
        QLineEdit box;
        // createStandardContextMenu hands ownership of the menu to the caller, hence the
        // unique_ptr.
        const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0);
        QCOMPARE(texts.mid(0, 3), (QStringList{QStringLiteral("元に戻す(&U)"), QStringLiteral("やり直す(&R)"),
                                               QStringLiteral("切り取り(&T)")}));
        QVERIFY(texts.contains(QStringLiteral("貼り付け(&P)")));
    }

    void StandardButtonsAreJapanese()
    {
        QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Cancel | QMessageBox::Close);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
        QCOMPARE(box.button(QMessageBox::Close)->text(), QStringLiteral("閉じる"));
    }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
