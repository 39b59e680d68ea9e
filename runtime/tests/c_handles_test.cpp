// The handles that hold the C libraries' objects: each frees what it holds with its library's own
// call when it is dropped, and a handle that was handed its object's only reference is its owner.
#include <gtest/gtest.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "rt/core/CHandles.h"

namespace {

const cairo_user_data_key_t FREED_KEY{};

void markFreed(void* flag) { *static_cast<bool*>(flag) = true; }

TEST(CHandles, eachHandleFreesWhatItHoldsWhenDropped) {
  bool surfaceFreed = false, contextFreed = false, layoutFreed = false, pangoContextFreed = false;
  {
    rt::CairoSurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
    cairo_surface_set_user_data(surface.get(), &FREED_KEY, &surfaceFreed, markFreed);
    rt::CairoContextHandle cr(cairo_create(surface.get()));
    cairo_set_user_data(cr.get(), &FREED_KEY, &contextFreed, markFreed);
    rt::PangoContextHandle context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    g_object_weak_ref(G_OBJECT(context.get()), [](gpointer flag, GObject*) { markFreed(flag); }, &pangoContextFreed);
    rt::PangoLayoutHandle layout(pango_layout_new(context.get()));
    g_object_weak_ref(G_OBJECT(layout.get()), [](gpointer flag, GObject*) { markFreed(flag); }, &layoutFreed);
    rt::PangoFontDescriptionHandle description(pango_font_description_from_string("Arial 12"));
    pango_layout_set_font_description(layout.get(), description.get());

    // The context keeps its surface, and the layout its pango context, for as long as they live.
    surface.reset();
    EXPECT_FALSE(surfaceFreed);
    context.reset();
    EXPECT_FALSE(pangoContextFreed);
    cr.reset();
    layout.reset();
  }
  EXPECT_TRUE(surfaceFreed);
  EXPECT_TRUE(contextFreed);
  EXPECT_TRUE(layoutFreed);
  EXPECT_TRUE(pangoContextFreed);
}

}  // namespace
