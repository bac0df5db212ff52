#include "fw_runtime.h"

namespace fw {

namespace {
// Built during static initialisation; a function-local head avoids ordering problems.
const CRuntimeClass*& Head() {
  static const CRuntimeClass* head = nullptr;
  return head;
}
}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", nullptr, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
  return &classCObject;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* other) const {
  // Starts at the class itself, so a class counts as derived from itself.
  for (const CRuntimeClass* c = this; c; c = c->base)
    if (c == other) return true;
  return false;
}

const CRuntimeClass* CRuntimeClass::Register(CRuntimeClass* cls) {
  cls->next = Head();
  Head() = cls;
  return cls;
}

}  // namespace fw
