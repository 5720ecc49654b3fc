#pragma once
// The Help menu's online FAQ search: the words typed open the maker's FAQ pages in the browser.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vd {

class TfrmOnlineSearch : public QDialog {
    Q_OBJECT
public:
    // `faqBase`: the FAQ site's address (of the build, unless a test gives another).
    explicit TfrmOnlineSearch(const QString& faqBase, QWidget* parent = nullptr);

    // Opens the FAQ search for the words in edSearch; nothing for blanks only.
    void bbGoClick();

    QLabel* lbSearch = nullptr;
    QLineEdit* edSearch = nullptr;
    QPushButton* bbGo = nullptr;
    QPushButton* bbClose = nullptr;

private:
    QString faqBase_;
};

}  // namespace vd
