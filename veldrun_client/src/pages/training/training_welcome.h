#pragma once
// The training centre's welcome: once per installation, a visitor gets a
// dialog offering the guest trial, decided when the sign-in restore has
// settled.

class QWidget;

namespace veldrun {

struct AuthState;
class PageContext;

class TrainingWelcome {
public:
    // The dialog shows over `page` and goes with it.
    TrainingWelcome(const PageContext& context, QWidget* page);

    // Decides once, when no sign-in restore is running or about to start:
    // a visitor who has not seen the dialog gets it, and it is marked seen.
    void check(const AuthState& state);

private:
    void show();

    const PageContext& context_;
    QWidget* page_;
    bool decided_ = false;
};

} // namespace veldrun
