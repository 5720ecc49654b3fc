// A stand-in for the support agent: appends its arguments, one line per start and separated by
// tabs, to the file $VELDESK_RECORDING_FILE names, so a test sees how the agent was started.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* file = std::getenv("VELDESK_RECORDING_FILE");
    if (!file) return 1;
    std::FILE* out = std::fopen(file, "a");
    if (!out) return 1;
    for (int i = 1; i < argc; ++i) std::fprintf(out, i > 1 ? "\t%s" : "%s", argv[i]);
    std::fputc('\n', out);
    std::fclose(out);
    return 0;
}
