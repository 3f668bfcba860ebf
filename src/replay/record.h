#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/safe_file.h"

namespace quillory {

// The record of a shift: everything the game was answered by the terminal and the disk, in
// the order it asked, so that the same shift can be played again answer for answer. Plain
// text, one answer a line, after a header:
//
//   quillory record 1
//   program 0.1.0
//   started 2026-12-25 01:42
//   seed 1965
//   clock 8731002
//   colour 1
//   mouse 0
//   0 n
//   2 p 0 *3
//   w 1
//   2310 w 0
//   ...
//
// Every answer line starts with the milliseconds since the start, unless it has the time of
// the line before; docs/quillory.6 lists the answers.
//
// Version 2 is version 1 with one more header line, `ticket TICKET`, after `mouse`: the
// ticket of a ranked daily shift that a board issued. Records of version 1 still read (with
// no ticket); a header that carries a ticket is written as version 2.
inline constexpr int recordFormatVersion = 1;
inline constexpr int ticketRecordFormatVersion = 2;
// A ticket is 1 to this many letters, digits, '-' and '_'.
inline constexpr size_t longestTicket = 64;
// No record is read that is larger than this.
inline constexpr size_t largestRecord = 16u * 1024u * 1024u;

enum class AnswerKind : uint8_t {
    Key,        // k CODE: a key read
    KeyPoll,    // p 0|1: whether a key is waiting
    ClickPoll,  // q 0|1: whether a click is waiting
    Click,      // c - | c COLUMN ROW: the click taken, if any
    Wait,       // w 0|1: a wait for input ended by time (0) or by input waiting (1)
    Pause,      // d: a fixed pause over
    Clock,      // n: a reading of the clock (its value is the time of the line)
    Seed,       // s N: the seed taken from the clock
    Read,       // r STATUS NAME [TEXT]: a file read
    Replace,    // f ok|failed NAME: a file written whole
    Append,     // a done|notopened|failed NAME: text added to a file
    Minute,     // m TIME HASH: the railway at the end of a minute
    Dispatcher, // t autopilot|you TIME: who dispatches from the game's minute TIME on; no
                // answer the game receives, only a note for the summary
    End,        // end: the program came to its end
};

struct RecordHeader {
    std::string program;    // the version of the program that made the record
    std::string started;    // local date and time of the start: "2026-12-25 01:42"
    uint64_t seed = 0;      // the seed the shift was played with
    int64_t clockBase = 0;  // the first clock reading; the times of the lines count from it
    bool colour = false;    // what the terminal reported
    bool mouse = false;
    int version = recordFormatVersion;  // as read: 1, or 2 with a ticket
    std::string ticket;                 // of a version 2 record; empty in version 1
};

struct Answer {
    int64_t atMs = 0;    // since the start
    int64_t value = 0;   // key code, 0|1, seed, minute, status
    uint32_t hash = 0;   // of a Minute
    uint32_t count = 1;  // the same answer this many times in a row
    int line = 0;        // in the file
    AnswerKind kind = AnswerKind::End;
    int16_t column = 0;  // of a Click; 0: none
    int16_t row = 0;     // of a Click; of a Dispatcher, 1 for the autopilot, 0 for you
    uint32_t name = 0;  // index into Record::texts, of Read, Replace, Append
    uint32_t text = 0;  // of a Read that found the file
};

struct Record {
    RecordHeader header;
    std::vector<Answer> answers;
    std::vector<std::string> texts;  // names and contents of files; texts[0] is empty
    bool ended = false;              // the record closes with "end"
    const std::string& textOf(uint32_t index) const { return texts[index]; }
};

// What the reader found wrong: the line (0 for the file as a whole) and what.
struct RecordError {
    int line = 0;
    std::string what;
};

// Reads a record strictly: every byte and every field is checked, and the first thing wrong
// is reported. A last line without its line end (the program was killed while writing it)
// is left out. Returns false with the error.
bool parseRecord(std::string_view text, Record& record, RecordError& error);

// "FILE: line N: what" (or "FILE: what").
std::string describe(const std::string& fileName, const RecordError& error);

// Line texts, for the writer.
std::string headerText(const RecordHeader& header);
// Appends "TIME CODE..." with its line end (count > 1 adds " *COUNT"); the time is left out
// when it is that of the line before (previousMs, which it then becomes).
void appendAnswerLine(std::string& out, int64_t atMs, std::string_view body, uint32_t count,
                      int64_t& previousMs);
// A name or a file's text as it stands in a line: in double quotes, with \\ \" \n \r \t
// and \xHH for everything that is not printable ASCII.
void appendQuoted(std::string& out, std::string_view text);

std::string_view readStatusWord(ReadStatus status);
std::string_view appendStatusWord(AppendStatus status);

}  // namespace quillory
