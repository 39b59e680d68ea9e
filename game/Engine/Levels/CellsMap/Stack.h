#pragma once
// An unbounded last-in, first-out list of shared values; pop and peek give null when it is empty.
// Owned by whoever keeps the history (the grid keeps its placements on one).
#include <cstddef>
#include <memory>
#include <utility>

namespace game {

template <class T>
struct StackNode {
  std::shared_ptr<T> value;
  std::unique_ptr<StackNode> next;
};

template <class T>
class Stack {
public:
  Stack() = default;
  Stack(const Stack&) = delete;
  Stack& operator=(const Stack&) = delete;
  // Unlinked one node at a time: a long history must not unwind recursively.
  ~Stack() {
    while (top_) top_ = std::move(top_->next);
  }

  void push(std::shared_ptr<T> value) {
    auto node = std::make_unique<StackNode<T>>();
    node->value = std::move(value);
    node->next = std::move(top_);
    top_ = std::move(node);
    ++size_;
  }

  std::shared_ptr<T> pop() {
    if (!top_) return nullptr;
    auto value = std::move(top_->value);
    top_ = std::move(top_->next);
    --size_;
    return value;
  }

  std::shared_ptr<T> peek() const { return top_ ? top_->value : nullptr; }
  bool empty() const { return !top_; }
  std::size_t size() const { return size_; }

private:
  std::unique_ptr<StackNode<T>> top_;
  std::size_t size_ = 0;
};

}  // namespace game
