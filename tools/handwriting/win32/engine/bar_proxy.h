// The application-bar proxy of the recogniser process: the full-screen handwriting palette
// lives in whatever application has the focus, but a bar reservation must belong to a window
// that outlives any one application. The hidden window "TegakiBarProxy" registers the bar with
// the shell for the palette, keeps the granted rectangle in HWBARINFO and tells the palette to
// move by sending it TGBM_ATTACH (wParam 0, lParam edge) after every placement.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "common/win32/shell_seam.h"
#include "tools/handwriting/protocol/hw_protocol.h"

namespace hw {

class CTegakiBarProxy {
 public:
  // `info` is HWBARINFO inside the mapped settings block; `shell` the seam (null: the shell).
  CTegakiBarProxy(HINSTANCE instance, HWBARINFO* info, ovra::ShellSeam* shell = nullptr);
  // Destroys the window; a bar still registered is removed first, so the shell keeps no strip
  // for a window that is gone.
  virtual ~CTegakiBarProxy();
  CTegakiBarProxy(const CTegakiBarProxy&) = delete;
  CTegakiBarProxy& operator=(const CTegakiBarProxy&) = delete;

  // Registers "TegakiBarProxy" and makes the disabled window; false when it was not made.
  bool Create();
  virtual LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  LRESULT OnAttach(HWND window, int edge);
  LRESULT OnMove(HWND window, int edge);
  void OnDetach(HWND window, int mode);
  void OnAppBarNotify(UINT code, LPARAM lp);

  HWND window() const { return wnd_; }
  HWND attached() const { return attached_; }
  bool registered() const { return registered_; }
  int edge() const { return edge_; }
  RECT barRect() const { return rect_; }

 private:
  UINT_PTR Shell(DWORD message, int edge, RECT* rect, LPARAM lp = 0);
  void DockOnEdge(int edge);
  RECT ProposeRect(int edge);
  void Reposition();
  void RemoveBar();
  void Forget();
  void Publish();  // HWBARINFO rectangle, the palette's notice, ABM_WINDOWPOSCHANGED
  void PlaceZOrder(bool topmost);
  HWND LiveAttached() const { return attached_ && IsWindow(attached_) ? attached_ : nullptr; }

  HINSTANCE instance_;
  HWND wnd_ = nullptr;
  HWND attached_ = nullptr;
  int edge_ = 3;
  int barWidth_ = 0;
  int barHeight_ = 0;
  RECT rect_{};
  bool registered_ = false;
  HWBARINFO* info_;
  ovra::ShellSeam* shell_;
};

LRESULT CALLBACK TegakiBarProxyWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace hw
