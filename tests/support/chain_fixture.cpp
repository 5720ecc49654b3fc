/*
 * Generates the chain after the base set-up.
 */
#include "tests/support/chain_fixture.h"

namespace vd::test {

bench::ChainSize ChainTest::chainSize() const {
    bench::ChainSize size;
    size.members = 300;
    return size;
}

void ChainTest::SetUp() {
    DataTest::SetUp();
    // A skip in the base call returns only from there.
    if (IsSkipped()) return;
    bench::generateChain(*data_, chainSize(), today());
}

}  // namespace vd::test
