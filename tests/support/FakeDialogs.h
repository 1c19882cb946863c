/*
 * Stands in for the platform dialogs in tests. Each message box and file prompt is appended to a
 * public record, and its answer comes from the front of a queue the test fills beforehand. When a
 * queue is empty, a Yes/No box gets Yes, any other box gets Ok, and a file prompt gets a
 * default-constructed choice.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace sw::test {

// Records every question; answers from scripted queues (default: Ok / Yes, and "cancelled").
class FakeDialogs : public Dialogs {
public:
    struct Box {
        std::string text, title;
        Icon icon;
        Buttons buttons;
    };
    struct FileAsk {
        bool save;
        std::string title, filter, initialName;
    };
    std::vector<Box> boxes;
    std::vector<FileAsk> fileAsks;
    std::deque<Answer> answers;
    std::deque<FileChoice> files;

    Answer MessageBox(const std::string& text, const std::string& title, Icon icon,
                      Buttons buttons) override {
        boxes.push_back({text, title, icon, buttons});
        // Queued answers are used one per box in the order they were pushed, whatever the buttons,
        // so a test must queue them in the order the boxes will appear.
        if (!answers.empty()) {
            Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    FileChoice SaveFile(const std::string& title, const std::string& filter,
                        const std::string& initialName) override {
        fileAsks.push_back({true, title, filter, initialName});
        return Next();
    }
    FileChoice OpenFile(const std::string& title, const std::string& filter,
                        const std::string& initialName) override {
        fileAsks.push_back({false, title, filter, initialName});
        return Next();
    }

private:
    // Save and open prompts both draw from this one queue, in call order.
    FileChoice Next() {
        if (files.empty()) return {};
        FileChoice f = files.front();
        files.pop_front();
        return f;
    }
};

}  // namespace sw::test
