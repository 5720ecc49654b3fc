#pragma once
// The fingerprint capture and matcher of the built-in matching: a capture device that delivers
// pictures of fingers from its readers, and a matcher that turns a picture into a template and
// searches a picture among the templates it was given. Each template carries a text whose
// digits are the member number. There is no Linux driver yet (a libfprint one plugs in here
// later); the simulators stand in for tests and for a workstation without a reader.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace vd {

class FingerCapture : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual int readerCount() const = 0;
    // The name of reader `index` (1-based); empty when there is none.
    virtual QString readerName(int index) const = 0;
    virtual void startCapture(const QString& name, int index) = 0;

signals:
    // A picture of a finger on reader `readerIndex` (1-based).
    void imageCaptured(const QByteArray& picture, int readerIndex, const QString& readerName);
};

struct MatcherTemplate {
    QString data;      // e.g. "M-00123": its digits are the member number
    QByteArray tmpl;
};

class FingerMatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The templates searched from now on.
    virtual void setTemplates(std::vector<MatcherTemplate> templates) = 0;
    // The template of a picture; empty when the picture cannot be used.
    virtual QByteArray makeTemplate(const QByteArray& picture) = 0;
    virtual void setPicture(const QByteArray& picture) = 0;
    // Searches the picture: -1 it cannot be used, 0 no template matched, else the search ran.
    // The outcome is told through foundData during the call.
    virtual int search(int readerIndex) = 0;
    // Made ready for a repeated search.
    virtual void refresh() = 0;

signals:
    void foundData(int count, const QString& data);
};

// Readers that exist only in memory: present() lays a finger on one.
class SimulatedFingerCapture : public FingerCapture {
    Q_OBJECT
public:
    explicit SimulatedFingerCapture(QStringList readers = {QStringLiteral("Reader 1")}, QObject* parent = nullptr);
    int readerCount() const override { return int(readers_.size()); }
    QString readerName(int index) const override;
    void startCapture(const QString& name, int index) override;
    // A finger on reader `index`; nothing when capturing was not started there.
    void present(const QByteArray& picture, int index = 1);
    const QStringList& started() const { return started_; }

private:
    QStringList readers_;
    QStringList started_;
};

// A matcher whose template is the picture itself: a picture matches a template with the same
// bytes. A picture starting with "BAD" cannot be used. `missesBeforeMatch` searches find nothing
// before the real search runs (a matcher that needs a second look).
class SimulatedFingerMatcher : public FingerMatcher {
    Q_OBJECT
public:
    using FingerMatcher::FingerMatcher;
    void setTemplates(std::vector<MatcherTemplate> templates) override { templates_ = std::move(templates); }
    QByteArray makeTemplate(const QByteArray& picture) override;
    void setPicture(const QByteArray& picture) override { picture_ = picture; }
    int search(int readerIndex) override;
    void refresh() override { ++refreshes_; }

    int missesBeforeMatch = 0;
    int searches() const { return searches_; }
    int refreshes() const { return refreshes_; }
    std::size_t templateCount() const { return templates_.size(); }

private:
    std::vector<MatcherTemplate> templates_;
    QByteArray picture_;
    int searches_ = 0;
    int refreshes_ = 0;
};

}  // namespace vd
