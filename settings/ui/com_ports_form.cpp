/*
 * Shows a modal dialog for the workstation's serial port devices and card readers, and writes the
 * choices back on saving. The constructor builds the widgets, probes the ports, loads the settings
 * into `state_` and lets `showState` fill the screen from it. From then on `state_` is the working
 * copy: a handler that changes it calls `takeFields` first, so that typed text is in it, and then
 * redraws the lists. Saving also goes through `takeFields`, and nothing is written when loading
 * failed. The calls that reach hardware come in through `env_`, whose empty entries get the desk's
 * own functions, so a caller can replace them one by one.
 */
#include "settings/ui/com_ports_form.h"

#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/frame/app_context.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/form_fonts.h"
#include "core/ui/main_window.h"
#include "core/ui/message_boxes.h"
#include "desk/kelvo_readers.h"
#include "desk/reader_frame_module.h"
#include "desk/reader_ports.h"
#include "desk/ui/select_entrance_form.h"
#include "platform/pcsc_readers.h"
#include "settings/general_settings.h"
#include "settings/settings_log.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

namespace {
// The `kCaption` numbers are looked up with `GetCaption`; the two `kMessage` numbers at the end go
// to the message box functions instead, so the two kinds can't be exchanged.
constexpr int kCaptionComPorts = 76;
constexpr int kCaptionCashDrawerType = 277;
constexpr int kCaptionTransponderGroup = 436;
constexpr int kCaptionSpeed = 437;
constexpr int kCaptionAddress = 48;
constexpr int kCaptionDetect = 438;
constexpr int kCaptionNoTransponder = 439;
constexpr int kCaptionDisplayLine = 1333;
constexpr int kCaptionSave = 29;
constexpr int kCaptionClose = 92;
constexpr int kCaptionPortDevices = 6600;
constexpr int kCaptionPort = 6601;
constexpr int kCaptionDevice = 6602;
constexpr int kCaptionEntrance = 6603;
constexpr int kCaptionFreeDevices = 6604;
constexpr int kCaptionConnect = 6605;
constexpr int kCaptionDisconnect = 6606;
constexpr int kCaptionCRinit = 6607;
constexpr int kCaptionRepeat = 6608;
constexpr int kCaptionPcscReader = 6609;
constexpr int kCaptionDeviceFile = 6610;
constexpr int kMessageBaudrate = 7201;
constexpr int kMessageNotRead = 523;

// The table starts with no rows and is read-only, with one whole row selected at a time, because
// the handlers work from the current row. A table that must be typed in has to set its edit
// triggers again afterwards, as `sgPaths` does.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// In a dialog, Qt lets Enter press an auto-default button. Turning that off keeps Enter in a field
// or list from connecting a device or saving by accident.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The table owns the new item and deletes the one it replaces, so redrawing a row leaks nothing,
// but a pointer kept to an old cell item would dangle.
void setCell(QTableWidget* g, int row, int column, const QString& text) { g->setItem(row, column, new QTableWidgetItem(text)); }

// Fills in just the entries the caller left empty. `reopenReaderPorts` isn't given a default here,
// since its fallback needs the form's `data_`; `save` makes that choice.
ComPortsEnvironment withDefaults(ComPortsEnvironment env) {
    if (!env.canOpen) env.canOpen = CanOpenSerialDevice;
    if (!env.heldDevices) env.heldDevices = [] {
        // The desk may have no reader ports object; nothing is held then, and the list is empty.
        ReaderPorts* ports = deskReaderPorts();
        return ports ? ports->heldDevices() : QStringList();
    };
    if (!env.pcscReaders) env.pcscReaders = ListPcscReaders;
    if (!env.askTransponder) env.askTransponder = [](const QString& device, int baud) {
        // The desk's own port on the reader is let go first, or the reader could not be asked.
        if (ReaderPorts* ports = deskReaderPorts()) ports->releaseDevice(device);
        return AskTransponderIdentity(device, baud);
    };
    return env;
}
}  // namespace

// `data` is kept by reference and must outlive the form. `env` is moved from here, so the body has
// to use `env_`.
TComPorts::TComPorts(TData& data, ComPortsEnvironment env, QWidget* owner) : QDialog(owner), data_(data), env_(withDefaults(std::move(env))) {
    setObjectName(QStringLiteral("ComPorts"));
    setWindowTitle(GetCaption(kCaptionComPorts));

    sgPorts = grid(this, "sgPorts", {GetCaption(kCaptionPort), GetCaption(kCaptionDevice), QString(), GetCaption(kCaptionEntrance)});
    // The hidden column carries the device number behind the name shown, here and in column 1 of
    // `sgFree`.
    sgPorts->setColumnHidden(2, true);
    sgFree = grid(this, "sgFree", {GetCaption(kCaptionFreeDevices), QString(), GetCaption(kCaptionEntrance)});
    sgFree->setColumnHidden(1, true);
    sgPaths = grid(this, "sgPaths", {GetCaption(kCaptionPort), GetCaption(kCaptionDeviceFile)});
    sgPaths->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    btConnect = button(this, "btConnect", GetCaption(kCaptionConnect));
    btDisconnect = button(this, "btDisconnect", GetCaption(kCaptionDisconnect));

    edTowitoko = edit(this, "edTowitoko");
    cbCashdrawerType = new QComboBox(this);
    cbCashdrawerType->setObjectName(QStringLiteral("cbCashdrawerType"));
    // The settings hold the position in this list, not its text, so the order of the kinds
    // matters; the transponder speeds below work the same way.
    cbCashdrawerType->addItems(cashDrawerKinds());
    gbTransponder = new QGroupBox(GetCaption(kCaptionTransponderGroup), this);
    gbTransponder->setObjectName(QStringLiteral("gbTransponder"));
    cbTransReaderBr = new QComboBox(gbTransponder);
    cbTransReaderBr->setObjectName(QStringLiteral("cbTransReaderBr"));
    cbTransReaderBr->addItems(transponderSpeeds());
    neTransReaderAddr = edit(gbTransponder, "neTransReaderAddr");
    btDetect = button(gbTransponder, "btDetect", GetCaption(kCaptionDetect));
    edCRinit = edit(this, "edCRinit");
    neRepeat = edit(this, "neRepeat");
    cbWinsCardReader = new QComboBox(this);
    cbWinsCardReader->setObjectName(QStringLiteral("cbWinsCardReader"));
    btClearReader = button(this, "btClearReader", QStringLiteral("X"));
    neDallasPortType = edit(this, "neDallasPortType");
    edDisplayLine1 = edit(this, "edDisplayLine1");
    edDisplayLine2 = edit(this, "edDisplayLine2");
    // Qt also cuts text set by the program to this length, so `takeFields` never reads back more
    // than 20 characters for a display line.
    edDisplayLine1->setMaxLength(20);
    edDisplayLine2->setMaxLength(20);
    bbSave = button(this, "bbSave", GetCaption(kCaptionSave));
    bbOK = button(this, "bbOK", QStringLiteral("OK"));
    bbOK->hide();
    bbClose = button(this, "bbClose", GetCaption(kCaptionClose));

    auto* transponder = new QFormLayout(gbTransponder);
    transponder->addRow(GetCaption(kCaptionSpeed), cbTransReaderBr);
    transponder->addRow(GetCaption(kCaptionAddress), neTransReaderAddr);
    transponder->addRow(QString(), btDetect);

    auto* connectButtons = new QVBoxLayout;
    connectButtons->addStretch();
    connectButtons->addWidget(btConnect);
    connectButtons->addWidget(btDisconnect);
    connectButtons->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(sgPorts, 3);
    lists->addLayout(connectButtons);
    lists->addWidget(sgFree, 2);

    auto* reader = new QHBoxLayout;
    reader->addWidget(cbWinsCardReader, 1);
    reader->addWidget(btClearReader);
    auto* options = new QFormLayout;
    options->addRow(QStringLiteral("TOWITOKO COM"), edTowitoko);
    options->addRow(GetCaption(kCaptionCashDrawerType), cbCashdrawerType);
    options->addRow(GetCaption(kCaptionCRinit), edCRinit);
    options->addRow(GetCaption(kCaptionRepeat), neRepeat);
    options->addRow(GetCaption(kCaptionPcscReader), reader);
    options->addRow(QStringLiteral("Dallas chip reader porttype"), neDallasPortType);
    options->addRow(GetCaption(kCaptionDisplayLine), edDisplayLine1);
    options->addRow(QString(), edDisplayLine2);

    auto* paths = new QVBoxLayout;
    paths->addWidget(new QLabel(GetCaption(kCaptionPortDevices), this));
    paths->addWidget(sgPaths);
    auto* lower = new QHBoxLayout;
    lower->addLayout(options, 2);
    lower->addWidget(gbTransponder, 1);
    lower->addLayout(paths, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOK);
    buttons->addWidget(bbSave);
    buttons->addWidget(bbClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(lower);
    layout->addLayout(buttons);

    // Chains neighbours in pairs, so the loop stops one short of the end: 19 widgets give 18
    // calls. A new input field needs a place in this list to be reached in a sensible order.
    QWidget* order[] = {sgPorts,          btConnect,         btDisconnect, sgFree,          edTowitoko,    cbCashdrawerType,
                        edCRinit,         neRepeat,          cbWinsCardReader, btClearReader, neDallasPortType, edDisplayLine1,
                        edDisplayLine2,   cbTransReaderBr,   neTransReaderAddr, btDetect,   sgPaths,       bbSave, bbClose};
    for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    // The ports are probed once, when the form opens.
    const WorkstationSettings& s = ws();
    const PortPresence present = ProbeComPorts([&s](int n) { return s.comPortDevice(n); }, env_.heldDevices(), env_.canOpen);
    const QStringList readers = env_.pcscReaders();
    // `loaded_` records whether the read ran to its end. `save` tests it as well, so disabling the
    // buttons isn't the sole guard against overwriting settings that were never read.
    loaded_ = guarded([&] {
        state_ = LoadComPorts(s, IniFile::load(iniFilePath()), present, readers, [this](int id) { return KelvoReaderName(data_, id); });
    }, kMessageNotRead, lcSettings());
    // What could not be read is not saved over: the form shows, and writes nothing.
    if (!loaded_)
        for (QWidget* w : std::initializer_list<QWidget*>{bbSave, bbOK, btDetect, btConnect, btDisconnect}) w->setEnabled(false);
    showState();
    ApplyLanguageCharset(this);

    // The row is -1 when nothing is chosen in a list; it is passed on as it is, and the lists are
    // redrawn only when the call reports a change.
    connect(btConnect, &QPushButton::clicked, this, [this] {
        takeFields();
        if (ConnectComDevice(state_, sgPorts->currentRow(), sgFree->currentRow())) showState();
    });
    connect(btDisconnect, &QPushButton::clicked, this, [this] {
        takeFields();
        if (DisconnectComDevice(state_, sgPorts->currentRow())) showState();
    });
    // A double click, or Enter on the list, picks a swipe reader's entrance.
    connect(sgFree, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { sgFreeDblClick(index.row()); });
    // The flag is needed when no reader is listed: the box is at -1 then anyway, and its index
    // can't tell a cleared reader from one that is just not present.
    connect(btClearReader, &QPushButton::clicked, this, [this] { cbWinsCardReader->setCurrentIndex(-1); state_.winsCardReaderCleared = true; });
    connect(btDetect, &QPushButton::clicked, this, &TComPorts::btDetectClick);
    connect(bbSave, &QPushButton::clicked, this, [this] { save(); });
    connect(bbOK, &QPushButton::clicked, this, [this] { save(); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Redraws both device lists on each call, with table rows in the same order as the vectors in
// `state_`, which is what lets handlers use a row as an index. The remaining fields are filled on
// the first call only.
void TComPorts::showState() {
    sgPorts->setRowCount(int(state_.rows.size()));
    for (int r = 0; r < int(state_.rows.size()); ++r) {
        const ComPortRow& row = state_.rows[size_t(r)];
        setCell(sgPorts, r, 0, QStringLiteral("COM%1").arg(row.port));
        // Device 0 stands for a port without a device, shown as an empty cell.
        setCell(sgPorts, r, 1, row.device ? comPortDeviceName(row.device) : QString());
        setCell(sgPorts, r, 2, row.device ? QString::number(row.device) : QString());
        setCell(sgPorts, r, 3, row.entry);
    }
    sgFree->setRowCount(int(state_.freeDevices.size()));
    for (int r = 0; r < int(state_.freeDevices.size()); ++r) {
        const ComFreeDevice& f = state_.freeDevices[size_t(r)];
        setCell(sgFree, r, 0, comPortDeviceName(f.device));
        setCell(sgFree, r, 1, QString::number(f.device));
        setCell(sgFree, r, 2, f.entry);
    }
    // The row count doubles as a first-time mark: a new table has 0 rows, and after this block it
    // has `kComPortCount`. Later calls skip the block, so connecting a device doesn't reset what
    // was typed in the other fields.
    if (sgPaths->rowCount() != kComPortCount) {
        sgPaths->setRowCount(kComPortCount);
        for (int n = 1; n <= kComPortCount; ++n) {
            auto* port = new QTableWidgetItem(QStringLiteral("COM%1").arg(n));
            // The whole table accepts editing, so the port name has to be locked cell by cell;
            // just the device path beside it can be changed.
            port->setFlags(port->flags() & ~Qt::ItemIsEditable);
            sgPaths->setItem(n - 1, 0, port);
            setCell(sgPaths, n - 1, 1, state_.paths[size_t(n)]);
        }
        edTowitoko->setText(state_.towitoko);
        // A stored number outside the list selects nothing rather than a wrong entry. With 4 kinds
        // in the list, a stored 7 shows an empty box.
        cbCashdrawerType->setCurrentIndex(state_.cashdrawerType >= 0 && state_.cashdrawerType < cbCashdrawerType->count() ? state_.cashdrawerType : -1);
        cbTransReaderBr->setCurrentIndex(state_.transReaderBr >= 0 && state_.transReaderBr < cbTransReaderBr->count() ? state_.transReaderBr : -1);
        neTransReaderAddr->setText(state_.transReaderAddr);
        edCRinit->setText(state_.crInit);
        neRepeat->setText(state_.repeat);
        cbWinsCardReader->clear();
        cbWinsCardReader->addItems(state_.pcscReaders);
        cbWinsCardReader->setCurrentIndex(cbWinsCardReader->findText(state_.winsCardReader));
        neDallasPortType->setText(state_.dallasPortType);
        edDisplayLine1->setText(state_.displayLine1);
        edDisplayLine2->setText(state_.displayLine2);
    }
}

// The counterpart of the first fill in `showState`: copies the fields into `state_` without
// writing any settings.
void TComPorts::takeFields() {
    state_.towitoko = edTowitoko->text();
    // An empty box leaves the stored number alone, so a 7 that the list couldn't show is still 7
    // after saving.
    state_.cashdrawerType = cbCashdrawerType->currentIndex() >= 0 ? cbCashdrawerType->currentIndex() : state_.cashdrawerType;
    state_.transReaderBr = cbTransReaderBr->currentIndex() >= 0 ? cbTransReaderBr->currentIndex() : state_.transReaderBr;
    state_.transReaderAddr = neTransReaderAddr->text();
    state_.crInit = edCRinit->text();
    state_.repeat = neRepeat->text();
    // With readers listed, the box decides, and no choice means an empty name. With none listed,
    // the stored name stays unless the clear button was pressed, so saving while the reader is
    // unplugged doesn't lose it.
    if (!state_.pcscReaders.isEmpty()) state_.winsCardReader = cbWinsCardReader->currentIndex() >= 0 ? cbWinsCardReader->currentText() : QString();
    else if (state_.winsCardReaderCleared) state_.winsCardReader.clear();
    state_.dallasPortType = neDallasPortType->text();
    state_.displayLine1 = edDisplayLine1->text();
    state_.displayLine2 = edDisplayLine2->text();
    // Ports count from 1 and table rows from 0: COM3 is row 2 and `paths[3]`. Entry 0 of `paths`
    // isn't used here.
    for (int n = 1; n <= kComPortCount; ++n)
        if (QTableWidgetItem* item = sgPaths->item(n - 1, 1)) state_.paths[size_t(n)] = item->text();
}

// Does nothing for a row outside the list, an unknown device or one that isn't a swipe reader, so
// the entrance picker opens for swipe readers alone.
void TComPorts::sgFreeDblClick(int row) {
    if (row < 0 || row >= int(state_.freeDevices.size())) return;
    const ComPortDevice* d = comPortDeviceOf(state_.freeDevices[size_t(row)].device);
    if (!d || d->swipeReader == 0) return;
    TfrmselEntrance picker(data_, this);
    if (picker.exec() != QDialog::Accepted) return;
    const int id = picker.selectedReader();
    QString name;
    // If the name can't be read, it stays empty and the chosen reader number is still applied.
    guarded([&] { name = KelvoReaderName(data_, id); }, kMessageNotRead, lcSettings());
    takeFields();
    if (SetSwipeReaderEntrance(state_, row, id, name)) showState();
}

// Returns true once the settings are written. Detection passes `fromDetect` to have them written
// while the form stays open and the desk's ports are left as they are; a normal save reopens the
// ports and closes the form.
bool TComPorts::save(bool fromDetect) {
    if (!loaded_) return false;
    takeFields();
    bool saved = false;
    // There are two ways to fail: an error caught by `guarded`, and a `SaveComPorts` that ends
    // normally but answers false. Both leave the form open with the input intact.
    if (!guarded([&] { saved = SaveComPorts(state_); }, kMsgSaveFailed, lcSettings())) return false;
    if (!saved) {
        ShowErrorMessage(kMsgGeneralSettingsNotWritten);
        return false;
    }
    if (fromDetect) return true;
    if (env_.reopenReaderPorts) env_.reopenReaderPorts();
    else ReopenDeskReaderPorts(data_);
    accept();
    return true;
}

// Saves first because the port and its device are read from the workstation settings, not from the
// fields. What it finds is put in the fields only and needs a later Save to be kept.
void TComPorts::btDetectClick() {
    if (!save(true)) return;
    const int port = ws().TransponderPort;
    const QString device = port >= 1 ? ws().comPortDevice(port) : QString();
    // The callback is asked per speed and moves the speed box along with it. Without a transponder
    // port the device is empty, and each try answers with no bytes instead of opening anything.
    const TransponderDetection found = DetectTransponder([&](int baud) -> QByteArray {
        cbTransReaderBr->setCurrentIndex(transponderSpeeds().indexOf(QString::number(baud)));
        if (device.isEmpty()) return {};
        return env_.askTransponder(device, baud);
    });
    // Must come before the message, which takes its speed from this box; the tries above may have
    // left it on another speed.
    cbTransReaderBr->setCurrentIndex(found.speedIndex);
    if (found.address >= 0) {
        neTransReaderAddr->setText(QString::number(found.address));
        MessageBoxPlan plan = planInfoMessage(kMessageBaudrate);
        plan.text = plan.text.arg(cbTransReaderBr->currentText());
        ShowMessagePlan(plan);
    } else {
        // This text is a caption, not a numbered message, so the plan is put together by hand,
        // including `show`.
        MessageBoxPlan plan;
        plan.show = true;
        plan.kind = MessageBoxKind::Information;
        plan.text = GetCaption(kCaptionNoTransponder);
        ShowMessagePlan(plan);
    }
}

void ComPortsFrameModule::installWindow(TfrmMain& frame, AppContext& context) {
    TData& data = context.data;
    TfrmMain* owner = &frame;
    // The empty environment selects the defaults. A new form is made per command, so the ports are
    // probed afresh each time it opens; `data` and the main window must outlive the handler.
    context.commands.setHandler(QStringLiteral("msCOMports"), [&data, owner] { TComPorts(data, {}, owner).exec(); });
}

}  // namespace vd
