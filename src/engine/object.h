// Base of everything the engine owns (nodes, elements, behaviours) and the weak
// handle through which game code refers to them without ever dangling.
#pragma once

#include <memory>
#include <string_view>

namespace engine {

// Objects are always created through std::make_shared so handles can watch them.
// Destroying an object marks it at once (every handle then reads empty); its
// memory is released later, at a safe point of the frame, so a behaviour that
// destroys its own node can still finish the call it is in.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool is_destroyed() const { return destroyed_; }

 protected:
  friend class Node;
  friend class SceneTree;
  void mark_destroyed() { destroyed_ = true; }

 private:
  bool destroyed_ = false;
};

// A weak handle: reads as empty once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { reset(object); }

  void reset(T* object = nullptr) {
    raw_ = object;
    if (object) {
      weak_ = std::weak_ptr<const Object>(
          static_cast<const Object*>(object)->weak_from_this());
    } else {
      weak_.reset();
    }
  }

  T* get() const {
    if (!raw_ || weak_.expired()) return nullptr;
    if (static_cast<const Object*>(raw_)->is_destroyed()) return nullptr;
    return raw_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* raw_ = nullptr;
  std::weak_ptr<const Object> weak_;
};

}  // namespace engine
