#include "members/ui/search_widgets.h"

#include "core/db/data_module.h"

#include <QComboBox>
#include <QDateEdit>

namespace vd::search_ui {

QComboBox* combo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(8);
    return c;
}

void fill(QComboBox* c, const SearchList& items, const QVariant& none) {
    const QSignalBlocker block(c);
    c->clear();
    c->addItem(QString(), none);
    for (const SearchListItem& i : items) c->addItem(i.name, i.key);
    c->setCurrentIndex(0);
}

int keyOf(const QComboBox* c, int none) {
    const QVariant v = c->currentData();
    return v.isValid() && !v.isNull() ? v.toInt() : none;
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    const QChar sep = TData::instance() ? TData::instance()->DateSeparator : QLatin1Char('-');
    d->setDisplayFormat(QStringLiteral("dd%1MM%1yyyy").arg(sep));
    return d;
}

}  // namespace vd::search_ui
