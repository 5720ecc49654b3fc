#pragma once
// The start-up picture: a borderless 356 x 118 form, centred, that shows Images/Logo.bmp
// of the program folder while the long-lived objects are built; empty when there is no logo.
#include <QWidget>

class QLabel;

namespace vd {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(const QString& programFolder, QWidget* parent = nullptr);
    bool hasLogo() const { return hasLogo_; }

private:
    QLabel* ImageLogo = nullptr;
    bool hasLogo_ = false;
};

}  // namespace vd
