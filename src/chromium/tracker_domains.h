// The known tracking services whose cookies the browser scan counts.
//
// `TRACKER_DOMAINS` holds 43 domains (a few are subdomains of another entry;
// they are kept so that the list reads service by service). A cookie host is
// a tracker host when any entry occurs anywhere in it: plain, case-sensitive
// containment, not a label match.
#pragma once

#include <array>
#include <string_view>

namespace corvane {

inline constexpr std::array<std::string_view, 43> TRACKER_DOMAINS = {
    // Google: ad serving, web analytics, tag manager
    "doubleclick.net", "google-analytics.com", "googletagmanager.com",
    // Facebook: the network, its content domain and the pixel's host there
    "facebook.com", "facebook.net", "connect.facebook.net",
    // Twitter and its ad domain
    "twitter.com", "ads-twitter.com",
    // LinkedIn and its ads
    "linkedin.com", "ads.linkedin.com",
    // TikTok and its analytics
    "tiktok.com", "analytics.tiktok.com",
    // Amazon's ad system, both spellings
    "amazon-adsystem.com", "amazonadsystem.com",
    // Audience measurement: comScore, Quantcast
    "scorecardresearch.com", "quantserve.com",
    // Criteo retargeting
    "criteo.com", "criteo.net",
    // Ad exchanges: AppNexus (Xandr), Rubicon Project, OpenX, PubMatic
    "adnxs.com", "rubiconproject.com", "openx.net", "pubmatic.com",
    // Content recommendation: Taboola, Outbrain
    "taboola.com", "outbrain.com",
    // Session replay: Hotjar, FullStory, Mouseflow
    "hotjar.com", "fullstory.com", "mouseflow.com",
    // Segment data collection
    "segment.com", "segment.io",
    // Product analytics: Mixpanel, Amplitude
    "mixpanel.com", "amplitude.com",
    // Performance monitoring: New Relic, Datadog
    "newrelic.com", "datadoghq.com",
    // Bing and its ad beacon
    "bing.com", "bat.bing.com",
    // Yahoo and its ads
    "yahoo.com", "ads.yahoo.com",
    // Pinterest
    "pinterest.com",
    // Reddit and its static content
    "reddit.com", "redditstatic.com",
    // Snapchat and its static content
    "snapchat.com", "sc-static.net",
    // Cloudflare's analytics beacon
    "cloudflareinsights.com",
};

// True when `host` contains any entry of `TRACKER_DOMAINS`.
bool is_tracker_host(std::string_view host);

}  // namespace corvane
