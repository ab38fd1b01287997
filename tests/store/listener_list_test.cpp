/*
 * Tests ListenerList, where subscribe returns a Subscription that keeps a listener registered
 * until it is reset, destroyed or overwritten. Listener appends its name to a shared vector on
 * each call. Its optional onCall hook lets a test subscribe or unsubscribe from inside notify,
 * which checks how changes made during a notification take effect.
 */
#include "store/listener_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velkaro {
namespace {

// calls is borrowed and must outlive the listener; onCall runs after the name is recorded.
struct Listener {
  std::string name;
  std::vector<std::string>* calls;
  std::function<void()> onCall;
  void hear() {
    calls->push_back(name);
    if (onCall) onCall();
  }
};

void notifyAll(ListenerList<Listener>& list) {
  list.notify([](Listener& l) { l.hear(); });
}

TEST(ListenerList, ASubscriptionEndsWhenItGoes) {
  ListenerList<Listener> list;
  std::vector<std::string> calls;
  Listener a{"a", &calls, {}};
  Listener b{"b", &calls, {}};
  Subscription sa = list.subscribe(a);
  {
    Subscription sb = list.subscribe(b);
    notifyAll(list);
  }
  notifyAll(list);
  sa.reset();
  notifyAll(list);
  // The first pass calls a and b. sb then goes out of scope, so the second pass calls only a, and
  // after sa.reset() the third pass calls nobody.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_EQ(list.size(), 0u);
}

TEST(ListenerList, ListenersMayLeaveDuringANotification) {
  ListenerList<Listener> list;
  std::vector<std::string> calls;
  Listener a{"a", &calls, {}};
  Listener b{"b", &calls, {}};
  Listener c{"c", &calls, {}};
  Subscription sa = list.subscribe(a);
  Subscription sb = list.subscribe(b);
  Subscription sc = list.subscribe(c);
  // a ends its own subscription and c's; b leaves nothing behind.
  a.onCall = [&] {
    sa.reset();
    sc.reset();
  };
  notifyAll(list);
  notifyAll(list);
  // During the first pass a ends c's subscription before c's turn, so c is skipped while b is
  // still called. The second pass calls only b, which is the one left.
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
  EXPECT_EQ(list.size(), 1u);
}

TEST(ListenerList, ListenersAddedDuringANotificationHearOnlyLaterOnes) {
  ListenerList<Listener> list;
  std::vector<std::string> calls;
  Listener late{"late", &calls, {}};
  Subscription lateSubscription;
  Listener a{"a", &calls, {}};
  a.onCall = [&] {
    // The active() check subscribes late only once. It is added during the first pass and not
    // called in it, so the second pass gives "a", "late".
    if (!lateSubscription.active()) lateSubscription = list.subscribe(late);
  };
  Subscription sa = list.subscribe(a);
  notifyAll(list);
  notifyAll(list);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "late"}));
}

TEST(ListenerList, TheSameListenerTwiceHasTwoIndependentSubscriptions) {
  ListenerList<Listener> list;
  std::vector<std::string> calls;
  Listener a{"a", &calls, {}};
  Subscription first = list.subscribe(a);
  // The same listener twice gives two entries; resetting one leaves the other, so a is called
  // once.
  Subscription second = list.subscribe(a);
  first.reset();
  notifyAll(list);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST(ListenerList, ASubscriptionMayOutliveItsList) {
  // The subscription is reset after its list is destroyed and must end up inactive.
  std::vector<std::string> calls;
  Listener a{"a", &calls, {}};
  Subscription kept;
  {
    ListenerList<Listener> list;
    kept = list.subscribe(a);
  }
  kept.reset();  // must not touch the list that is gone
  EXPECT_FALSE(kept.active());
}

}  // namespace
}  // namespace velkaro
