/*
 * Builds the printer settings dialog from the field table: each key is looked up, turned into a
 * control that suits its kind, and filled from loaded_, the snapshot taken at opening. The
 * controls are registered in controls_ under their key, and this map is what later lookups and the
 * saving go through. Font sizes have no control, so a chosen size is written into loaded_ itself.
 * On Save, collect() copies the snapshot and lays the controls' contents over it, so keys without
 * a control keep their loaded value. The dialog closes only after a successful save; leaving it
 * otherwise discards the edits.
 */
#include "settings/ui/printer_settings_form.h"

#include "core/frame/app_context.h"
#include "core/frame/frame_commands.h"
#include "core/texts/captions.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd {

namespace {
constexpr int kCaptionPrinting = 1748;
constexpr int kCaptionClose = 92;
constexpr int kCaptionCardGroup = 597;
constexpr int kCaptionLabelGroup = 1100;
constexpr int kCaptionPortrait = 1103;
constexpr int kCaptionLandscape = 1104;
constexpr int kCaptionTicketFont = 310;

using K = PrinterControl;

// The pointer refers to the table's own entry, not to a copy. An unknown key gives nullptr, which
// callers handling arbitrary keys have to check.
const PrinterSettingField* fieldOf(const QString& key) {
    for (const PrinterSettingField& f : printerSettingFields())
        if (QLatin1String(f.key) == key) return &f;
    return nullptr;
}

// The size key the font button of a font field keeps its size in.
QString sizeKeyOf(const QString& fontKey) {
    // A font's name field and its size field are tied together by naming the same control in the
    // table. The result is empty when the font key is unknown or no size field shares its control.
    const PrinterSettingField* font = fieldOf(fontKey);
    if (!font) return QString();
    for (const PrinterSettingField& f : printerSettingFields())
        if (f.kind == K::FontSize && QLatin1String(f.control) == QLatin1String(font->control)) return QString::fromLatin1(f.key);
    return QString();
}
}  // namespace

TfrmPrintSet::TfrmPrintSet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPrintSet"));
    setWindowTitle(GetCaption(kCaptionPrinting));
    // Has to come before the first control is made, since the lambdas below read both the printer
    // list and the values from loaded_.
    loaded_ = LoadPrinterSettings(ws(), systemPrinterNames());

    // One control per object name, made in the order of the screen (which is its tab order).
    auto make = [this](const char* key, QWidget* parent) -> QWidget* {
        // A key without a field, or whose field has no settings entry, produces no widget; the
        // callers below skip it on nullptr.
        const PrinterSettingField* f = fieldOf(QString::fromLatin1(key));
        if (!f || !printerSettingEntry(*f)) return nullptr;
        const QString k = QString::fromLatin1(f->key);
        QWidget* w = nullptr;
        switch (f->kind) {
        case K::Printer: {
            auto* list = new QComboBox(parent);
            list->addItems(loaded_.printers);
            // A key without a chosen printer gives -1, so the list opens with nothing selected
            // instead of suggesting the first printer.
            list->setCurrentIndex(loaded_.chosen.value(k, -1));
            w = list;
            break;
        }
        case K::Orientation: {
            auto* list = new QComboBox(parent);
            list->addItems({GetCaption(kCaptionPortrait), GetCaption(kCaptionLandscape)});
            // A missing or non-numeric value reads as 0 and selects portrait, 1 selects landscape,
            // and 2 or -1 leaves the list without a selection.
            const int index = loaded_.values.value(k).toInt();
            list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
            w = list;
            break;
        }
        case K::Check: {
            auto* box = new QCheckBox(GetCaption(f->caption), parent);
            // Only the exact text "1" ticks the box; collect() writes back "1" or "0".
            box->setChecked(loaded_.values.value(k) == QLatin1String("1"));
            w = box;
            break;
        }
        case K::FontName: {
            auto* ed = new QLineEdit(loaded_.values.value(k), parent);
            ed->setReadOnly(true);
            w = ed;
            break;
        }
        case K::Text:
        case K::Number: w = new QLineEdit(loaded_.values.value(k), parent); break;
        // These two kinds get no widget of their own: their value belongs to the control of a
        // related field, which control() finds through the shared control name.
        case K::PrinterName:
        case K::FontSize: return nullptr;
        }
        // The object name comes from the table's control name, not from the key. The fallback
        // search in control() compares against it, so the two must stay equal.
        w->setObjectName(QString::fromLatin1(f->control));
        controls_.insert(k, w);
        // A hidden control is still registered, so collect() carries its value through a save
        // unchanged.
        if (!f->shown) w->hide();
        return w;
    };
    // Adds one field as a form row. An explicit caption wins over the table's; an empty one falls
    // back to it, which is why the second and third ticket text pass a single space to get a blank
    // label.
    auto labelled = [&](QFormLayout* form, const char* key, QWidget* parent, const QString& caption = QString()) {
        QWidget* w = make(key, parent);
        if (!w) return;
        const PrinterSettingField* f = fieldOf(QString::fromLatin1(key));
        // A check box already carries its caption, so it takes the whole row without a label.
        if (qobject_cast<QCheckBox*>(w)) {
            form->addRow(w);
        } else {
            auto* label = new QLabel(caption.isEmpty() && f->caption > 0 ? GetCaption(f->caption) : caption, parent);
            label->setBuddy(w);
            form->addRow(label, w);
            // The label is a separate widget, so it has to be hidden too or the caption of a
            // hidden field would remain on the form.
            if (!f->shown) label->hide();
        }
    };

    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    layout->addLayout(columns);

    auto* printers = new QFormLayout;
    for (const char* key : {"TicketPrinter", "DefaultPrinter", "KitchenPrinter", "TablePrinter"}) labelled(printers, key, this);
    left->addLayout(printers);

    gbCard = new QGroupBox(GetCaption(kCaptionCardGroup), this);
    gbCard->setObjectName(QStringLiteral("gbCard"));
    auto* card = new QFormLayout(gbCard);
    labelled(card, "CardPrinter", gbCard);
    labelled(card, "Orientcard", gbCard);
    for (const char* key : {"PreviewCards", "MagnCode", "PrintBarCodeNumber"}) labelled(card, key, gbCard);
    labelled(card, "CardHeader", gbCard);
    labelled(card, "BackgrBmp", gbCard);
    // The card background's browse button, hidden with its field.
    SpeedButton1 = new QPushButton(QStringLiteral("..."), gbCard);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->hide();
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QDir::homePath(), QStringLiteral("bmp (*.bmp);;jpg (*.jpg)"));
        // Cancelling the file dialog gives an empty name, and the path already in the field stays.
        if (auto* ed = qobject_cast<QLineEdit*>(control(QStringLiteral("BackgrBmp"))); ed && !file.isEmpty()) ed->setText(file);
    });
    left->addWidget(gbCard);

    gbLabels = new QGroupBox(GetCaption(kCaptionLabelGroup), this);
    gbLabels->setObjectName(QStringLiteral("gbLabels"));
    auto* labels = new QFormLayout(gbLabels);
    labelled(labels, "LabelsPrinter", gbLabels);
    labelled(labels, "Orientation", gbLabels);
    left->addWidget(gbLabels);
    left->addStretch();

    auto* fonts = new QGridLayout;
    // Each row holds the address of the member that receives its button, so one loop can set all
    // three. An empty caption means the table's caption is used.
    const struct {
        const char* key;
        QPushButton** button;
        const char* name;
        QString caption;
    } fontRows[] = {
        {"TicketFont", &btFont, "btFont", GetCaption(kCaptionTicketFont)},
        {"TicketFont1", &btFont1, "btFont1", GetCaption(kCaptionTicketFont) + QStringLiteral(" 1")},
        {"KitchenFont", &btFont2, "btFont2", QString()},
    };
    int row = 0;
    for (const auto& r : fontRows) {
        QWidget* ed = make(r.key, this);
        // Without its field the row is left out and the button member stays nullptr, which the tab
        // order loop allows for.
        if (!ed) continue;
        const PrinterSettingField* f = fieldOf(QString::fromLatin1(r.key));
        auto* label = new QLabel(r.caption.isEmpty() ? GetCaption(f->caption) : r.caption, this);
        auto* button = new QPushButton(QStringLiteral("..."), this);
        button->setObjectName(QString::fromLatin1(r.name));
        label->setBuddy(button);
        *r.button = button;
        fonts->addWidget(label, row, 0);
        fonts->addWidget(ed, row, 1);
        // The row number advances only here, after all three cells are placed, so a skipped font
        // leaves no gap in the grid.
        fonts->addWidget(button, row++, 2);
        // The handler outlives the constructor's local table, so it captures its own copy of the
        // key.
        const QString key = QString::fromLatin1(r.key);
        connect(button, &QPushButton::clicked, this, [this, key] {
            bool ok = false;
            const QString sizeKey = sizeKeyOf(key);
            // The button exists only if its edit was made, so the cast finds one. Starting from
            // the shown text means a font picked earlier but not yet saved is offered again.
            QFont current(qobject_cast<QLineEdit*>(control(key))->text());
            // A missing size reads as 0, which is no valid point size; the font then keeps its
            // default one.
            if (const int size = loaded_.values.value(sizeKey).toInt(); size > 0) current.setPointSize(size);
            const QFont font = QFontDialog::getFont(&ok, current, this);
            if (ok) chooseFont(key, font);
        });
    }
    right->addLayout(fonts);

    auto* tickets = new QFormLayout;
    for (const char* key : {"AutTicket", "PrintZState", "PrintDishes", "TableOrderTicket", "NotKitchenOrder", "PrintOrderTicket",
                            "PrintCRstate", "PrintKitchInTablesOnly"})
        labelled(tickets, key, this);
    labelled(tickets, "numPrintTickets", this);
    labelled(tickets, "TicketText1", this);
    labelled(tickets, "TicketText2", this, QStringLiteral(" "));
    labelled(tickets, "TicketText3", this, QStringLiteral(" "));
    right->addLayout(tickets);
    right->addStretch();

    const SaveCloseButtons keys = addSaveCloseRow(layout, this, kCaptionClose);
    bbSave = keys.save;
    bbClose = keys.close;
    connect(bbSave, &QPushButton::clicked, this, &TfrmPrintSet::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);

    // The screen's order is the tab order: printers, cards, labels, fonts, tickets, buttons.
    QWidget* previous = nullptr;
    // Can be built only now, because control() and the button members give nullptr for anything
    // not made yet.
    const QList<QWidget*> order = {control(QStringLiteral("TicketPrinter")), control(QStringLiteral("DefaultPrinter")),
                                   control(QStringLiteral("KitchenPrinter")), control(QStringLiteral("TablePrinter")),
                                   control(QStringLiteral("CardPrinter")),    control(QStringLiteral("Orientcard")),
                                   control(QStringLiteral("PreviewCards")),   control(QStringLiteral("MagnCode")),
                                   control(QStringLiteral("LabelsPrinter")),  control(QStringLiteral("Orientation")),
                                   btFont, btFont1, btFont2,
                                   control(QStringLiteral("AutTicket")),      control(QStringLiteral("PrintZState")),
                                   control(QStringLiteral("PrintDishes")),    control(QStringLiteral("TableOrderTicket")),
                                   control(QStringLiteral("NotKitchenOrder")), control(QStringLiteral("PrintOrderTicket")),
                                   control(QStringLiteral("PrintCRstate")),   control(QStringLiteral("PrintKitchInTablesOnly")),
                                   control(QStringLiteral("numPrintTickets")), control(QStringLiteral("TicketText1")),
                                   control(QStringLiteral("TicketText2")),    control(QStringLiteral("TicketText3")),
                                   bbSave, bbClose};
    // Absent controls are bridged: if btFont1 is nullptr, btFont is followed directly by btFont2.
    for (QWidget* w : order) {
        if (!w) continue;
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
}

QWidget* TfrmPrintSet::control(const QString& key) const {
    // A key with its own control is found directly. Otherwise the control sharing the field's
    // control name is returned, so a font size key yields the edit showing the font's family.
    if (QWidget* w = controls_.value(key)) return w;
    // A name or size key shares its list's or field's control.
    const PrinterSettingField* f = fieldOf(key);
    if (!f) return nullptr;
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it)
        if (it.value()->objectName() == QLatin1String(f->control)) return it.value();
    return nullptr;
}

// Looks only at keys that own a control, without the fallback of control(). A key whose control is
// no combo box gives nullptr.
QComboBox* TfrmPrintSet::printerList(const QString& indexKey) const { return qobject_cast<QComboBox*>(controls_.value(indexKey)); }

void TfrmPrintSet::chooseFont(const QString& fontKey, const QFont& font) {
    if (auto* ed = qobject_cast<QLineEdit*>(control(fontKey))) ed->setText(font.family());
    // The size has no control, so it goes into the snapshot that collect() starts from. A font
    // sized in pixels reports a point size of -1, and then the previous size is kept.
    const QString sizeKey = sizeKeyOf(fontKey);
    if (!sizeKey.isEmpty() && font.pointSize() > 0) loaded_.values.insert(sizeKey, QString::number(font.pointSize()));
}

PrinterSettingsEdit TfrmPrintSet::collect() const {
    // Starting from the snapshot preserves font sizes and other entries that no control shows.
    PrinterSettingsEdit edit = loaded_;
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        // Every key in controls_ was registered by the constructor after its field was found, so
        // this lookup succeeds.
        const PrinterSettingField* f = fieldOf(it.key());
        QWidget* w = it.value();
        if (auto* list = qobject_cast<QComboBox*>(w)) {
            // A printer list yields a position within loaded_.printers and goes into chosen; an
            // orientation list stores its position as text among the values. With nothing selected
            // both record -1.
            if (f->kind == K::Printer) edit.chosen.insert(it.key(), list->currentIndex());
            else edit.values.insert(it.key(), QString::number(list->currentIndex()));
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            edit.values.insert(it.key(), box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (auto* ed = qobject_cast<QLineEdit*>(w)) {
            edit.values.insert(it.key(), ed->text());
        }
    }
    return edit;
}

void TfrmPrintSet::bbSaveClick() {
    if (!SavePrinterSettings(collect())) {
        // The dialog stays open after a failed save, so the entries are kept and can be saved
        // again.
        ShowErrorMessage(kMsgSaveFailed);
        return;
    }
    accept();
}

// ---- the settings menu -----------------------------------------------------------------------

void PrinterSettingsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TfrmMain* owner = &frame;
    context.commands.setHandler(QStringLiteral("gsPrinting"), [owner] {
        // A new form per call reads the settings and the system's printers afresh. The handler
        // keeps a pointer to the main window, which therefore must outlive the registered command.
        TfrmPrintSet form(owner);
        form.exec();
    });
}

}  // namespace vd
