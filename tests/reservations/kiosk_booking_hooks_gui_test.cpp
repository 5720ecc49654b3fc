// The boxes behind the kiosk's booking road under the offscreen platform: a question and a
// message are put to the member in his own language with their arguments in order, his answer
// decides, and the message for the desk (111) stays in the workstation's language.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/ui/message_boxes.h"
#include "reservations/ui/kiosk_booking_hooks.h"
#include "tests/desk/checkin_fixture.h"

#include <vector>

using namespace vd;
using namespace vd::test;

namespace {

class KioskBookingBoxes : public CheckinFixture {
protected:
    void SetUp() override {
        CheckinFixture::SetUp();
        if (!data_) return;
        setMessageBoxPresenter([this](const MessageBoxPlan& p) {
            texts_.push_back(p.text);
            return answer_;
        });
    }
    void TearDown() override {
        setMessageBoxPresenter({});
        CheckinFixture::TearDown();
    }
    std::vector<QString> texts_;
    int answer_ = 6;
};

TEST_P(KioskBookingBoxes, TheMemberIsAskedInHisLanguageAndTheDeskInItsOwn) {
    for (int id : {kMsgKioskConfirmBooking, kMsgClubCardNeedsCashSession}) execSql(d(), "DELETE FROM Messages WHERE ID = ?", {id});
    execSql(d(), "INSERT INTO Messages (ID, English, Dutch) VALUES (?, 'Book %1 on %2 at %3?', 'Boek %1 op %2 om %3?'), "
                 "(?, 'Please report to the front desk.', 'Meld u aan de balie.')",
            {kMsgKioskConfirmBooking, kMsgClubCardNeedsCashSession});
    invalidateTexts();
    KioskSession session;
    session.memberNumber = kMember;
    session.memberLanguage = 2;  // Dutch
    int reloads = 0;
    const KioskBookingHooks h = kioskScreenBookingHooks(session, nullptr, [&] { ++reloads; }, {});
    EXPECT_TRUE(h.askYesNo(kMsgKioskConfirmBooking, {"Court 1", "04.06.2025", "10:00:00"}));
    answer_ = 7;
    EXPECT_FALSE(h.askYesNo(kMsgKioskConfirmBooking, {"Court 1", "04.06.2025", "10:00:00"}));
    h.tell(kMsgClubCardNeedsCashSession, {});
    ASSERT_EQ(texts_.size(), 3u);
    EXPECT_EQ(texts_[0], "Boek Court 1 op 04.06.2025 om 10:00:00?");
    EXPECT_EQ(texts_[2], "Please report to the front desk.");
    h.reloadClientList();
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(h.confirmAtOnce);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(KioskBookingBoxes);
