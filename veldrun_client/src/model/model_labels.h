#pragma once

#include <QString>

namespace veldrun {

class TrainType;

namespace model_labels {

// The on-screen names of the record enumerations, in the current language.
QString trainTypeLabel(TrainType type);

}  // namespace model_labels
}  // namespace veldrun
