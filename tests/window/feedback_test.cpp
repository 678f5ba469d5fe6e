#include "platform/qt/qt_feedback.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// The desktop's message boxes as the user answers them: the question about an older edition goes
// on only on はい, whatever key the user presses; the update's message offers its list on a button
// of its own.
class FeedbackTest : public QObject
{
    Q_OBJECT

private slots:
    void questionGoesOnOnlyOnYes_data();
    void questionGoesOnOnlyOnYes();
    void offerIsTakenOnlyByItsButton_data();
    void offerIsTakenOnlyByItsButton();

private:
    // Does what the user does to the box once it is up.
    static void WhenShown(const std::function<void(QMessageBox&)>& answer)
    {
        QTimer::singleShot(0, [answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            answer(*box);
        });
    }
};

void FeedbackTest::questionGoesOnOnlyOnYes_data()
{
    QTest::addColumn<int>("key");         // 0: a click on a button
    QTest::addColumn<QString>("clicked"); // the button clicked
    QTest::addColumn<bool>("yes");
    QTest::newRow("Enter takes the default") << int(Qt::Key_Return) << QString() << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << QString() << false;
    QTest::newRow("いいえ") << 0 << QStringLiteral("no") << false;
    QTest::newRow("はい") << 0 << QStringLiteral("yes") << true;
}

void FeedbackTest::questionGoesOnOnlyOnYes()
{
    QFETCH(int, key);
    QFETCH(QString, clicked);
    QFETCH(bool, yes);
    platform::qt::QtFeedback feedback;
    WhenShown([key, clicked](QMessageBox& box) {
        QCOMPARE(box.defaultButton(), box.button(QMessageBox::No));
        QCOMPARE(box.text(), QStringLiteral("古い版に戻しますか？"));
        if (key != 0)
            QTest::keyClick(&box, Qt::Key(key));
        else
            box.button(clicked == QStringLiteral("yes") ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    QCOMPARE(feedback.AskYesNo("古い版に戻しますか？", "古い版の郵便番号データ"), yes);
}

void FeedbackTest::offerIsTakenOnlyByItsButton_data()
{
    QTest::addColumn<bool>("takeOffer");
    QTest::newRow("Enter takes OK") << false;
    QTest::newRow("the offer") << true;
}

void FeedbackTest::offerIsTakenOnlyByItsButton()
{
    QFETCH(bool, takeOffer);
    platform::qt::QtFeedback feedback;
    WhenShown([takeOffer](QMessageBox& box) {
        QCOMPARE(box.defaultButton(), box.button(QMessageBox::Ok));
        QAbstractButton* offer = nullptr;
        for (QAbstractButton* button : box.buttons())
            if (button->text() == QStringLiteral("変わった郵便番号を見る(&L)"))
                offer = button;
        QVERIFY(offer != nullptr);
        if (takeOffer)
            offer->click();
        else
            QTest::keyClick(&box, Qt::Key_Return);
    });
    QCOMPARE(feedback.ShowMessageOffering("郵便番号データを更新しました。", "変わった郵便番号を見る(&L)", "トヴァネ",
                                          platform::MessageIcon::Information),
             takeOffer);
}

QTEST_MAIN(FeedbackTest)
#include "feedback_test.moc"
