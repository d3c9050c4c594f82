// AnalyticsService: the analytics SDK the game reports to: start, player profile, missions,
// custom events with string-keyed parameters, virtual-currency charges and their success.
// Every call becomes one AnalyticsCall (a name and its fields in the order given) handed to
// Send, which implementations write or record; calls never fail toward the game. Installed
// like the Android bridge (Get/Set); until one is installed calls go nowhere.
//
//   JsonlAnalyticsService     one JSON line per call in a file, rotated at 4 MiB
//   RecordingAnalyticsService keeps the calls in memory (tests)
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

using AnalyticsValue = std::variant<std::string, long long, double, bool>;
using AnalyticsFields = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsCall {
    std::string Name;
    AnalyticsFields Fields;
    /// The text of field `key` ("" if absent or not a text).
    std::string Text(std::string_view key) const;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    void Start(const std::string& appId, const std::string& channel);
    /// The profile type of a player known only by a device id.
    static constexpr const char* kProfileAnonymous = "anonymous";
    void SetProfile(const std::string& profileId, const std::string& profileType);
    void MissionBegin(const std::string& missionId);
    void MissionCompleted(const std::string& missionId);
    void MissionFailed(const std::string& missionId, const std::string& cause);
    /// `params` go on unchanged, in their order, after the event id.
    void CustomEvent(const std::string& eventId, const AnalyticsFields& params);
    void ChargeRequest(const std::string& orderId, const std::string& iapId, double currencyAmount,
                       const std::string& currencyType, double virtualCurrencyAmount,
                       const std::string& paymentType);
    void ChargeSuccess(const std::string& orderId);

    /// A random id of this installation (never a hardware id).
    virtual std::string GetDeviceId() = 0;

    static AnalyticsService& Get();
    /// Installs `service` (null: calls go nowhere).
    static void Set(std::unique_ptr<AnalyticsService> service);

protected:
    /// Takes one call; must not throw. Called from any thread.
    virtual void Send(AnalyticsCall call) = 0;
};

/// Appends each call as one JSON line {"time": <UTC ISO 8601 with ms>, "call": name, fields…}
/// to a file, handed to the system in one write per line (nothing waits in a buffer). When the
/// file would pass RotateBytes it becomes "<file>.1" (replacing the previous one) and a new
/// file begins. A write failure is logged once and the game goes on. The device id is random,
/// kept in "device_id" next to the file.
///
/// A process killed in the middle of a long write leaves the start of its line at the end of
/// the file. The next line written (by this run after a failed write, or by the next run on
/// opening such a file) begins on a new line, so the cut line stays alone and ReadFile skips
/// it; it never merges with the line after it.
class JsonlAnalyticsService final : public AnalyticsService {
public:
    static constexpr std::uintmax_t kRotateBytes = 4u << 20;

    /// What ReadFile found.
    struct FileRead {
        bool Opened = false;
        /// The calls of the file's whole lines, in order; "time" is the first field.
        std::vector<AnalyticsCall> Calls;
        /// Lines that are not one call (cut short by a killed process), skipped.
        int SkippedLines = 0;
    };
    /// Reads a file this service wrote.
    static FileRead ReadFile(const std::filesystem::path& file);

    explicit JsonlAnalyticsService(std::filesystem::path file,
                                   std::uintmax_t rotateBytes = kRotateBytes);
    ~JsonlAnalyticsService() override;

    std::string GetDeviceId() override;
    const std::filesystem::path& GetPath() const { return _path; }
    /// True once a write has failed (it was logged).
    bool HasFailed() const;

protected:
    void Send(AnalyticsCall call) override;

private:
    bool OpenLocked();
    void CloseLocked();
    /// Writes all of `bytes`; false on a failure (part of them may be in the file).
    bool WriteLocked(const std::string& bytes);
    void FailLocked(const std::string& what);

    std::filesystem::path _path;
    std::uintmax_t _rotateBytes;
    mutable std::mutex _mutex;
    int _fd = -1;
    std::uintmax_t _size = 0;
    /// The file may end inside a line (a cut write): the next line starts with a line break.
    bool _endsInsideLine = false;
    bool _failed = false;
    std::string _deviceId;
    std::string _line;  // reused buffer
};

/// Keeps every call (tests read them).
class RecordingAnalyticsService final : public AnalyticsService {
public:
    std::string GetDeviceId() override { return "recording-device"; }
    std::vector<AnalyticsCall> GetCalls() const;
    /// The calls of one name, in order.
    std::vector<AnalyticsCall> CallsNamed(std::string_view name) const;
    void Clear();

protected:
    void Send(AnalyticsCall call) override;

private:
    mutable std::mutex _mutex;
    std::vector<AnalyticsCall> _calls;
};

}  // namespace Engine
