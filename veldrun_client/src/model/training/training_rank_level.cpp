/*
 * Gives each training rank its name, service string, badge colour and label. All but the label are
 * read from one constant table indexed by the enum value; the label comes from the current
 * language's texts.
 */
#include "veldrun_client/src/model/training/training_rank_level.h"

#include "veldrun_client/generated/s.h"

namespace veldrun {
namespace {

struct RankLevelEntry {
    std::string_view name;
    std::string_view value;
    QRgb color;
};

// Rows must stay in the order of TrainingRankLevel::Value. Colours are 0xAARRGGBB, so the leading
// FF makes each one opaque.
constexpr std::array<RankLevelEntry, 7> kRankLevels{{
    {"novice", "novice", 0xFF9E9E9E},
    {"apprentice", "app", 0xFFE0E0E0},
    {"pro", "pro", 0xFFFFEB3B},
    {"senior", "senior", 0xFF90CAF9},
    {"elite", "elite", 0xFF9C27B0},
    {"master", "master", 0xFFFF9800},
    {"legend", "legend", 0xFFF44336},
}};

}  // namespace

const std::array<TrainingRankLevel, 7>& TrainingRankLevel::values()
{
    static const std::array<TrainingRankLevel, 7> all{novice, apprentice, pro,   senior,
                                                      elite,  master,     legend};
    return all;
}

TrainingRankLevel TrainingRankLevel::fromValue(std::string_view text)
{
    // Only the service string counts: "app" gives apprentice, while the name "apprentice" matches
    // nothing and falls through to legend.
    for (const TrainingRankLevel level : values()) {
        if (level.value() == text) {
            return level;
        }
    }
    return legend;
}

std::string_view TrainingRankLevel::value() const
{
    return kRankLevels[static_cast<std::size_t>(value_)].value;
}

QColor TrainingRankLevel::color() const
{
    // fromRgba takes the alpha byte from the table; constructing a QColor from the QRgb directly
    // would ignore it.
    return QColor::fromRgba(kRankLevels[static_cast<std::size_t>(value_)].color);
}

std::string_view TrainingRankLevel::name() const
{
    return kRankLevels[static_cast<std::size_t>(value_)].name;
}

std::string TrainingRankLevel::toString() const
{
    return std::string(typeName()) + "." + std::string(name());
}

QString TrainingRankLevel::label() const
{
    const S& s = S::current();
    // The texts on screen follow their own scheme: novice is shown with the bronze text and senior
    // with the platinum one, so a label cannot be derived from name().
    switch (value_) {
    case novice:
        return s.bronze();
    case apprentice:
        return s.silver();
    case pro:
        return s.gold();
    case senior:
        return s.platinum();
    case elite:
        return s.diamond();
    case master:
        return s.master();
    case legend:
        return s.legend();
    }
    return {};
}

}  // namespace veldrun
