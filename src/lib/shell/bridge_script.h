// The native half's script in the page.
//
// Injected at document start into the top frame of app://localhost/ pages
// only. It defines `window.__CORVANE_IPC__`, a frozen object that the
// page's bridge module (ui/src/bridge.ts) uses:
//   call(cmd, args)       posts {token, cmd, args} to the message handler
//                         and resolves with the answer or rejects with the
//                         rejection value;
//   setEventSink(fn)      names the function that receives every event;
//   deliver(event, data)  called by the shell to hand one event to the sink.
// The launch token lives only in this script's closure.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Name of the script message handler (window.webkit.messageHandlers.NAME).
inline constexpr char kMessageHandlerName[] = "corvane";

std::string bridge_script(std::string_view launch_token);

}  // namespace corvane
