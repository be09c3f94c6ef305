/*
 * Holds repeats back until a different line, flush() or the destructor writes them out, so the
 * writer must stay usable until then.
 */
#include "platform/desktop/RepeatCollapser.h"

#include <utility>

RepeatCollapser::RepeatCollapser(Writer writer) : write(std::move(writer)) {}

RepeatCollapser::~RepeatCollapser() { flush(); }

void RepeatCollapser::line(const std::string& text) {
    // Without any, an empty first line would pass for a repeat.
    if (any && text == last) {
        ++repeats;
        return;
    }
    flush();
    write(text);
    last = text;
    any = true;
}

void RepeatCollapser::flush() {
    if (repeats == 1) write(last);
    else if (repeats > 1) write("last line repeated " + std::to_string(repeats) + " times");
    repeats = 0;
}
