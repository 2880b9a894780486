#pragma once
// Events: handlers are called in subscription order with the sender and a payload. A Subscription
// is an RAII token that unsubscribes when destroyed, so handlers never outlive their subscriber.
// Subscribing, unsubscribing and raising may happen on different threads (one options object may
// steer readers on several threads); the handler list is guarded, handlers run unlocked.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Barvik {

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<void> state, std::function<void()> remove)
        : state_(std::move(state)), remove_(std::move(remove))
    {
    }
    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            state_ = std::move(other.state_);
            remove_ = std::move(other.remove_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    /// Unsubscribes now (a no-op when the event is gone or already unsubscribed).
    void reset()
    {
        if (remove_ && !state_.expired())
            remove_();
        remove_ = nullptr;
        state_.reset();
    }
    explicit operator bool() const { return remove_ != nullptr && !state_.expired(); }

private:
    std::weak_ptr<void> state_;
    std::function<void()> remove_;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Subscribes `handler`; keep the returned token for as long as the handler should be called.
    [[nodiscard]] Subscription add(Handler handler)
    {
        int id = 0;
        {
            std::lock_guard lock(state_->mutex);
            id = state_->nextId++;
            state_->handlers.emplace_back(id, std::move(handler));
        }
        std::weak_ptr<State> weak = state_;
        return Subscription(weak, [weak, id] {
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                std::erase_if(state->handlers, [id](const auto& entry) { return entry.first == id; });
            }
        });
    }

    bool empty() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->handlers.empty();
    }
    size_t size() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->handlers.size();
    }

    /// Calls every handler in subscription order. Handlers added or removed meanwhile take effect
    /// from the next call.
    void invoke(Args... args) const
    {
        std::vector<std::pair<int, Handler>> handlers;
        {
            std::lock_guard lock(state_->mutex);
            handlers = state_->handlers;
        }
        for (const auto& entry : handlers)
            entry.second(args...);
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::vector<std::pair<int, Handler>> handlers;
        int nextId = 0;
    };
    std::shared_ptr<State> state_;
};

} // namespace Barvik
