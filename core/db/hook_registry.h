#pragma once
// The calls a lower subsystem makes into a higher one. Subsystems stand in an order (see
// core/layers.cmake) and include only those below them; where a lower one needs something only
// a higher one can do (take stock of a sold product, mark a booking line paid), it declares a
// struct of std::function fields named by what it asks for, and the higher one fills them in at
// start. The data module holds one registry, so each data module (each test's too) starts empty
// and nothing is shared between them.
#include "core/db/sql.h"

#include <QString>
#include <map>
#include <memory>
#include <typeindex>

namespace vd {

class HookRegistry {
public:
    // The hooks of type H, made empty on first use; the installer fills them in.
    template <class H>
    H& get() {
        std::shared_ptr<void>& slot = hooks_[std::type_index(typeid(H))];
        if (!slot) slot = std::make_shared<H>();
        return *static_cast<H*>(slot.get());
    }
    // The hooks of type H when anybody asked for them; nullptr otherwise.
    template <class H>
    const H* find() const {
        auto it = hooks_.find(std::type_index(typeid(H)));
        return it == hooks_.end() ? nullptr : static_cast<const H*>(it->second.get());
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> hooks_;
};

// A hook that a writing transaction cannot do without: throws when nobody installed it, so the
// caller's transaction rolls back rather than leaving out stock, points or a paid mark.
template <class F>
const F& requireHook(const F& hook, const char* name) {
    if (!hook) throw DbError(QStringLiteral("hook %1 is not installed").arg(QLatin1String(name)));
    return hook;
}

}  // namespace vd
