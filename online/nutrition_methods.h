#pragma once
// The nutrition service of the member web service, on the path "/MENUES": a nutrition front-end
// registers and finds clients (members), reads a client's status, hands in fitness tests and
// reads them back, and asks for the week of menus of a test and its grocery list. The member
// number is the front-end's `unique_id`, the member's own test number its `weekno`.
//
// The handlers only read the request, call the owners (the member store, the tests' store, the
// formulas, the week of menus) and write the reply piece by piece; who may call which method is
// the server's access step (online_server.cpp): the club's key opens every method for any
// member, a member's token only his own member methods, and only the club's key opens the two
// methods that name other members.
#include "online/json_protocol.h"

#include <QString>

namespace vd::online {

// The json_codes of the path's methods.
inline constexpr const char* kJsonAddClient = "101";
inline constexpr const char* kJsonAddTest = "102";
inline constexpr const char* kJsonGetMenue = "103";
inline constexpr const char* kJsonGetGroceryList = "104";
inline constexpr const char* kJsonClientInfo = "105";
inline constexpr const char* kJsonFindClient = "106";
inline constexpr const char* kJsonGetTest = "107";

// The error reply of the method of `jsonCode`, each in its own form: add_client with its
// "unique_id" (`unique`, the existing member's number for "102", else empty), client_info with
// an empty "client_id", find_client with an empty "unique_id", the others with the code alone.
QString NutritionErrorReply(const QString& jsonCode, const QString& error, const QString& id, const QString& unique = {});

// Whether the method of `jsonCode` names members other than the caller (add_client, find_client):
// only the club's key opens it.
bool NutritionMethodNamesOtherMembers(const QString& jsonCode);

// add_client (101): "101" a name, last name or readable birth date missing, or a value the
// member store refuses; "102" a member of that name, last name and birth date exists (his
// number in "unique_id"). Stored through the member store, numbered by it.
QString MenuesAddClient(MethodContext& context);
// find_client (106): "101" no name or last name; "103" no member of that name, last name, sex
// (and e-mail address when one is sent), names compared without regard to case.
QString MenuesFindClient(MethodContext& context);
// client_info (105): "3" no member number; "103" no such member. Active while the member's first
// test is dated no earlier than 71 days before today.
QString MenuesClientInfo(MethodContext& context);
// add_test (102): "103" no such member; "106" a value that is no number (or no whole number
// where the field holds one), a skin-fold sum beyond the body-fat table, or a value the energy
// need needs is missing. The test is stored only once every value is good, through the tests'
// store, which numbers it.
QString MenuesAddTest(MethodContext& context);
// get_test (107): "103" no such member; "112" no test of that number (test_no above 0). Without
// a test_no every test, oldest first.
QString MenuesGetTest(MethodContext& context);
// get_menue (103): "103" no such member, "110" he has no test, "111" no test of that number,
// "107" fewer than seven menus fit. The week of the test is made the first time it is asked for
// (from menue_start_date, tomorrow when that cannot be read); weekno 0 takes the latest test.
QString MenuesGetMenue(MethodContext& context);
// get_grocery_list (104): the errors of get_menue but "107"; weekno 0 takes the first test. A
// test without a week has an empty list.
QString MenuesGetGroceryList(MethodContext& context);

}  // namespace vd::online
