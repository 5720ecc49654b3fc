// What a drag of tasks or follow-ups carries onto the planner, read back as row IDs: a payload from
// anywhere else gives none.
#include "agenda/agenda_task_planning.h"

#include <gtest/gtest.h>

using namespace vd;

namespace {

TEST(AgendaDropPayload, CarriesEachRowOnceAndNothingElse) {
    EXPECT_EQ(AgendaDropIds(AgendaDropPayload({7, 3, 7, 12})), (std::vector<int>{3, 7, 12}));
    const struct {
        const char* payload;
        std::vector<int> ids;
    } cases[] = {
        {"", {}},
        {"5", {5}},
        {"1,x", {}},
        {"1,,2", {}},
        {"-2", {}},
        {"0", {}},
        {"99999999999", {}},
        {"1;DROP TABLE Agenda", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(AgendaDropIds(QByteArray(c.payload)), c.ids) << c.payload;
    EXPECT_NE(AgendaDropFormat(AgendaDropKind::Tasks), AgendaDropFormat(AgendaDropKind::FollowUps));
}

}  // namespace
