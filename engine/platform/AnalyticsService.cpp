#include "engine/platform/AnalyticsService.h"

#include <chrono>
#include <fstream>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Engine {

namespace {

class NoAnalyticsService final : public AnalyticsService {
public:
    std::string GetDeviceId() override { return {}; }

protected:
    void Send(AnalyticsCall) override {}
};

std::unique_ptr<AnalyticsService>& Slot() {
    static std::unique_ptr<AnalyticsService> slot = std::make_unique<NoAnalyticsService>();
    return slot;
}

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

bool IsId(const std::string& s) {
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
    return buf;
}

}  // namespace

std::string AnalyticsCall::Text(std::string_view key) const {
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
    return *Slot();
}
void AnalyticsService::Set(std::unique_ptr<AnalyticsService> service) {
    Slot() = service ? std::move(service) : std::make_unique<NoAnalyticsService>();
}

// [SECTION] JSON lines

JsonlAnalyticsService::JsonlAnalyticsService(std::filesystem::path file, std::uintmax_t rotateBytes)
    : _path(std::move(file)), _rotateBytes(rotateBytes) {}

JsonlAnalyticsService::~JsonlAnalyticsService() {
    if (_file) std::fclose(_file);
}

bool JsonlAnalyticsService::HasFailed() const {
    std::lock_guard lock(_mutex);
    return _failed;
}

void JsonlAnalyticsService::FailLocked(const std::string& what) {
    if (_failed) return;
    _failed = true;
    Log::Warning("analytics: {} ({}); the game goes on without analytics lines", what,
                 _path.string());
}

bool JsonlAnalyticsService::OpenLocked() {
    if (_file) return true;
    std::error_code ec;
    std::filesystem::create_directories(_path.parent_path(), ec);
    _file = std::fopen(_path.c_str(), "ab");
    if (!_file) {
        FailLocked("cannot open the file");
        return false;
    }
    _size = std::filesystem::file_size(_path, ec);
    if (ec) _size = 0;
    return true;
}

std::string JsonlAnalyticsService::GetDeviceId() {
    std::lock_guard lock(_mutex);
    if (!_deviceId.empty()) return _deviceId;
    const auto idFile = _path.parent_path() / "device_id";
    {
        std::ifstream in(idFile);
        std::string stored;
        if (in >> stored && IsId(stored)) return _deviceId = stored;
    }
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
        nlohmann::ordered_json j;
        j["time"] = UtcNow();
        j["call"] = call.Name;
        for (auto& [key, value] : call.Fields)
            std::visit([&j, &key](auto& v) { j[key] = v; }, value);
        std::lock_guard lock(_mutex);
        _line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        _line += '\n';
        if (!OpenLocked()) return;
        if (_size > 0 && _size + _line.size() > _rotateBytes) {
            std::fclose(_file);
            _file = nullptr;
            std::error_code ec;
            auto old = _path;
            old += ".1";
            std::filesystem::rename(_path, old, ec);
            if (ec) std::filesystem::remove(_path, ec);
            if (!OpenLocked()) return;
            _size = 0;
        }
        if (std::fwrite(_line.data(), 1, _line.size(), _file) != _line.size() ||
            std::fflush(_file) != 0) {
            FailLocked("cannot write");
            return;
        }
        _size += _line.size();
    } catch (const std::exception& e) {
        std::lock_guard lock(_mutex);
        FailLocked(e.what());
    }
}

// [SECTION] Recording

void RecordingAnalyticsService::Send(AnalyticsCall call) {
    std::lock_guard lock(_mutex);
    _calls.push_back(std::move(call));
}
std::vector<AnalyticsCall> RecordingAnalyticsService::GetCalls() const {
    std::lock_guard lock(_mutex);
    return _calls;
}
std::vector<AnalyticsCall> RecordingAnalyticsService::CallsNamed(std::string_view name) const {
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
