/*
 * Every EventUtil call reaches one function-local static table, built on first use.
 */
#include "src/core/EventUtil.h"

namespace Brawnlane {

EventUtil::Sender& EventUtil::GetSender() {
    static Sender sender;
    return sender;
}

}  // namespace Brawnlane
