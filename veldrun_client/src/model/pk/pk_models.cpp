/*
 * Generates the out-of-line operations of the battle records: per line, the macro expands the
 * type's field list into fromJson, toJson, hash and toString.
 */
#include "veldrun_client/src/model/pk/pk_models.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun {

VELDRUN_RECORD_DEFINE(PKConfigModel)
VELDRUN_RECORD_DEFINE(PKRoomResponseModel)
VELDRUN_RECORD_DEFINE(PKSyncResponseModel)
VELDRUN_RECORD_DEFINE(PKRoomInfo)
VELDRUN_RECORD_DEFINE(PKPlayerInfo)
VELDRUN_RECORD_DEFINE(PKDetailModel)
VELDRUN_RECORD_DEFINE(PKRankingModel)
VELDRUN_RECORD_DEFINE(PKOpponentModel)
VELDRUN_RECORD_DEFINE(PKHistoryItemModel)
VELDRUN_RECORD_DEFINE(PKHistoryResponseModel)

}  // namespace veldrun
