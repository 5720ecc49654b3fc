// The federation's send tool, our stand-in: started without arguments in the program folder, it
// hands every queued set of the outgoing folders to the station it is meant for.
#include "tools/federation_mail/mail_folders.h"

#include <QCoreApplication>
#include <QDir>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    vd::federation_mail::sendQueuedSets(QDir::currentPath());
    return 0;
}
