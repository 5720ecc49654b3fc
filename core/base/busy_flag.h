#pragma once
// A flag set while a piece of work runs and cleared when it ends, also through an exception:
// the guard against a timer or a reader entering the same work again while it lets window
// messages run.

namespace vd {

class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace vd
