// Message boxes and file dialogs. Tests script the answers and record what was asked.
#pragma once

#include <string>

namespace sw {

enum class Icon { Information, Critical };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

struct FileChoice {
    bool chosen = false;  // false when the user cancelled
    std::string path;     // full path
    std::string title;    // file name without folder
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // An empty title shows the program's caption.
    virtual Answer MessageBox(const std::string& text, const std::string& title, Icon icon,
                              Buttons buttons) = 0;
    virtual FileChoice SaveFile(const std::string& title, const std::string& filter,
                                const std::string& initialName) = 0;
    virtual FileChoice OpenFile(const std::string& title, const std::string& filter,
                                const std::string& initialName) = 0;
};

}  // namespace sw
