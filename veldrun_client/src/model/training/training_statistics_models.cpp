/*
 * Expands the definition macro once for each of the five statistics records, whose field lists are
 * in the header.
 */
#include "veldrun_client/src/model/training/training_statistics_models.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(TrainingProfileModel)
VELDRUN_RECORD_DEFINE(UserSeasonTrainingModel)
VELDRUN_RECORD_DEFINE(TrainingSeasonModel)
VELDRUN_RECORD_DEFINE(TrainingRadarModel)
VELDRUN_RECORD_DEFINE(AssetCurvePointModel)

}  // namespace veldrun
