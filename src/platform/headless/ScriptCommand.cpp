/*
 * Decodes driver script lines into checked commands without running them. parseFile hands each
 * line to parse, which cuts off the command word and passes the remainder to decode; decode picks
 * the verb, checks the arguments and returns the text of a problem, or an empty string when all
 * fits. A line to skip and a bad line both give no command, so callers tell them apart by the
 * error text.
 */
#include "platform/headless/ScriptCommand.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/headless/FakeClock.h"

namespace {
using Verb = ScriptCommand::Verb;

// A clock step longer than the whole date range can only leave it.
constexpr double kMaxClockStepSeconds =
    double(FakeClock::kLatestMicros - FakeClock::kEarliestMicros) / 1'000'000.0;

bool blank(char c) { return c == ' ' || c == '\t'; }

// A command's arguments, in storage kept from line to line: the driver reads a line a frame.
const std::vector<std::string>& splitWords(const std::string& text) {
    // The result refers to this one buffer, so the next call on the same thread overwrites it. A
    // caller must be done with the words before then, as decode is.
    static thread_local std::vector<std::string> words;
    words.clear();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Blanks at the end of the text leave start equal to i; without this test they would add
        // an empty word.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The whole text must be digits: "12" passes, while "12x", "-1", the empty string and a value too
// large for 64 bits all give none.
std::optional<uint64_t> parseCount(const std::string& text) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A plain decimal number ("1", "-0.25", "1e3"); no "inf", "nan" or leading '+'.
std::optional<double> parseNumber(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars itself accepts "inf" and "nan", so finiteness needs its own test.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<DialogQueue::Answer> parseAnswer(const std::string& text) {
    if (text == "positive") return DialogQueue::Answer::Positive;
    if (text == "negative") return DialogQueue::Answer::Negative;
    if (text == "close") return DialogQueue::Answer::Close;
    return std::nullopt;
}

std::string trimmedRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

// Fills the command from its arguments; the text of the problem when they do not fit.
std::string decode(ScriptCommand& c, const std::string& word, const std::string& rest) {
    // Most commands use these words; `type` and `screenshot` read `rest` itself, because blanks
    // inside a text or a path belong to it.
    const std::vector<std::string>& args = splitWords(rest);
    auto none = [&](Verb verb) -> std::string {
        c.verb = verb;
        return args.empty() ? "" : word + " takes no argument";
    };
    if (word == "frames") {
        c.verb = Verb::Frames;
        std::optional<uint64_t> n = args.size() == 1 ? parseCount(args[0]) : std::nullopt;
        if (!n) return "frames expects a whole number of frames";
        // The limit itself is allowed: 1000000 passes and 1000001 is refused. Zero passes too.
        if (*n > ScriptCommand::kMaxFrames)
            return "frames " + args[0] + " is more than the " + std::to_string(ScriptCommand::kMaxFrames) +
                   " frames one command may run (move the clock with clock +S instead)";
        c.count = *n;
        return "";
    }
    if (word == "wait") {
        c.verb = Verb::Wait;
        std::optional<double> s = args.size() == 1 ? parseNumber(args[0]) : std::nullopt;
        if (!s || *s < 0) return "wait expects seconds, not negative";
        // The frame limit serves here as a bound in seconds, whatever the length of a frame.
        if (*s > double(ScriptCommand::kMaxFrames))
            return "wait " + args[0] + " is longer than one command may run (move the clock with clock +S instead)";
        c.seconds = *s;
        return "";
    }
    if (word == "clock") {
        // Only the two-word form is taken here. A lone `clock set` falls through to the step
        // check, where "set" has no sign and gets the usage message.
        if (args.size() == 2 && args[0] == "set") {
            c.verb = Verb::ClockSet;
            std::optional<int64_t> at = FakeClock::parseIso8601(args[1]);
            if (!at) return "clock set expects ISO 8601 with a zone: " + args[1];
            if (!FakeClock::inDateRange(*at)) return "clock set " + args[1] + " is outside the years 1 to 9999";
            c.atMicros = *at;
            return "";
        }
        c.verb = Verb::ClockStep;
        const std::string step = args.size() == 1 ? args[0] : std::string();
        // The sign is cut off before the number is parsed, so a second one must be refused here;
        // otherwise "+-5" would reach parseNumber as "-5" and pass.
        if (step.size() < 2 || (step[0] != '+' && step[0] != '-') || step[1] == '+' || step[1] == '-')
            return "clock expects +S, -S or set TIME";
        std::optional<double> s = parseNumber(step.substr(1));
        if (!s) return "clock expects +S, -S or set TIME";
        // Only the size of the step is checked, since the time it will start from is not known
        // while parsing.
        if (*s > kMaxClockStepSeconds) return "clock " + step + " leaves the years 1 to 9999";
        // "-1.5" was parsed as 1.5 and gets its sign back here.
        c.seconds = step[0] == '-' ? -*s : *s;
        return "";
    }
    if (word == "tz") {
        c.verb = Verb::Tz;
        if (args.size() != 1) return "tz expects one zone name";
        if (!FakeClock::knownZone(args[0])) return "unknown time zone: " + args[0];
        c.word = args[0];
        return "";
    }
    if (word == "button") {
        c.verb = Verb::Button;
        if (args.size() != 1) return "button expects one name";
        c.word = args[0];
        return "";
    }
    if (word == "kind") {
        c.verb = Verb::Kind;
        std::optional<uint64_t> n = args.size() == 1 ? parseCount(args[0]) : std::nullopt;
        if (!n || *n > 1000) return "kind expects the number of a kind button";
        c.count = *n;
        return "";
    }
    if (word == "panel") {
        c.verb = Verb::Panel;
        if (args.size() != 1 || (args[0] != "ok" && args[0] != "cancel")) return "panel expects ok or cancel";
        c.word = args[0];
        return "";
    }
    if (word == "ad") {
        c.verb = Verb::Ad;
        if (args.size() != 1 || args[0] != "close") return "ad expects close";
        c.word = args[0];
        return "";
    }
    if (word == "type") {
        c.verb = Verb::Type;
        // Neither trimmed nor split, and an empty text is accepted.
        c.text = ScriptCommand::unescapeText(rest);
        return "";
    }
    if (word == "tap") {
        c.verb = Verb::Tap;
        std::optional<double> x = args.size() == 2 ? parseNumber(args[0]) : std::nullopt;
        std::optional<double> y = args.size() == 2 ? parseNumber(args[1]) : std::nullopt;
        if (!x || !y) return "tap expects X Y (world units)";
        c.x = *x;
        c.y = *y;
        return "";
    }
    if (word == "answer") {
        c.verb = Verb::Answer;
        std::optional<DialogQueue::Answer> a = args.size() == 1 ? parseAnswer(args[0]) : std::nullopt;
        if (!a) return "answer expects positive, negative or close";
        c.answer = *a;
        return "";
    }
    if (word == "screenshot") {
        c.verb = Verb::Screenshot;
        // Only blanks at the end are dropped, so a path such as `my shot.png` keeps its inner
        // space.
        c.word = trimmedRight(rest);
        if (c.word.empty()) return "screenshot expects a file path";
        if (auto why = ScriptCommand::unwritablePath(c.word)) return "screenshot " + c.word + ": " + *why;
        return "";
    }
    if (word == "background") return none(Verb::Background);
    if (word == "foreground") return none(Verb::Foreground);
    if (word == "restart") return none(Verb::Restart);
    if (word == "print") return none(Verb::Print);
    if (word == "quit") return none(Verb::Quit);
    return "unknown command: " + word;
}
}  // namespace

// Both clock verbs share one word, so the name does not tell which form a command had. The empty
// string after the switch is for a value outside the enum.
const char* ScriptCommand::verbName(Verb verb) {
    switch (verb) {
        case Verb::Frames: return "frames";
        case Verb::Wait: return "wait";
        case Verb::ClockStep:
        case Verb::ClockSet: return "clock";
        case Verb::Tz: return "tz";
        case Verb::Background: return "background";
        case Verb::Foreground: return "foreground";
        case Verb::Restart: return "restart";
        case Verb::Button: return "button";
        case Verb::Kind: return "kind";
        case Verb::Panel: return "panel";
        case Verb::Type: return "type";
        case Verb::Tap: return "tap";
        case Verb::Answer: return "answer";
        case Verb::Ad: return "ad";
        case Verb::Print: return "print";
        case Verb::Quit: return "quit";
        case Verb::Screenshot: return "screenshot";
    }
    return "";
}

std::optional<ScriptCommand> ScriptCommand::parse(const std::string& raw, std::string& error) {
    error.clear();
    // getline leaves the carriage return of a CRLF line in place; counted in, it would end up in
    // the last argument.
    const size_t length = !raw.empty() && raw.back() == '\r' ? raw.size() - 1 : raw.size();
    size_t first = 0;
    while (first < length && blank(raw[first])) ++first;
    // The error is still empty here, which marks the line as one to skip.
    if (first == length || raw[first] == '#') return std::nullopt;
    // For `  type  hi`, first is 2 and wordEnd is 6: the word is `type` and the rest is ` hi`,
    // with the second blank kept.
    size_t wordEnd = first;
    while (wordEnd < length && !blank(raw[wordEnd])) ++wordEnd;
    const std::string word = raw.substr(first, wordEnd - first);
    // The text of `type` is everything after the command word and one space.
    const std::string rest = wordEnd == length ? std::string() : raw.substr(wordEnd + 1, length - wordEnd - 1);

    ScriptCommand command;
    command.line = raw.substr(0, length);
    error = decode(command, word, rest);
    if (!error.empty()) return std::nullopt;
    return command;
}

// Commands are appended to what the vector holds, and those read before a bad line stay in it when
// this returns false.
bool ScriptCommand::parseFile(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error) {
    std::error_code ec;
    // On Linux a folder can be opened as a stream and then yields no lines, so without this check
    // it would pass for an empty script.
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read script " + path + ": it is a folder";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read script " + path + ": " + (std::filesystem::exists(path, ec) ? "not readable" : "no such file");
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines and comments count too, so the number matches what an editor shows.
        ++number;
        std::optional<ScriptCommand> command = parse(line, error);
        // Tests the error and not the command, as a blank line gives no command either.
        if (!error.empty()) {
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
        if (command) commands.push_back(std::move(*command));
    }
    return true;
}

std::optional<std::string> ScriptCommand::unwritablePath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (fs::is_directory(target, ec)) return "it is a folder";
    fs::path folder = target.parent_path();
    // A bare name such as `shot.png` has no parent part and means the current folder.
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) return "no folder " + folder.string();
    // An existing file must be writable itself; for a new one the folder needs write and search
    // permission, as creating an entry takes both.
    if (fs::exists(target, ec) ? ::access(path.c_str(), W_OK) != 0 : ::access(folder.c_str(), W_OK | X_OK) != 0)
        return "not writable";
    return std::nullopt;
}

std::string ScriptCommand::unescapeText(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash before another character, or at the very end, is kept as written: `a\tb`
        // stays four characters.
        if (c == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            if (next == 'n' || next == 'r' || next == '\\') {
                result += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
                // Skips the second character of the pair, so an escaped backslash followed by n
                // gives a backslash and an n, not a line feed.
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}
