// The WebKit set-up of the app's one web view: one local page that persists
// nothing, kept small.
//
// `kWebViewTuning` is what the app chooses:
// - website data (storage, cookies, HTTP cache) kept in memory only, never
//   on disk: the page persists nothing, and a private data folder would only
//   cost start-up work;
// - the document-viewer cache model: no memory or disk cache of resources
//   (every asset comes from the compiled-in table anyway);
// - memory-pressure settings for the web and network processes: WebKit
//   releases its caches once a process's footprint passes the conservative
//   share of a limit sized for this page, harder past the strict share, and
//   never kills a process for its size (that would lose the page's state).
//
// `prepare_render_environment` readies the process environment, which
// WebKit reads and its processes inherit, for a render policy: without
// compositing, WebKit's DMA-BUF renderer (the transport of composited frames)
// is left unused, so neither the app nor the web process initialises OpenGL
// for it (unless the user's environment already says otherwise). Call it
// before the first web context, while no other thread reads the environment.
// `new_web_context` builds the web context from a tuning;
// `apply_render_policy` sets WebKit's hardware acceleration policy of a
// view's settings from a render policy: always on for GPU compositing, never
// otherwise. Main thread only, after the toolkit is initialised.
#pragma once

#include <webkit2/webkit2.h>

#include "lib/shell/render_policy.h"

namespace corvane {

struct WebViewTuning {
  WebKitCacheModel cache_model = WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER;
  guint memory_limit_mib = 0;
  double conservative_threshold = 0;  // shares of the limit
  double strict_threshold = 0;
  double poll_interval_seconds = 0;
};

inline constexpr WebViewTuning kWebViewTuning{
    .cache_model = WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER,
    .memory_limit_mib = 384,
    .conservative_threshold = 0.33,
    .strict_threshold = 0.5,
    .poll_interval_seconds = 10,
};

// A new web context with ephemeral website data (owned by the caller).
WebKitWebContext* new_web_context(const WebViewTuning& tuning);

void prepare_render_environment(const RenderPolicy& policy);

void apply_render_policy(WebKitSettings* settings, const RenderPolicy& policy);

}  // namespace corvane
