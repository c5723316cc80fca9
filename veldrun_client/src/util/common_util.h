#pragma once

class QWidget;

namespace veldrun {

class CommonUtil {
public:
    static constexpr int kWideScreenWidth = 900;

    // Whether the window of `widget` is wider than 900 logical pixels.
    [[nodiscard]] static bool isWidthScreen(const QWidget* widget);
    [[nodiscard]] static bool isWidthScreen(int windowWidth) { return windowWidth > kWideScreenWidth; }
};

} // namespace veldrun
