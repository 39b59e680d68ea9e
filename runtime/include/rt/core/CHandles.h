#pragma once
// The C libraries' types that the runtime's public headers name, declared as those libraries'
// own headers declare them (so that both may be included together), and std::unique_ptr handles
// that release each with its library's own call. Releasing is defined in the runtime, so a
// header that holds a handle needs none of the libraries' headers.
#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct SDL_Window SDL_Window;
typedef struct SDL_Surface SDL_Surface;
typedef struct SDL_Renderer SDL_Renderer;
typedef struct SDL_Texture SDL_Texture;
typedef struct SDL_Cursor SDL_Cursor;
typedef union SDL_Event SDL_Event;

namespace rt {

struct CDeleter {
  void operator()(cairo_t* cr) const;
  void operator()(cairo_surface_t* surface) const;
  void operator()(PangoContext* context) const;
  void operator()(PangoLayout* layout) const;
  void operator()(PangoFontDescription* description) const;
  void operator()(SDL_Window* window) const;
  void operator()(SDL_Surface* surface) const;
  void operator()(SDL_Renderer* renderer) const;
  void operator()(SDL_Texture* texture) const;
  void operator()(SDL_Cursor* cursor) const;
};

template <class T>
using CHandle = std::unique_ptr<T, CDeleter>;

using CairoContextHandle = CHandle<cairo_t>;
using CairoSurfaceHandle = CHandle<cairo_surface_t>;
using PangoContextHandle = CHandle<PangoContext>;
using PangoLayoutHandle = CHandle<PangoLayout>;
using PangoFontDescriptionHandle = CHandle<PangoFontDescription>;
using SdlWindowHandle = CHandle<SDL_Window>;
using SdlSurfaceHandle = CHandle<SDL_Surface>;
using SdlRendererHandle = CHandle<SDL_Renderer>;
using SdlTextureHandle = CHandle<SDL_Texture>;
using SdlCursorHandle = CHandle<SDL_Cursor>;

}  // namespace rt
