/*
 * Shows the list of sun benches and opens a modal editor for one of them. The list keeps benches_
 * in step with the table rows, so a row number leads to a bench id, and it is read anew after each
 * editor run and each successful delete. The editor loads a row into loaded_, fills its fields
 * from it and on save hands over both the loaded and the edited values, so that changes made
 * elsewhere can be reported. Reads and writes run inside guarded(), whose false result means the
 * step failed and the window keeps what it had. The picture is only noted as a path and a changed
 * flag until the save.
 */
#include "resources/ui/sunbenches_form.h"

#include "core/db/columns.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/dialog_buttons.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/grids.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "resources/resources_log.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace sb = tbl::Sunbenches;

namespace {

constexpr int kCapList = 270, kCapBench = 262, kCapNew = 27, kCapEdit = 26, kCapDelete = 34, kCapClose = 92;
constexpr int kCapEditor = 805, kCapName = 217, kCapActivation = 800, kCapCoolDown = 808, kCapInfo = 806, kCapPicture = 804,
              kCapSkinType = 801, kCapRecommended = 988, kCapLongest = 6360, kCapShortest = 6361;
constexpr int kMsgDeleteItem = 9;
constexpr int kYes = 6;
constexpr int kMaxMinutes = 999;

QSpinBox* minutesBox(QWidget* parent, const QString& name) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    // QSpinBox clamps what it is given to this range, so the fields show and return 0 to 999 only.
    box->setRange(0, kMaxMinutes);
    box->setSuffix(QStringLiteral(" min"));
    return box;
}

// Used both for column names and for widget names: column(kT[0], "MAX") gives T1MAX, and the spin
// box is called edT1MAX. Renaming an entry changes both.
const char* const kT[] = {"T1", "T2", "T3", "T4"};

QString column(const char* base, const char* suffix = "") { return QString::fromLatin1(base) + QString::fromLatin1(suffix); }

}  // namespace

// --- the editor ------------------------------------------------------------------------------

TfrmEdSunb::TfrmEdSunb(TData& data, int ids, QWidget* owner) : QDialog(owner), data_(data), ids_(ids) {
    setObjectName(QStringLiteral("frmEdSunb"));
    setWindowTitle(GetCaption(kCapEditor));
    // A failure here does not stop the constructor: loaded_ stays empty and the window opens with
    // blank fields.
    guarded([&] {
        // The folder the pictures are kept in exists from the editor's opening on.
        EnsureSunbenchPictureFolder(data_);
        // A new bench has id 0 and nothing to read. A row that is no longer there also leaves
        // loaded_ empty.
        if (ids_ > 0)
            if (auto row = SunbenchRow(data_, ids_)) loaded_ = *row;
    }, kMsgReadFailed, lcResources());

    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(128);
    edActivationTime = minutesBox(this, QStringLiteral("edActivationTime"));
    // A plain line and not a minutes box, because an empty cool-down must stay distinct from 0,
    // which a spin box can't show.
    edCoolDownTime = new QLineEdit(this);
    edCoolDownTime->setObjectName(QStringLiteral("edCoolDownTime"));
    meInfo = new QPlainTextEdit(this);
    meInfo->setObjectName(QStringLiteral("meInfo"));
    // Otherwise Tab would type a tab character here and the keyboard order set below would stop at
    // this field.
    meInfo->setTabChangesFocus(true);
    auto* fields = new QFormLayout;
    auto label = [this](int caption, const char* name) {
        auto* l = new QLabel(GetCaption(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    fields->addRow(label(kCapName, "lbName"), edName);
    fields->addRow(label(kCapActivation, "lbActivationTime"), edActivationTime);
    auto* coolDownRow = new QHBoxLayout;
    coolDownRow->addWidget(edCoolDownTime);
    coolDownRow->addWidget(new QLabel(QStringLiteral("min"), this));
    fields->addRow(label(kCapCoolDown, "lbCoolDownTime"), coolDownRow);
    fields->addRow(label(kCapInfo, "lbInfo"), meInfo);

    imPicture = new QLabel(this);
    imPicture->setObjectName(QStringLiteral("imPicture"));
    imPicture->setFixedSize(160, 120);
    imPicture->setFrameShape(QFrame::StyledPanel);
    imPicture->setAlignment(Qt::AlignCenter);
    sbPicture = namedButton(this, "sbPicture", GetCaption(kCapPicture));
    sbPicture->setToolTip(GetCaption(kCapPicture));
    sbDelPicture = namedButton(this, "sbDelPicture", GetCaption(kCapDelete));
    sbDelPicture->setToolTip(GetCaption(kCapDelete));
    auto* pictureButtons = new QVBoxLayout;
    pictureButtons->addWidget(sbPicture);
    pictureButtons->addWidget(sbDelPicture);
    pictureButtons->addStretch();
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(imPicture);
    pictureRow->addLayout(pictureButtons);
    pictureRow->addStretch();
    fields->addRow(label(kCapPicture, "lbPicture"), pictureRow);

    auto* skin = new QGroupBox(GetCaption(kCapSkinType), this);
    skin->setObjectName(QStringLiteral("gbSkinType"));
    auto* grid = new QGridLayout(skin);
    grid->addWidget(label(kCapRecommended, "lbRecommended"), 0, 1);
    grid->addWidget(label(kCapLongest, "lbMax"), 0, 2);
    grid->addWidget(label(kCapShortest, "lbMin"), 0, 3);
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString::number(i + 1), skin), i + 1, 0);
        // Index i is skin type i + 1 and sits in grid row i + 1, as row 0 holds the headings. The
        // columns run recommended, longest, shortest.
        edT[i] = minutesBox(skin, QStringLiteral("ed") + column(kT[i]));
        edTMAX[i] = minutesBox(skin, QStringLiteral("ed") + column(kT[i], "MAX"));
        edTMIN[i] = minutesBox(skin, QStringLiteral("ed") + column(kT[i], "MIN"));
        grid->addWidget(edT[i], i + 1, 1);
        grid->addWidget(edTMAX[i], i + 1, 2);
        grid->addWidget(edTMIN[i], i + 1, 3);
    }

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(fields);
    lay->addWidget(skin);
    const SaveCloseButtons keys = addSaveCloseRow(lay, this, kCapClose);
    bbSave = keys.save;
    bbClose = keys.close;

    // Load the row as stored.
    edName->setText(valueOf(loaded_, QString(sb::Name)).toString());
    edActivationTime->setValue(valueOf(loaded_, QString(sb::ActivationTime)).toInt());
    const QVariant coolDown = valueOf(loaded_, QString(sb::CoolDownTime));
    // A null is shown as an empty field and a stored 0 as "0"; toInt() alone would turn both into
    // 0.
    edCoolDownTime->setText(coolDown.isNull() ? QString() : QString::number(coolDown.toInt()));
    meInfo->setPlainText(valueOf(loaded_, QString(sb::Info)).toString());
    for (int i = 0; i < 4; ++i) {
        edT[i]->setValue(valueOf(loaded_, column(kT[i])).toInt());
        edTMAX[i]->setValue(valueOf(loaded_, column(kT[i], "MAX")).toInt());
        edTMIN[i]->setValue(valueOf(loaded_, column(kT[i], "MIN")).toInt());
    }
    if (ids_ > 0) {
        const QString path = SunbenchPicturePath(data_, valueOf(loaded_, QString(sb::Picture)).toString());
        // showPicture is called directly and not through sbPictureClick, so PictureChanged stays
        // false and showing the stored picture does not count as a change.
        if (!path.isEmpty() && QFileInfo::exists(path)) showPicture(path);  // a missing file is just not shown
    }

    // Row by row, as the form reads.
    QWidget* order[] = {edName, edActivationTime, edCoolDownTime, meInfo, sbPicture, sbDelPicture};
    // Each call links one pair, so the chain must be set from front to back; it continues from
    // sbDelPicture through the minutes.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    QWidget* last = sbDelPicture;
    for (int i = 0; i < 4; ++i)
        for (QWidget* w : {static_cast<QWidget*>(edT[i]), static_cast<QWidget*>(edTMAX[i]), static_cast<QWidget*>(edTMIN[i])}) {
            // The minutes are walked by skin type: edT1, edT1MAX, edT1MIN, then edT2 and so on to
            // edT4MIN, from where the chain goes to the save button.
            setTabOrder(last, w);
            last = w;
        }
    setTabOrder(last, bbSave);
    setTabOrder(bbSave, bbClose);

    // The file dialog sits behind a std::function so that a caller can put its own answer in place
    // after construction.
    askPictureFile = [this] {
        return QFileDialog::getOpenFileName(this, GetCaption(kCapPicture), QString(),
                                            QStringLiteral("Bitmap (*.bmp);;JPEG (*.jpg)"));
    };
    connect(sbPicture, &QPushButton::clicked, this, &TfrmEdSunb::sbPictureClick);
    connect(sbDelPicture, &QPushButton::clicked, this, &TfrmEdSunb::sbDelPictureClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmEdSunb::bbSaveClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageCharset(this);
    edName->setFocus();
}

void TfrmEdSunb::showPicture(const QString& path) {
    const QPixmap picture(path);
    // A file that can't be read as an image gives a null pixmap; the label is then emptied, so no
    // earlier picture stays on view.
    if (picture.isNull()) {
        imPicture->clear();
        return;
    }
    // The picture is fitted into the label's 160 x 120 without distortion: 400 x 400 becomes 120 x
    // 120, and 640 x 480 fills it exactly.
    imPicture->setPixmap(picture.scaled(imPicture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmEdSunb::sbPictureClick() {
    // An empty function counts as a cancelled choice, as calling it would throw. A cancel returns
    // before either picture member is touched, so an earlier choice or removal stands.
    const QString chosen = askPictureFile ? askPictureFile() : QString();
    if (chosen.isEmpty()) return;
    showPicture(chosen);
    NewPicturePath = chosen;
    PictureChanged = true;
}

// The flag with an empty path stands for removal. The flag with a path is a new picture, and
// without the flag the stored one is left alone.
void TfrmEdSunb::sbDelPictureClick() {
    imPicture->clear();
    NewPicturePath.clear();
    PictureChanged = true;
}

void TfrmEdSunb::bbSaveClick() {
    // Cool-down and picture are missing from this map on purpose: they go to SaveSunbench
    // separately, one as raw text and the other as flag and path.
    QVariantMap edited{
        {QString(sb::Name), edName->text()},
        {QString(sb::ActivationTime), edActivationTime->value()},
        {QString(sb::Info), meInfo->toPlainText()},
    };
    for (int i = 0; i < 4; ++i) {
        edited.insert(column(kT[i]), edT[i]->value());
        edited.insert(column(kT[i], "MAX"), edTMAX[i]->value());
        edited.insert(column(kT[i], "MIN"), edTMIN[i]->value());
    }
    SunbenchSave saved;
    // When the save fails with an error, guarded() returns false and the editor stays open with
    // everything typed, so the user can try again.
    if (!guarded([&] { saved = SaveSunbench(data_, ids_, loaded_, edited, edCoolDownTime->text(), {PictureChanged, NewPicturePath}); },
                 kMsgSaveFailed, lcResources()))
        return;
    const int message = saved.outcome.message;
    // The missing value is the cool-down time, so the cursor goes there with its text selected,
    // ready to be typed over.
    if (message == kMsgSunbenchFieldRequired) {
        ShowErrorMessage(message);
        edCoolDownTime->setFocus();
        edCoolDownTime->selectAll();
        return;
    }
    if (message != 0) {
        MessageBoxPlan plan = planErrorMessage(message);
        // The message text has a place for a value: the conflicting columns joined by commas here,
        // the reason of the failed copy below.
        if (message == kMsgSunbenchChanged) plan.text = plan.text.arg(saved.conflicts.join(QStringLiteral(", ")));
        if (message == kMsgSunbenchPictureNotCopied) plan.text = plan.text.arg(saved.reason);
        ShowMessagePlan(plan);
        // In these two cases loaded_ no longer matches a stored row, so another save from this
        // window would start from old values. Other refusals leave the editor open.
        if (message == kMsgSunbenchChanged || message == kMsgRowGone) reject();  // the list shows the row anew
        return;
    }
    // A new bench gets its id here. It must be taken over before the window ends, because
    // openEditor asks for ids() to select the row.
    ids_ = saved.outcome.id;
    accept();
}

// --- the list --------------------------------------------------------------------------------

TfrmSunbenches::TfrmSunbenches(TData& data, QWidget* owner) : QDialog(owner), data_(data) {
    setObjectName(QStringLiteral("frmSunbenches"));
    setWindowTitle(GetCaption(kCapList));
    dbgSunbenches = makeReadOnlyGrid(this, "dbgSunbenches", {GetCaption(kCapBench)});
    sbNew = namedButton(this, "sbNew", GetCaption(kCapNew));
    sbNew->setToolTip(GetCaption(kCapNew));
    sbEdit = namedButton(this, "sbEdit", GetCaption(kCapEdit));
    sbEdit->setToolTip(GetCaption(kCapEdit));
    sbDel = namedButton(this, "sbDel", GetCaption(kCapDelete));
    sbDel->setToolTip(GetCaption(kCapDelete));
    bbClose = namedButton(this, "bbClose", GetCaption(kCapClose));
    auto* tools = new QHBoxLayout;
    tools->addWidget(sbNew);
    tools->addWidget(sbEdit);
    tools->addWidget(sbDel);
    tools->addStretch();
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(bbClose);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(tools);
    lay->addWidget(dbgSunbenches, 1);
    lay->addLayout(foot);
    setTabOrder(dbgSunbenches, sbNew);
    setTabOrder(sbNew, sbEdit);
    setTabOrder(sbEdit, sbDel);
    setTabOrder(sbDel, bbClose);
    connect(sbNew, &QPushButton::clicked, this, &TfrmSunbenches::sbNewClick);
    connect(sbEdit, &QPushButton::clicked, this, &TfrmSunbenches::sbEditClick);
    connect(sbDel, &QPushButton::clicked, this, &TfrmSunbenches::sbDelClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    // A double click and Enter on a row edit it, as the edit key does.
    connect(dbgSunbenches, &QTableWidget::cellDoubleClicked, this, [this] { sbEditClick(); });
    connect(dbgSunbenches, &QTableWidget::activated, this, [this] { sbEditClick(); });
    ApplyLanguageCharset(this);
    resize(360, 400);
    // Filling needs the table and comes last; it also makes the first row current, so edit and
    // delete have a bench to work on.
    fill(0);
    dbgSunbenches->setFocus();
}

int TfrmSunbenches::currentBench() const {
    const int row = dbgSunbenches->currentRow();
    // currentRow() is -1 when no cell is current. The upper check keeps the index inside benches_
    // should table and list differ.
    if (row < 0 || row >= int(benches_.size())) return 0;
    return benches_[std::size_t(row)].id;
}

// An id that is not in the list changes nothing, so the row selected before stays current.
void TfrmSunbenches::selectBench(int ids) {
    for (std::size_t i = 0; i < benches_.size(); ++i)
        if (benches_[i].id == ids) dbgSunbenches->setCurrentCell(int(i), 0);
}

void TfrmSunbenches::fill(int select) {
    std::vector<SunbenchEntry> benches;
    // The list is read into a local first, so a failed read leaves both benches_ and the table as
    // they were, still matching each other.
    if (!guarded([&] { benches = SunbenchList(data_); }, kMsgReadFailed, lcResources())) return;
    benches_ = std::move(benches);
    dbgSunbenches->setRowCount(0);
    for (const SunbenchEntry& b : benches_) {
        // Rows are appended in the order of benches_, which is what lets currentBench use the row
        // as an index. Sorting the table itself would break that link.
        const int row = dbgSunbenches->rowCount();
        dbgSunbenches->insertRow(row);
        dbgSunbenches->setItem(row, 0, new QTableWidgetItem(b.name));
    }
    // The first row is the fallback and select overrides it: with the wanted bench third in the
    // list, row 0 becomes current and then row 2. If that bench is gone, row 0 stays.
    if (!benches_.empty()) dbgSunbenches->setCurrentCell(0, 0);
    if (select > 0) selectBench(select);
}

void TfrmSunbenches::openEditor(int ids) {
    TfrmEdSunb editor(data_, ids, this);
    // The result of exec() is not needed: ids() tells which bench to select, also after a
    // cancelled edit. A cancelled new bench still has 0, so the current row's bench is kept,
    // looked up before fill rebuilds the list.
    editor.exec();
    // A refused save may mean another desk changed the list: it is read anew either way.
    fill(editor.ids() > 0 ? editor.ids() : currentBench());
}

void TfrmSunbenches::sbNewClick() { openEditor(0); }

void TfrmSunbenches::sbEditClick() {
    const int ids = currentBench();
    if (ids == 0) return;
    openEditor(ids);
}

void TfrmSunbenches::sbDelClick() {
    const int ids = currentBench();
    // Without a current bench the question is not asked, and any answer but kYes ends here with
    // nothing deleted.
    if (ids == 0 || ConfirmDeleteMessage(kMsgDeleteItem) != kYes) return;
    SaveOutcome outcome;
    QString refusal;
    if (!guarded([&] {
            outcome = DeleteSunbench(data_, ids);
            // The text saying where the bench is used is fetched only after a refusal for that
            // reason, and inside the same guard, so an error while reading it is handled like one
            // in the delete.
            if (outcome.message == kMsgSunbenchInUse) refusal = SunbenchInUseText(data_, ids);
        }, kMsgSaveFailed, lcResources()))
        return;
    if (outcome.message != 0) {
        MessageBoxPlan plan = planErrorMessage(outcome.message);
        plan.text = refusal;
        ShowMessagePlan(plan);
        return;
    }
    // The deleted bench can't be selected again, so the list falls back to its first row.
    fill(0);
}

void SunbenchesFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    // The handler is kept beyond this call, so it holds references to the data and the main window
    // and not to this function's locals; both must live as long as the command can be run. Each
    // run builds a new list window, which reads the benches afresh.
    context.commands.setHandler(QStringLiteral("msSunbenches"), [&data, owner] {
        TfrmSunbenches screen(data, owner);
        screen.exec();
    });
}

}  // namespace vd
