#pragma once
// Handler types. A handler gets the component that raised it, so one member function
// can serve several controls and look at its sender.
#include <cstdint>
#include <functional>
#include <utility>

namespace nimbrel::fw {

class Component;

using NotifyEvent = std::function<void(Component& sender)>;

// Modifier keys held during a key event.
enum ShiftState : uint8_t { kShiftKey = 1, kAltKey = 2, kCtrlKey = 4 };

using KeyPressEvent = std::function<void(Component& sender, char& key)>;                // 0 discards
using KeyEvent = std::function<void(Component& sender, uint16_t& key, uint8_t shift)>;  // 0 consumes

// Binds a member function as a handler: button.OnClick = Bind(this, &TMainForm::BitBtn2Click);
template <class T, class... Args>
auto Bind(T* object, void (T::*method)(Args...)) {
  return [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
}

}  // namespace nimbrel::fw
