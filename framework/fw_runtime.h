// Run-time class information: a class can be found by its name and created without knowing its
// type at compile time (the mouse hook library creates its hook object this way).
#pragma once

namespace fw {

class CObject;

struct CRuntimeClass {
  const char* className;
  CObject* (*create)();  // nullptr for classes that cannot be created by name
  const CRuntimeClass* base;
  const CRuntimeClass* next;  // all registered classes, newest first

  CObject* CreateObject() const { return create ? create() : nullptr; }
  bool IsDerivedFrom(const CRuntimeClass* other) const;
  // The registered class with this name, or nullptr.
  static const CRuntimeClass* FromName(const char* name);
  // Registers `cls` (called once per class by SCV_IMPLEMENT_DYNCREATE).
  static const CRuntimeClass* Register(CRuntimeClass* cls);
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
  static CRuntimeClass classCObject;
};

}  // namespace fw

// In the class body: the class's runtime information and its creation function.
#define SCV_DECLARE_DYNCREATE(Class)                            \
 public:                                                        \
  static ::fw::CRuntimeClass class##Class;                      \
  static ::fw::CObject* CreateObject();                         \
  const ::fw::CRuntimeClass* GetRuntimeClass() const override { \
    return &class##Class;                                       \
  }

// In one source file: registers the class under its own name.
#define SCV_IMPLEMENT_DYNCREATE(Class, Base)                                                   \
  ::fw::CObject* Class::CreateObject() {                                                       \
    return new Class;                                                                          \
  }                                                                                            \
  ::fw::CRuntimeClass Class::class##Class = {#Class, &Class::CreateObject, &Base::class##Base, \
                                             nullptr};                                         \
  static const ::fw::CRuntimeClass* const scv_runtime_registration_##Class =                   \
      ::fw::CRuntimeClass::Register(&Class::class##Class);
