#pragma once

#include <QString>
#include <QStringList>

#include <span>
#include <string_view>
#include <vector>

namespace veldrun {
class S;
}

namespace veldrun::test_support {

// One message of the catalogue with a way to read it through its getter.
struct CatalogueKey {
    std::string_view key;
    int parameterCount;         // placeholders in its texts
    QStringList fixedArguments; // arguments the getter passes itself
    // Calls the getter with the caller's arguments (integers as digit texts).
    QString (*read)(const S& s, std::span<const QString> args);
};

// Every message, in ascending order of key; generated with the catalogue.
const std::vector<CatalogueKey>& catalogueIndex();

} // namespace veldrun::test_support
