#pragma once
#include <functional>
#include <string>
#include <vector>

// Breaks text into lines that fit a width: between words in Latin text, between characters in
// Japanese text (never before closing punctuation), after a slash or hyphen inside a word (a
// file path), and at every line feed.
class LineBreaker {
public:
    using Measure = std::function<int(const std::string&)>;
    static std::vector<std::string> breakLines(const std::string& text, int maxWidth, const Measure& measure);
};
