#pragma once
#include <cstddef>
#include <functional>
#include <string>

// Passes log lines on, but a line equal to the one before is only counted; the count is written
// ("last line repeated N times") when a different line comes or at the end. A line repeated
// once is simply written again.
class RepeatCollapser {
public:
    using Writer = std::function<void(const std::string&)>;
    explicit RepeatCollapser(Writer writer);
    ~RepeatCollapser();
    RepeatCollapser(const RepeatCollapser&) = delete;
    RepeatCollapser& operator=(const RepeatCollapser&) = delete;

    void line(const std::string& text);
    // Writes the count of repeats not yet written.
    void flush();

private:
    Writer write;
    std::string last;
    bool any = false;
    std::size_t repeats = 0;
};
