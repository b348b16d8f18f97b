// Waits (not times) for a state another thread or process brings about.
#pragma once

#include <chrono>
#include <thread>

template <class F>
bool eventually(F condition, std::chrono::seconds limit = std::chrono::seconds(15)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
