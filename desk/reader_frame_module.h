#pragma once
// The desk's identification readers in the program: after each login the reader ports are
// opened again with the workstation's settings; a card at a swipe entrance with a configured
// reader goes to the reader access decision, every other code to the screens that the other
// modules list in the dispatch (`deskReaderDispatch()->screens()`); from the first login on the
// transponder timer (timerTrr) hands the key at the desk reader to the open screens every second
// (ReaderDispatch::transponderTick); at program end the timer stops and the FEIG reader is
// released.
#include "core/frame/frame_module.h"

#include <functional>

class QTimer;

namespace vd {

class TData;

class NetworkRelay;
class ReaderDispatch;
class ReaderPorts;

class ReaderFrameModule : public FrameModule {
public:
    explicit ReaderFrameModule(std::function<NetworkRelay*()> relay = {});
    void install(AppContext& context) override;

private:
    std::function<NetworkRelay*()> relay_;
};

struct ReaderAccessHooks;
// The decision's hooks in the program: the relay pulses go to `relay()` when it gives one; the
// answer and the reader's display go to the program's fingerprint server client, when there is one.
ReaderAccessHooks programReaderAccessHooks(const TData& data, std::function<NetworkRelay*()> relay);

// The program's reader dispatch and ports; null before the module is installed.
ReaderDispatch* deskReaderDispatch();
ReaderPorts* deskReaderPorts();
// The transponder timer (timerTrr); null before the first login.
QTimer* deskTransponderTimer();
// After the port settings were saved: the dispatch and the reader ports take the program-wide
// settings again and the ports are reopened on them, so the new assignment works at once.
// Nothing happens before the module made its ports (no login yet).
void ReopenDeskReaderPorts(const TData& data);

}  // namespace vd
