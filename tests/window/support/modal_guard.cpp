/*
 * Polls every 50 ms for an active modal widget; when it finds one, it counts it, closes it so the
 * test's event loop can go on, and fails the running test.
 */
#include "support/modal_guard.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace testsupport {

ModalGuard::ModalGuard(QObject* parent) : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, &ModalGuard::Check);
    timer.start(50);
}

void ModalGuard::Check()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        ++caught;
        modal->close();
        QFAIL("a real modal dialog opened during a test");
    }
}

} // namespace testsupport
