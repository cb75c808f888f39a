#pragma once
// The program has a few replaceable services, each a std::function kept behind
// a setter that installs a new one and returns the previous one: the message
// sink (platform/Message.h) and the file chooser (platform/ui/FileDialog.h).
// Tests and tools replace one for a while; this guard does it for its
// lifetime and puts the previous one back however the scope ends.

#include <utility>

template <class TService, TService (*Install)(TService)>
class CScopedOverride {
 public:
  explicit CScopedOverride(TService replacement) : m_previous(Install(std::move(replacement))) {}
  ~CScopedOverride() { Install(std::move(m_previous)); }
  CScopedOverride(const CScopedOverride&) = delete;
  CScopedOverride& operator=(const CScopedOverride&) = delete;

 private:
  TService m_previous;
};
