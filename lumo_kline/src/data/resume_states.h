#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace lumo_kline {

// Running states of the whole-list recurrences after one candle. Older
// candles never depend on newer ones, so after a newer page the run can
// continue from the state of the newest unchanged candle.
template <class N>
struct EmaState {
    N value {};
};

template <class N>
struct MacdState {
    N closeSum {};
    N emaS {};
    N emaL {};
    N difSum {};
    N dea {};
    // Candles seen so far, oldest first.
    int seen = 0;
};

template <class N>
struct KdjState {
    N k {};
    N d {};
};

template <class N>
struct RsiState {
    N gain {};
    N loss {};
};

template <class N>
struct SarState {
    bool rising = false;
    bool hasExtreme = false;
    N extreme {};
    double af = 0;
    N prev {};
    int flag = 0;
};

// The states a run left at the newest candles of the list (index 0 newest),
// tied to the list revision they belong to.
template <class State>
class ResumeStates {
public:
    static constexpr int kDepth = 8;

    void reset() { m_valid = false; }

    // Where a run over `length` candles at `revision` can continue: the index
    // of the newest unchanged candle and the state after it. `kept` is the
    // count of oldest candles the last merge left untouched.
    std::optional<std::pair<int, State>> resumePoint(std::uint64_t revision, int kept, int length) const
    {
        if (!m_valid) {
            return std::nullopt;
        }
        int unchanged = 0;
        if (revision == m_revision && length == m_length) {
            unchanged = length;
        } else if (revision == m_revision + 1) {
            unchanged = kept;
        }
        const int oldIndex = m_length - unchanged;
        if (unchanged < 1 || oldIndex < 0 || oldIndex >= kDepth || !m_states[static_cast<std::size_t>(oldIndex)]) {
            return std::nullopt;
        }
        return std::pair<int, State>(length - unchanged, *m_states[static_cast<std::size_t>(oldIndex)]);
    }

    // A new record for a run from scratch.
    void startRecord(std::uint64_t revision, int length)
    {
        m_states.fill(std::nullopt);
        m_valid = true;
        m_revision = revision;
        m_length = length;
    }

    // A record for a run continued at index `from`: the states of the older
    // candles move with them.
    void continueRecord(std::uint64_t revision, int length, int from)
    {
        const int shift = length - m_length;
        std::array<std::optional<State>, kDepth> moved;
        for (int i = from; i < kDepth; ++i) {
            const int j = i - shift;
            if (j >= 0 && j < kDepth) {
                moved[static_cast<std::size_t>(i)] = m_states[static_cast<std::size_t>(j)];
            }
        }
        m_states = moved;
        m_revision = revision;
        m_length = length;
    }

    void save(int index, const State& state)
    {
        if (index >= 0 && index < kDepth) {
            m_states[static_cast<std::size_t>(index)] = state;
        }
    }

private:
    bool m_valid = false;
    std::uint64_t m_revision = 0;
    int m_length = 0;
    std::array<std::optional<State>, kDepth> m_states {};
};

} // namespace lumo_kline
