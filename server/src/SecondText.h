#pragma once
#include <chrono>
#include <string>

// A text that names the current second (a log stamp, a Date header), made again only when the
// second changes, once per thread and per kind of text, so a busy thread formats it once a second.
template <class Tag, class Format>
const std::string& secondText(Format format) {
    thread_local long long second = -1;
    thread_local std::string text;
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (now != second) {
        second = now;
        text = format(now);
    }
    return text;
}
