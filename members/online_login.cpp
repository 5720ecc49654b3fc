#include "members/online_login.h"

#include <QRandomGenerator>

namespace vd {

bool AssignOnlineLogin(const QString& email, OnlineLogin& login) {
    const int at = int(email.indexOf(QLatin1Char('@')));
    if (at < 0) return false;
    bool changed = false;
    // The initial password is a secret: drawn from the system's secure generator.
    QRandomGenerator* rng = QRandomGenerator::system();
    if (login.userName.isEmpty()) {
        login.userName = email.left(at) + QString::number(rng->bounded(9999));
        changed = true;
    }
    if (login.password.isEmpty()) {
        QString digits;
        for (int i = 0; i < 5; ++i) digits.append(QChar(u'0' + rng->bounded(10)));
        login.password = digits;
        changed = true;
    }
    return changed;
}

}  // namespace vd
