/* Drops files onto the X window under a point of the screen as a file manager would, over the
 * XDND protocol (Wine turns such a drop into WM_DROPFILES for a window that accepts files):
 *   xdnd-drop <display> <x> <y> <path>...
 * Exit status 0 when the target took the drop, 1 otherwise. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

static Display* dpy;
static Atom a_aware, a_enter, a_position, a_status, a_drop, a_finished, a_selection, a_copy, a_uri;

static void send_client(Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = target;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(dpy, target, False, NoEventMask, &e);
  XFlush(dpy);
}

static int aware(Window w) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  if (XGetWindowProperty(dpy, w, a_aware, 0, 1, False, AnyPropertyType, &type, &format, &n, &after, &data) !=
      Success) {
    return 0;
  }
  if (data) XFree(data);
  return type != None;
}

/* Waits up to ms for an event the handler accepts (answering selection requests meanwhile). */
static int wait_for(Window src, Atom want, const char* uris, int ms) {
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == SelectionRequest) {
        XSelectionRequestEvent* r = &e.xselectionrequest;
        XEvent reply;
        memset(&reply, 0, sizeof reply);
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = r->requestor;
        reply.xselection.selection = r->selection;
        reply.xselection.target = r->target;
        reply.xselection.time = r->time;
        reply.xselection.property = None;
        if (r->target == a_uri) {
          Atom prop = r->property != None ? r->property : r->target;
          XChangeProperty(dpy, r->requestor, prop, a_uri, 8, PropModeReplace, (const unsigned char*)uris,
                          (int)strlen(uris));
          reply.xselection.property = prop;
        }
        XSendEvent(dpy, r->requestor, False, NoEventMask, &reply);
        XFlush(dpy);
      } else if (e.type == ClientMessage && e.xclient.message_type == want &&
                 (Window)e.xclient.data.l[0] != src) {
        return want == a_status ? (int)(e.xclient.data.l[1] & 1) : 1;
      }
    }
    clock_gettime(CLOCK_MONOTONIC, &now);
    long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (spent > ms) return 0;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(dpy), &fds);
    struct timeval tv = {0, 50000};
    select(ConnectionNumber(dpy) + 1, &fds, NULL, NULL, &tv);
  }
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: xdnd-drop <display> <x> <y> <path>...\n");
    return 2;
  }
  dpy = XOpenDisplay(argv[1]);
  if (!dpy) return 1;
  const int x = atoi(argv[2]), y = atoi(argv[3]);
  a_aware = XInternAtom(dpy, "XdndAware", False);
  a_enter = XInternAtom(dpy, "XdndEnter", False);
  a_position = XInternAtom(dpy, "XdndPosition", False);
  a_status = XInternAtom(dpy, "XdndStatus", False);
  a_drop = XInternAtom(dpy, "XdndDrop", False);
  a_finished = XInternAtom(dpy, "XdndFinished", False);
  a_selection = XInternAtom(dpy, "XdndSelection", False);
  a_copy = XInternAtom(dpy, "XdndActionCopy", False);
  a_uri = XInternAtom(dpy, "text/uri-list", False);

  /* The window under the point that speaks XDND, from the top down. */
  Window root = DefaultRootWindow(dpy), w = root, child = None, target = None;
  int cx, cy;
  while (XTranslateCoordinates(dpy, root, w, x, y, &cx, &cy, &child) && child != None) {
    w = child;
    if (aware(w)) target = w;
  }
  if (target == None) {
    fprintf(stderr, "xdnd-drop: no XDND window at %d,%d\n", x, y);
    return 1;
  }
  size_t size = 1;
  for (int i = 4; i < argc; ++i) size += strlen(argv[i]) + 16;
  char* uris = calloc(size, 1);
  for (int i = 4; i < argc; ++i) {
    strcat(uris, "file://");
    strcat(uris, argv[i]);
    strcat(uris, "\r\n");
  }
  Window src = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(dpy, a_selection, src, CurrentTime);
  send_client(target, a_enter, (long)src, 5L << 24, (long)a_uri, 0, 0);
  send_client(target, a_position, (long)src, 0, ((long)x << 16) | y, CurrentTime, (long)a_copy);
  if (!wait_for(src, a_status, uris, 5000)) {
    fprintf(stderr, "xdnd-drop: the window refused the drop\n");
    return 1;
  }
  send_client(target, a_drop, (long)src, 0, CurrentTime, 0, 0);
  const int done = wait_for(src, a_finished, uris, 5000);
  XCloseDisplay(dpy);
  return done ? 0 : 1;
}
