#pragma once
// The desk's identification readers in the program: after each login the reader ports are
// opened again with the workstation's settings; a card at a swipe entrance with a configured
// reader goes to the reader access decision, every other code to the screens that the other
// modules list in the dispatch (`deskReaderDispatch()->screens()`); at program end the FEIG
// reader is released.
#include "core/frame/frame_module.h"

namespace vd {

class ReaderDispatch;
class ReaderPorts;

class ReaderFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
};

// The program's reader dispatch and ports; null before the module is installed.
ReaderDispatch* deskReaderDispatch();
ReaderPorts* deskReaderPorts();

}  // namespace vd
