// The event bus: key identity (enumeration type, value), handler identity (receiver,
// operation), registration order and copies, the send snapshot, payloads and failing handlers.
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "src/core/CommEnum.h"
#include "src/core/EventUtil.h"

using namespace Brawnlane;

namespace {

// TestKey::A and OtherKey::A share the number 0, so only their types can tell the keys apart.
enum class TestKey { A = 0, B = 1 };
enum class OtherKey { A = 0 };

using Sender = EventSender<EventKey, std::any>;
using Handler = EventHandler<std::any>;

// A receiver that writes down what reaches it. Several recorders share one journal, which shows
// the order of calls across receivers. Handlers are built from a recorder's address, so it must
// stay in place for as long as a send can reach it.
struct Recorder {
    std::string Name;
    std::vector<std::string>* Journal = nullptr;
    std::vector<std::any> Payloads;
    // Runs after the call and its payload have been recorded, so a test can change the
    // registrations from inside a handler and still see that the handler was called.
    std::function<void()> During;

    void OnEvent(const std::any& arg) {
        if (Journal) Journal->push_back(Name);
        Payloads.push_back(arg);
        if (During) During();
    }
    // Takes no payload, which covers the second handler form; the suffix separates its entries
    // from those of OnEvent.
    void OnOther() {
        if (Journal) Journal->push_back(Name + ".other");
    }
    // Throws before writing to the journal, so a failing handler leaves no entry there.
    void Fail(const std::any&) { throw std::runtime_error(Name + " failed"); }
};

// A receiver that belongs to a scene object and can therefore be destroyed while it is still
// registered.
struct ListeningComponent : Engine::Component {
    int Calls = 0;
    void OnEvent() { ++Calls; }
};

}  // namespace

TEST(EventKeyTest, TypeAndValueBothCount) {
    EXPECT_EQ(EventKey(TestKey::A), EventKey(TestKey::A));
    EXPECT_NE(EventKey(TestKey::A), EventKey(TestKey::B));
    EXPECT_NE(EventKey(TestKey::A), EventKey(OtherKey::A));
    // Both keys carry the number 0, and the real game enumerations must not collide on it.
    EXPECT_NE(EventKey(static_cast<EventEnum>(0)), EventKey(EventUIEnum::UpdateGoldText));
    // The hash is equal for equal numbers of different enumerations. Such keys may share a bucket,
    // so it is the comparison that has to keep them apart.
    EXPECT_EQ(std::hash<EventKey>{}(EventKey(TestKey::A)), std::hash<EventKey>{}(OtherKey::A));
}

// Two handlers built separately from the same receiver and method compare equal. Removal depends
// on this, since callers pass a newly made handler instead of keeping the registered one.
TEST(EventHandlerTest, EqualBySameReceiverAndOperation) {
    Recorder a, b;
    EXPECT_TRUE(Handler(&a, &Recorder::OnEvent) == Handler(&a, &Recorder::OnEvent));
    EXPECT_FALSE(Handler(&a, &Recorder::OnEvent) == Handler(&b, &Recorder::OnEvent));
    // Fail has the same signature as OnEvent, so the method itself must be compared and not just
    // its type.
    EXPECT_FALSE(Handler(&a, &Recorder::OnEvent) == Handler(&a, &Recorder::Fail));
    EXPECT_FALSE(Handler(&a, &Recorder::OnEvent) == Handler(&a, &Recorder::OnOther));
}

class EventSenderTest : public ::testing::Test {
protected:
    // The sender belongs to the fixture, so registrations made here never reach the process-wide
    // bus. Each recorder made here writes to the fixture's journal.
    Recorder Make(const std::string& name) { return Recorder{name, &journal, {}, {}}; }
    Sender sender;
    std::vector<std::string> journal;
};

TEST_F(EventSenderTest, SendWithoutListenersDoesNothing) {
    sender.SendMessage(TestKey::A, std::any{});
    // The null receiver only gives the handler its type and is never called. Neither the send nor
    // the removal may leave an entry for the key behind.
    sender.RemoveListener(TestKey::A, Handler(static_cast<Recorder*>(nullptr), &Recorder::OnEvent));
    EXPECT_TRUE(sender.dict.empty());
}

// Registering the same handler twice keeps two entries, each called at its own place, while one
// removal takes out both: 3 entries become 1.
TEST_F(EventSenderTest, RegistrationOrderCopiesAndRemovalOfEveryCopy) {
    Recorder first = Make("first"), second = Make("second");
    sender.AddListener(TestKey::A, Handler(&first, &Recorder::OnEvent));
    sender.AddListener(TestKey::A, Handler(&second, &Recorder::OnEvent));
    sender.AddListener(TestKey::A, Handler(&first, &Recorder::OnEvent));
    sender.SendMessage(TestKey::A, std::any{});
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "first"}));

    // A handler made afresh removes both registrations of the first receiver.
    sender.RemoveListener(TestKey::A, Handler(&first, &Recorder::OnEvent));
    EXPECT_EQ(sender.HandlerCount(TestKey::A), 1u);
    journal.clear();
    sender.SendMessage(TestKey::A, std::any{});
    EXPECT_EQ(journal, (std::vector<std::string>{"second"}));

    // The last removal removes the key; a new registration brings it back.
    sender.RemoveListener(TestKey::A, Handler(&second, &Recorder::OnEvent));
    EXPECT_FALSE(sender.HasKey(TestKey::A));
    // The key returns with a different method, so a leftover of the old registration would show up
    // in the journal as "second".
    sender.AddListener(TestKey::A, Handler(&second, &Recorder::OnOther));
    journal.clear();
    sender.SendMessage(TestKey::A, std::any{});
    EXPECT_EQ(journal, (std::vector<std::string>{"second.other"}));
}

// A send works on the handlers registered when it began: "later" is still called although it was
// removed meanwhile, and "added" has to wait.
TEST_F(EventSenderTest, ChangesDuringASendApplyFromTheNextSend) {
    Recorder self = Make("self"), later = Make("later"), added = Make("added");
    // "self" removes itself and "later", and adds "added", in the middle of the send.
    self.During = [&] {
        sender.RemoveListener(TestKey::A, Handler(&self, &Recorder::OnEvent));
        sender.RemoveListener(TestKey::A, Handler(&later, &Recorder::OnEvent));
        sender.AddListener(TestKey::A, Handler(&added, &Recorder::OnEvent));
    };
    sender.AddListener(TestKey::A, Handler(&self, &Recorder::OnEvent));
    sender.AddListener(TestKey::A, Handler(&later, &Recorder::OnEvent));
    sender.SendMessage(TestKey::A, std::any{});
    EXPECT_EQ(journal, (std::vector<std::string>{"self", "later"}));

    journal.clear();
    // By now "added" is the only handler left. "self" is gone, so its callback does not run again
    // and register another copy.
    sender.SendMessage(TestKey::A, std::any{});
    EXPECT_EQ(journal, (std::vector<std::string>{"added"}));
}

// The exception leaves SendMessage unchanged, and "after" is not reached.
TEST_F(EventSenderTest, FailingHandlerEndsTheSendAndReachesTheSender) {
    Recorder before = Make("before"), failing = Make("failing"), after = Make("after");
    sender.AddListener(TestKey::A, Handler(&before, &Recorder::OnEvent));
    sender.AddListener(TestKey::A, Handler(&failing, &Recorder::Fail));
    sender.AddListener(TestKey::A, Handler(&after, &Recorder::OnEvent));
    EXPECT_THROW(sender.SendMessage(TestKey::A, std::any{}), std::runtime_error);
    EXPECT_EQ(journal, (std::vector<std::string>{"before"}));
    // A failure costs nobody the registration: all three handlers remain, including the one that
    // threw.
    EXPECT_EQ(sender.HandlerCount(TestKey::A), 3u);
}

TEST_F(EventSenderTest, DestroyedComponentReceiverIsNotCalled) {
    Engine::Scene scene;
    auto& go = scene.CreateGameObject("listener");
    auto& listener = go.AddComponent<ListeningComponent>();
    Recorder other = Make("other");
    sender.AddListener(TestKey::B, Handler(&listener, &ListeningComponent::OnEvent));
    sender.AddListener(TestKey::B, Handler(&other, &Recorder::OnEvent));
    sender.SendMessage(TestKey::B, std::any{});
    EXPECT_EQ(listener.Calls, 1);

    // Destroying the object also ends the component, so listener must not be read from here on.
    scene.DestroyImmediate(&go);
    sender.SendMessage(TestKey::B, std::any{});
    EXPECT_EQ(journal, (std::vector<std::string>{"other", "other"}));
    // The registration of the dead component is no longer counted, though nobody removed it
    // explicitly.
    EXPECT_EQ(sender.HandlerCount(TestKey::B), 1u);
}

// The process-wide bus: the same rules through the facade, with the game's own keys.
class EventUtilTest : public ::testing::Test {
protected:
    // The bus outlives each test, but the recorders do not, so a registration left behind would
    // point to a dead receiver. Every recorder is removed from every listed key, whether it was
    // registered or not; removing an absent handler does no harm. A test that uses another key or
    // method has to extend this list.
    void TearDown() override {
        for (Recorder* r : {&gold, &zero, &win})
            for (auto key :
                 {EventKey(EventUIEnum::UpdateGoldText), EventKey(static_cast<EventEnum>(0)),
                  EventKey(EventEnum::GameWin), EventKey(EventUIEnum::UpdateTitleState)})
                EventUtil::GetSender().RemoveListener(key, Handler(r, &Recorder::OnEvent));
    }
    std::vector<std::string> journal;
    Recorder gold{"gold", &journal, {}, {}};
    Recorder zero{"zero", &journal, {}, {}};
    Recorder win{"win", &journal, {}, {}};
};

TEST_F(EventUtilTest, SameNumberOfDifferentEnumerationsAreSeparateKeys) {
    EventUtil::AddListener(EventUIEnum::UpdateGoldText, &gold, &Recorder::OnEvent);
    // EventEnum has no named value 0; the cast creates one to meet UpdateGoldText on the same
    // number.
    EventUtil::AddListener(static_cast<EventEnum>(0), &zero, &Recorder::OnEvent);
    EventUtil::SendMessage(EventUIEnum::UpdateGoldText);
    EXPECT_EQ(journal, (std::vector<std::string>{"gold"}));
    EventUtil::SendMessage(static_cast<EventEnum>(0));
    EXPECT_EQ(journal, (std::vector<std::string>{"gold", "zero"}));

    EventUtil::RemoveListener(EventUIEnum::UpdateGoldText, &gold, &Recorder::OnEvent);
    EXPECT_FALSE(EventUtil::GetSender().HasKey(EventUIEnum::UpdateGoldText));
    // Removing the UI key's listener leaves the other key with the same number untouched.
    EXPECT_TRUE(EventUtil::GetSender().HasKey(static_cast<EventEnum>(0)));
}

TEST_F(EventUtilTest, PayloadReachesTheHandlerAndTheShortSendDeliversNull) {
    // One receiver listens to two keys, so its payload list shows all three sends in order.
    EventUtil::AddListener(EventEnum::GameWin, &win, &Recorder::OnEvent);
    EventUtil::AddListener(EventUIEnum::UpdateTitleState, &win, &Recorder::OnEvent);
    EventUtil::SendMessage(EventEnum::GameWin, Engine::Vector3{1, 2, 30});
    EventUtil::SendMessage(EventUIEnum::UpdateTitleState, 1.25f);
    EventUtil::SendMessage(EventEnum::GameWin);

    ASSERT_EQ(win.Payloads.size(), 3u);
    // The pointer form of any_cast gives null on a type mismatch, so a wrong payload type fails
    // the check instead of throwing.
    const auto* point = std::any_cast<Engine::Vector3>(&win.Payloads[0]);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(*point, (Engine::Vector3{1, 2, 30}));
    ASSERT_NE(std::any_cast<float>(&win.Payloads[1]), nullptr);
    EXPECT_FLOAT_EQ(std::any_cast<float>(win.Payloads[1]), 1.25f);
    // The send without an argument still calls the handler, with an empty std::any.
    EXPECT_FALSE(win.Payloads[2].has_value());
}
