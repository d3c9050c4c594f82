/*
 * Sends log lines through one spdlog logger, created at first use, whose list of sinks decides
 * where they go. OpenFile adds a file, SetConsole takes the console out or puts it back, and a
 * Capture adds an in-memory sink for its own lifetime.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Engine {

namespace {

class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<LogLine> Lines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Critical counts as Error too; debug and trace would fall to Info, but the logger's level
        // drops them first.
        LogLevel level = msg.level >= spdlog::level::err    ? LogLevel::Error
                         : msg.level == spdlog::level::warn ? LogLevel::Warning
                                                            : LogLevel::Info;
        // The payload is a view of spdlog's buffer, valid only during this call, so the text is
        // copied. It is the bare message, without the pattern's time and level.
        Lines.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

struct LogState {
    std::shared_ptr<spdlog::logger> Logger;
    // Held apart from the logger so that SetConsole can put the same sink back after removing it.
    std::shared_ptr<spdlog::sinks::sink> Console;
    bool ConsoleOn = true;
};

LogState& State() {
    static LogState s = [] {
        LogState st;
        st.Console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        st.Logger = std::make_shared<spdlog::logger>("log", st.Console);
        st.Logger->set_level(spdlog::level::info);
        st.Logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        st.Logger->flush_on(spdlog::level::warn);
        return st;
    }();
    return s;
}

}  // namespace

void Log::Info(std::string_view text) {
    State().Logger->info(text);
}
void Log::Warning(std::string_view text) {
    State().Logger->warn(text);
}
void Log::Error(std::string_view text) {
    State().Logger->error(text);
}

bool Log::OpenFile(const std::string& path, std::string* error) {
    // A failure to make the directory or open the file throws and ends as false. The sink is added
    // last, so the logger is then unchanged.
    try {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The false appends to an existing file instead of emptying it.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        State().Logger->sinks().push_back(sink);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = std::string("cannot open log file ") + path + ": " + e.what();
        return false;
    }
}

void Log::SetConsole(bool on) {
    auto& s = State();
    // Without this check a repeated call with true would list the console twice and print each
    // line twice.
    if (on == s.ConsoleOn) return;
    s.ConsoleOn = on;
    auto& sinks = s.Logger->sinks();
    if (on) {
        sinks.insert(sinks.begin(), s.Console);
    } else {
        sinks.erase(std::remove(sinks.begin(), sinks.end(), s.Console), sinks.end());
    }
}

struct Log::Capture::Impl {
    std::shared_ptr<CaptureSink> Sink = std::make_shared<CaptureSink>();
};

Log::Capture::Capture() : _impl(std::make_unique<Impl>()) {
    State().Logger->sinks().push_back(_impl->Sink);
}

Log::Capture::~Capture() {
    auto& sinks = State().Logger->sinks();
    // Matches by pointer, so other open captures keep their sinks.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _impl->Sink), sinks.end());
}

const std::vector<LogLine>& Log::Capture::Lines() const {
    return _impl->Sink->Lines;
}

bool Log::Capture::Contains(std::string_view text, LogLevel level) const {
    // The level must be equal, not at least as severe: a search at Warning misses an Error line.
    for (const auto& l : Lines())
        if (l.Level == level && l.Text.find(text) != std::string::npos) return true;
    return false;
}

bool Log::Capture::Contains(std::string_view text) const {
    for (const auto& l : Lines())
        if (l.Text.find(text) != std::string::npos) return true;
    return false;
}

void Log::Capture::Clear() {
    _impl->Sink->Lines.clear();
}

}  // namespace Engine
