/*
 * Prints one template for each member of a search result and shows the progress. The member list
 * comes in through setMembers and the template through setTemplate, either from the buttons or
 * from a caller. btPrintClick needs both and otherwise does nothing; it hands them to
 * PrintDocumentForMembers, whose callback moves the progress bar and the selected row. The table
 * is only a view: row r shows entry r of members_, and the printing reads members_, not the table
 * or its selection.
 */
#include "agenda/ui/print_docs_form.h"

#include "agenda/agenda_log.h"
#include "agenda/document_printing.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "members/ui/member_search_form.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vd {

// data and output are kept as references, so both have to outlive the dialog. The two functions
// may be empty and are tested before each call.
TfrmPrintDocs::TfrmPrintDocs(TData& data, DocumentOutput& output, QWidget* parent,
                             std::function<MemberSearchResult(QWidget*)> search, std::function<void(int)> showMember)
    : QDialog(parent), data_(data), output_(output), search_(std::move(search)), showMember_(std::move(showMember)) {
    setObjectName(QStringLiteral("frmPrintDocs"));
    setWindowTitle(GetCaption(1662));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* lbMembers = new QLabel(GetCaption(413), this);
    lbMembers->setObjectName(QStringLiteral("lbMembers"));
    btSearch = new QPushButton(GetCaption(28), this);
    btSearch->setObjectName(QStringLiteral("btSearch"));
    btSearch->setToolTip(GetCaption(28));
    top->addWidget(lbMembers);
    top->addStretch();
    top->addWidget(btSearch);
    layout->addLayout(top);

    dbgMembers = new QTableWidget(0, 4, this);
    dbgMembers->setObjectName(QStringLiteral("dbgMembers"));
    // The four headers have to stay in the order of the columns array in setMembers.
    dbgMembers->setHorizontalHeaderLabels({GetCaption(83), GetCaption(1), GetCaption(2), GetCaption(3)});
    dbgMembers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgMembers->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgMembers->verticalHeader()->hide();
    dbgMembers->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(dbgMembers, 1);

    auto* doc = new QHBoxLayout;
    auto* lbDocument = new QLabel(GetCaption(912), this);
    lbDocument->setObjectName(QStringLiteral("lbDocument"));
    edDocument = new QLineEdit(this);
    edDocument->setObjectName(QStringLiteral("edDocument"));
    // Read-only because it shows just the file name; typing here would not change the path that is
    // printed.
    edDocument->setReadOnly(true);
    btSelDoc = new QPushButton(GetCaption(176), this);
    btSelDoc->setObjectName(QStringLiteral("btSelDoc"));
    doc->addWidget(lbDocument);
    doc->addWidget(edDocument, 1);
    doc->addWidget(btSelDoc);
    layout->addLayout(doc);

    pbPrint = new QProgressBar(this);
    pbPrint->setObjectName(QStringLiteral("pbPrint"));
    // The bar counts in percent, not in members; btPrintClick converts.
    pbPrint->setRange(0, 100);
    pbPrint->setVisible(false);
    layout->addWidget(pbPrint);

    auto* buttons = new QHBoxLayout;
    btPrint = new QPushButton(GetCaption(30), this);
    btPrint->setObjectName(QStringLiteral("btPrint"));
    btClose = new QPushButton(GetCaption(92), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    buttons->addStretch();
    buttons->addWidget(btPrint);
    buttons->addWidget(btClose);
    layout->addLayout(buttons);

    connect(btSearch, &QPushButton::clicked, this, &TfrmPrintDocs::btSearchClick);
    connect(btSelDoc, &QPushButton::clicked, this, &TfrmPrintDocs::btSelDocClick);
    connect(btPrint, &QPushButton::clicked, this, &TfrmPrintDocs::btPrintClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 480);
}

// Replaces the former list completely; an empty result clears the table and leaves nothing to
// print. setItem deletes the item it replaces, so the old cells don't leak.
void TfrmPrintDocs::setMembers(MemberSearchResult result) {
    members_ = std::move(result);
    dbgMembers->setRowCount(members_.size());
    // Fields of the search result in table order.
    const int columns[] = {scIDMethod, scName, scInterjection, scLastname};
    for (int r = 0; r < members_.size(); ++r)
        for (int c = 0; c < 4; ++c) dbgMembers->setItem(r, c, new QTableWidgetItem(members_.value(r, columns[c]).toString()));
    if (members_.size() > 0) dbgMembers->selectRow(0);
}

void TfrmPrintDocs::setTemplate(const QString& path) {
    template_ = path;
    edDocument->setText(QFileInfo(path).fileName());
}

// The result is taken over whatever it holds, so a search that ends without members empties the
// list.
void TfrmPrintDocs::btSearchClick() {
    MemberSearchResult found;
    if (search_) {
        found = search_(this);
    } else {
        TfrmSearch search(data_, this);
        search.exec();
        found = search.result();
    }
    // Brings this dialog back to the front after the search window has closed.
    raise();
    activateWindow();
    setMembers(std::move(found));
    // Comes after setMembers, because the first member is read from the new members_.
    if (showMember_ && members_.size() > 0) showMember_(members_.number(0));
}

void TfrmPrintDocs::btSelDocClick() {
    const QString chosen = QFileDialog::getOpenFileName(this, GetCaption(176), QString(), QStringLiteral("RTF (*.rtf);;*.* (*)"));
    // An empty name means the file dialog was cancelled; the former template then stays.
    if (!chosen.isEmpty()) setTemplate(chosen);
}

void TfrmPrintDocs::btPrintClick() {
    if (template_.isEmpty() || members_.size() == 0) return;
    std::vector<PrintDocumentMember> members;
    members.reserve(size_t(members_.size()));
    // Built from members_ in table order, which lets the progress callback use its count as a row
    // index.
    for (int r = 0; r < members_.size(); ++r) members.push_back({members_.number(r), members_.value(r, scIDMethod).toString()});
    pbPrint->setValue(0);
    pbPrint->setVisible(true);
    // Declared outside the lambda so that the result can be read after guarded returns.
    PrintDocumentsRun run;
    guarded([&] {
        run = PrintDocumentForMembers(data_, output_, template_, members, [this](int done, int total) {
            // The product is floating point and rounded: 1 of 3 gives 33, 2 of 3 gives 67, 3 of 3
            // gives 100.
            pbPrint->setValue(int(qRound(done * 100.0 / total)));
            // done counts from 1, so the member just finished is at done - 1.
            if (showMember_) showMember_(members_.number(done - 1));
            // Selects the next member to print, or stays on the last one at the end. With three
            // members, done = 1 selects row 1, the second member, and done = 3 selects row 2.
            if (done <= dbgMembers->rowCount()) dbgMembers->selectRow(done < total ? done : done - 1);
            // The loop runs inside this click handler, so without this call the bar and the
            // selection would not be repainted until it ends.
            QCoreApplication::processEvents();
            return true;
        });
    }, kMsgSaveFailed, lcAgenda());
    // Placed after guarded so that the bar is hidden before a message appears.
    pbPrint->setVisible(false);
    if (run.message != 0) ShowErrorMessage(run.message);
}

}  // namespace vd
