#pragma once
// What one cycle of the support agent hands to its tasks (the upload queue, the command list and
// the down tasks): the club database on the agent's own connection, this workstation, the poster,
// the answer counter, the log and the main program beside the agent. The agent's loop fills it;
// the tasks never reach the loop's state in any other way, so each can be run from a test.
#include <QString>
#include <QStringList>

#include <functional>

namespace vd {
class TData;
}

namespace vd::support {

struct AgentContext {
    TData* data = nullptr;
    int computerNumber = 0;   // SuppComp.IdVelm of this workstation
    int registrationId = 0;   // Registration.ID of the club
    QString programFolder;    // the agent's folder, ending without a slash
    QString iniPath;          // this workstation's VLINI.INI

    // Posts a form body to a URL and gives the answer's body, empty on any failure; nothing is
    // posted once the agent is ending.
    std::function<QString(const QString& url, const QString& body)> post;
    // The answer test with the agent's counter of wrong answers; true for a valid answer.
    std::function<bool(const QString& url, const QString& answer)> validAnswer;
    // A line of the log window (the caller of `log` writes the date and time where a line needs them).
    std::function<void(const QString& line)> log;
    // The request memo: the text of the last request, its passwords already masked.
    std::function<void(const QString& text)> showRequest;
    std::function<bool()> terminating;
    // The desk beside the agent: running, and asked to close (returns once it was asked and the
    // wait after the request is over).
    std::function<bool()> mainProgramRunning;
    std::function<void()> closeMainProgram;

    // Set by the down tasks: start the desk at the end of this cycle with these arguments.
    bool startRequested = false;
    QStringList startParameters;
};

}  // namespace vd::support
