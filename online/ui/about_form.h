#pragma once
// The about box of the Help menu: the program's name, version and build, and the club's logo
// (Images/Logo.bmp of the program folder) when there is one.
#include <QDialog>

class QLabel;
class QPushButton;

namespace vd {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    // `programFolder` with its trailing '/'.
    explicit TfrmAbout(const QString& programFolder, QWidget* parent = nullptr);

    QLabel* lbVersion = nullptr;
    QLabel* imLogo = nullptr;
    QPushButton* bbClose = nullptr;
};

// The version label's text: the name, the login form's version text, " build " and the build.
QString AboutVersionText();

}  // namespace vd
