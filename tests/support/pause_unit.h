// The suite runs with pause seconds of 20 ms (see test_main.cpp); a test
// that measures a pause sets the length it wants while a PauseUnit lives.
#pragma once

#include "web/url_source.h"

#include <chrono>

namespace kestrel::test {

class PauseUnit {
public:
    explicit PauseUnit(std::chrono::milliseconds unit) : saved_(RetryPauseUnit()) { SetRetryPauseUnit(unit); }
    ~PauseUnit() { SetRetryPauseUnit(saved_); }
    PauseUnit(const PauseUnit &) = delete;
    PauseUnit &operator=(const PauseUnit &) = delete;

private:
    std::chrono::milliseconds saved_;
};

} // namespace kestrel::test
