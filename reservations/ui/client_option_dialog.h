#pragma once
// TfrmCliSelOpt: the client at the reservation kiosk picks one of a resource's options (a variant
// of an activity) in his own language. The row the list stands on when the window closes is the
// choice; without a move, the first option.
#include <QDialog>
#include <QStringList>
#include <optional>

class QPushButton;
class QTableWidget;
class QWidget;

namespace vd {

class TData;

class TfrmCliSelOpt : public QDialog {
    Q_OBJECT
public:
    // `options` not empty; `nativeLang` the client's language (0 English .. 9 Greek).
    TfrmCliSelOpt(const QStringList& options, int nativeLang, QWidget* owner = nullptr);

    int selectedIndex() const;
    QString selectedOption() const;

    QTableWidget* dxShedule = nullptr;
    QPushButton* btSelect = nullptr;

private:
    QStringList options_;
};

// The option of the resource the client chooses: nothing without options (no window then),
// else the window shown modally and the row it closed on.
std::optional<QString> ChooseResourceOption(const TData& data, QWidget* owner, int resId, int nativeLang);

}  // namespace vd
