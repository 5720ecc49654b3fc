/*
 * Builds the FAQ search address from a base and the typed words, and returns it only if it parses
 * strictly as an https address with a host.
 */
#include "online/faq_search.h"

namespace vd::online {

QString FaqBaseAddress() { return QStringLiteral(VELDESK_FAQ_BASE); }

std::optional<QUrl> FaqSearchAddress(const QString& base, const QString& words, bool dutch) {
    const QString text = words.trimmed();
    if (text.isEmpty()) return std::nullopt;
    QString b = base.trimmed();
    while (b.endsWith(QLatin1Char('/'))) b.chop(1);
    // Encoding comes first, so a typed plus is already %2B when blanks become "+": "a + b" gives
    // "a+%2B+b".
    const QByteArray search = QUrl::toPercentEncoding(text).replace("%20", "+");
    const QByteArray address = b.toUtf8() + "/faq/index.php?search=" + search + "&submit=" + (dutch ? "Zoeken" : "Search") +
                               "&action=search&searchcategory=%25";
    const QUrl url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return std::nullopt;
    return url;
}

}  // namespace vd::online
