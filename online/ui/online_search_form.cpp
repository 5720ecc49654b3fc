/*
 * Turns typed words into a web address and hands it to the browser. The constructor wires Enter
 * and the search button to the same slot, bbGoClick, which builds the address from the base kept
 * in faqBase_, the field's text and the program's language. The dialog itself loads nothing and
 * shows no results.
 */
#include "online/ui/online_search_form.h"

#include "core/texts/captions.h"
#include "core/ui/form_fonts.h"
#include "online/faq_search.h"
#include "platform/url_opener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCapWindow = 1826;
constexpr int kCapClose = 92;
constexpr int kCapSearch = 28;
}  // namespace

TfrmOnlineSearch::TfrmOnlineSearch(const QString& faqBase, QWidget* parent) : QDialog(parent), faqBase_(faqBase) {
    setObjectName(QStringLiteral("frmOnlineSearch"));
    setWindowTitle(GetCaption(kCapWindow));
    auto* root = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    lbSearch = new QLabel(GetCaption(kCapSearch), this);
    lbSearch->setObjectName(QStringLiteral("lbSearch"));
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    lbSearch->setBuddy(edSearch);
    bbGo = new QPushButton(GetCaption(kCapSearch), this);
    bbGo->setObjectName(QStringLiteral("bbGo"));
    // In a QDialog, Enter also presses an auto-default button. Enter already clicks bbGo through
    // returnPressed, so leaving this on would search twice.
    bbGo->setAutoDefault(false);
    line->addWidget(lbSearch);
    line->addWidget(edSearch, 1);
    line->addWidget(bbGo);
    root->addLayout(line);
    bbClose = new QPushButton(GetCaption(kCapClose), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    // Off for the same key: Enter in the field must not press Close.
    bbClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbClose);
    root->addLayout(buttons);
    // Enter in the field searches (and leaves the window open for the next search).
    connect(edSearch, &QLineEdit::returnPressed, bbGo, &QPushButton::click);
    connect(bbGo, &QPushButton::clicked, this, &TfrmOnlineSearch::bbGoClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(edSearch, bbGo);
    setTabOrder(bbGo, bbClose);
    ApplyLanguageCharset(this);
}

void TfrmOnlineSearch::bbGoClick() {
    // Read at each click, so the language in force at that moment counts. Case is ignored: "dutch"
    // and "DUTCH" both match, while any other name gives false.
    const bool dutch = currentLanguage().compare(QLatin1String("Dutch"), Qt::CaseInsensitive) == 0;
    // The address is optional; when FaqSearchAddress gives none, no browser opens and the dialog
    // stays as it was.
    if (const auto url = online::FaqSearchAddress(faqBase_, edSearch->text(), dutch)) OpenWebAddress(*url);
}

}  // namespace vd
