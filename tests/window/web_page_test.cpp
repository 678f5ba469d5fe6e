/*
 * Tests the Qt page opener by sending every URL scheme it could pass to the desktop into a
 * recorder instead of a browser. Each http or https address must open and arrive exactly as given.
 * The file, script and ftp addresses, addresses with no host or a bad port, and addresses with
 * quotes, newlines or blanks must be refused, with nothing recorded. Handlers are registered once
 * before all tests and removed after, and each row starts with an empty record.
 */
#include "platform/qt/qt_web_page.h"
#include "support/modal_guard.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

// Stands in for the desktop's browser: every scheme the page opener could hand on lands here.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QStringList opened;

public slots:
    // Storing the fully encoded form makes the comparison exact, so an address changed on the way
    // fails.
    void Open(const QUrl& url) { opened << url.toString(QUrl::FullyEncoded); }
};

class WebPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        guard = new testsupport::ModalGuard(this);
        // Refused schemes are routed here too, so a wrongly opened file or script address is
        // caught instead of reaching the desktop.
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "Open");
    }

    void cleanupTestCase()
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Without this, an earlier row's opening would break the next row's exact comparison.
    void init() { recorder.opened.clear(); }

    void opensWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("download page") << QStringLiteral("https://www.post.japanpost.jp/zipcode/dl/kogaki-zip.html");
        QTest::newRow("http with query") << QStringLiteral("http://example.jp/a?b=1&c=2");
    }

    void opensWebAddresses()
    {
        QFETCH(QString, address);
        platform::qt::QtWebPage page;
        QVERIFY(page.Open(address.toStdString()));
        QCOMPARE(recorder.opened, QStringList{address});
    }

    void refusesEverythingElse_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("file") << QByteArray("file:///etc/passwd");
        QTest::newRow("javascript") << QByteArray("javascript:alert(1)");
        QTest::newRow("ftp") << QByteArray("ftp://example.jp/");
        QTest::newRow("bare path") << QByteArray("/usr/bin/xterm");
        QTest::newRow("no host") << QByteArray("https://");
        QTest::newRow("quote trick") << QByteArray("https://x/\"&calc");
        QTest::newRow("newline") << QByteArray("https://example.jp/\nrm");
        QTest::newRow("blank") << QByteArray("https://example.jp/ x");
        QTest::newRow("bad port") << QByteArray("https://example.jp:port/");
    }

    void refusesEverythingElse()
    {
        QFETCH(QByteArray, address);
        platform::qt::QtWebPage page;
        // A false return alone isn't enough; the empty record proves nothing was handed on anyway.
        QVERIFY(!page.Open(address.toStdString()));
        QVERIFY(recorder.opened.isEmpty());
    }

private:
    static constexpr const char* kSchemes[] = {"http", "https", "file", "ftp", "javascript"};
    testsupport::ModalGuard* guard = nullptr;
    UrlRecorder recorder;
};

QTEST_MAIN(WebPageTest)
#include "web_page_test.moc"
