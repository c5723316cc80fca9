/*
 * Splits a failed service call into two texts: the internal cause, which goes to one log category,
 * and a catalogue text, which is all the caller gets back to show.
 */
#include "veldrun_client/src/network/failure_text.h"

#include "toolkit/src/guard.h"
#include "veldrun_client/generated/s.h"
#include "veldrun_client/src/model/record_read_error.h"

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

namespace veldrun {

namespace {

Q_LOGGING_CATEGORY(lcServiceFailure, "veldrun.network.failure")

} // namespace

QString malformedReplyText(const QString& internal)
{
    qCInfo(lcServiceFailure).noquote() << "unreadable reply:" << internal;
    return S::current().malformedReply();
}

QString thrownFailureText(const std::exception_ptr& error, const char* doing)
{
    bool unreadable = false;
    // Rethrowing is how the type behind the pointer is found. A null pointer throws nothing and
    // so, like an exception of any other type, ends as the unknown error.
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const RecordReadError&) {
        unreadable = true;
    } catch (const nlohmann::json::exception&) {
        unreadable = true;
    } catch (...) {
    }
    qCInfo(lcServiceFailure).noquote() << doing << "failed:" << toolkit::errorText(error);
    return unreadable ? S::current().malformedReply() : S::current().unknownError();
}

QString thrownFailureText(const QString& internal, const char* doing)
{
    qCInfo(lcServiceFailure).noquote() << doing << "failed:" << internal;
    return S::current().unknownError();
}

} // namespace veldrun
