#pragma once

namespace nebulor {

// What a step needs from whoever owns the run: a way to end it.
class RunOwner {
public:
    virtual void StopRun() = 0;

protected:
    ~RunOwner() = default;
};

} // namespace nebulor
