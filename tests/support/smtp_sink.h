#pragma once
// The loopback mail server of the tests and benchmarks (smtp_sink.py beside this file, on the
// system's python3 with aiosmtpd): started on a free port with an account, it stores every
// message it takes in a folder; read() parses them back with Python's email module.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

namespace vd::test {

class SmtpSink {
public:
    // `script` is the path of smtp_sink.py.
    SmtpSink(const QString& script, const QString& user, const QString& password) : script_(script) {
        process_.setProgram(python());
        process_.setArguments({script_, QStringLiteral("serve"), dir_.path(), user, password});
        process_.start();
        if (!process_.waitForStarted(10000)) return;
        while (port_ == 0 && process_.state() == QProcess::Running && process_.waitForReadyRead(15000)) {
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                if (line.startsWith("PORT ")) port_ = line.mid(5).toInt();
            }
        }
    }
    ~SmtpSink() {
        if (process_.state() == QProcess::Running) {
            process_.closeWriteChannel();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished(2000);
            }
        }
    }
    static QString python() {
        return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    }
    int port() const { return port_; }
    QString url() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(port_); }
    QString folder() const { return dir_.path(); }
    // The connections the server accepted so far.
    int connections() const {
        QFile f(QDir(dir_.path()).filePath(QStringLiteral("connections")));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    // The raw messages stored so far, in the order they arrived.
    std::vector<QByteArray> raw() const {
        std::vector<QByteArray> out;
        const QDir d(dir_.path());
        for (const QString& name : d.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
            QFile f(d.filePath(name));
            if (f.open(QIODevice::ReadOnly)) out.push_back(f.readAll());
        }
        return out;
    }
    // Each stored message as Python's email module reads it (message_id, to, to_count, subject,
    // from, body, attachments, envelope {from, to, user}).
    std::vector<QJsonObject> read() const {
        QProcess p;
        p.start(python(), {script_, QStringLiteral("read"), dir_.path()});
        p.waitForFinished(60000);
        std::vector<QJsonObject> out;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty()) out.push_back(QJsonDocument::fromJson(line).object());
        return out;
    }

private:
    QString script_;
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace vd::test
