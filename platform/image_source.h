#pragma once
// A camera or scanner that gives one picture at a time (the member photo). Logic reaches it only
// through this interface, so tests plug in the simulator. On Linux the real source is a SANE
// device (scanners, and cameras through SANE's video backend), driven by its command-line
// program with the arguments as a list.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace vd {

class ImageSource {
public:
    virtual ~ImageSource() = default;
    // One picture, encoded (PNG, JPEG ...); nothing when the user cancelled or the device failed,
    // with the reason when one is known.
    virtual std::optional<QByteArray> acquire(QString* reason = nullptr) = 0;
};

// A source that hands out the picture it was given, or fails.
class SimulatedImageSource : public ImageSource {
public:
    void setPicture(const QByteArray& encoded) { picture_ = encoded; }
    void fail(const QString& reason) { picture_.reset(); reason_ = reason; }
    int acquisitions() const { return acquisitions_; }
    std::optional<QByteArray> acquire(QString* reason = nullptr) override;

private:
    std::optional<QByteArray> picture_;
    QString reason_;
    int acquisitions_ = 0;
};

// A SANE device through the program scanimage; `device` empty: SANE's default device.
class SaneImageSource : public ImageSource {
public:
    explicit SaneImageSource(QString program, QString device = QString(), int timeoutMs = 120000)
        : program_(std::move(program)), device_(std::move(device)), timeoutMs_(timeoutMs) {}
    std::optional<QByteArray> acquire(QString* reason = nullptr) override;

private:
    QString program_;
    QString device_;
    int timeoutMs_;
};

// The photo source of this workstation: the one set, else a SANE source when scanimage is
// installed, else none.
ImageSource* PhotoSource();
void setPhotoSource(std::unique_ptr<ImageSource> source);

}  // namespace vd
