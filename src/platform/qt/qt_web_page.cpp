/*
 * Opens a page only when IsWebAddress accepts it and a strict QUrl parse is valid and finds a
 * host; the page is then handed to QDesktopServices.
 */
#include "platform/qt/qt_web_page.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace platform::qt {

bool QtWebPage::Open(const std::string& address)
{
    if (!IsWebAddress(address))
        return false;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platform::qt
