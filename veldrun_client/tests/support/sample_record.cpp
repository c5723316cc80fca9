/*
 * Expands the record definition macro for SampleRecord in its own namespace.
 */
#include "veldrun_client/tests/support/sample_record.h"

#include "veldrun_client/src/model/record_codec.h"

namespace veldrun::test_support {

VELDRUN_RECORD_DEFINE(SampleRecord)

}  // namespace veldrun::test_support
