// The member header of a chip card (written, read back by a majority vote, older headers brought
// up to date, cards of other kinds) and the member photo (from a file or from the camera or
// scanner, the file rule, the Picture flag posted at once).
#include "core/db/sql.h"
#include "members/member_card.h"
#include "members/member_photo.h"
#include "members/member_store.h"
#include "platform/chip_card.h"
#include "platform/image_source.h"
#include "tests/support/test_db.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

using namespace vd;
using namespace vd::test;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

class MemberCardTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, HasCard, Picture, ClubID, ClubNumber) VALUES "
                     "(300, 'Ann', 'Peeters', false, 0, 0, 0), (40, 'Bob', 'Smith', false, 0, 3, 12)");
        reader_.insertCard();
    }
    QByteArray header() { return reader_.memory().mid(kMemberCardHeaderOffset, kMemberCardHeaderLength); }
    void putHeader(const QByteArray& h) { ASSERT_TRUE(reader_.write(kMemberCardHeaderOffset, h)); }
    bool flag(int number, const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Members WHERE Number = ?").arg(column), {number}).toBool();
    }
    SimulatedChipCardReader reader_;
};

}  // namespace

TEST_P(MemberCardTest, WritesAndReadsTheHeader) {
    EXPECT_EQ(MemberCardHeader(300, 5), hex("2C012C0100050803" "2C01"));
    MemberStore store(*data_);
    EXPECT_TRUE(CreateMemberCard(store, &reader_, 300, 5));
    EXPECT_EQ(header(), hex("2C012C01000508032C01"));
    EXPECT_TRUE(flag(300, "HasCard"));
    MemberCardRead r = ReadMemberCard(&reader_, 5);
    EXPECT_EQ(r.number, 300);
    EXPECT_EQ(r.clubId, 0);  // this site's own club

    // A member of club 3 (number 12 there) written on the site of club 5.
    EXPECT_TRUE(CreateMemberCard(store, &reader_, 40, 5));
    EXPECT_EQ(header(), MemberCardHeader(12, 3));
    r = ReadMemberCard(&reader_, 5);
    EXPECT_EQ(r.number, 12);
    EXPECT_EQ(r.clubId, 3);

    // What does not fit in the header is refused rather than cut down; the flag stays.
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, HasCard) VALUES (70000, 'Big', 'Club', false)");
    EXPECT_FALSE(CreateMemberCard(store, &reader_, 70000, 5));
    EXPECT_FALSE(flag(70000, "HasCard"));
    EXPECT_FALSE(WriteMemberCardHeader(&reader_, 300, 256, 0));
    // Without a reader nothing is written; a PC/SC reader gives its connection back.
    EXPECT_FALSE(CreateMemberCard(store, nullptr, 300, 5));
    SimulatedChipCardReader pcsc(true);
    pcsc.insertCard();
    EXPECT_TRUE(CreateMemberCard(store, &pcsc, 300, 0));
    EXPECT_EQ(pcsc.shutdowns(), 1);
    EXPECT_EQ(ReadMemberCard(nullptr, 5).number, -1);
    pcsc.removeCard();
    EXPECT_EQ(ReadMemberCard(&pcsc, 5).number, -1);
}

TEST_P(MemberCardTest, OlderHeadersAndTheMajorityVote) {
    struct Case { const char* stored; int ownClub; int number; int club; const char* after; };
    const Case cases[] = {
        {"2C012C01090608032C01", 5, 300, 0, "2C012C01000508032C01"},  // the older form, upgraded
        {"2C012C01090608032C01", 0, 300, 0, "2C012C01000008032C01"},
        {"2C012C01000008032C01", 5, 300, 0, "2C012C01000508032C01"},  // no club on a site with one
        {"2C012C01000508032D01", 5, 300, 0, "2C012C01000508032C01"},  // 300 300 301: the third repaired
        {"2D012C01000508032C01", 5, 300, 0, "2C012C01000508032C01"},  // 301 300 300
        {"2C012D01000508032C01", 5, 300, 0, "2C012C01000508032C01"},  // 300 301 300
        {"2C012D01000508032E01", 5, 301, 0, "2D012D01000508032D01"},  // all differ: the middle wins
        {"2C012C01000308032C01", 5, 300, 3, "2C012C01000308032C01"},  // another club's card, as it is
    };
    for (const Case& c : cases) {
        putHeader(hex(c.stored));
        const MemberCardRead r = ReadMemberCard(&reader_, c.ownClub);
        EXPECT_EQ(r.number, c.number) << c.stored;
        EXPECT_EQ(r.clubId, c.club) << c.stored;
        EXPECT_EQ(header(), hex(c.after)) << c.stored;
    }
    // Not a member header: the personal-data layouts are asked, new one first; the card's last
    // bytes are left as they are.
    putHeader(hex("00000000000000000000"));
    MemberCardRead r = ReadMemberCard(&reader_, 5);
    EXPECT_EQ(r.number, 0);
    EXPECT_TRUE(r.holderName.isEmpty());
    EXPECT_EQ(header(), hex("00000000000000000000"));
    const std::vector<CardHolderLayout> layouts = {[](ChipCardReader&) { return QString(); },
                                                   [](ChipCardReader&) { return QStringLiteral("Ann Peeters"); }};
    r = ReadMemberCard(&reader_, 5, layouts);
    EXPECT_EQ(r.number, 0);
    EXPECT_EQ(r.holderName, "Ann Peeters");
}

TEST_P(MemberCardTest, PhotoFromAFileOrTheCamera) {
    MemberStore store(*data_);
    QDir().mkpath(data_->PhotosDir);
    EXPECT_TRUE(MemberPhotoFile(*data_, 300).isEmpty());
    // A bitmap alone is shown.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(data_->PhotosDir + "300.bmp", "BMP"));
    EXPECT_EQ(MemberPhotoFile(*data_, 300), data_->PhotosDir + "300.bmp");

    // From the camera: saved as JPEG, the row marked at once; afterwards the JPEG is shown.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    SimulatedImageSource camera;
    camera.fail("cancelled");
    EXPECT_FALSE(AcquireMemberPhoto(*data_, store, &camera, 300));
    EXPECT_FALSE(flag(300, "Picture"));
    EXPECT_FALSE(AcquireMemberPhoto(*data_, store, nullptr, 300));
    camera.setPicture(png);
    EXPECT_TRUE(AcquireMemberPhoto(*data_, store, &camera, 300));
    EXPECT_TRUE(flag(300, "Picture"));
    EXPECT_EQ(MemberPhotoFile(*data_, 300), MemberPhotoTarget(*data_, 300));
    EXPECT_TRUE(QFile::exists(data_->PhotosDir + "300.bmp"));
    QFile jpeg(MemberPhotoTarget(*data_, 300));
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(jpeg.read(3).startsWith("\xFF\xD8"));  // a JPEG
    EXPECT_EQ(jpeg.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // From a file: a bitmap's bytes stored under the ".jpg" name as they are.
    QFile bmp(data_->PhotosDir + "300.bmp");
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    const QByteArray bytes = bmp.readAll();
    EXPECT_TRUE(StoreMemberPhotoFile(*data_, store, 40, data_->PhotosDir + "300.bmp"));
    QFile copy(MemberPhotoTarget(*data_, 40));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
    EXPECT_TRUE(flag(40, "Picture"));
    QString reason;
    EXPECT_FALSE(StoreMemberPhotoFile(*data_, store, 40, data_->PhotosDir + "none.jpg", &reason));
    EXPECT_FALSE(reason.isEmpty());
}

VELDESK_INSTANTIATE_ENGINES(MemberCardTest);
