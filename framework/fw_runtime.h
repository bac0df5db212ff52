// Run-time class information: a class's name and base, and an object created through it without
// knowing its type at compile time (the mouse hook library creates its hook object this way).
#pragma once

namespace fw {

class CObject;

struct CRuntimeClass {
  const char* className;
  CObject* (*create)();  // nullptr for classes that cannot be created this way
  const CRuntimeClass* base;
  const CRuntimeClass* next;  // all registered classes, newest first

  CObject* CreateObject() const { return create ? create() : nullptr; }
  bool IsDerivedFrom(const CRuntimeClass* other) const;
  // Registers `cls`; called once per class, from a static initialiser of its source file.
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
