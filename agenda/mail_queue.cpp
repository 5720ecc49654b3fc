#include "agenda/mail_queue.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"

namespace vd {

namespace q = tbl::mailqueue;

int EnqueueMail(TData& data, const QueuedMail& mail) {
    Transaction tx(data.database());
    const int id = insertRow(data, q::TABLE,
                             {{QString(q::email), mail.email},
                              {QString(q::Subject), mail.subject.left(128)},
                              {QString(q::Body), mail.body},
                              {QString(q::Fname), mail.fname},
                              {QString(q::parsed), mail.parsed},
                              {QString(q::attachment), mail.parsed ? mail.attachment : QString()},
                              {QString(q::MemberNo), mail.member},
                              {QString(q::DocID), mail.document},
                              {QString(q::SendState), int(MailSendState::Waiting)},
                              {QString(q::Tries), 0}})
                       .toInt();
    data.notifyChanged(QString(q::TABLE));
    tx.commit();
    return id;
}

}  // namespace vd
