// Message boxes and file dialogs on Qt's standard dialogs.
#pragma once

#include <QWidget>

#include "platform/Dialogs.h"

namespace sw {

// MessageBox uses this as the window title when it is given an empty title.
inline constexpr const char* kProgramCaption = "5183-ET Managed Switch";

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    Answer MessageBox(const std::string& text, const std::string& title, Icon icon,
                      Buttons buttons) override;
    FileChoice SaveFile(const std::string& title, const std::string& filter,
                        const std::string& initialName) override;
    FileChoice OpenFile(const std::string& title, const std::string& filter,
                        const std::string& initialName) override;

private:
    // The parent for every dialog, set by the constructor or by SetParent, and it may stay null.
    // QtDialogs never deletes it.
    QWidget* parent_;
};

}  // namespace sw
