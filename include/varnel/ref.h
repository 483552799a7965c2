/* Owning handle of one reference on a library object (header only, C++11).
 *
 * Every object the library hands out carries one reference that the host
 * gives back with Release(). A Ref holds that reference and releases it when
 * it goes out of scope or is reset, so that declaring the database first, the
 * module second and the objects after them releases everything in the order
 * the library requires:
 *
 *   varnel::Ref<IfcA2L_Database> db(A2LQueryDatabase());
 *   ...
 *   varnel::Ref<IfcA2L_ECU> ecu(db->OpenModule(""));
 *   varnel::Ref<IfcA2L_MEASUREMENT> m(ecu->GetMeasurement("nMot"));
 *   if (m) ... m->GetName() ...
 *
 * A Ref is moved, never copied; release() hands the reference back to the
 * caller, who then releases it himself. */
#ifndef VARNEL_REF_H
#define VARNEL_REF_H

namespace varnel {

template <class T>
class Ref {
 public:
  Ref() noexcept : object_(nullptr) {}
  /* Takes over the reference the object carries (null for none). */
  explicit Ref(T* object) noexcept : object_(object) {}
  Ref(Ref&& other) noexcept : object_(other.release()) {}
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { reset(); }

  T* get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

  /* Releases the object held (if any) and holds the one given. */
  void reset(T* object = nullptr) noexcept {
    T* old = object_;
    object_ = object;
    if (old) old->Release();
  }
  /* Gives the reference up without releasing it. */
  T* release() noexcept {
    T* object = object_;
    object_ = nullptr;
    return object;
  }

 private:
  T* object_;
};

}  // namespace varnel

#endif
