#pragma once
// The box that waits for a signer's certificate while a signature is
// checked: it sends the request, shows "Проверка.." modally and closes when
// the answer comes or on the sixth tick of its one-second timer.
#include "security/signer.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>

class TFGCertificate : public QDialog, public TCertWaitHost {
public:
    explicit TFGCertificate(QWidget* owner = nullptr);

    void WaitForCert(const std::string& nick, const std::string& signTime) override;
    void CertArrived() override;

    QLabel* Label1;
    QTimer TimerTimeout;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TimerTimeoutTimer();
    int ticks = 0;
};
