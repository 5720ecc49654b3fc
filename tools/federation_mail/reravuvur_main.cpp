// The federation's mail-scan tool, our stand-in: started in the program folder with "1" or "0"
// and the desk program's local-message handle, it files the sets that came into the station's
// mailbox into the received folders and then tells the desk program (WM_KRB_MAIL).
#include "platform/local_messages.h"
#include "tools/federation_mail/mail_folders.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    vd::federation_mail::fileReceivedSets(QDir::currentPath());
    if (args.size() >= 3) vd::sendLocalMessageToHandle(args.at(2), QString::fromLatin1(vd::WM_KRB_MAIL));
    return 0;
}
