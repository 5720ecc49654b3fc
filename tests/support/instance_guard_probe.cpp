// Takes the single-instance mark named on the command line and reports on stdout:
// "held" (then holds it until stdin closes) or "busy".
#include "platform/instance_guard.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    vd::InstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    if (!guard.acquire()) { std::puts("busy"); std::fflush(stdout); return 0; }
    std::puts("held");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {}
    return 0;
}
