#pragma once
// Answers the next dialog the batch tab opens as a user would: the batch kind, the description,
// the file to read and the return's result window, whose memos it keeps.
#include "billing/ui/bank_return_import_form.h"
#include "billing/ui/batch_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace vd::test {

// `text` is the description or the file's path; with `resultWindow` the answer waits on after
// the file dialog for the result window and writes its memos into `memos`.
inline void AnswerBatchDialog(const QString& text, bool resultWindow = false, QStringList* memos = nullptr) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text, resultWindow, memos] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* kind = qobject_cast<TfrmSelbatch*>(modal)) {
            kind->findChild<QPushButton*>("bbSave")->click();
            timer->deleteLater();
        } else if (auto* ask = qobject_cast<QInputDialog*>(modal)) {
            ask->setTextValue(text);
            ask->accept();
            timer->deleteLater();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (auto* name = files->findChild<QLineEdit*>("fileNameEdit")) name->setText(text);
            static_cast<QDialog*>(files)->accept();
            if (!resultWindow) timer->deleteLater();
        } else if (auto* result = qobject_cast<TfrmbankImport*>(modal)) {
            if (memos) *memos = {result->Memo1->toPlainText(), result->Memo2->toPlainText(), result->Memo3->toPlainText()};
            result->bbClose->click();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

}  // namespace vd::test
