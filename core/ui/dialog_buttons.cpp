/*
 * Builds the buttons that dialogs share and gives them the object names by which they can be
 * found. No signal is connected here: the caller gets the pointers and wires them itself.
 */
#include "core/ui/dialog_buttons.h"

#include "core/texts/captions.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace vd {

DialogButtons addOkCancelRow(QBoxLayout* layout, QWidget* owner, const QString& okText) {
    DialogButtons b;
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    b.ok = new QPushButton(okText, owner);
    b.ok->setObjectName(QStringLiteral("bbOK"));
    // Enter in a line edit of the dialog presses the default button.
    b.ok->setDefault(true);
    b.cancel = new QPushButton(GetCaption(31), owner);
    b.cancel->setObjectName(QStringLiteral("bbCancel"));
    row->addWidget(b.ok);
    row->addWidget(b.cancel);
    // The outer layout takes ownership of the row, while the buttons are children of owner.
    layout->addLayout(row);
    return b;
}

SaveCloseButtons addSaveCloseRow(QBoxLayout* layout, QWidget* owner, int closeCaption) {
    SaveCloseButtons b;
    auto* row = new QHBoxLayout;
    // The row joins the outer layout while still empty; the buttons added below appear in it all
    // the same.
    layout->addLayout(row);
    row->addStretch(1);
    b.save = new QPushButton(GetCaption(29), owner);
    b.save->setObjectName(QStringLiteral("bbSave"));
    b.save->setDefault(true);
    b.close = new QPushButton(GetCaption(closeCaption), owner);
    b.close->setObjectName(QStringLiteral("bbClose"));
    row->addWidget(b.save);
    row->addWidget(b.close);
    return b;
}

QPushButton* namedButton(QWidget* owner, const char* name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, owner);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

QToolButton* captionToolButton(QWidget* owner, const char* name, int caption) {
    auto* b = new QToolButton(owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(GetCaption(caption));
    b->setToolTip(GetCaption(caption));
    // A tool button takes focus by Tab alone unless told otherwise; StrongFocus adds the click.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

}  // namespace vd
