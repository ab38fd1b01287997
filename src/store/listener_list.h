#pragma once
// The listeners of a model, held through scoped subscriptions.
//
// subscribe() returns a Subscription; the listener stays registered exactly
// as long as that object lives, so a view that goes away can never be called
// again. A listener may end its own or another subscription while it is being
// notified (the slot is emptied, and compacted once the outermost
// notification has finished), and a Subscription may outlive the model.
//
// Like the models that hold it, a ListenerList belongs to one thread.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velkaro {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<void> token) : token_(std::move(token)) {}
  Subscription(Subscription&&) noexcept = default;
  Subscription& operator=(Subscription&&) noexcept = default;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() = default;

  void reset() { token_.reset(); }
  bool active() const { return token_.use_count() != 0; }

 private:
  // Owns no object (its pointer is null); its deleter takes the listener out
  // of the list, if the list still exists.
  std::shared_ptr<void> token_;
};

template <typename Listener>
class ListenerList {
 public:
  ListenerList() : core_(std::make_shared<Core>()) {}
  ListenerList(const ListenerList&) = delete;
  ListenerList& operator=(const ListenerList&) = delete;

  [[nodiscard]] Subscription subscribe(Listener& listener) {
    const std::uint64_t id = core_->nextId++;
    core_->entries.push_back(Slot{&listener, id});
    std::weak_ptr<Core> weak = core_;
    return Subscription(std::shared_ptr<void>(nullptr, [weak, id](void*) {
      if (auto core = weak.lock()) core->remove(id);
    }));
  }

  // Calls fn(listener) for every listener subscribed when the notification
  // began and still subscribed when its turn comes.
  template <typename Fn>
  void notify(Fn&& fn) {
    Core& core = *core_;
    const std::shared_ptr<Core> keep = core_;
    ++core.depth;
    const std::size_t count = core.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (Listener* listener = core.entries[i].listener) fn(*listener);
    }
    if (--core.depth == 0) core.compact();
  }

  std::size_t size() const {
    return static_cast<std::size_t>(std::count_if(core_->entries.begin(), core_->entries.end(),
                                                  [](const Slot& s) { return s.listener; }));
  }

 private:
  struct Slot {
    Listener* listener;  // null once unsubscribed during a notification
    std::uint64_t id;
  };
  struct Core {
    std::vector<Slot> entries;
    std::uint64_t nextId = 1;
    int depth = 0;  // notifications in progress

    void remove(std::uint64_t id) {
      auto at =
          std::find_if(entries.begin(), entries.end(), [id](const Slot& s) { return s.id == id; });
      if (at == entries.end()) return;
      at->listener = nullptr;
      if (depth == 0) compact();
    }
    void compact() {
      entries.erase(std::remove_if(entries.begin(), entries.end(),
                                   [](const Slot& s) { return s.listener == nullptr; }),
                    entries.end());
    }
  };
  std::shared_ptr<Core> core_;
};

}  // namespace velkaro
