/*
 * Releases each C library handle with its own library's call, chosen by overload on the pointer
 * type.
 */
#include "rt/core/CHandles.h"

#include <SDL.h>
#include <cairo.h>
#include <glib-object.h>
#include <pango/pango.h>

namespace rt {

void CDeleter::operator()(cairo_t* cr) const { cairo_destroy(cr); }
// Drops one reference rather than freeing outright: BitmapData::fromSurface takes its own
// reference first, so its surface survives when the decoder's handle to it ends.
void CDeleter::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
void CDeleter::operator()(PangoContext* context) const { g_object_unref(context); }
void CDeleter::operator()(PangoLayout* layout) const { g_object_unref(layout); }
void CDeleter::operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
void CDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void CDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
void CDeleter::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
void CDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
void CDeleter::operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }

}  // namespace rt
