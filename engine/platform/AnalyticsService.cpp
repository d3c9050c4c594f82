/*
 * Turns each report into an AnalyticsCall and passes it to the Send of the installed service,
 * which drops it, appends it to a file as a JSON line or keeps it in memory. The file service's
 * Send builds the text first, then takes the mutex, opens the file if needed, rotates it and
 * writes. The helpers ending in Locked share the descriptor, the size and the cut-line flag, and
 * rely on the caller holding that mutex. ReadFile goes the other way, from lines back to calls.
 */
#include "engine/platform/AnalyticsService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Engine {

namespace {

// Fills the slot when no real service is installed, so that Get can return a reference without a
// null check; the device id is empty then.
class NoAnalyticsService final : public AnalyticsService {
public:
    std::string GetDeviceId() override { return {}; }

protected:
    void Send(AnalyticsCall) override {}
};

// Created on first use and never left null: Set puts a NoAnalyticsService in place of a null
// pointer.
std::unique_ptr<AnalyticsService>& AnalyticsSlot() {
    static std::unique_ptr<AnalyticsService> slot = std::make_unique<NoAnalyticsService>();
    return slot;
}

// Four 32-bit draws give eight digits each, lowest four bits first: a draw of 0x1234abcd becomes
// "dcba4321".
std::string RandomId() {
    std::random_device rd;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id(32, '0');
    for (std::size_t i = 0; i < id.size(); i += 8) {
        std::uint32_t r = rd();
        for (std::size_t j = 0; j < 8; ++j, r >>= 4)
            id[i + j] = kHex[r & 15];
    }
    return id;
}

// Accepts just the form RandomId makes, so a cut or edited id file is refused and GetDeviceId
// makes a new id.
bool IsId(const std::string& s) {
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // The part below one second, from the same clock reading as the date: 1700000000123 ms gives
    // 123.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // gmtime_r fills the local tm rather than a shared static one; Send calls this before it takes
    // the mutex, so several threads may be here at once.
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
    return buf;
}

}  // namespace

std::string AnalyticsCall::Text(std::string_view key) const {
    // A field with the right key but another type does not end the search; a later text field of
    // the same key is still found.
    for (const auto& [k, v] : Fields)
        if (k == key)
            if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

// [SECTION] The calls

void AnalyticsService::Start(const std::string& appId, const std::string& channel) {
    Send({"Start", {{"appId", appId}, {"channel", channel}}});
}
void AnalyticsService::SetProfile(const std::string& profileId, const std::string& type) {
    Send({"SetProfile", {{"profileId", profileId}, {"profileType", type}}});
}
void AnalyticsService::MissionBegin(const std::string& missionId) {
    Send({"MissionBegin", {{"missionId", missionId}}});
}
void AnalyticsService::MissionCompleted(const std::string& missionId) {
    Send({"MissionCompleted", {{"missionId", missionId}}});
}
void AnalyticsService::MissionFailed(const std::string& missionId, const std::string& cause) {
    Send({"MissionFailed", {{"missionId", missionId}, {"cause", cause}}});
}
void AnalyticsService::CustomEvent(const std::string& eventId, const AnalyticsFields& params) {
    AnalyticsCall call{"CustomEvent", {{"eventId", eventId}}};
    // Duplicate keys are not checked. A parameter also named "eventId" becomes a second field of
    // the call, while the JSON line keeps one such key with the later value.
    call.Fields.insert(call.Fields.end(), params.begin(), params.end());
    Send(std::move(call));
}
void AnalyticsService::ChargeRequest(const std::string& orderId, const std::string& iapId,
                                     double currencyAmount, const std::string& currencyType,
                                     double virtualCurrencyAmount, const std::string& paymentType) {
    Send({"ChargeRequest",
          {{"orderId", orderId},
           {"iapId", iapId},
           {"currencyAmount", currencyAmount},
           {"currencyType", currencyType},
           {"virtualCurrencyAmount", virtualCurrencyAmount},
           {"paymentType", paymentType}}});
}
void AnalyticsService::ChargeSuccess(const std::string& orderId) {
    Send({"ChargeSuccess", {{"orderId", orderId}}});
}

AnalyticsService& AnalyticsService::Get() {
    return *AnalyticsSlot();
}
void AnalyticsService::Set(std::unique_ptr<AnalyticsService> service) {
    // The previous service is destroyed here, so a reference taken from Get earlier must no longer
    // be used.
    AnalyticsSlot() = service ? std::move(service) : std::make_unique<NoAnalyticsService>();
}

// [SECTION] JSON lines

JsonlAnalyticsService::JsonlAnalyticsService(std::filesystem::path file, std::uintmax_t rotateBytes)
    : _path(std::move(file)), _rotateBytes(rotateBytes) {}

JsonlAnalyticsService::~JsonlAnalyticsService() {
    // Takes no lock: no other thread may still be using the service when it is destroyed.
    if (_fd >= 0) close(_fd);
}

bool JsonlAnalyticsService::HasFailed() const {
    std::lock_guard lock(_mutex);
    return _failed;
}

void JsonlAnalyticsService::FailLocked(const std::string& what) {
    // Only the first failure is logged. The flag is never cleared, but Send does not consult it,
    // so later calls still try to write.
    if (_failed) return;
    _failed = true;
    Log::Warning("analytics: {} ({}); the game goes on without analytics lines", what,
                 _path.string());
}

bool JsonlAnalyticsService::OpenLocked() {
    if (_fd >= 0) return true;
    std::error_code ec;
    // The error is ignored because open fails and reports it if the directory is really missing.
    std::filesystem::create_directories(_path.parent_path(), ec);
    // Read access is needed for the pread of the last byte below; O_APPEND puts each write at the
    // end of the file.
    _fd = open(_path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    struct stat st {};
    if (_fd < 0 || fstat(_fd, &st) != 0) {
        if (_fd >= 0) close(_fd);
        _fd = -1;
        FailLocked("cannot open the file");
        return false;
    }
    // Bytes left by earlier runs count toward the rotation limit.
    _size = static_cast<std::uintmax_t>(st.st_size);
    char last = '\n';
    // A last byte that cannot be read counts as a cut line. At worst that adds an empty line,
    // which ReadFile passes over without counting it.
    _endsInsideLine = _size > 0 && (pread(_fd, &last, 1, st.st_size - 1) != 1 || last != '\n');
    return true;
}

void JsonlAnalyticsService::CloseLocked() {
    if (_fd >= 0) close(_fd);
    _fd = -1;
}

// write may take only part of the bytes, so the loop continues from `done`; a signal (EINTR) just
// repeats the attempt.
bool JsonlAnalyticsService::WriteLocked(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            _size += done;
            // If 50 of 120 bytes went out before the error, the file now ends inside a line. If
            // none did, the flag keeps its earlier value.
            _endsInsideLine = _endsInsideLine || done > 0;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    _size += done;
    return true;
}

std::string JsonlAnalyticsService::GetDeviceId() {
    // Held through reading and creating the id, so two threads asking first get the same one.
    std::lock_guard lock(_mutex);
    if (!_deviceId.empty()) return _deviceId;
    const auto idFile = _path.parent_path() / "device_id";
    {
        std::ifstream in(idFile);
        std::string stored;
        if (in >> stored && IsId(stored)) return _deviceId = stored;
    }
    // Set before the file is written: if that fails, this run still keeps one id.
    _deviceId = RandomId();
    std::error_code ec;
    std::filesystem::create_directories(idFile.parent_path(), ec);
    std::ofstream out(idFile, std::ios::trunc);
    if (!(out << _deviceId << '\n'))
        Log::Warning("analytics: cannot keep the device id in {}; a new one is made next run",
                     idFile.string());
    return _deviceId;
}

void JsonlAnalyticsService::Send(AnalyticsCall call) {
    try {
        // The ordered variant keeps insertion order, so "time" and "call" come before the fields.
        nlohmann::ordered_json j;
        j["time"] = UtcNow();
        j["call"] = call.Name;
        for (auto& [key, value] : call.Fields)
            std::visit([&j, &key](auto& v) { j[key] = v; }, value);
        // Indent -1 keeps the object on one line, and line breaks inside strings are escaped, so
        // the only raw one is the '\n' added here. Invalid UTF-8 is replaced instead of throwing.
        const std::string text =
            j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
        std::lock_guard lock(_mutex);
        if (!OpenLocked()) return;
        // Reaching the limit exactly is allowed: with 4194304, a file of 4194200 bytes takes 104
        // more but rotates for 105. An empty file never rotates, so a line longer than the limit
        // is still written.
        if (_size > 0 && _size + text.size() > _rotateBytes) {
            // Must come before the second OpenLocked, which returns early while a descriptor is
            // open; lines would then keep going to the renamed file.
            CloseLocked();
            std::error_code ec;
            auto old = _path;
            old += ".1";
            std::filesystem::rename(_path, old, ec);
            // If the rename fails the old lines are given up, so that the file does not grow
            // without limit.
            if (ec) std::filesystem::remove(_path, ec);
            if (!OpenLocked()) return;
        }
        // One write for the line and the break that ends a cut line before it, so a kill
        // cannot separate them.
        _line.clear();
        if (_endsInsideLine) _line += '\n';
        _line += text;
        if (!WriteLocked(_line)) {
            FailLocked("cannot write");
            return;
        }
        _endsInsideLine = false;
    } catch (const std::exception& e) {
        // The lock taken inside the try block is already released by unwinding, so locking the
        // same mutex again cannot deadlock.
        std::lock_guard lock(_mutex);
        FailLocked(e.what());
    }
}

JsonlAnalyticsService::FileRead JsonlAnalyticsService::ReadFile(const std::filesystem::path& file) {
    FileRead read;
    std::ifstream in(file, std::ios::binary);
    if (!in) return read;
    read.Opened = true;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        // With exceptions off, broken text gives a discarded value, which is no object and so
        // counts as a skipped line.
        const auto j = nlohmann::ordered_json::parse(line, nullptr, false);
        AnalyticsCall call;
        bool whole = j.is_object() && j.contains("call") && j["call"].is_string();
        for (auto it = j.begin(); whole && it != j.end(); ++it) {
            // Integers are tested before numbers in general, which include them, so 3 comes back
            // as long long and 3.0 as double. A null, array or nested object rejects the whole
            // line.
            const auto& v = it.value();
            if (it.key() == "call")
                call.Name = v.get<std::string>();
            else if (v.is_string())
                call.Fields.emplace_back(it.key(), v.get<std::string>());
            else if (v.is_boolean())
                call.Fields.emplace_back(it.key(), v.get<bool>());
            else if (v.is_number_integer())
                call.Fields.emplace_back(it.key(), v.get<long long>());
            else if (v.is_number())
                call.Fields.emplace_back(it.key(), v.get<double>());
            else
                whole = false;
        }
        if (whole)
            read.Calls.push_back(std::move(call));
        else
            ++read.SkippedLines;
    }
    return read;
}

// [SECTION] Recording

void RecordingAnalyticsService::Send(AnalyticsCall call) {
    std::lock_guard lock(_mutex);
    _calls.push_back(std::move(call));
}
std::vector<AnalyticsCall> RecordingAnalyticsService::GetCalls() const {
    std::lock_guard lock(_mutex);
    // Returns a copy made under the lock, so the caller can walk it while other threads add calls.
    return _calls;
}
std::vector<AnalyticsCall> RecordingAnalyticsService::CallsNamed(std::string_view name) const {
    // Filters _calls directly; going through GetCalls with the lock held would lock a
    // non-recursive mutex twice.
    std::lock_guard lock(_mutex);
    std::vector<AnalyticsCall> out;
    for (const auto& c : _calls)
        if (c.Name == name) out.push_back(c);
    return out;
}
void RecordingAnalyticsService::Clear() {
    std::lock_guard lock(_mutex);
    _calls.clear();
}

}  // namespace Engine
