#include "platform/pcsc_readers.h"

#include <winscard.h>

#include <vector>

namespace vd {

QStringList SplitPcscMultiString(const char* buffer, unsigned long length) {
    QStringList out;
    unsigned long start = 0;
    for (unsigned long i = 0; i < length; ++i) {
        if (buffer[i] != '\0') continue;
        if (i == start) break;  // the empty name ends the list
        out << QString::fromLocal8Bit(buffer + start, qsizetype(i - start));
        start = i + 1;
    }
    return out;
}

QStringList ListPcscReaders() {
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS) return {};
    QStringList out;
    // The length is asked first, so that no reader is cut off however long the list grows.
    DWORD length = 0;
    if (SCardListReaders(context, nullptr, nullptr, &length) == SCARD_S_SUCCESS && length > 0) {
        std::vector<char> buffer(length + 1, '\0');
        if (SCardListReaders(context, nullptr, buffer.data(), &length) == SCARD_S_SUCCESS)
            out = SplitPcscMultiString(buffer.data(), qMin<unsigned long>(length, buffer.size()));
    }
    SCardReleaseContext(context);
    return out;
}

}  // namespace vd
