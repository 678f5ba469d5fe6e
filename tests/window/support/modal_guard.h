#pragma once

#include <QObject>
#include <QTimer>

namespace testsupport {

// Fails the running test instead of hanging it when a real modal dialog opens: every message
// box must go through a fake. Create one in initTestCase().
class ModalGuard : public QObject
{
    Q_OBJECT

public:
    explicit ModalGuard(QObject* parent = nullptr);
    int Caught() const { return caught; }

private:
    void Check();
    QTimer timer;
    int caught = 0;
};

} // namespace testsupport
