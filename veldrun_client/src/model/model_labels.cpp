/*
 * Maps each training type to the text shown for it. The texts are compiled in and do not pass
 * through a translation call, so the result is the same in every language setting.
 */
#include "veldrun_client/src/model/model_labels.h"

#include "veldrun_client/src/model/stock/train_type.h"

namespace veldrun::model_labels {

// English until the message catalogue is wired in.
QString trainTypeLabel(TrainType type)
{
    // There is no default case, which lets a compiler with switch warnings point out a newly added
    // type that has no label.
    switch (type) {
    case TrainType::random:
        return QStringLiteral("Random Practice");
    case TrainType::limitUp:
        return QStringLiteral("Rapid Surge Challenge");
    case TrainType::limitDown:
        return QStringLiteral("Panic Selling Response");
    case TrainType::breakout:
        return QStringLiteral("Breakout Training");
    case TrainType::strategy:
        return QStringLiteral("Strategy Training");
    case TrainType::pattern:
        return QStringLiteral("Pattern Training");
    case TrainType::custom:
        return QStringLiteral("Custom Review");
    case TrainType::minRandom:
        return QStringLiteral("Random Minute");
    case TrainType::minTarget:
        return QStringLiteral("Target Minute");
    case TrainType::minThreeDayRandom:
        return QStringLiteral("Random 3-Day Minute");
    case TrainType::minThreeDayTarget:
        return QStringLiteral("Target 3-Day Minute");
    case TrainType::pkBattle:
        return QStringLiteral("pk");
    }
    // Reached only for a value outside the cases above; the caller then gets a null string, which
    // displays as nothing.
    return {};
}

}  // namespace veldrun::model_labels
