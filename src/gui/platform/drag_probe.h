#pragma once

struct GLFWwindow;

namespace vellora {

// Whether something is being dragged over the window from another program
// right now. GLFW 3.3 reports only the drop itself, so this asks the X
// server: a drag-and-drop selection has an owner, a pointer button is held
// that the window never saw pressed, and the pointer is inside the window.
// False where the window does not run on X.
bool drag_over_window(GLFWwindow* window);

}  // namespace vellora
