#include "framework/backend.h"

#include <cassert>
#include <system_error>

#include "framework/control.h"

namespace nimbrel::fw {
namespace {
std::unique_ptr<Backend> g_backend;
}

Backend& CurrentBackend() {
  assert(g_backend != nullptr && "no framework backend installed");
  return *g_backend;
}

uintptr_t Backend::WindowHandle(const Control& control) {
  return control.Peer() != nullptr ? control.Peer()->WindowHandle() : 0;
}

bool Backend::StartThread(std::thread& out, std::function<void()> body) {
  // std::thread reports by throwing that there is no thread to be had, or no memory for one.
  try {
    out = std::thread(std::move(body));
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool HasBackend() { return g_backend != nullptr; }

void InstallBackend(std::unique_ptr<Backend> backend) { g_backend = std::move(backend); }

}  // namespace nimbrel::fw
