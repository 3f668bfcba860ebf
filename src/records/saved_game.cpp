#include "records/saved_game.h"

#include <algorithm>
#include <array>
#include <optional>

#include "display/primitives.h"
#include "model/invariants.h"
#include "model/line_title.h"
#include "platform/files.h"
#include "records/write_failure.h"
#include "ui/file_names.h"
#include "ui/messages.h"
#include "ui/mouse.h"

namespace quillory {

namespace {

constexpr std::string_view continueQuestion = "Do you want to continue a saved game (";
constexpr std::string_view saveQuestion = "Do you want to save your present position (";
constexpr std::string_view lineEnd = "\r\n";

// A sound line is far shorter; a longer one is refused without reading further.
constexpr size_t maxLineLength = 255;
constexpr size_t symbolLength = 5;
constexpr size_t labelLength = 4;

// The ranges of the values a continued game can hold.
constexpr int earliestTime = -1440;
constexpr int latestTime = 2880;
constexpr int longestMinuteWait = 9995;
constexpr int mostLogWrites = 9999;
constexpr int lastDisruption = 3;
constexpr int lastSpeedClass = 3;
constexpr int lastBlockState = static_cast<int>(BlockState::Passing);

// The widths of the numbers of each kind of line, in their order on the line.
constexpr std::array<size_t, 1> headerWidths = {5};  // the score; the version text follows
constexpr std::array<size_t, 6> clockWidths = {5, 5, 5, 5, 5, 3};
constexpr std::array<size_t, 2> entryPointWidths = {5, 2};
constexpr std::array<size_t, 9> trainWidths = {5, 5, 4, 4, 4, 4, 4, 5, 3};  // the symbol follows
constexpr std::array<size_t, 3> blockWidths = {4, 5, 3};
constexpr std::array<size_t, 1> locoNumberWidths = {5};  // the label follows

// The sizes of the sections, from the model built at start-up.
struct Sections {
    int entryPoints = 0;
    int trains = 0;
    int blocks = 0;
    int locoNumbers = 0;
    int terminals = 0;
};

Sections sectionsOf(const Railway& railway) {
    Sections n;
    n.entryPoints = std::clamp<int>(railway.entryPointCount, 0, entryPointCount);
    n.trains =
        n.entryPoints == 0
            ? 0
            : std::clamp<int>(railway.entryPoints[static_cast<size_t>(n.entryPoints)].lastTrain, 0,
                              trainCapacity);
    n.blocks = std::clamp<int>(railway.blockCount, 0, blockCapacity);
    n.locoNumbers = std::clamp<int>(railway.locoNumberCount, 0, locoNumberCapacity);
    n.terminals = std::clamp<int>(railway.terminalCount, 0, terminalCapacity);
    return n;
}

// ---- Writing ----

// Each number right-aligned in its width; one that needs more characters is written in full.
template <size_t N>
void numbers(std::string& out, const std::array<size_t, N>& widths,
             const std::array<int, N>& values) {
    for (size_t i = 0; i < N; ++i) {
        const std::string digits = std::to_string(values[i]);
        if (digits.size() < widths[i]) out.append(widths[i] - digits.size(), ' ');
        out += digits;
    }
}

// ---- Reading ----

// The lines of the text, each without its line end (CR LF, or LF alone).
class Lines {
  public:
    explicit Lines(std::string_view text) : text_(text) {}

    // The next line; nothing at the end of the text or for a line that is too long.
    std::optional<std::string_view> next() {
        if (pos_ >= text_.size()) return std::nullopt;
        const size_t newline = text_.find('\n', pos_);
        const size_t end = newline == std::string_view::npos ? text_.size() : newline;
        std::string_view line = text_.substr(pos_, end - pos_);
        pos_ = newline == std::string_view::npos ? text_.size() : newline + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > maxLineLength) return std::nullopt;
        return line;
    }
    bool atEnd() const { return pos_ >= text_.size(); }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

bool printable(char c) { return c >= ' ' && c <= '~'; }

// The fields of one line, read in turn: numbers separated by blanks, and at most one
// text at the end, after one separating character.
class Fields {
  public:
    explicit Fields(std::string_view line) : line_(line) {}

    // A signed 16-bit number, after any blanks.
    bool number(int& value) {
        while (pos_ < line_.size() && line_[pos_] == ' ')
            ++pos_;
        bool negative = false;
        if (pos_ < line_.size() && (line_[pos_] == '-' || line_[pos_] == '+')) {
            negative = line_[pos_] == '-';
            ++pos_;
        }
        const size_t first = pos_;
        long magnitude = 0;
        while (pos_ < line_.size() && line_[pos_] >= '0' && line_[pos_] <= '9') {
            magnitude = magnitude * 10 + (line_[pos_] - '0');
            if (magnitude > 32768) return false;
            ++pos_;
        }
        if (pos_ == first) return false;
        const long v = negative ? -magnitude : magnitude;
        if (v > 32767) return false;
        value = static_cast<int>(v);
        return true;
    }

    // The raw text after one separating character, up to maxLength or the end of the line.
    std::string_view rawText(size_t maxLength) {
        if (pos_ >= line_.size()) return {};
        ++pos_;
        std::string_view t = line_.substr(pos_, maxLength);
        pos_ += t.size();
        return t;
    }

    // A text of printable characters after a blank, up to maxLength, then the end of the line.
    bool text(size_t maxLength, std::string& out) {
        if (pos_ < line_.size() && line_[pos_] != ' ') return false;
        const std::string_view t = rawText(maxLength);
        if (!std::all_of(t.begin(), t.end(), printable)) return false;
        out = std::string(t);
        return end();
    }

    // Nothing but blanks is left.
    bool end() const {
        return std::all_of(line_.begin() + static_cast<std::ptrdiff_t>(pos_), line_.end(),
                           [](char c) { return c == ' '; });
    }

  private:
    std::string_view line_;
    size_t pos_ = 0;
};

bool within(int value, int low, int high) { return low <= value && value <= high; }

// Reads the numbers of a line. A positive number that fills its field leaves no blank
// between it and the number before, and could not be written back so that it reads the
// same: after the first number of a line, a positive number must be narrower than its field.
template <size_t N>
bool numbers(Fields& f, const std::array<size_t, N>& widths, std::array<int, N>& values) {
    for (size_t i = 0; i < N; ++i) {
        if (!f.number(values[i])) return false;
        if (i > 0 && std::to_string(values[i]).size() >= widths[i] && values[i] > 0) return false;
    }
    return true;
}

bool readClock(std::string_view line, SavedGame& s) {
    Fields f(line);
    std::array<int, clockWidths.size()> v{};
    if (!numbers(f, clockWidths, v) || !f.end()) return false;
    const auto [timeNow, shiftStart, shiftEnd, minuteWait, logWrites, logging] = v;
    if (!within(shiftStart, earliestTime, latestTime) ||
        !within(shiftEnd, earliestTime, latestTime) || shiftStart >= shiftEnd ||
        !within(timeNow, shiftStart, shiftEnd) || !within(minuteWait, 0, longestMinuteWait) ||
        !within(logWrites, 0, mostLogWrites) || !within(logging, 0, 1))
        return false;
    s.timeNow = static_cast<SimTime>(timeNow);
    s.shiftStart = static_cast<SimTime>(shiftStart);
    s.shiftEnd = static_cast<SimTime>(shiftEnd);
    s.minuteWait = static_cast<int16_t>(minuteWait);
    s.logWrites = static_cast<int16_t>(logWrites);
    s.scoreLogging = logging == 1;
    return true;
}

bool readEntryPoint(std::string_view line, EntryPoint& e) {
    Fields f(line);
    std::array<int, entryPointWidths.size()> v{};
    if (!numbers(f, entryPointWidths, v) || !f.end()) return false;
    const auto [delay, disruption] = v;
    if (delay < 0 || !within(disruption, 0, lastDisruption)) return false;
    e.disruptionDelay = static_cast<int16_t>(delay);
    e.disruption = static_cast<int16_t>(disruption);
    return true;
}

bool readTrain(std::string_view line, const Sections& n, Train& t) {
    Fields f(line);
    std::array<int, trainWidths.size()> v{};
    std::string symbol;
    if (!numbers(f, trainWidths, v) || !f.text(symbolLength, symbol)) return false;
    const auto [schedTime, lateness, destination, helpersFrom, helpersOffAt, lightHelperSet,
                helperSet, allowance, speedClass] = v;
    if (!within(destination, 1, n.terminals) || !within(lightHelperSet, 0, helperSetCount) ||
        !within(helperSet, 0, helperSetCount) || !within(speedClass, 0, lastSpeedClass))
        return false;
    symbol.resize(symbolLength, ' ');
    t.schedTime = static_cast<int16_t>(schedTime);
    t.lateness = static_cast<int16_t>(lateness);
    t.destination = static_cast<int16_t>(destination);
    t.helpersFrom = static_cast<int16_t>(helpersFrom);
    t.helpersOffAt = static_cast<int16_t>(helpersOffAt);
    t.lightHelperSet = static_cast<int16_t>(lightHelperSet);
    t.helperSet = static_cast<int16_t>(helperSet);
    t.allowance = static_cast<int16_t>(allowance);
    t.speedClass = static_cast<int16_t>(speedClass);
    t.symbol = std::move(symbol);
    return true;
}

bool readBlock(std::string_view line, const Sections& n, Block& b) {
    Fields f(line);
    std::array<int, blockWidths.size()> v{};
    if (!numbers(f, blockWidths, v) || !f.end()) return false;
    const auto [train, timer, state] = v;
    if (!within(train, 0, n.trains) || !within(state, 0, lastBlockState)) return false;
    // A block is Free exactly when no train is in it or bound for it.
    if ((train == 0) != (state == static_cast<int>(BlockState::Free))) return false;
    b.train = static_cast<int16_t>(train);
    b.timer = static_cast<int16_t>(timer);
    b.state = static_cast<BlockState>(state);
    return true;
}

bool readLocoNumber(std::string_view line, const Sections& n, int k, Railway& railway) {
    Fields f(line);
    std::array<int, locoNumberWidths.size()> v{};
    std::string label;
    if (!numbers(f, locoNumberWidths, v) || !f.text(labelLength, label)) return false;
    const int holder = v[0];
    if (!within(holder, -n.trains, 0) || label.size() != labelLength) return false;
    // Numbers 1 to 20 name the helper sets; the others hold no train.
    if (k <= helperSetCount)
        railway.helperSets[static_cast<size_t>(k)].holder = static_cast<int16_t>(holder);
    railway.locoNumbers[static_cast<size_t>(k)].label = std::move(label);
    return true;
}

// Reads every section after the header into s; false at the first fault.
bool readSections(Lines& lines, const Sections& n, SavedGame& s) {
    auto line = lines.next();
    if (!line || !readClock(*line, s)) return false;
    for (int e = 1; e <= n.entryPoints; ++e) {
        line = lines.next();
        if (!line || !readEntryPoint(*line, s.entryPoints[static_cast<size_t>(e)])) return false;
    }
    for (int t = 1; t <= n.trains; ++t) {
        line = lines.next();
        if (!line || !readTrain(*line, n, s.train(t))) return false;
    }
    for (int b = 1; b <= n.blocks; ++b) {
        line = lines.next();
        if (!line || !readBlock(*line, n, s.block(b))) return false;
    }
    for (int k = 1; k <= n.locoNumbers; ++k) {
        line = lines.next();
        if (!line || !readLocoNumber(*line, n, k, s)) return false;
    }
    return lines.atEnd();
}

// The message line's three-second notices of the continue offer.
void continueNotice(Office& game, std::string_view text) {
    game.screen.write(text);
    game.screen.newLine();
    delayMs(game, 3000);
    clearMessageLine(game);
}

}  // namespace

SavedGame savedGameOf(const Office& game) {
    SavedGame saved;
    static_cast<Railway&>(saved) = game.railway;
    saved.minuteWait = game.minuteWait;
    saved.scoreLogging = game.options.scoreLogging;
    saved.logWrites = game.options.logWrites;
    return saved;
}

void restoreSavedGame(Office& game, const SavedGame& saved) {
    game.railway = saved;
    game.minuteWait = saved.minuteWait;
    game.options.scoreLogging = saved.scoreLogging;
    game.options.logWrites = saved.logWrites;
}

int savedGameLines(const Railway& railway) {
    const Sections n = sectionsOf(railway);
    return 2 + n.entryPoints + n.trains + n.blocks + n.locoNumbers;
}

namespace {
// No sound file is longer: more than this is refused after reading one byte past it.
size_t longestFile(const Railway& railway) {
    return static_cast<size_t>(savedGameLines(railway)) * (maxLineLength + lineEnd.size());
}
}  // namespace

std::string writeSavedGame(const SavedGame& s) {
    const Sections n = sectionsOf(s);
    std::string out;
    out.reserve(static_cast<size_t>(savedGameLines(s)) * 48);

    numbers(out, headerWidths, {s.score});
    out += ' ';
    out += savedGameStamp;
    out += lineEnd;

    numbers(out, clockWidths,
            {s.timeNow, s.shiftStart, s.shiftEnd, s.minuteWait, s.logWrites, s.scoreLogging});
    out += lineEnd;

    for (int e = 1; e <= n.entryPoints; ++e) {
        const EntryPoint& p = s.entryPoints[static_cast<size_t>(e)];
        numbers(out, entryPointWidths, {p.disruptionDelay, p.disruption});
        out += lineEnd;
    }
    for (int k = 1; k <= n.trains; ++k) {
        const Train& t = s.train(k);
        numbers(out, trainWidths,
                {t.schedTime, t.lateness, t.destination, t.helpersFrom, t.helpersOffAt,
                 t.lightHelperSet, t.helperSet, t.allowance, t.speedClass});
        out += ' ';
        out += t.symbol;
        out += lineEnd;
    }
    for (int k = 1; k <= n.blocks; ++k) {
        const Block& b = s.block(k);
        numbers(out, blockWidths, {b.train, b.timer, static_cast<int>(b.state)});
        out += lineEnd;
    }
    for (int k = 1; k <= n.locoNumbers; ++k) {
        const int holder = k <= helperSetCount ? s.helperSets[static_cast<size_t>(k)].holder : 0;
        numbers(out, locoNumberWidths, {holder});
        out += ' ';
        out += s.locoNumbers[static_cast<size_t>(k)].label;
        out += lineEnd;
    }
    return out;
}

SavedGameStatus readSavedGame(std::string_view text, SavedGame& state, bool anyVersion) {
    const Sections n = sectionsOf(state);
    Lines lines(text);
    const auto header = lines.next();
    if (!header) return SavedGameStatus::Damaged;
    Fields f(*header);
    std::array<int, headerWidths.size()> score{};
    if (!numbers(f, headerWidths, score)) return SavedGameStatus::Damaged;
    const std::string_view version = f.rawText(savedGameStamp.size());
    if (!anyVersion && version != savedGameStamp) return SavedGameStatus::VersionDiffers;

    // Everything goes into a copy, which replaces the state only when all of it is good.
    SavedGame saved = state;
    saved.score = static_cast<int16_t>(score[0]);
    if (!readSections(lines, n, saved)) return SavedGameStatus::Damaged;
    // Values that are each in range can still contradict one another (a helper set held by
    // a train that does not name it, a train bound for two places): the game could not
    // have written such a file and cannot play it.
    if (!checkInvariants(saved).empty()) return SavedGameStatus::Damaged;
    state = std::move(saved);
    return SavedGameStatus::Ok;
}

SavedGameStatus readSavedGame(std::istream& in, SavedGame& state, bool anyVersion) {
    const size_t limit = longestFile(state);
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const auto got = static_cast<size_t>(in.gcount());
    if (got > limit || in.bad()) return SavedGameStatus::Damaged;
    text.resize(got);
    return readSavedGame(std::string_view(text), state, anyVersion);
}

void offerContinue(Office& game) {
    char answer = ' ';
    for (;;) {
        showTitle(game, lineTitle);
        answer = askYesNoOnce(game, continueQuestion);
        if (acceptsAnswer(answer, "~")) break;
    }
    endYesNo(game);
    if (answer == 'N') return;

    SavedGame s = savedGameOf(game);
    std::string text;
    const ReadStatus read =
        game.files.read(diskName(game.names.savedGameName), longestFile(s), text);
    if (read == ReadStatus::Missing) {
        continueNotice(game, "Saved file not found");
        return;
    }
    const SavedGameStatus status = read == ReadStatus::Ok
                                       ? readSavedGame(std::string_view(text), s, answer == '~')
                                       : SavedGameStatus::Damaged;
    if (status == SavedGameStatus::Ok) {
        restoreSavedGame(game, s);
        game.continuedFrom = diskName(game.names.savedGameName);
    }
    if (status == SavedGameStatus::VersionDiffers)
        continueNotice(game, "Can't continue - version of program has changed");
    else if (status == SavedGameStatus::Damaged)
        continueNotice(game, "Saved file is damaged - starting a new game");
}

void offerSave(Office& game) { offerSaveTo(game, diskName(game.names.savedGameName)); }

bool offerSaveTo(Office& game, const std::string& fileName) {
    if (askYesNo(game, saveQuestion) == 'N') return false;
    if (game.files.replace(fileName, writeSavedGame(savedGameOf(game)))) return true;
    showWriteFailure(game);
    return false;
}

std::string dailySavedGameName(const FileNames& names, std::string_view day) {
    return diskName(names.fileStem) + "-daily-" + std::string(day) + ".SAV";
}

void continueDailyShift(Office& game, const std::string& fileName) {
    SavedGame s = savedGameOf(game);
    std::string text;
    const ReadStatus read = game.files.read(fileName, longestFile(s), text);
    if (read == ReadStatus::Missing) return;
    const SavedGameStatus status = read == ReadStatus::Ok
                                       ? readSavedGame(std::string_view(text), s, false)
                                       : SavedGameStatus::Damaged;
    if (status == SavedGameStatus::Ok) {
        restoreSavedGame(game, s);
        game.continuedFrom = fileName;
    }
    if (status == SavedGameStatus::VersionDiffers)
        continueNotice(game, "Can't continue - version of program has changed");
    else if (status == SavedGameStatus::Damaged)
        continueNotice(game, "Saved file is damaged - starting a new game");
}

}  // namespace quillory
