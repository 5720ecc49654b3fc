// The requests to the support site and the member portal: encodings, the bytes the post step
// puts on the wire, the answer test and reader, the ini text, the request texts and their ids.
#include "online/support_requests.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

using namespace vd::online;

namespace {

// The params object of a request text (after the form field name, when there is one).
QJsonObject paramsOf(const QString& request) {
    const QString json = request.mid(request.indexOf(QLatin1Char('{')));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << request.toStdString();
    return doc.object().value("params").toObject();
}

PortalClient member() {
    PortalClient c;
    c.clientId = "";
    c.clubId = "9";
    c.ipAddress = "club.example";
    c.port = "4567";
    c.idMethod = "1001";
    c.number = 188;
    c.userName = "jan";
    c.email = "jan@club.example";
    c.name = "Jan";
    c.lastName = "Berg";
    c.interjection = "van den";
    c.birthDate = QDate(1980, 3, 5);
    c.sex = 1;
    c.nativeLanguage = 2;  // Dutch
    c.mk = true;
    c.mkStart = QDate(2024, 3, 15);
    return c;
}

}  // namespace

TEST(SupportCodec, Base64BothWays) {
    struct Case { const char* text; const char* base64; };
    for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"}, Case{">>>", "Pj4+"},
                          Case{"??>", "Pz8+"}, Case{"\xC3\xA9", "w6k="}}) {
        EXPECT_EQ(Base64Encode(QString::fromUtf8(c.text)), c.base64) << c.text;
        EXPECT_EQ(Base64Decode(c.base64), QByteArray(c.text)) << c.base64;
    }
    // A length that is not a multiple of 4, or a character outside the alphabet: nothing.
    for (const char* bad : {"Zm9", "Zm9vZ", "Zm9*", "Zm 9", "Zm9\xC3\xA9"})
        EXPECT_TRUE(Base64Decode(QString::fromUtf8(bad)).isEmpty()) << bad;
}

TEST(SupportCodec, WhatThePostStepPutsOnTheWire) {
    // The support site: the Base64 "+" arrives as a blank, a text without one unchanged.
    EXPECT_EQ(FormDecodeBody(SupportBody(">>>").toLatin1()), "data=Pj4 ");
    EXPECT_EQ(FormDecodeBody(SupportBody("foo").toLatin1()), "data=Zm9v");
    // The portal: "&" arrives as 360059amp, "%", "+", blanks and other bytes as themselves.
    const QString value = QString::fromUtf8("A&B 50%+\xC3\xA9");
    EXPECT_EQ(PercentEncode(value), "A%26B%2050%25%2B%C3%A9");
    EXPECT_EQ(PercentEncodePortal(value), "A360059ampB%2050%25%2B%C3%A9");
    EXPECT_EQ(FormDecodeBody(PortalBody(value).toLatin1()), QByteArray("A360059ampB 50%+\xC3\xA9"));
    // The diagnostics form: the percent-encoded text arrives as the text.
    EXPECT_EQ(FormDecodeBody(PercentEncode("data={\"a\" : \"b\"}").toLatin1()), "data={\"a\" : \"b\"}");
    // A "%" without two hex digits after it leaves the whole body as it is.
    for (const char* kept : {"a+b%4", "a+b%zz", "%", "x+%G1"}) EXPECT_EQ(FormDecodeBody(kept), QByteArray(kept));
    EXPECT_EQ(FormDecodeBody("a+b%41%6a"), "a bAj");
}

TEST(SupportCodec, RequestIdsAreQuotedNumbersInRange) {
    const QRegularExpression form("^\"(\\d{1,9})\"$");
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString id = NewRequestId();
        ASSERT_TRUE(form.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_GT(seen.size(), 1);
}

TEST(SupportCodec, AnswerTest) {
    struct Case { const char* answer; bool valid; };
    for (const Case& c : {Case{"{\"result\":{\"error\":\"0\"}}", true}, Case{"{ \"result\" : { \"error\" : \"0\" } }", true},
                          Case{"{ \"result\" : { \"", true}, Case{"{\"result\":[{\"error\":\"0\"}]}", false},
                          Case{"{\"result\":{}}", false}, Case{"", false}, Case{"<html>busy</html>", false}})
        EXPECT_EQ(IsValidServerAnswer(c.answer), c.valid) << c.answer;
}

TEST(SupportCodec, JsonValueReading) {
    struct Case { const char* key; const char* answer; bool keepAll; const char* value; };
    for (const Case& c : {
             Case{"error", "{\"result\":{\"Error\" : \"AbC\"}}", false, "AbC"},  // key in any case, value's own case
             Case{"error", "{\"error\": 5, \"next\":\"x\"}", false, "next"},     // unquoted: the next quoted text
             Case{"sql", "{\"sql\":\"select a : b\"}", false, "selectab"},
             Case{"sql", "{\"sql\":\"select a : b\"}", true, "select a : b"},
             Case{"missing", "{\"error\":\"0\"}", false, ""},
             Case{"error", "{\"error\":", false, ""},
             Case{"error", "{\"error\":\"open", false, ""},
         }) {
        EXPECT_EQ(JsonValue(c.key, c.answer, c.keepAll), QString(c.value)) << c.answer;
    }
}

TEST(SupportCodec, IniTextOfAGetVlIniAnswer) {
    const QString answer = R"({"result":{"error":"0","vlini":"a=b c:d\r\nx=1"},"id":"3"})";
    EXPECT_EQ(ReadVlIni(answer), "a=b c:d\r\nx=1");
    EXPECT_EQ(ReadVlIni(answer).split("\r\n"), (QStringList{"a=b c:d", "x=1"}));
    EXPECT_EQ(JsonValue("vlini", answer), R"(a=bcd\r\nx=1)") << "without KeepAll the blank and the colon go";
}

TEST(SupportCodec, IniTextOfSendComputer) {
    EXPECT_EQ(SupportIniText("[Settings]\r\nBARCODE3=x\r\nab\r\nPath=C:\\Data\r\n"), "[Settings]\r\nPath=C:/Data\r\n");
    // Quotes go, barcode lines in any case go, a line of 4 stays; no password leaves.
    EXPECT_EQ(SupportIniText("[Settings]\nbarcode0=1\nBarcodeX=2\nName=\"a\"\nabcd\n\n"
                             "mailPassw=secret\n[Database]\nPassword=pg\nHost=db\n"),
              "[Settings]\r\nBarcodeX=2\r\nName=a\r\nabcd\r\n[Database]\r\nHost=db\r\n");
    for (const auto& [line, barcode] : std::initializer_list<std::pair<const char*, bool>>{
             {"BARCODE3=x", true}, {"barcode9=", true}, {"BARCODE10=x", false}, {"BARCODE=x", false}, {"XBARCODE1=x", false}})
        EXPECT_EQ(IsBarcodeIniLine(line), barcode) << line;
}

TEST(SupportCodec, SupportSiteRequestTexts) {
    EXPECT_EQ(GetCommandListRequest("123", "\"7\""),
              R"({"method" : "get_command_list","params" :{"unique_id" :"123"},"id" :"7"})");
    EXPECT_EQ(GetVlIniRequest("123", "55", "\"8\""), R"({"method":"get_vlini","params" :{"unique_id":"123","computer_id":"55"},"id" :"8"})");
    SupportComputer pc;
    pc.idVelm = 3;
    pc.name = "DESK-3";
    pc.ipAddress = "10.0.0.3";
    pc.iniCopy = "[Settings]\r\nPath=C:\\Data\r\n";
    EXPECT_EQ(SendComputerRequest("123", pc, "\"9\""),
              R"({"method":"send_computer","params" :{"unique_id":"123","computer_name":"DESK-3","computer_id":"",)"
              R"("velm_id":"3","ip_address":"10.0.0.3","vlini" :"[Settings]\r\nPath=C:/Data\r\n"},"id" :"9"})");
    EXPECT_EQ(paramsOf(SendComputerRequest("123", pc)).value("vlini").toString(), "[Settings]\r\nPath=C:/Data\r\n");

    SupportUser user{"a@b.example", "Ann \"the\" \\boss\\\n", "s3cret"};
    const QString request = ProcesUsersRequest("123", user, "\"1\"");
    EXPECT_TRUE(request.startsWith(R"({"method" : "proces_users","params" :{"unique_id" :"123","email" :"a@b.example","name" :)"));
    // Every value is a JSON string: quotes, backslashes and line breaks come back as they were.
    EXPECT_EQ(paramsOf(request).value("name").toString(), user.name);
    EXPECT_EQ(paramsOf(request).value("password").toString(), "s3cret");
    const QString logged = MaskedRequestText(request);
    EXPECT_FALSE(logged.contains("s3cret")) << logged.toStdString();
    EXPECT_TRUE(logged.contains(R"("password" :"******")")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("a@b.example"));
}

TEST(SupportCodec, PostClientText) {
    PortalClient c = member();
    QString request = PostClientRequest(c, "\"5\"");
    EXPECT_TRUE(request.startsWith(R"(data= {"method" : "post_client","params" :{"client_id":"","club_id" :"9","ip_address" :"club.example","port" :"4567",)"))
        << request.toStdString();
    EXPECT_TRUE(request.endsWith(R"("avatar":""},"id" :"5"})")) << request.toStdString();
    QJsonObject p = paramsOf(request);
    EXPECT_EQ(p.value("login_password").toString("x"), "") << "members log in at the club's own server";
    EXPECT_EQ(p.value("login_username").toString(), "jan@club.example");
    EXPECT_EQ(p.value("Interjection").toString(), "van den");
    EXPECT_EQ(p.value("birthdate").toString(), "05-03-1980");
    EXPECT_EQ(p.value("gender").toString(), "F");
    EXPECT_EQ(p.value("language_id").toString(), "3");
    EXPECT_EQ(p.value("lang").toString(), "2");
    EXPECT_EQ(p.value("club_recordno").toString(), "188");
    EXPECT_EQ(p.value("mk").toString(), "1");
    EXPECT_EQ(p.value("mk_start").toString(), "15-03-2024");
    EXPECT_EQ(p.value("mk_end").toString("x"), "");
    EXPECT_FALSE(p.contains("federation"));
    EXPECT_FALSE(p.contains("ignore_dup_validation"));

    c.skipDuplicateCheck = true;
    c.sex = 0;
    c.birthDate = QDate();
    c.federation = PortalMemberFederation{"77", "F-1", true, false, true};
    request = PostClientRequest(c, "\"5\"");
    EXPECT_TRUE(request.contains(R"("club_id" :"9", "ignore_dup_validation" :"1","ip_address" :)")) << request.toStdString();
    EXPECT_TRUE(request.contains(R"("avatar":"","federation": "1","fed_club_no":"77","fed_no":"F-1","insurance":"1",)"
                                 R"("commercial_use":"0","krb_news":"1"},"id" :"5"})"))
        << request.toStdString();
    p = paramsOf(request);
    EXPECT_EQ(p.value("gender").toString(), "M");
    EXPECT_EQ(p.value("birthdate").toString("x"), "");
}

TEST(SupportCodec, PortalLogInName) {
    struct Case { bool byDefault; const char* user; const char* email; bool federation; const char* sent; };
    for (const Case& c : {Case{true, "jan", "j@x.be", false, "jan"}, Case{true, "ja", "j@x.be", false, "j@x.be"},
                          Case{false, "jan", "j@x.be", false, "j@x.be"}, Case{false, "jan", "", false, ""},
                          Case{false, "jan", "", true, "jan"}, Case{false, "jan", "j@x.be", true, "j@x.be"}}) {
        PortalClient m;
        m.defaultInternetLogin = c.byDefault;
        m.userName = c.user;
        m.email = c.email;
        if (c.federation) m.federation = PortalMemberFederation{};
        EXPECT_EQ(PortalLoginName(m), c.sent) << c.user << " " << c.email << " " << c.byDefault << c.federation;
    }
}

TEST(SupportCodec, PostClubText) {
    PortalClub club;
    club.clubId = "9";
    club.name = "Fit & Fun";
    club.countryId = "4";
    club.ownersName = "Olga";
    club.language = "Dutch";
    QString request = PostClubRequest(club, "\"2\"");
    EXPECT_TRUE(request.startsWith(R"(data={"method" : "post_club","params" :{"club_id" :"9","ip_address" :"","port" :"","name" :"Fit & Fun",)"))
        << request.toStdString();
    EXPECT_TRUE(request.contains(R"("official_country":"4","vat_no":"","owners_name": "Olga","owners_phone":""},"id" :"2"})"))
        << request.toStdString();
    EXPECT_EQ(paramsOf(request).value("language_id").toString(), "3");
    // The portal gets "&" as 360059amp once the post step has decoded the body.
    EXPECT_TRUE(FormDecodeBody(PortalBody(request).toLatin1()).contains("\"name\" :\"Fit 360059amp Fun\""));

    club.language = "Klingon";
    club.federation = PortalClubFederation{"77", "Piet", "Bank", "BK", "NL01", "I-1", "R-1", "D-1"};
    request = PostClubRequest(club, "\"2\"");
    EXPECT_EQ(paramsOf(request).value("language_id").toString(), "1") << "a language not in the list counts as English";
    EXPECT_TRUE(request.contains(R"("owners_phone":"","federation":"1","fed_club_no":"77","contact":"Piet","bank" :"Bank",)"
                                 R"("bankshortname": "BK","companybankaccount" :"NL01","incassono" : "I-1","regno":"R-1","domid":"D-1"})"))
        << request.toStdString();
}

TEST(SupportCodec, PortalLanguageIds) {
    struct Case { int position; const char* id; };
    for (const Case& c : {Case{0, "1"}, Case{1, "7"}, Case{2, "3"}, Case{3, "2"}, Case{4, "19"}, Case{5, "10"}, Case{6, "28"},
                          Case{7, "23"}, Case{8, ""}, Case{9, ""}, Case{10, ""}, Case{-1, ""}})
        EXPECT_EQ(PortalLanguageId(c.position), c.id) << c.position;
    EXPECT_EQ(PortalLanguageIdOfName("russian"), "26");
    EXPECT_EQ(PortalLanguageIdOfName("Lithuanian"), "31");
    EXPECT_EQ(PortalLanguageIdOfName("Norwegian"), "");
}

TEST(SupportCodec, Dates) {
    EXPECT_EQ(PortalDate(QDate(2024, 3, 5)), "05-03-2024");
    EXPECT_EQ(PortalDate(QDate()), "");
    struct Case { const char* text; QDate date; };
    for (const Case& c : {Case{"05-03-2024", QDate(2024, 3, 5)}, Case{"31-02-2024", QDate(2000, 1, 1)},
                          Case{"5-3-2024", QDate(2000, 1, 1)}, Case{"05-03-2024 ", QDate(2000, 1, 1)},
                          Case{"+5-03-2024", QDate(2000, 1, 1)}, Case{"", QDate(2000, 1, 1)}})
        EXPECT_EQ(ReadPortalDate(c.text), c.date) << c.text;
}

TEST(SupportCodec, AvatarPrefersTheJpeg) {
    QTemporaryDir photos;
    EXPECT_EQ(PortalAvatarName(photos.path(), 188), "");
    auto touch = [&](const QString& name) {
        QFile f(photos.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("188.bmp");
    EXPECT_EQ(PortalAvatarName(photos.path(), 188), "188.bmp");
    touch("188.jpg");
    EXPECT_EQ(PortalAvatarName(photos.path() + "/", 188), "188.jpg");
}

// The candidates of a refusal in the answer's order, blanks dropped from their values; one
// without a portal id is left out and the next keeps its own values.
TEST(SupportCodec, DuplicateCandidates) {
    const QString answer =
        R"({"result" :{"error_code" :"1","1" :{"clid" :"502","login_username" :"jan","first_name" :"Jan Piet",)"
        R"("last_name" :"Smit","interjection" :"de","city" :"Gent","zipcode" :"9000"},)"
        R"("2" :{"clid" :"x","login_username" :"none","first_name" :"","last_name" :"","interjection" :"","city" :"","zipcode" :""},)"
        R"("3" :{"CLID" :"77","login_username" :"an","first_name" :"An","last_name" :"Peeters","interjection" :"",)"
        R"("city" :"Lier","zipcode" :"2500"}}})";
    const std::vector<PortalCandidate> c = ReadPortalCandidates(answer);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].id, 502);
    EXPECT_EQ(c[0].name, "JanPiet");
    EXPECT_EQ(c[0].interjection, "de");
    EXPECT_EQ(c[0].zip, "9000");
    EXPECT_EQ(c[1].id, 77);
    EXPECT_EQ(c[1].username, "an");
    EXPECT_EQ(c[1].city, "Lier");
    EXPECT_TRUE(ReadPortalCandidates(R"({"result" :{"error_code" :"1","clid" :""}})").empty());
    EXPECT_TRUE(ReadPortalCandidates("").empty());
}
