/*
 * Renders an SVG with librsvg onto a cairo ARGB32 image surface, then converts that surface to the
 * straight-alpha RGBA bytes the textures take. The deleters return each librsvg and cairo object
 * to its library on every return path. A zero target size, a parse failure, a document without a
 * positive size, a surface error or a render error each give an empty result.
 */
#include "gui/base/svg_raster.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace vellora {
namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDestroy {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

}  // namespace

std::optional<RgbaImage> rasterise_svg(std::string_view svg, uint32_t pixels) {
    if (pixels == 0) return std::nullopt;
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) {
        g_clear_error(&error);
        return std::nullopt;
    }
    gdouble doc_w = 0;
    gdouble doc_h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &doc_w, &doc_h) || doc_w <= 0 ||
        doc_h <= 0) {
        return std::nullopt;
    }
    // The larger side maps to pixels: a 48×24 document at 32 px scales by 2/3 to 32×16.
    const double scale = pixels / std::max(doc_w, doc_h);
    RgbaImage image;
    // The small subtraction keeps floating error from adding a pixel, so 32.0000000001 still
    // rounds up to 32.
    image.width = static_cast<uint32_t>(std::ceil(doc_w * scale - 1e-9));
    image.height = static_cast<uint32_t>(std::ceil(doc_h * scale - 1e-9));

    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height)));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    {
        // The context is destroyed at the end of this block, before the surface is flushed and
        // read.
        std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), scale, scale);
        // The viewport is in document units, and the cairo scale maps it onto the image.
        const RsvgRectangle viewport{0, 0, doc_w, doc_h};
        if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
            g_clear_error(&error);
            return std::nullopt;
        }
    }
    cairo_surface_flush(surface.get());

    // Cairo stores premultiplied native-endian ARGB words; the textures take
    // straight RGBA bytes.
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    image.pixels.resize(size_t{image.width} * image.height * 4);
    for (uint32_t y = 0; y < image.height; ++y) {
        // Rows lie stride bytes apart, which may exceed width × 4.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint32_t argb = row[x];
            // Read as native-endian words, alpha is the top byte and red, green, blue follow below
            // it on any byte order.
            const uint32_t a = argb >> 24;
            uint8_t* out = &image.pixels[(size_t{y} * image.width + x) * 4];
            auto unpremultiply = [a](uint32_t c) -> uint8_t {
                if (a == 0) return 0;
                // Rounded division undoes premultiplication: red 64 at alpha 128 gives (64·255 +
                // 64)/128 = 128. Fully transparent pixels come out as all zero.
                return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            };
            out[0] = unpremultiply((argb >> 16) & 0xFF);
            out[1] = unpremultiply((argb >> 8) & 0xFF);
            out[2] = unpremultiply(argb & 0xFF);
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return image;
}

}  // namespace vellora
