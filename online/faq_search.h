#pragma once
// The Help menu's online FAQ search: the address of the maker's FAQ pages for the words typed.
#include <QString>
#include <QUrl>
#include <optional>

namespace vd::online {

// The FAQ site of this build (an https address).
QString FaqBaseAddress();
// base + "/faq/index.php?search=" + the words + "&submit=Search&action=search&searchcategory=%25"
// ("Zoeken" in place of "Search" for Dutch). The words are percent-encoded, each blank a "+",
// so that what is typed stays a search text ("a&b" is searched as a&b). Nothing for a text of
// blanks only or a base that is not https.
std::optional<QUrl> FaqSearchAddress(const QString& base, const QString& words, bool dutch);

}  // namespace vd::online
