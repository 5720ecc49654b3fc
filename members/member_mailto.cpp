#include "members/member_mailto.h"

namespace vd {

QUrl MemberMailtoUrl(const QString& address) {
    // '@' and '.' stay as they are; everything else that is not plain is encoded.
    const QByteArray encoded = QUrl::toPercentEncoding(address.trimmed(), "@.!$'*+-/=^_`{|}~");
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:") + encoded, QUrl::StrictMode);
}

}  // namespace vd
