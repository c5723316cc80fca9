#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lumo_kline {

// The chart's observable value. Assigning a value notifies the listeners
// only when it differs from the current one; updateValue always notifies.
// After dispose every call is ignored, so late callbacks of a disposed
// controller change nothing.
template <class T>
class KlineStateNotifier {
public:
    using Listener = std::function<void()>;
    // 0 is never handed out.
    using ListenerId = std::uint64_t;

    explicit KlineStateNotifier(T value = T{}) : m_value(std::move(value)) {}

    KlineStateNotifier(const KlineStateNotifier&) = delete;
    KlineStateNotifier& operator=(const KlineStateNotifier&) = delete;

    const T& value() const { return m_value; }

    void setValue(T value)
    {
        if (m_disposed || m_value == value) {
            return;
        }
        m_value = std::move(value);
        notifyListeners();
    }

    void updateValue(T value)
    {
        if (m_disposed) {
            return;
        }
        m_value = std::move(value);
        notifyListeners();
    }

    // Returns 0 (and keeps nothing) after dispose.
    ListenerId addListener(Listener listener)
    {
        if (m_disposed || !listener) {
            return 0;
        }
        const ListenerId id = ++m_lastId;
        m_listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
        return id;
    }

    void removeListener(ListenerId id)
    {
        std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
    }

    bool hasListeners() const { return !m_listeners.empty(); }

    // Calls the listeners registered when the call starts; one removed on
    // the way, or every one after a dispose on the way, is skipped.
    void notifyListeners()
    {
        if (m_disposed) {
            return;
        }
        const auto snapshot = m_listeners;
        for (const auto& [id, listener] : snapshot) {
            if (m_disposed) {
                return;
            }
            const bool registered = std::any_of(m_listeners.begin(), m_listeners.end(),
                [id = id](const auto& entry) { return entry.first == id; });
            if (registered) {
                (*listener)();
            }
        }
    }

    // The first call releases the listeners; the value stays readable.
    void dispose()
    {
        if (m_disposed) {
            return;
        }
        m_disposed = true;
        m_listeners.clear();
    }

    bool isDisposed() const { return m_disposed; }

private:
    T m_value;
    bool m_disposed = false;
    ListenerId m_lastId = 0;
    std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> m_listeners;
};

} // namespace lumo_kline
