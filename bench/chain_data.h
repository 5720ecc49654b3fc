#pragma once
// A club chain of realistic size for the benchmarks: members with companies, ten years of
// inscriptions and their instalments, memberships, booked payments (the sales among them with
// their orders and lines, at the desk and the bar, each a cash session a day), visits, booking
// lines and minutes-card rows, a product catalogue and the sales documents that sell from it, drawn from fixed-seed distributions so every run builds the same data.
// The rows are written in bulk (prepared multi-row inserts, one transaction per batch of
// batches), not through the screens' write paths; the big tables get their indexes after the
// load, and the planner statistics are gathered at the end.
#include "core/db/data_module.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace vd::bench {

struct ChainSize {
    int members = 50000;
    int years = 10;
    quint64 seed = 20240601;
    // Rows per member on average; the activity of a member is skewed (a few members do much).
    double inscriptionsPerMember = 4.0;
    int instalmentsPerInscription = 10;
    double membershipsPerMember = 0.4;
    double bookedPaymentsPerMember = 20;
    double visitsPerMember = 60;
    double bookingLinesPerMember = 100;
    double minuteCardRowsPerMember = 4;
    int membersPerCompany = 50;
    // The catalogue beyond the bar's products (3,000 at 50,000 members, 30 % of them deleted) and
    // the lines of the sales documents that sell them (1,000,000 at 50,000 members, four to a
    // document on average).
    double catalogueProductsPerMember = 0.06;
    double salesDocumentLinesPerMember = 20;
    // What the management overview reads besides: inscription payments linked to their
    // inscription (SubsOrderNo), the types' months, booking groups of the resources, visits on a
    // resource, the time slots of every resource and day, and stop periods of a part of the
    // inscriptions. Off, the chain is row for row what it was without them.
    bool overviewData = false;
    // What the sales statistics read besides: bookkeeping numbers (some of them credit numbers)
    // on the catalogue, the payment methods, the resources and the types; every product sale an
    // order of three lines on the whole catalogue at its VAT rates, a part of them paid in two
    // payments, a few put on the basket, a few returned with a reason; inscription payments
    // linked to their inscription, membership payments to their membership, booking payments to
    // their resource, day sales on day-pass types, club and minutes card top-ups; users and the
    // members' salespersons. Off, the chain is row for row what it was without them.
    bool salesData = false;
    // The agenda: 60 staff users in 6 departments (some of them coaches) and about
    // `agendaItemsPerYear` appointments a year over them, on the working days between 08:00 and
    // 18:00 (some overlapping), with their participants (members, other staff), product lines on
    // the catalogue, the staff's work-hours blocks of every working day and, for the coaches, two
    // coached slots a week on the resources. Off, the chain is row for row what it was without them.
    bool agendaData = false;
    int agendaItemsPerYear = 100000;
    // The agenda-mode planner's groups (10 rooms, 12 activities with weekly schedules) and 500
    // contract inscriptions (one a member: fewer on a chain of fewer members) of a contract type (kChainContractType), a quarter ending a week
    // from today and due today, with their weekly slots booked: slots, booking lines on the
    // inscription and contract rows. Keys after those of the other rows; from a stream of its own.
    // Off, the chain is row for row what it was without them; the benchmarks' generator turns it on.
    bool contractData = false;
    // What the retention and inscription analyses read besides: a part of the inscriptions renew
    // automatically (Restart; the renewed one starts the day after its predecessor ends) and the
    // renewed predecessors say so (Restarted); every inscription's VisitsDone and LastVisit are
    // those of its visits (a visit is made on the inscription running that day; one drawn
    // between two inscriptions moves into one of them, so the visits stay as many; a member
    // without inscriptions has none); a part of them are limited (MaxVisits, some used up); the types sit in analysis
    // groups (0-6, the user groups 7 and 8 of AnalytGroups, one type without a group); stop
    // periods as with overviewData. From a stream of its own. Off, the chain is row for row what
    // it was without them; the benchmarks' generator turns it on.
    bool retentionData = false;
    // The nutrition module's data, from a stream of its own, after every other row: a food
    // catalogue (kChainFoods foods in four languages, their food groups, product masters and
    // master groups, kChainMenuTypes menu types), a menu catalogue (kChainMenusPerGroup menus for
    // every calorie group from kChainFirstCalorieGroup to kChainLastCalorieGroup, each of 15 to 25
    // lines over six meals whose figures are the foods'), and for 60 % of the members one to three
    // fitness tests, each with its week of client menus of the test's calorie group; the menu
    // rotation's counter row. Off, the chain is row for row what it was without them.
    bool nutritionData = false;
    // The fingers enrolled at the fingerprint server: one KELVO row for every member (person id
    // chainFingerPerson, finger id chainFinger) and a second finger for every third member, after
    // every other row. Off, the chain is row for row what it was without them.
    bool fingerData = false;
    // Staff clocking, from a stream of its own, after every other row: kChainClockingStaff staff
    // users (numbers from kChainFirstClockingUser) in kChainClockingDepartments departments, each
    // clocking in and out on the working days of the last year (now and then an overtime row
    // besides, today's rows still open). Off, the chain is row for row what it was without them.
    bool staffData = false;

    // `members` members with one inscription of one instalment each and no other rows: the start
    // of a benchmark that needs only one kind of row, whose rate it then sets.
    static ChainSize membersOnly(int members) {
        ChainSize s;
        s.members = members;
        s.inscriptionsPerMember = 1;
        s.instalmentsPerInscription = 1;
        s.membershipsPerMember = 0;
        s.bookedPaymentsPerMember = 0;
        s.visitsPerMember = 0;
        s.bookingLinesPerMember = 0;
        s.minuteCardRowsPerMember = 0;
        s.catalogueProductsPerMember = 0;
        s.salesDocumentLinesPerMember = 0;
        return s;
    }
};

// Where the chain goes: a SQLite program folder (its Data/club.db) or a PostgreSQL database that
// is made anew on the server that `conninfo` names ("host=... port=... user=... dbname=...").
struct ChainTarget {
    Engine engine = Engine::SQLite;
    QString folder;    // SQLite: the program folder
    QString conninfo;  // PostgreSQL: the server
    QString database;  // PostgreSQL: the database to make (dropped first when it exists)
};

// The version of what the generator writes, raised whenever its rows change. The generator
// stamps every chain it makes with it (a SQLite folder's file "chain-version", a PostgreSQL
// database's comment "veldesk chain N"), and the scripts make a chain with another stamp anew.
inline constexpr int kChainVersion = 2;

// The connection settings of a target, for a data module.
DatabaseSettings settingsOf(const ChainTarget& target);
// Runs `body` on a connection to the server's own database (the one `conninfo` names, else
// postgres): databases are made and dropped from there.
void onPostgresServer(const QString& conninfo, const std::function<void(QSqlDatabase&)>& body);
// Makes the PostgreSQL database of the target anew (DROP ... WITH (FORCE), CREATE), empty or,
// given `copyOf`, as a copy of that database (CREATE ... TEMPLATE; tried again for five minutes
// while another session is connected to it).
void recreatePostgresDatabase(const ChainTarget& target, const QString& copyOf = QString());

// Fills `data` (opened on an empty database) with the chain; `progress` gets a line per table.
// `today` is the last day of the ten years.
void generateChain(TData& data, const ChainSize& size, const QDate& today,
                   const std::function<void(const QString&)>& progress = {});

// Names and codes the generator gives member `number` (1..members), so a benchmark can look
// members up by what the desk would scan.
qint64 chainCardCode(int number);
QString chainBarcode(int number);
// The fingerprint server's ids of member `number` (ChainSize::fingerData): his person id and his
// finger `k` (0, and 1 for every third member).
QString chainFingerPerson(int number);
QString chainFinger(int number, int k = 0);
int chainIdMethod(int number);
// The catalogue products: IDs from chainFirstCatalogueProduct() on (the bar's products come
// first); product `id`'s code and barcode, and whether it is one of the deleted ones.
int chainFirstCatalogueProduct();
QString chainProductCode(int id);
QString chainProductBarcode(int id);
bool chainProductDeleted(int id);
// The sales day (cash session) of point of sale `pos` (1 the desk, 2 the bar) on the day `day`
// days after the start of the chain's years: every day each opens one and closes it with its Z.
int chainSalesDay(int day, int pos);
// The clocking staff (ChainSize::staffData): users kChainFirstClockingUser.. of departments
// kChainFirstClockingDepartment..
inline constexpr int kChainClockingStaff = 200;
inline constexpr int kChainFirstClockingUser = 2001;
inline constexpr int kChainClockingDepartments = 10;
inline constexpr int kChainFirstClockingDepartment = 101;
// The agenda's staff (ChainSize::agendaData): users 1..chainStaffUsers(), user `number` a coach
// when chainStaffIsCoach says so.
int chainStaffUsers();
// The contract data (ChainSize::contractData): its booking groups, resources and type.
inline constexpr int kChainRoomsGroup = 901;
inline constexpr int kChainActivitiesGroup = 902;
inline constexpr int kChainFirstRoom = 901;
inline constexpr int kChainRooms = 10;
inline constexpr int kChainFirstActivity = 911;
inline constexpr int kChainActivities = 12;
inline constexpr int kChainContractType = 900;
inline constexpr int kChainContracts = 500;
bool chainStaffIsCoach(int number);
// The nutrition data (ChainSize::nutritionData): foods 1..kChainFoods (each its own product
// master, or one of the master groups kChainFirstMasterGroup..), menu types 1..kChainMenuTypes,
// and menus 1..kChainMenusPerGroup of every calorie group, named "<group>.<menu>".
inline constexpr int kChainFoods = 1200;
inline constexpr int kChainFoodGroups = 15;
inline constexpr int kChainFirstMasterGroup = 1000001;
inline constexpr int kChainMasterGroups = 20;
inline constexpr int kChainMenuTypes = 12;
inline constexpr int kChainFirstCalorieGroup = 1000;
inline constexpr int kChainLastCalorieGroup = 3300;
inline constexpr int kChainCalorieGroupStep = 50;
inline constexpr int kChainMenusPerGroup = 40;

}  // namespace vd::bench
