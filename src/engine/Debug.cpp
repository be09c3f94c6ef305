/*
 * Sends log lines to a replaceable sink, or to stderr while none is set.
 */
#include "engine/Debug.h"

#include <cstdio>

namespace {
// Built on first use, so logging from another static's constructor finds it ready.
Debug::Sink& sink() {
    static Debug::Sink s;
    return s;
}

void emit(Debug::Level level, const std::string& text) {
    if (sink()) {
        sink()(level, text);
        return;
    }
    std::fprintf(stderr, "%s%s\n", level == Debug::Level::Error ? "error: " : "", text.c_str());
}
}  // namespace

void Debug::log(const std::string& text) { emit(Level::Info, text); }
void Debug::logError(const std::string& text) { emit(Level::Error, text); }

Debug::Sink Debug::setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}
