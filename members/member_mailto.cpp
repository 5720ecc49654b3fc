#include "members/member_mailto.h"

namespace vd {

QUrl MemberMailtoUrl(const QString& address) {
    // '@' and '.' stay as they are; everything else that is not plain is encoded.
    const QByteArray encoded = QUrl::toPercentEncoding(address.trimmed(), "@.!$'*+-/=^_`{|}~");
    return QUrl::fromEncoded(QByteArrayLiteral("mailto:") + encoded, QUrl::StrictMode);
}

std::optional<QUrl> CompanyMailtoUrl(const QString& address) {
    if (!address.contains(QLatin1Char('@'))) return std::nullopt;
    const QUrl url = MemberMailtoUrl(address);
    if (!url.isValid()) return std::nullopt;
    return url;
}

std::optional<QUrl> CompanyWebUrl(const QString& address) {
    QString text = address.trimmed();
    if (text.isEmpty()) return std::nullopt;
    // "www.club.be" or "club.be/page": no scheme before the first slash.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (colon < 0 || (slash >= 0 && slash < colon)) text.prepend(QStringLiteral("http://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

}  // namespace vd
