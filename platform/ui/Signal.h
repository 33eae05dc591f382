#pragma once
// A list of listeners that an interface element calls on an event
// (`button.onClick.AddListener(fn)`).
//
// Listeners run in the order they were added. A listener added during an
// Invoke waits for the next one; one removed during an Invoke is not called
// after its removal.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;
    using Id = uint32_t;

    /// Returns an id for RemoveListener.
    Id AddListener(Listener fn) {
        listeners_.push_back(std::make_unique<Entry>(Entry{++lastId_, std::move(fn)}));
        return lastId_;
    }
    void RemoveListener(Id id) {
        for (auto& l : listeners_)
            if (l->id == id) l->id = 0;
        compact();
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_) l->id = 0;
        compact();
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (auto& l : listeners_) n += l->id != 0;
        return n;
    }

    void Invoke(Args... args) {
        ++depth_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
            // Entries live on the heap, so a listener that adds listeners (and
            // grows the list) does not move the one that is running.
            Entry& e = *listeners_[i];
            if (e.id != 0) e.fn(args...);
        }
        --depth_;
        compact();
    }

    /// Copies do not carry listeners: a copied element starts with none.
    Signal() = default;
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) {
        RemoveAllListeners();
        return *this;
    }

private:
    struct Entry {
        Id id;
        Listener fn;
    };
    // Removed entries are dropped once no Invoke is walking the list.
    void compact() {
        if (depth_ == 0) std::erase_if(listeners_, [](const std::unique_ptr<Entry>& e) { return e->id == 0; });
    }

    std::vector<std::unique_ptr<Entry>> listeners_;
    Id lastId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
