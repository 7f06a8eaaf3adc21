#include "framework/backend.h"

#include <cassert>

namespace nimbrel::fw {
namespace {
std::unique_ptr<Backend> g_backend;
}

Backend& CurrentBackend() {
  assert(g_backend != nullptr && "no framework backend installed");
  return *g_backend;
}

bool HasBackend() { return g_backend != nullptr; }

void InstallBackend(std::unique_ptr<Backend> backend) { g_backend = std::move(backend); }

}  // namespace nimbrel::fw
