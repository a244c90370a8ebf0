// Kept apart from the other window code: the X11 headers define macros
// (None, Bool, Always, …) that clash with ordinary names.
#include "gui/platform/drag_probe.h"

#include <initializer_list>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace vellora {

bool drag_over_window(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    if (display == nullptr) return false;
    static const Atom selection = XInternAtom(display, "XdndSelection", False);
    if (XGetSelectionOwner(display, selection) == None) return false;

    // A press that began in this window is the window's own; a held button
    // it never saw belongs to a drag that started elsewhere.
    for (const int button :
         {GLFW_MOUSE_BUTTON_LEFT, GLFW_MOUSE_BUTTON_MIDDLE, GLFW_MOUSE_BUTTON_RIGHT}) {
        if (glfwGetMouseButton(window, button) == GLFW_PRESS) return false;
    }
    ::Window root = 0;
    ::Window child = 0;
    int root_x = 0;
    int root_y = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, glfwGetX11Window(window), &root, &child, &root_x, &root_y, &x, &y,
                       &mask)) {
        return false;
    }
    if ((mask & (Button1Mask | Button2Mask | Button3Mask)) == 0) return false;
    int width = 0;
    int height = 0;
    glfwGetWindowSize(window, &width, &height);
    return x >= 0 && y >= 0 && x < width && y < height;
}

}  // namespace vellora
