// The number edit as the user meets it: typed keys, Enter in a dialog, and pasted text.
#include "core/ui/num_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vd;

namespace {

struct EditInDialog {
    QDialog dialog;
    TNumEdit* edit = new TNumEdit(&dialog);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    EditInDialog() {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(ok);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        edit->setDecimalSeparator(QLatin1Char(','));
        dialog.show();
        edit->setFocus();
    }
};

}  // namespace

TEST(NumEdit, TypedKeys) {
    const struct {
        bool real;
        bool phone;
        const char* typed;
        const char* shown;
    } cases[] = {
        {true, false, "12,5,", "12,5"},
        {true, false, "12-,5-", "12-,5"},
        {false, false, "12,5", "125"},
        {false, false, "1a2 3", "123"},
        {false, true, "+32 (9) 12-34/5.6", "32 (9) 12-34/5.6"},
        {true, true, "1,2", "12"},
    };
    for (const auto& c : cases) {
        EditInDialog f;
        f.edit->setRealType(c.real);
        f.edit->setPhoneType(c.phone);
        QTest::keyClicks(f.edit, c.typed);
        EXPECT_EQ(f.edit->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST(NumEdit, EnterReachesTheDefaultButtonExceptInATelephoneField) {
    {
        EditInDialog f;
        f.edit->setRealType(true);
        QTest::keyClicks(f.edit, "12");
        QTest::keyClick(f.edit, Qt::Key_Backspace);
        EXPECT_EQ(f.edit->text(), "1");
        QTest::keyClick(f.edit, Qt::Key_Return);
        EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
    }
    {
        EditInDialog f;
        f.edit->setPhoneType(true);
        QTest::keyClicks(f.edit, "0123");
        QTest::keyClick(f.edit, Qt::Key_Return);
        EXPECT_TRUE(f.dialog.isVisible());
        EXPECT_EQ(f.dialog.result(), QDialog::Rejected);
        EXPECT_EQ(f.edit->text(), "0123");
        QTest::keyClick(f.edit, Qt::Key_Escape);  // Escape still closes it
        EXPECT_FALSE(f.dialog.isVisible());
    }
}

TEST(NumEdit, PastedTextIsFilteredAndProgramTextIsNot) {
    EditInDialog f;
    f.edit->setRealType(true);
    f.edit->setText(QStringLiteral("7,5"));  // the program's own value stands as given
    EXPECT_EQ(f.edit->text(), "7,5");
    QApplication::clipboard()->setText(QStringLiteral("1,2x-3"));
    f.edit->setCursorPosition(0);
    f.edit->paste();
    EXPECT_EQ(f.edit->text(), "12-37,5");
    EXPECT_EQ(f.edit->cursorPosition(), 4);
    // Pasted over a selection that holds the separator: the paste may bring one.
    f.edit->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("0,25"));
    f.edit->paste();
    EXPECT_EQ(f.edit->text(), "0,25");
}

// Whoever listens to the edit hears the text that stands, and the next paste is judged on it.
TEST(NumEdit, ListenersHearTheFilteredText) {
    EditInDialog f;
    f.edit->setRealType(true);
    QStringList changed, edited;
    QObject::connect(f.edit, &QLineEdit::textChanged, [&changed](const QString& t) { changed << t; });
    QObject::connect(f.edit, &QLineEdit::textEdited, [&edited](const QString& t) { edited << t; });
    QApplication::clipboard()->setText(QStringLiteral("1x,5"));
    f.edit->paste();
    EXPECT_EQ(f.edit->text(), "1,5");
    EXPECT_EQ(changed, QStringList{"1,5"});
    EXPECT_EQ(edited, QStringList{"1,5"});
    // A second paste with a separator: the field already holds one.
    QApplication::clipboard()->setText(QStringLiteral(",7a"));
    f.edit->paste();
    EXPECT_EQ(f.edit->text(), "1,57");
    EXPECT_EQ(changed.last(), "1,57");
    EXPECT_EQ(edited.last(), "1,57");
    // The program's text still stands as given, and the user's next key is judged on it.
    f.edit->setText(QStringLiteral("9x"));
    EXPECT_EQ(f.edit->text(), "9x");
    QTest::keyClicks(f.edit, "2y");
    EXPECT_EQ(f.edit->text(), "9x2");
}
