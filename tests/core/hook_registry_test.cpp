/*
 * Checks that a hook registry keeps one struct of callbacks per type, which get() creates on first
 * use and find() only looks up, and that requireHook() throws on an empty callback.
 */
#include "core/db/hook_registry.h"

#include <gtest/gtest.h>
#include <functional>

namespace vd {
namespace {

struct LowerHooks {
    std::function<int(int)> twice;
};

TEST(HookRegistry, HandsOutOneStructPerTypeAndRefusesAMissingRequiredHook) {
    HookRegistry registry;
    EXPECT_EQ(registry.find<LowerHooks>(), nullptr);
    EXPECT_THROW(requireHook(registry.get<LowerHooks>().twice, "twice"), DbError);

    registry.get<LowerHooks>().twice = [](int n) { return 2 * n; };
    ASSERT_NE(registry.find<LowerHooks>(), nullptr);
    // Same address: changes through get() are visible through find().
    EXPECT_EQ(registry.find<LowerHooks>(), &registry.get<LowerHooks>());
    EXPECT_EQ(requireHook(registry.find<LowerHooks>()->twice, "twice")(21), 42);

    // Another registry (another data module) starts empty.
    HookRegistry other;
    EXPECT_FALSE(other.get<LowerHooks>().twice);
}

}  // namespace
}  // namespace vd
