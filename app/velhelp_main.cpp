// Velhelp: the background agent of the workstation. It starts and ends until its queue
// work is built; the arguments are the workstation number and the club's registration number.
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velhelp"));
    return 0;
}
