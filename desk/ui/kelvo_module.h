#pragma once
// The fingerprint and self-service reader screens of the main window: the fingerprint settings
// (msKelvo; afterwards the program reconnects to the fingerprint server when it is used), the
// coin reader settings (msCoinReader), the search by finger (btKELVO) and, in the self-service
// entry mode (`Quikfit), the Quikfit window in place of the manual access desk.
#include "core/frame/frame_module.h"

#include "desk/ui/quikfit_form.h"

#include <QPointer>

namespace vd {


class KelvoFrameModule : public FrameModule {
public:
    KelvoFrameModule();
    ~KelvoFrameModule() override;
    void installWindow(TfrmMain& frame, AppContext& context) override;

    // The Quikfit window once it was made; nullptr before.
    TfrmQuikfit* quikfit() const { return quikfit_; }

private:
    QPointer<TfrmQuikfit> quikfit_;
};

}  // namespace vd
