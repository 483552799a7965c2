// Owning handle of one reference on a library object.
//
// Every object the library hands out carries a reference that the host gives
// back with Release(). Ref releases it when the handle goes out of scope, so
// declaring the database first, the module second and the objects after them
// releases everything in the order the library requires.
#ifndef VARNEL_CLI_REF_H
#define VARNEL_CLI_REF_H

#include <utility>

namespace varnel_cli {

template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* object) : object_(object) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~Ref() { reset(); }

  void reset(T* object = nullptr) {
    if (object_) object_->Release();
    object_ = object;
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

template <class T>
Ref<T> Own(T* object) {
  return Ref<T>(object);
}

// describe(object) for an object a factory handed out (which is released
// afterwards), or empty() when the factory gave none.
template <class T, class Describe, class Result = decltype(std::declval<Describe>()(static_cast<T*>(nullptr)))>
Result DescribeOwned(T* object, Describe describe, Result empty = Result()) {
  Ref<T> owned(object);
  return owned ? describe(owned.get()) : empty;
}

}  // namespace varnel_cli

#endif
