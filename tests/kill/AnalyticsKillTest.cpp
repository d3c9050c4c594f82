// Kill test of the analytics file: a child process writes analytics lines through the game's
// own writer (JsonlAnalyticsService, rotating at 256 KiB so the older file is part of the test)
// and is killed with SIGKILL at a random moment, often in the middle of a long line. After
// each kill:
//   - every line of both files is either a whole call the child wrote, exactly as written, or
//     a cut one that does not parse (the line in flight when the child died);
//   - every line whose write returned is there, whole, in order: a cut line never swallows
//     the line written after it by the next child;
//   - the file reader returns the whole lines and skips only the cut ones.
//
//   analytics_kill_test [--kills N] [--max-delay-ms M] [--seed S]
//
// The child reports on a pipe: "N <k>" before line k and "D <k>" once its write returned.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsService.h"

namespace {

constexpr std::uintmax_t kRotateBytes = 256u << 10;

/// The text of line k's payload: mostly short, every ninth one long (8–64 KiB, spanning
/// several pages, so that a kill can land inside its write), with multi-byte characters so a
/// cut can split one.
std::string Payload(long k) {
    const std::size_t size =
        k % 9 == 4 ? 8192 + static_cast<std::size_t>(k * 7919 % 57344) : 20 + k % 50;
    const std::string unit = k % 3 == 0 ? "进度" : std::string(1, static_cast<char>('a' + k % 26));
    std::string out;
    while (out.size() < size)
        out += unit;
    return out;
}

void WriteLine(int fd, const std::string& line) {
    const std::string out = line + "\n";
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = write(fd, out.data() + done, out.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void RunChild(const std::filesystem::path& file, long first, int fd) {
    Engine::JsonlAnalyticsService analytics(file, kRotateBytes);
    for (long k = first;; ++k) {
        WriteLine(fd, "N " + std::to_string(k));
        analytics.CustomEvent("KillTest",
                              {{"seq", static_cast<long long>(k)}, {"payload", Payload(k)}});
        if (analytics.HasFailed()) {
            WriteLine(fd, "E the writer failed");
            _exit(3);
        }
        WriteLine(fd, "D " + std::to_string(k));
    }
}

std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    return out;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string out(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    return out;
}

/// One analytics file as the test sees it.
struct FileLines {
    std::vector<long> Whole;  // the seq of each whole line, in order
    int Cut = 0;
    bool EndsInsideLine = false;
};

/// Splits `text` into lines; "" if every line is a whole line the child wrote or a cut one.
/// `from` is where checking starts (the lines before it are already in `lines`); `head` gets
/// the lines before a cut tail.
std::string CheckLines(const std::string& text, std::size_t from, FileLines& lines,
                       FileLines& head) {
    std::size_t pos = from;
    head = lines;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
            head = lines;
            lines.EndsInsideLine = true;
        }
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) return "an empty line";
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            // A cut line: the start of one call, and only one.
            if (line.rfind("{\"time\":\"", 0) != 0)
                return "a line that is not the start of a call: " + line.substr(0, 80);
            if (line.find("\"time\":", 2) != std::string::npos)
                return "a cut line merged with the next: " + line.substr(0, 80) + "…";
            ++lines.Cut;
            continue;
        }
        if (!j.is_object() || j.value("call", "") != "CustomEvent" ||
            j.value("eventId", "") != "KillTest" || !j.contains("seq") ||
            !j["seq"].is_number_integer() || !j["time"].is_string())
            return "a line that is not a call the child wrote: " + line.substr(0, 120);
        const long seq = j["seq"].get<long>();
        if (j.value("payload", "") != Payload(seq))
            return "line " + std::to_string(seq) + " holds another payload";
        lines.Whole.push_back(seq);
    }
    if (!lines.EndsInsideLine) head = lines;
    return {};
}

/// The files only grow between kills, and the older one is what the newer one was, so the
/// whole lines checked after one kill need not be parsed again after the next: a text that
/// starts with the same bytes up to a checked line's end resumes from there.
class LineCache {
public:
    std::string Check(const std::string& text, FileLines& lines) {
        std::size_t from = 0;
        for (const Entry& e : _entries)
            if (e.Bytes > from && text.size() >= e.Bytes &&
                text.compare(0, e.Bytes, e.Text, 0, e.Bytes) == 0) {
                from = e.Bytes;
                lines = e.Lines;
            }
        Entry entry;
        std::string why = CheckLines(text, from, lines, entry.Lines);
        // The whole lines up to the last line break are kept for the next check; a cut tail
        // is checked again (a line may follow it by then).
        const std::size_t lastBreak = text.rfind('\n');
        entry.Bytes = lastBreak == std::string::npos ? 0 : lastBreak + 1;
        entry.Text = text.substr(0, entry.Bytes);
        _entries[_next] = std::move(entry);
        _next = (_next + 1) % _entries.size();
        return why;
    }

private:
    struct Entry {
        std::string Text;
        std::size_t Bytes = 0;
        FileLines Lines;
    };
    std::array<Entry, 4> _entries;
    std::size_t _next = 0;
};

struct Figures {
    int Kills = 0;
    int BetweenLines = 0;   // killed at start or between two lines
    int InFlightWhole = 0;  // killed during a line that reached the file whole
    int InFlightCut = 0;    // killed inside a line: its start is in the file
    int InFlightNone = 0;   // killed during a line of which nothing reached the file
    long LinesReturned = 0;
    int CutLinesAtEnd = 0;  // the largest number of cut lines the two files held
    int Planted = 0;        // rounds begun on a file ending inside a line
};

}  // namespace

int main(int argc, char** argv) {
    int kills = 300;
    int maxDelayMs = 12;
    unsigned seed = std::random_device{}();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--kills")
            kills = std::atoi(argv[i + 1]);
        else if (flag == "--max-delay-ms")
            maxDelayMs = std::atoi(argv[i + 1]);
        else if (flag == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    Engine::Log::SetConsole(std::getenv("BRAWNLANE_TEST_LOG") != nullptr);

    const auto dir =
        std::filesystem::temp_directory_path() /
        ("brawnlane-analytics-kill-" + std::to_string(getpid()) + "-" + std::to_string(seed));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "analytics.jsonl";
    auto older = file;
    older += ".1";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, maxDelayMs * 1000);

    Figures figures;
    long next = 0;
    std::set<long> gaps;  // lines in flight at a kill that never reached the file whole
    LineCache cache;
    const auto started = std::chrono::steady_clock::now();
    auto fail = [&](int round, const std::string& why) {
        std::fprintf(stderr, "kill %d (seed %u): %s\n", round, seed, why.c_str());
        std::fprintf(stderr, "files kept in %s\n", dir.c_str());
        return 1;
    };

    for (int round = 1; round <= kills; ++round) {
        // Every tenth round starts on a file that ends inside a line, as a kill in the middle of
        // a long write leaves it (which the random kills reach only now and then).
        if (round % 10 == 0) {
            const std::string text = ReadFile(file);
            if (!text.empty() && text.back() == '\n') {
                nlohmann::ordered_json j;
                j["time"] = "2026-01-01T00:00:00.000Z";
                j["call"] = "CustomEvent";
                j["eventId"] = "KillTest";
                j["seq"] = -1;
                j["payload"] = Payload(4);
                const std::string line = j.dump();
                std::ofstream(file, std::ios::binary | std::ios::app)
                    << line.substr(0, 10 + random() % (line.size() - 10));
                ++figures.Planted;
            }
        }
        int fds[2];
        if (pipe(fds) != 0) return fail(round, "no pipe");
        const pid_t child = fork();
        if (child < 0) return fail(round, "no fork");
        if (child == 0) {
            close(fds[0]);
            RunChild(file, next, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string out = ReadAll(fds[0]);
        close(fds[0]);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            return fail(round, "the child ended by itself: " + out);
        ++figures.Kills;

        std::optional<long> lastDone, pending;
        std::size_t pos = 0;
        while (pos < out.size()) {
            const std::size_t end = out.find('\n', pos);
            if (end == std::string::npos) break;  // a report cut by the kill
            const std::string line = out.substr(pos, end - pos);
            pos = end + 1;
            if (line[0] == 'N') {
                pending = std::stol(line.substr(2));
            } else if (line[0] == 'D') {
                lastDone = std::stol(line.substr(2));
                pending.reset();
                ++figures.LinesReturned;
            } else {
                return fail(round, "child: " + line);
            }
        }

        FileLines old, current;
        std::string why = cache.Check(ReadFile(older), old);
        if (why.empty()) why = cache.Check(ReadFile(file), current);
        if (!why.empty()) return fail(round, why);

        // Whole lines in order across the two files, none missing since the oldest kept one
        // but the ones a kill cut or stopped before they began.
        std::vector<long> whole = old.Whole;
        whole.insert(whole.end(), current.Whole.begin(), current.Whole.end());
        for (std::size_t i = 1; i < whole.size(); ++i)
            if (whole[i] <= whole[i - 1])
                return fail(round, "line " + std::to_string(whole[i]) + " after line " +
                                       std::to_string(whole[i - 1]));
        const long last = lastDone.value_or(next - 1);
        bool inFlightWhole = false;
        if (!whole.empty()) {
            std::size_t i = 0;
            for (long k = whole.front(); k <= last; ++k) {
                if (i < whole.size() && whole[i] == k)
                    ++i;
                else if (!gaps.count(k))
                    return fail(round, "line " + std::to_string(k) +
                                           " returned but is not in the files whole");
            }
            inFlightWhole = pending && i < whole.size() && whole[i] == *pending;
            if (i + (inFlightWhole ? 1 : 0) != whole.size())
                return fail(round, "the files hold lines that were never written");
        } else if (lastDone) {
            return fail(round, "no whole line in the files; line " + std::to_string(*lastDone) +
                                   " returned");
        }
        const int cut = old.Cut + current.Cut;
        figures.CutLinesAtEnd = std::max(figures.CutLinesAtEnd, cut);
        if (pending) {
            if (inFlightWhole)
                ++figures.InFlightWhole;
            else if (current.EndsInsideLine)
                ++figures.InFlightCut;
            else
                ++figures.InFlightNone;
            if (!inFlightWhole) gaps.insert(*pending);
        } else {
            ++figures.BetweenLines;
        }
        if (!pending && lastDone && current.EndsInsideLine)
            return fail(round, "the file ends inside a line though no line was in flight");

        // The reader sees the same: the whole lines, and the cut ones skipped (it parses the
        // whole file, so it is asked while the file holds a cut line and now and then).
        const bool askReader = current.Cut > 0 || round % 20 == 0 || round == kills;
        const auto read = askReader ? Engine::JsonlAnalyticsService::ReadFile(file)
                                    : Engine::JsonlAnalyticsService::FileRead{};
        if (askReader && std::filesystem::exists(file) &&
            (!read.Opened || read.Calls.size() != current.Whole.size() ||
             read.SkippedLines != current.Cut))
            return fail(round, "the reader found " + std::to_string(read.Calls.size()) +
                                   " calls and skipped " + std::to_string(read.SkippedLines) +
                                   " lines; the file holds " +
                                   std::to_string(current.Whole.size()) + " whole and " +
                                   std::to_string(current.Cut) + " cut");
        for (std::size_t i = 0; i < read.Calls.size(); ++i) {
            const auto& call = read.Calls[i];
            const auto* seq =
                call.Fields.size() > 2 ? std::get_if<long long>(&call.Fields[2].second) : nullptr;
            if (call.Name != "CustomEvent" || call.Text("eventId") != "KillTest" || !seq ||
                *seq != current.Whole[i] || call.Text("payload") != Payload(*seq))
                return fail(round, "the reader's call " + std::to_string(i) + " differs");
        }
        next = std::max(last, pending.value_or(last)) + 1;
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "%d kills in %.1f s (seed %u, delays up to %d ms): %ld lines written and returned; killed "
        "at start or between lines %d, inside a line that reached the file whole %d, cut %d, "
        "not begun %d; %d rounds begun on a cut line; at most %d cut lines kept at once, each "
        "alone; "
        "every line whole or cut\n",
        figures.Kills, seconds, seed, maxDelayMs, figures.LinesReturned, figures.BetweenLines,
        figures.InFlightWhole, figures.InFlightCut, figures.InFlightNone, figures.Planted,
        figures.CutLinesAtEnd);
    std::filesystem::remove_all(dir);
    return 0;
}
