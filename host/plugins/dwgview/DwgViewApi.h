#pragma once

// The drawing-viewer library vqDwgView (vqDwgView.so beside the application), loaded through
// TDllManager under the key "DWG". It exports one C function:
//
//     int SHOWLOADDWGFILE(const char* file, QWidget* hostPanel);
//
// `file` is the path of a drawing as UTF-8 text; `hostPanel` the widget to show it in. The drawing
// (PNG, JPEG, BMP, GIF or SVG, recognised by its content, whatever the file's extension) fills the
// panel, scaled to fit, with scroll bars, zoom (Ctrl+wheel, Ctrl++ / Ctrl+-, toolbar) and a
// return to fit (Ctrl+0, double click). A file it cannot show (a DWG drawing, a damaged or missing
// file) gives a message inside the panel instead. Called again on the same panel, it replaces what
// it showed. Returns 1 when the drawing is shown, 0 when the panel shows a message instead; it
// never throws.
//
// Everything it puts in the panel is one child widget named "vqDwgViewer" (a QLabel for a
// message), laid out in the panel's layout (a plain vertical layout is made when the panel has none).

class QWidget;

extern "C" {
using ShowLoadDwgFileFunc = int (*)(const char* file, QWidget* hostPanel);
}

// The exported name, for TDllManager::GetFunc.
inline constexpr const char* kShowLoadDwgFileName = "SHOWLOADDWGFILE";
// The key the viewer library is loaded under.
inline constexpr const char* kDwgLibraryKey = "DWG";
// The object name of what the library puts in the panel.
inline constexpr const char* kDwgViewerObjectName = "vqDwgViewer";

#ifdef VQDWGVIEW_BUILD
extern "C" __attribute__((visibility("default"))) int SHOWLOADDWGFILE(const char* file, QWidget* hostPanel);
#endif
