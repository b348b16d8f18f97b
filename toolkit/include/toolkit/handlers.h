// What the event loop does with each return identifier. The parts of the
// program register the identifiers they handle; identifiers nobody
// registered, and 0, do nothing.
#pragma once

#include <functional>
#include <unordered_map>

namespace mui {

class Handlers {
public:
    using Handler = std::function<void()>;
    // One handler an identifier: a second registration replaces the first.
    void on(long id, Handler handler) { handlers_[id] = std::move(handler); }
    // Runs the identifier's handler; false when there is none.
    bool dispatch(long id) const {
        auto it = handlers_.find(id);
        if (id == 0 || it == handlers_.end()) return false;
        it->second();
        return true;
    }
    bool handles(long id) const { return id != 0 && handlers_.count(id); }

private:
    std::unordered_map<long, Handler> handlers_;
};

}  // namespace mui
