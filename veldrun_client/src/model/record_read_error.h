#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace veldrun {

// The one failure of reading a service record from JSON. `kind` tells the
// caller what went wrong: a missing or mistyped value (type), a text that
// does not parse or a number that cannot be converted (format), or an
// enumeration name that matches no value (argument). `path` names the
// offending value, for example "train_data.data[2].close".
class RecordReadError : public std::exception {
public:
    enum class Kind { type, format, argument };

    RecordReadError(Kind kind, std::string detail);

    Kind kind() const noexcept { return kind_; }
    const std::string& path() const noexcept { return path_; }
    const std::string& detail() const noexcept { return detail_; }
    const char* what() const noexcept override { return message_.c_str(); }

    // Used while the error travels out of nested readers.
    void prependKey(std::string_view key);
    void prependIndex(std::size_t index);

private:
    void rebuildMessage();

    Kind kind_;
    std::string detail_;
    std::string path_;
    std::string message_;
};

std::string_view toString(RecordReadError::Kind kind);

}  // namespace veldrun
