// The engine log on spdlog: info, warning and error lines to the console and, once the
// platform opens it, to a file. Tests capture lines with Log::Capture.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/fmt/fmt.h>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel Level;
    std::string Text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Info(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Warning(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Error(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }

    /// Adds a file sink (the directory is created). Returns false with a message on failure.
    static bool OpenFile(const std::string& path, std::string* error = nullptr);
    /// Console output on or off (tests keep it quiet by default).
    static void SetConsole(bool on);

    /// Records every line written while it lives.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<LogLine>& Lines() const;
        /// True if some line of that level contains `text`.
        bool Contains(std::string_view text, LogLevel level) const;
        bool Contains(std::string_view text) const;
        void Clear();

    private:
        struct Impl;
        std::unique_ptr<Impl> _impl;
    };
};

}  // namespace Engine
