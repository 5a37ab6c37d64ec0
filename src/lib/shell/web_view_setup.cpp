#include "lib/shell/web_view_setup.h"

#include <cstdlib>

namespace corvane {

namespace {

WebKitMemoryPressureSettings* memory_pressure_settings(const WebViewTuning& tuning) {
  WebKitMemoryPressureSettings* m = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(m, tuning.memory_limit_mib);
  webkit_memory_pressure_settings_set_conservative_threshold(m, tuning.conservative_threshold);
  webkit_memory_pressure_settings_set_strict_threshold(m, tuning.strict_threshold);
  // 0: no size at which the process is killed.
  webkit_memory_pressure_settings_set_kill_threshold(m, 0);
  webkit_memory_pressure_settings_set_poll_interval(m, tuning.poll_interval_seconds);
  return m;
}

}  // namespace

WebKitWebContext* new_web_context(const WebViewTuning& tuning) {
  WebKitMemoryPressureSettings* memory = memory_pressure_settings(tuning);
  // The network process's settings are process-wide and read when a data
  // manager starts one.
  webkit_website_data_manager_set_memory_pressure_settings(memory);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                                  "memory-pressure-settings", memory, nullptr));
  g_object_unref(data);
  webkit_memory_pressure_settings_free(memory);
  webkit_web_context_set_cache_model(context, tuning.cache_model);
  return context;
}

void prepare_render_environment(const RenderPolicy& policy) {
  // Measured under Xvfb with llvmpipe: without it, both processes load the
  // GL driver and its compiler and start its threads for nothing, about
  // 45 MiB of PSS together.
  if (policy.compositing == Compositing::none) setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", /*overwrite=*/0);
}

void apply_render_policy(WebKitSettings* settings, const RenderPolicy& policy) {
  webkit_settings_set_hardware_acceleration_policy(settings, policy.compositing == Compositing::gpu
                                                                 ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                                 : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace corvane
